// The report page's parts that come from the summary, where the page alone decides
// them: which months are still provisional, and which were counted from the sheets.
#include "server/ReportPage.h"
#include "server/ReportSummary.h"
#include "server/VisitReport.h"
#include "support/PageTree.h"

#include <QDate>
#include <QDateTime>
#include <QTimeZone>

#include <gtest/gtest.h>

namespace {

using Element = PageTree::Element;

// A March 2018 report of one visit, with its summary's twelve months.
struct March {
    VisitReport report;
    ReportSummary summary;

    explicit March(const QDate& receivedOn)
    {
        report.counts = {{QStringLiteral("ESF CENTRO"), QStringLiteral("ANA"), QDate(2018, 3, 5), 1}};
        report.received = QDateTime(receivedOn, QTime(12, 0), QTimeZone::utc());
        summary.month = QDate(2018, 3, 1);
        for (int i = 0; i < 12; ++i)
            summary.months.push_back({QDate(2017, 4, 1).addMonths(i), false});
        summary.series[{QStringLiteral("ESF CENTRO"), QStringLiteral("ANA")}] = std::vector<qint64>(12, 1);
    }
};

// The headings of the months' table, as a reader sees them.
QStringList monthHeadings(const PageTree& page)
{
    for (const Element* table : page.all(QStringLiteral("table"))) {
        const Element* caption = table->first(QStringLiteral("caption"));
        if (!caption || caption->simpleText() != QStringLiteral("Visitas por mês"))
            continue;
        QStringList headings;
        for (const Element* heading : table->first(QStringLiteral("thead"))->descendants(QStringLiteral("th")))
            headings << heading->simpleText();
        return headings.mid(1);
    }
    return {};
}

// A month's data may still grow for 30 days after it ends: a report sent on 10 April
// has March provisional, one sent on 20 March February too, and one sent in May none.
TEST(ReportPageSummary, MonthsThatMayStillGrowAreMarkedProvisional)
{
    const struct {
        QDate received;
        int provisionalMonths;
    } cases[] = {{QDate(2018, 4, 10), 1}, {QDate(2018, 3, 20), 2}, {QDate(2018, 4, 30), 1},
                 {QDate(2018, 5, 1), 0}, {QDate(2018, 3, 30), 2}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.received.toString(Qt::ISODate).toStdString());
        const March march(c.received);
        const PageTree page(ReportPage(march.report, QString(), &march.summary).html());
        ASSERT_EQ(page.error(), QString());
        const QStringList headings = monthHeadings(page);
        ASSERT_EQ(headings.size(), 12);
        int provisional = 0;
        for (const QString& heading : headings)
            provisional += heading.contains(u'*') ? 1 : 0;
        EXPECT_EQ(provisional, c.provisionalMonths) << headings.join(u' ').toStdString();
        EXPECT_EQ(page.root().simpleText().contains(QStringLiteral("* Provisório")), c.provisionalMonths > 0);
        EXPECT_TRUE(headings.last().endsWith(QStringLiteral("(competência)")));
    }
}

// The months after the last one the warehouse holds were counted from the typed sheets:
// a mark beside each, in the table and under the chart's bars, and a sentence that
// says why. Without a month of the warehouse every month has one source: nothing said.
TEST(ReportPageSummary, MonthsThePecHadNotYetProcessedAreMarkedAndExplained)
{
    const QString note = QStringLiteral("§ Contado das fichas digitadas, porque o PEC ainda não havia processado o mês "
                                        "quando o relatório foi gerado.");
    for (const int fromWarehouse : {10, 0}) {
        SCOPED_TRACE(fromWarehouse);
        March march(QDate(2018, 6, 1));
        for (int i = 0; i < 12; ++i)
            march.summary.months[static_cast<std::size_t>(i)].fromWarehouse = i < fromWarehouse;
        const PageTree page(ReportPage(march.report, QString(), &march.summary).html());
        ASSERT_EQ(page.error(), QString());
        const QStringList headings = monthHeadings(page);
        ASSERT_EQ(headings.size(), 12);
        QStringList marked;
        for (const QString& heading : headings) {
            if (heading.contains(u'§'))
                marked << heading;
        }
        QStringList notes;
        QStringList labels;
        for (const Element* paragraph : page.all(QStringLiteral("p"))) {
            if (paragraph->simpleText().startsWith(u'§'))
                notes << paragraph->simpleText();
        }
        for (const Element* label : page.all(QStringLiteral("text"))) {
            if (label->simpleText().endsWith(u'§'))
                labels << label->simpleText();
        }
        if (fromWarehouse == 0) {
            EXPECT_EQ(marked, QStringList());
            EXPECT_EQ(notes, QStringList());
            EXPECT_EQ(labels, QStringList());
        } else {
            EXPECT_EQ(marked, (QStringList{QStringLiteral("fev/2018§"), QStringLiteral("mar/2018§ (competência)")}));
            EXPECT_EQ(notes, QStringList{note});
            EXPECT_EQ(labels, (QStringList{QStringLiteral("fev§"), QStringLiteral("mar§")}));
        }
    }
}

} // namespace
