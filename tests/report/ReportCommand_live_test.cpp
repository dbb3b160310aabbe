// The report command from the competence texts to the browser, against the test
// PostgreSQL with the e-SUS fixture and a real FTP server; and against a database that
// takes a statement and does not answer.
#include "common/Failure.h"
#include "db/Connection.h"
#include "report/publish/FtpClient.h"
#include "report/publish/FtpPublisher.h"
#include "report/ReportCommand.h"
#include "report/file/ReportFile.h"
#include "report/file/ReportFileWriter.h"
#include "report/file/SummaryFileWriter.h"
#include "report/query/SummaryQuery.h"
#include "report/query/VisitQuery.h"
#include "report/query/VisitStatement.h"

#include "support/EsusFixture.h"
#include "support/FailureOf.h"
#include "support/FtpTestServer.h"
#include "support/QtPrinters.h"
#include "support/Recorders.h"
#include "support/SqlOnConnection.h"
#include "support/TempWorkingDirectory.h"
#include "support/TestCluster.h"
#include "support/WithoutRootPrivileges.h"

#include <QDir>
#include <QFile>

#include <gtest/gtest.h>

#include <optional>
#include <stdexcept>

#ifdef Q_OS_UNIX
#include <sys/stat.h>
#endif

#ifdef Q_OS_LINUX
#include "support/FrozenBackend.h"
#include "support/ScriptedPostgres.h"

#include <QElapsedTimer>

#include <functional>
#include <ostream>
#include <utility>
#endif

namespace {

const QString success = QStringLiteral("Dados recuperados com sucesso! Clique ok e aguarde ser montado o relatório!");
const QString viewer = QStringLiteral("https://relatorios.example/quorvel?f=");
// The start of the message after publishing when the summary could not be made.
const QString summaryNotMade = QStringLiteral("O relatório foi publicado sem o resumo (desfechos das visitas e série "
                                              "de 12 meses), porque o resumo não pôde ser feito: ");

using Generation = EsusFixture::Generation;

// The report file's lines for a month of a data set: the expected rows with the date
// as dd/MM/yyyy, in windows-1252, up to the first row with a NULL (where writing
// stops).
QByteArray reportLines(Generation generation, int year, int month)
{
    QByteArray bytes;
    for (const QString& row : EsusFixture::month(generation, year, month).expectedRows()) {
        if (row.contains(QStringLiteral("<NULL>")))
            break;
        const QDate date = QDate::fromString(row.left(10), Qt::ISODate);
        bytes += (date.toString(QStringLiteral("dd/MM/yyyy")) + row.mid(19)).toLatin1() + "\r\n";
    }
    return bytes;
}

QByteArray fileBytes(const QString& name = QStringLiteral("relatorio.txt"))
{
    QFile file(name);
    if (!file.open(QIODevice::ReadOnly))
        throw std::runtime_error(name.toStdString() + " cannot be read");
    return file.readAll();
}

// The summary file of a month, in windows-1252 as the command's writers write.
QByteArray expectedSummary(Generation generation, int year, int month)
{
    return QString::fromUtf8(EsusFixture::expectedSummary(generation, year, month)).toLatin1();
}

bool isSummaryName(const QString& name)
{
    return name.endsWith(QStringLiteral(".resumo"));
}

void writeFile(const QByteArray& bytes)
{
    QFile file(QStringLiteral("relatorio.txt"));
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate) || file.write(bytes) != bytes.size())
        throw std::runtime_error("relatorio.txt cannot be written");
}

class ReportCommandLive : public ::testing::Test {
protected:
    static void SetUpTestSuite() { EsusFixture::load(TestCluster::get(), TestCluster::get().utf8Database); }

    ReportCommandLive()
    {
        const TestCluster& cluster = TestCluster::get();
        conexao.settings = cluster.settingsFor(cluster.utf8Database);
        ftp.setAccount(server.account());
    }

    // Runs the command; returns the failure that left it, empty when none did.
    QString run(const QString& month, const QString& year)
    {
        return failureOf([&] { command.run(month, year); }).value_or(QString());
    }

    // The reports the server stored, without their summaries.
    QStringList storedReports() const
    {
        QStringList reports = server.storedNames();
        reports.removeIf(isSummaryName);
        return reports;
    }

