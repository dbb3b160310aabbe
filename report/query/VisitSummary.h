#pragma once

#include "common/SummaryFileLayout.h"

#include <QDate>
#include <QString>
#include <QtGlobal>

#include <optional>
#include <vector>

// What the report's summary says of one month (SummaryFileLayout.h), as read from the
// database: counts per team and professional, never a citizen's data. A NULL name is
// nullopt.
struct VisitSummary {
    using Name = std::optional<QString>;

    // Where a month's counts come from, as the report of that month takes them.
    enum class Source { Warehouse, Sheets };

    struct SeriesMonth {
        QDate month; // its first day
        Source source = Source::Sheets;
    };

    struct Outcomes {
        Name team;
        Name professional;
        qint64 done = 0;
        qint64 refused = 0;
        qint64 absent = 0;
        qint64 unknown = 0;
        friend bool operator==(const Outcomes&, const Outcomes&) = default;
    };

    struct Identified {
        Name team;
        Name professional;
        qint64 visits = 0;
        friend bool operator==(const Identified&, const Identified&) = default;
    };

    // The PEC report's groupings of a month's visits (SummaryFileLayout::groupings).
    using Grouping = SummaryFileLayout::Grouping;

    // A team's health unit: the CNES most of its month's visits name.
    struct Unit {
        Name team;
        QString cnes;
        Name name;
        friend bool operator==(const Unit&, const Unit&) = default;
    };

    // The occupation (CBO 2002) most of a professional's month's visits were recorded
    // under.
    struct Category {
        Name team;
        Name professional;
        QString cbo;
        friend bool operator==(const Category&, const Category&) = default;
    };

    // The month's visits of a team and professional whose grouping has the code; an
    // empty code counts the visits that record none.
    struct GroupCount {
        Grouping grouping = Grouping::Shift;
        Name team;
        Name professional;
        QString code;
        qint64 visits = 0;
        friend bool operator==(const GroupCount&, const GroupCount&) = default;
    };

    // The territory's coverage of a team, micro-area (empty: outside any) and agent at
    // the end of the report's month: its registered households or people and how the
    // twelve months' visits reached them; for households, those each month reached.
    struct Coverage {
        bool households = true;
        Name team;
        QString microArea;
        Name professional;
        SummaryFileLayout::CoverageCounts counts;
        std::optional<SummaryFileLayout::CoverageMonths> months; // households only
    };
    struct SeriesCount {
        QDate month; // its first day
        Name team;
        Name professional;
        qint64 visits = 0;
        friend bool operator==(const SeriesCount&, const SeriesCount&) = default;
    };

    // The report's month, as its first day.
    QDate month;
    // The months of the series, oldest first, the report's month last.
    std::vector<SeriesMonth> months;
    // The report month's outcomes and identified citizens; nullopt when the database
    // does not hold the fact.
    std::optional<std::vector<Outcomes>> outcomes;
    std::optional<std::vector<Identified>> identified;
    // The report month's units, categories and grouping counts, the latter in the
    // order of allGroupings; nullopt when the database does not hold them. The three
    // are read together, so they are held or not together.
    std::optional<std::vector<Unit>> units;
    std::optional<std::vector<Category>> categories;
    std::optional<std::vector<GroupCount>> groupings;
    // The coverage, households first, in the order of team, micro-area and agent;
    // nullopt when the database does not hold the registrations.
    std::optional<std::vector<Coverage>> coverage;
    // Each month's counts, in the order of months.
    std::vector<SeriesCount> series;
};
