#include "report/query/StatementText.h"

#include "support/FailureOf.h"

#include <QDir>

#include <gtest/gtest.h>

#include <ostream>

namespace {

struct SourceCase {
    const char* name;
    const char* source;
    // The text sent, or, for a refused source, the failure's message.
    const char* expected;
    QStringList order;
};

void PrintTo(const SourceCase& c, std::ostream* os) { *os << c.name; }

class StatementSource : public ::testing::TestWithParam<SourceCase> {};

TEST_P(StatementSource, JoinsLinesBindsMarksAndRefusesTheCommentTrap)
{
    const SourceCase& c = GetParam();
    std::optional<StatementText> made;
    const std::optional<QString> failure
        = failureOf([&] { made = StatementText::fromSource(QString::fromUtf8(c.source), QStringLiteral("x.sql")); });
    if (!made) {
        EXPECT_EQ(failure, QString::fromUtf8(c.expected));
        return;
    }
    EXPECT_EQ(made->text(), QString::fromUtf8(c.expected));
    EXPECT_EQ(made->parameterOrder(), c.order);
}

INSTANTIATE_TEST_SUITE_P(
    Sources, StatementSource,
    ::testing::Values(
        SourceCase{"WholeLineCommentsDropped", "-- what it counts\nselect 1\n  -- indented\nfrom t", "select 1 from t",
                   {}},
        SourceCase{"MarksInOrderOfFirstAppearance", "select :b, :a\nwhere x = :B and y::text = 'a'", "select $1, $2 where x = $1 and y::text = 'a'",
                   {QStringLiteral("b"), QStringLiteral("a")}},
        SourceCase{"DashesInsideALiteralAreText", "select '--' as d,\n'it''s -- fine'", "select '--' as d, 'it''s -- fine'", {}},
        SourceCase{"ASubtractionIsNoComment", "select a - -1", "select a - -1", {}},
        SourceCase{"CommentAfterCodeRefused", "select 1,\n2 -- the second\nfrom t",
                   "x.sql, line 2: a \"--\" comment after code would silence the rest of the statement; comments take "
                   "whole lines",
                   {}},
        SourceCase{"CommentAfterALiteralRefused", "select 'a' -- quoted before",
                   "x.sql, line 1: a \"--\" comment after code would silence the rest of the statement; comments take "
                   "whole lines",
                   {}}),
    [](const auto& instance) { return std::string(instance.param.name); });

// Every statement the program carries is read as it is sent: none falls into the trap.
TEST(StatementResources, EveryStatementFileReadsWhole)
{
    const QStringList files = QDir(QStringLiteral(":/quorvel/sql")).entryList(QDir::Files);
    ASSERT_FALSE(files.isEmpty());
    for (const QString& file : files) {
        SCOPED_TRACE(file.toStdString());
        EXPECT_EQ(failureOf([&] { StatementText::fromResource(QStringLiteral(":/quorvel/sql/") + file); }),
                  std::nullopt);
    }
}

} // namespace
