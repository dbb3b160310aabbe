#pragma once

#include "server/MonthTally.h"

class HtmlWriter;

// A team's last twelve months from the summary: a chart of its totals and a table of
// its professionals. The report's month, the provisional months and the months counted
// from the typed sheets are marked in words and by a footnote mark, never by colour.
class SeriesWriter {
public:
    static void write(HtmlWriter& page, const QString& team, const MonthTally::Series& series);
};
