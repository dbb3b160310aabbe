#include "server/ReportPage.h"

#include "server/BrazilianText.h"
#include "server/CoverageWriter.h"
#include "server/HtmlWriter.h"
#include "server/MonthTally.h"
#include "server/SetAsideWriter.h"
#include "server/SummarySheetWriter.h"
#include "server/TeamSheetWriter.h"
#include "server/VisitReport.h"

#include <utility>

namespace {

// The page's links to its sheets and, when there is one, to its spreadsheet.
QString navigationLinks(const MonthTally& tally, const QString& spreadsheetAddress)
{
    QString links = QStringLiteral("<a href=\"#resumo\">Resumo</a>");
    if (!tally.empty())
        links += QStringLiteral("<a href=\"#equipes\">Equipes</a>");
    if (tally.coverageState == MonthTally::CoverageState::Shown)
        links += QStringLiteral("<a href=\"#como-contamos\">Como contamos</a>");
    if (tally.setAsideLines > 0)
        links += QStringLiteral("<a href=\"#separadas\">Linhas não consideradas</a>");
    if (!spreadsheetAddress.isEmpty())
        links += QStringLiteral("<a href=\"") + HtmlWriter::escaped(spreadsheetAddress) +
                 QStringLiteral("\">Planilha (CSV)</a>");
    return links;
}

} // namespace

ReportPage::ReportPage(const VisitReport& report, QString spreadsheetAddress, const ReportSummary* summary,
                       QString summaryNote)
    : report_(report), spreadsheetAddress_(std::move(spreadsheetAddress)), summary_(summary),
      summaryNote_(std::move(summaryNote))
{
}

void ReportPage::setNarrowing(QString reportName, ReportFilter filter)
{
    reportName_ = std::move(reportName);
    filter_ = std::move(filter);
}

QString ReportPage::emptyReportText()
{
    return QStringLiteral("Nenhuma visita encontrada para esta competência.");
}

bool ReportPage::fits() const
{
    return MonthTally::fits(report_);
}

QByteArray ReportPage::html() const
{
    const MonthTally tally(report_, summary_, summaryNote_, reportName_, filter_);
    const QString competence = tally.empty() ? QString()
                                             : BrazilianText::competence(tally.months.begin()->first,
                                                                         tally.months.rbegin()->first);

    // Each grid row is some 35 cells; each team adds its headings, legend and chart, and
    // its groupings' tables and charts some 11,000 more where its section is shown.
    const qsizetype perTeam = tally.hasGroupings() && !tally.views.overview ? 15000 : 4000;
    HtmlWriter page(tally.gridRows * 480 + static_cast<qsizetype>(tally.teams.size()) * perTeam +
                    tally.setAsideLines * 200 + 32 * 1024);
    const QString title = tally.empty() ? QStringLiteral("Relatório de visitas domiciliares")
                                        : QStringLiteral("Relatório de visitas domiciliares — ") + competence;
    page.beginPage(title, navigationLinks(tally, spreadsheetAddress_));

    // The sheets in the order a reader meets them, each from its own part of the tally.
    SummarySheetWriter::write(page, tally, competence);
    if (!tally.views.overview) {
        for (std::size_t i = 0; i < tally.teams.size(); ++i)
            TeamSheetWriter::write(page, tally, i, competence);
    }
    CoverageWriter::writeMethod(page, tally);
    if (!report_.setAside.empty())
        SetAsideWriter::write(page, report_.setAside);

    page.endPage();
    return page.toUtf8();
}