    // The one report the server stored, which the browser was sent to.
    QByteArray published()
    {
        const QStringList reports = storedReports();
        EXPECT_EQ(reports.size(), 1);
        EXPECT_EQ(browser.opened, QStringList{viewer + reports.value(0)});
        return server.stored(reports.value(0));
    }

    // The summary stored beside the one report; nullopt when there is none.
    std::optional<QByteArray> publishedSummary()
    {
        const QString name = storedReports().value(0) + QStringLiteral(".resumo");
        if (!server.storedNames().contains(name))
            return std::nullopt;
        return server.stored(name);
    }

    TempWorkingDirectory cwd;
    FtpTestServer server;
    Connection conexao;
    VisitQuery qr{conexao};
    ReportFileWriter writer{QStringLiteral("dd/MM/yyyy"), QStringLiteral("windows-1252")};
    FtpClient ftp{5000};
    RecordingBrowser browser;
    SummaryQuery summaryQuery{conexao};
    SummaryFileWriter summaryWriter{QStringLiteral("windows-1252")};
    FtpPublisher publisher{ftp, browser, QStringLiteral("https://relatorios.example")};
    RecordingMessages messages;
    ReportCommand command{qr, writer, summaryQuery, summaryWriter, publisher, messages};
};

TEST_F(ReportCommandLive, ANormalMonthIsWrittenUploadedAndOpened)
{
    ASSERT_FALSE(conexao.isOpen());
    // The message comes as soon as the report is written, before its summary is made.
    QList<bool> summaryThere;
    messages.whileShown = [&] { summaryThere.append(QFile::exists(QStringLiteral("relatorio-resumo.txt"))); };
    EXPECT_EQ(run(QStringLiteral("05"), QStringLiteral("2018")), QString());
    EXPECT_EQ(summaryThere, QList<bool>{false});
    // Connected on its own with the settings as they stood, library found by name.
    EXPECT_TRUE(conexao.isOpen());
    EXPECT_TRUE(conexao.settings.LibLocation.isEmpty());

    // Separators inside names are written as they are.
    const QByteArray expected = reportLines(Generation::Original, 2018, 5);
    EXPECT_TRUE(expected.contains(QStringLiteral("JOSÉ DA SILVA; FILHO;2\r\n").toLatin1()));
    EXPECT_TRUE(expected.contains("RAIMUNDA\nNONATO;1\r\n"));
    EXPECT_EQ(messages.shown, QStringList{success});
    EXPECT_EQ(fileBytes(), expected);
    EXPECT_EQ(published(), expected);
    // Its summary beside it, in the report's code page.
    EXPECT_EQ(fileBytes(QStringLiteral("relatorio-resumo.txt")), expectedSummary(Generation::Original, 2018, 5));
    EXPECT_EQ(publishedSummary(), expectedSummary(Generation::Original, 2018, 5));
}

// A summary that cannot be made never stops the report; a message after publishing
// says so.
TEST_F(ReportCommandLive, ASummaryThatCannotBeWrittenLeavesTheReportAsItWas)
{
    ASSERT_TRUE(QDir().mkdir(QStringLiteral("relatorio-resumo.txt")));
    EXPECT_EQ(run(QStringLiteral("05"), QStringLiteral("2018")), QString());
    ASSERT_EQ(messages.shown.size(), 2);
    EXPECT_EQ(messages.shown[0], success);
    EXPECT_TRUE(messages.shown[1].startsWith(summaryNotMade)) << messages.shown[1].toStdString();
    EXPECT_EQ(published(), reportLines(Generation::Original, 2018, 5));
    EXPECT_EQ(publishedSummary(), std::nullopt);
}

