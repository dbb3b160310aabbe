#pragma once

#include "server/CodeLabels.h"
#include "server/ReportFilter.h"
#include "server/ReportSummary.h"

#include <QDate>
#include <QDateTime>
#include <QString>
#include <QtGlobal>

#include <algorithm>
#include <array>
#include <cstdint>
#include <map>
#include <optional>
#include <vector>

struct VisitReport;

// What the report page shows, counted once from a report and its summary: visits per
// team, professional and day, the figures derived from them, the 12-month series, and
// which parts the page leaves out or links. Plain values: the page's writers
// (ReportPage.h) only turn it into markup, and a figure is tested here, not read back
// from HTML. A new part of the page is a new part of the tally and a writer over it.
//
// Counts with an invalid date cannot be placed on a calendar and are left out.
// Holidays are not known: they count as weekdays.
class MonthTally {
public:
    // The visits on the days of one month.
    struct Days {
        std::array<qint64, 31> visits{}; // day 1 first
        std::uint32_t named = 0;         // bit day - 1: some count names that day, even of 0
        qint64 total = 0;

        void add(int day, qint64 value);
        bool isNamed(int day) const;
        qint64 on(int day) const;
        // Days whose visits add up to more than zero.
        int withVisits() const;
    };
    // Months by their first day, in calendar order.
    using Months = std::map<QDate, Days>;

    // The report month's visits by the PEC's groupings, from a second-version summary.
    struct CodeCount {
        QString code; // as the summary gives it; empty: none recorded
        qint64 visits = 0;
        bool operator==(const CodeCount&) const = default;
    };
    // One grouping's codes in CodeLabels' order (the dictionary's, then codes outside
    // it, then the empty code), as far as the summary names them.
    using CodeCounts = std::vector<CodeCount>;
    // Each grouping's, at CodeLabels::indexOf; empty for a grouping not shown.
    using Groupings = std::array<CodeCounts, CodeLabels::groupingCount>;
    // The motive profile: the motives named, by CodeLabels::MotiveGroup. A visit of
    // several motives counts once for each, as in the motive grouping.
    using MotiveProfile = std::array<qint64, CodeLabels::motiveGroupCount>;
    // The visits naming each of CodeLabels::indicatorMotives, in its order.
    using IndicatorVisits = std::array<qint64, CodeLabels::indicatorMotiveCount>;
    // Whether the page shows a grouping, and why not: no summary or a first-version one
    // (nothing said), the database does not hold it, or its counts did not add up to
    // the report's visits (SummaryFileReader::setAsideUnmatchedGroupings).
    enum class GroupingState { NotInSummary, Shown, NotHeld, NotMatching };

    // The territory's coverage at the end of the report's month, from a third-version
    // summary: a team's registered households and people per micro-area and agent, and
    // how the twelve months' visits reached them (SummaryFileLayout::CoverageCounts).
    using CoverageCounts = SummaryFileLayout::CoverageCounts;
    struct CoverageLine {
        QString microArea; // empty: outside any micro-area
        QString agent;
        CoverageCounts households;
        CoverageCounts people;
    };
    struct Coverage {
        // Micro-areas in their numbers' order, outside any last; a micro-area's agents by
        // name.
        std::vector<CoverageLine> lines;
        CoverageCounts households; // the lines' totals
        CoverageCounts people;
    };
    // Whether the page shows the coverage: no summary or one of an earlier version
    // (nothing said), shown, or the database did not hold it.
    enum class CoverageState { NotInSummary, Shown, NotHeld };

    struct Professional {
        QString name;
        qint64 total = 0;
        Months months;
        int daysWithVisits = 0;
        // Monday to Friday of the months with counts, without a visit.
        int weekdaysWithoutVisits = 0;
        // As far as the summary holds them: outcomes are zero for a professional it
        // does not name, identified visits likewise.
        std::optional<ReportSummary::Outcomes> outcomes;
        std::optional<qint64> identified;
        // From a second-version summary: the occupation (CBO) most of the month's
        // visits were recorded under, when the summary holds it, and the groupings
        // shown, a professional it does not name having none of their codes.
        std::optional<QString> category;
        Groupings groupings;
        IndicatorVisits indicatorVisits{}; // zero unless the motive is shown
    };

