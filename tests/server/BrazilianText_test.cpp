#include "server/BrazilianText.h"
#include "support/QtPrinters.h"

#include <QDate>
#include <QDateTime>
#include <QTimeZone>

#include <gtest/gtest.h>

#include <limits>
#include <string>

namespace {

TEST(BrazilianTextTest, MonthNamesAreLowerCasePortuguese)
{
    EXPECT_EQ(BrazilianText::monthName(1), QStringLiteral("janeiro"));
    EXPECT_EQ(BrazilianText::monthName(3), QStringLiteral("março"));
    EXPECT_EQ(BrazilianText::monthName(12), QStringLiteral("dezembro"));
}

TEST(BrazilianTextTest, MonthsAsColumnHeadingsAndSharesAsWholePercentages)
{
    EXPECT_EQ(BrazilianText::monthShort(QDate(2017, 4, 1)), QStringLiteral("abr/2017"));
    EXPECT_EQ(BrazilianText::monthShort(QDate(2018, 3, 31)), QStringLiteral("mar/2018"));
    const struct {
        qint64 part;
        qint64 whole;
        const char* expected;
    } shares[] = {{0, 3, "0%"}, {1, 3, "33%"}, {2, 3, "67%"}, {1, 2, "50%"}, {3, 3, "100%"}, {0, 0, "–"}};
    for (const auto& share : shares)
        EXPECT_EQ(BrazilianText::percent(share.part, share.whole), QString::fromUtf8(share.expected))
            << share.part << "/" << share.whole;
}

TEST(BrazilianTextTest, MeansHaveOneDecimalAfterAComma)
{
    const struct {
        qint64 total;
        qint64 count;
        const char* expected;
    } means[] = {{9, 2, "4,5"}, {1, 3, "0,3"}, {2, 3, "0,7"}, {12, 3, "4,0"}, {0, 5, "0,0"},
                 {12345, 10, "1234,5"}, {7, 0, "–"}};
    for (const auto& mean : means)
        EXPECT_EQ(BrazilianText::mean(mean.total, mean.count), QString::fromUtf8(mean.expected))
            << mean.total << "/" << mean.count;
}

TEST(BrazilianTextTest, WeekdaysFollowQtsNumbering)
{
    // 2026-06-01 is a Monday, 2026-06-06 a Saturday, 2026-06-07 a Sunday.
    EXPECT_EQ(BrazilianText::weekdayShort(QDate(2026, 6, 1).dayOfWeek()), QStringLiteral("seg"));
    EXPECT_EQ(BrazilianText::weekdayShort(QDate(2026, 6, 6).dayOfWeek()), QStringLiteral("sáb"));
    EXPECT_EQ(BrazilianText::weekdayShort(QDate(2026, 6, 7).dayOfWeek()), QStringLiteral("dom"));
}

struct CompetenceCase {
    const char* name;
    QDate first;
    QDate last;
    const char* expected;
};

void PrintTo(const CompetenceCase& c, std::ostream* os) { *os << c.name; }

class CompetenceTest : public ::testing::TestWithParam<CompetenceCase> {};

TEST_P(CompetenceTest, NamesTheMonthsTheDatesFallIn)
{
    const CompetenceCase& c = GetParam();
    EXPECT_EQ(BrazilianText::competence(c.first, c.last), QString::fromUtf8(c.expected));
}

INSTANTIATE_TEST_SUITE_P(
    Spans, CompetenceTest,
    ::testing::Values(CompetenceCase{"OneDay", QDate(2026, 5, 10), QDate(2026, 5, 10), "maio de 2026"},
                      CompetenceCase{"WholeMonth", QDate(2026, 3, 1), QDate(2026, 3, 31), "março de 2026"},
                      CompetenceCase{"MonthsOfOneYear", QDate(2026, 3, 31), QDate(2026, 5, 1),
                                     "março a maio de 2026"},
                      CompetenceCase{"AcrossTheNewYear", QDate(2025, 11, 30), QDate(2026, 1, 2),
                                     "novembro de 2025 a janeiro de 2026"},
                      CompetenceCase{"SameMonthOtherYear", QDate(2025, 5, 1), QDate(2026, 5, 1),
                                     "maio de 2025 a maio de 2026"}),
    [](const auto& instance) { return std::string(instance.param.name); });

TEST(BrazilianTextTest, NumbersGroupThousandsWithDots)
{
    const struct {
        qint64 value;
        const char* expected;
    } cases[] = {
        {0, "0"},
        {7, "7"},
        {999, "999"},
        {1000, "1.000"},
        {49000, "49.000"},
        {1234567, "1.234.567"},
        {-1234, "-1.234"},
        {std::numeric_limits<qint64>::max(), "9.223.372.036.854.775.807"},
        {std::numeric_limits<qint64>::min(), "-9.223.372.036.854.775.808"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(BrazilianText::number(c.value), QString::fromUtf8(c.expected)) << c.value;
}

TEST(BrazilianTextTest, CountAgreesWithItsNumber)
{
    const QString singular = QStringLiteral("visita");
    const QString plural = QStringLiteral("visitas");
    EXPECT_EQ(BrazilianText::count(0, singular, plural), QStringLiteral("0 visitas"));
    EXPECT_EQ(BrazilianText::count(1, singular, plural), QStringLiteral("1 visita"));
    EXPECT_EQ(BrazilianText::count(2000, singular, plural), QStringLiteral("2.000 visitas"));
}

TEST(BrazilianTextTest, InstantsShowInBrasiliaTimeWithTheZoneNamed)
{
    const struct {
        QDateTime utc;
        const char* expected;
    } cases[] = {
        {QDateTime(QDate(2026, 12, 15), QTime(10, 34, 59), QTimeZone::utc()),
         "15/12/2026 às 07:34 (horário de Brasília, UTC−03:00)"},
        // Before midnight in Brazil, already the next day in UTC.
        {QDateTime(QDate(2026, 6, 1), QTime(2, 5), QTimeZone::utc()),
         "31/05/2026 às 23:05 (horário de Brasília, UTC−03:00)"},
        // Brazil's summer time, kept until 2019.
        {QDateTime(QDate(2018, 12, 1), QTime(12, 0), QTimeZone::utc()),
         "01/12/2018 às 10:00 (horário de Brasília, UTC−02:00)"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(BrazilianText::brasiliaTime(c.utc), QString::fromUtf8(c.expected)) << c.expected;
}

TEST(BrazilianTextTest, ByteSizesUseTheLargestWholeUnit)
{
    const struct {
        qint64 bytes;
        const char* expected;
    } cases[] = {
        {1, "1 byte"},
        {900, "900 bytes"},
        {1024, "1 KB"},
        {1536, "1.536 bytes"},
        {512 * 1024, "512 KB"},
        {64 * 1024 * 1024, "64 MB"},
        {64 * 1024 * 1024 + 1024, "65.537 KB"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(BrazilianText::byteSize(c.bytes), QString::fromUtf8(c.expected)) << c.bytes;
}

} // namespace
