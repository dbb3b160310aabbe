#include "server/DayGridWriter.h"

#include "server/BarChart.h"
#include "server/BrazilianText.h"
#include "server/HtmlWriter.h"

#include <array>

namespace {

// The class attribute of each day's cells (day 1 first): Saturdays and Sundays are
// shaded by their columns, so that a cell is a bare <td>.
std::array<QString, 31> dayClasses(const QDate& month)
{
    std::array<QString, 31> classes;
    for (int day = 1; day <= month.daysInMonth(); ++day) {
        const BarChart::Shade shade = BarChart::shadeOf(month.addDays(day - 1));
        if (shade != BarChart::Shade::Weekday)
            classes[static_cast<std::size_t>(day - 1)]
                = QStringLiteral(" class=\"") + BarChart::shadeClass(shade).toString() + u'"';
    }
    return classes;
}

void writeGridHead(HtmlWriter& page, const QDate& month, const std::array<QString, 31>& classes)
{
    const int days = month.daysInMonth();
    page.raw(u"<colgroup><col/>");
    for (int day = 1; day <= days; ++day)
        page.raw(u"<col").raw(classes[static_cast<std::size_t>(day - 1)]).raw(u"/>");
    page.raw(u"<col/></colgroup>\n<thead><tr><th scope=\"col\" class=\"nome\">Profissional</th>");
    for (int day = 1; day <= days; ++day) {
        page.raw(u"<th scope=\"col\"")
            .raw(classes[static_cast<std::size_t>(day - 1)])
            .raw(u">")
            .raw(QString::number(day))
            .raw(u"<span class=\"dsem\">")
            .raw(BrazilianText::weekdayShort(month.addDays(day - 1).dayOfWeek()))
            .raw(u"</span></th>");
    }
    page.raw(u"<th scope=\"col\" class=\"tot\">Total</th></tr></thead>\n");
}

// The days' cells and the total: a day no count names stays empty.
void writeGridCells(HtmlWriter& page, const QDate& month, const MonthTally::Days& counts)
{
    for (int day = 1; day <= month.daysInMonth(); ++day) {
        page.raw(u"<td>");
        if (counts.isNamed(day))
            page.number(counts.on(day));
        page.raw(u"</td>");
    }
    page.raw(u"<td class=\"tot\">").number(counts.total);
}

// One month of the team.
void writeGrid(HtmlWriter& page, const MonthTally::Team& team, const QDate& month, const MonthTally::Days& teamDays)
{
    const QString title = BrazilianText::competence(month, month);
    // A grid wider than the window scrolls: the keyboard reaches it as a named region.
    page.raw(u"<div class=\"rolagem\" tabindex=\"0\" role=\"region\" aria-label=\"")
        .text(team.name + QStringLiteral(" — ") + title)
        .raw(u"\"><table class=\"grade\"><caption>")
        .text(title)
        .raw(u"</caption>\n");
    writeGridHead(page, month, dayClasses(month));
    page.raw(u"<tbody>\n");
    for (const MonthTally::Professional& professional : team.professionals) {
        const auto counts = professional.months.find(month);
        if (counts == professional.months.end())
            continue;
        page.raw(u"<tr><th scope=\"row\">").text(professional.name).raw(u"</th>");
        writeGridCells(page, month, counts->second);
        page.raw(u"</td></tr>\n");
    }
    page.raw(u"</tbody>\n<tfoot><tr><th scope=\"row\">Total do dia</th>");
    writeGridCells(page, month, teamDays);
    page.raw(u"</td></tr></tfoot>\n</table></div>\n");
}

} // namespace

void DayGridWriter::write(HtmlWriter& page, const MonthTally::Team& team)
{
    for (const auto& [month, days] : team.months)
        writeGrid(page, team, month, days);
    page.raw(u"<p class=\"legenda\"><span><span class=\"amostra ")
        .raw(BarChart::shadeClass(BarChart::Shade::Saturday))
        .raw(u"\"></span>Sábado</span><span><span class=\"amostra ")
        .raw(BarChart::shadeClass(BarChart::Shade::Sunday))
        .raw(u"\"></span>Domingo</span><span>Célula vazia: nenhuma visita registrada no dia.</span></p>\n");
}
