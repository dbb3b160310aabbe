#include "common/Failure.h"
#include "db/ClientEncoding.h"
#include "db/Connection.h"
#include "db/ConnectionListener.h"
#include "db/SqlResult.h"
#include "report/VisitQuery.h"

#include "support/EsusFixture.h"
#include "support/QtPrinters.h"
#include "support/SqlOnConnection.h"
#include "support/Psql.h"
#include "support/TestCluster.h"

#include <QDateTime>
#include <QStringList>
#include <QTimeZone>

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

QString openFailure(VisitQuery& qr)
{
    try {
        qr.open();
    } catch (const Failure& f) {
        return f.message();
    }
    return QString();
}

// One line per row as the expected-rows files hold it: date-time;team;professional;
// count, with <NULL> for NULL.
QStringList rowsOf(VisitQuery& qr)
{
    QStringList rows;
    const auto text = [](const QVariant& v) { return v.isNull() ? QStringLiteral("<NULL>") : v.toString(); };
    for (qr.first(); !qr.eof(); qr.next()) {
        const QDateTime date = qr.fieldByName(QStringLiteral("dt_ficha")).toDateTime();
        rows.append(date.toString(QStringLiteral("yyyy-MM-dd HH:mm:ss")) + u';'
                    + text(qr.fieldByName(QStringLiteral("unidade"))) + u';'
                    + text(qr.fieldByName(QStringLiteral("profissional"))) + u';'
                    + QString::number(qr.fieldByName(QStringLiteral("count")).toLongLong()));
    }
    return rows;
}

using Generation = EsusFixture::Generation;

class VisitQueryLive : public ::testing::Test {
protected:
    static void SetUpTestSuite()
    {
        const TestCluster& cluster = TestCluster::get();
        EsusFixture::load(cluster, cluster.utf8Database);
        EsusFixture::load(cluster, cluster.latin1Database);
    }

    VisitQueryLive() : cluster(TestCluster::get()), qr(conexao)
    {
        conexao.settings.HostName = cluster.host;
        conexao.settings.Port = cluster.port;
        conexao.settings.User = cluster.superuser;
        conexao.settings.Password = cluster.password;
        conexao.settings.Database = cluster.utf8Database;
    }

    void run(qint32 month, qint32 year)
    {
        qr.close();
        qr.setParam(QStringLiteral("mes"), month);
        qr.setParam(QStringLiteral("ano"), year);
        qr.open();
    }

    const TestCluster& cluster;
    Connection conexao;
    VisitQuery qr;
};

TEST_F(VisitQueryLive, ConnectsImplicitlyAndPreparesOncePerServerConnection)
{
    ASSERT_FALSE(conexao.isOpen());
    run(3, 2018);
    EXPECT_TRUE(conexao.isOpen());
    EXPECT_TRUE(qr.isPrepared());
    const QString prepared = scalar(conexao, "select name || ' ' || prepare_time from pg_prepared_statements");
    run(3, 2018);
    run(4, 2018);
    EXPECT_EQ(scalar(conexao, "select count(*) from pg_prepared_statements"), QStringLiteral("1"));
    EXPECT_EQ(scalar(conexao, "select name || ' ' || prepare_time from pg_prepared_statements"), prepared);
    EXPECT_EQ(scalar(conexao, "select parameter_types::text from pg_prepared_statements"),
              QStringLiteral("{numeric,numeric}"));
}

TEST_F(VisitQueryLive, ClosingTheConnectionDeallocatesAndClosesTheQuery)
{
    struct Witness : ConnectionListener {
        explicit Witness(Connection& c) : conexao(c) {}
        void connectionClosing() noexcept override
        {
            preparedLeft = scalar(conexao, "select count(*) from pg_prepared_statements");
        }
        Connection& conexao;
        QString preparedLeft;
    } witness(conexao); // bound after qr, so told after it
    conexao.bind(&witness);

    run(3, 2018);
    ASSERT_TRUE(qr.isOpen());
    conexao.close();
    EXPECT_EQ(witness.preparedLeft, QStringLiteral("0"));
    EXPECT_FALSE(qr.isOpen());
    EXPECT_FALSE(qr.isPrepared());
    conexao.unbind(&witness);

    run(3, 2018); // prepares again on the new server connection
    EXPECT_TRUE(qr.isPrepared());
    EXPECT_EQ(scalar(conexao, "select count(*) from pg_prepared_statements"), QStringLiteral("1"));
}

TEST_F(VisitQueryLive, AMonthWithoutVisitsIsEmptyAtOnce)
{
    for (const auto& [month, year] : {std::pair{13, 2018}, std::pair{2, 2018}, std::pair{3, 1999}}) {
        run(month, year);
        EXPECT_TRUE(qr.isOpen());
        EXPECT_TRUE(qr.eof()) << month << "/" << year;
    }
}

