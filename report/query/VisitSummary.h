#pragma once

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
    // Each month's counts, in the order of months.
    std::vector<SeriesCount> series;
};
