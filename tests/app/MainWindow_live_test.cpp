// The main window with the program's own commands: the buttons reach the test
// PostgreSQL and a real FTP server, and every outcome reaches the displays.
#include "app/FormButton.h"
#include "app/LabeledEdit.h"
#include "app/Unit1.h"
#include "common/Settings.h"

#include "support/EsusFixture.h"
#include "support/FtpTestServer.h"
#include "support/Psql.h"
#include "support/QtPrinters.h"
#include "support/Recorders.h"
#include "support/TempWorkingDirectory.h"
#include "support/TestCluster.h"

#include <QComboBox>
#include <QFile>
#include <QLocale>
#include <QTest>

#include <gtest/gtest.h>

#include <memory>

namespace {

const QString kSite = QStringLiteral("https://www.example.test");

class MainWindowLive : public ::testing::Test {
protected:
    static void SetUpTestSuite() { EsusFixture::load(TestCluster::get(), TestCluster::get().utf8Database); }

    MainWindowLive()
    {
        settings = server.settings();
        settings.databasePassword = TestCluster::get().password;
        settings.siteBaseUrl = kSite;
        settings.reportCodePage = QStringLiteral("windows-1252");
        form = std::make_unique<TForm1>(TForm1::Services{settings, messages, errors, browser, {}, {}});
        // The cluster's database has the e-SUS name of the test set-up.
        form->conexao.settings.Database = TestCluster::get().utf8Database;
    }

    void connectToCluster()
    {
        form->edIp->setText(TestCluster::get().host);
        form->edPorta->setText(QString::number(TestCluster::get().port));
        QTest::mouseClick(form->Conectar, Qt::LeftButton);
    }

    void report(const QString& month, const QString& year)
    {
        form->edMes->setEditText(month);
        form->edAno->setEditText(year);
        QTest::mouseClick(form->Button4, Qt::LeftButton);
    }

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
    const QString firstDate = QLocale::system().toString(QDate(2018, 5, 10), QLocale::ShortFormat);
    EXPECT_TRUE(bytes.startsWith((firstDate + QStringLiteral(";EQUIPE RURAL;JOSÉ DA SILVA; FILHO;2\r\n")).toLatin1()))
        << bytes.toStdString();
    ASSERT_EQ(server.storedNames().size(), 1);
    EXPECT_EQ(server.stored(server.storedNames().first()), bytes);
    EXPECT_EQ(browser.opened, QStringList{kSite + QStringLiteral("/quorvel?f=") + server.storedNames().first()});
}

TEST_F(MainWindowLive, FailuresReachTheErrorDisplayAndTheWindowGoesOn)
{
    report(QStringLiteral("abc"), QStringLiteral("2018"));
    EXPECT_EQ(errors.shown, QStringList{QStringLiteral("'abc' is not a valid integer value.")});

    form->edPorta->setText(QStringLiteral("5433 "));
    QTest::mouseClick(form->Conectar, Qt::LeftButton);
    EXPECT_EQ(errors.shown.value(1), QStringLiteral("'5433 ' is not a valid integer value."));

    // No server behind the port: the client library says why.
    form->edPorta->setText(QStringLiteral("1"));
    QTest::mouseClick(form->Conectar, Qt::LeftButton);
    EXPECT_TRUE(errors.shown.value(2).startsWith(QStringLiteral("SQL Error: "))) << errors.shown.value(2).toStdString();
    EXPECT_TRUE(errors.shown.value(2).endsWith(u'.'));

    EXPECT_TRUE(messages.shown.isEmpty());
    EXPECT_TRUE(server.storedNames().isEmpty());
    EXPECT_TRUE(browser.opened.isEmpty());

    connectToCluster();
    EXPECT_EQ(messages.shown, QStringList{QStringLiteral("Conectou!")});
}

TEST_F(MainWindowLive, ClosingTheWindowEndsTheServerConnection)
{
    connectToCluster();
    report(QStringLiteral("05"), QStringLiteral("2018"));
    ASSERT_TRUE(form->conexao.isOpen());
    const QString pid = psql(TestCluster::get().utf8Database,
                             QStringLiteral("select pid from pg_stat_activity where datname = current_database() "
                                            "and pid <> pg_backend_pid() and backend_type = 'client backend'"));
    ASSERT_FALSE(pid.isEmpty());
    form.reset();
    EXPECT_TRUE(backendEnded(pid));
}

} // namespace
