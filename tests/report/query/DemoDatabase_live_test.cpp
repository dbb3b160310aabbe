// The demonstration's e-SUS database (scripts/demo/esus_demo.sql): it loads into an
// empty database after the current schema, and the report of January 2018, the
// month the demonstration opens with, has the municipality's shape.
#include "db/Connection.h"
#include "report/query/VisitQuery.h"

#include "support/EsusFixture.h"
#include "support/TestCluster.h"

#include <QSet>
#include <QString>

#include <gtest/gtest.h>

namespace {

const QString demoDatabase = QStringLiteral("esus_demo");
const QString demoScript = QStringLiteral(QUORVEL_TEST_DATA_DIR "/../../scripts/demo/esus_demo.sql");

struct Shape {
    int lines = 0; // one per team, professional and day
    qsizetype teams = 0;
    qsizetype professionals = 0;
    bool operator==(const Shape&) const = default;
};

void PrintTo(const Shape& shape, std::ostream* os)
{
    *os << shape.lines << " lines, " << shape.teams << " teams, " << shape.professionals << " professionals";
}

class DemoDatabase : public ::testing::Test {
protected:
    DemoDatabase() : cluster(TestCluster::get()) {}

    void SetUp() override
    {
        dropDemoDatabase();
        EsusFixture::psql(cluster, QStringLiteral("postgres"),
                          {QStringLiteral("-c"), QStringLiteral("create database ") + demoDatabase});
    }

    void TearDown() override
    {
        conexao.close();
        dropDemoDatabase();
    }

    void dropDemoDatabase()
    {
        EsusFixture::psql(cluster, QStringLiteral("postgres"),
                          {QStringLiteral("-c"), QStringLiteral("drop database if exists ") + demoDatabase});
    }

    const TestCluster& cluster;
    Connection conexao;
};

TEST_F(DemoDatabase, LoadsIntoAnEmptyDatabaseAndGivesJanuary2018sShape)
{
    EsusFixture::psql(cluster, demoDatabase,
                      {QStringLiteral("-f"), EsusFixture::file(QStringLiteral("esus_current_schema.sql")),
                       QStringLiteral("-f"), demoScript});

    conexao.settings = cluster.settingsFor(demoDatabase);
    VisitQuery qr(conexao);
    qr.setParam(QStringLiteral("mes"), 1);
    qr.setParam(QStringLiteral("ano"), 2018);
    qr.open();

    Shape shape;
    QSet<QString> teams;
    QSet<QString> professionals;
    for (qr.first(); !qr.eof(); qr.next()) {
        ++shape.lines;
        teams.insert(qr.fieldByName(QStringLiteral("unidade")).toString());
        professionals.insert(qr.fieldByName(QStringLiteral("profissional")).toString());
    }
    shape.teams = teams.size();
    shape.professionals = professionals.size();
    qr.close();

    // All eight teams; the agents not on their holiday month; a line per agent and
    // working day they visited, fewer than the 1,118 sheets of the month because
    // some days have two. A different count means the script no longer draws the
    // same data, or the report no longer finds it.
    EXPECT_EQ(shape, (Shape{954, 8, 45}));
}

} // namespace
