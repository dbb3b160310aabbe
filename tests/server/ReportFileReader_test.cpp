#include "server/ReportFileReader.h"

#include "support/QtPrinters.h"

#include <QDateTime>
#include <QStringList>

#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <vector>

namespace {

struct ReadCase {
    const char* name;
    std::string bytes;
    // "TEAM|PROFESSIONAL|yyyy-MM-dd|VISITS" per count, in the report's order.
    std::vector<const char*> counts;
    // "LINE|TEXT|REASON" per set-aside line, in the file's order.
    std::vector<const char*> setAside;
};

void PrintTo(const ReadCase& c, std::ostream* os) { *os << c.name; }

QStringList countsOf(const VisitReport& report)
{
    QStringList list;
    for (const VisitCount& count : report.counts)
        list << QStringLiteral("%1|%2|%3|%4")
                    .arg(count.team, count.professional, count.date.toString(Qt::ISODate))
                    .arg(count.visits);
    return list;
}

QStringList setAsideOf(const VisitReport& report)
{
    QStringList list;
    for (const SetAsideLine& line : report.setAside)
        list << QStringLiteral("%1|%2|%3").arg(line.lineNumber).arg(line.text, line.reason);
    return list;
}

QStringList texts(const std::vector<const char*>& list)
{
    QStringList result;
    for (const char* text : list)
        result << QString::fromUtf8(text);
    return result;
}

class ReportFileReaderTest : public ::testing::TestWithParam<ReadCase> {};

TEST_P(ReportFileReaderTest, ReadsCountsAndSetsAsideWhatItCannotRead)
{
    const ReadCase& c = GetParam();
    const QDateTime received(QDate(2018, 4, 2), QTime(9, 30), Qt::UTC);
    const std::optional<VisitReport> read =
        ReportFileReader::read(QByteArrayView(c.bytes.data(), qsizetype(c.bytes.size())), received);
    ASSERT_TRUE(read.has_value());
    const VisitReport& report = *read;
    EXPECT_EQ(countsOf(report), texts(c.counts));
    EXPECT_EQ(setAsideOf(report), texts(c.setAside));
    EXPECT_EQ(report.received, received);
}


INSTANTIATE_TEST_SUITE_P(
    Files, ReportFileReaderTest,
    ::testing::Values(
        ReadCase{"EmptyFile", "", {}, {}},
        ReadCase{"Utf8WithCrLf",
             "05/03/2018;EQUIPE SA\xC3\x9A" "DE;JO\xC3\x83O;12\r\n06/03/2018;EQUIPE SA\xC3\x9A" "DE;JO\xC3\x83O;1\r\n",
             {"EQUIPE SAÚDE|JOÃO|2018-03-05|12", "EQUIPE SAÚDE|JOÃO|2018-03-06|1"}, {}},
        ReadCase{"Windows1252WithLf", "05/03/2018;EQUIPE \xC1GUA;ANT\xD4NIO;4\n",
             {"EQUIPE ÁGUA|ANTÔNIO|2018-03-05|4"}, {}},
        // One byte that is not UTF-8 decides for the whole file.
        ReadCase{"OneBadByteMakesTheWholeFileWindows1252",
             "05/03/2018;S\xC3\x83O;A;1\r\n06/03/2018;\xC1GUA;B;2\r\n",
             {"SÃƒO|A|2018-03-05|1", "ÁGUA|B|2018-03-06|2"}, {}},
        ReadCase{"Utf8ByteOrderMarkIsNoPartOfTheDate", "\xEF\xBB\xBF" "05/03/2018;A;B;1\r\n",
             {"A|B|2018-03-05|1"}, {}},
        ReadCase{"LastLineWithoutLineEnd", "05/03/2018;A;B;1\r\n06/03/2018;A;B;2",
             {"A|B|2018-03-05|1", "A|B|2018-03-06|2"}, {}},
        ReadCase{"MixedLineEnds", "05/03/2018;A;B;1\n06/03/2018;A;B;2\r\n07/03/2018;A;B;3",
             {"A|B|2018-03-05|1", "A|B|2018-03-06|2", "A|B|2018-03-07|3"}, {}},
        ReadCase{"TheThreeDateForms", "05/03/2018;A;B;1\r\n2018-03-06;A;B;2\r\n7/3/2018;A;B;3\r\n08/3/2018;A;B;4\r\n",
             {"A|B|2018-03-05|1", "A|B|2018-03-06|2", "A|B|2018-03-07|3", "A|B|2018-03-08|4"}, {}},
        ReadCase{"BadDates",
             "31/02/2018;A;B;1\r\n2018/03/05;A;B;1\r\n05-03-2018;A;B;1\r\n05/03/18;A;B;1\r\n"
             " 05/03/2018;A;B;1\r\n05/03/2018 ;A;B;1\r\n;A;B;1\r\n005/03/2018;A;B;1\r\n2018-3-05;A;B;1\r\n",
             {},
             {"1|31/02/2018;A;B;1|data inválida", "2|2018/03/05;A;B;1|data inválida",
              "3|05-03-2018;A;B;1|data inválida", "4|05/03/18;A;B;1|data inválida",
              "5| 05/03/2018;A;B;1|data inválida", "6|05/03/2018 ;A;B;1|data inválida",
              "7|;A;B;1|data inválida", "8|005/03/2018;A;B;1|data inválida",
              "9|2018-3-05;A;B;1|data inválida"}},
        ReadCase{"BadAndNegativeCounts",
             "05/03/2018;A;B;-1\r\n05/03/2018;A;B;abc\r\n05/03/2018;A;B;\r\n05/03/2018;A;B;1.5\r\n"
             "05/03/2018;A;B; 3\r\n05/03/2018;A;B;+3\r\n05/03/2018;A;B;1000000001\r\n"
             "05/03/2018;A;B;99999999999999999999999\r\n05/03/2018;A;B;1000000000\r\n05/03/2018;A;B;007\r\n"
             "05/03/2018;A;B;0\r\n",
             {"A|B|2018-03-05|1000000007"},
             {"1|05/03/2018;A;B;-1|número de visitas negativo", "2|05/03/2018;A;B;abc|número de visitas inválido",
              "3|05/03/2018;A;B;|número de visitas inválido", "4|05/03/2018;A;B;1.5|número de visitas inválido",
              "5|05/03/2018;A;B; 3|número de visitas inválido", "6|05/03/2018;A;B;+3|número de visitas inválido",
              "7|05/03/2018;A;B;1000000001|número de visitas grande demais",
              "8|05/03/2018;A;B;99999999999999999999999|número de visitas grande demais"}},
        // Which ";" belongs to the name would be a guess.
        ReadCase{"ANameWithASemicolonIsSetAside",
             "10/05/2018;EQUIPE RURAL;JOS\xC3\x89 DA SILVA; FILHO;2\r\n10/05/2018;EQUIPE RURAL;ANA;1\r\n",
             {"EQUIPE RURAL|ANA|2018-05-10|1"},
             {"1|10/05/2018;EQUIPE RURAL;JOSÉ DA SILVA; FILHO;2|5 campos em vez de 4: um nome contém \";\""}},
        // A line break inside a name splits its line in two; neither part is guessed at.
        ReadCase{"ANameWithALineBreakIsSetAsideInTwoParts",
             "11/05/2018;EQUIPE RURAL;RAIMUNDA\nNONATO;1\r\n",
             {},
             {"1|11/05/2018;EQUIPE RURAL;RAIMUNDA|3 campo(s) em vez de 4", "2|NONATO;1|2 campo(s) em vez de 4"}},
        ReadCase{"EmptyLinesAreSetAside", "05/03/2018;A;B;1\r\n\r\n06/03/2018;A;B;1\r\n\r\n",
             {"A|B|2018-03-05|1", "A|B|2018-03-06|1"}, {"2||linha vazia", "4||linha vazia"}},
        // The query groups by the full time of the record sheet: one day can come in
        // several lines, and they are summed in the place of the first.
        ReadCase{"DuplicatesAreSummedInThePlaceOfTheFirst",
             "05/03/2018;A;B;1\r\n05/03/2018;C;B;4\r\n05/03/2018;A;B;2\r\n2018-03-05;A;B;3\r\n05/03/2018;A;b;5\r\n",
             {"A|B|2018-03-05|6", "C|B|2018-03-05|4", "A|b|2018-03-05|5"}, {}},
        ReadCase{"BlanksInNamesAreKeptAsWritten", "05/03/2018; A ;;1\r\n",
             {" A ||2018-03-05|1"}, {}}),
    [](const ::testing::TestParamInfo<ReadCase>& instance) { return std::string(instance.param.name); });

// A file the program wrote has a handful of lines to set aside at most; one with many
// more is no report (another date format, a file sent by mistake) and is not read on.
TEST(ReportFileReader, TooManyLinesToSetAsideIsNoReport)
{
    const QByteArray good = "05/03/2018;A;B;1\r\n";
    const QByteArray bad = "3/15/2018;A;B;1\r\n"; // a month-first date
    const qsizetype limit = ReportFileReader::maxSetAsideLines;
    const std::optional<VisitReport> atLimit = ReportFileReader::read(good + bad.repeated(limit) + good, QDateTime());
    ASSERT_TRUE(atLimit.has_value());
    EXPECT_EQ(qsizetype(atLimit->setAside.size()), limit);
    EXPECT_EQ(atLimit->counts.front().visits, 2);
    EXPECT_FALSE(ReportFileReader::read(bad.repeated(limit + 1), QDateTime()).has_value());
    EXPECT_FALSE(ReportFileReader::read(bad.repeated(limit) + "x", QDateTime()).has_value()) << "the last line counts too";
}

} // namespace