// Every statement is prepared once per server connection and reused by the next
// reports; the connection's end releases them, and the next report prepares them anew.
TEST_F(ReportCommandLive, StatementsArePreparedOncePerServerConnection)
{
    const char* prepared = "select string_agg(name || ' ' || prepare_time, '|' order by name) from pg_prepared_statements";
    EXPECT_EQ(run(QStringLiteral("05"), QStringLiteral("2018")), QString());
    const QString first = scalar(conexao, prepared);
    // The report's statement and the summary's series: this data set's sheets have no
    // outcome or citizen to count.
    EXPECT_EQ(first.count(u'|') + 1, 2) << first.toStdString();
    EXPECT_EQ(run(QStringLiteral("05"), QStringLiteral("2018")), QString());
    EXPECT_EQ(scalar(conexao, prepared), first);

    conexao.close();
    EXPECT_EQ(run(QStringLiteral("05"), QStringLiteral("2018")), QString());
    const QString again = scalar(conexao, prepared);
    EXPECT_EQ(again.count(u'|') + 1, 2) << again.toStdString();
    EXPECT_NE(again, first);
    EXPECT_EQ(messages.shown, QStringList(3, success));
}

TEST_F(ReportCommandLive, ATeamWithoutNameStopsTheWritingThereAndTheRestIsPublished)
{
    EXPECT_EQ(run(QStringLiteral("03"), QStringLiteral("2018")), QString());
    EXPECT_EQ(messages.shown, QStringList{QStringLiteral("Could not convert variant of type (Null) into type (OleStr)")});
    const QByteArray march2018 = reportLines(Generation::Original, 2018, 3);
    EXPECT_EQ(march2018.count("\r\n"), 8); // the named teams' rows
    EXPECT_EQ(fileBytes(), march2018);
    EXPECT_EQ(published(), march2018);
    // A summary would not match a report cut short.
    EXPECT_EQ(publishedSummary(), std::nullopt);
}

TEST_F(ReportCommandLive, Month13GivesAnEmptyFileThatIsStillPublished)
{
    EXPECT_EQ(run(QStringLiteral("13"), QStringLiteral("2018")), QString());
    EXPECT_EQ(messages.shown, QStringList{success});
    EXPECT_EQ(fileBytes(), QByteArray());
    EXPECT_EQ(published(), QByteArray());
    EXPECT_EQ(publishedSummary(), std::nullopt);
}

TEST_F(ReportCommandLive, AMonthThatIsNoNumberTouchesNothing)
{
    writeFile("antigo\r\n");
    EXPECT_EQ(run(QStringLiteral("abc"), QStringLiteral("2018")), QStringLiteral("'abc' is not a valid integer value"));
    EXPECT_EQ(run(QStringLiteral("3"), QStringLiteral("2018 ")), QStringLiteral("'2018 ' is not a valid integer value"));
    EXPECT_EQ(fileBytes(), QByteArray("antigo\r\n"));
    EXPECT_TRUE(server.storedNames().isEmpty());
    EXPECT_TRUE(browser.opened.isEmpty());
    EXPECT_TRUE(messages.shown.isEmpty());
    EXPECT_FALSE(conexao.isOpen());
}

TEST_F(ReportCommandLive, ANullProfessionalIsShownAndTheRowsBeforeItArePublished)
{
    EXPECT_EQ(run(QStringLiteral("4"), QStringLiteral("2018")), QString());
    EXPECT_EQ(messages.shown, QStringList{QStringLiteral("Could not convert variant of type (Null) into type (OleStr)")});
    const QByteArray expected = reportLines(Generation::Original, 2018, 4);
    EXPECT_EQ(expected.count("\r\n"), 2);
    EXPECT_EQ(fileBytes(), expected);
    EXPECT_EQ(published(), expected);
    EXPECT_FALSE(qr.eof()); // stopped at the row that failed
}

TEST_F(ReportCommandLive, ASecondRunReplacesTheFileWhole)
{
    ASSERT_EQ(run(QStringLiteral("05"), QStringLiteral("2018")), QString());
    ASSERT_EQ(run(QStringLiteral("03"), QStringLiteral("2017")), QString());
    const QByteArray expected = reportLines(Generation::Original, 2017, 3);
    EXPECT_EQ(fileBytes(), expected);
    ASSERT_EQ(storedReports().size(), 2);
    EXPECT_EQ(browser.opened.size(), 2);
    EXPECT_EQ(messages.shown, (QStringList{success, success}));
}

