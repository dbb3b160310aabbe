#include "server/IndicatorMotivesWriter.h"

#include "server/CodeLabels.h"
#include "server/HtmlWriter.h"

#include <algorithm>

namespace {

bool anyCategory(const MonthTally::Team& team)
{
    return std::any_of(team.professionals.begin(), team.professionals.end(),
                       [](const MonthTally::Professional& professional) { return professional.category.has_value(); });
}

// Two heading rows: each indicator over the motives that feed it, then each motive.
void writeIndicatorHeadings(HtmlWriter& page, bool categories)
{
    page.raw(u"<div class=\"rolagem\" tabindex=\"0\" role=\"region\" aria-label=\"Motivos que contam para os "
             u"indicadores\"><table class=\"lista\"><caption>Visitas por motivo de acompanhamento</caption>\n"
             u"<thead><tr><th scope=\"col\" rowspan=\"2\">Profissional</th>");
    if (categories)
        page.raw(u"<th scope=\"col\" rowspan=\"2\">Categoria</th>");
    for (std::size_t i = 0; i < CodeLabels::indicatorMotiveCount;) {
        const QString indicator = CodeLabels::indicatorOf(i);
        std::size_t span = 1;
        while (i + span < CodeLabels::indicatorMotiveCount && CodeLabels::indicatorOf(i + span) == indicator)
            ++span;
        page.raw(u"<th scope=\"colgroup\" colspan=\"")
            .raw(QString::number(span))
            .raw(u"\">")
            .text(indicator)
            .raw(u"</th>");
        i += span;
    }
    page.raw(u"</tr>\n<tr>");
    for (std::size_t i = 0; i < CodeLabels::indicatorMotiveCount; ++i)
        page.raw(u"<th scope=\"col\" class=\"num\">").text(CodeLabels::indicatorHeading(i)).raw(u"</th>");
    page.raw(u"</tr></thead>\n<tbody>\n");
}

void writeIndicatorCells(HtmlWriter& page, const MonthTally::IndicatorVisits& visits)
{
    for (const qint64 value : visits)
        page.raw(u"<td class=\"num\">").number(value).raw(u"</td>");
}

void writeIndicatorRows(HtmlWriter& page, const MonthTally::Team& team, bool categories)
{
    for (const MonthTally::Professional& professional : team.professionals) {
        page.raw(u"<tr><th scope=\"row\">").text(professional.name).raw(u"</th>");
        if (categories)
            page.raw(u"<td>")
                .text(professional.category ? CodeLabels::categoryLabel(*professional.category) : QString())
                .raw(u"</td>");
        writeIndicatorCells(page, professional.indicatorVisits);
        page.raw(u"</tr>\n");
    }
    page.raw(u"</tbody>\n<tfoot><tr><th scope=\"row\"");
    if (categories)
        page.raw(u" colspan=\"2\"");
    page.raw(u">Total da equipe</th>");
    writeIndicatorCells(page, team.indicatorVisits);
    page.raw(u"</tr></tfoot></table></div>\n");
}

} // namespace

void IndicatorMotivesWriter::write(HtmlWriter& page, const MonthTally& tally, const MonthTally::Team& team)
{
    const MonthTally::GroupingState state = tally.groupingStates[CodeLabels::indexOf(CodeLabels::Grouping::Motive)];
    switch (state) {
    case MonthTally::GroupingState::NotInSummary:
        return;
    case MonthTally::GroupingState::NotHeld:
    case MonthTally::GroupingState::NotMatching:
        page.raw(u"<h3>Motivos que contam para os indicadores</h3>\n<p class=\"sub\">")
            .text(CodeLabels::unavailableText(CodeLabels::Grouping::Motive))
            .raw(u"</p>\n");
        return;
    case MonthTally::GroupingState::Shown:
        break;
    }
    const bool categories = anyCategory(team);
    page.raw(u"<h3>Motivos que contam para os indicadores</h3>\n");
    writeIndicatorHeadings(page, categories);
    writeIndicatorRows(page, team, categories);
    page.raw(u"<p class=\"sub\">Os indicadores de qualidade do financiamento são calculados pelo Ministério da Saúde "
             u"para cada pessoa, a partir dos registros de cada cidadão, e não aqui: estes números são só as visitas "
             u"que citam cada motivo.</p>\n");
}
