#pragma once

#include "server/MonthTally.h"

class HtmlWriter;

// A team's table of its professionals' work in the report: visits, by outcome and with
// an identified citizen as far as the summary holds them, days with visits, visits per
// such day and weekdays without a visit. Each name links to the professional's page
// where the tally's views say so.
class WorkTableWriter {
public:
    // team: one of tally's teams.
    static void write(HtmlWriter& page, const MonthTally& tally, const MonthTally::Team& team);
};
