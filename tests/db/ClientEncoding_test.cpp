#include "common/Failure.h"
#include "db/ClientEncoding.h"

#include "support/FailureOf.h"
#include "support/Wine.h"

#include <gtest/gtest.h>

#include <string>

namespace {

struct Case {
    const char* pgName;
    const char* bytes;
    const char* utf8;
    // Windows has a code page for it (its Qt has no converters of its own beyond UTF-8
    // and Latin-1).
    bool onWindows = true;
    bool notUnderWine = false;
};

void PrintTo(const Case& c, std::ostream* os) { *os << c.pgName; }

class ClientEncodingTest : public ::testing::TestWithParam<Case> {};

TEST_P(ClientEncodingTest, DecodesServerTextIntoUnicode)
{
    const Case& c = GetParam();
#ifdef Q_OS_WIN
    if (!c.onWindows) {
        EXPECT_EQ(failureOf([&] { ClientEncoding(c.pgName); }),
                  QStringLiteral("Unsupported client encoding %1").arg(QString::fromLatin1(c.pgName)));
        return;
    }
#endif
    if (c.notUnderWine && runningUnderWine())
        GTEST_SKIP() << "Wine has no code page for " << c.pgName << ", which Windows has";
    const ClientEncoding encoding(c.pgName);
    const std::string bytes(c.bytes);
    EXPECT_EQ(encoding.decode(bytes.data(), qsizetype(bytes.size())), QString::fromUtf8(c.utf8));
}

// "São" or a word of the encoding's own script, as the server would send it.
INSTANTIATE_TEST_SUITE_P(
    Encodings, ClientEncodingTest,
    ::testing::Values(Case{"UTF8", "S\xc3\xa3o", "S\xc3\xa3o"},
                      Case{"SQL_ASCII", "S\xe3o", "S\xc3\xa3o"},
                      Case{"LATIN1", "S\xe3o", "S\xc3\xa3o"},
                      Case{"LATIN2", "\xb3\xf3" "d\xbc", "\xc5\x82\xc3\xb3" "d\xc5\xba"},
                      Case{"LATIN3", "\xe7\xf5", "\xc3\xa7\xc4\xa1"},
                      Case{"LATIN4", "S\xe3o", "S\xc3\xa3o"},
                      Case{"LATIN5", "\xfd", "\xc4\xb1"},
                      Case{"LATIN6", "S\xe3o", "S\xc3\xa3o", false},
                      Case{"LATIN7", "\xe2", "\xc4\x81"},
                      Case{"LATIN8", "S\xe3o", "S\xc3\xa3o", false},
                      Case{"LATIN9", "\xa4", "\xe2\x82\xac"},
                      Case{"LATIN10", "\xa4S\xe3o\xfe", "\xe2\x82\xacS\xc4\x83o\xc8\x9b"},
                      Case{"ISO_8859_5", "\xbc\xd8\xe0", "\xd0\x9c\xd0\xb8\xd1\x80"},
                      Case{"ISO_8859_6", "\xc7", "\xd8\xa7"},
                      Case{"ISO_8859_7", "\xe1", "\xce\xb1"},
                      Case{"ISO_8859_8", "\xe0", "\xd7\x90"},
                      Case{"WIN1250", "\xb3", "\xc5\x82"},
                      Case{"WIN1251", "\xcc\xe8\xf0", "\xd0\x9c\xd0\xb8\xd1\x80"},
                      Case{"WIN1252", "S\xe3o \x80", "S\xc3\xa3o \xe2\x82\xac"},
                      Case{"WIN1253", "\xe1", "\xce\xb1"},
                      Case{"WIN1254", "\xfd", "\xc4\xb1"},
                      Case{"WIN1255", "\xe0", "\xd7\x90"},
                      Case{"WIN1256", "\xc7", "\xd8\xa7"},
                      Case{"WIN1257", "\xe2", "\xc4\x81"},
                      Case{"WIN1258", "\xe3", "\xc4\x83"},
                      Case{"WIN866", "\x8c\xa8\xe0", "\xd0\x9c\xd0\xb8\xd1\x80"},
                      Case{"WIN874", "\xa1", "\xe0\xb8\x81"},
                      Case{"KOI8R", "\xed\xc9\xd2", "\xd0\x9c\xd0\xb8\xd1\x80"},
                      Case{"KOI8U", "\xa4", "\xd1\x94"},
                      Case{"EUC_JP", "\xc6\xfc\xcb\xdc", "\xe6\x97\xa5\xe6\x9c\xac"},
                      Case{"EUC_CN", "\xd6\xd0", "\xe4\xb8\xad"},
                      Case{"EUC_KR", "\xc7\xd1", "\xed\x95\x9c", true, true},
                      Case{"EUC_TW", "\xc4\xe3", "\xe4\xb8\xad", false},
                      Case{"SJIS", "\x93\xfa", "\xe6\x97\xa5"},
                      Case{"BIG5", "\xa4\xa4", "\xe4\xb8\xad"},
                      Case{"GBK", "\xd6\xd0", "\xe4\xb8\xad"},
                      Case{"GB18030", "\xd6\xd0", "\xe4\xb8\xad", true, true},
                      Case{"UHC", "\xc7\xd1", "\xed\x95\x9c"}),
    [](const auto& instance) { return std::string(instance.param.pgName); });

TEST(ClientEncoding, AnEncodingWithoutDecoderIsAFailureNotGarbage)
{
    for (const char* name : {"MULE_INTERNAL", "JOHAB", "NO_SUCH"})
        EXPECT_EQ(failureOf([&] { ClientEncoding{QByteArray(name)}; }),
                  QStringLiteral("Unsupported client encoding %1").arg(QLatin1StringView(name)));
}

TEST(ClientEncoding, TrimsBlanksAndControlsAtBothEndsOnly)
{
    EXPECT_EQ(trimControls(QStringLiteral("\r\n\t FATAL:  no\tpassword \n")), QStringLiteral("FATAL:  no\tpassword"));
    EXPECT_EQ(trimControls(QStringLiteral(" \n ")), QString());
}

} // namespace