#ifdef Q_OS_UNIX
TEST_F(ReportCommandLive, AnUnwritableFolderPublishesTheEarlierFile)
{
    writeFile("anterior\r\n");
    ASSERT_EQ(::chmod("relatorio.txt", 0444), 0);
    ASSERT_EQ(::chmod(".", 0555), 0);
    {
        WithoutRootPrivileges unprivileged;
        if (!unprivileged.failure().isEmpty())
            GTEST_SKIP() << unprivileged.failure().toStdString();
        EXPECT_EQ(run(QStringLiteral("03"), QStringLiteral("2018")), QString());
    }
    ::chmod(".", 0755);
    EXPECT_EQ(messages.shown, QStringList{QStringLiteral("File access denied")});
    EXPECT_EQ(fileBytes(), QByteArray("anterior\r\n"));
    EXPECT_EQ(published(), QByteArray("anterior\r\n"));
}

TEST_F(ReportCommandLive, AnUnwritableFolderWithoutAnEarlierFileFailsInPublishing)
{
    ASSERT_EQ(::chmod(".", 0555), 0);
    QString failure;
    {
        WithoutRootPrivileges unprivileged;
        if (!unprivileged.failure().isEmpty())
            GTEST_SKIP() << unprivileged.failure().toStdString();
        failure = run(QStringLiteral("03"), QStringLiteral("2018"));
    }
    ::chmod(".", 0755);
    EXPECT_EQ(messages.shown, QStringList{QStringLiteral("File access denied")});
    EXPECT_EQ(failure, QStringLiteral("Cannot open file \"%1/relatorio.txt\". No such file or directory").arg(cwd.path()));
    EXPECT_TRUE(server.storedNames().isEmpty());
    EXPECT_TRUE(browser.opened.isEmpty());
}

// The case that once sent a file the link named to the server.
TEST_F(ReportCommandLive, ALinkUnderTheReportsNameIsNeitherWrittenThroughNorPublished)
{
    QFile other(QStringLiteral("outro.txt"));
    ASSERT_TRUE(other.open(QIODevice::WriteOnly));
    other.write("PRIVADO\r\n");
    other.close();
    ASSERT_TRUE(QFile::link(QStringLiteral("outro.txt"), QStringLiteral("relatorio.txt")));

    const QString failure = run(QStringLiteral("03"), QStringLiteral("2018"));

    EXPECT_EQ(messages.shown, QStringList{QStringLiteral("File access denied")});
    EXPECT_EQ(failure, QStringLiteral("Cannot open file \"%1/relatorio.txt\". Permission denied").arg(cwd.path()));
    ASSERT_TRUE(other.open(QIODevice::ReadOnly));
    EXPECT_EQ(other.readAll(), QByteArray("PRIVADO\r\n"));
    EXPECT_TRUE(server.storedNames().isEmpty());
    EXPECT_TRUE(browser.opened.isEmpty());
}
#endif

// Writers that fail in ways the real one cannot be made to on demand.
class ThrowingWriter : public ReportWriter {
public:
    enum class Fault { OtherErrorAtCreate, FailureAtClose };
    explicit ThrowingWriter(Fault fault) : fault_(fault) {}
    void create() override
    {
        if (fault_ == Fault::OtherErrorAtCreate)
            throw std::runtime_error("not a failure of the program");
    }
    void writeRow(const QVariant&, const QVariant&, const QVariant&, const QVariant&) override { ++rows; }
    ReportFile file() const override { return ReportFile(); }
    void close() override
    {
        ++closes;
        if (fault_ == Fault::FailureAtClose && closes == 1)
            throw Failure(QStringLiteral("I/O error 28"));
    }
    int rows = 0;
    int closes = 0;

private:
    Fault fault_;
};

TEST_F(ReportCommandLive, OnlyFailuresOfTheProgramAreCaughtWhileWriting)
{
    ThrowingWriter other(ThrowingWriter::Fault::OtherErrorAtCreate);
    ReportCommand withOther(qr, other, summaryQuery, summaryWriter, publisher, messages);
    EXPECT_THROW(withOther.run(QStringLiteral("3"), QStringLiteral("2018")), std::runtime_error);
    EXPECT_TRUE(messages.shown.isEmpty());
    EXPECT_TRUE(browser.opened.isEmpty());

    writeFile("x\r\n");
    ThrowingWriter full(ThrowingWriter::Fault::FailureAtClose);
    ReportCommand withFull(qr, full, summaryQuery, summaryWriter, publisher, messages);
    EXPECT_NO_THROW(withFull.run(QStringLiteral("3"), QStringLiteral("2018")));
    // The writer double takes the nameless teams too.
    EXPECT_EQ(full.rows, EsusFixture::month(Generation::Original, 2018, 3).expectedRows().size());
    EXPECT_EQ(messages.shown, QStringList{QStringLiteral("I/O error 28")});
    EXPECT_EQ(published(), QByteArray("x\r\n"));
}

