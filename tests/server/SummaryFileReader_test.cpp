#include "common/SummaryFileLayout.h"
#include "server/ReportFileReader.h"
#include "server/SummaryFileReader.h"

#include <QDateTime>
#include <QStringList>

#include <gtest/gtest.h>

#include <array>
#include <ostream>
#include <set>
#include <string>
#include <variant>

namespace {

// The months a summary of March 2018 must list, from April 2017, each from the sheets
// but the last two.
std::string seriesMonthLines()
{
    std::string lines;
    for (int i = 0; i < 12; ++i) {
        const QDate month = QDate(2017, 4, 1).addMonths(i);
        lines += "mes;" + month.toString(QStringLiteral("yyyy-MM")).toStdString() + (i >= 10 ? ";armazem" : ";fichas")
                 + "\r\n";
    }
    return lines;
}

const std::string summaryHead = "quorvel-resumo;1\r\ncompetencia;2018-03\r\n" + seriesMonthLines();
const std::string secondHead = "quorvel-resumo;2\r\ncompetencia;2018-03\r\n" + seriesMonthLines();
const std::string thirdHead = "quorvel-resumo;3\r\ncompetencia;2018-03\r\n" + seriesMonthLines();
const std::string fourthHead = "quorvel-resumo;4\r\ncompetencia;2018-03\r\n" + seriesMonthLines();

// A whole summary of head and body, ended as the program ends one.
std::string wholeSummary(const std::string& body, const std::string& head = summaryHead)
{
    const qsizetype lines = QByteArray::fromStdString(head + body).count("\r\n");
    return head + body + "fim;" + std::to_string(lines) + "\r\n";
}

std::string wholeSecond(const std::string& body)
{
    return wholeSummary(body, secondHead);
}

std::string wholeThird(const std::string& body)
{
    return wholeSummary(body, thirdHead);
}

std::string wholeFourth(const std::string& body)
{
    return wholeSummary(body, fourthHead);
}

// A coverage line's counts: registered, then by any outcome and by visits done, each
// reached in the month, 3, 6, 12 months, more than 30, 60, 90 days ago, not reached.
const std::string fourHouseholds = "4;1;2;3;3;2;1;0;1;1;1;2;2;1;0;0;2";
// Months of those four: reached in each month, oldest first, by any outcome, then
// by visits done.
const std::string fourHouseholdsMonths = "0;0;0;0;0;1;0;0;1;0;1;1;0;0;0;0;0;0;0;0;1;0;0;1";

std::variant<ReportSummary, QString> readSummary(const std::string& bytes)
{
    return SummaryFileReader::read(QByteArrayView(bytes.data(), qsizetype(bytes.size())));
}

TEST(SummaryFileReader, ReadsWhatTheProgramWrites)
{
    const std::variant<ReportSummary, QString> result
        = readSummary(wholeSummary("desfecho;EQUIPE \xC3\x81GUA;ANA;3;2;1;0\r\n"
                         "identificadas;EQUIPE \xC3\x81GUA;ANA;5\r\n"
                         "serie;2018-03;EQUIPE \xC3\x81GUA;ANA;6\r\n"
                         "serie;2017-04;EQUIPE \xC3\x81GUA;ANA;9\r\n"
                         "serie;2018-02;EQUIPE \xC3\x81GUA;JO\xC3\x83O;4\r\n"));
    ASSERT_TRUE(std::holds_alternative<ReportSummary>(result)) << std::get<QString>(result).toStdString();
    const ReportSummary& summary = std::get<ReportSummary>(result);
    const ReportSummary::Who ana{QStringLiteral("EQUIPE ÁGUA"), QStringLiteral("ANA")};
    EXPECT_EQ(summary.version, 1);
    EXPECT_EQ(summary.month, QDate(2018, 3, 1));
    ASSERT_EQ(summary.months.size(), 12U);
    EXPECT_EQ(summary.months.front().month, QDate(2017, 4, 1));
    EXPECT_FALSE(summary.months.front().fromWarehouse);
    EXPECT_TRUE(summary.months.back().fromWarehouse);
    ASSERT_TRUE(summary.outcomes.has_value());
    EXPECT_EQ(summary.outcomes->at(ana).refused, 2);
    EXPECT_EQ(summary.outcomes->at(ana).total(), 6);
    ASSERT_TRUE(summary.identified.has_value());
    EXPECT_EQ(summary.identified->at(ana), 5);
    EXPECT_EQ(summary.series.at(ana), (std::vector<qint64>{9, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 6}));
    EXPECT_EQ(summary.series.at({QStringLiteral("EQUIPE ÁGUA"), QStringLiteral("JOÃO")})[10], 4);
    // The first version has none of the second's facts, not even as unavailable.
    EXPECT_FALSE(summary.units.has_value());
    EXPECT_FALSE(summary.categories.has_value());
    EXPECT_TRUE(summary.groupings.empty());
}

TEST(SummaryFileReader, ReadsTheSecondVersionsUnitsCategoriesAndGroupings)
{
    const std::variant<ReportSummary, QString> result = readSummary(
        wholeSecond("unidade;E;2345678;UBS CENTRO\r\n"
                    "unidade;F;0012345;UBS VILA\r\n"
                    "categoria;E;ANA;515105\r\n"
                    "categoria;F;BIA;322255\r\n"
                    // The SUS's own occupations carry letters.
                    "categoria;F;CID;2231F9\r\n"
                    "desfecho;E;ANA;3;0;0;0\r\n"
                    "agrupamento;turno;E;ANA;1;2\r\n"
                    "agrupamento;turno;E;ANA;;1\r\n"
                    "agrupamento-indisponivel;imovel\r\n"
                    "agrupamento;sexo;E;ANA;X9;3\r\n"
                    // One visit of two motives, another of none.
                    "agrupamento;motivo;E;ANA;5;1\r\n"
                    "agrupamento;motivo;E;ANA;11;1\r\n"
                    "agrupamento;motivo;E;ANA;;1\r\n"
                    "serie;2018-03;E;ANA;3\r\n"));
    ASSERT_TRUE(std::holds_alternative<ReportSummary>(result)) << std::get<QString>(result).toStdString();
    const ReportSummary& summary = std::get<ReportSummary>(result);
    const ReportSummary::Who ana{QStringLiteral("E"), QStringLiteral("ANA")};
    ASSERT_TRUE(summary.units.has_value());
    EXPECT_EQ(summary.units->at(QStringLiteral("F")).cnes, QStringLiteral("0012345"));
    EXPECT_EQ(summary.units->at(QStringLiteral("E")).name, QStringLiteral("UBS CENTRO"));
    ASSERT_TRUE(summary.categories.has_value());
    EXPECT_EQ(summary.categories->at({QStringLiteral("F"), QStringLiteral("BIA")}), QStringLiteral("322255"));
    EXPECT_EQ(summary.categories->at({QStringLiteral("F"), QStringLiteral("CID")}), QStringLiteral("2231F9"));

    // Every grouping is there: given, unavailable, or given with no line at all.
    ASSERT_EQ(summary.groupings.size(), 6U);
    const auto& shift = summary.groupings.at(QStringLiteral("turno"));
    ASSERT_TRUE(shift.has_value());
    EXPECT_EQ(shift->at(ana), (ReportSummary::CodeCounts{{QString(), 1}, {QStringLiteral("1"), 2}}));
    EXPECT_FALSE(summary.groupings.at(QStringLiteral("imovel")).has_value());
    ASSERT_TRUE(summary.groupings.at(QStringLiteral("faixa-etaria")).has_value());
    EXPECT_TRUE(summary.groupings.at(QStringLiteral("faixa-etaria"))->empty());
    EXPECT_EQ(summary.groupings.at(QStringLiteral("sexo"))->at(ana).at(QStringLiteral("X9")), 3)
        << "a code the dictionary does not have is kept";
    EXPECT_EQ(summary.groupings.at(QStringLiteral("motivo"))->at(ana).size(), 3U);
    EXPECT_TRUE(summary.unmatchedGroupings.empty());
}

TEST(SummaryFileReader, ReadsTheThirdVersionsCoverage)
{
    const std::variant<ReportSummary, QString> result
        = readSummary(wholeThird("categoria;E;ANA;515105\r\n"
                                 "cobertura;domicilio;E;1;ANA;" + fourHouseholds + "\r\n"
                                 "cobertura;domicilio;E;;ANA;1;0;0;0;0;0;0;0;1;0;0;0;0;0;0;0;1\r\n"
                                 "cobertura;pessoa;E;12;ANA;" + fourHouseholds + "\r\n"
                                 "serie;2018-03;E;ANA;3\r\n"));
    ASSERT_TRUE(std::holds_alternative<ReportSummary>(result)) << std::get<QString>(result).toStdString();
    const ReportSummary& summary = std::get<ReportSummary>(result);
    EXPECT_EQ(summary.version, 3);
    ASSERT_TRUE(summary.coverage.has_value());
    ASSERT_EQ(summary.coverage->size(), 3U);
    const auto& inArea1 = summary.coverage->at({true, QStringLiteral("E"), QStringLiteral("1"), QStringLiteral("ANA")});
    EXPECT_EQ(inArea1.registered, 4);
    EXPECT_EQ(inArea1.any.months6, 3);
    EXPECT_EQ(inArea1.any.over30, 2);
    EXPECT_EQ(inArea1.done.months12, 2);
    EXPECT_EQ(inArea1.done.none, 2);
    const auto& outside = summary.coverage->at({true, QStringLiteral("E"), QString(), QStringLiteral("ANA")});
    EXPECT_EQ(outside.any.none, 1) << "an empty micro-area is outside any";
    EXPECT_EQ(summary.coverage->count({false, QStringLiteral("E"), QStringLiteral("12"), QStringLiteral("ANA")}), 1U);
    // The second version's facts are all there; the fourth's months are not.
    EXPECT_EQ(summary.groupings.size(), 6U);
    ASSERT_TRUE(summary.categories.has_value());
    EXPECT_TRUE(summary.coverageMonths.empty());
}

TEST(SummaryFileReader, ReadsTheFourthVersionsMonthsOfEachHouseholdLine)
{
    const std::variant<ReportSummary, QString> result
        = readSummary(wholeFourth("cobertura;domicilio;E;1;ANA;" + fourHouseholds + "\r\n"
                                  "cobertura;domicilio;E;;ANA;1;0;0;0;0;0;0;0;1;0;0;0;0;0;0;0;1\r\n"
                                  "cobertura;pessoa;E;12;ANA;" + fourHouseholds + "\r\n"
                                  "cobertura-meses;E;1;ANA;" + fourHouseholdsMonths + "\r\n"
                                  "cobertura-meses;E;;ANA;0;0;0;0;0;0;0;0;0;0;0;0;0;0;0;0;0;0;0;0;0;0;0;0\r\n"
                                  "serie;2018-03;E;ANA;3\r\n"));
    ASSERT_TRUE(std::holds_alternative<ReportSummary>(result)) << std::get<QString>(result).toStdString();
    const ReportSummary& summary = std::get<ReportSummary>(result);
    EXPECT_EQ(summary.version, 4);
    ASSERT_EQ(summary.coverageMonths.size(), 2U);
    const SummaryFileLayout::CoverageMonths& inArea1
        = summary.coverageMonths.at({true, QStringLiteral("E"), QStringLiteral("1"), QStringLiteral("ANA")});
    EXPECT_EQ(inArea1.any, (std::array<qint64, 12>{0, 0, 0, 0, 0, 1, 0, 0, 1, 0, 1, 1}));
    EXPECT_EQ(inArea1.done, (std::array<qint64, 12>{0, 0, 0, 0, 0, 0, 0, 0, 1, 0, 0, 1}));
    EXPECT_EQ(summary.coverageMonths.count({true, QStringLiteral("E"), QString(), QStringLiteral("ANA")}), 1U);
    // Without coverage, no household needs months.
    const std::variant<ReportSummary, QString> unavailable = readSummary(wholeFourth("cobertura-indisponivel\r\n"));
    ASSERT_TRUE(std::holds_alternative<ReportSummary>(unavailable)) << std::get<QString>(unavailable).toStdString();
    EXPECT_FALSE(std::get<ReportSummary>(unavailable).coverage.has_value());
    EXPECT_TRUE(std::get<ReportSummary>(unavailable).coverageMonths.empty());
}

TEST(SummaryFileReader, CoverageIsAbsentWhereTheDatabaseDidNotHoldItOrTheVersionHasNone)
{
    const std::variant<ReportSummary, QString> unavailable = readSummary(wholeThird("cobertura-indisponivel\r\n"));
    ASSERT_TRUE(std::holds_alternative<ReportSummary>(unavailable)) << std::get<QString>(unavailable).toStdString();
    EXPECT_FALSE(std::get<ReportSummary>(unavailable).coverage.has_value());
    const std::variant<ReportSummary, QString> second = readSummary(wholeSecond(""));
    ASSERT_TRUE(std::holds_alternative<ReportSummary>(second));
    EXPECT_FALSE(std::get<ReportSummary>(second).coverage.has_value());
    const std::variant<ReportSummary, QString> none = readSummary(wholeThird(""));
    ASSERT_TRUE(std::holds_alternative<ReportSummary>(none));
    ASSERT_TRUE(std::get<ReportSummary>(none).coverage.has_value()) << "held, with no registration";
    EXPECT_TRUE(std::get<ReportSummary>(none).coverage->empty());
}

TEST(SummaryFileReader, TheSecondVersionsFactsTheDatabaseDidNotHoldAreAbsent)
{
    const std::variant<ReportSummary, QString> result
        = readSummary(wholeSecond("unidade-indisponivel\r\ncategoria-indisponivel\r\n"));
    ASSERT_TRUE(std::holds_alternative<ReportSummary>(result)) << std::get<QString>(result).toStdString();
    EXPECT_FALSE(std::get<ReportSummary>(result).units.has_value());
    EXPECT_FALSE(std::get<ReportSummary>(result).categories.has_value());
}

TEST(SummaryFileReader, AFactTheDatabaseDidNotHoldIsAbsentNotZero)
{
    const std::variant<ReportSummary, QString> result
        = readSummary(wholeSummary("desfecho-indisponivel\r\nidentificadas-indisponivel\r\n"));
    ASSERT_TRUE(std::holds_alternative<ReportSummary>(result));
    EXPECT_FALSE(std::get<ReportSummary>(result).outcomes.has_value());
    EXPECT_FALSE(std::get<ReportSummary>(result).identified.has_value());
}

struct Refusal {
    const char* name;
    std::string bytes;
    const char* reason;
};

void PrintTo(const Refusal& c, std::ostream* os) { *os << c.name; }

class SummaryFileRefusals : public ::testing::TestWithParam<Refusal> {};

// The file is the program's own: whatever does not read as it writes is refused whole.
TEST_P(SummaryFileRefusals, RefuseTheWholeFile)
{
    const Refusal& c = GetParam();
    const std::variant<ReportSummary, QString> result = readSummary(c.bytes);
    ASSERT_TRUE(std::holds_alternative<QString>(result));
    EXPECT_EQ(std::get<QString>(result), QString::fromUtf8(c.reason));
}

INSTANTIATE_TEST_SUITE_P(
    Files, SummaryFileRefusals,
    ::testing::Values(
        Refusal{"Empty", "", "arquivo incompleto"},
        Refusal{"AReportInstead", "05/03/2018;EQUIPE;ANA;3\r\n", "não é um resumo de relatório"},
        Refusal{"ALaterVersion", "quorvel-resumo;5\r\n", "versão 5 do resumo, que este servidor não lê"},
        Refusal{"MonthsInTheThirdVersion",
                wholeThird("cobertura;domicilio;E;1;A;" + fourHouseholds + "\r\ncobertura-meses;E;1;A;"
                           + fourHouseholdsMonths + "\r\n"),
                "linha 16: linha que a versão 3 do resumo não tem"},
        Refusal{"HouseholdsWithoutTheirMonths", wholeFourth("cobertura;domicilio;E;1;A;" + fourHouseholds + "\r\n"),
                "linha 16: domicílios de cobertura sem os seus meses"},
        // People have no months; nor has coverage the database did not hold.
        Refusal{"MonthsOfPeople",
                wholeFourth("cobertura;pessoa;E;1;A;" + fourHouseholds + "\r\ncobertura-meses;E;1;A;"
                            + fourHouseholdsMonths + "\r\n"),
                "linha 16: meses de domicílios sem a sua linha de cobertura"},
        Refusal{"MonthsOfUnavailableCoverage",
                wholeFourth("cobertura-indisponivel\r\ncobertura-meses;E;1;A;" + fourHouseholdsMonths + "\r\n"),
                "linha 16: meses de domicílios sem a sua linha de cobertura"},
        Refusal{"MonthsBeforeTheirLine",
                wholeFourth("cobertura-meses;E;1;A;" + fourHouseholdsMonths + "\r\ncobertura;domicilio;E;1;A;"
                            + fourHouseholds + "\r\n"),
                "linha 15: meses de domicílios sem a sua linha de cobertura"},
        // The report's month reaching two, where the line says one.
        Refusal{"MonthsOtherThanTheLinesMonth",
                wholeFourth("cobertura;domicilio;E;1;A;" + fourHouseholds
                            + "\r\ncobertura-meses;E;1;A;0;0;0;0;0;1;0;0;1;0;1;2;0;0;0;0;0;0;0;0;1;0;0;1\r\n"),
                "linha 16: meses de cobertura que não conferem"},
        // Three reached two months before the report's, where the last 3 months reached two.
        Refusal{"AMonthOverItsPeriod",
                wholeFourth("cobertura;domicilio;E;1;A;" + fourHouseholds
                            + "\r\ncobertura-meses;E;1;A;0;0;0;0;0;1;0;0;1;3;1;1;0;0;0;0;0;0;0;0;1;0;0;1\r\n"),
                "linha 16: meses de cobertura que não conferem"},
        Refusal{"AMonthDoneOverItsVisits",
                wholeFourth("cobertura;domicilio;E;1;A;" + fourHouseholds
                            + "\r\ncobertura-meses;E;1;A;0;0;0;0;0;1;0;0;1;0;1;1;0;0;0;0;0;0;0;0;1;1;0;1\r\n"),
                "linha 16: meses de cobertura que não conferem"},
        Refusal{"MonthsTwice",
                wholeFourth("cobertura;domicilio;E;1;A;" + fourHouseholds + "\r\ncobertura-meses;E;1;A;"
                            + fourHouseholdsMonths + "\r\ncobertura-meses;E;1;A;" + fourHouseholdsMonths + "\r\n"),
                "linha 17: equipe, microárea e profissional repetidos"},
        Refusal{"CoverageInTheSecondVersion", wholeSecond("cobertura;domicilio;E;1;A;" + fourHouseholds + "\r\n"),
                "linha 15: linha que a versão 2 do resumo não tem"},
        Refusal{"CoverageOfAnUnknownObject", wholeThird("cobertura;familia;E;1;A;" + fourHouseholds + "\r\n"),
                "linha 15: cobertura de objeto desconhecido"},
        Refusal{"AMicroAreaWithItsZero", wholeThird("cobertura;domicilio;E;01;A;" + fourHouseholds + "\r\n"),
                "linha 15: microárea inválida"},
        Refusal{"AMicroAreaOfLetters", wholeThird("cobertura;domicilio;E;FA;A;" + fourHouseholds + "\r\n"),
                "linha 15: microárea inválida"},
        // Reached in 12 months and not reached make 5, not the 4 registered.
        Refusal{"CoverageThatDoesNotAddUp",
                wholeThird("cobertura;domicilio;E;1;A;4;1;2;3;3;2;1;0;2;1;1;2;2;1;0;0;2\r\n"),
                "linha 15: contagens de cobertura que não conferem"},
        // More reached in the month than in three months.
        Refusal{"CoverageOutOfItsPeriods",
                wholeThird("cobertura;domicilio;E;1;A;4;3;2;3;3;0;0;0;1;1;1;2;2;1;0;0;2\r\n"),
                "linha 15: contagens de cobertura que não conferem"},
        // More reached by visits done than by visits.
        Refusal{"MoreDoneThanVisited",
                wholeThird("cobertura;domicilio;E;1;A;4;1;2;3;3;2;1;0;1;2;2;2;2;1;0;0;2\r\n"),
                "linha 15: contagens de cobertura que não conferem"},
        Refusal{"CoverageTwice",
                wholeThird("cobertura;pessoa;E;;A;" + fourHouseholds + "\r\ncobertura;pessoa;E;;A;" + fourHouseholds
                           + "\r\n"),
                "linha 16: equipe, microárea e profissional repetidos"},
        Refusal{"CoverageGivenAndUnavailable",
                wholeThird("cobertura;pessoa;E;;A;" + fourHouseholds + "\r\ncobertura-indisponivel\r\n"),
                "linha 16: cobertura dada e indisponível"},
        Refusal{"CoverageAfterTheSeries",
                wholeThird("serie;2018-03;E;A;1\r\ncobertura;pessoa;E;;A;" + fourHouseholds + "\r\n"),
                "linha 16: linha fora de ordem"},
        Refusal{"CutShort", wholeSummary("serie;2018-03;E;A;1\r\n").substr(0, summaryHead.size() + 10), "arquivo incompleto"},
        Refusal{"NoEndLine", summaryHead + "serie;2018-03;E;A;1\r\n", "linha 15: fim ausente ou que não confere"},
        Refusal{"AnEndThatMiscounts", summaryHead + "serie;2018-03;E;A;1\r\nfim;3\r\n",
                "linha 16: fim ausente ou que não confere"},
        Refusal{"ALineAfterTheEnd", wholeSummary("") + "serie;2018-03;E;A;1\r\n", "linha 15: linha de tipo desconhecido"},
        Refusal{"AMonthOutsideTheSeries", wholeSummary("serie;2018-04;E;A;1\r\n"), "linha 15: mês fora da série"},
        // The months of March's series under April's report.
        Refusal{"SeriesMonthsOfAnotherMonth", "quorvel-resumo;1\r\ncompetencia;2018-04\r\n" + seriesMonthLines() + "fim;14\r\n",
                "linha 3: mês da série inválido"},
        Refusal{"ABadReportMonth", "quorvel-resumo;1\r\ncompetencia;2018-13\r\n" + seriesMonthLines() + "fim;14\r\n",
                "linha 2: competência inválida"},
        Refusal{"ANegativeCount", wholeSummary("desfecho;E;A;1;-1;0;0\r\n"), "linha 15: número inválido"},
        Refusal{"ACountOverTheBound", wholeSummary("identificadas;E;A;1000000001\r\n"), "linha 15: número inválido"},
        Refusal{"AFieldTooMany", wholeSummary("serie;2018-03;E;A;B;1\r\n"), "linha 15: linha de tipo desconhecido"},
        Refusal{"ATeamAndProfessionalTwice", wholeSummary("desfecho;E;A;1;0;0;0\r\ndesfecho;E;A;1;0;0;0\r\n"),
                "linha 16: equipe e profissional repetidos"},
        Refusal{"AMonthTwice", wholeSummary("serie;2018-03;E;A;1\r\nserie;2018-03;E;A;2\r\n"),
                "linha 16: equipe, profissional e mês repetidos"},
        Refusal{"OutcomesGivenAndUnavailable", wholeSummary("desfecho;E;A;1;0;0;0\r\ndesfecho-indisponivel\r\n"),
                "linha 16: desfechos dados e indisponíveis"},
        Refusal{"AFirstVersionWithAUnit", wholeSummary("unidade;E;2345678;UBS\r\n"),
                "linha 15: linha que a versão 1 do resumo não tem"},
        Refusal{"AFirstVersionWithAGrouping", wholeSummary("agrupamento;turno;E;A;1;1\r\n"),
                "linha 15: linha que a versão 1 do resumo não tem"},
        Refusal{"AFirstVersionWithAnUnavailableGrouping", wholeSummary("agrupamento-indisponivel;turno\r\n"),
                "linha 15: linha que a versão 1 do resumo não tem"},
        Refusal{"AnUnknownGrouping", wholeSecond("agrupamento;cor;E;A;1;1\r\n"), "linha 15: agrupamento desconhecido"},
        Refusal{"AnUnknownGroupingUnavailable", wholeSecond("agrupamento-indisponivel;Turno\r\n"),
                "linha 15: agrupamento desconhecido"},
        Refusal{"AGroupingGivenAndUnavailable",
                wholeSecond("agrupamento;turno;E;A;1;1\r\nagrupamento-indisponivel;turno\r\n"),
                "linha 16: agrupamento dado e indisponível"},
        Refusal{"AGroupingUnavailableThenGiven",
                wholeSecond("agrupamento-indisponivel;sexo\r\nagrupamento;sexo;E;A;F;1\r\n"),
                "linha 16: agrupamento dado e indisponível"},
        Refusal{"AGroupingUnavailableTwice",
                wholeSecond("agrupamento-indisponivel;sexo\r\nagrupamento-indisponivel;sexo\r\n"),
                "linha 16: agrupamento dado e indisponível"},
        Refusal{"ACodeTwice", wholeSecond("agrupamento;motivo;E;A;5;1\r\nagrupamento;motivo;E;A;5;2\r\n"),
                "linha 16: equipe, profissional e código repetidos"},
        Refusal{"AGroupingCountThatDoesNotRead", wholeSecond("agrupamento;turno;E;A;1;x\r\n"),
                "linha 15: número inválido"},
        Refusal{"AnUntrimmedCode", wholeSecond("agrupamento;turno;E;A; 1;1\r\n"), "linha 15: código inválido"},
        Refusal{"AGroupingLineShort", wholeSecond("agrupamento;turno;E;A;1\r\n"),
                "linha 15: linha de tipo desconhecido"},
        Refusal{"AUnitTwice", wholeSecond("unidade;E;2345678;UBS\r\nunidade;E;2345679;UBS 2\r\n"),
                "linha 16: equipe repetida"},
        Refusal{"ACnesOfSixDigits", wholeSecond("unidade;E;234567;UBS\r\n"), "linha 15: unidade inválida"},
        Refusal{"AUnitWithoutAName", wholeSecond("unidade;E;2345678;\r\n"), "linha 15: unidade inválida"},
        Refusal{"UnitsGivenAndUnavailable", wholeSecond("unidade;E;2345678;UBS\r\nunidade-indisponivel\r\n"),
                "linha 16: unidades dadas e indisponíveis"},
        Refusal{"ACboThatIsNoCode", wholeSecond("categoria;E;A;5151o5\r\n"), "linha 15: CBO inválido"},
        Refusal{"ACboOfFiveCharacters", wholeSecond("categoria;E;A;51510\r\n"), "linha 15: CBO inválido"},
        Refusal{"ACategoryTwice", wholeSecond("categoria;E;A;515105\r\ncategoria;E;A;515140\r\n"),
                "linha 16: equipe e profissional repetidos"},
        Refusal{"CategoriesUnavailableThenGiven",
                wholeSecond("categoria-indisponivel\r\ncategoria;E;A;515105\r\n"),
                "linha 16: categorias dadas e indisponíveis"},
        // The second version's parts come in the layout's order.
        Refusal{"ACategoryAfterTheOutcomes", wholeSecond("desfecho;E;A;1;0;0;0\r\ncategoria;E;A;515105\r\n"),
                "linha 16: linha fora de ordem"},
        Refusal{"AGroupingAfterTheSeries", wholeSecond("serie;2018-03;E;A;1\r\nagrupamento;turno;E;A;1;1\r\n"),
                "linha 16: linha fora de ordem"},
        Refusal{"ALineOverTheBound", wholeSummary("serie;2018-03;E;" + std::string(5000, 'A') + ";1\r\n"),
                "linha longa demais"}),
    [](const ::testing::TestParamInfo<Refusal>& instance) { return std::string(instance.param.name); });

VisitReport reportOf(std::initializer_list<VisitCount> counts)
{
    VisitReport visits;
    visits.counts = counts;
    return visits;
}

// A summary speaks of its report only when each team and professional's month adds up
// to the same visits in both.
TEST(SummaryFileReader, MatchesOnlyTheReportItWasMadeWith)
{
    const ReportSummary summary = std::get<ReportSummary>(
        readSummary(wholeSummary("desfecho;E;ANA;3;2;1;0\r\nidentificadas;E;ANA;5\r\nserie;2018-03;E;ANA;6\r\n")));
    const struct {
        const char* what;
        VisitReport report;
        bool matches;
    } cases[] = {
        {"the same visits over two days",
         reportOf({{"E", "ANA", QDate(2018, 3, 5), 4}, {"E", "ANA", QDate(2018, 3, 6), 2}}), true},
        {"a visit more", reportOf({{"E", "ANA", QDate(2018, 3, 5), 7}}), false},
        {"another professional", reportOf({{"E", "ANA", QDate(2018, 3, 5), 6}, {"E", "BIA", QDate(2018, 3, 5), 1}}),
         false},
        {"another month", reportOf({{"E", "ANA", QDate(2018, 4, 5), 6}}), false},
        {"no visits at all", reportOf({}), false},
    };
    for (const auto& c : cases)
        EXPECT_EQ(SummaryFileReader::matches(summary, c.report), c.matches) << c.what;
}

} // namespace

