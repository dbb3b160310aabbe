#pragma once

#include "server/MonthTally.h"

class HtmlWriter;

// The territory's coverage, from a third-version summary: a team's section "Cobertura do
// território", its households visited in the month as a bar per micro-area and, for
// households and for people, a table by micro-area and agent of the registered and of
// how the last twelve months' visits reached them, once by visits of any outcome and
// once by visits done, with the team's total; and the page's "Como contamos", which
// says how each figure is counted. A summary of an earlier version writes neither; one
// whose database did not hold the registrations, one short line in the team's section.
class CoverageWriter {
public:
    // team: one of tally's teams.
    static void write(HtmlWriter& page, const MonthTally& tally, const MonthTally::Team& team);
    // The page's section on the method, when some team's coverage is shown.
    static void writeMethod(HtmlWriter& page, const MonthTally& tally);
};
