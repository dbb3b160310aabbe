#include "common/Failure.h"
#include "db/ClientEncoding.h"
#include "db/Connection.h"
#include "db/ConnectionListener.h"
#include "db/SqlResult.h"
#include "report/query/VisitQuery.h"
#include "report/query/VisitStatement.h"

#include "support/EsusFixture.h"
#include "support/FailureOf.h"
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

#ifdef Q_OS_LINUX
#include "support/FrozenBackend.h"
#endif

namespace {

QString openFailure(VisitQuery& qr)
{
    return failureOf([&] { qr.open(); }).value_or(QString());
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

// The parameters take the type extract() gives, as both sides of "=": numeric since
// PostgreSQL 14, double precision before.
QString extractType()
{
    const QString type = psql(QStringLiteral("postgres"), QStringLiteral("select pg_typeof(extract(month from now()))")).trimmed();
    return type.contains(u' ') ? QStringLiteral("{\"%1\",\"%1\"}").arg(type) : QStringLiteral("{%1,%1}").arg(type);
}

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
        conexao.settings = cluster.settingsFor(cluster.utf8Database);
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
    EXPECT_EQ(scalar(conexao, "select statement from pg_prepared_statements"),
              VisitStatement::text(VisitStatement::Kind::Original));
    run(3, 2018);
    run(4, 2018);
    EXPECT_EQ(scalar(conexao, "select count(*) from pg_prepared_statements"), QStringLiteral("1"));
    EXPECT_EQ(scalar(conexao, "select name || ' ' || prepare_time from pg_prepared_statements"), prepared);
    EXPECT_EQ(scalar(conexao, "select parameter_types::text from pg_prepared_statements"), extractType());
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
    EXPECT_EQ(failureOf([&] { qr.fieldByName(QStringLiteral("no_equipe")); }),
              QStringLiteral("Field 'no_equipe' not found"));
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
    psql(QStringLiteral("postgres"), QStringLiteral("select pg_terminate_backend(%1)").arg(pid));
    ASSERT_TRUE(backendEnded(pid));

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


// The statement whose rows a month of the data sets gives: with the warehouse, the
// sheets' lines only for the month it has not processed.
VisitStatement::Kind sourceOf(const EsusFixture::Month& month)
{
    switch (month.generation) {
    case Generation::Original:
        return VisitStatement::Kind::Original;
    case Generation::Current:
        return VisitStatement::Kind::Current;
    case Generation::Warehouse:
        return month.expectedRows().isEmpty() || (month.year == 2018 && month.month == 5)
                   ? VisitStatement::Kind::Current
                   : VisitStatement::Kind::Warehouse;
    }
    return VisitStatement::Kind::Original;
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
        EXPECT_EQ(qr.source(), sourceOf(month)) << database.toStdString();
    }
}

INSTANTIATE_TEST_SUITE_P(Fixture, VisitQueryRows, ::testing::ValuesIn(EsusFixture::allMonths()),
                         [](const auto& instance) { return instance.param.name(); });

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
    EXPECT_EQ(qr.source(), VisitStatement::Kind::Current);
    const char* prepared = "select name || ' ' || prepare_time || ' ' || statement from pg_prepared_statements";
    const QString first = scalar(conexao, prepared);
    EXPECT_TRUE(first.contains(QStringLiteral("tb_prof_historico_cns"))) << first.toStdString();
    EXPECT_EQ(scalar(conexao, "select parameter_types::text from pg_prepared_statements"), extractType());

    run(5, 2018);
    run(3, 2018);
    EXPECT_EQ(scalar(conexao, "select count(*) from pg_prepared_statements"), QStringLiteral("1"));
    EXPECT_EQ(scalar(conexao, prepared), first);
    EXPECT_EQ(rowsOf(qr), EsusFixture::month(Generation::Current, 2018, 3).expectedRows());

