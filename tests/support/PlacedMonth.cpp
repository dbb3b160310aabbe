#include "support/PlacedMonth.h"

#include "common/SummaryFileLayout.h"

#include <QDate>
#include <QDateTime>
#include <QTimeZone>

#include <vector>

PlacedMonth::PlacedMonth()
{
    struct Professional {
        const char16_t* team;
        const char16_t* name;
        const char16_t* category; // null: no line
        qint64 visits;
    };
    const Professional professionals[] = {
        {u"ESF CENTRO", u"ANA", u"515105", 3},  {u"ESF CENTRO", u"BRUNO", nullptr, 4},
        {u"ESF LESTE", u"CARLA", u"322255", 5}, {u"ESF RURAL", u"ANA", u"515105", 6},
        {u"ESF RURAL", u"DIEGO", u"515140", 7}, {u"ESF RURAL", u"EVA", u"225142", 8},
        {u"ESF NOVA", u"FABIO", u"515105", 9},
    };
    // Received when every month of the series was complete: none is provisional.
    report.received = QDateTime(QDate(2018, 5, 10), QTime(12, 0), QTimeZone::utc());
    summary.month = QDate(2018, 3, 1);
    for (int i = 0; i < SummaryFileLayout::seriesMonths; ++i)
        summary.months.push_back({QDate(2017, 4, 1).addMonths(i), true});
    summary.outcomes.emplace();
    summary.identified.emplace();
    summary.categories.emplace();
    auto& shifts = summary.groupings[QString::fromLatin1(SummaryFileLayout::nameOf(SummaryFileLayout::Grouping::Shift))].emplace();
    for (const Professional& p : professionals) {
        const ReportSummary::Who who{QString::fromUtf16(p.team), QString::fromUtf16(p.name)};
        report.counts.push_back({who.first, who.second, QDate(2018, 3, 5), p.visits});
        (*summary.outcomes)[who] = {p.visits, 0, 0, 0};
        (*summary.identified)[who] = p.visits;
        std::vector<qint64> series(SummaryFileLayout::seriesMonths, 1);
        series.back() = p.visits;
        summary.series[who] = series;
        shifts[who] = {{QStringLiteral("1"), p.visits}};
        if (p.category != nullptr)
            (*summary.categories)[who] = QString::fromUtf16(p.category);
    }
    summary.units = std::map<QString, ReportSummary::Unit>{
        {QStringLiteral("ESF CENTRO"), {QString::fromUtf16(centreUnit), QStringLiteral("UBS CENTRO")}},
        {QStringLiteral("ESF LESTE"), {QString::fromUtf16(centreUnit), QStringLiteral("UBS CENTRO")}},
        {QStringLiteral("ESF RURAL"), {QString::fromUtf16(ruralUnit), QStringLiteral("UBS RURAL")}},
    };
}