TEST_F(VisitQueryLive, ColumnsAreFoundIgnoringCase)
{
    run(3, 2018);
    ASSERT_FALSE(qr.eof());
    for (const char* name : {"dt_ficha", "unidade", "profissional", "count"}) {
        const QString lower = QString::fromLatin1(name);
        const QVariant expected = qr.fieldByName(lower);
        EXPECT_EQ(qr.fieldByName(lower.toUpper()), expected) << name;
        QString mixed = lower;
        mixed[0] = mixed[0].toUpper();
        EXPECT_EQ(qr.fieldByName(mixed), expected) << name;
    }
    EXPECT_EQ(qr.fieldByName(QStringLiteral("COUNT")).typeId(), QMetaType::LongLong);
    EXPECT_EQ(qr.fieldByName(QStringLiteral("Dt_Ficha")).typeId(), QMetaType::QDateTime);
    EXPECT_THROW(qr.fieldByName(QStringLiteral("no_equipe")), Failure);
}

TEST_F(VisitQueryLive, TheSameCompetenceGivesTheSameRowsAndTheLatin1DatabaseToo)
{
    run(3, 2018);
    const QStringList first = rowsOf(qr);
    ASSERT_FALSE(first.isEmpty());
    run(3, 2018);
    EXPECT_EQ(rowsOf(qr), first);

    Connection latin1;
    latin1.settings = conexao.settings;
    latin1.settings.Database = cluster.latin1Database;
    VisitQuery other(latin1);
    other.setParam(QStringLiteral("mes"), 3);
    other.setParam(QStringLiteral("ano"), 2018);
    other.open();
    EXPECT_EQ(latin1.clientEncoding().pgName(), QByteArray("LATIN1"));
    EXPECT_EQ(rowsOf(other), first);
}

TEST_F(VisitQueryLive, ADatabaseWithoutTheTablesIsAnSqlErrorAndStaysUnprepared)
{
    conexao.settings.Database = QStringLiteral("postgres");
    qr.setParam(QStringLiteral("mes"), 3);
    qr.setParam(QStringLiteral("ano"), 2018);
    const QString message = openFailure(qr);
    EXPECT_TRUE(message.startsWith(QStringLiteral("SQL Error: ERROR:  relation \"tb_papel\" does not exist"))) << message.toStdString();
    EXPECT_FALSE(qr.isOpen());
    EXPECT_FALSE(qr.isPrepared());
    EXPECT_TRUE(conexao.isOpen());
}

TEST_F(VisitQueryLive, AConnectionKilledFromOutsideFailsTheNextRunUntilReconnected)
{
    run(3, 2018);
    const QString pid = scalar(conexao, "select pg_backend_pid()");
    psql(QStringLiteral("postgres"), QStringLiteral("select pg_terminate_backend(%1, 5000)").arg(pid));

    qr.close();
    const QString message = openFailure(qr);
    EXPECT_TRUE(message.startsWith(QStringLiteral("SQL Error: "))) << message.toStdString();
    EXPECT_GT(message.size(), 11);
    EXPECT_EQ(message, message.trimmed());
    EXPECT_FALSE(qr.isOpen());
    EXPECT_TRUE(qr.isPrepared()); // the connection still counts as open
    EXPECT_TRUE(conexao.isOpen());

    conexao.close();
    run(3, 2018);
    EXPECT_FALSE(qr.eof());
}


class VisitQueryRows : public VisitQueryLive, public ::testing::WithParamInterface<EsusFixture::Month> {};

// Every month of both data sets, in the order the server must deliver them: by team,
// professional and date, NULL teams last; one row per team, professional name and
// date. The statement is chosen on each database by itself.
TEST_P(VisitQueryRows, DeliversTheMonthsRowsInOrderFromBothDatabases)
{
    const EsusFixture::Month& month = GetParam();
    const QStringList expected = month.expectedRows();
    for (const QString& database : {cluster.utf8Database, cluster.latin1Database}) {
        EsusFixture::load(cluster, database, month.generation);
        conexao.close();
        conexao.settings.Database = database;
        run(month.month, month.year);
        EXPECT_EQ(rowsOf(qr), expected) << database.toStdString();
        EXPECT_EQ(qr.preparedSchema(), month.generation == Generation::Current ? VisitQuery::Schema::Current
                                                                               : VisitQuery::Schema::Original);
    }
}

INSTANTIATE_TEST_SUITE_P(Fixture, VisitQueryRows, ::testing::ValuesIn(EsusFixture::allMonths()),
                         [](const auto& info) { return info.param.name(); });