// The same command on a database of the current schema: the statement is chosen
// on its own, and the file, the messages and publishing are as on the original one.
class ReportCommandLiveCurrentSchema : public ReportCommandLive {
protected:
    static void SetUpTestSuite()
    {
        EsusFixture::load(TestCluster::get(), TestCluster::get().utf8Database, Generation::Current);
    }
};

TEST_F(ReportCommandLiveCurrentSchema, WritesUploadsAndOpensTheMonth)
{
    EXPECT_EQ(run(QStringLiteral("05"), QStringLiteral("2018")), QString());
    EXPECT_EQ(qr.source(), VisitStatement::Kind::Current);
    const QByteArray expected = reportLines(Generation::Current, 2018, 5);
    EXPECT_EQ(messages.shown, QStringList{success});
    EXPECT_EQ(fileBytes(), expected);
    EXPECT_EQ(published(), expected);
    EXPECT_TRUE(publishedSummary().has_value());
}

// A summary statement the database refuses: the report is published as it would be
// without a summary, and the message says the summary is missing and why.
TEST_F(ReportCommandLiveCurrentSchema, ASummaryStatementThatFailsLeavesTheReportAsItWas)
{
    const TestCluster& cluster = TestCluster::get();
    EsusFixture::psql(cluster, cluster.utf8Database,
                      {QStringLiteral("-c"), QStringLiteral("alter table tb_cds_visita_dom_desfecho alter column "
                                                            "no_identificador type integer using no_identificador::integer")});
    const QString failure = run(QStringLiteral("05"), QStringLiteral("2018"));
    EsusFixture::load(cluster, cluster.utf8Database, Generation::Current);

    EXPECT_EQ(failure, QString());
    ASSERT_EQ(messages.shown.size(), 2);
    EXPECT_EQ(messages.shown[0], success);
    EXPECT_TRUE(messages.shown[1].startsWith(summaryNotMade + QStringLiteral("SQL Error: ")))
        << messages.shown[1].toStdString();
    EXPECT_EQ(published(), reportLines(Generation::Current, 2018, 5));
    EXPECT_EQ(publishedSummary(), std::nullopt);
    // The connection stays usable: the next report is made with its summary.
    messages.shown.clear();
    EXPECT_EQ(run(QStringLiteral("05"), QStringLiteral("2018")), QString());
    EXPECT_EQ(messages.shown, QStringList{success});
    ASSERT_EQ(browser.opened.size(), 2);
    EXPECT_TRUE(server.storedNames().contains(browser.opened[1].mid(viewer.size()) + QStringLiteral(".resumo")));
}

TEST_F(ReportCommandLiveCurrentSchema, ATeamWithoutNameStopsTheWritingAndMonth13IsEmpty)
{
    EXPECT_EQ(run(QStringLiteral("3"), QStringLiteral("2018")), QString());
    const QByteArray march2018 = reportLines(Generation::Current, 2018, 3);
    EXPECT_EQ(march2018.count("\r\n"), 7); // the named teams' rows
    EXPECT_EQ(fileBytes(), march2018);

    EXPECT_EQ(run(QStringLiteral("13"), QStringLiteral("2018")), QString());
    EXPECT_EQ(fileBytes(), QByteArray());
    EXPECT_EQ(messages.shown,
              (QStringList{QStringLiteral("Could not convert variant of type (Null) into type (OleStr)"), success}));
    EXPECT_EQ(server.storedNames().size(), 2);
}

// With the PEC's warehouse: its lines, or the typed sheets' for a month it has not
// processed yet, which the success message then says on a second line.
class ReportCommandLiveWarehouse : public ReportCommandLive {
protected:
    static void SetUpTestSuite()
    {
        EsusFixture::load(TestCluster::get(), TestCluster::get().utf8Database, Generation::Warehouse);
    }
};

