#pragma once

#include "server/MonthTally.h"

#include <QString>

#include <cstddef>

class HtmlWriter;

// A team's section of the report page, a sheet of its own when printed: its heading and
// totals, its grids, a chart of the visits per professional, the professionals' work
// and, with a summary, its last twelve months, the month's visits by the PEC's
// groupings and those of the indicators' motives. Each part is a writer of its own.
class TeamSheetWriter {
public:
    // The section's anchor, for the team table's links: "equipe-1" for the first team.
    static QString anchor(std::size_t index);

    // index: of the team in tally.teams. competence: the report's, as the page shows it.
    static void write(HtmlWriter& page, const MonthTally& tally, std::size_t index, const QString& competence);
};