namespace {

// A grouping but the motive counts each visit once: one whose counts for some team and
// professional do not add up to the report's is set aside, the rest of the summary kept.
TEST(SummaryFileReader, SetsAsideTheGroupingsThatDoNotAddUpToTheReport)
{
    // ANA has 3 visits, BIA 2; a professional of no visit in the report has none.
    const VisitReport report = reportOf({{"E", "ANA", QDate(2018, 3, 5), 2},
                                         {"E", "ANA", QDate(2018, 3, 6), 1},
                                         {"E", "BIA", QDate(2018, 3, 5), 2},
                                         {"E", "CID", QDate(2018, 3, 7), 0}});
    const std::string agreeing = "agrupamento;turno;E;ANA;1;2\r\nagrupamento;turno;E;ANA;;1\r\n"
                                 "agrupamento;turno;E;BIA;2;2\r\n";
    // The shift and the motive under test; the other groupings unavailable, which no
    // count can contradict.
    const struct {
        const char* what;
        std::string groupings;
        std::set<QString> setAside;
    } cases[] = {
        {"the shift adds up", agreeing, {}},
        {"a visit short", "agrupamento;turno;E;ANA;1;2\r\nagrupamento;turno;E;BIA;2;2\r\n", {"turno"}},
        {"a visit over", agreeing + "agrupamento;turno;E;BIA;3;1\r\n", {"turno"}},
        {"a professional the report does not name", agreeing + "agrupamento;turno;E;ZÉ;1;1\r\n", {"turno"}},
        {"zeros for a professional of no visit", agreeing + "agrupamento;turno;E;CID;1;0\r\n", {}},
        {"no line of the shift while the report has visits", "", {"turno"}},
        {"a visit of two motives and a motive over the visits",
         agreeing + "agrupamento;motivo;E;ANA;5;3\r\nagrupamento;motivo;E;ANA;11;3\r\nagrupamento;motivo;E;BIA;1;9\r\n",
         {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const std::string body = "desfecho-indisponivel\r\nidentificadas-indisponivel\r\n" + c.groupings
                                 + "agrupamento-indisponivel;imovel\r\nagrupamento-indisponivel;faixa-etaria\r\n"
                                 "agrupamento-indisponivel;sexo\r\nagrupamento-indisponivel;compartilhada\r\n"
                                 "serie;2018-03;E;ANA;3\r\nserie;2018-03;E;BIA;2\r\n";
        std::variant<ReportSummary, QString> read = readSummary(wholeSecond(body));
        ASSERT_TRUE(std::holds_alternative<ReportSummary>(read)) << std::get<QString>(read).toStdString();
        ReportSummary& summary = std::get<ReportSummary>(read);
        ASSERT_TRUE(SummaryFileReader::matches(summary, report));
        SummaryFileReader::setAsideUnmatchedGroupings(summary, report);
        EXPECT_EQ(summary.unmatchedGroupings, c.setAside);
        EXPECT_EQ(summary.groupings.at(QStringLiteral("turno")).has_value(), c.setAside.empty());
        EXPECT_TRUE(summary.groupings.at(QStringLiteral("motivo")).has_value()) << "the motive is never set aside";
        EXPECT_FALSE(summary.groupings.at(QStringLiteral("sexo")).has_value());
        EXPECT_EQ(summary.series.size(), 2U) << "the rest of the summary stays";
    }
}

} // namespace
