#include "common/Failure.h"
#include "db/Connection.h"
#include "report/VisitQuery.h"

#include <gtest/gtest.h>

namespace {

TEST(VisitQueryText, StoresTheLinesWithoutSurroundingBlanks)
{
    const QStringList& lines = VisitQuery::lines();
    ASSERT_EQ(lines.size(), 27);
    EXPECT_EQ(lines.first(), QStringLiteral("select"));
    EXPECT_EQ(lines[20], QStringLiteral("and extract(month from j.dt_ficha) = :mes"));
    EXPECT_EQ(lines[21], QStringLiteral("and extract(year from j.dt_ficha) = :ano"));
    for (const QString& line : lines)
        EXPECT_EQ(line, line.trimmed());
}

TEST(VisitQueryState, StartsClosedAndUnpreparedAndKnowsOnlyItsParameters)
{
    Connection conexao;
    VisitQuery qr(conexao);
    EXPECT_FALSE(qr.isOpen());
    EXPECT_FALSE(qr.isPrepared());
    EXPECT_NO_THROW(qr.setParam(QStringLiteral("mes"), 3));
    EXPECT_NO_THROW(qr.setParam(QStringLiteral("ANO"), 2018));
    EXPECT_THROW(qr.setParam(QStringLiteral("dia"), 1), Failure);
    EXPECT_THROW(qr.fieldByName(QStringLiteral("count")), Failure);
    EXPECT_NO_THROW(qr.close());
}

} // namespace
