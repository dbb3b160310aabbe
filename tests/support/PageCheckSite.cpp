#include "support/PageCheckSite.h"

#include "support/SyntheticMonth.h"

#include "common/ReportAddress.h"
#include "common/SummaryFileLayout.h"
#include "server/ReportPage.h"

#include <QProcessEnvironment>
#include <QRegularExpression>

namespace {

const QString oneTeam = QStringLiteral("0A1B2C3D-0000-4000-8000-000000000001");
const QString threeTeams = QStringLiteral("0A1B2C3D-0000-4000-8000-000000000003");
const QString withoutSummary = QStringLiteral("0A1B2C3D-0000-4000-8000-0000000000F0");
const QString notYetProcessed = QStringLiteral("0A1B2C3D-0000-4000-8000-0000000000F2");
const QString unavailableGroupings = QStringLiteral("0A1B2C3D-0000-4000-8000-0000000000F3");
const QString notAReport = QStringLiteral("0A1B2C3D-0000-4000-8000-0000000000F1");
const QString mostSections = QStringLiteral("0A1B2C3D-0000-4000-8000-000000000040");
const QString largeMunicipality = QStringLiteral("0A1B2C3D-0000-4000-8000-000000000400");
const QString neverUploaded = QStringLiteral("0A1B2C3D-0000-4000-8000-0000000000FF");
const QString placedTeams = QStringLiteral("0A1B2C3D-0000-4000-8000-0000000000A2");

// The health units the teams of placedSummary are in, by turns, and the occupations of
// their professionals, by turns: one of each category and a nurse.
const char* const units[] = {"2345678;UBS CENTRO", "3456789;UBS RURAL"};
const char* const occupations[] = {"515105", "322255", "515140", "223505", "515105"};

// month's summary in the second format: each of its teams in a unit, each
// professional in a category, the groupings not held.
QByteArray placedSummary(const SyntheticMonth& month, int teams)
{
    QStringList lines = QString::fromLatin1(month.summary).split(QStringLiteral("\r\n"), Qt::SkipEmptyParts);
    lines.removeLast(); // fim
    lines.front() = QStringLiteral("%1;%2").arg(QLatin1StringView(SummaryFileLayout::formatKind),
                                               QLatin1StringView(SummaryFileLayout::formatVersion));
    QStringList placed;
    for (int team = 0; team < teams; ++team)
        placed << QStringLiteral("unidade;%1;%2").arg(SyntheticMonth::teamName(team), QLatin1StringView(units[team % 2]));
    for (int person = 0; person < 5 * teams; ++person)
        placed << QStringLiteral("categoria;%1;%2;%3")
                      .arg(SyntheticMonth::teamName(person / 5), SyntheticMonth::professionalName(person),
                           QLatin1StringView(occupations[person % 5]));
    const qsizetype afterMonths = lines.lastIndexOf(QRegularExpression(QStringLiteral("^mes;.*"))) + 1;
    for (qsizetype i = 0; i < placed.size(); ++i)
        lines.insert(afterMonths + i, placed[i]);
    const qsizetype series = lines.indexOf(QRegularExpression(QStringLiteral("^serie;.*")));
    for (const char* grouping : {SummaryFileLayout::shiftGrouping, SummaryFileLayout::propertyGrouping,
                                 SummaryFileLayout::ageGrouping, SummaryFileLayout::sexGrouping,
                                 SummaryFileLayout::sharedGrouping, SummaryFileLayout::motiveGrouping})
        lines.insert(series, QStringLiteral("agrupamento-indisponivel;") + QLatin1StringView(grouping));
    lines << QStringLiteral("fim;%1").arg(lines.size());
    return (lines.join(QStringLiteral("\r\n")) + QStringLiteral("\r\n")).toLatin1();
}

} // namespace

PageCheckSite::PageCheckSite(bool largeMonth)
{
    const auto storeMonth = [this](const QString& name, int teams, bool summary) {
        const SyntheticMonth month = SyntheticMonth::make(teams);
        server_.store(name, month.report);
        if (summary)
            server_.store(ReportAddress::summaryName(name), month.summary);
    };
    storeMonth(oneTeam, 1, true);
    storeMonth(threeTeams, 3, true);
    storeMonth(withoutSummary, 3, false);
    // The PEC had not yet processed the last two months: the series marks them as
    // counted from the typed sheets and says why.
    SyntheticMonth unprocessed = SyntheticMonth::make(1);
    for (const QByteArray& month : {QByteArrayLiteral("mes;2018-02;"), QByteArrayLiteral("mes;2018-03;")})
        unprocessed.summary.replace(month + "armazem", month + "fichas");
    // Two units and each category, for the pages narrowed to a unit and to a category.
    const SyntheticMonth placed = SyntheticMonth::make(4);
    server_.store(placedTeams, placed.report);
    server_.store(ReportAddress::summaryName(placedTeams), placedSummary(placed, 4));
    server_.store(notYetProcessed, unprocessed.report);
    server_.store(ReportAddress::summaryName(notYetProcessed), unprocessed.summary);
    // A database without the property type and the motives: the page says so in their
    // place, and has no indicator table.
    const SyntheticMonth lacking = SyntheticMonth::make(3, {QStringLiteral("imovel"), QStringLiteral("motivo")});
    server_.store(unavailableGroupings, lacking.report);
    server_.store(ReportAddress::summaryName(unavailableGroupings), lacking.summary);
    // More lines than any report the program writes could set aside: the server's page
    // says the file is no report.
    server_.store(notAReport, QByteArray("%PDF-1.4 binary stream\n").repeated(1500));
    if (largeMonth) {
        storeMonth(mostSections, int(ReportPage::maxTeamSections), true);
        storeMonth(largeMunicipality, 400, true);
    }

    const QString base = server_.baseAddress() + u'/';
    const auto page = [&base](const QString& name, const std::optional<QString>& team = std::nullopt,
                              const std::optional<QString>& professional = std::nullopt) {
        return base + ReportAddress::pageAddressFromPage(name, team, professional);
    };
    const QString team = SyntheticMonth::teamName(1);
    const QString professional = SyntheticMonth::professionalName(6);
    const auto narrowed = [&base](const QString& name, const ReportAddress::Narrowing& narrowing) {
        return base + ReportAddress::pageAddressFromPage(name, narrowing);
    };
    addresses_ = {page(oneTeam),
                  page(threeTeams),
                  page(threeTeams, team),
                  page(threeTeams, team, professional),
                  narrowed(threeTeams, {team, {}, {}, {}, 3}),
                  page(placedTeams),
                  narrowed(placedTeams, {{}, {}, QStringLiteral("2345678"), {}, 6}),
                  narrowed(placedTeams, {{}, {}, {}, QStringLiteral("515105"), {}}),
                  narrowed(placedTeams, {SyntheticMonth::teamName(1), {}, {}, QStringLiteral("outras"), {}}),
                  page(withoutSummary),
                  page(notYetProcessed),
                  page(unavailableGroupings),
                  base,
                  page(neverUploaded),
                  page(threeTeams, QStringLiteral("Equipe que não existe")),
                  page(notAReport)};
    if (largeMonth)
        addresses_ << page(mostSections) << page(largeMunicipality);
}

QString PageCheckSite::checkersFolder()
{
    return QProcessEnvironment::systemEnvironment().value(QStringLiteral("QUORVEL_PAGE_CHECKERS"));
}

QString PageCheckSite::checkScript()
{
    return QStringLiteral(QUORVEL_PAGE_CHECKS_DIR "/check-pages.cjs");
}
