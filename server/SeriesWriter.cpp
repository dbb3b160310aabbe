#include "server/SeriesWriter.h"

#include "server/BarChart.h"
#include "server/BrazilianText.h"
#include "server/HtmlWriter.h"

#include <utility>
#include <vector>

namespace {

// The footnote marks of a month, explained under the table.
QString marks(const MonthTally::SeriesMonth& month)
{
    QString text;
    if (month.provisional)
        text += u'*';
    if (month.fromSheets)
        text += u'§';
    return text;
}

// "Últimos 12 meses", for the months shown.
QString lastMonths(const MonthTally::Series& series)
{
    return QStringLiteral("Últimos %1 meses").arg(series.months.size());
}

// The lengths of the series the page can show, each a link to its page, the current
// one marked. The visible words begin each link's name, which the team's completes.
void writeLengthChoice(HtmlWriter& page, const MonthTally::Views& views, const QString& team, const QString& section)
{
    page.raw(u"<p class=\"meses\">Mostrar:");
    for (const int months : ReportFilter::monthChoices) {
        const QString words = QStringLiteral("%1 meses").arg(months);
        page.raw(u" <a href=\"")
            .text(views.filter.withMonths(months).pageAddress(views.reportName) + u'#' + section)
            .raw(u"\" aria-label=\"")
            .text(words + QStringLiteral(": ") + team)
            .raw(u"\"");
        if (months == views.filter.months)
            page.raw(u" aria-current=\"page\"><strong>").text(words).raw(u"</strong></a>");
        else
            page.raw(u">").text(words).raw(u"</a>");
    }
    page.raw(u"</p>\n");
}

// caption: shown above the chart; empty: none.
void writeSeriesChart(HtmlWriter& page, const QString& team, const MonthTally::Series& series, const QString& caption)
{
    std::vector<BarChart::Bar> bars;
    for (const MonthTally::SeriesMonth& month : series.months) {
        QString detail = BrazilianText::competence(month.month, month.month) + QStringLiteral(": ")
                         + BrazilianText::count(month.teamTotal, QStringLiteral("visita"), QStringLiteral("visitas"));
        if (month.reportMonth)
            detail += QStringLiteral(" (competência do relatório)");
        if (month.provisional)
            detail += QStringLiteral(" (provisório)");
        if (month.fromSheets)
            detail += QStringLiteral(" (contado das fichas digitadas)");
        // At most twelve months have as many names: the chart needs no years under its
        // bars.
        bars.push_back({BrazilianText::monthName(month.month.month()).left(3) + marks(month), month.teamTotal,
                        BarChart::Shade::Weekday, detail});
    }
    // The bars keep their own width: stretched to the page, their figures would be
    // drawn four times their size.
    page.raw(u"<div class=\"serie\">");
    BarChart(QStringLiteral("Visitas por mês — ") + team,
             QStringLiteral("Total de visitas da equipe ") + team
                 + QStringLiteral(" em cada um dos %1 meses até ").arg(series.months.size())
                 + BrazilianText::competence(series.reportMonth, series.reportMonth) + u'.',
             std::move(bars), caption)
        .writeColumns(page);
    page.raw(u"</div>\n");
}

// The households the visits of each month reached, beside the visits: only a series
// whose months carry them.
void writeHouseholdsChart(HtmlWriter& page, const QString& team, const MonthTally::Series& series)
{
    std::vector<BarChart::Bar> bars;
    for (const MonthTally::SeriesMonth& month : series.months) {
        const qint64 reached = month.households->any;
        QString detail = BrazilianText::competence(month.month, month.month) + QStringLiteral(": ")
                         + BrazilianText::count(reached, QStringLiteral("domicílio visitado"),
                                                QStringLiteral("domicílios visitados"));
        if (month.reportMonth)
            detail += QStringLiteral(" (competência do relatório)");
        bars.push_back({BrazilianText::monthName(month.month.month()).left(3) + marks(month), reached,
                        BarChart::Shade::Weekday, detail});
    }
    page.raw(u"<div class=\"serie\">");
    BarChart(QStringLiteral("Domicílios visitados por mês — ") + team,
             QStringLiteral("Domicílios cadastrados da equipe ") + team
                 + QStringLiteral(" que alguma visita de cada um dos %1 meses até ").arg(series.months.size())
                 + BrazilianText::competence(series.reportMonth, series.reportMonth)
                 + QStringLiteral(" alcançou, entre os cadastrados no fim da competência."),
             std::move(bars), QStringLiteral("Domicílios visitados"))
        .writeColumns(page);
    page.raw(u"</div>\n");
}

// The same households in figures, by visits of any outcome and by visits done.
void writeHouseholdsTable(HtmlWriter& page, const QString& team, const MonthTally::Series& series)
{
    page.raw(u"<div class=\"rolagem\" tabindex=\"0\" role=\"region\" aria-label=\"")
        .text(QStringLiteral("Domicílios visitados por mês — ") + team)
        .raw(u"\"><table class=\"lista\"><caption>Domicílios visitados por mês</caption>\n<thead><tr>"
             u"<th scope=\"col\">Domicílios</th>");
    for (const MonthTally::SeriesMonth& month : series.months)
        page.raw(u"<th scope=\"col\" class=\"num\">").text(BrazilianText::monthShort(month.month) + marks(month)).raw(u"</th>");
    page.raw(u"</tr></thead>\n<tbody>\n");
    for (const auto& [label, reached] :
         {std::pair{u"Por visitas de qualquer desfecho", &MonthTally::HouseholdsReached::any},
          std::pair{u"Só por visitas realizadas", &MonthTally::HouseholdsReached::done}}) {
        page.raw(u"<tr><th scope=\"row\">").raw(label).raw(u"</th>");
        for (const MonthTally::SeriesMonth& month : series.months)
            page.raw(u"<td class=\"num\">").number((*month.households).*reached).raw(u"</td>");
        page.raw(u"</tr>\n");
    }
    page.raw(u"</tbody></table></div>\n");
}

void writeSeriesTable(HtmlWriter& page, const QString& team, const MonthTally::Series& series)
{
    page.raw(u"<div class=\"rolagem\" tabindex=\"0\" role=\"region\" aria-label=\"")
        .text(lastMonths(series) + QStringLiteral(" — ") + team)
        .raw(u"\"><table class=\"lista\"><caption>Visitas por mês</caption>\n<thead><tr>"
             u"<th scope=\"col\">Profissional</th>");
    for (const MonthTally::SeriesMonth& month : series.months) {
        page.raw(u"<th scope=\"col\" class=\"num\">").text(BrazilianText::monthShort(month.month) + marks(month));
        if (month.reportMonth)
            page.raw(u" <strong>(competência)</strong>");
        page.raw(u"</th>");
    }
    page.raw(u"</tr></thead>\n<tbody>\n");
    for (const MonthTally::SeriesRow& row : series.rows) {
        page.raw(u"<tr><th scope=\"row\">").text(row.professional).raw(u"</th>");
        for (const qint64 visits : row.visits)
            page.raw(u"<td class=\"num\">").number(visits).raw(u"</td>");
        page.raw(u"</tr>\n");
    }
    page.raw(u"</tbody>\n<tfoot><tr><th scope=\"row\">Total da equipe</th>");
    for (const MonthTally::SeriesMonth& month : series.months)
        page.raw(u"<td class=\"num\">").number(month.teamTotal).raw(u"</td>");
    page.raw(u"</tr></tfoot></table></div>\n");
}

} // namespace