TEST_F(VisitQueryLive, KeepsTheTimeOfDayAndTellsNullFromEmpty)
{
    run(3, 2018);
    for (qr.first(); !qr.eof(); qr.next()) {
        if (qr.fieldByName(QStringLiteral("profissional")).toString() == QStringLiteral("LÚCIA HELENA"))
            break;
    }
    ASSERT_FALSE(qr.eof());
    EXPECT_EQ(qr.fieldByName(QStringLiteral("dt_ficha")).toDateTime(),
              QDateTime(QDate(2018, 3, 5), QTime(14, 30), QTimeZone::utc()));
    for (qr.next(); !qr.eof(); qr.next())
        if (qr.fieldByName(QStringLiteral("unidade")).isNull())
            break;
    ASSERT_FALSE(qr.eof());
    EXPECT_FALSE(qr.fieldByName(QStringLiteral("profissional")).isNull());
}

} // namespace

namespace {

// Databases of the current schema: the original statement is prepared first, and
// only its "undefined table" leads to the catalog and the current statement.
class VisitQueryCurrentSchema : public VisitQueryLive {
protected:
    static void SetUpTestSuite()
    {
        const TestCluster& cluster = TestCluster::get();
        EsusFixture::load(cluster, cluster.utf8Database, Generation::Current);
    }
};

TEST_F(VisitQueryCurrentSchema, ChoosesTheCurrentStatementOncePerServerConnection)
{
    run(3, 2018);
    EXPECT_EQ(qr.preparedSchema(), VisitQuery::Schema::Current);
    const char* prepared = "select name || ' ' || prepare_time || ' ' || statement from pg_prepared_statements";
    const QString first = scalar(conexao, prepared);
    EXPECT_TRUE(first.contains(QStringLiteral("tb_prof_historico_cns"))) << first.toStdString();
    EXPECT_EQ(scalar(conexao, "select parameter_types::text from pg_prepared_statements"),
              QStringLiteral("{numeric,numeric}"));

    run(5, 2018);
    run(3, 2018);
    EXPECT_EQ(scalar(conexao, "select count(*) from pg_prepared_statements"), QStringLiteral("1"));
    EXPECT_EQ(scalar(conexao, prepared), first);
    EXPECT_EQ(rowsOf(qr), EsusFixture::month(Generation::Current, 2018, 3).expectedRows());

    // The next connect chooses again.
    conexao.close();
    EsusFixture::load(cluster, cluster.utf8Database, Generation::Original);
    run(3, 2018);
    EXPECT_EQ(qr.preparedSchema(), VisitQuery::Schema::Original);
    EXPECT_EQ(rowsOf(qr), EsusFixture::month(Generation::Original, 2018, 3).expectedRows());
}

// A database of neither schema, made from one of the data sets by a change.
struct Neither {
    const char* name;
    Generation start;
    const char* change;
};

void PrintTo(const Neither& n, std::ostream* os) { *os << n.name; }

class VisitQueryNeitherSchema : public VisitQueryLive, public ::testing::WithParamInterface<Neither> {};

// The user sees exactly what preparing the original statement answers, and nothing
// stays prepared.
TEST_P(VisitQueryNeitherSchema, KeepsTheOriginalStatementsError)
{
    EsusFixture::load(cluster, cluster.utf8Database, GetParam().start);
    psql(cluster.utf8Database, QString::fromUtf8(GetParam().change));

    Connection witness;
    witness.settings = conexao.settings;
    witness.open();
    const SqlResult original = witness.prepare(
        "witness", VisitQuery::statementText(VisitQuery::Schema::Original).toUtf8(), 2);
    ASSERT_FALSE(original.succeeded());

    qr.setParam(QStringLiteral("mes"), 3);
    qr.setParam(QStringLiteral("ano"), 2018);
    EXPECT_EQ(openFailure(qr), original.failure().message());
    EXPECT_FALSE(qr.isOpen());
    EXPECT_FALSE(qr.isPrepared());
    EXPECT_EQ(scalar(conexao, "select count(*) from pg_prepared_statements"), QStringLiteral("0"));
}

INSTANTIATE_TEST_SUITE_P(
    Changes, VisitQueryNeitherSchema,
    ::testing::Values(
        // tb_ator exists in both generations: it says nothing.
        Neither{"OriginalWithoutRolesButWithTheActorTable", Generation::Original,
                "drop table tb_papel; create table tb_ator (co_seq_ator bigint)"},
        Neither{"CurrentWithoutTheCnsHistory", Generation::Current, "drop table tb_prof_historico_cns"},
        // A dropped column stays in the catalog, marked dropped.
        Neither{"CurrentWithoutTheRolesProfessional", Generation::Current,
                "alter table tb_ator_papel drop column co_prof"},
        // Undefined column (42703) rather than table.
        Neither{"OriginalWithoutThePersonsActor", Generation::Original,
                "alter table tb_pessoa_fisica drop column co_ator"}),
    [](const auto& info) { return std::string(info.param.name); });

} // namespace
