// Publishing against a real FTP server: Debian's pyftpdlib on a free loopback port,
// requiring TLS as the drop box does.
#include "common/Failure.h"
#include "common/ReportAddress.h"
#include "report/publish/FtpClient.h"
#include "report/publish/FtpPublisher.h"
#include "report/file/ReportFile.h"
#include "support/FailureOf.h"
#include "support/FtpTestServer.h"
#include "support/Recorders.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

const QString siteBaseUrl = QStringLiteral("https://reports.example");
const QString viewerPrefix = siteBaseUrl + QStringLiteral("/quorvel?f=");

class LivePublishTest : public ::testing::Test {
protected:
    LivePublishTest() { client_.setAccount(server_.account()); }

    QString writeLocal(const QByteArray& bytes)
    {
        const QString path = work_.filePath(QStringLiteral("relatorio.txt"));
        QFile file(path);
        EXPECT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        file.write(bytes);
        return path;
    }

    // Publishes and returns the remote name the browser was sent to.
    QString publish(const QString& localPath)
    {
        const qsizetype before = browser_.opened.size();
        publisher_.publish(ReportFile(localPath));
        EXPECT_EQ(browser_.opened.size(), before + 1);
        const QString address = browser_.opened.value(before);
        EXPECT_TRUE(address.startsWith(viewerPrefix)) << address.toStdString();
        return address.mid(viewerPrefix.size());
    }

    QByteArray stored(const QString& name) { return server_.stored(name); }

    FtpTestServer server_;
    QTemporaryDir work_;
    FtpClient client_;
    RecordingBrowser browser_;
    FtpPublisher publisher_{client_, browser_, siteBaseUrl};
};

TEST_F(LivePublishTest, StoresTheFileByteForByte)
{
    // CR LF line ends, bytes above 127, and more than one transfer chunk.
    QByteArray bytes("01/03/2024;Equipe \xC1gua Boa;Jos\xE9 da Concei\xE7\xE3o;3\r\n");
    for (int i = 0; bytes.size() < 200 * 1024; ++i)
        bytes += char(i % 256);
    bytes += "\r\n";

    const QString name = publish(writeLocal(bytes));

    EXPECT_EQ(stored(name), bytes);
    EXPECT_FALSE(client_.isConnected());
}

TEST_F(LivePublishTest, StoresAnEmptyFileEmpty)
{
    const QString name = publish(writeLocal(QByteArray()));

    EXPECT_TRUE(stored(name).isEmpty());
}

TEST_F(LivePublishTest, TwoRunsStoreUnderTwoWellFormedNames)
{
    const QString localPath = writeLocal("01/03/2024;Equipe 1;Ana;1\r\n");

    const QString first = publish(localPath);
    const QString second = publish(localPath);

    EXPECT_NE(first, second);
    for (const QString& name : {first, second}) {
        EXPECT_TRUE(ReportAddress::isIssuedName(name)) << name.toStdString();
        EXPECT_EQ(stored(name), QByteArray("01/03/2024;Equipe 1;Ana;1\r\n"));
    }
}

TEST_F(LivePublishTest, WrongPasswordIsTheServersText)
{
    FtpAccount account = server_.account();
    account.password = QStringLiteral("wrong");
    client_.setAccount(account);
    EXPECT_EQ(failureOf([&] { publisher_.publish(ReportFile(writeLocal("x\r\n"))); }),
              QStringLiteral("Authentication failed.\n"));
    EXPECT_EQ(browser_.opened, QStringList());
}

// The program never falls back to plain FTP: against a server without TLS it sends
// nothing after "AUTH TLS", and against a server that requires TLS a session with TLS
// off is refused at the login.
TEST(LivePublishTls, NeitherSideFallsBackToPlainFtp)
{
    struct Case {
        const char* what;
        FtpAccount::Tls server;
        FtpAccount::Tls client;
        QString failure;
    };
    for (const Case& c : {Case{"plain server", FtpAccount::Tls::Off, FtpAccount::Tls::Required,
                               QStringLiteral("O servidor FTP não aceitou a conexão segura (TLS)")},
                          Case{"TLS server", FtpAccount::Tls::Required, FtpAccount::Tls::Off,
                               QStringLiteral("SSL/TLS required on the control channel")}}) {
        SCOPED_TRACE(c.what);
        FtpTestServer server(c.server);
        FtpAccount account = server.account();
        account.tls = c.client;
        FtpClient client;
        client.setAccount(account);
        RecordingBrowser browser;
        FtpPublisher publisher(client, browser, siteBaseUrl);
        QTemporaryDir work;
        const QString local = work.filePath(QStringLiteral("relatorio.txt"));
        QFile file(local);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write("01/03/2024;Equipe 1;Ana;1\r\n");
        file.close();
        const std::optional<QString> failure = failureOf([&] { publisher.publish(ReportFile(local)); });
        ASSERT_TRUE(failure.has_value());
        EXPECT_TRUE(failure->contains(c.failure)) << failure->toStdString();
        EXPECT_EQ(server.storedNames(), QStringList());
        EXPECT_EQ(browser.opened, QStringList());
    }
}

} // namespace
