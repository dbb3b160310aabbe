#include "server/SummarySheetWriter.h"

#include "common/ReportAddress.h"
#include "server/BarChart.h"
#include "server/BrazilianText.h"
#include "server/HtmlWriter.h"
#include "server/MonthTally.h"
#include "server/ReportPage.h"
#include "server/TeamTableWriter.h"

#include <utility>
#include <vector>

namespace {

// On a narrowed page, what it shows and the way back to the whole report.
void writeNarrowing(HtmlWriter& page, const MonthTally::Views& views)
{
    if (!views.filter.narrowed())
        return;
    page.raw(u"<p class=\"aviso\">Mostrando só a equipe <strong>").text(*views.filter.team).raw(u"</strong>");
    if (views.filter.professional)
        page.raw(u" e o profissional <strong>").text(*views.filter.professional).raw(u"</strong>");
    if (!views.reportName.isEmpty()) {
        if (views.filter.professional)
            page.raw(u" · <a href=\"")
                .text(ReportAddress::pageAddressFromPage(views.reportName, views.filter.team))
                .raw(u"\">ver toda a equipe</a>");
        page.raw(u" · <a href=\"")
            .text(ReportAddress::pageAddressFromPage(views.reportName))
            .raw(u"\">ver todas as equipes</a>");
    }
    page.raw(u"</p>\n");
}

void writeTotal(HtmlWriter& page, QStringView label, const QString& value)
{
    page.raw(u"<div><dt>").raw(label).raw(u"</dt><dd>").text(value).raw(u"</dd></div>");
}

void writeTotal(HtmlWriter& page, QStringView label, qint64 value)
{
    writeTotal(page, label, BrazilianText::number(value));
}

void writeTotals(HtmlWriter& page, const MonthTally& tally)
{
    page.raw(u"<dl class=\"totais\">");
    writeTotal(page, u"Visitas", tally.total);
    writeTotal(page, u"Equipes", static_cast<qint64>(tally.teams.size()));
    writeTotal(page, u"Profissionais", tally.professionals);
    writeTotal(page, u"Dias com visitas", tally.daysWithVisits);
    if (tally.done)
        writeTotal(page, u"Visitas realizadas", *tally.done);
    if (tally.identified)
        writeTotal(page, u"Com cidadão identificado", BrazilianText::percent(*tally.identified, tally.total));
    page.raw(u"</dl>\n");
}

void writeSetAsideWarning(HtmlWriter& page, qsizetype lines)
{
    page.raw(u"<p class=\"aviso\"><strong>Atenção:</strong> ")
        .text(BrazilianText::count(lines, QStringLiteral("linha do arquivo não foi considerada e não entra"),
                                   QStringLiteral("linhas do arquivo não foram consideradas e não entram")))
        .raw(u" nos totais. Veja <a href=\"#separadas\">Linhas não consideradas</a>.</p>\n");
}

// A chart of the visits on each day of month, every team's together.
void writeDayChart(HtmlWriter& page, const QDate& month, const MonthTally::Days& counts)
{
    const QString title = BrazilianText::competence(month, month);
    std::vector<BarChart::Bar> bars;
    bars.reserve(static_cast<std::size_t>(month.daysInMonth()));
    for (int day = 1; day <= month.daysInMonth(); ++day) {
        const QDate date = month.addDays(day - 1);
        const qint64 value = counts.on(day);
        bars.push_back({QString::number(day), value, BarChart::shadeOf(date),
                        BrazilianText::weekdayShort(date.dayOfWeek()) + QStringLiteral(", ") +
                            BrazilianText::date(date) + QStringLiteral(": ") +
                            BrazilianText::count(value, QStringLiteral("visita"), QStringLiteral("visitas"))});
    }
    BarChart(QStringLiteral("Visitas por dia — ") + title,
             QStringLiteral("Total de visitas de todas as equipes em cada dia de ") + title +
                 QStringLiteral(". Sábados e domingos em tons mais claros."),
             std::move(bars), title)
        .writeColumns(page);
}

} // namespace

void SummarySheetWriter::write(HtmlWriter& page, const MonthTally& tally, const QString& competence)
{
    page.raw(u"<section class=\"folha\" id=\"resumo\">\n<h1>Relatório de visitas domiciliares</h1>\n");
    if (!tally.empty())
        page.raw(u"<p class=\"competencia\">Competência: <strong>").text(competence).raw(u"</strong></p>\n");
    if (tally.received.isValid())
        page.raw(u"<p class=\"sub\">Recebido em ").text(BrazilianText::brasiliaTime(tally.received)).raw(u"</p>\n");
    writeNarrowing(page, tally.views);
    if (tally.empty())
        page.raw(u"<p class=\"vazio\">").text(ReportPage::emptyReportText()).raw(u"</p>\n");
    else
        writeTotals(page, tally);
    if (!tally.summaryNote.isEmpty())
        page.raw(u"<p class=\"sub\">").text(tally.summaryNote).raw(u"</p>\n");
    if (tally.setAsideLines > 0)
        writeSetAsideWarning(page, tally.setAsideLines);
    if (!tally.empty()) {
        page.raw(u"<h2>Visitas por dia</h2>\n");
        for (const auto& [month, days] : tally.months)
            writeDayChart(page, month, days);
        TeamTableWriter::write(page, tally);
    }
    page.raw(u"</section>\n");
}
