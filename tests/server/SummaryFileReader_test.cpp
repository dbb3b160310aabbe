#include "common/SummaryFileLayout.h"
#include "server/ReportFileReader.h"
#include "server/SummaryFileReader.h"

#include <QDateTime>
#include <QStringList>

#include <gtest/gtest.h>

#include <ostream>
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

// A whole summary of summaryHead and body, ended as the program ends one.
std::string wholeSummary(const std::string& body)
{
    const qsizetype lines = QByteArray::fromStdString(summaryHead + body).count("\r\n");
    return summaryHead + body + "fim;" + std::to_string(lines) + "\r\n";
}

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
        Refusal{"ALaterVersion", "quorvel-resumo;2\r\n", "versão 2 do resumo, que este servidor não lê"},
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
