#include "server/SummarySheetWriter.h"

#include "server/BarChart.h"
#include "server/BrazilianText.h"
#include "server/FilterLinksWriter.h"
#include "server/HtmlWriter.h"
#include "server/MonthTally.h"
#include "server/ReportPage.h"
#include "server/TeamTableWriter.h"

#include <utility>
#include <vector>

namespace {

// The name of the unit the page is narrowed to, as the tally's units give it.
QString unitShown(const MonthTally& tally, const QString& cnes)
{
    for (const ReportSummary::Unit& unit : tally.units) {
        if (unit.cnes == cnes)
            return FilterLinksWriter::unitName(unit.cnes, unit.name);
    }
    return FilterLinksWriter::unitName(cnes, QString());
}

void writeBackLink(HtmlWriter& page, const MonthTally::Views& views, const ReportFilter& filter, QStringView words)
{
    page.raw(u" · <a href=\"").text(filter.pageAddress(views.reportName)).raw(u"\">").raw(words).raw(u"</a>");
}

// On a narrowed page, what it shows ("a unidade ..., a categoria ..., a equipe ... e o
// profissional ...") and the ways back, each leaving one narrowing out.
void writeNarrowing(HtmlWriter& page, const MonthTally& tally)
{
    const MonthTally::Views& views = tally.views;
    const ReportFilter& filter = views.filter;
    if (!filter.narrowed())
        return;
    std::vector<std::pair<QString, QString>> parts; // words, then the name in bold
    if (filter.unit)
        parts.emplace_back(QStringLiteral("a unidade"), unitShown(tally, *filter.unit));
    if (filter.category)
        parts.emplace_back(QStringLiteral("a categoria"), ProfessionalCategory::name(*filter.category));
    if (filter.team)
        parts.emplace_back(QStringLiteral("a equipe"), *filter.team);
    if (filter.professional)
        parts.emplace_back(QStringLiteral("o profissional"), *filter.professional);
    page.raw(u"<p class=\"aviso\">Mostrando só");
    for (std::size_t i = 0; i < parts.size(); ++i) {
        page.raw(i == 0 ? u" " : i + 1 == parts.size() ? u" e " : u", ")
            .text(parts[i].first)
            .raw(u" <strong>")
            .text(parts[i].second)
            .raw(u"</strong>");
    }
    if (!views.reportName.isEmpty()) {
        if (filter.professional)
            writeBackLink(page, views, filter.withoutProfessional(), u"ver toda a equipe");
        if (filter.team)
            writeBackLink(page, views, filter.withoutTeam(), u"ver todas as equipes");
        if (filter.category)
            writeBackLink(page, views, filter.withoutCategory(), u"ver todas as categorias");
        if (filter.unit)
            writeBackLink(page, views, filter.withoutUnit(), u"ver todas as unidades");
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
    // The territory's coverage over the teams shown, beside the visits.
    if (tally.households) {
        writeTotal(page, u"Domicílios visitados no mês",
                   BrazilianText::number(tally.households->any.month) + QStringLiteral(" de ") +
                       BrazilianText::number(tally.households->registered));
        writeTotal(page, u"Domicílios sem visita em 12 meses", tally.households->any.none);
    }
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
    writeNarrowing(page, tally);
    if (tally.empty())
        page.raw(u"<p class=\"vazio\">").text(ReportPage::emptyReportText()).raw(u"</p>\n");
    else
        writeTotals(page, tally);
    FilterLinksWriter::write(page, tally);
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
