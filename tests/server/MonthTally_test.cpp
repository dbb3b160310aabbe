// The report page's figures as values: what the tally counts from a report and its
// summary, without reading them back from HTML.
#include "server/MonthTally.h"
#include "server/ReportPage.h"
#include "server/ReportSummary.h"
#include "server/VisitReport.h"
#include "support/PlacedMonth.h"
#include "support/QtPrinters.h"

#include <QDate>
#include <QDateTime>
#include <QTimeZone>

#include <gtest/gtest.h>

#include <array>
#include <string>
#include <vector>

namespace {

VisitCount visit(const char* team, const char* professional, const QDate& date, qint64 visits)
{
    return {QString::fromUtf8(team), QString::fromUtf8(professional), date, visits};
}

// One professional's counts on the given days.
VisitReport daysOf(const std::vector<std::pair<QDate, qint64>>& days)
{
    VisitReport report;
    for (const auto& [date, visits] : days)
        report.counts.push_back(visit("ESF CENTRO", "ANA", date, visits));
    return report;
}

// Weekdays are Monday to Friday of each month with counts, whichever day the month
// begins on; a day named with zero visits is a day without one.
TEST(MonthTallyTest, CountsDaysWithVisitsAndWeekdaysWithoutOne)
{
    struct Case {
        const char* name;
        std::vector<std::pair<QDate, qint64>> days;
        int daysWithVisits;
        int weekdaysWithoutVisits;
    };
    const Case cases[] = {
        // June 2026 begins on a Monday: 22 weekdays; the 6th is a Saturday.
        {"a Monday and a Saturday", {{QDate(2026, 6, 1), 4}, {QDate(2026, 6, 6), 2}}, 2, 21},
        {"a weekend only", {{QDate(2026, 6, 6), 1}, {QDate(2026, 6, 7), 1}}, 2, 22},
        // March 2018 begins on a Thursday: 22 weekdays.
        {"mid-week start, a zero on Friday", {{QDate(2018, 3, 1), 3}, {QDate(2018, 3, 2), 0}}, 1, 21},
        {"the last day", {{QDate(2018, 3, 30), 3}, {QDate(2018, 3, 31), 2}}, 2, 21},
        // February 2026 begins on a Sunday (20 weekdays), March 2026 too (22).
        {"two months", {{QDate(2026, 2, 2), 1}, {QDate(2026, 3, 2), 1}}, 2, 40},
        // February 2024 has 29 days and 21 weekdays.
        {"a leap February", {{QDate(2024, 2, 29), 5}}, 1, 20},
        {"the same day twice", {{QDate(2026, 6, 1), 1}, {QDate(2026, 6, 1), 2}}, 1, 21},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const MonthTally tally(daysOf(c.days), nullptr);
        ASSERT_EQ(tally.teams.size(), 1U);
        const MonthTally::Professional& professional = tally.teams[0].professionals.at(0);
        EXPECT_EQ(professional.daysWithVisits, c.daysWithVisits);
        EXPECT_EQ(professional.weekdaysWithoutVisits, c.weekdaysWithoutVisits);
        EXPECT_EQ(tally.daysWithVisits, c.daysWithVisits);
    }
}

TEST(MonthTallyTest, GathersTeamsAndProfessionalsInTheOrderOfTheirFirstCount)
{
    VisitReport report;
    report.counts = {
        visit("ESF SÃO JOÃO", "CARLA", QDate(2026, 6, 1), 4),
        visit("EACS VILA RICA", "BRUNO", QDate(2026, 6, 1), 6),
        visit("ESF SÃO JOÃO", "ÂNGELA", QDate(2026, 6, 7), 1),
        visit("EACS VILA RICA", "CARLA", QDate(2026, 7, 15), 2),
        visit("ESF SÃO JOÃO", "CARLA", QDate(2026, 6, 9), 0),
        visit("ESF SÃO JOÃO", "CARLA", QDate(), 50), // no date: left out
    };
    report.setAside = {{3, QStringLiteral("x"), QStringLiteral("sem data")}};
    const MonthTally tally(report, nullptr, QStringLiteral("Sem resumo."));

    ASSERT_EQ(tally.teams.size(), 2U);
    const MonthTally::Team& first = tally.teams[0];
    EXPECT_EQ(first.name, QStringLiteral("ESF SÃO JOÃO"));
    ASSERT_EQ(first.professionals.size(), 2U);
    EXPECT_EQ(first.professionals[0].name, QStringLiteral("CARLA"));
    EXPECT_EQ(first.professionals[0].total, 4);
    EXPECT_EQ(first.professionals[1].name, QStringLiteral("ÂNGELA"));
    EXPECT_EQ(first.total, 5);
    EXPECT_EQ(first.daysWithVisits, 2);
    // The zero count names the 9th, so its grid cell shows 0; it is no day with visits.
    const MonthTally::Days& june = first.professionals[0].months.at(QDate(2026, 6, 1));
    EXPECT_TRUE(june.isNamed(9));
    EXPECT_FALSE(june.isNamed(2));
    EXPECT_EQ(june.withVisits(), 1);
    EXPECT_EQ(tally.teams[1].name, QStringLiteral("EACS VILA RICA"));

    EXPECT_EQ(tally.total, 13);
    EXPECT_EQ(tally.professionals, 3) << "CARLA in two teams counts once";
    EXPECT_EQ(tally.months.size(), 2U);
    EXPECT_EQ(tally.months.begin()->first, QDate(2026, 6, 1));
    EXPECT_EQ(tally.daysWithVisits, 3);
    EXPECT_EQ(tally.gridRows, 4) << "a professional in a month";
    EXPECT_EQ(tally.setAsideLines, 1);
    EXPECT_EQ(tally.summaryNote, QStringLiteral("Sem resumo."));
    EXPECT_FALSE(tally.done.has_value());
    EXPECT_FALSE(first.series.has_value());
    EXPECT_TRUE(MonthTally(VisitReport(), nullptr).empty());
}

// A June 2026 report of two professionals of one team, with a summary of its twelve
// months that a third professional, of earlier months only, adds to.
struct June {
    VisitReport report;
    ReportSummary summary;