    // The next connect chooses again.
    conexao.close();
    EsusFixture::load(cluster, cluster.utf8Database, Generation::Original);
    run(3, 2018);
    EXPECT_EQ(qr.source(), VisitStatement::Kind::Original);
    EXPECT_EQ(rowsOf(qr), EsusFixture::month(Generation::Original, 2018, 3).expectedRows());
}

// A current-schema database with the PEC's warehouse: the warehouse's lines, and the
// sheets' for a month it has not processed.
class VisitQueryWarehouse : public VisitQueryLive {
protected:
    static void SetUpTestSuite() {}
    void SetUp() override { EsusFixture::load(cluster, cluster.utf8Database, Generation::Warehouse); }
};

TEST_F(VisitQueryWarehouse, PreparesBothOncePerServerConnectionAndTellsWhenTheSheetsStandIn)
{
    struct Case {
        int month;
        int year;
        VisitStatement::Kind source;
        bool sheetsStandIn;
    };
    const Case cases[] = {
        {3, 2018, VisitStatement::Kind::Warehouse, false},
        {5, 2018, VisitStatement::Kind::Current, true},   // not processed yet: the sheets' lines
        {6, 2018, VisitStatement::Kind::Current, false},  // nothing anywhere
        {13, 2018, VisitStatement::Kind::Current, false},
        {12, 3000, VisitStatement::Kind::Current, false}, // the placeholder day is no day
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.month);
        run(c.month, c.year);
        EXPECT_EQ(qr.source(), c.source);
        EXPECT_EQ(qr.sheetsStandIn(), c.sheetsStandIn);
        EXPECT_EQ(rowsOf(qr), EsusFixture::month(Generation::Warehouse, c.year, c.month).expectedRows());
    }
    EXPECT_EQ(scalar(conexao, "select count(*) from pg_prepared_statements"), QStringLiteral("2"));

    conexao.close();
    run(5, 2018);
    EXPECT_TRUE(qr.sheetsStandIn());
    EXPECT_EQ(scalar(conexao, "select count(*) from pg_prepared_statements"), QStringLiteral("2"));
    qr.close();
    EXPECT_FALSE(qr.sheetsStandIn());
}

// A municipality's central installation receives sheets into the warehouse only.
TEST_F(VisitQueryWarehouse, ACentralInstallationWithEmptySheetTablesGetsTheWarehouseLines)
{
    psql(cluster.utf8Database, QStringLiteral("truncate tb_cds_visita_domiciliar, tb_cds_ficha_visita_domiciliar"));
    run(3, 2018);
    EXPECT_EQ(qr.source(), VisitStatement::Kind::Warehouse);
    EXPECT_EQ(rowsOf(qr), EsusFixture::month(Generation::Warehouse, 2018, 3).expectedRows());
    run(5, 2018);
    EXPECT_TRUE(qr.eof());
    EXPECT_FALSE(qr.sheetsStandIn());
}

struct WarehouseChange {
    const char* name;
    Generation start;
    const char* change;
    VisitStatement::Kind sheets;
};

void PrintTo(const WarehouseChange& c, std::ostream* os) { *os << c.name; }

class VisitQueryWithoutAWholeWarehouse : public VisitQueryLive,
                                         public ::testing::WithParamInterface<WarehouseChange> {
protected:
    static void SetUpTestSuite() {}
};

// Without every table and column the warehouse statement reads, or on the original
// schema, the sheet statement alone, exactly as without a warehouse.
TEST_P(VisitQueryWithoutAWholeWarehouse, ReadsTheSheetsAsWithoutOne)
{
    const WarehouseChange& change = GetParam();
    EsusFixture::load(cluster, cluster.utf8Database, change.start);
    if (change.start == Generation::Original)
        EsusFixture::psql(cluster, cluster.utf8Database,
                          {QStringLiteral("-f"), EsusFixture::file(QStringLiteral("esus_warehouse_schema.sql")),
                           QStringLiteral("-f"), EsusFixture::file(QStringLiteral("esus_warehouse_data.sql"))});
    if (*change.change != '\0')
        psql(cluster.utf8Database, QString::fromUtf8(change.change));
    const Generation sheets = change.sheets == VisitStatement::Kind::Original ? Generation::Original
                                                                              : Generation::Current;
    run(3, 2018);
    EXPECT_EQ(qr.source(), change.sheets);
    EXPECT_FALSE(qr.sheetsStandIn());
    EXPECT_EQ(rowsOf(qr), EsusFixture::month(sheets, 2018, 3).expectedRows());
    EXPECT_EQ(scalar(conexao, "select count(*) from pg_prepared_statements"), QStringLiteral("1"));
}

