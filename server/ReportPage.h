#pragma once

#include "server/ReportFilter.h"

#include <QByteArray>
#include <QString>

#include <cstddef>

struct ReportSummary;
struct VisitReport;

// The report page: one uploaded report as the health coordinator reads and prints it,
// in Portuguese, as one self-contained HTML document (inline CSS and SVG, no script,
// nothing loaded from anywhere).
//
// What it shows, top to bottom:
// - the competence (the month and year of the dates, a range when they span several
//   months), when the file was received (Brasília time) and the totals: visits, teams,
//   professionals (distinct names: one person in two teams counts once) and days with
//   visits (dates whose visits add up to more than zero);
// - a chart of the visits per day of each month, and a table of the teams;
// - per team, in the order of its first line in the file: a grid of its professionals
//   (in the order of their first line) by the days of each month it has visits in, a
//   total per professional, per day and for the team, Saturdays and Sundays shaded, a
//   chart of the visits per professional, and a table of each professional's days with
//   visits, visits per such day and weekdays without a visit;
// - with the report's summary: the visits done among the totals, per team a table of
//   its professionals' visits by outcome and with an identified citizen (each where
//   the summary holds it), and the team's last twelve months as a chart and a table,
//   the report's month marked, the months whose data may still grow (the warehouse
//   is filled nightly, late sheets arrive) marked as provisional, and the months after
//   the last one the PEC had processed into its warehouse marked as counted from the
//   typed sheets; without it, a short line says so;
// - on a page that knows the report's name, with a summary that places them, links to
//   the page narrowed to each health unit and each professional category it shows
//   (FilterLinksWriter), and beside each team's series links to its 3, 6 and 12 months
//   (SeriesWriter); the series shows as many months as the filter asks;
// - with a second-version summary, per team: its health unit and the month's visits by
//   each of the PEC's groupings (GroupingsWriter), and its professionals' visits by the
//   motives the quality indicators count (IndicatorMotivesWriter);
// - the set-aside lines, apart, with their line numbers, text and reason, their number,
//   and that the totals leave them out.
// A whole report of more than maxTeamSections teams, whose name the page knows, shows
// its summary sheet alone: the team table then links each team to its own page, where
// its section is. 400 team sections are more than a coordinator scrolls through, and
// more than a browser lays out without blocking for seconds.
// A report without counts says "Nenhuma visita encontrada para esta competência." (and
// still lists its set-aside lines). Printed (A4 landscape) each team starts a page and
// the top bar is left out.
//
// Counts with an invalid date cannot be placed on a calendar and are not shown; the
// reader never makes them.
//
// The page is a MonthTally, counted once, and the writers of its sheets, which only
// turn the tally into markup (SummarySheetWriter, TeamSheetWriter and the writers of a
// team's parts, SetAsideWriter); a new section is a new part of the tally and a new
// writer called here.
class ReportPage {
public:
    // report and summary must outlive the page. spreadsheetAddress: a relative address
    // of the same report as a spreadsheet, offered in the top bar; empty: no such link.
    // summary: the report's summary, already matched to it; null: none, and
    // summaryNote says why in a short line (empty: nothing is said).
    explicit ReportPage(const VisitReport& report, QString spreadsheetAddress = QString(),
                        const ReportSummary* summary = nullptr, QString summaryNote = QString());

    // The most one page shows: grid rows (a professional in a month) and grids (a team
    // in a month). A large municipality's month is some 3,200 rows in 400 grids; at
    // these limits the page is some 15 MB, beyond what a browser shows well, and its
    // building stays far below the server's memory budget.
    static constexpr qsizetype maxGridRows = 16'000;
    static constexpr qsizetype maxGrids = 2'400;
    // Lighthouse's performance score of a page of this many teams, each of five
    // professionals with a summary, stays above 90 (on two cores).
    static constexpr std::size_t maxTeamSections = 40;

    // The page shows report narrowed by filter (the caller narrowed it), says so, and
    // links to the whole report; every page links each team, and each professional, to
    // its narrowed page. reportName: the report's name, for those addresses; empty (the
    // default): no such links.
    void setNarrowing(QString reportName, ReportFilter filter);

    // Whether the report's page stays within those limits. Stops counting at them, so
    // it takes bounded memory whatever the report.
    bool fits() const;

    // The whole page as UTF-8.
    QByteArray html() const;

    static QString emptyReportText();

private:
    const VisitReport& report_;
    QString spreadsheetAddress_;
    const ReportSummary* summary_;
    QString summaryNote_;
    QString reportName_;
    ReportFilter filter_;
};
