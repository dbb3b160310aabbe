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
    // A timestamp column's reader, or the summary's month reader.
    enum class Reader { DateTime, Month } reader;
    const char* text;
    const char* read; // "yyyy-MM-dd HH:mm:ss", a month "yyyy-MM-dd"; nullptr: refused
};

void PrintTo(const IsoDateCase& c, std::ostream* os) { *os << c.name; }

// What the case's reader makes of its text, in the form of the cases; "(refused)"
// for nothing.
QString readBy(const IsoDateCase& c)
{
    const QByteArray text(c.text);
    switch (c.reader) {
    case IsoDateCase::Reader::DateTime:
        if (const std::optional<QDateTime> read = IsoDateText::dateTime(text)) {
            // In UTC, whatever the machine's time zone: a local time could fall on a
            // clock change and move to another day.
            EXPECT_EQ(read->timeSpec(), Qt::UTC);
            return read->toString(QStringLiteral("yyyy-MM-dd HH:mm:ss"));
        }
        break;
    case IsoDateCase::Reader::Month:
        if (const std::optional<QDate> read = IsoDateText::month(text))
            return read->toString(QStringLiteral("yyyy-MM-dd"));
        break;
    }
    return QStringLiteral("(refused)");
}

class IsoDateTextTest : public ::testing::TestWithParam<IsoDateCase> {};

TEST_P(IsoDateTextTest, ReadsOrRefuses)
{
    const IsoDateCase& c = GetParam();
    EXPECT_EQ(readBy(c), c.read != nullptr ? QString::fromLatin1(c.read) : QStringLiteral("(refused)")) << c.text;
}

constexpr auto timestampText = IsoDateCase::Reader::DateTime;
constexpr auto monthText = IsoDateCase::Reader::Month;

INSTANTIATE_TEST_SUITE_P(
    Texts, IsoDateTextTest,
    ::testing::Values(
        IsoDateCase{"DateAlone", timestampText, "2018-03-05", "2018-03-05 00:00:00"},
        IsoDateCase{"WithTheTime", timestampText, "2018-03-05 14:07:09", "2018-03-05 14:07:09"},
        IsoDateCase{"FractionsPassedOver", timestampText, "2018-03-05 14:07:09.999999", "2018-03-05 14:07:09"},
        IsoDateCase{"OffsetPassedOver", timestampText, "2018-03-05 23:59:59+03", "2018-03-05 23:59:59"},
        IsoDateCase{"LeapDay", timestampText, "2016-02-29", "2016-02-29 00:00:00"},
        IsoDateCase{"FirstYear", timestampText, "0001-01-01", "0001-01-01 00:00:00"},
        IsoDateCase{"LastOfFourDigitYears", timestampText, "9999-12-31 23:59:59", "9999-12-31 23:59:59"},
        IsoDateCase{"Empty", timestampText, "", nullptr},
        IsoDateCase{"YearAlone", timestampText, "2018", nullptr},
        IsoDateCase{"MonthAlone", timestampText, "2018-03", nullptr},
        IsoDateCase{"ThreeDigitYear", timestampText, "218-03-05", nullptr},
        IsoDateCase{"FiveDigitYear", timestampText, "10000-01-01", nullptr},
        IsoDateCase{"YearZero", timestampText, "0000-01-01", nullptr},
        IsoDateCase{"SignedYear", timestampText, "+2018-03-05", nullptr},
        // Qt takes negative years: a year that does not read must not become one.
        IsoDateCase{"YearBeforeChristInIsoForm", timestampText, "-001-03-05", nullptr},
        IsoDateCase{"LettersForTheYear", timestampText, "yyyy-03-05", nullptr},
        IsoDateCase{"LeadingBlank", timestampText, " 2018-03-05", nullptr},
        IsoDateCase{"OneDigitMonth", timestampText, "2018-3-05", nullptr},
        IsoDateCase{"OneDigitDay", timestampText, "2018-03-5", nullptr},
        IsoDateCase{"Month13", timestampText, "2018-13-01", nullptr},
        IsoDateCase{"Month0", timestampText, "2018-00-10", nullptr},
        IsoDateCase{"Day0", timestampText, "2018-03-00", nullptr},
        IsoDateCase{"February30", timestampText, "2018-02-30", nullptr},
        IsoDateCase{"LeapDayOfACommonYear", timestampText, "2018-02-29", nullptr},
        IsoDateCase{"Slashes", timestampText, "2018/03/05", nullptr},
        IsoDateCase{"GermanStyle", timestampText, "05.03.2018", nullptr},
        IsoDateCase{"SqlStyle", timestampText, "03/05/2018 14:07:09", nullptr},
        IsoDateCase{"BeforeChrist", timestampText, "2018-03-05 BC", nullptr},
        IsoDateCase{"Infinity", timestampText, "infinity", nullptr},
        IsoDateCase{"BlankAfterTheDate", timestampText, "2018-03-05 ", nullptr},
        IsoDateCase{"LetterTBeforeTheTime", timestampText, "2018-03-05T14:07:09", nullptr},
        IsoDateCase{"NoSeconds", timestampText, "2018-03-05 14:07", nullptr},
        IsoDateCase{"Hour24", timestampText, "2018-03-05 24:00:00", nullptr},
        IsoDateCase{"Minute60", timestampText, "2018-03-05 14:60:00", nullptr},
        IsoDateCase{"LeapSecond", timestampText, "2016-12-31 23:59:60", nullptr},
        IsoDateCase{"LetterInTheTime", timestampText, "2018-03-05 1a:07:09", nullptr},
        IsoDateCase{"FullwidthDigitInTheDay", timestampText, "2018-03-0\xef\xbc\x95", nullptr},
        IsoDateCase{"March", monthText, "2018-03", "2018-03-01"},
        IsoDateCase{"December", monthText, "2018-12", "2018-12-01"},
        IsoDateCase{"FirstYear", monthText, "0001-01", "0001-01-01"},
        IsoDateCase{"Empty", monthText, "", nullptr},
        IsoDateCase{"WithADay", monthText, "2018-03-01", nullptr},
        IsoDateCase{"WithoutTheDash", monthText, "201803", nullptr},
        IsoDateCase{"OneDigit", monthText, "2018-3", nullptr},
        IsoDateCase{"Thirteenth", monthText, "2018-13", nullptr},
        IsoDateCase{"Zeroth", monthText, "2018-00", nullptr},
        IsoDateCase{"YearZero", monthText, "0000-01", nullptr},
        IsoDateCase{"YearBeforeChristInIsoForm", monthText, "-001-03", nullptr},
        IsoDateCase{"LettersForTheYear", monthText, "yyyy-03", nullptr},
        IsoDateCase{"Letter", monthText, "2018-0a", nullptr},
        IsoDateCase{"Slash", monthText, "2018/03", nullptr}),
    [](const auto& instance) {
        const bool month = instance.param.reader == IsoDateCase::Reader::Month;
        return std::string(month ? "Month" : "Timestamp") + instance.param.name;
    });

} // namespace
