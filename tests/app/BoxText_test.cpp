// The text a message box shows: cut to a few lines and characters, with controls and
// the marks that reorder text replaced.
#include "app/BoxText.h"

#include <QStringList>

#include <gtest/gtest.h>

#include <ostream>
#include <string>

namespace {

// The ellipsis marks a cut. It follows the last kept character directly when the character limit
// cuts, but stands on a line of its own when the line limit cuts.
const QString cut = QStringLiteral("\u2026");
// Each replaced character gives one of these, so four direction marks around one letter give four,
// not one for the run.
const QString fffd = QStringLiteral("\uFFFD");

// Numbers the lines from 1 and ends without a line break, so linesOf(3) holds two breaks. The
// expected texts can then add the break before the ellipsis themselves.
QString linesOf(int count)
{
    QStringList lines;
    for (int i = 1; i <= count; ++i)
        lines.append(QStringLiteral("linha %1").arg(i));
    return lines.join(u'\n');
}

struct BoxTextCase {
    const char* name;
    QString text;
    QString shown;
};

// GoogleTest finds this by the argument's type and prints the row's name in place of the struct's
// raw bytes.
void PrintTo(const BoxTextCase& c, std::ostream* os) { *os << c.name; }

class BoxTextTest : public ::testing::TestWithParam<BoxTextCase> {};

TEST_P(BoxTextTest, ShowsWhatTheTableSays)
{
    EXPECT_EQ(boxText(GetParam().text), GetParam().shown);
}

// The limits come from the boxText constants, so most rows follow a change of limit. In
// EmptyLinesCountToo, 100 breaks make 101 empty lines; the first boxTextLines of them hold
// boxTextLines - 1 breaks, then come one more break and the ellipsis. In SurrogatePairNotSplit the
// emoji takes two UTF-16 units but one place is left, so the result keeps one character less than
// the limit.
INSTANTIATE_TEST_SUITE_P(
    Texts, BoxTextTest,
    ::testing::Values(
        BoxTextCase{"ShortTextUnchanged", QStringLiteral("Login incorrect.\nTente de novo. Ação ok\t1."),
                    QStringLiteral("Login incorrect.\nTente de novo. Ação ok\t1.")},
        BoxTextCase{"Empty", QString(), QString()},
        BoxTextCase{"CrLfIsOneLineBreak", QStringLiteral("a\r\nb"), QStringLiteral("a\nb")},
        BoxTextCase{"LoneCrAndOtherControlsReplaced", QStringLiteral("a\rb\x1b[2Jc\x7f") + QChar(0x85),
                    QStringLiteral("a") + fffd + u'b' + fffd + QStringLiteral("[2Jc") + fffd + fffd},
        BoxTextCase{"NulReplaced", QStringLiteral("a") + QChar(0) + u'b', QStringLiteral("a") + fffd + u'b'},
        // "txt.exe" disguised as "exe.txt" by a right-to-left override.
        BoxTextCase{"BidiOverrideReplaced", QStringLiteral("relatorio\u202Etxt.exe"),
                    QStringLiteral("relatorio") + fffd + QStringLiteral("txt.exe")},
        BoxTextCase{"BidiIsolatesAndMarksReplaced", QStringLiteral("\u2066a\u2069\u200F\u061C"),
                    fffd + u'a' + fffd + fffd + fffd},
        BoxTextCase{"SeparatorsThatBreakLinesReplaced", QStringLiteral("a\u2028b\u2029c"),
                    QStringLiteral("a") + fffd + u'b' + fffd + u'c'},
        BoxTextCase{"TwentyLinesKept", linesOf(boxTextLines), linesOf(boxTextLines)},
        BoxTextCase{"MoreLinesCutAfterTheTwentieth", linesOf(5000), linesOf(boxTextLines) + u'\n' + cut},
        BoxTextCase{"EmptyLinesCountToo", QString(100, u'\n'), QString(boxTextLines - 1, u'\n') + u'\n' + cut},
        BoxTextCase{"CharactersKeptUpToTheLimit", QString(boxTextCharacters, u'x'), QString(boxTextCharacters, u'x')},
        BoxTextCase{"LongLineCut", QString(5 * 1024 * 1024, u'x'), QString(boxTextCharacters, u'x') + cut},
        // A character outside the BMP across the limit is dropped whole.
        BoxTextCase{"SurrogatePairNotSplit",
                    QString(boxTextCharacters - 1, u'x') + QStringLiteral("\U0001F600") + u'y',
                    QString(boxTextCharacters - 1, u'x') + cut}),
    [](const ::testing::TestParamInfo<BoxTextCase>& instance) { return std::string(instance.param.name); });

} // namespace
