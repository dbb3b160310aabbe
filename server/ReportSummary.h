#pragma once

#include "common/SummaryFileLayout.h"

#include <QDate>
#include <QString>
#include <QtGlobal>

#include <map>
#include <optional>
#include <set>
#include <tuple>
#include <utility>
#include <vector>

// What the report server read from a report's summary (SummaryFileLayout.h): counts
// per team and professional beside the report, for the page's outcomes and its
// 12-month series.
struct ReportSummary {
    // A team and a professional, as the report's lines name them.
    using Who = std::pair<QString, QString>;

    struct Outcomes {
        qint64 done = 0;
        qint64 refused = 0;
        qint64 absent = 0;
        qint64 unknown = 0;
        qint64 total() const { return done + refused + absent + unknown; }
    };

    struct Month {
        QDate month; // its first day
        bool fromWarehouse = false;
    };

    // The format's version the summary was read from (SummaryFileLayout.h).
    int version = 1;
    // The report's month, as its first day.
    QDate month;
    // The months of the series, oldest first, the report's month last.
    std::vector<Month> months;
    // The report month's visits by outcome and with an identified citizen; nullopt
    // when the database did not hold the fact.
    std::optional<std::map<Who, Outcomes>> outcomes;
    std::optional<std::map<Who, qint64>> identified;
    // Each team and professional's visits in each month of months, in that order.
    std::map<Who, std::vector<qint64>> series;

    // A team's health unit, as the summary names it.
    struct Unit {
        QString cnes;
        QString name;
    };
    // Version 2's facts; a first-version summary holds none of them. Each team's unit
    // and each professional's occupation code (CBO); nullopt when the database did not
    // hold the fact.
    std::optional<std::map<QString, Unit>> units;
    std::optional<std::map<Who, QString>> categories;
    // The report month's visits by each grouping the summary speaks of
    // (SummaryFileLayout's grouping names), per team and professional, per code; an
    // empty code counts the visits that record none. A grouping the database did not
    // hold is there as nullopt.
    using CodeCounts = std::map<QString, qint64>;
    std::map<QString, std::optional<std::map<Who, CodeCounts>>> groupings;
    // Version 3's fact: the territory's coverage at the end of the report's month, per
    // households or people, team, micro-area (empty: outside any) and agent; nullopt
    // when the database did not hold the fact, or the summary is of an earlier version.
    struct CoverageKey {
        bool households = true;
        QString team;
        QString microArea;
        QString professional;
        bool operator<(const CoverageKey& other) const
        {
            return std::tie(households, team, microArea, professional)
                < std::tie(other.households, other.team, other.microArea, other.professional);
        }
    };
    std::optional<std::map<CoverageKey, SummaryFileLayout::CoverageCounts>> coverage;
    // Version 4's: the households of each of coverage's household lines that each month
    // of the series reached; empty when coverage is nullopt or the summary is of an
    // earlier version.
    std::map<CoverageKey, SummaryFileLayout::CoverageMonths> coverageMonths;
    // The groupings of groupings set to nullopt because their counts did not add up to
    // the report's visits (SummaryFileReader::setAsideUnmatchedGroupings), not because
    // the database did not hold them.
    std::set<QString> unmatchedGroupings;
};
