#include "support/SyntheticMonth.h"

#include "common/SummaryFileLayout.h"

#include <QDate>
#include <QList>
#include <QStringList>

#include <cstdint>
#include <random>
#include <utility>
#include <vector>

namespace {

constexpr int professionalsPerTeam = 5;
const char* const places[] = {"São José", "Jardim América", "Vila Conceição", "Boa Vista", "Santa Luíza",
                              "Alto da Glória", "Parque São João", "Nossa Senhora Aparecida"};
const char* const given[] = {"Ângela", "João", "Márcia", "Antônio", "Lúcia", "Sebastião", "Cecília", "José"};
const char* const family[] = {"Gonçalves", "Araújo", "Conceição", "Simões", "Brandão", "Magalhães"};

const std::vector<const char*> groupingNames = {"turno", "imovel", "faixa-etaria", "sexo", "compartilhada", "motivo"};

// Most are community health agents; some technicians, endemic-disease agents and
// professionals of other occupations among them.
const char* categoryOf(int person)
{
    if (person % 5 == 4)
        return "515140";
    if (person % 7 == 3)
        return "322255";
    if (person % 11 == 5)
        return "223505";
    return "515105";
}

// A professional's total visits split by the grouping at index g (groupingNames) into
// codes: each grouping but the motive adds up to the total; the motive names about one
// and a half motives a visit. Among them a code the dictionary lacks and visits that
// record none.
std::vector<std::pair<QString, int>> groupingOf(std::size_t g, int person, int total)
{
    // The first codes take shares of the total, the last code the rest.
    const auto split = [total](std::initializer_list<std::pair<const char*, int>> percents, const char* rest) {
        std::vector<std::pair<QString, int>> codes;
        int left = total;
        for (const auto& [code, percent] : percents) {
            const int count = total * percent / 100;
            left -= count;
            if (count > 0)
                codes.emplace_back(QString::fromLatin1(code), count);
        }
        if (left > 0)
            codes.emplace_back(QString::fromLatin1(rest), left);
        return codes;
    };
    switch (g) {
    case 0:
        return person % 3 == 0 ? split({{"1", 55}, {"2", 35}, {"3", 4}}, "") : split({{"1", 60}}, "2");
    case 1:
        return person % 4 == 0 ? split({{"1", 80}, {"2", 10}, {"14", 5}}, "99") : split({{"2", 12}, {"4", 5}}, "1");
    case 2: {
        static const char* const bands[] = {"0", "1", "5", "10", "15", "20", "30", "40", "50", "60", "70", "80"};
        return split({{bands[person % 12], 15}, {bands[(person + 3) % 12], 25}, {bands[(person + 7) % 12], 30}},
                     bands[(person + 9) % 12]);
    }
    case 3:
        return person % 6 == 0 ? split({{"F", 50}, {"I", 4}}, "M") : split({{"F", 56}}, "M");
    case 4:
        return split({{"1", 12}}, "0");
    default:
        return split({{"29", 45}, {"1", 20}, {"5", 8}, {"6", 3}, {"7", 4}, {"8", 9}, {"38", 12}, {"11", 18}, {"12", 9},
                      {"2", 6}, {person % 5 == 4 ? "35" : "31", 10}},
                     person % 3 == 0 ? "" : "28");
    }
}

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

SyntheticMonth SyntheticMonth::make(int teams, const QStringList& unavailableGroupings)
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

