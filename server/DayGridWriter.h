#pragma once

#include "server/MonthTally.h"

class HtmlWriter;

// A team's grids: per month, its professionals by the days of the month, a total per
// professional, per day and for the team, Saturdays and Sundays shaded as the charts
// shade them; then the legend of the shades and of an empty cell.
class DayGridWriter {
public:
    static void write(HtmlWriter& page, const MonthTally::Team& team);
};
