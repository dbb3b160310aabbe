#include "common/Failure.h"
#include "db/Connection.h"
#include "db/ConnectionListener.h"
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

// One line per row: date;team;professional;count, with <NULL> for NULL.
QStringList rowsOf(VisitQuery& qr, const QString& dateColumn = QStringLiteral("dt_ficha"))
{
    QStringList rows;
    const auto text = [](const QVariant& v) { return v.isNull() ? QStringLiteral("<NULL>") : v.toString(); };
    for (qr.first(); !qr.eof(); qr.next()) {
        const QVariant date = qr.fieldByName(dateColumn);
        rows.append(date.toDate().toString(Qt::ISODate) + u';' + text(qr.fieldByName(QStringLiteral("unidade"))) + u';'
                    + text(qr.fieldByName(QStringLiteral("profissional"))) + u';'
                    + QString::number(qr.fieldByName(QStringLiteral("count")).toLongLong()));
    }
    return rows;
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

struct Competence {
    const char* name;
    qint32 month;
    qint32 year;
    std::vector<const char*> rows;
};

void PrintTo(const Competence& c, std::ostream* os) { *os << c.name; }

class VisitQueryRows : public VisitQueryLive, public ::testing::WithParamInterface<Competence> {};

// The fixture's months, in the order the server must deliver them: by team, person
// and date, NULL teams last; one row per team, person name and date.
TEST_P(VisitQueryRows, DeliversTheMonthsRowsInOrderFromBothDatabases)
{
    QStringList expected;
    for (const char* row : GetParam().rows)
        expected.append(QString::fromUtf8(row));
    for (const QString& database : {cluster.utf8Database, cluster.latin1Database}) {
        conexao.close();
        conexao.settings.Database = database;
        run(GetParam().month, GetParam().year);
        EXPECT_EQ(rowsOf(qr), expected) << database.toStdString();
    }
}

INSTANTIATE_TEST_SUITE_P(
    Fixture, VisitQueryRows,
    ::testing::Values(
        Competence{"March2018",
                   3,
                   2018,
                   {"2018-03-01;EQUIPE SAÚDE DA FAMÍLIA CENTRO;ANA BEATRIZ;1",
                    // two active roles: every visit counts twice
                    "2018-03-08;EQUIPE SAÚDE DA FAMÍLIA CENTRO;ANTÔNIO GONÇALVES;4",
                    "2018-03-05;EQUIPE SAÚDE DA FAMÍLIA CENTRO;JOÃO DA CONCEIÇÃO;3",
                    "2018-03-06;EQUIPE SAÚDE DA FAMÍLIA CENTRO;JOÃO DA CONCEIÇÃO;3",
                    "2018-03-02;EQUIPE SAÚDE DA FAMÍLIA CENTRO;MARIA APARECIDA;1",
                    // two people of the same name on one date: one summed row
                    "2018-03-07;EQUIPE SAÚDE DA FAMÍLIA CENTRO;MARIA APARECIDA;6",
                    // a sheet with a time of day
                    "2018-03-05;EQUIPE ÁGUA BRANCA;LÚCIA HELENA;5",
                    "2018-03-09;ESF VILA SÃO JOSÉ;ANTÔNIO GONÇALVES;2",
                    "2018-03-12;<NULL>;CÍCERO ROMÃO;1",
                    "2018-03-13;<NULL>;CÍCERO ROMÃO;2"}},
        Competence{"April2018NullProfessional",
                   4,
                   2018,
                   {"2018-04-02;EQUIPE SAÚDE DA FAMÍLIA CENTRO;ANA BEATRIZ;2",
                    "2018-04-03;EQUIPE SAÚDE DA FAMÍLIA CENTRO;ANA BEATRIZ;1",
                    "2018-04-01;EQUIPE SAÚDE DA FAMÍLIA CENTRO;<NULL>;3",
                    "2018-04-04;ESF VILA SÃO JOSÉ;ANTÔNIO GONÇALVES;2"}},
        Competence{"May2018SeparatorsInNames",
                   5,
                   2018,
                   {"2018-05-10;EQUIPE RURAL;JOSÉ DA SILVA; FILHO;2", "2018-05-11;EQUIPE RURAL;RAIMUNDA\nNONATO;1"}},
        Competence{"March2017", 3, 2017, {"2017-03-05;EQUIPE SAÚDE DA FAMÍLIA CENTRO;JOÃO DA CONCEIÇÃO;2"}},
        Competence{"February2018WithoutVisits", 2, 2018, {}},
        Competence{"Month13", 13, 2018, {}}),
    [](const auto& info) { return std::string(info.param.name); });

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
