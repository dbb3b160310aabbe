// Who a filter keeps, as the address asks, in the combinations the PEC's report
// allows; the pages and the spreadsheet it narrows are read in ReportPage_test and
// ReportSummaryServer_test.
#include "server/ReportFilter.h"

#include "server/CsvExport.h"
#include "support/PlacedMonth.h"

#include <QUrlQuery>

#include <gtest/gtest.h>

#include <set>

// Its own namespace: the tests of this program are compiled together.
namespace report_filter {

using Who = ReportSummary::Who;
using Kept = std::set<Who>;

// What the server holds beside the report.
enum class Summary {
    Placed,                 // the version-2 summary: units and categories
    FirstVersion,           // no units, no categories
    None,                   // none, or none that matches the report
    CategoriesUnavailable,  // "categoria-indisponivel"
    WithoutTechnicians,     // no one of 322255
};

ReportSummary summaryOf(Summary kind)
{
    ReportSummary summary = PlacedMonth().summary;
    // Each professional an agent of households in a micro-area and of people outside
    // any, whatever the version: the filters narrow the coverage as the other facts.
    summary.coverage.emplace();
    for (const auto& [who, counts] : summary.series) {
        const SummaryFileLayout::CoverageCounts one{1, {1, 1, 1, 1, 0, 0, 0, 0}, {0, 0, 0, 0, 0, 0, 0, 1}};
        summary.coverage->emplace(ReportSummary::CoverageKey{true, who.first, QStringLiteral("1"), who.second}, one);
        summary.coverage->emplace(ReportSummary::CoverageKey{false, who.first, QString(), who.second}, one);
    }
    switch (kind) {
    case Summary::Placed:
    case Summary::None:
        break;
    case Summary::FirstVersion:
        summary.units.reset();
        summary.categories.reset();
        summary.groupings.clear();
        break;
    case Summary::CategoriesUnavailable:
        summary.categories.reset();
        break;
    case Summary::WithoutTechnicians:
        summary.categories->erase({QStringLiteral("ESF LESTE"), QStringLiteral("CARLA")});
        break;
    }
    return summary;
}

template <typename Map>
Kept keysOf(const Map& map)
{
    Kept keys;
    for (const auto& [who, value] : map)
        keys.insert(who);
    return keys;
}

Kept whoIn(const VisitReport& report)
{
    Kept who;
    for (const VisitCount& count : report.counts)
        who.insert({count.team, count.professional});
    return who;
}

// The team and professional of each line of a spreadsheet after its heading.
Kept whoInSpreadsheet(const QByteArray& csv)
{
    Kept who;
    const QStringList lines = QString::fromUtf8(csv).split(QStringLiteral("\r\n"), Qt::SkipEmptyParts);
    for (qsizetype i = 1; i < lines.size(); ++i) {
        const QStringList fields = lines[i].split(u';');
        who.insert({fields[0], fields[1]});
    }
    return who;
}

Who at(const char16_t* team, const char16_t* professional)
{
    return {QString::fromUtf16(team), QString::fromUtf16(professional)};
}

// How a filter ends: refused as the address reads, not answerable by the summary, or
// keeping these.
struct Ends {
    bool refused = false;
    bool unanswerable = false;
    Kept kept;
};
const Ends refused{true, false, {}};
const Ends unanswerable{false, true, {}};

struct Case {
    const char* label;
    const char16_t* query;
    Summary summary;
    Ends ends;
};

const Kept everyone{at(u"ESF CENTRO", u"ANA"), at(u"ESF CENTRO", u"BRUNO"), at(u"ESF LESTE", u"CARLA"),
                    at(u"ESF RURAL", u"ANA"),  at(u"ESF RURAL", u"DIEGO"),  at(u"ESF RURAL", u"EVA"),
                    at(u"ESF NOVA", u"FABIO")};
const Kept centreUnit{at(u"ESF CENTRO", u"ANA"), at(u"ESF CENTRO", u"BRUNO"), at(u"ESF LESTE", u"CARLA")};

const Case filterCases[] = {
    {"nothing asked", u"", Summary::Placed, {false, false, everyone}},
    {"nothing asked, no summary", u"", Summary::None, {false, false, everyone}},
    {"a team needs no summary", u"equipe=ESF%20CENTRO", Summary::None,
     {false, false, {at(u"ESF CENTRO", u"ANA"), at(u"ESF CENTRO", u"BRUNO")}}},
    {"a unit: its two teams", u"unidade=2345678", Summary::Placed, {false, false, centreUnit}},
    {"a unit with a team of it", u"unidade=2345678&equipe=ESF%20LESTE", Summary::Placed,
     {false, false, {at(u"ESF LESTE", u"CARLA")}}},
    {"a unit with a team of another unit", u"unidade=3456789&equipe=ESF%20CENTRO", Summary::Placed, {}},
    {"a unit with a professional of a team of it", u"unidade=3456789&equipe=ESF%20RURAL&profissional=ANA",
     Summary::Placed, {false, false, {at(u"ESF RURAL", u"ANA")}}},
    {"a unit the summary does not name", u"unidade=9999999", Summary::Placed, unanswerable},
    {"a unit, first-version summary", u"unidade=2345678", Summary::FirstVersion, unanswerable},
    {"a unit, no summary", u"unidade=2345678", Summary::None, unanswerable},
    {"a unit, categories unavailable", u"unidade=2345678", Summary::CategoriesUnavailable,
     {false, false, centreUnit}},
    {"a category: in every team", u"categoria=515105", Summary::Placed,
     {false, false, {at(u"ESF CENTRO", u"ANA"), at(u"ESF RURAL", u"ANA"), at(u"ESF NOVA", u"FABIO")}}},
    {"the other categories: not the one without a line", u"categoria=outras", Summary::Placed,
     {false, false, {at(u"ESF RURAL", u"EVA")}}},
    {"a category with a unit", u"categoria=515105&unidade=3456789", Summary::Placed,
     {false, false, {at(u"ESF RURAL", u"ANA")}}},
    {"a category with a team", u"categoria=515105&equipe=ESF%20CENTRO", Summary::Placed,
     {false, false, {at(u"ESF CENTRO", u"ANA")}}},
    {"a category with a team that has none of it", u"categoria=515140&equipe=ESF%20CENTRO", Summary::Placed, {}},
    {"a category with a professional", u"categoria=515105&equipe=ESF%20CENTRO&profissional=ANA", Summary::Placed,
     refused},
    {"a category code that is none", u"categoria=999999", Summary::Placed, refused},
    {"a category's name is not its code", u"categoria=Agente%20comunit%C3%A1rio", Summary::Placed, refused},
    {"a category no professional has", u"categoria=322255", Summary::WithoutTechnicians, unanswerable},
    {"a category, first-version summary", u"categoria=515105", Summary::FirstVersion, unanswerable},
    {"a category, no summary", u"categoria=515105", Summary::None, unanswerable},
    {"a category, categories unavailable", u"categoria=515105", Summary::CategoriesUnavailable, unanswerable},
    {"a unit twice", u"unidade=2345678&unidade=2345678", Summary::Placed, refused},
    {"a category twice", u"categoria=515105&categoria=515105", Summary::Placed, refused},
    {"a professional without a team", u"profissional=ANA", Summary::Placed, refused},
};

// The report, the summary's facts and the spreadsheet keep the same people: one
// decision, whatever the summary holds.
TEST(ReportFilter, KeepsWhomTheAddressAsksForAsThePecCombinesTheFilters)
{
    for (const Case& c : filterCases) {
        SCOPED_TRACE(c.label);
        const std::optional<ReportFilter> filter =
            ReportFilter::fromQuery(QUrlQuery(QString::fromUtf16(c.query)));
        ASSERT_EQ(!filter, c.ends.refused);
        if (!filter)
            continue;
        const ReportSummary whole = summaryOf(c.summary);
        const ReportSummary* held = c.summary == Summary::None ? nullptr : &whole;
        ASSERT_EQ(!filter->answerable(held), c.ends.unanswerable);
        if (c.ends.unanswerable)
            continue;

        VisitReport report = PlacedMonth().report;
        report.setAside = {SetAsideLine{9, QStringLiteral("x"), QStringLiteral("1 campo(s) em vez de 4")}};
        filter->apply(report, held);
        EXPECT_EQ(whoIn(report), c.ends.kept);
        EXPECT_EQ(whoInSpreadsheet(csvExport(report)), c.ends.kept);
        EXPECT_EQ(report.setAside.empty(), filter->narrowed());
        if (held == nullptr)
            continue;

        ReportSummary narrowed = whole;
        filter->apply(narrowed);
        EXPECT_EQ(keysOf(narrowed.series), c.ends.kept);
        EXPECT_EQ(keysOf(*narrowed.outcomes), c.ends.kept);
        EXPECT_EQ(keysOf(*narrowed.identified), c.ends.kept);
        for (const auto& [grouping, counts] : narrowed.groupings)
            EXPECT_EQ(keysOf(*counts), c.ends.kept) << grouping.toStdString();
        for (const bool households : {true, false}) {
            Kept agents;
            for (const auto& [key, counts] : *narrowed.coverage) {
                if (key.households == households)
                    agents.insert({key.team, key.professional});
            }
            EXPECT_EQ(agents, c.ends.kept) << (households ? "households" : "people");
        }
        if (narrowed.categories) {
            Kept placed;
            for (const Who& who : c.ends.kept) {
                if (whole.categories->contains(who))
                    placed.insert(who);
            }
            EXPECT_EQ(keysOf(*narrowed.categories), placed);
        }
        if (narrowed.units) {
            std::set<QString> teams;
            for (const Who& who : c.ends.kept) {
                if (whole.units->contains(who.first))
                    teams.insert(who.first);
            }
            std::set<QString> unitTeams;
            for (const auto& [team, unit] : *narrowed.units)
                unitTeams.insert(team);
            EXPECT_EQ(unitTeams, teams);
        }
    }
}

// The series' length is one of three, as an address writes it; anything else is
// refused as an unknown filter is.
TEST(ReportFilter, TheSeriesIsThreeSixOrTwelveMonthsTwelveUnlessAsked)
{
    const struct {
        const char16_t* query;
        std::optional<int> months; // nullopt: refused
    } cases[] = {
        {u"", 12},          {u"meses=3", 3},        {u"meses=6", 6},       {u"meses=12", 12},
        {u"meses=5", {}},   {u"meses=24", {}},      {u"meses=06", {}},     {u"meses=%2B3", {}},
        {u"meses=", {}},    {u"meses=tr%C3%AAs", {}}, {u"meses=3&meses=3", {}},
        {u"meses=3&equipe=ESF%20CENTRO", 3},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(QString::fromUtf16(c.query).toStdString());
        const std::optional<ReportFilter> filter = ReportFilter::fromQuery(QUrlQuery(QString::fromUtf16(c.query)));
        ASSERT_EQ(filter.has_value(), c.months.has_value());
        if (filter) {
            EXPECT_EQ(filter->months, *c.months);
            EXPECT_FALSE(filter->narrowed() && !filter->team) << "the months narrow no counts";
        }
    }
}

// The links a page offers keep what the PEC's combinations allow, and the series'
// length through all of them.
TEST(ReportFilter, LinksKeepTheOtherKeysTheCombinationsAllow)
{
    ReportFilter current;
    current.unit = QStringLiteral("2345678");
    current.category = ProfessionalCategory::Kind::CommunityAgent;
    current.months = 3;
    const QString name = QStringLiteral("0A1B2C3D-4E5F-4A6B-8C7D-9E0F1A2B3C4D");
    const QString f = QStringLiteral("quorvel?f=") + name;
    const struct {
        const char* label;
        ReportFilter link;
        QString address;
    } cases[] = {
        {"this page", current, f + QStringLiteral("&unidade=2345678&categoria=515105&meses=3")},
        {"a team: of this unit and category", current.withTeam(QStringLiteral("ESF CENTRO")),
         f + QStringLiteral("&equipe=ESF%20CENTRO&unidade=2345678&categoria=515105&meses=3")},
        {"a professional: the category left", current.withProfessional(QStringLiteral("ESF CENTRO"), QStringLiteral("ANA")),
         f + QStringLiteral("&equipe=ESF%20CENTRO&profissional=ANA&unidade=2345678&meses=3")},
        {"another unit: no team of this one",
         current.withTeam(QStringLiteral("ESF CENTRO")).withUnit(QStringLiteral("3456789")),
         f + QStringLiteral("&unidade=3456789&categoria=515105&meses=3")},
        {"a category: the professional left",
         current.withProfessional(QStringLiteral("ESF CENTRO"), QStringLiteral("ANA"))
             .withCategory(ProfessionalCategory::Kind::Other),
         f + QStringLiteral("&equipe=ESF%20CENTRO&unidade=2345678&categoria=outras&meses=3")},
        {"the default length is not written", current.withMonths(12),
         f + QStringLiteral("&unidade=2345678&categoria=515105")},
        {"without the team: its professional too",
         current.withProfessional(QStringLiteral("ESF CENTRO"), QStringLiteral("ANA")).withoutTeam(),
         f + QStringLiteral("&unidade=2345678&meses=3")},
        {"without the unit", current.withoutUnit(), f + QStringLiteral("&categoria=515105&meses=3")},
        {"without the category", current.withoutCategory(), f + QStringLiteral("&unidade=2345678&meses=3")},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.label);
        EXPECT_EQ(c.link.pageAddress(name), c.address);
        // What a page links, its address reads back as.
        const std::optional<ReportFilter> read =
            ReportFilter::fromQuery(QUrlQuery(c.address.sliced(c.address.indexOf(u'?') + 1)));
        ASSERT_TRUE(read.has_value());
        EXPECT_EQ(read->pageAddress(name), c.address);
    }
    EXPECT_EQ(current.spreadsheetAddress(name),
              QStringLiteral("quorvel/csv?f=") + name + QStringLiteral("&unidade=2345678&categoria=515105&meses=3"));
}

} // namespace report_filter
