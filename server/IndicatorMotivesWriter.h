#pragma once

#include "server/MonthTally.h"

class HtmlWriter;

// A team's section "Motivos que contam para os indicadores", from a summary that holds
// the visits' motives: one table of its professionals by the follow-up motives that the
// financing rules' quality indicators count (CodeLabels::indicatorMotives), the
// professional's category beside the name where the summary holds it, the team's total
// beneath, and the sentence that the indicators themselves are computed per person by
// the Ministry of Health, not here. When the database does not hold the motives, one line
// says so; without a second-version summary the section is not written.
class IndicatorMotivesWriter {
public:
    // team: one of tally's teams.
    static void write(HtmlWriter& page, const MonthTally& tally, const MonthTally::Team& team);
};
