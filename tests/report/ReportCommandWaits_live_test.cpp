// The report command against a database that takes a statement and does not answer:
// a lock the PEC holds, a stopped backend, a peer that hangs. Every such wait ends at
// the statement limit, shortened here; what the user then has is checked whole.
#include <QtGlobal>

#ifdef Q_OS_LINUX
#include "common/Failure.h"
#include "db/Connection.h"
#include "report/FtpClient.h"
#include "report/FtpPublisher.h"
#include "report/ReportCommand.h"
#include "report/ReportFile.h"
#include "report/ReportFileWriter.h"
#include "report/SummaryFileWriter.h"
#include "report/SummaryQuery.h"
#include "report/VisitQuery.h"

#include "support/EsusFixture.h"
#include "support/FailureOf.h"
#include "support/FrozenBackend.h"
#include "support/FtpTestServer.h"
#include "support/QtPrinters.h"
#include "support/Recorders.h"
#include "support/ScriptedPostgres.h"
#include "support/SqlOnConnection.h"
#include "support/TempWorkingDirectory.h"
#include "support/TestCluster.h"

#include <QElapsedTimer>
#include <QFile>

#include <gtest/gtest.h>

#include <functional>
#include <optional>
#include <ostream>
#include <stdexcept>

// Named, since the test programs compile their files together.
namespace commandWaits {
namespace {

const QString success = QStringLiteral("Dados recuperados com sucesso! Clique ok e aguarde ser montado o relatório!");
const QString summaryMissing = QStringLiteral("\nO resumo do relatório (desfechos das visitas e série de 12 meses) "
                                              "não pôde ser feito, e o relatório será publicado sem ele: ");
const QString viewer = QStringLiteral("https://relatorios.example/quorvel?f=");
constexpr int shortLimitMs = 1000;
const QString timedOut = QStringLiteral("SQL Error: tempo esgotado\nO banco de dados não respondeu em 1 segundo, e a "
                                        "consulta foi cancelada. O PEC pode estar processando ou atualizando o "
                                        "banco de dados: tente novamente mais tarde.");

QByteArray fileBytes(const QString& name)
{
    QFile file(name);
    if (!file.open(QIODevice::ReadOnly))
        throw std::runtime_error(name.toStdString() + " cannot be read");
    return file.readAll();
}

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

class ReportCommandWaits : public ::testing::TestWithParam<Wait> {
protected:
    static void SetUpTestSuite() { EsusFixture::load(TestCluster::get(), TestCluster::get().utf8Database); }

    ReportCommandWaits()
    {
        conexao.settings = cluster.settingsFor(cluster.utf8Database);
        conexao.setStatementLimitForTests(shortLimitMs);
        ftp.setAccount(server.account());
    }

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
        conexao.settings = cluster.settingsFor(cluster.utf8Database);
    }

    QString run()
    {
        return failureOf([&] { command.run(QStringLiteral("05"), QStringLiteral("2018")); }).value_or(QString());
    }

    const TestCluster& cluster = TestCluster::get();
    TempWorkingDirectory cwd;
    FtpTestServer server;
    Connection conexao;
    Connection locker;
    QString backend;
    std::optional<FrozenBackend> frozen;
    std::optional<ScriptedPostgres> peer;
    VisitQuery qr{conexao};
    ReportFileWriter realWriter{QStringLiteral("dd/MM/yyyy"), QStringLiteral("windows-1252")};
    std::function<void()> atClose;
    WriterWithAMoment writer{realWriter, atClose};
    FtpClient ftp{5000};
    RecordingBrowser browser;
    SummaryQuery summaryQuery{conexao};
    SummaryFileWriter summaryWriter{QStringLiteral("windows-1252")};
    FtpPublisher publisher{ftp, browser, QStringLiteral("https://relatorios.example")};
    RecordingMessages messages;
    ReportCommand command{qr, writer, summaryQuery, summaryWriter, publisher, messages};
};

TEST_P(ReportCommandWaits, EndsAtTheLimitAndTheNextReportConnectsAnew)
{
    const Wait& wait = GetParam();
    {
        QFile earlier(QStringLiteral("relatorio.txt"));
        ASSERT_TRUE(earlier.open(QIODevice::WriteOnly) && earlier.write("antigo\r\n") == 8);
    }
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
    const QString failure = run();
    const qint64 tookMs = clock.elapsed();
    // The limit, a cancel that gets no answer, and the closing, with room for a busy
    // machine; without the limit the wait lasts as long as the obstacle.
    EXPECT_LT(tookMs, shortLimitMs + Connection::cancelLimitMs + Connection::closingLimitMs + 2000);
    EXPECT_FALSE(conexao.isOpen()) << "the server connection that timed out must end";
    const quint64 timedOutOn = conexao.serverConnectionNumber();

    switch (wait.moment) {
    case Moment::Report:
        EXPECT_EQ(failure, timedOut);
        EXPECT_EQ(fileBytes(QStringLiteral("relatorio.txt")), QByteArray("antigo\r\n"));
        EXPECT_TRUE(messages.shown.isEmpty());
        EXPECT_TRUE(server.storedNames().isEmpty());
        EXPECT_TRUE(browser.opened.isEmpty());
        break;
    case Moment::Summary: {
        // The report is written, sent and opened; only its summary is missing.
        EXPECT_EQ(failure, QString());
        EXPECT_EQ(messages.shown, QStringList{success + summaryMissing + timedOut});
        const QByteArray report = fileBytes(QStringLiteral("relatorio.txt"));
        EXPECT_NE(report, QByteArray("antigo\r\n"));
        ASSERT_EQ(server.storedNames().size(), 1);
        EXPECT_EQ(server.stored(server.storedNames()[0]), report);
        EXPECT_EQ(browser.opened, QStringList{viewer + server.storedNames()[0]});
        break;
    }
    }
    if (peer) {
        EXPECT_EQ(peer->sessions(), 1);
        EXPECT_EQ(peer->cancels(), 1) << "the statement that timed out must be cancelled";
    }

    clear();
    messages.shown.clear();
    EXPECT_EQ(run(), QString());
    EXPECT_EQ(messages.shown, QStringList{success});
    EXPECT_EQ(conexao.serverConnectionNumber(), timedOutOn + 1);
    EXPECT_TRUE(server.storedNames().contains(browser.opened.value(browser.opened.size() - 1).mid(viewer.size())
                                              + QStringLiteral(".resumo")));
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

} // namespace
} // namespace commandWaits
#endif
