#pragma once

#include <QDate>
#include <QString>
#include <QtGlobal>

#include <map>
#include <optional>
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
};
