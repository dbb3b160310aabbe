// The text of a 227 reply alone: the forms servers write the six numbers in, and what
// is refused, so that a wrong port is never connected to.
#include "report/publish/PassiveReply.h"

#include <QString>

#include <gtest/gtest.h>

#include <optional>
#include <ostream>
#include <string>

namespace {

struct PassiveCase {
    const char* name;
    const char* text; // UTF-8, the reply's code left off
    std::optional<quint16> port; // nullopt: "Invalid PASV reply"
};

void PrintTo(const PassiveCase& c, std::ostream* os) { *os << c.name; }

class PassiveReplyTest : public ::testing::TestWithParam<PassiveCase> {};

TEST_P(PassiveReplyTest, ReadsTheDataPortOrNone)
{
    const PassiveCase& c = GetParam();
    EXPECT_EQ(PassiveReply::dataPort(QString::fromUtf8(c.text)), c.port) << c.text;
}

// 4 * 256 + 1: a port whose two bytes differ, so that swapped bytes show.
constexpr quint16 port1025 = 1025;

INSTANTIATE_TEST_SUITE_P(
    Texts, PassiveReplyTest,
    ::testing::Values(
        // The forms of RFC 959 and those RFC 1123 (4.1.2.6) says servers write.
        PassiveCase{"InParenthesesWithAFullStop", "Entering Passive Mode (127,0,0,1,4,1).", port1025},
        PassiveCase{"WithoutParentheses", "Entering Passive Mode 127,0,0,1,4,1", port1025},
        PassiveCase{"WithoutParenthesesEndingInAFullStop", "Entering Passive Mode 127,0,0,1,4,1.", port1025},
        PassiveCase{"AfterAnEqualsSign", "=127,0,0,1,4,1", port1025},
        PassiveCase{"NumbersAlone", "127,0,0,1,4,1", port1025},
        PassiveCase{"UnclosedParenthesis", "Entering Passive Mode (127,0,0,1,4,1", port1025},
        PassiveCase{"BlanksAfterTheCommas", "Entering Passive Mode (127, 0, 0, 1, 4, 1)", port1025},
        PassiveCase{"ZerosInFront", "(127,000,000,001,004,001)", port1025},
        PassiveCase{"ManyZerosInFrontOf255", "(127,0,0,1,4,0000000000000000000255)", quint16(4 * 256 + 255)},
        PassiveCase{"LowestPort", "(127,0,0,1,0,1)", quint16(1)},
        PassiveCase{"HighestPort", "(127,0,0,1,255,255)", quint16(65535)},
        // The address is only read past: the client keeps to the control connection's
        // peer (FtpPublisher_test's PasvNamingAnotherAddress).
        PassiveCase{"AnotherAddress", "Entering Passive Mode (10,20,30,40,4,1).", port1025},
        PassiveCase{"AddressZero", "Entering Passive Mode (0,0,0,0,4,1).", port1025},
        // The first run of six counts; what stands before or after it does not.
        PassiveCase{"NumberInTheTextBefore", "Mode 2 (127,0,0,1,4,1)", port1025},
        PassiveCase{"SevenNumbers", "(127,0,0,1,4,1,9)", port1025},
        PassiveCase{"RunAfterATooLargeNumber", "(256,127,0,0,1,4,1)", port1025},
        PassiveCase{"RunAfterTooFewNumbers", "1,2 then (127,0,0,1,4,1)", port1025},
        // Refused.
        PassiveCase{"Empty", "", std::nullopt},
        PassiveCase{"NoNumbers", "Entering Passive Mode.", std::nullopt},
        PassiveCase{"FiveNumbers", "Passive (127,0,0,1,4).", std::nullopt},
        PassiveCase{"PortZero", "(127,0,0,1,0,0)", std::nullopt},
        PassiveCase{"HighPortByteAbove255", "=127,0,0,1,256,1", std::nullopt},
        PassiveCase{"LowPortByteAbove255", "(127,0,0,1,4,256)", std::nullopt},
        PassiveCase{"AddressOctetAbove255", "(300,0,0,1,4,1)", std::nullopt},
        PassiveCase{"Above255InManyDigits", "(127,0,0,1,4,00000000000001000)", std::nullopt},
        // Without a bound on the value, these digits would wrap around to a small one.
        PassiveCase{"DigitsBeyondAnyInteger", "(127,0,0,1,4,99999999999999999999999)", std::nullopt},
        PassiveCase{"DigitsWrappingTo1InThirtyTwoBits", "(127,0,0,1,4,4294967297)", std::nullopt},
        PassiveCase{"EmptyNumber", "(127,0,0,1,,1)", std::nullopt},
        PassiveCase{"Letter", "(127,0,0,1,a,1)", std::nullopt},
        PassiveCase{"HexadecimalNumber", "(127,0,0,1,0x4,1)", std::nullopt},
        PassiveCase{"Sign", "(127,0,0,1,+4,1)", std::nullopt},
        PassiveCase{"Minus", "(127,0,0,1,4,-1)", std::nullopt},
        PassiveCase{"DotsInTheAddress", "(127.0.0.1,4,1)", std::nullopt},
        PassiveCase{"SemicolonsForCommas", "(127;0;0;1;4;1)", std::nullopt},
        PassiveCase{"BlankBeforeAComma", "(127 ,0,0,1,4,1)", std::nullopt},
        PassiveCase{"TabAfterAComma", "(127,0,0,1,4,\t1)", std::nullopt},
        PassiveCase{"ArabicIndicDigit", "(127,0,0,1,\xd9\xa4,1)", std::nullopt},
        PassiveCase{"FullwidthDigit", "(127,0,0,1,4,\xef\xbc\x91)", std::nullopt},
        // EPSV's form is not PASV's.
        PassiveCase{"ExtendedPassiveReply", "Entering Extended Passive Mode (|||1025|)", std::nullopt}),
    [](const auto& instance) { return std::string(instance.param.name); });

} // namespace
