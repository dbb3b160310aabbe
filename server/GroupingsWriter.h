#pragma once

#include "server/MonthTally.h"

class HtmlWriter;

// A team's section "Agrupamentos da competência", from a second-version summary: the
// team's health unit, and the report month's visits grouped as the PEC's own visit
// report groups them, a table per grouping (shift, property type, age band, sex, shared
// visit, motive), the shift also as a split bar and the motives also as a profile of
// bars, as the PEC's sheet groups them. A grouping the page does not show gets one short
// line saying why; without such a summary the section is not written at all. On a
// professional's page the team is that professional alone, so the tables are theirs.
class GroupingsWriter {
public:
    // team: one of tally's teams.
    static void write(HtmlWriter& page, const MonthTally& tally, const MonthTally::Team& team);
};