    // A team's registered households (those of the report month's end, on a
    // professional's page theirs alone) that a month's visits reached, of any outcome
    // and done, from a fourth-version summary that holds the coverage.
    struct HouseholdsReached {
        qint64 any = 0;
        qint64 done = 0;
        bool operator==(const HouseholdsReached&) const = default;
    };
    // A month of the series (the last 12, or as many as the filter's months), as a
    // team's table and chart mark it.
    struct SeriesMonth {
        QDate month; // its first day
        qint64 teamTotal = 0;
        bool reportMonth = false;
        // The month ended too recently for its data to be complete (provisionalDays).
        bool provisional = false;
        // Counted from the typed sheets because the PEC had not yet processed it into
        // its warehouse: a month after the last one the warehouse holds. When no month
        // came from the warehouse, none is so marked: every month has one source.
        bool fromSheets = false;
        std::optional<HouseholdsReached> households;
    };
    struct SeriesRow {
        QString professional;
        std::vector<qint64> visits; // one per month of the series
    };
    struct Series {
        QDate reportMonth;               // its first day
        std::vector<SeriesMonth> months; // oldest first
        // The report's professionals in their order, then those with visits in earlier
        // months only, by name.
        std::vector<SeriesRow> rows;
        bool anyProvisional = false;
        bool anyFromSheets = false;
    };

    struct Team {
        QString name;
        qint64 total = 0;
        std::vector<Professional> professionals; // in the order of their first count
        Months months;                           // the team's visits per day
        int daysWithVisits = 0;
        std::optional<Series> series; // with a summary
        // From a second-version summary: the team's health unit, when it holds it; the
        // groupings shown, its professionals' summed, and what its motives add up to.
        std::optional<ReportSummary::Unit> unit;
        Groupings groupings;
        MotiveProfile motiveProfile{};
        IndicatorVisits indicatorVisits{};
        // From a third-version summary that holds it, the lines of the team's agents
        // the page shows (on a professional's page, theirs alone); none when the summary
        // places none of its registrations.
        std::optional<Coverage> coverage;
    };

    // What the page links, and what a narrowed page shows.
    struct Views {
        QString reportName; // empty: the page has no links to narrowed views
        ReportFilter filter;
        // Too many teams for one page: the team sections are left out and the team
        // table links each team to its own page.
        bool overview = false;
        // The team table's column of links to each team's page.
        bool teamPages = false;
        // Each professional's name links to the professional's page.
        bool professionalPages = false;
    };

    // A month's data may still grow until some time after it ended: the warehouse is
    // filled nightly, and sheets typed late arrive with the next uploads.
    static constexpr int provisionalDays = 30;

    // report and summary (null: none) need not outlive the tally. note: why there is
    // no summary (kept only without one). name and narrowing: the report's name and
    // filter, as ReportPage::setNarrowing takes them.
    MonthTally(const VisitReport& report, const ReportSummary* summary, QString note = QString(),
               QString name = QString(), ReportFilter narrowing = ReportFilter());

    // Whether the report's grids stay within ReportPage's limits. Stops counting at
    // them, so it takes bounded memory whatever the report; it builds no tally.
    static bool fits(const VisitReport& report);

    // Whether a month's data may still grow, the report received when it was
    // (invalid: not known, so every month may).
    static bool isProvisional(const QDate& month, const QDateTime& received);

    bool empty() const { return months.empty(); }

    std::vector<Team> teams; // in the order of their first count
    Months months;           // every team's visits per day
    qint64 total = 0;
    qsizetype professionals = 0; // distinct names: one person in two teams counts once
    int daysWithVisits = 0;
    qsizetype gridRows = 0; // a professional in a month, over every team's grids
    // From the summary, when it holds them: the visits done and with an identified
    // citizen, over every team.
    std::optional<qint64> done;
    std::optional<qint64> identified;
    // The health units of the teams shown (by CNES) and the categories of the
    // professionals shown (in ProfessionalCategory's order), as the summary places
    // them: what the page can be filtered by. Empty without a summary that holds them.
    std::vector<ReportSummary::Unit> units;
    std::vector<ProfessionalCategory::Kind> categories;
    // Each grouping's, at CodeLabels::indexOf. An overview, which shows no team section,
    // has none of the groupings: every state stays NotInSummary.
    std::array<GroupingState, CodeLabels::groupingCount> groupingStates{};
    bool shows(CodeLabels::Grouping grouping) const
    {
        return groupingStates[CodeLabels::indexOf(grouping)] == GroupingState::Shown;
    }
    // Whether the summary spoke of groupings at all (a second-version summary).
    bool hasGroupings() const
    {
        return std::any_of(groupingStates.begin(), groupingStates.end(),
                           [](GroupingState state) { return state != GroupingState::NotInSummary; });
    }
    // The coverage's state, and the totals over the teams shown when it is shown. An
    // overview shows no team section, and so no coverage: its state stays NotInSummary.
    CoverageState coverageState = CoverageState::NotInSummary;
    // The coverage counted from the typed sheets, as the report's month was, rather
    // than from the warehouse's registrations.
    bool coverageFromSheets = false;
    std::optional<CoverageCounts> households;
    std::optional<CoverageCounts> people;
    // The summary's note, when there is no summary to show (empty: nothing is said).
    QString summaryNote;
    QDateTime received;
    qsizetype setAsideLines = 0;
    Views views;
};
