// The report page's territory coverage, read as a DOM the way a coordinator reads it:
// each team's tables by micro-area and agent with the team's total, the chart's text
// alternative, the method, and the line said instead when the database has no
// registrations.
#include "server/ReportPage.h"
#include "server/ReportSummary.h"
#include "server/VisitReport.h"
#include "support/PageTree.h"
#include "support/QtPrinters.h"

#include <QDate>
#include <QStringList>

#include <gtest/gtest.h>

// Its own namespace: the tests of this program are compiled together.
namespace report_page_coverage {

using Element = PageTree::Element;
using Counts = SummaryFileLayout::CoverageCounts;

// March 2018 of ESF CENTRO: ANA's households in micro-areas 2 and 10 and her people
// outside any; BIA's households in micro-area 2.
struct CoveredMarch {
    VisitReport report;
    ReportSummary summary;

    explicit CoveredMarch(int version = 3, bool held = true)
    {
        report.counts = {{QStringLiteral("ESF CENTRO"), QStringLiteral("ANA"), QDate(2018, 3, 5), 3},
                         {QStringLiteral("ESF CENTRO"), QStringLiteral("BIA"), QDate(2018, 3, 6), 2}};
        summary.version = version;
        summary.month = QDate(2018, 3, 1);
        for (int i = 0; i < 12; ++i)
            summary.months.push_back({QDate(2017, 4, 1).addMonths(i), true});
        if (!held)
            return;
        auto& coverage = summary.coverage.emplace();
        const auto put = [&coverage](bool households, const char* area, const char* agent, Counts counts) {
            coverage[{households, QStringLiteral("ESF CENTRO"), QString::fromLatin1(area), QString::fromLatin1(agent)}]
                = counts;
        };
        put(true, "10", "ANA", {10, {4, 6, 8, 9, 5, 3, 1, 1}, {3, 5, 7, 8, 5, 3, 1, 2}});
        put(true, "2", "ANA", {3, {0, 1, 2, 2, 2, 1, 0, 1}, {0, 1, 1, 1, 1, 0, 0, 2}});
        put(true, "2", "BIA", {5, {5, 5, 5, 5, 0, 0, 0, 0}, {5, 5, 5, 5, 0, 0, 0, 0}});
        put(false, "", "ANA", {30, {12, 20, 25, 28, 16, 8, 3, 2}, {10, 18, 22, 25, 15, 7, 3, 5}});
    }

