/*
 * Follows a failure from the exception to the sentence the user reads. errorDisplayText picks one
 * message out of an exception, or none when nothing should be shown, and the text it gives carries
 * the ending that withFullStop is tested for. runGuarded joins the steps: it runs a command,
 * catches what it throws and passes the text to an ErrorDisplay. The tests take these layers in
 * turn, the last with a recording display and with one that throws.
 */
#include "app/ErrorText.h"
#include "app/HandlerGuard.h"
#include "common/Failure.h"

#include "support/Recorders.h"

#include <gtest/gtest.h>

#include <memory>
#include <stdexcept>
#include <string>

namespace {

struct StopCase {
    const char* name;
    const char* text;
    const char* shown;
};

void PrintTo(const StopCase& c, std::ostream* os) { *os << c.name; }

class FullStopRule : public ::testing::TestWithParam<StopCase> {};

TEST_P(FullStopRule, AppendsOnlyAfterCharactersAboveTheFullStop)
{
    const StopCase& c = GetParam();
    EXPECT_EQ(withFullStop(QString::fromUtf8(c.text)), QString::fromUtf8(c.shown));
}

// The last character's code decides: a full stop is added when it is above that of '.', 0x2E. So
// '/' (0x2F) gets one and '-' (0x2D) does not, and a question mark or colon ends up followed by a
// full stop. Empty text stays empty.
INSTANTIATE_TEST_SUITE_P(
    Endings, FullStopRule,
    ::testing::Values(StopCase{"Letter", "Conectou", "Conectou."},
                      StopCase{"AccentedLetter", "Relat\xc3\xb3rio", "Relat\xc3\xb3rio."},
                      StopCase{"Digit", "I/O error 28", "I/O error 28."},
                      StopCase{"Colon", "Erro:", "Erro:."},
                      StopCase{"Question", "Onde?", "Onde?."},
                      StopCase{"Slash", "a/", "a/."},
                      StopCase{"FullStop", "Fim.", "Fim."},
                      StopCase{"Exclamation", "Conectou!", "Conectou!"},
                      StopCase{"Paren", "(x)", "(x)"},
                      StopCase{"Hyphen", "a-", "a-"},
                      StopCase{"Comma", "a,", "a,"},
                      StopCase{"DoubleQuote", "\"a\"", "\"a\""},
                      StopCase{"SingleQuote", "'abc'", "'abc'"},
                      StopCase{"Blank", "a ", "a "},
                      StopCase{"LineBreak", "a\n", "a\n"},
                      StopCase{"Empty", "", ""}),
    [](const auto& instance) { return std::string(instance.param.name); });


// A template, because make_exception_ptr copies by the static type; a parameter of a base type
// would slice the failure and lose its kind.
template <typename E>
std::optional<QString> displayed(const E& failure)
{
    return errorDisplayText(std::make_exception_ptr(failure));
}

TEST(ErrorDisplayText, TakesTheInnermostNonEmptyMessageOfAChain)
{
    // Built from the inside out, since each failure takes its cause as a finished shared object.
    auto innermost = std::make_shared<const Failure>(QStringLiteral("could not connect"));
    auto middle = std::make_shared<const Failure>(QStringLiteral("middle"), innermost);
    EXPECT_EQ(displayed(Failure(QStringLiteral("outer"), middle)), QStringLiteral("could not connect."));

    // An empty inner message is passed over, and the next one outwards is used.
    auto emptyInner = std::make_shared<const Failure>(QString());
    EXPECT_EQ(displayed(Failure(QStringLiteral("outer"), emptyInner)), QStringLiteral("outer."));

    EXPECT_EQ(displayed(Failure(QStringLiteral("alone"))), QStringLiteral("alone."));
}

TEST(ErrorDisplayText, DropsTheSilentKindAndShowsOtherExceptions)
{
    // No value means that nothing is to be shown, which differs from showing an empty text.
    EXPECT_EQ(displayed(Abort()), std::nullopt);
    EXPECT_EQ(displayed(std::runtime_error("bad state")), QStringLiteral("bad state."));
    // An int has no message to read, so a fixed text stands in for it.
    EXPECT_EQ(errorDisplayText(std::make_exception_ptr(42)), QStringLiteral("Unknown failure."));
}

TEST(HandlerGuard, HandsFailuresToTheDisplayAndLetsTheCallerGoOn)
{
    RecordingErrors errors;
    int ran = 0;
    runGuarded(errors, [&] { ++ran; });
    runGuarded(errors, [&] {
        ++ran;
        throw Failure(QStringLiteral("'abc' is not a valid integer value"));
    });
    runGuarded(errors, [&] {
        ++ran;
        throw Abort();
    });
    // All three commands ran, but one text was recorded: the first did not fail and Abort is
    // silent.
    EXPECT_EQ(ran, 3);
    EXPECT_EQ(errors.shown, QStringList{QStringLiteral("'abc' is not a valid integer value.")});
}

TEST(HandlerGuard, SurvivesADisplayThatFails)
{
    // Throws while the first failure is being reported; runGuarded must swallow this second
    // exception as well, or it would reach the caller.
    struct ThrowingDisplay : ErrorDisplay {
        void showError(const QString&) override { throw std::runtime_error("display broke"); }
    } display;
    EXPECT_NO_THROW(runGuarded(display, [] { throw Failure(QStringLiteral("x")); }));
}

} // namespace
