#pragma once

class HtmlWriter;
class MonthTally;

// The report page's table of the teams: professionals, days with visits and visits of
// each. A team's name leads to its section or, on an overview (the sections left out),
// to its own page, which a column also links where the tally's views say so.
class TeamTableWriter {
public:
    static void write(HtmlWriter& page, const MonthTally& tally);
};