void SeriesWriter::write(HtmlWriter& page, const MonthTally::Views& views, const QString& team,
                         const QString& section, const MonthTally::Series& series)
{
    page.raw(u"<h3>").text(lastMonths(series)).raw(u"</h3>\n");
    if (!views.reportName.isEmpty())
        writeLengthChoice(page, views, team, section);
    // The tally gives every month households, or none.
    const bool households = !series.months.empty() && series.months.front().households.has_value();
    if (households) {
        // Side by side while the page is wide enough, each named above it.
        page.raw(u"<div class=\"lado\">");
        writeSeriesChart(page, team, series, QStringLiteral("Visitas"));
        writeHouseholdsChart(page, team, series);
        page.raw(u"</div>\n");
    } else {
        writeSeriesChart(page, team, series, QString());
    }
    writeSeriesTable(page, team, series);
    if (households)
        writeHouseholdsTable(page, team, series);
    if (series.anyProvisional)
        page.raw(u"<p class=\"sub\">* Provisório: o mês terminou há menos de ")
            .number(MonthTally::provisionalDays)
            .raw(u" dias do envio, e o PEC ainda pode receber e processar visitas dele.</p>\n");
    if (series.anyFromSheets)
        page.raw(u"<p class=\"sub\">§ Contado das fichas digitadas, porque o PEC ainda não havia processado o mês "
                 u"quando o relatório foi gerado.</p>\n");
}
