// The main window with the program's own commands: the buttons reach the test
// PostgreSQL and a real FTP server, and every outcome reaches the displays.
#include "app/FormButton.h"
#include "app/LabeledEdit.h"
#include "app/Settings.h"
#include "app/Unit1.h"
#include "common/SummaryFileLayout.h"
#include "db/Connection.h"

#include "support/EsusFixture.h"
#include "support/FtpTestServer.h"
#include "support/Psql.h"
#include "support/QtPrinters.h"
#include "support/Recorders.h"
#include "support/SilentListener.h"
#include "support/TempWorkingDirectory.h"
#include "support/TestCluster.h"

#include <QApplication>
#include <QComboBox>
#include <QCursor>
#include <QEvent>
#include <QTimer>
#include <QFile>
#include <QLocale>
#include <QTest>

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <optional>
#include <utility>
#include <vector>

namespace {

// Calls `painted` after each paint event of a widget.
class PaintWatch : public QObject {
public:
    PaintWatch(QWidget* widget, std::function<void()> painted) : painted_(std::move(painted))
    {
        widget->installEventFilter(this);
    }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() == QEvent::Paint)
            painted_();
        return QObject::eventFilter(watched, event);
    }

private:
    std::function<void()> painted_;
};

const QString kSite = QStringLiteral("https://www.example.test");

class MainWindowLive : public ::testing::Test {
protected:
    // Loads the data once for the whole suite, so the tests share it and must not depend on
    // changing it.
    static void SetUpTestSuite() { EsusFixture::load(TestCluster::get(), TestCluster::get().utf8Database); }

    // Fills in the settings before the form is built, because the form receives them through its
    // services.
    MainWindowLive()
    {
        const FtpAccount ftp = server.account();
        settings.ftpHost = ftp.host;
        settings.ftpPort = ftp.port;
        settings.ftpTls = ftp.tls;
        settings.ftpCertificatePins = ftp.certificatePins;
        settings.ftpUsername = ftp.user;
        settings.ftpPassword = ftp.password;
        settings.databasePassword = TestCluster::get().password;
        settings.siteBaseUrl = kSite;
        settings.reportCodePage = QStringLiteral("windows-1252");
        // The last two services are the command hooks. Left empty, they let the form run its real
        // connect and report commands.
        form = std::make_unique<TForm1>(TForm1::Services{settings, messages, errors, browser, {}, {}});
        // The cluster's database has the e-SUS name of the test set-up.
        form->conexao.settings.Database = TestCluster::get().utf8Database;
    }

    // Goes through the edits and a real click, so reading the fields and the handler's guard are
    // tested too.
    void connectToCluster()
    {
        form->edIp->setText(TestCluster::get().host);
        form->edPorta->setText(QString::number(TestCluster::get().port));
        QTest::mouseClick(form->Conectar, Qt::LeftButton);
    }

    // setEditText accepts text that is not in the list, which lets a test enter a month such as
    // abc.
    void report(const QString& month, const QString& year)
    {
        form->edMes->setEditText(month);
        form->edAno->setEditText(year);
        QTest::mouseClick(form->Button4, Qt::LeftButton);
    }

    // Members are destroyed in reverse order, so the form goes first, while the displays, the
    // browser, the settings and the server it was given still exist. The working directory comes
    // first so that it outlasts them all.
    TempWorkingDirectory cwd;
    FtpTestServer server;
    Settings settings;
    RecordingMessages messages;
    RecordingErrors errors;
    RecordingBrowser browser;
    std::unique_ptr<TForm1> form;
};

TEST_F(MainWindowLive, ConnectsAndPublishesTheMonthFromTheWindow)
{
    connectToCluster();
    EXPECT_EQ(messages.shown, QStringList{QStringLiteral("Conectou!")});
    EXPECT_TRUE(errors.shown.isEmpty());

    report(QStringLiteral("05"), QStringLiteral("2018"));
    EXPECT_TRUE(errors.shown.isEmpty()) << errors.shown.join(u'|').toStdString();
    EXPECT_EQ(messages.shown.value(1),
              QStringLiteral("Dados recuperados com sucesso! Clique ok e aguarde ser montado o relatório!"));

    QFile file(QStringLiteral("relatorio.txt"));
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const QByteArray bytes = file.readAll();
    // The first expected row, its date written in the system's short format.
    const QString firstRow = EsusFixture::month(EsusFixture::Generation::Original, 2018, 5).expectedRows().value(0);
    const QString firstDate
        = QLocale::system().toString(QDate::fromString(firstRow.left(10), Qt::ISODate), QLocale::ShortFormat);
    EXPECT_TRUE(bytes.startsWith((firstDate + firstRow.mid(19) + QStringLiteral("\r\n")).toLatin1()))
        << bytes.toStdString();
    // The report, and its summary beside it under the same name.
    const QStringList stored = server.storedNames();
    ASSERT_EQ(stored.size(), 2);
    EXPECT_EQ(stored.value(1), stored.value(0) + QStringLiteral(".resumo"));
    EXPECT_EQ(server.stored(stored.first()), bytes);
    EXPECT_TRUE(server.stored(stored.value(1))
                    .startsWith(QByteArray(SummaryFileLayout::formatKind) + ';' + SummaryFileLayout::formatVersion
                                + "\r\ncompetencia;2018-05\r\n"));
    EXPECT_EQ(browser.opened, QStringList{kSite + QStringLiteral("/quorvel?f=") + stored.first()});
}