TEST_F(ReportCommandLiveWarehouse, TheMessageSaysWhenTheSheetsStoodIn)
{
    const QString unprocessed
        = success + QStringLiteral("\nO PEC ainda não processou esta competência: o relatório foi feito com as fichas "
                                   "digitadas.");
    struct Case {
        const char* month;
        QString message;
    };
    const Case cases[] = {{"3", success}, {"5", unprocessed}, {"6", success}, {"13", success}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.month);
        messages.shown.clear();
        EXPECT_EQ(run(QString::fromLatin1(c.month), QStringLiteral("2018")), QString());
        EXPECT_EQ(messages.shown, QStringList{c.message});
        EXPECT_EQ(fileBytes(), reportLines(Generation::Warehouse, 2018, QString::fromLatin1(c.month).toInt()));
    }
    EXPECT_EQ(storedReports().size(), qsizetype(std::size(cases)));
}

#ifdef Q_OS_LINUX
// Statements that wait on the database: a lock the PEC holds, a stopped backend, a peer
// that hangs. Every such wait ends at the statement limit, shortened here; what the
// user then has is checked whole.
constexpr int shortLimitMs = 1000;
const QString timedOut = QStringLiteral("SQL Error: tempo esgotado\nO banco de dados não respondeu em 1 segundo, e a "
                                        "consulta foi cancelada. O PEC pode estar processando ou atualizando o "
                                        "banco de dados: tente novamente mais tarde.");

// The real writer, with a moment of the test's own when the report's file is closed:
// after the report's statements, before its summary's.
class WriterWithAMoment : public ReportWriter {
public:
    WriterWithAMoment(ReportWriter& real, std::function<void()>& atClose) : real_(real), atClose_(atClose) {}
    void create() override { real_.create(); }
    void writeRow(const QVariant& date, const QVariant& team, const QVariant& professional,
                  const QVariant& count) override
    {
        real_.writeRow(date, team, professional, count);
    }
    void close() override
    {
        real_.close();
        if (atClose_)
            std::exchange(atClose_, {})();
    }
    ReportFile file() const override { return real_.file(); }

private:
    ReportWriter& real_;
    std::function<void()>& atClose_;
};

// What stands between a statement and its answer.
enum class Obstacle {
    // Another session holds the visits' table as a PEC update or VACUUM FULL does.
    LockedVisits,
    // The connection's backend gets SIGSTOP (a machine swapping, a debugger).
    StoppedBackend,
    // A peer that takes the statement and never answers; it does take the cancel.
    PeerThatNeverAnswers,
    // Such a peer that does not even answer the cancel.
    PeerThatIgnoresTheCancel,
};

// When it comes: before the report's own statements, or once the report's file is
// written, before the summary's.
enum class Moment { Report, Summary };

struct Wait {
    const char* name;
    Obstacle obstacle;
    Moment moment;
};

void PrintTo(const Wait& w, std::ostream* os) { *os << w.name; }

// The command with the case's moment in its writer, on a connection whose statements
// reach their limit after shortLimitMs.
class ReportCommandWaits : public ReportCommandLive, public ::testing::WithParamInterface<Wait> {
protected:
    ReportCommandWaits() { conexao.setStatementLimitForTests(shortLimitMs); }

    // Puts the case's obstacle in the way of the next statement.
    void obstruct()
    {
        switch (GetParam().obstacle) {
        case Obstacle::LockedVisits:
            locker.settings = conexao.settings;
            locker.open();
            ASSERT_TRUE(locker.execute("begin").succeeded());
            ASSERT_TRUE(locker.execute("lock table tb_cds_visita_domiciliar in access exclusive mode").succeeded());
            return;
        case Obstacle::StoppedBackend:
            frozen.emplace(backend);
            ASSERT_TRUE(frozen->isStopped()) << "cannot stop the backend: the test needs root or the postgres user";
            return;
        case Obstacle::PeerThatNeverAnswers:
        case Obstacle::PeerThatIgnoresTheCancel:
            peer.emplace(GetParam().obstacle == Obstacle::PeerThatNeverAnswers ? ScriptedPostgres::Cancels::Answered
                                                                               : ScriptedPostgres::Cancels::Unanswered);
            conexao.settings.HostName = QStringLiteral("127.0.0.1");
            conexao.settings.Port = peer->port();
            return;
        }
    }

