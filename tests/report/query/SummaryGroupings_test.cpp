// The groupings statements' rows as the summary holds them: the file's codes, and
// each team's unit and each professional's category chosen, without a database.
#include "report/query/SummaryGroupings.h"

#include "support/FailureOf.h"

#include <gtest/gtest.h>

#include <optional>
#include <ostream>
#include <vector>

namespace {

using Grouping = VisitSummary::Grouping;

struct CodeCase {
    const char* raw;
    const char* grouping;
    const char* identifier;
};

void PrintTo(const CodeCase& c, std::ostream* os) { *os << '"' << c.raw << '"'; }

class Codes : public ::testing::TestWithParam<CodeCase> {};

// A code read as the dictionary writes it, whatever padding or zeros the database
// keeps; a CNES or CBO keeps its zeros, which are part of it.
TEST_P(Codes, ReadAsTheFileWritesThem)
{
    const CodeCase& c = GetParam();
    EXPECT_EQ(SummaryGroupings::groupingCode(QString::fromUtf8(c.raw)), QString::fromUtf8(c.grouping));
    EXPECT_EQ(SummaryGroupings::identifierCode(QString::fromUtf8(c.raw)), QString::fromUtf8(c.identifier));
}

INSTANTIATE_TEST_SUITE_P(Table, Codes,
                         ::testing::Values(CodeCase{"1", "1", "1"}, CodeCase{"01", "1", "01"},
                                           CodeCase{" 99 ", "99", "99"}, CodeCase{"00", "0", "00"},
                                           CodeCase{"0", "0", "0"}, CodeCase{"0012345", "12345", "0012345"},
                                           CodeCase{"-", "", ""}, CodeCase{" - ", "", ""}, CodeCase{"", "", ""},
                                           CodeCase{"F", "F", "F"}, CodeCase{"01A", "01A", "01A"},
                                           CodeCase{"-1", "-1", "-1"}, CodeCase{"１", "１", "１"}));

const QString teamA = QStringLiteral("EQUIPE A");
const QString teamB = QStringLiteral("EQUIPE B");
const QString teamC = QStringLiteral("EQUIPE C");
const QString ana = QStringLiteral("ANA");
const QString rui = QStringLiteral("RUI");

VisitSummary filled(SummaryGroupings& groupings)
{
    VisitSummary summary;
    groupings.fill(summary);
    return summary;
}

// A team's unit is the CNES its professionals' visits name most, summed over them; a
// professional's category the CBO of most of their visits; a tie goes to the smaller
// code, in numbers' order; visits that name none choose nothing.
TEST(SummaryGroupings, ChoosesTheUnitAndCategoryOfMostVisits)
{
    SummaryGroupings groupings;
    // Team A: 2000002 has 3 + 2 visits against 4 for 2000001, though each professional
    // alone has more under 2000001 or as many.
    groupings.add(SummaryGroupings::unitRows, teamA, ana, QStringLiteral("2000001"), QStringLiteral("UBS UM"), 2);
    groupings.add(SummaryGroupings::unitRows, teamA, ana, QStringLiteral("2000002"), QStringLiteral("UBS DOIS"), 3);
    groupings.add(SummaryGroupings::unitRows, teamA, rui, QStringLiteral(" 2000002"), QStringLiteral("UBS DOIS"), 2);
    groupings.add(SummaryGroupings::unitRows, teamA, rui, QStringLiteral("2000001"), QStringLiteral("UBS UM"), 2);
    groupings.add(SummaryGroupings::unitRows, teamA, rui, QStringLiteral("-"), std::nullopt, 9);
    // Team B: a tie, and the name the unit has even when it is NULL; a CNES the file
    // would not read (not seven digits) names no unit, however many its visits.
    groupings.add(SummaryGroupings::unitRows, teamB, ana, QStringLiteral("0000300"), std::nullopt, 1);
    groupings.add(SummaryGroupings::unitRows, teamB, ana, QStringLiteral("0001000"), QStringLiteral("UBS MIL"), 1);
    groupings.add(SummaryGroupings::unitRows, teamB, rui, QStringLiteral("12345"), QStringLiteral("UBS CURTA"), 9);
    // Team C: its only unit has an empty name, which the file cannot hold.
    groupings.add(SummaryGroupings::unitRows, teamC, ana, QStringLiteral("4000004"), QString(), 1);
    // Only visits without a unit: no unit.
    groupings.add(SummaryGroupings::unitRows, std::nullopt, ana, QString(), std::nullopt, 5);
    // Categories: a tie between 515105 and 322255; a code outside the table kept.
    groupings.add(SummaryGroupings::categoryRows, teamA, ana, QStringLiteral("515105"), std::nullopt, 2);
    groupings.add(SummaryGroupings::categoryRows, teamA, ana, QStringLiteral("322255"), std::nullopt, 2);
    groupings.add(SummaryGroupings::categoryRows, teamA, rui, QStringLiteral("515140"), std::nullopt, 1);
    groupings.add(SummaryGroupings::categoryRows, teamA, rui, QStringLiteral("999999 "), std::nullopt, 3);
    groupings.add(SummaryGroupings::categoryRows, teamA, rui, QStringLiteral(""), std::nullopt, 7);
    groupings.add(SummaryGroupings::categoryRows, teamB, rui, QStringLiteral("-"), std::nullopt, 7);
    // The SUS's own occupations carry capital letters; a code of another shape is none.
    groupings.add(SummaryGroupings::categoryRows, teamB, ana, QStringLiteral("2231F9"), std::nullopt, 1);
    groupings.add(SummaryGroupings::categoryRows, teamB, ana, QStringLiteral("5151o5"), std::nullopt, 4);

    const VisitSummary summary = filled(groupings);
    EXPECT_EQ(summary.units, (std::vector<VisitSummary::Unit>{{teamA, QStringLiteral("2000002"), QStringLiteral("UBS DOIS")},
                                                              {teamB, QStringLiteral("0000300"), std::nullopt},
                                                              {teamC, QStringLiteral("4000004"), std::nullopt}}));
    EXPECT_EQ(summary.categories,
              (std::vector<VisitSummary::Category>{{teamA, ana, QStringLiteral("322255")},
                                                   {teamA, rui, QStringLiteral("999999")},
                                                   {teamB, ana, QStringLiteral("2231F9")}}));
    EXPECT_EQ(summary.groupings, std::vector<VisitSummary::GroupCount>{});
}

// Codes that read the same are one code; each grouping's counts in the file's order
// of groupings, and of codes as numbers.
TEST(SummaryGroupings, SumsCodesThatReadTheSame)
{
    SummaryGroupings groupings;
    groupings.add(QStringLiteral("motivo"), teamA, ana, QStringLiteral("07"), std::nullopt, 1);
    groupings.add(QStringLiteral("imovel"), teamA, ana, QStringLiteral("10"), std::nullopt, 1);
    groupings.add(QStringLiteral("imovel"), teamA, ana, QStringLiteral("2"), std::nullopt, 4);
    groupings.add(QStringLiteral("motivo"), teamA, ana, QStringLiteral("7"), std::nullopt, 2);
    groupings.add(QStringLiteral("turno"), teamA, ana, QStringLiteral("-"), std::nullopt, 1);
    groupings.add(QStringLiteral("turno"), teamA, ana, QString(), std::nullopt, 2);
    groupings.add(QStringLiteral("turno"), teamA, ana, QStringLiteral("01"), std::nullopt, 3);

    const VisitSummary summary = filled(groupings);
    EXPECT_EQ(summary.groupings,
              (std::vector<VisitSummary::GroupCount>{{Grouping::Shift, teamA, ana, QString(), 3},
                                                     {Grouping::Shift, teamA, ana, QStringLiteral("1"), 3},
                                                     {Grouping::Property, teamA, ana, QStringLiteral("2"), 4},
                                                     {Grouping::Property, teamA, ana, QStringLiteral("10"), 1},
                                                     {Grouping::Motive, teamA, ana, QStringLiteral("7"), 3}}));
    EXPECT_EQ(summary.units, std::vector<VisitSummary::Unit>{});
    EXPECT_EQ(summary.categories, std::vector<VisitSummary::Category>{});
}

TEST(SummaryGroupings, RefusesARowOfAnUnknownKind)
{
    SummaryGroupings groupings;
    EXPECT_EQ(failureOf([&] { groupings.add(QStringLiteral("bairro"), teamA, ana, QStringLiteral("1"), std::nullopt, 1); }),
              QStringLiteral("The groupings statement gave a row of kind 'bairro'"));
}

} // namespace