TEST_F(MainWindowLive, FailuresReachTheErrorDisplayAndTheWindowGoesOn)
{
    report(QStringLiteral("abc"), QStringLiteral("2018"));
    EXPECT_EQ(errors.shown, QStringList{QStringLiteral("'abc' is not a valid integer value.")});

    // The trailing blank is deliberate: the port is not trimmed before it is converted.
    form->edPorta->setText(QStringLiteral("5433 "));
    QTest::mouseClick(form->Conectar, Qt::LeftButton);
    EXPECT_EQ(errors.shown.value(1), QStringLiteral("'5433 ' is not a valid integer value."));

    // No server behind the port: the client library says why.
    form->edPorta->setText(QStringLiteral("1"));
    QTest::mouseClick(form->Conectar, Qt::LeftButton);
    EXPECT_TRUE(errors.shown.value(2).startsWith(QStringLiteral("SQL Error: "))) << errors.shown.value(2).toStdString();
    EXPECT_TRUE(errors.shown.value(2).endsWith(u'.'));

    // None of the three failures may leave a success message, an upload or an opened page behind.
    EXPECT_TRUE(messages.shown.isEmpty());
    EXPECT_TRUE(server.storedNames().isEmpty());
    EXPECT_TRUE(browser.opened.isEmpty());

    // The same window must still connect after the failures, so no state from them may block it.
    connectToCluster();
    EXPECT_EQ(messages.shown, QStringList{QStringLiteral("Conectou!")});
}

// Peers that never answer, as a firewall that drops packets or a hung server: both the
// connect command and the report's own connect give up at the connect limit with a
// message saying what to check, instead of freezing the window.
TEST_F(MainWindowLive, APeerThatNeverAnswersEndsInAnSqlError)
{
    const SilentListener dropsPackets(SilentListener::Kind::AcceptsNothing);
    const SilentListener hung(SilentListener::Kind::NeverReplies);
    const QString timedOut = QStringLiteral("SQL Error: tempo esgotado\nO servidor do banco de dados não respondeu em "
                                            "10 segundos. Confira o IP e a porta e tente novamente.");

    form->edIp->setText(QStringLiteral("127.0.0.1"));
    for (const quint16 port : {dropsPackets.port(), hung.port()}) {
        form->edPorta->setText(QString::number(port));
        QTest::mouseClick(form->Conectar, Qt::LeftButton);
    }
    form->conexao.settings.HostName = QStringLiteral("127.0.0.1");
    form->conexao.settings.Port = hung.port();
    report(QStringLiteral("05"), QStringLiteral("2018"));
    EXPECT_EQ(errors.shown, QStringList(3, timedOut));

    EXPECT_TRUE(messages.shown.isEmpty());
    EXPECT_TRUE(server.storedNames().isEmpty());
}

// While a report waits on the database, here on a table another session has locked, the
// window shows the wait cursor and still repaints; both end with the report.
TEST_F(MainWindowLive, AReportWaitingOnTheDatabaseShowsTheWaitCursorAndRepaints)
{
    connectToCluster();
    Connection locker;
    locker.settings = form->conexao.settings;
    locker.open();
    ASSERT_TRUE(locker.execute("begin").succeeded());
    ASSERT_TRUE(locker.execute("lock table tb_cds_visita_domiciliar in access exclusive mode").succeeded());
    form->conexao.setStatementLimitForTests(1500);
    form->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(form.get()));

    // The cursor of each paint of the window's face asked for while the report runs.
    const auto cursorShape = [] {
        const QCursor* cursor = QApplication::overrideCursor();
        return cursor ? std::optional(cursor->shape()) : std::nullopt;
    };
    std::vector<std::optional<Qt::CursorShape>> paintedWith;
    bool asked = false;
    PaintWatch watch(form->centralWidget(), [&] {
        if (asked)
            paintedWith.push_back(cursorShape());
    });
    // Asked for once the statement waits: only a window that handles its events
    // meanwhile paints before the report ends.
    QTimer::singleShot(300, form.get(), [&] {
        asked = true;
        form->centralWidget()->update();
    });
    report(QStringLiteral("05"), QStringLiteral("2018"));
    const std::vector<std::optional<Qt::CursorShape>> duringTheReport = paintedWith;
    asked = false;

    EXPECT_EQ(errors.shown, QStringList{QStringLiteral(
                                "SQL Error: tempo esgotado\nO banco de dados não respondeu em 2 segundos, e a consulta "
                                "foi cancelada. O PEC pode estar processando ou atualizando o banco de dados: tente "
                                "novamente mais tarde.")});
    ASSERT_FALSE(duringTheReport.empty()) << "the window did not repaint while the statement waited";
    EXPECT_EQ(duringTheReport,
              std::vector<std::optional<Qt::CursorShape>>(duringTheReport.size(), Qt::WaitCursor));
    EXPECT_EQ(cursorShape(), std::nullopt);
}

TEST_F(MainWindowLive, ClosingTheWindowEndsTheServerConnection)
{
    connectToCluster();
    report(QStringLiteral("05"), QStringLiteral("2018"));
    // The connection stays open after a report, so there is something for closing the window to
    // end.
    ASSERT_TRUE(form->conexao.isOpen());
    // Leaves out the session that runs this query and the server's background processes, so that
    // the form's session remains. The id must be read now, while that session still exists.
    const QString pid = psql(TestCluster::get().utf8Database,
                             QStringLiteral("select pid from pg_stat_activity where datname = current_database() "
                                            "and pid <> pg_backend_pid() and backend_type = 'client backend'"));
    ASSERT_FALSE(pid.isEmpty());
    // Destroys the form without an explicit disconnect; its destructor has to end the session.
    form.reset();
    EXPECT_TRUE(backendEnded(pid));
}

} // namespace
