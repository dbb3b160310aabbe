#include "support/SyntheticMonth.h"

#include <QDate>
#include <QList>
#include <QStringList>

#include <cstdint>
#include <random>

namespace {

constexpr int professionalsPerTeam = 5;
const char* const places[] = {"São José", "Jardim América", "Vila Conceição", "Boa Vista", "Santa Luíza",
                              "Alto da Glória", "Parque São João", "Nossa Senhora Aparecida"};
const char* const given[] = {"Ângela", "João", "Márcia", "Antônio", "Lúcia", "Sebastião", "Cecília", "José"};
const char* const family[] = {"Gonçalves", "Araújo", "Conceição", "Simões", "Brandão", "Magalhães"};

} // namespace

QString SyntheticMonth::professionalName(int professional)
{
    return QStringLiteral("%1 %2 %3")
        .arg(QString::fromUtf8(given[professional % 8]), QString::fromUtf8(family[professional / 8 % 6]))
        .arg(professional + 1);
}

QString SyntheticMonth::teamName(int team)
{
    return QStringLiteral("ESF %1 %2").arg(QString::fromUtf8(places[team % 8])).arg(team + 1);
}

SyntheticMonth SyntheticMonth::make(int teams)
{
    std::mt19937 random(20180301);
    SyntheticMonth month;
    QString text;
    QList<int> visits(qsizetype(teams) * professionalsPerTeam, 0);
    // The query's order: by date, then team and professional.
    for (int day = 1; day <= 31; ++day) {
        const QString date = QStringLiteral("%1/03/2018").arg(day, 2, 10, QLatin1Char('0'));
        for (int team = 0; team < teams; ++team) {
            for (int member = 0; member < professionalsPerTeam; ++member) {
                if (random() % 100 >= 79) // about 24.5 of March's 31 days
                    continue;
                const int person = team * professionalsPerTeam + member;
                const int count = int(1 + random() % 12);
                text += date + u';' + teamName(team) + u';' + professionalName(person) + u';' +
                        QString::number(count) + QStringLiteral("\r\n");
                visits[person] += count;
                ++month.lines;
            }
        }
    }
    month.report = text.toLatin1();

    QStringList summary{QStringLiteral("quorvel-resumo;1"), QStringLiteral("competencia;2018-03")};
    const QDate march(2018, 3, 1);
    for (int back = 11; back >= 0; --back)
        summary << QStringLiteral("mes;%1;armazem").arg(march.addMonths(-back).toString(u"yyyy-MM"));
    QStringList identified;
    QStringList series;
    for (int person = 0; person < visits.size(); ++person) {
        const int total = visits[person];
        if (total == 0)
            continue;
        const QString who = teamName(person / professionalsPerTeam) + u';' + professionalName(person);
        const int refused = total / 10;
        const int absent = total / 14;
        const int unknown = person % 7 == 0 ? 1 : 0;
        summary << QStringLiteral("desfecho;%1;%2;%3;%4;%5")
                       .arg(who)
                       .arg(total - refused - absent - unknown)
                       .arg(refused)
                       .arg(absent)
                       .arg(unknown);
        identified << QStringLiteral("identificadas;%1;%2").arg(who).arg(total * 17 / 20);
        for (int back = 11; back >= 0; --back) {
            const int count = back == 0 ? total : int(std::uint64_t(total) * (80 + random() % 41) / 100);
            series << QStringLiteral("serie;%1;%2;%3").arg(march.addMonths(-back).toString(u"yyyy-MM"), who).arg(count);
        }
    }
    summary << identified << series;
    summary << QStringLiteral("fim;%1").arg(summary.size());
    month.summary = (summary.join(QStringLiteral("\r\n")) + QStringLiteral("\r\n")).toLatin1();
    return month;
}
