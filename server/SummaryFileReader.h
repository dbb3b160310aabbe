#pragma once

#include "server/ReportSummary.h"
#include "server/VisitReport.h"

#include <QByteArrayView>
#include <QString>

#include <variant>

// Reads an uploaded report summary (SummaryFileLayout.h) as strictly as the program
// writes it: the whole file or nothing. The file is the program's own, so a line that
// does not read (an unknown kind, a field too many, a number that is no count, a
// month outside the series, a team and professional twice, a line over the layout's
// bound, an end line that does not count the lines before it, anything after it) is
// taken for damage or forgery, and the page is then shown without a summary. Both
// versions are read; the second's units, categories and groupings come in the layout's
// order, each grouping one the layout names, given or said unavailable, never both.
//
// The caller bounds the size of bytes (SummaryFileLayout::maxFileBytes); reading is
// linear in it.
class SummaryFileReader {
public:
    // The summary, or why it was not taken, in Portuguese, for the page.
    static std::variant<ReportSummary, QString> read(QByteArrayView bytes);

    // Whether the summary speaks of this report: its month's series and its outcomes
    // count, for every team and professional, what the report's lines add up to.
    static bool matches(const ReportSummary& summary, const VisitReport& report);

    // Sets aside the groupings whose counts, for some team and professional, do not add
    // up to that team and professional's visits in report: each becomes unavailable
    // (nullopt) and is named in summary.unmatchedGroupings; the rest of the summary
    // stays. The motive is not checked: a visit counts once for each motive it names.
    // For a summary that matches report, before either is narrowed.
    static void setAsideUnmatchedGroupings(ReportSummary& summary, const VisitReport& report);
};
