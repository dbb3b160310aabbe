// The server's date texts alone: the forms the statements' rows carry, and what is
// refused rather than read as another day.
#include "report/query/IsoDateText.h"

#include "support/QtPrinters.h"

#include <QByteArray>
#include <QString>

#include <gtest/gtest.h>

#include <optional>
#include <ostream>
#include <string>

namespace {

struct IsoDateCase {
    const char* name;
    const char* text;
    const char* read; // "yyyy-MM-dd HH:mm:ss"; nullptr: refused
};

void PrintTo(const IsoDateCase& c, std::ostream* os) { *os << c.name; }

// What was read, in the form of the cases; "(refused)" for nothing.
QString describe(const std::optional<QDateTime>& read)
{
    return read ? read->toString(QStringLiteral("yyyy-MM-dd HH:mm:ss")) : QStringLiteral("(refused)");
}

QString describe(const std::optional<QDate>& read)
{
    return read ? read->toString(QStringLiteral("yyyy-MM-dd")) : QStringLiteral("(refused)");
}

QString expected(const IsoDateCase& c)
{
    return c.read != nullptr ? QString::fromLatin1(c.read) : QStringLiteral("(refused)");
}

class IsoDateTimeTest : public ::testing::TestWithParam<IsoDateCase> {};

TEST_P(IsoDateTimeTest, ReadsTheDayAndTimeInUtcOrRefuses)
{
    const IsoDateCase& c = GetParam();
    const std::optional<QDateTime> read = IsoDateText::dateTime(QByteArray(c.text));
    EXPECT_EQ(describe(read), expected(c)) << c.text;
    // In UTC, whatever the machine's time zone: a local time could fall on a clock
    // change and move to another day.
    if (read) {
        EXPECT_EQ(read->timeSpec(), Qt::UTC);
    }
}

INSTANTIATE_TEST_SUITE_P(
    Texts, IsoDateTimeTest,
    ::testing::Values(
        IsoDateCase{"Date", "2018-03-05", "2018-03-05 00:00:00"},
        IsoDateCase{"Timestamp", "2018-03-05 14:07:09", "2018-03-05 14:07:09"},
        IsoDateCase{"FractionsPassedOver", "2018-03-05 14:07:09.999999", "2018-03-05 14:07:09"},
        IsoDateCase{"OffsetPassedOver", "2018-03-05 23:59:59+03", "2018-03-05 23:59:59"},
        IsoDateCase{"LeapDay", "2016-02-29", "2016-02-29 00:00:00"},
        IsoDateCase{"FirstYear", "0001-01-01", "0001-01-01 00:00:00"},
        IsoDateCase{"LastOfFourDigitYears", "9999-12-31 23:59:59", "9999-12-31 23:59:59"},
        IsoDateCase{"Empty", "", nullptr},
        IsoDateCase{"YearAlone", "2018", nullptr},
        IsoDateCase{"MonthAlone", "2018-03", nullptr},
        IsoDateCase{"ThreeDigitYear", "218-03-05", nullptr},
        IsoDateCase{"FiveDigitYear", "10000-01-01", nullptr},
        IsoDateCase{"YearZero", "0000-01-01", nullptr},
        IsoDateCase{"SignedYear", "+2018-03-05", nullptr},
        // Qt takes negative years: a year that does not read must not become one.
        IsoDateCase{"YearBeforeChristInIsoForm", "-001-03-05", nullptr},
        IsoDateCase{"LettersForTheYear", "yyyy-03-05", nullptr},
        IsoDateCase{"LeadingBlank", " 2018-03-05", nullptr},
        IsoDateCase{"OneDigitMonth", "2018-3-05", nullptr},
        IsoDateCase{"OneDigitDay", "2018-03-5", nullptr},
        IsoDateCase{"Month13", "2018-13-01", nullptr},
        IsoDateCase{"Month0", "2018-00-10", nullptr},
        IsoDateCase{"Day0", "2018-03-00", nullptr},
        IsoDateCase{"February30", "2018-02-30", nullptr},
        IsoDateCase{"LeapDayOfACommonYear", "2018-02-29", nullptr},
        IsoDateCase{"Slashes", "2018/03/05", nullptr},
        IsoDateCase{"GermanStyle", "05.03.2018", nullptr},
        IsoDateCase{"SqlStyle", "03/05/2018 14:07:09", nullptr},
        IsoDateCase{"BeforeChrist", "2018-03-05 BC", nullptr},
        IsoDateCase{"Infinity", "infinity", nullptr},
        IsoDateCase{"BlankAfterTheDate", "2018-03-05 ", nullptr},
        IsoDateCase{"LetterTBeforeTheTime", "2018-03-05T14:07:09", nullptr},
        IsoDateCase{"NoSeconds", "2018-03-05 14:07", nullptr},
        IsoDateCase{"Hour24", "2018-03-05 24:00:00", nullptr},
        IsoDateCase{"Minute60", "2018-03-05 14:60:00", nullptr},
        IsoDateCase{"LeapSecond", "2016-12-31 23:59:60", nullptr},
        IsoDateCase{"LetterInTheTime", "2018-03-05 1a:07:09", nullptr},
        IsoDateCase{"FullwidthDigitInTheDay", "2018-03-0\xef\xbc\x95", nullptr}),
    [](const auto& instance) { return std::string(instance.param.name); });

class IsoMonthTest : public ::testing::TestWithParam<IsoDateCase> {};

TEST_P(IsoMonthTest, ReadsTheFirstDayOrRefuses)
{
    const IsoDateCase& c = GetParam();
    EXPECT_EQ(describe(IsoDateText::month(QByteArray(c.text))), expected(c)) << c.text;
}

INSTANTIATE_TEST_SUITE_P(
    Texts, IsoMonthTest,
    ::testing::Values(
        IsoDateCase{"Month", "2018-03", "2018-03-01"},
        IsoDateCase{"December", "2018-12", "2018-12-01"},
        IsoDateCase{"FirstYear", "0001-01", "0001-01-01"},
        IsoDateCase{"Empty", "", nullptr},
        IsoDateCase{"WithADay", "2018-03-01", nullptr},
        IsoDateCase{"WithoutTheDash", "201803", nullptr},
        IsoDateCase{"OneDigitMonth", "2018-3", nullptr},
        IsoDateCase{"Month13", "2018-13", nullptr},
        IsoDateCase{"Month0", "2018-00", nullptr},
        IsoDateCase{"YearZero", "0000-01", nullptr},
        IsoDateCase{"YearBeforeChristInIsoForm", "-001-03", nullptr},
        IsoDateCase{"LettersForTheYear", "yyyy-03", nullptr},
        IsoDateCase{"LetterInTheMonth", "2018-0a", nullptr},
        IsoDateCase{"Slash", "2018/03", nullptr}),
    [](const auto& instance) { return std::string(instance.param.name); });

} // namespace