    PageTree page() const { return PageTree(ReportPage(report, QString(), &summary).html()); }
};

TEST(ReportPageCoverage, EachTeamHasItsTablesByMicroAreaAndAgentWithTheTeamsTotal)
{
    const PageTree page = CoveredMarch().page();
    ASSERT_EQ(page.error(), QString());
    const struct {
        const char* caption;
        QStringList rows;
    } cases[] = {
        // Micro-areas by number, outside any last; an agent of no households has no
        // row in the households' tables.
        {"Domicílios, por visitas de qualquer desfecho — ESF CENTRO",
         {"Microárea 2 | ANA | 3 | 0 | 1 | 2 | 2 | 2 | 1 | 0 | 1", "Microárea 2 | BIA | 5 | 5 | 5 | 5 | 5 | 0 | 0 | 0 | 0",
          "Microárea 10 | ANA | 10 | 4 | 6 | 8 | 9 | 5 | 3 | 1 | 1",
          "Total da equipe | 18 | 9 | 12 | 15 | 16 | 7 | 4 | 1 | 2"}},
        {"Domicílios, só por visitas realizadas — ESF CENTRO",
         {"Microárea 2 | ANA | 3 | 0 | 1 | 1 | 1 | 1 | 0 | 0 | 2", "Microárea 2 | BIA | 5 | 5 | 5 | 5 | 5 | 0 | 0 | 0 | 0",
          "Microárea 10 | ANA | 10 | 3 | 5 | 7 | 8 | 5 | 3 | 1 | 2",
          "Total da equipe | 18 | 8 | 11 | 13 | 14 | 6 | 3 | 1 | 4"}},
        {"Pessoas, por visitas de qualquer desfecho — ESF CENTRO",
         {"Fora de área | ANA | 30 | 12 | 20 | 25 | 28 | 16 | 8 | 3 | 2",
          "Total da equipe | 30 | 12 | 20 | 25 | 28 | 16 | 8 | 3 | 2"}},
        {"Pessoas, só por visitas realizadas — ESF CENTRO",
         {"Fora de área | ANA | 30 | 10 | 18 | 22 | 25 | 15 | 7 | 3 | 5",
          "Total da equipe | 30 | 10 | 18 | 22 | 25 | 15 | 7 | 3 | 5"}},
    };
    for (const auto& c : cases)
        EXPECT_EQ(PageTree::rowsOf(page.tableCaptioned(QString::fromUtf8(c.caption))), c.rows) << c.caption;
    const QString text = page.root().simpleText();
    EXPECT_TRUE(text.contains(QStringLiteral("9 de 18 domicílios cadastrados visitados no mês; 2 sem nenhuma visita "
                                             "nos últimos 12 meses.")))
        << text.toStdString();
    // The chart's bars are the micro-areas, each agent's households summed.
    const Element* chart = nullptr;
    for (const Element* svg : page.all(QStringLiteral("svg"))) {
        if (svg->attribute(QStringLiteral("aria-label")) ==
            QStringLiteral("Domicílios visitados no mês, por microárea — ESF CENTRO"))
            chart = svg;
    }
    ASSERT_NE(chart, nullptr);
    QStringList bars;
    for (const Element* title : chart->descendants(QStringLiteral("title")))
        bars << title->simpleText();
    // The drawing's own title, then each bar's.
    EXPECT_EQ(bars, (QStringList{QStringLiteral("Domicílios visitados no mês, por microárea — ESF CENTRO"),
                                 QStringLiteral("Microárea 2: 5 de 8 domicílios visitados no mês (63%)"),
                                 QStringLiteral("Microárea 10: 4 de 10 domicílios visitados no mês (40%)")}));
    ASSERT_NE(page.byId(QStringLiteral("como-contamos")), nullptr);
    // The month's totals at the top, beside the visits'.
    QStringList totals;
    for (const Element* total : page.all(QStringLiteral("dl")).front()->descendants(QStringLiteral("div")))
        totals << total->first(QStringLiteral("dt"))->simpleText() + QStringLiteral(": ") +
                      total->first(QStringLiteral("dd"))->simpleText();
    EXPECT_TRUE(totals.contains(QStringLiteral("Domicílios visitados no mês: 9 de 18"))) << totals.join(u'/').toStdString();
    EXPECT_TRUE(totals.contains(QStringLiteral("Domicílios sem visita em 12 meses: 2")));
}

// The households each month reached, beside the visits, from a fourth-version summary:
// ANA's of micro-area 10 one more each month (her line's 4 in March), BIA's all five
// in the last three months, by visits done as well; ANA's of micro-area 2 none.
TEST(ReportPageCoverage, TheSeriesShowsTheHouseholdsEachMonthReached)
{
    CoveredMarch march(4);
    SummaryFileLayout::CoverageMonths ana;
    SummaryFileLayout::CoverageMonths bia;
    for (std::size_t i = 0; i < 12; ++i) {
        ana.any[i] = qint64(i % 5);
        bia.any[i] = bia.done[i] = i >= 9 ? 5 : 0;
    }
    ana.any.back() = 4;
    ana.done.back() = 3;
    const auto key = [](const char* area, const char* agent) {
        return ReportSummary::CoverageKey{true, QStringLiteral("ESF CENTRO"), QString::fromLatin1(area),
                                          QString::fromLatin1(agent)};
    };
    march.summary.coverageMonths[key("10", "ANA")] = ana;
    march.summary.coverageMonths[key("2", "BIA")] = bia;
    march.summary.coverageMonths[key("2", "ANA")] = SummaryFileLayout::CoverageMonths{};
    const PageTree page = march.page();
    ASSERT_EQ(page.error(), QString());
    EXPECT_EQ(PageTree::rowsOf(page.tableCaptioned(QStringLiteral("Domicílios visitados por mês"))),
              (QStringList{QStringLiteral("Por visitas de qualquer desfecho | 0 | 1 | 2 | 3 | 4 | 0 | 1 | 2 | 3 | 9 "
                                          "| 5 | 9"),
                           QStringLiteral("Só por visitas realizadas | 0 | 0 | 0 | 0 | 0 | 0 | 0 | 0 | 0 | 5 | 5 | 8")}));
    const Element* chart = nullptr;
    for (const Element* svg : page.all(QStringLiteral("svg"))) {
        if (svg->attribute(QStringLiteral("aria-label")) == QStringLiteral("Domicílios visitados por mês — ESF CENTRO"))
            chart = svg;
    }
    ASSERT_NE(chart, nullptr);
    const std::vector<const Element*> titles = chart->descendants(QStringLiteral("title"));
    ASSERT_EQ(titles.size(), 13U) << "the drawing's own title, then a bar per month";
    EXPECT_EQ(titles.back()->simpleText(), QStringLiteral("março de 2018: 9 domicílios visitados (competência do relatório)"));
    EXPECT_EQ(titles.at(1)->simpleText(), QStringLiteral("abril de 2017: 0 domicílios visitados"));

    // A third-version summary says nothing of the months, not zeros.
    const PageTree third = CoveredMarch(3).page();
    EXPECT_EQ(third.tableCaptioned(QStringLiteral("Domicílios visitados por mês")), nullptr);
}

// The coverage comes from the report month's source: from the sheets, the method says
// what they cannot tell.
TEST(ReportPageCoverage, TheMethodSaysWhenTheSheetsCountedIt)
{
    for (const bool fromWarehouse : {true, false}) {
        SCOPED_TRACE(fromWarehouse ? "warehouse" : "sheets");
        CoveredMarch march;
        march.summary.months.back().fromWarehouse = fromWarehouse;
        const PageTree page = march.page();
        ASSERT_EQ(page.error(), QString());
        const Element* method = page.byId(QStringLiteral("como-contamos"));
        ASSERT_NE(method, nullptr);
        EXPECT_EQ(method->simpleText().contains(QStringLiteral("Esta competência foi contada das fichas digitadas")),
                  !fromWarehouse);
    }
}

TEST(ReportPageCoverage, SaysWhenTheDatabaseHasNoRegistrationsAndNothingForAnEarlierVersion)
{
    const struct {
        const char* name;
        int version;
        bool held;
        bool section;
        bool unavailableLine;
    } cases[] = {
        {"held", 3, true, true, false},
        {"not held", 3, false, true, true},
        {"a second-version summary", 2, false, false, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const PageTree page = CoveredMarch(c.version, c.held).page();
        ASSERT_EQ(page.error(), QString());
        const QString text = page.root().simpleText();
        EXPECT_EQ(text.contains(QStringLiteral("Cobertura do território")), c.section);
        EXPECT_EQ(text.contains(QStringLiteral("a cobertura do território não pôde ser contada")), c.unavailableLine);
        EXPECT_EQ(page.byId(QStringLiteral("como-contamos")) != nullptr, c.section && !c.unavailableLine);
        EXPECT_EQ(text.contains(QStringLiteral("Domicílios sem visita em 12 meses")), c.section && !c.unavailableLine);
    }
}

} // namespace report_page_coverage