    // Takes the obstacle away: the lock's session ends, the backend resumes, the
    // settings point at the test cluster again.
    void clear()
    {
        locker.close();
        frozen.reset();
        conexao.settings = TestCluster::get().settingsFor(TestCluster::get().utf8Database);
    }

    QString runTimed()
    {
        return failureOf([&] { timedCommand.run(QStringLiteral("05"), QStringLiteral("2018")); }).value_or(QString());
    }

    Connection locker;
    QString backend;
    std::optional<FrozenBackend> frozen;
    std::optional<ScriptedPostgres> peer;
    std::function<void()> atClose;
    WriterWithAMoment momentWriter{writer, atClose};
    ReportCommand timedCommand{qr, momentWriter, summaryQuery, summaryWriter, publisher, messages};
};

TEST_P(ReportCommandWaits, EndsAtTheLimitAndTheNextReportConnectsAnew)
{
    const Wait& wait = GetParam();
    writeFile("antigo\r\n");
    if (wait.obstacle == Obstacle::StoppedBackend) {
        conexao.open();
        backend = scalar(conexao, "select pg_backend_pid()");
    }
    if (wait.moment == Moment::Report)
        obstruct();
    else
        atClose = [this] { obstruct(); };

    QElapsedTimer clock;
    clock.start();
    const QString failure = runTimed();
    const qint64 tookMs = clock.elapsed();
    // The limit, a cancel that gets no answer, and the closing, with room for a busy
    // machine; without the limit the wait lasts as long as the obstacle.
    EXPECT_LT(tookMs, shortLimitMs + Connection::cancelLimitMs + Connection::closingLimitMs + 2000);
    EXPECT_FALSE(conexao.isOpen()) << "the server connection that timed out must end";
    const quint64 timedOutOn = conexao.serverConnectionNumber();

    switch (wait.moment) {
    case Moment::Report:
        EXPECT_EQ(failure, timedOut);
        EXPECT_EQ(fileBytes(), QByteArray("antigo\r\n"));
        EXPECT_TRUE(messages.shown.isEmpty());
        EXPECT_TRUE(server.storedNames().isEmpty());
        EXPECT_TRUE(browser.opened.isEmpty());
        break;
    case Moment::Summary:
        // The report is written, sent and opened; only its summary is missing.
        EXPECT_EQ(failure, QString());
        EXPECT_EQ(messages.shown, (QStringList{success, summaryNotMade + timedOut}));
        EXPECT_EQ(fileBytes(), reportLines(Generation::Original, 2018, 5));
        EXPECT_EQ(published(), reportLines(Generation::Original, 2018, 5));
        EXPECT_EQ(publishedSummary(), std::nullopt);
        break;
    }
    if (peer) {
        EXPECT_EQ(peer->sessions(), 1);
        EXPECT_EQ(peer->cancels(), 1) << "the statement that timed out must be cancelled";
    }

    clear();
    messages.shown.clear();
    EXPECT_EQ(runTimed(), QString());
    EXPECT_EQ(messages.shown, QStringList{success});
    EXPECT_EQ(conexao.serverConnectionNumber(), timedOutOn + 1);
    ASSERT_FALSE(browser.opened.isEmpty());
    EXPECT_TRUE(server.storedNames().contains(browser.opened.last().mid(viewer.size()) + QStringLiteral(".resumo")));
}

INSTANTIATE_TEST_SUITE_P(
    Obstacles, ReportCommandWaits,
    ::testing::Values(Wait{"LockedVisitsForTheReport", Obstacle::LockedVisits, Moment::Report},
                      Wait{"LockedVisitsForTheSummary", Obstacle::LockedVisits, Moment::Summary},
                      Wait{"StoppedBackendForTheReport", Obstacle::StoppedBackend, Moment::Report},
                      Wait{"StoppedBackendForTheSummary", Obstacle::StoppedBackend, Moment::Summary},
                      Wait{"PeerThatNeverAnswers", Obstacle::PeerThatNeverAnswers, Moment::Report},
                      Wait{"PeerThatIgnoresTheCancel", Obstacle::PeerThatIgnoresTheCancel, Moment::Report}),
    [](const auto& instance) { return std::string(instance.param.name); });

#endif

} // namespace
