#pragma once

#include <QString>

class HtmlWriter;
class MonthTally;

// The report page's first sheet: the competence, when the report was received, what a
// narrowed page shows, the totals, what is said of the summary and of the set-aside
// lines, a chart of the visits per day of each month and the table of the teams; for an
// empty report, that it has no visits.
class SummarySheetWriter {
public:
    // competence: the report's, as the page shows it (empty for an empty report).
    static void write(HtmlWriter& page, const MonthTally& tally, const QString& competence);
};
