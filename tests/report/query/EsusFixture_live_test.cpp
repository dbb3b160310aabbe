#include "report/query/VisitStatement.h"
#include "support/EsusFixture.h"
#include "support/TestCluster.h"

#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <tuple>

namespace {

struct Database {
    const char* name;
    QString TestCluster::*database;
};

const Database databases[] = {
    {"Utf8", &TestCluster::utf8Database},
    {"Latin1", &TestCluster::latin1Database},
};

void PrintTo(const Database& db, std::ostream* os) { *os << db.name; }

// psql's own run of one of the program's statements for a month: its files joined in
// the order the program sends them.
QByteArray psqlRows(const QString& database, VisitStatement::Kind kind, const EsusFixture::Month& month)
{
    const QTemporaryDir dir;
    return EsusFixture::psql(TestCluster::get(), database,
                             {QStringLiteral("-A"), QStringLiteral("-t"), QStringLiteral("-F"), QStringLiteral(";"),
                              QStringLiteral("-P"), QStringLiteral("null=<NULL>"), QStringLiteral("-v"),
                              QStringLiteral("mes=%1").arg(month.month), QStringLiteral("-v"),
                              QStringLiteral("ano=%1").arg(month.year), QStringLiteral("-f"),
                              EsusFixture::joinedStatementFile(VisitStatement::resourcesOf(kind), dir.path())});
}

// What psql prints for the month from the statement the data set calls for; with the
// warehouse, the sheets stand in for a month it has no line for.
QByteArray oracleRows(const QString& database, const EsusFixture::Month& month)
{
    switch (month.generation) {
    case EsusFixture::Generation::Original:
        return psqlRows(database, VisitStatement::Kind::Original, month);
    case EsusFixture::Generation::Current:
        return psqlRows(database, VisitStatement::Kind::Current, month);
    case EsusFixture::Generation::Warehouse: {
        const QByteArray warehouse = psqlRows(database, VisitStatement::Kind::Warehouse, month);
        return warehouse.isEmpty() ? psqlRows(database, VisitStatement::Kind::Current, month) : warehouse;
    }
    }
    return {};
}

class EsusFixtureTest : public ::testing::TestWithParam<std::tuple<Database, EsusFixture::Month>> {};

TEST_P(EsusFixtureTest, TheVisitQueryReturnsTheExpectedRows)
{
    const auto& [db, month] = GetParam();
    const TestCluster& cluster = TestCluster::get();
    const QString database = cluster.*db.database;

    EsusFixture::load(cluster, database, month.generation);
    EXPECT_EQ(oracleRows(database, month).toStdString(), month.expectedOutput().toStdString());
}

INSTANTIATE_TEST_SUITE_P(Months, EsusFixtureTest,
                         ::testing::Combine(::testing::ValuesIn(databases), ::testing::ValuesIn(EsusFixture::allMonths())),
                         [](const auto& instance) {
                             return std::string(std::get<0>(instance.param).name) + "_" + std::get<1>(instance.param).name();
                         });

// The accented names are stored as characters, one byte each in LATIN1, not as the
// bytes of their UTF-8 form.
TEST(EsusFixtureEncodingTest, NamesAreStoredAsCharactersInBothDatabases)
{
    const TestCluster& cluster = TestCluster::get();
    for (const Database& db : databases) {
        SCOPED_TRACE(db.name);
        const QString database = cluster.*db.database;
        EsusFixture::load(cluster, database);
        const QByteArray lengths = EsusFixture::psql(
            cluster, database,
            {QStringLiteral("-A"), QStringLiteral("-t"), QStringLiteral("-c"),
             QStringLiteral("select length(no_equipe), octet_length(no_equipe), "
                            "octet_length(convert_to(no_equipe, 'LATIN1')) "
                            "from tb_equipe where co_seq_equipe = 2")});
        // "ESF VILA SÃO JOSÉ": 17 characters, 19 bytes in UTF-8.
        const char* expected =
            db.database == &TestCluster::utf8Database ? "17|19|17\n" : "17|17|17\n";
        EXPECT_EQ(lengths.toStdString(), expected);
    }
}

} // namespace
