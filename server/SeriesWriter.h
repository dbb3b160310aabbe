#pragma once

#include "server/MonthTally.h"

class HtmlWriter;

// A team's last months from the summary (12, or as many as the filter asks): a chart
// of its totals and a table of its professionals, beside them, when the summary holds
// them, a chart and a table of the team's households each month's visits reached,
// and, on a page that knows the
// report's name, plain links to the same page with the series of each length the
// address allows (ReportFilter::monthChoices), the one shown marked as current. The
// report's month, the provisional months and the months counted from the typed sheets
// are marked in words and by a footnote mark, never by colour.
class SeriesWriter {
public:
    // section: the id of the team's section, where each length's link leads back to.
    static void write(HtmlWriter& page, const MonthTally::Views& views, const QString& team, const QString& section,
                      const MonthTally::Series& series);
};