    QStringList summary{QStringLiteral("quorvel-resumo;%1").arg(QString::fromLatin1(SummaryFileLayout::formatVersion)),
                        QStringLiteral("competencia;2018-03")};
    const QDate march(2018, 3, 1);
    for (int back = 11; back >= 0; --back)
        summary << QStringLiteral("mes;%1;armazem").arg(march.addMonths(-back).toString(u"yyyy-MM"));
    // Two teams to a health unit.
    for (int team = 0; team < teams; ++team)
        summary << QStringLiteral("unidade;%1;%2;UBS %3")
                       .arg(teamName(team))
                       .arg(2300000 + team / 2)
                       .arg(QString::fromUtf8(places[team / 2 % 8]));
    QStringList categories;
    QStringList outcomes;
    QStringList identified;
    QStringList series;
    std::vector<QStringList> groupings(groupingNames.size());
    QStringList households;
    QStringList people;
    QStringList householdMonths;
    for (int person = 0; person < visits.size(); ++person) {
        const int total = visits[person];
        if (total == 0)
            continue;
        const QString who = teamName(person / professionalsPerTeam) + u';' + professionalName(person);
        categories << QStringLiteral("categoria;%1;%2").arg(who, QString::fromLatin1(categoryOf(person)));
        const int refused = total / 10;
        const int absent = total / 14;
        const int unknown = person % 7 == 0 ? 1 : 0;
        outcomes << QStringLiteral("desfecho;%1;%2;%3;%4;%5")
                        .arg(who)
                        .arg(total - refused - absent - unknown)
                        .arg(refused)
                        .arg(absent)
                        .arg(unknown);
        identified << QStringLiteral("identificadas;%1;%2").arg(who).arg(total * 17 / 20);
        for (std::size_t g = 0; g < groupingNames.size(); ++g) {
            for (const auto& [code, count] : groupingOf(g, person, total))
                groupings[g] << QStringLiteral("agrupamento;%1;%2;%3;%4")
                                    .arg(QString::fromLatin1(groupingNames[g]), who, code)
                                    .arg(count);
        }
        // Each professional an agent of some households in one of three micro-areas and
        // of people outside any, the counts holding together as the layout asks.
        const auto coverage = [](int registered) {
            const auto reach = [registered](int inMonth, int months3, int months6, int months12) {
                return QStringLiteral("%1;%2;%3;%4;%5;%6;%7;%8")
                    .arg(inMonth)
                    .arg(months3)
                    .arg(months6)
                    .arg(months12)
                    .arg(months12 - inMonth)
                    .arg(months12 - months3)
                    .arg(months12 - months6)
                    .arg(registered - months12);
            };
            const int inMonth = registered * 6 / 10, months3 = registered * 8 / 10, months6 = registered * 9 / 10,
                      months12 = registered * 19 / 20;
            return QStringLiteral("%1;%2;%3").arg(registered).arg(reach(inMonth, months3, months6, months12),
                                                                 reach(inMonth * 9 / 10, months3 * 9 / 10,
                                                                       months6 * 9 / 10, months12 * 9 / 10));
        };
        const QString team = teamName(person / professionalsPerTeam);
        const int registered = 40 + person % 20;
        households << QStringLiteral("cobertura;domicilio;%1;%2;%3;%4")
                          .arg(team)
                          .arg(person % 3 + 1)
                          .arg(professionalName(person), coverage(registered));
        // Each month reaching at most the report month's households, so within every
        // period, and nine in ten of them by visits done.
        QStringList any;
        QStringList done;
        const int inMonth = registered * 6 / 10;
        for (int m = 0; m < SummaryFileLayout::seriesMonths; ++m) {
            const int reached = m == SummaryFileLayout::seriesMonths - 1 ? inMonth : inMonth * (7 + m % 3) / 10;
            any << QString::number(reached);
            done << QString::number(reached * 9 / 10);
        }
        householdMonths << QStringLiteral("cobertura-meses;%1;%2;%3;%4;%5")
                               .arg(team)
                               .arg(person % 3 + 1)
                               .arg(professionalName(person), any.join(u';'), done.join(u';'));
        people << QStringLiteral("cobertura;pessoa;%1;;%2;%3").arg(team, professionalName(person), coverage(120 + person % 50));
        for (int back = 11; back >= 0; --back) {
            const int count = back == 0 ? total : int(std::uint64_t(total) * (80 + random() % 41) / 100);
            series << QStringLiteral("serie;%1;%2;%3").arg(march.addMonths(-back).toString(u"yyyy-MM"), who).arg(count);
        }
    }
    summary << categories << outcomes << identified;
    for (std::size_t g = 0; g < groupingNames.size(); ++g) {
        if (unavailableGroupings.contains(QString::fromLatin1(groupingNames[g])))
            summary << QStringLiteral("agrupamento-indisponivel;%1").arg(QString::fromLatin1(groupingNames[g]));
        else
            summary << groupings[g];
    }
    if (unavailableGroupings.contains(QString::fromLatin1(SummaryFileLayout::coverageKind)))
        summary << QString::fromLatin1(SummaryFileLayout::coverageUnavailableKind);
    else
        summary << households << people << householdMonths;
    summary << series;
    summary << QStringLiteral("fim;%1").arg(summary.size());
    month.summary = (summary.join(QStringLiteral("\r\n")) + QStringLiteral("\r\n")).toLatin1();
    return month;
}