INSTANTIATE_TEST_SUITE_P(
    Changes, VisitQueryWithoutAWholeWarehouse,
    ::testing::Values(
        WarehouseChange{"WithoutTheFact", Generation::Warehouse, "drop table tb_fat_visita_domiciliar",
                        VisitStatement::Kind::Current},
        WarehouseChange{"WithoutTheTimeDimension", Generation::Warehouse, "drop table tb_dim_tempo",
                        VisitStatement::Kind::Current},
        WarehouseChange{"WithoutTheProfessionalsName", Generation::Warehouse,
                        "alter table tb_dim_profissional drop column no_profissional", VisitStatement::Kind::Current},
        WarehouseChange{"WithoutTheFactsTeam", Generation::Warehouse,
                        "alter table tb_fat_visita_domiciliar drop column co_dim_equipe",
                        VisitStatement::Kind::Current},
        // The whole warehouse beside the original schema: looked at only on the current one.
        WarehouseChange{"OnTheOriginalSchema", Generation::Original, "", VisitStatement::Kind::Original}),
    [](const auto& instance) { return std::string(instance.param.name); });

#ifdef Q_OS_LINUX
const QString reconnectAdvice
    = QStringLiteral("\nA conexão com o banco de dados foi perdida. Clique em \"Conectar\" para conectar novamente.");

// The window's end with a frozen server (its backend stopped): DEALLOCATE goes
// unanswered, and the closing gives up on it instead of waiting for the server. Then
// the server is restarted under an open connection: the report says what to do.
TEST_F(VisitQueryLive, AFrozenServerDoesNotHoldTheClosingAndALostOneSaysToReconnect)
{
    run(3, 2018);
    const QString first = scalar(conexao, "select pg_backend_pid()");
    {
        FrozenBackend frozen(first);
        ASSERT_TRUE(frozen.isStopped()) << "cannot stop the backend: the test needs root or the postgres user";
        conexao.close();
        EXPECT_FALSE(conexao.isOpen());
        EXPECT_FALSE(qr.isPrepared());
        EXPECT_TRUE(frozen.isStopped()) << "the closing waited for the server";
    }
    EXPECT_TRUE(backendEnded(first)); // resumed, it reads the goodbye

    run(3, 2018);
    const QString second = scalar(conexao, "select pg_backend_pid()");
    {
        FrozenBackend frozen(second);
        ASSERT_TRUE(frozen.isStopped());
        psql(QStringLiteral("postgres"), QStringLiteral("select pg_terminate_backend(%1)").arg(second));
    }
    ASSERT_TRUE(backendEnded(second));
    qr.close();
    const QString lost = openFailure(qr);
    EXPECT_TRUE(lost.startsWith(QStringLiteral("SQL Error: "))) << lost.toStdString();
    EXPECT_TRUE(lost.endsWith(reconnectAdvice)) << lost.toStdString();
    qr.close();
    EXPECT_EQ(openFailure(qr), QStringLiteral("SQL Error: no connection to the server") + reconnectAdvice);

    conexao.close(); // what "Conectar" does first
    run(3, 2018);
    EXPECT_FALSE(qr.eof());
}
#endif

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
        "witness", VisitStatement::text(VisitStatement::Kind::Original).toUtf8(), 2);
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
    [](const auto& instance) { return std::string(instance.param.name); });

} // namespace
