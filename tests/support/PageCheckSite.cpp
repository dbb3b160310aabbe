#include "support/PageCheckSite.h"

#include "support/SyntheticMonth.h"

#include "common/ReportAddress.h"
#include "server/ReportPage.h"

#include <QProcessEnvironment>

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
    // Two units (two teams each) and each category, for the pages narrowed to a unit and
    // to a category.
    const SyntheticMonth placed = SyntheticMonth::make(4);
    server_.store(placedTeams, placed.report);
    server_.store(ReportAddress::summaryName(placedTeams), placed.summary);
    server_.store(notYetProcessed, unprocessed.report);
    server_.store(ReportAddress::summaryName(notYetProcessed), unprocessed.summary);
    // A database without the property type, the motives and the registrations: the page
    // says so in their place, and has no indicator table nor coverage.
    const SyntheticMonth lacking = SyntheticMonth::make(3, {QStringLiteral("imovel"), QStringLiteral("motivo"),
                                                             QStringLiteral("cobertura")});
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
    monthPages_ = {page(oneTeam),
                   page(threeTeams),
                   page(threeTeams, team),
                   page(threeTeams, team, professional),
                   narrowed(threeTeams, {team, {}, {}, {}, 3}),
                   page(placedTeams),
                   narrowed(placedTeams, {{}, {}, QStringLiteral("2300000"), {}, 6}),
                   narrowed(placedTeams, {{}, {}, {}, QStringLiteral("515105"), {}}),
                   narrowed(placedTeams, {SyntheticMonth::teamName(1), {}, {}, QStringLiteral("outras"), {}}),
                   page(notYetProcessed),
                   page(unavailableGroupings)};
    if (largeMonth)
        monthPages_ << page(mostSections) << page(largeMunicipality);
    addresses_ = monthPages_;
    addresses_ << page(withoutSummary) << base << page(neverUploaded)
               << page(threeTeams, QStringLiteral("Equipe que não existe")) << page(notAReport);
}

QString PageCheckSite::checkersFolder()
{
    return QProcessEnvironment::systemEnvironment().value(QStringLiteral("QUORVEL_PAGE_CHECKERS"));
}

QString PageCheckSite::checkScript()
{
    return QStringLiteral(QUORVEL_PAGE_CHECKS_DIR "/check-pages.cjs");
}
