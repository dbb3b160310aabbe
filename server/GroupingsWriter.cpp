#include "server/GroupingsWriter.h"

#include "server/BarChart.h"
#include "server/BrazilianText.h"
#include "server/CodeLabels.h"
#include "server/HtmlWriter.h"

#include <utility>
#include <vector>

namespace {

using Grouping = CodeLabels::Grouping;

const MonthTally::CodeCounts& countsOf(const MonthTally::Team& team, Grouping grouping)
{
    return team.groupings[CodeLabels::indexOf(grouping)];
}

// A grouping's codes with their visits and share of the team's visits.
void writeGroupingTable(HtmlWriter& page, Grouping grouping, const MonthTally::Team& team)
{
    const QString title = CodeLabels::titleOf(grouping);
    page.raw(u"<table class=\"lista\"><caption>")
        .text(title)
        .raw(u"</caption>\n<thead><tr><th scope=\"col\">")
        .text(title)
        .raw(u"</th><th scope=\"col\" class=\"num\">Visitas</th><th scope=\"col\" class=\"num\">Parcela das "
             u"visitas</th></tr></thead>\n<tbody>\n");
    for (const MonthTally::CodeCount& count : countsOf(team, grouping))
        page.raw(u"<tr><th scope=\"row\">")
            .text(CodeLabels::labelOf(grouping, count.code))
            .raw(u"</th><td class=\"num\">")
            .number(count.visits)
            .raw(u"</td><td class=\"num\">")
            .text(BrazilianText::percent(count.visits, team.total))
            .raw(u"</td></tr>\n");
    page.raw(u"</tbody></table>\n");
}

// Why a grouping is not shown, in one line; nothing when the summary never spoke of it.
void writeNotShown(HtmlWriter& page, Grouping grouping, MonthTally::GroupingState state)
{
    switch (state) {
    case MonthTally::GroupingState::NotInSummary:
    case MonthTally::GroupingState::Shown:
        return;
    case MonthTally::GroupingState::NotHeld:
        page.raw(u"<p class=\"sub\">").text(CodeLabels::unavailableText(grouping)).raw(u"</p>\n");
        return;
    case MonthTally::GroupingState::NotMatching:
        page.raw(u"<p class=\"sub\">")
            .text(QStringLiteral("As visitas por %1 do resumo não conferem com as do relatório e não são mostradas.")
                      .arg(CodeLabels::titleOf(grouping).toLower()))
            .raw(u"</p>\n");
        return;
    }
}

void writeShiftSplit(HtmlWriter& page, const MonthTally::Team& team)
{
    std::vector<BarChart::Bar> parts;
    QStringList described;
    for (const MonthTally::CodeCount& count : countsOf(team, Grouping::Shift)) {
        parts.push_back({CodeLabels::labelOf(Grouping::Shift, count.code), count.visits, BarChart::Shade::Weekday, {}});
        described << parts.back().label + QStringLiteral(" ") + BrazilianText::percent(count.visits, team.total);
    }
    BarChart(QStringLiteral("Visitas por turno — ") + team.name,
             QStringLiteral("Parcela das visitas da equipe ") + team.name + QStringLiteral(" em cada turno: ") +
                 described.join(QStringLiteral(", ")) + u'.',
             std::move(parts))
        .writeSplit(page);
}

void writeMotiveProfile(HtmlWriter& page, const MonthTally::Team& team)
{
    std::vector<BarChart::Bar> bars;
    for (std::size_t i = 0; i < CodeLabels::motiveGroupCount; ++i) {
        const auto group = static_cast<CodeLabels::MotiveGroup>(i);
        // The visits that name no motive are a bar only when there are some.
        if (group == CodeLabels::MotiveGroup::Unstated && team.motiveProfile[i] == 0)
            continue;
        const QString label = CodeLabels::labelOf(group);
        bars.push_back({label, team.motiveProfile[i], BarChart::Shade::Weekday,
                        label + QStringLiteral(": ") + BrazilianText::number(team.motiveProfile[i])});
    }
    BarChart(QStringLiteral("Perfil dos motivos — ") + team.name,
             QStringLiteral("Motivos citados nas visitas da equipe ") + team.name +
                 QStringLiteral(", agrupados como na ficha de visita domiciliar."),
             std::move(bars), QStringLiteral("Perfil dos motivos"))
        .writeRows(page);
}

void writeUnit(HtmlWriter& page, const MonthTally::Team& team)
{
    if (!team.unit)
        return;
    page.raw(u"<p>Unidade de saúde: <strong>")
        .text(team.unit->name)
        .raw(u"</strong> (CNES ")
        .text(team.unit->cnes)
        .raw(u")</p>\n");
}

} // namespace

void GroupingsWriter::write(HtmlWriter& page, const MonthTally& tally, const MonthTally::Team& team)
{
    if (!tally.hasGroupings())
        return;
    page.raw(u"<h3>Agrupamentos da competência</h3>\n");
    writeUnit(page, team);
    if (tally.shows(Grouping::Shift))
        writeShiftSplit(page, team);
    page.raw(u"<div class=\"agrupamentos\">\n");
    for (const Grouping grouping : CodeLabels::groupings) {
        if (grouping != Grouping::Motive && tally.shows(grouping))
            writeGroupingTable(page, grouping, team);
    }
    page.raw(u"</div>\n");
    for (const Grouping grouping : CodeLabels::groupings)
        writeNotShown(page, grouping, tally.groupingStates[CodeLabels::indexOf(grouping)]);
    if (tally.shows(Grouping::Motive)) {
        writeMotiveProfile(page, team);
        writeGroupingTable(page, Grouping::Motive, team);
        page.raw(u"<p class=\"sub\">Uma visita com vários motivos conta uma vez em cada um deles: as parcelas podem "
                 u"somar mais de 100%.</p>\n");
    }
}
