/*
 * Runs the whole-number parser over a table of texts, one test per row. A row holds either the
 * number expected or no value, and that choice decides which of two checks the single test body
 * makes: equality with the number, or the exact wording of the failure.
 */
#include "common/Failure.h"
#include "common/WholeNumber.h"

#include "support/FailureOf.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>

namespace {

struct Case {
    const char* name;
    const char* text;
    std::optional<qint32> expected; // nullopt: the parse fails
};

// GoogleTest finds this by argument-dependent lookup, so it must stay in the namespace of Case;
// reports then show the row's name instead of raw bytes.
void PrintTo(const Case& c, std::ostream* os) { *os << c.name; }

class WholeNumberTest : public ::testing::TestWithParam<Case> {};

TEST_P(WholeNumberTest, ParsesOrNamesTheTextAsTyped)
{
    const Case& c = GetParam();
    // Decoding as UTF-8 matters for the last two rows, whose bytes are digits outside ASCII that
    // must be refused.
    const QString text = QString::fromUtf8(c.text);
    if (c.expected) {
        EXPECT_EQ(parseWholeNumber(text), *c.expected);
        return;
    }
    // The message must quote the text untrimmed: for "3 " the trailing blank stands inside the
    // quotes.
    EXPECT_EQ(failureOf([&] { parseWholeNumber(text); }), QStringLiteral("'%1' is not a valid integer value").arg(text))
        << "accepted '" << c.text << "'";
}

// Hex digits are a 32-bit pattern: $1539 is 4096+1280+48+9 = 5433, and $FFFFFFFF is -1, which a
// minus sign turns into 1. Leading zeros don't count towards the eight-digit limit. Row names
// become test names, so keep them unique and alphanumeric.
INSTANTIATE_TEST_SUITE_P(
    Texts, WholeNumberTest,
    ::testing::Values(
        Case{"Zero", "0", 0},
        Case{"Month", "01", 1},
        Case{"Port", "5433", 5433},
        Case{"LeadingBlank", " 3", 3},
        Case{"LeadingBlanksAndSign", "   -12", -12},
        Case{"PlusSign", "+7", 7},
        Case{"Max", "2147483647", 2147483647},
        Case{"Min", "-2147483648", std::numeric_limits<qint32>::min()},
        Case{"DollarHex", "$1539", 5433},
        Case{"LowerXHex", "x1F", 31},
        Case{"UpperXHex", "X1f", 31},
        Case{"ZeroXHex", "0x1539", 5433},
        Case{"ZeroUpperXHex", "0X1539", 5433},
        Case{"HexLeadingZerosNotSignificant", "0x00000000FF", 255},
        Case{"EightFsArePattern", "$FFFFFFFF", -1},
        Case{"EightDigitPattern", "$80000000", std::numeric_limits<qint32>::min()},
        Case{"SignBeforeHex", "-$10", -16},
        Case{"SignBeforeHexPattern", "-$FFFFFFFF", 1},
        Case{"TrailingBlank", "3 ", std::nullopt},
        Case{"TooLarge", "2147483648", std::nullopt},
        Case{"TooSmall", "-2147483649", std::nullopt},
        Case{"FarTooLarge", "99999999999999999999", std::nullopt},
        Case{"NineHexDigits", "$123456789", std::nullopt},
        Case{"Empty", "", std::nullopt},
        Case{"OnlyBlanks", "   ", std::nullopt},
        Case{"Letters", "abc", std::nullopt},
        Case{"SignAlone", "+", std::nullopt},
        Case{"MinusAlone", "-", std::nullopt},
        Case{"PrefixAlone", "$", std::nullopt},
        Case{"ZeroXAlone", "0x", std::nullopt},
        Case{"BadHexDigit", "$1G", std::nullopt},
        Case{"TwoSigns", "--1", std::nullopt},
        Case{"BlankAfterSign", "- 1", std::nullopt},
        Case{"InnerBlank", "1 2", std::nullopt},
        Case{"DecimalPoint", "1.0", std::nullopt},
        Case{"LeadingTab", "\t3", std::nullopt},
        Case{"ArabicIndicDigit", "\xd9\xa3", std::nullopt},
        Case{"FullwidthDigit", "\xef\xbc\x93", std::nullopt}),
    [](const auto& instance) { return std::string(instance.param.name); });

} // namespace