    June()
    {
        report.counts = {visit("ESF CENTRO", "BIA", QDate(2026, 6, 1), 6),
                         visit("ESF CENTRO", "ANA", QDate(2026, 6, 2), 4)};
        report.received = QDateTime(QDate(2026, 7, 2), QTime(12, 0), QTimeZone::utc());
        summary.month = QDate(2026, 6, 1);
        for (int i = 0; i < 12; ++i)
            summary.months.push_back({QDate(2025, 7, 1).addMonths(i), true});
        summary.outcomes.emplace();
        (*summary.outcomes)[{QStringLiteral("ESF CENTRO"), QStringLiteral("BIA")}] = {4, 1, 1, 0};
        (*summary.outcomes)[{QStringLiteral("ESF OUTRA"), QStringLiteral("CID")}] = {2, 0, 0, 0};
        summary.identified.emplace();
        (*summary.identified)[{QStringLiteral("ESF CENTRO"), QStringLiteral("BIA")}] = 3;
        summary.series[{QStringLiteral("ESF CENTRO"), QStringLiteral("ANA")}] = std::vector<qint64>(12, 1);
        summary.series[{QStringLiteral("ESF CENTRO"), QStringLiteral("BIA")}] = std::vector<qint64>(12, 2);
        summary.series[{QStringLiteral("ESF CENTRO"), QStringLiteral("ALICE")}] = std::vector<qint64>(12, 5);
        summary.series[{QStringLiteral("ESF OUTRA"), QStringLiteral("CID")}] = std::vector<qint64>(12, 7);
    }
};

TEST(MonthTallyTest, TakesOutcomesIdentifiedCitizensAndTheTeamsSeriesFromTheSummary)
{
    const June june;
    const MonthTally tally(june.report, &june.summary, QStringLiteral("not shown beside a summary"));
    EXPECT_EQ(tally.summaryNote, QString());
    // Over every team the summary names, as the heading's totals.
    EXPECT_EQ(tally.done, 6);
    EXPECT_EQ(tally.identified, 3);

    const MonthTally::Team& team = tally.teams.at(0);
    const MonthTally::Professional& bia = team.professionals.at(0);
    ASSERT_TRUE(bia.outcomes.has_value());
    EXPECT_EQ(bia.outcomes->refused, 1);
    EXPECT_EQ(bia.identified, 3);
    const MonthTally::Professional& ana = team.professionals.at(1);
    ASSERT_TRUE(ana.outcomes.has_value()) << "the summary holds outcomes, none of hers";
    EXPECT_EQ(ana.outcomes->total(), 0);
    EXPECT_EQ(ana.identified, 0);

    ASSERT_TRUE(team.series.has_value());
    const MonthTally::Series& series = *team.series;
    EXPECT_EQ(series.reportMonth, QDate(2026, 6, 1));
    std::vector<QString> rows;
    for (const MonthTally::SeriesRow& row : series.rows)
        rows.push_back(row.professional);
    EXPECT_EQ(rows, (std::vector<QString>{QStringLiteral("BIA"), QStringLiteral("ANA"), QStringLiteral("ALICE")}));
    ASSERT_EQ(series.months.size(), 12U);
    EXPECT_EQ(series.months.front().teamTotal, 8) << "the other team's CID is not this team's";
    EXPECT_TRUE(series.months.back().reportMonth);
    EXPECT_FALSE(series.months.front().reportMonth);
}

// A coverage line's counts: registered, then reached in the month, 3, 6, 12 months,
// more than 30, 60, 90 days ago, not reached, by any visit; the visits done all none.
MonthTally::CoverageCounts coverageOf(qint64 registered, qint64 month, qint64 months12)
{
    return {registered,
            {month, month, months12, months12, 0, 0, 0, registered - months12},
            {0, 0, 0, 0, 0, 0, 0, registered}};
}

// The coverage of June's teams: BIA's households in micro-areas 10, 2 and outside any
// and people in 2; ANA's households in 2; CID's, of the other team, not shown with the
// page's teams but with its totals only when the team is on the page.
ReportSummary withCoverage(int version, bool held)
{
    ReportSummary summary = June().summary;
    summary.version = version;
    if (!held)
        return summary;
    auto& coverage = summary.coverage.emplace();
    const auto put = [&coverage](bool households, const char* team, const char* area, const char* agent,
                                 MonthTally::CoverageCounts counts) {
        coverage[{households, QString::fromLatin1(team), QString::fromLatin1(area), QString::fromLatin1(agent)}]
            = counts;
    };
    put(true, "ESF CENTRO", "10", "BIA", coverageOf(5, 1, 4));
    put(true, "ESF CENTRO", "2", "BIA", coverageOf(3, 0, 3));
    put(true, "ESF CENTRO", "", "BIA", coverageOf(1, 0, 0));
    put(false, "ESF CENTRO", "2", "BIA", coverageOf(9, 2, 8));
    put(true, "ESF CENTRO", "2", "ANA", coverageOf(4, 4, 4));
    put(true, "ESF OUTRA", "1", "CID", coverageOf(7, 7, 7));
    return summary;
}

TEST(MonthTallyTest, PlacesEachTeamsCoverageByMicroAreaAndAgent)
{
    const June june;
    const ReportSummary summary = withCoverage(3, true);
    const MonthTally tally(june.report, &summary);
    EXPECT_EQ(tally.coverageState, MonthTally::CoverageState::Shown);
    const MonthTally::Team& team = tally.teams.at(0);
    ASSERT_TRUE(team.coverage.has_value());
    // Micro-areas by number (2 before 10), outside any last; a micro-area's agents by
    // name; households and people of one agent in one line.
    std::vector<std::pair<QString, QString>> order;
    for (const MonthTally::CoverageLine& line : team.coverage->lines)
        order.emplace_back(line.microArea, line.agent);
    EXPECT_EQ(order, (std::vector<std::pair<QString, QString>>{{QStringLiteral("2"), QStringLiteral("ANA")},
                                                              {QStringLiteral("2"), QStringLiteral("BIA")},
                                                              {QStringLiteral("10"), QStringLiteral("BIA")},
                                                              {QString(), QStringLiteral("BIA")}}));
    EXPECT_EQ(team.coverage->lines.at(1).households.registered, 3);
    EXPECT_EQ(team.coverage->lines.at(1).people.registered, 9);
    EXPECT_EQ(team.coverage->lines.at(0).people.registered, 0) << "no people of ANA's";
    // The team's totals, and the page's over the teams it shows (not the other team's).
    EXPECT_EQ(team.coverage->households.registered, 13);
    EXPECT_EQ(team.coverage->households.any.month, 5);
    EXPECT_EQ(team.coverage->households.any.none, 2);
    EXPECT_EQ(team.coverage->people.any.months12, 8);
    ASSERT_TRUE(tally.households.has_value());
    EXPECT_EQ(tally.households->registered, 13);
    EXPECT_EQ(tally.people->done.none, 9);
}

// The months of withCoverage's households: each month i reaches i households of BIA's
// in micro-area 10 (but the report's month, its line's 1), two of ANA's in 2 by visits
// done, and CID's all seven, in the other team.
ReportSummary withCoverageMonths()
{
    ReportSummary summary = withCoverage(4, true);
    const auto months = [](std::array<qint64, 12> any, std::array<qint64, 12> done) {
        return SummaryFileLayout::CoverageMonths{any, done};
    };
    std::array<qint64, 12> growing{};
    for (std::size_t i = 0; i < growing.size(); ++i)
        growing[i] = qint64(i);
    growing.back() = 1;
    std::array<qint64, 12> two{};
    two.fill(2);
    std::array<qint64, 12> seven{};
    seven.fill(7);
    std::array<qint64, 12> none{};
    summary.coverageMonths[{true, QStringLiteral("ESF CENTRO"), QStringLiteral("10"), QStringLiteral("BIA")}]
        = months(growing, none);
    summary.coverageMonths[{true, QStringLiteral("ESF CENTRO"), QStringLiteral("2"), QStringLiteral("ANA")}]
        = months(two, two);
    summary.coverageMonths[{true, QStringLiteral("ESF OUTRA"), QStringLiteral("1"), QStringLiteral("CID")}]
        = months(seven, seven);
    return summary;
}

TEST(MonthTallyTest, EachMonthOfTheSeriesHasTheTeamsHouseholdsReached)
{
    const June june;
    const ReportSummary summary = withCoverageMonths();
    const struct {
        const char* name;
        ReportFilter filter;
        // Of the months shown, oldest first: any outcome, then done.
        std::vector<std::pair<qint64, qint64>> households;
    } cases[] = {
        {"the whole series", ReportFilter(),
         {{2, 2}, {3, 2}, {4, 2}, {5, 2}, {6, 2}, {7, 2}, {8, 2}, {9, 2}, {10, 2}, {11, 2}, {12, 2}, {3, 2}}},
        {"its last three months", ReportFilter().withMonths(3), {{11, 2}, {12, 2}, {3, 2}}},
        {"BIA's page: her households alone", ReportFilter().withProfessional(QStringLiteral("ESF CENTRO"), QStringLiteral("BIA")).withMonths(3),
         {{9, 0}, {10, 0}, {1, 0}}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        ReportSummary narrowed = summary;
        c.filter.apply(narrowed);
        const MonthTally tally(june.report, &narrowed, QString(), QString(), c.filter);
        const MonthTally::Team& team = tally.teams.at(0);
        ASSERT_TRUE(team.series.has_value());
        std::vector<std::pair<qint64, qint64>> households;
        for (const MonthTally::SeriesMonth& month : team.series->months) {
            ASSERT_TRUE(month.households.has_value()) << month.month.toString(Qt::ISODate).toStdString();
            households.emplace_back(month.households->any, month.households->done);
        }
        EXPECT_EQ(households, c.households);
    }
    // A third-version summary has no months: none is said, not zero.
    const ReportSummary third = withCoverage(3, true);
    const MonthTally tally(june.report, &third);
    ASSERT_TRUE(tally.teams.at(0).series.has_value());
    EXPECT_FALSE(tally.teams.at(0).series->months.back().households.has_value());
}

TEST(MonthTallyTest, SaysWhetherTheSummarySpokeOfTheCoverage)
{
    const June june;
    const struct {
        const char* name;
        int version;
        bool held;
        MonthTally::CoverageState state;
    } cases[] = {
        {"a second-version summary", 2, false, MonthTally::CoverageState::NotInSummary},
        {"a third-version one, the database without registrations", 3, false, MonthTally::CoverageState::NotHeld},
        {"a third-version one with them", 3, true, MonthTally::CoverageState::Shown},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const ReportSummary summary = withCoverage(c.version, c.held);
        const MonthTally tally(june.report, &summary);
        EXPECT_EQ(tally.coverageState, c.state);
        EXPECT_EQ(tally.teams.at(0).coverage.has_value(), c.state == MonthTally::CoverageState::Shown);
        EXPECT_EQ(tally.households.has_value(), c.state == MonthTally::CoverageState::Shown);
    }
}

TEST(MonthTallyTest, SummaryFactsTheDatabaseDidNotHoldStayUnknown)
{
    June june;
    june.summary.outcomes.reset();
    june.summary.identified.reset();
    const MonthTally tally(june.report, &june.summary);
    EXPECT_FALSE(tally.done.has_value());
    EXPECT_FALSE(tally.identified.has_value());
    EXPECT_FALSE(tally.teams.at(0).professionals.at(0).outcomes.has_value());
    EXPECT_FALSE(tally.teams.at(0).professionals.at(0).identified.has_value());
}

// A month's data may still grow for 30 days after it ends.
TEST(MonthTallyTest, AMonthIsProvisionalUntilThirtyDaysAfterItEnds)
{
    const QDate march(2018, 3, 1);
    const struct {
        QDateTime received;
        bool provisional;
    } cases[] = {
        {QDateTime(QDate(2018, 3, 20), QTime(12, 0), QTimeZone::utc()), true},
        {QDateTime(QDate(2018, 4, 30), QTime(23, 59), QTimeZone::utc()), true},
        {QDateTime(QDate(2018, 5, 1), QTime(0, 0), QTimeZone::utc()), false},
        {QDateTime(QDate(2019, 1, 1), QTime(0, 0), QTimeZone::utc()), false},
        {QDateTime(), true}, // not known: it may still grow
    };
    for (const auto& c : cases)
        EXPECT_EQ(MonthTally::isProvisional(march, c.received), c.provisional) << c.received.toString(Qt::ISODate).toStdString();

    June june;
    june.report.received = QDateTime(QDate(2026, 6, 20), QTime(12, 0), QTimeZone::utc());
    const MonthTally::Series series = *MonthTally(june.report, &june.summary).teams.at(0).series;
    EXPECT_TRUE(series.anyProvisional);
    EXPECT_TRUE(series.months[11].provisional);
    EXPECT_TRUE(series.months[10].provisional) << "May ended 20 days before";
    EXPECT_FALSE(series.months[9].provisional);
}

// Only the months after the last the warehouse holds were waiting for the PEC; a
// month of the sheets before one of the warehouse had no lines there.
TEST(MonthTallyTest, MarksTheMonthsTheWarehouseHadNotYetProcessed)
{
    struct Case {
        const char* name;
        const char* sources; // per month, oldest first: W warehouse, S sheets
        const char* marked;  // per month: x marked as counted from the sheets
    };
    const Case cases[] = {
        {"all from the warehouse", "WWWWWWWWWWWW", "............"},
        {"all from the sheets", "SSSSSSSSSSSS", "............"},
        {"the last two not yet processed", "WWWWWWWWWWSS", "..........xx"},
        {"only the report's month", "WWWWWWWWWWWS", "...........x"},
        {"the warehouse begun late", "SSSSSSSSSSSW", "............"},
        {"a month without lines, then two waiting", "WWWWSWWWWWSS", "..........xx"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        June june;
        for (std::size_t i = 0; i < 12; ++i)
            june.summary.months[i].fromWarehouse = c.sources[i] == 'W';
        const MonthTally::Series series = *MonthTally(june.report, &june.summary).teams.at(0).series;
        std::string marked;
        for (const MonthTally::SeriesMonth& month : series.months)
            marked += month.fromSheets ? 'x' : '.';
        EXPECT_EQ(marked, c.marked);
        EXPECT_EQ(series.anyFromSheets, marked.find('x') != std::string::npos);
    }
}

// A shorter series is the whole one's last months, the report's month last, each
// month marked as in the whole one: a month waiting for the PEC stays so when the
// months of the warehouse before it are not shown.
TEST(MonthTallyTest, AShorterSeriesIsTheLastMonthsMarkedAsInTheWholeOne)
{
    const struct {
        int months;
        const char* marked; // per month shown: x counted from the sheets
    } cases[] = {{3, "xxx"}, {6, "...xxx"}, {12, ".........xxx"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.months);
        June june;
        for (std::size_t i = 9; i < 12; ++i)
            june.summary.months[i].fromWarehouse = false;
        // Each month's visits of ANA its number, so that a row shows which months it holds.
        for (int i = 0; i < 12; ++i)
            june.summary.series[{QStringLiteral("ESF CENTRO"), QStringLiteral("ANA")}][std::size_t(i)] = i + 1;
        ReportFilter filter;
        filter.months = c.months;
        const MonthTally::Series series =
            *MonthTally(june.report, &june.summary, QString(), QString(), filter).teams.at(0).series;
        ASSERT_EQ(series.months.size(), std::size_t(c.months));
        EXPECT_EQ(series.months.front().month, QDate(2026, 6, 1).addMonths(1 - c.months));
        EXPECT_TRUE(series.months.back().reportMonth);
        std::string marked;
        for (const MonthTally::SeriesMonth& month : series.months)
            marked += month.fromSheets ? 'x' : '.';
        EXPECT_EQ(marked, c.marked);
        std::vector<qint64> ana;
        for (int i = 12 - c.months; i < 12; ++i)
            ana.push_back(i + 1);
        ASSERT_EQ(series.rows.at(1).professional, QStringLiteral("ANA"));
        EXPECT_EQ(series.rows.at(1).visits, ana);
        for (const MonthTally::SeriesRow& row : series.rows)
            EXPECT_EQ(row.visits.size(), std::size_t(c.months)) << row.professional.toStdString();
        EXPECT_EQ(series.months.front().teamTotal, (12 - c.months + 1) + 2 + 5) << "ANA, BIA and ALICE";
    }
}

// The units and categories the page offers are those of the teams and professionals
// it shows, each once: the summary's others are no choice on this page.
TEST(MonthTallyTest, OffersTheUnitsAndCategoriesOfWhomItShows)
{
    const struct {
        const char* label;
        const char16_t* team; // null: every team
        std::vector<QString> units;
        std::vector<ProfessionalCategory::Kind> categories;
    } cases[] = {
        {"every team",
         nullptr,
         {QStringLiteral("2345678"), QStringLiteral("3456789")},
         {ProfessionalCategory::Kind::CommunityAgent, ProfessionalCategory::Kind::CommunityAgentTechnician,
          ProfessionalCategory::Kind::EndemicDiseaseAgent, ProfessionalCategory::Kind::Other}},
        {"a team of one unit", u"ESF RURAL", {QStringLiteral("3456789")},
         {ProfessionalCategory::Kind::CommunityAgent, ProfessionalCategory::Kind::EndemicDiseaseAgent,
          ProfessionalCategory::Kind::Other}},
        {"a team without a unit line", u"ESF NOVA", {}, {ProfessionalCategory::Kind::CommunityAgent}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.label);
        PlacedMonth month;
        ReportFilter filter;
        if (c.team != nullptr)
            filter.team = QString::fromUtf16(c.team);
        filter.apply(month.report, &month.summary);
        filter.apply(month.summary);
        const MonthTally tally(month.report, &month.summary);
        std::vector<QString> units;
        for (const ReportSummary::Unit& unit : tally.units)
            units.push_back(unit.cnes);
        EXPECT_EQ(units, c.units);
        EXPECT_EQ(tally.categories, c.categories);
    }
    const ReportSummary firstVersion = June().summary;
    const MonthTally tally(June().report, &firstVersion);
    EXPECT_TRUE(tally.units.empty());
    EXPECT_TRUE(tally.categories.empty());
}

// count teams of one professional each, or one team of count professionals, in June.
VisitReport gridsOf(int count, bool oneTeam)
{
    VisitReport report;
    for (int i = 0; i < count; ++i)
        report.counts.push_back({oneTeam ? QStringLiteral("ESF") : QStringLiteral("ESF %1").arg(i),
                                 QStringLiteral("P %1").arg(i), QDate(2026, 6, 1), 1});
    return report;
}

TEST(MonthTallyTest, APageFitsUpToItsGridsAndGridRows)
{
    const auto grids = static_cast<int>(ReportPage::maxGrids);
    const auto rows = static_cast<int>(ReportPage::maxGridRows);
    EXPECT_TRUE(MonthTally::fits(gridsOf(grids, false)));
    EXPECT_FALSE(MonthTally::fits(gridsOf(grids + 1, false)));
    EXPECT_TRUE(MonthTally::fits(gridsOf(rows, true)));
    EXPECT_FALSE(MonthTally::fits(gridsOf(rows + 1, true)));

    // The same professional on other days of the month stays one row; a count without
    // a date is no row at all.
    VisitReport days = gridsOf(rows, true);
    days.counts.push_back({QStringLiteral("ESF"), QStringLiteral("P 0"), QDate(2026, 6, 2), 1});
    days.counts.push_back({QStringLiteral("ESF"), QStringLiteral("OUTRO"), QDate(), 1});
    EXPECT_TRUE(MonthTally::fits(days));
    // Another month is another grid, with rows of its own.
    days.counts.push_back({QStringLiteral("ESF"), QStringLiteral("P 0"), QDate(2026, 7, 1), 1});
    EXPECT_FALSE(MonthTally::fits(days));
}

TEST(MonthTallyTest, AManyTeamedWholeReportIsAnOverviewAndANamedPageLinksItsViews)
{
    const QString name = QStringLiteral("0F1E2D3C-4B5A-4697-8877-665544332211");
    const auto most = static_cast<int>(ReportPage::maxTeamSections);
    struct Case {
        const char* label;
        int teams;
        QString name;
        std::optional<QString> team;
        std::optional<QString> professional;
        std::optional<QString> unit;
        bool overview;
        bool teamPages;
        bool professionalPages;
    };
    const QString unit = QStringLiteral("2345678");
    const Case cases[] = {
        {"at the limit", most, name, std::nullopt, std::nullopt, std::nullopt, false, true, true},
        {"over it", most + 1, name, std::nullopt, std::nullopt, std::nullopt, true, false, true},
        {"over it, unnamed", most + 1, QString(), std::nullopt, std::nullopt, std::nullopt, false, false, false},
        {"narrowed to a team", most + 1, name, QStringLiteral("ESF 1"), std::nullopt, std::nullopt, false, false,
         true},
        {"narrowed to a professional", most + 1, name, QStringLiteral("ESF 1"), QStringLiteral("P 1"), std::nullopt,
         false, false, false},
        // A unit's teams are many still: an overview, or each linked to its page.
        {"narrowed to a unit", most + 1, name, std::nullopt, std::nullopt, unit, true, false, true},
        {"a unit's few teams", most, name, std::nullopt, std::nullopt, unit, false, true, true},
        {"a team of a unit", most, name, QStringLiteral("ESF 1"), std::nullopt, unit, false, false, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        ReportFilter filter;
        filter.team = c.team;
        filter.professional = c.professional;
        filter.unit = c.unit;
        const MonthTally tally(gridsOf(c.teams, false), nullptr, QString(), c.name, filter);
        EXPECT_EQ(tally.views.overview, c.overview);
        EXPECT_EQ(tally.views.teamPages, c.teamPages);
        EXPECT_EQ(tally.views.professionalPages, c.professionalPages);
    }
}

// A March 2018 report of two teams in two units, with a second-version summary: ANA
// (community health agent) and BIA (endemic-disease agent) of ESF CENTRO, CID (another
// occupation) of ESF VILA; a professional of another team the report does not show.
struct SecondVersion {
    VisitReport report;
    ReportSummary summary;

    SecondVersion()
    {
        report.counts = {visit("ESF CENTRO", "ANA", QDate(2018, 3, 5), 3), visit("ESF CENTRO", "BIA", QDate(2018, 3, 6), 2),
                         visit("ESF VILA", "CID", QDate(2018, 3, 7), 4)};
        summary.month = QDate(2018, 3, 1);
        summary.units.emplace();
        (*summary.units)[QStringLiteral("ESF CENTRO")] = {QStringLiteral("2345678"), QStringLiteral("UBS CENTRO")};
        (*summary.units)[QStringLiteral("ESF VILA")] = {QStringLiteral("7654321"), QStringLiteral("UBS VILA")};
        summary.categories.emplace();
        (*summary.categories)[who("ESF CENTRO", "ANA")] = QStringLiteral("515105");
        (*summary.categories)[who("ESF CENTRO", "BIA")] = QStringLiteral("515140");
        for (const CodeLabels::Grouping grouping : CodeLabels::groupings)
            summary.groupings[CodeLabels::nameOf(grouping)].emplace();
        give("turno", "ESF CENTRO", "ANA", {{"1", 2}, {"", 1}});
        give("turno", "ESF CENTRO", "BIA", {{"2", 1}, {"1", 1}});
        give("turno", "ESF VILA", "CID", {{"3", 4}});
        give("turno", "ESF OUTRA", "DANI", {{"1", 9}});
        // A visit of ANA's names two motives, one none; CID's name codes the
        // dictionary lacks.
        give("motivo", "ESF CENTRO", "ANA", {{"5", 1}, {"11", 1}, {"35", 1}, {"", 1}});
        give("motivo", "ESF CENTRO", "BIA", {{"7", 1}, {"8", 2}, {"38", 1}, {"29", 1}});
        give("motivo", "ESF VILA", "CID", {{"12", 3}, {"77", 1}, {"2", 1}, {"1", 1}});
    }

    static ReportSummary::Who who(const char* team, const char* professional)
    {
        return {QString::fromUtf8(team), QString::fromUtf8(professional)};
    }

    void give(const char* grouping, const char* team, const char* professional,
              std::initializer_list<std::pair<const char*, qint64>> codes)
    {
        ReportSummary::CodeCounts& counts = (*summary.groupings[QString::fromUtf8(grouping)])[who(team, professional)];
        for (const auto& [code, visits] : codes)
            counts[QString::fromUtf8(code)] = visits;
    }
};

std::vector<std::pair<QString, qint64>> pairsOf(const MonthTally::CodeCounts& counts)
{
    std::vector<std::pair<QString, qint64>> pairs;
    for (const MonthTally::CodeCount& count : counts)
        pairs.emplace_back(count.code, count.visits);
    return pairs;
}

TEST(MonthTallyTest, GroupsEachTeamsAndProfessionalsVisitsFromTheSummary)
{
    const SecondVersion march;
    const MonthTally tally(march.report, &march.summary);
    const auto shift = CodeLabels::indexOf(CodeLabels::Grouping::Shift);
    const auto motive = CodeLabels::indexOf(CodeLabels::Grouping::Motive);
    using Pairs = std::vector<std::pair<QString, qint64>>;

    const MonthTally::Team& centre = tally.teams.at(0);
    EXPECT_EQ(pairsOf(centre.groupings[shift]), (Pairs{{"1", 3}, {"2", 1}, {"", 1}}))
        << "its professionals' summed, the empty code last";
    EXPECT_EQ(pairsOf(centre.professionals.at(1).groupings[shift]), (Pairs{{"1", 1}, {"2", 1}}));
    EXPECT_EQ(pairsOf(tally.teams.at(1).groupings[shift]), (Pairs{{"3", 4}})) << "not the team the report lacks";
    EXPECT_TRUE(centre.groupings[CodeLabels::indexOf(CodeLabels::Grouping::Property)].empty())
        << "held, without a line";

    // The motive profile counts each motive a visit names.
    MonthTally::MotiveProfile profile{};
    profile[std::size_t(CodeLabels::MotiveGroup::General)] = 1;
    profile[std::size_t(CodeLabels::MotiveGroup::FollowUp)] = 6;
    profile[std::size_t(CodeLabels::MotiveGroup::VectorControl)] = 1;
    profile[std::size_t(CodeLabels::MotiveGroup::Unstated)] = 1;
    EXPECT_EQ(centre.motiveProfile, profile);
    MonthTally::MotiveProfile village{};
    village[std::size_t(CodeLabels::MotiveGroup::General)] = 1;
    village[std::size_t(CodeLabels::MotiveGroup::ActiveSearch)] = 1;
    village[std::size_t(CodeLabels::MotiveGroup::FollowUp)] = 3;
    village[std::size_t(CodeLabels::MotiveGroup::Other)] = 1;
    EXPECT_EQ(tally.teams.at(1).motiveProfile, village) << "a code outside the dictionary is another motive";
    EXPECT_EQ(pairsOf(tally.teams.at(1).groupings[motive]), (Pairs{{"1", 1}, {"2", 1}, {"12", 3}, {"77", 1}}));

    // Newborn, child, pregnant, puerperal, diabetes, hypertension, elderly.
    EXPECT_EQ(centre.professionals.at(0).indicatorVisits, (MonthTally::IndicatorVisits{0, 0, 1, 0, 0, 1, 0}));
    EXPECT_EQ(centre.professionals.at(1).indicatorVisits, (MonthTally::IndicatorVisits{1, 2, 0, 0, 0, 0, 1}));
    EXPECT_EQ(centre.indicatorVisits, (MonthTally::IndicatorVisits{1, 2, 1, 0, 0, 1, 1}));
    EXPECT_EQ(tally.teams.at(1).indicatorVisits, (MonthTally::IndicatorVisits{0, 0, 0, 0, 3, 0, 0}));

    ASSERT_TRUE(centre.unit.has_value());
    EXPECT_EQ(centre.unit->cnes, QStringLiteral("2345678"));
    EXPECT_EQ(centre.professionals.at(1).category, QStringLiteral("515140"));
    EXPECT_FALSE(tally.teams.at(1).professionals.at(0).category.has_value()) << "the summary names no category";
}

// Codes in the dictionary's order, codes it lacks after them by their text, the empty
// code last.
TEST(MonthTallyTest, OrdersEachGroupingsCodesAsTheDictionaryDoes)
{
    using Grouping = CodeLabels::Grouping;
    const struct {
        Grouping grouping;
        const char* layoutName;
        std::vector<const char*> given;
        std::vector<QString> shown;
    } cases[] = {
        {Grouping::Shift, "turno", {"", "3", "1"}, {"1", "3", ""}},
        {Grouping::Property, "imovel", {"99", "14", "2", "", "100", "10", "1"}, {"1", "2", "10", "99", "100", "14", ""}},
        {Grouping::Age, "faixa-etaria", {"80", "5", "0", "10", "1"}, {"0", "1", "5", "10", "80"}},
        {Grouping::Sex, "sexo", {"I", "F", "M", ""}, {"M", "F", "I", ""}},
        {Grouping::Shared, "compartilhada", {"0", "1"}, {"1", "0"}},
        {Grouping::Motive, "motivo", {"28", "38", "5", "1", "29", "26", "34"}, {"1", "29", "5", "38", "26", "34", "28"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.layoutName);
        EXPECT_EQ(CodeLabels::nameOf(c.grouping), QString::fromUtf8(c.layoutName));
        SecondVersion march;
        auto& counts = (*march.summary.groupings[CodeLabels::nameOf(c.grouping)])[SecondVersion::who("ESF CENTRO", "ANA")];
        counts.clear();
        for (const char* code : c.given)
            counts[QString::fromUtf8(code)] = 1;
        const MonthTally tally(march.report, &march.summary);
        std::vector<QString> shown;
        for (const MonthTally::CodeCount& count :
             tally.teams.at(0).professionals.at(0).groupings[CodeLabels::indexOf(c.grouping)])
            shown.push_back(count.code);
        EXPECT_EQ(shown, c.shown);
    }
}

TEST(MonthTallyTest, SaysWhyAGroupingIsNotShown)
{
    using State = MonthTally::GroupingState;
    const auto stateOfShift = [](const ReportSummary* summary) {
        const SecondVersion march;
        return MonthTally(march.report, summary).groupingStates[CodeLabels::indexOf(CodeLabels::Grouping::Shift)];
    };
    SecondVersion shown;
    EXPECT_EQ(stateOfShift(&shown.summary), State::Shown);
    SecondVersion notHeld;
    notHeld.summary.groupings[QStringLiteral("turno")].reset();
    EXPECT_EQ(stateOfShift(&notHeld.summary), State::NotHeld);
    SecondVersion unmatched;
    unmatched.summary.groupings[QStringLiteral("turno")].reset();
    unmatched.summary.unmatchedGroupings.insert(QStringLiteral("turno"));
    EXPECT_EQ(stateOfShift(&unmatched.summary), State::NotMatching);
    const June firstVersion;
    EXPECT_EQ(stateOfShift(&firstVersion.summary), State::NotInSummary);
    EXPECT_EQ(stateOfShift(nullptr), State::NotInSummary);

    const MonthTally notHeldTally(notHeld.report, &notHeld.summary);
    EXPECT_TRUE(notHeldTally.hasGroupings());
    EXPECT_TRUE(notHeldTally.teams.at(0).groupings[CodeLabels::indexOf(CodeLabels::Grouping::Shift)].empty());
    EXPECT_FALSE(MonthTally(firstVersion.report, &firstVersion.summary).hasGroupings());

    // An overview shows no team section, so it counts no grouping.
    SecondVersion many;
    for (int i = 0; i < int(ReportPage::maxTeamSections); ++i)
        many.report.counts.push_back({QStringLiteral("ESF %1").arg(i), QStringLiteral("P"), QDate(2018, 3, 9), 1});
    const MonthTally overview(many.report, &many.summary, QString(), QStringLiteral("RELATORIO"));
    ASSERT_TRUE(overview.views.overview);
    EXPECT_FALSE(overview.hasGroupings());
    EXPECT_TRUE(overview.teams.at(0).groupings[CodeLabels::indexOf(CodeLabels::Grouping::Shift)].empty());
    EXPECT_TRUE(MonthTally(many.report, &many.summary).hasGroupings()) << "unnamed, the page shows every team";
}

} // namespace
