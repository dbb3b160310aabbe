// The production FTP drop box: the real vsftpd with the shipped deploy/vsftpd.conf.
// The desktop program's publisher stores reports there and the report server, run
// as an unprivileged user, serves them; everything else the account could try is
// refused.
#include "report/publish/FtpClient.h"
#include "report/publish/FtpPublisher.h"
#include "report/file/ReportFile.h"
#include "report/publish/RemoteName.h"
#include "support/FailureOf.h"
#include "support/RawHttp.h"
#include "support/Recorders.h"
#include "support/ReportServerProcess.h"
#include "support/TestCertificates.h"
#include "support/VsftpdTestServer.h"

#include <QDir>
#include <QFile>
#include <QHostAddress>
#include <QRegularExpression>
#include <QSslConfiguration>
#include <QSslSocket>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <sys/stat.h>

#include <memory>
#include <vector>

namespace {

const QString dropBoxSiteUrl = QStringLiteral("https://reports.example");
const QString dropBoxViewerPrefix = dropBoxSiteUrl + QStringLiteral("/quorvel?f=");
// A report as a Windows installation sends it: CR LF, windows-1252 bytes.
const QByteArray reportBytes("01/01/2018;EQUIPE S\xC3O JOS\xC9;Jos\xE9 da Concei\xE7\xE3o;3\r\n"
                             "02/01/2018;EQUIPE S\xC3O JOS\xC9;Ana L\xFA\x63ia;1\r\n");
// Longest wait for one reply of the server, far above what a local vsftpd needs.
const int replyLimitMs = 10000;

struct Reply {
    int code = 0;
    QString text;
};

// A bare control connection, to say to the server what the desktop program never would.
// It turns TLS after a 220 greeting ("AUTH TLS"), unless asked to stay plain.
class ControlConnection {
public:
    enum class Tls { On, Off };

    // source: the loopback address to connect from.
    explicit ControlConnection(quint16 port, const QHostAddress& source = QHostAddress::LocalHost, Tls tls = Tls::On)
    {
        if (!socket_.bind(source))
            throw std::runtime_error("cannot bind to " + source.toString().toStdString());
        socket_.connectToHost(QHostAddress::LocalHost, port);
        if (!socket_.waitForConnected(replyLimitMs))
            throw std::runtime_error("cannot connect to vsftpd");
        greeting = receive();
        if (tls == Tls::Off || greeting.code != 220)
            return;
        if (send(QStringLiteral("AUTH TLS")).code != 234)
            throw std::runtime_error("vsftpd refused AUTH TLS");
        socket_.setSslConfiguration(tlsConfiguration());
        socket_.startClientEncryption();
        if (!socket_.waitForEncrypted(replyLimitMs))
            throw std::runtime_error("no TLS with vsftpd: " + socket_.errorString().toStdString());
    }

    // The server under test is judged here, not its certificate: the tests' authority
    // and the session kept, for data connections that resume it.
    static QSslConfiguration tlsConfiguration()
    {
        QSslConfiguration configuration = QSslConfiguration::defaultConfiguration();
        configuration.setCaCertificates({TestCertificates::shared().authority()});
        configuration.setSslOption(QSsl::SslOptionDisableSessionPersistence, false);
        return configuration;
    }

    const QSslSocket& socket() const { return socket_; }

    Reply send(const QString& line)
    {
        socket_.write(line.toUtf8() + "\r\n");
        socket_.flush();
        return receive();
    }

    Reply greeting;

    // Reads a whole reply, multi-line ones to their last line ("ddd text").
    Reply receive()
    {
        Reply reply;
        for (;;) {
            while (!socket_.canReadLine()) {
                if (!socket_.waitForReadyRead(replyLimitMs))
                    return reply; // code 0: no reply
            }
            const QString line = QString::fromUtf8(socket_.readLine()).trimmed();
            reply.text += line + QLatin1Char('\n');
            if (line.size() >= 4 && line.at(3) == QLatin1Char(' ')) {
                reply.code = line.left(3).toInt();
                return reply;
            }
        }
    }

private:
    QSslSocket socket_;
};

class DropBoxTest : public ::testing::Test {
protected:
    DropBoxTest() { client_.setAccount(server_.account()); }

    // Publishes the report as the desktop program does; returns its remote name.
    QString publish(const QByteArray& bytes)
    {
        const QString local = work_.filePath(QStringLiteral("relatorio.txt"));
        QFile file(local);
        EXPECT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        file.write(bytes);
        file.close();
        publisher_.publish(ReportFile(local));
        EXPECT_EQ(browser_.opened.size(), 1);
        return browser_.opened.value(0).mid(dropBoxViewerPrefix.size());
    }

    // Logs in and changes into the report folder, as publishing does.
    void logIn(ControlConnection& control)
    {
        EXPECT_EQ(control.send(QStringLiteral("USER ") + server_.account().user).code, 331);
        EXPECT_EQ(control.send(QStringLiteral("PASS ") + server_.account().password).code, 230);
        EXPECT_EQ(control.send(QStringLiteral("PBSZ 0")).code, 200);
        EXPECT_EQ(control.send(QStringLiteral("PROT P")).code, 200);
        EXPECT_EQ(control.send(QStringLiteral("TYPE I")).code, 200);
        EXPECT_EQ(control.send(QStringLiteral("CWD /httpdocs/quorvel/")).code, 250);
    }

    QByteArray stored(const QString& name) const
    {
        QFile file(QDir(server_.reportFolder()).filePath(name));
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("<missing>");
    }

    VsftpdTestServer server_;
    QTemporaryDir work_;
    FtpClient client_;
    RecordingBrowser browser_;
    FtpPublisher publisher_{client_, browser_, dropBoxSiteUrl};
};

TEST_F(DropBoxTest, StoresTheReportForTheReportServersGroupOnly)
{
    const QString name = publish(reportBytes);
    // The report server's account, not root, so that the file's rights decide.
    ReportServerProcess reportServer(
        server_.root(), ReportServerProcess::Account{VsftpdTestServer::reportServerUser,
                                                     VsftpdTestServer::reportServerGroup});
    const RawHttp::Response page = RawHttp::request(reportServer.port(), "/quorvel?f=" + name.toLatin1());

    EXPECT_EQ(stored(name), reportBytes);
    EXPECT_FALSE(client_.isConnected());
    struct stat file {};
    struct stat folder {};
    ASSERT_EQ(::stat(QFile::encodeName(QDir(server_.reportFolder()).filePath(name)).constData(), &file), 0);
    ASSERT_EQ(::stat(QFile::encodeName(server_.reportFolder()).constData(), &folder), 0);
    // Read by the group only: not by others, nor by the account that wrote it.
    EXPECT_EQ(file.st_mode & 07777, mode_t(0040));
    EXPECT_EQ(file.st_gid, folder.st_gid);
    EXPECT_EQ(page.status, 200) << page.body.toStdString();
    EXPECT_TRUE(page.body.contains("janeiro de 2018"));
    EXPECT_TRUE(page.body.contains("Jos\u00e9 da Concei\u00e7\u00e3o")) << page.body.toStdString();
}

struct RefusedCommand {
    const char* what;
    QString command; // {name} stands for a stored report's name
    bool passive;    // sent after PASV, so that a missing data connection is not the reason
    int code;
};

TEST_F(DropBoxTest, RefusesEverythingButStoringANewFile)
{
    const QString name = publish(reportBytes);
    ControlConnection control(server_.account().port);
    logIn(control);

    const RefusedCommand table[] = {
        {"listing", QStringLiteral("LIST"), true, 550},
        {"name listing", QStringLiteral("NLST"), true, 550},
        {"download", QStringLiteral("RETR {name}"), true, 550},
        {"append", QStringLiteral("APPE {name}"), true, 550},
        {"overwrite", QStringLiteral("STOR {name}"), true, 553},
        {"delete", QStringLiteral("DELE {name}"), false, 550},
        {"rename", QStringLiteral("RNFR {name}"), false, 550},
        {"make a folder", QStringLiteral("MKD extra"), false, 550},
        {"remove a folder", QStringLiteral("RMD /httpdocs/quorvel"), false, 550},
        {"change mode", QStringLiteral("SITE CHMOD 0644 {name}"), false, 550},
        {"size of a file", QStringLiteral("SIZE {name}"), false, 550},
        {"listing on the control connection", QStringLiteral("STAT /httpdocs/quorvel"), false, 550},
        {"active mode", QStringLiteral("PORT 127,0,0,1,4,1"), false, 550},
    };
    for (const RefusedCommand& row : table) {
        SCOPED_TRACE(row.what);
        if (row.passive) {
            ASSERT_EQ(control.send(QStringLiteral("PASV")).code, 227);
        }
        const Reply reply = control.send(QString(row.command).replace(QStringLiteral("{name}"), name));
        EXPECT_EQ(reply.code, row.code) << reply.text.toStdString();
    }

    // Still logged in and answering, and nothing changed.
    EXPECT_EQ(control.send(QStringLiteral("NOOP")).code, 200);
    EXPECT_EQ(QDir(server_.reportFolder()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot), QStringList{name});
    EXPECT_EQ(stored(name), reportBytes);
}

struct RefusedLogin {
    const char* what;
    QString user;
    QString password;
};

TEST_F(DropBoxTest, RefusesEveryOtherLogin)
{
    const RefusedLogin table[] = {
        {"anonymous", QStringLiteral("anonymous"), QStringLiteral("guest@example.org")},
        {"anonymous by its other name", QStringLiteral("ftp"), QStringLiteral("guest@example.org")},
        {"the upload account with a wrong password", server_.account().user, QStringLiteral("relatorio")},
        {"the system user uploads run as", QStringLiteral("daemon"), QString()},
        {"root", QStringLiteral("root"), QString()},
    };
    for (const RefusedLogin& row : table) {
        SCOPED_TRACE(row.what);
        ControlConnection control(server_.account().port);
        control.send(QStringLiteral("USER ") + row.user);
        const Reply reply = control.send(QStringLiteral("PASS ") + row.password);
        EXPECT_EQ(reply.code, 530) << reply.text.toStdString();
        EXPECT_EQ(control.send(QStringLiteral("PASV")).code, 530);
    }
}

// Hosts that open connections and say nothing, as many as each may, from five
// addresses: a client from yet another address still gets in.
TEST_F(DropBoxTest, IdleConnectionsFromOtherAddressesDoNotLockAClientOut)
{
    const int attackers = 5;
    const int connectionsEach = 12;
    std::vector<std::unique_ptr<ControlConnection>> idle;
    int refusedFromOneAddress = 0;
    for (int a = 0; a < attackers; ++a) {
        const QHostAddress source(QStringLiteral("127.0.0.%1").arg(2 + a));
        for (int c = 0; c < connectionsEach; ++c) {
            idle.push_back(std::make_unique<ControlConnection>(server_.account().port, source));
            if (a == 0 && idle.back()->greeting.code == 421)
                ++refusedFromOneAddress;
        }
    }
    // One address is held to its share.
    EXPECT_GT(refusedFromOneAddress, 0);

    ControlConnection client(server_.account().port, QHostAddress(QStringLiteral("127.0.0.%1").arg(2 + attackers)));
    EXPECT_EQ(client.greeting.code, 220) << client.greeting.text.toStdString();
    logIn(client);
}

TEST_F(DropBoxTest, KeepsNoReportNameInItsLog)
{
    const QString name = publish(reportBytes);
    EXPECT_EQ(stored(name), reportBytes);
    const QByteArray log = server_.log();
    EXPECT_FALSE(log.contains(name.toLatin1())) << log.toStdString();
}

struct StoredName {
    const char* what;
    QString name;
    bool stored;
};

// The data port of a "227 Entering Passive Mode (h1,h2,h3,h4,p1,p2)." reply.
quint16 passivePort(const Reply& reply)
{
    static const QRegularExpression numbers(QStringLiteral("\\((\\d+),(\\d+),(\\d+),(\\d+),(\\d+),(\\d+)\\)"));
    const QRegularExpressionMatch match = numbers.match(reply.text);
    return match.hasMatch() ? quint16(match.captured(5).toUInt() * 256 + match.captured(6).toUInt()) : 0;
}

TEST_F(DropBoxTest, StoresOnlyNamesThatMayBeReports)
{
    const QString report = RemoteName().create();
    const StoredName table[] = {
        {"web server settings", QStringLiteral(".htaccess"), false},
        {"web server settings by path", QStringLiteral("/httpdocs/quorvel/.htaccess"), false},
        {"a hidden file", QStringLiteral(".") + report, false},
        {"an index page", QStringLiteral("index.html"), false},
        {"an index page by path", QStringLiteral("/httpdocs/quorvel/index.php"), false},
        {"a report's name", report, true},
    };
    ControlConnection control(server_.account().port);
    logIn(control);
    for (const StoredName& row : table) {
        SCOPED_TRACE(row.what);
        const Reply pasv = control.send(QStringLiteral("PASV"));
        ASSERT_EQ(pasv.code, 227);
        QSslSocket data;
        data.connectToHost(QHostAddress::LocalHost, passivePort(pasv));
        ASSERT_TRUE(data.waitForConnected(replyLimitMs));
        const Reply reply = control.send(QStringLiteral("STOR ") + row.name);
        if (!row.stored) {
            EXPECT_EQ(reply.code, 550) << reply.text.toStdString();
            continue;
        }
        EXPECT_EQ(reply.code, 150) << reply.text.toStdString();
        data.setSslConfiguration(control.socket().sslConfiguration());
        data.setPeerVerifyName(QStringLiteral("localhost"));
        data.startClientEncryption();
        ASSERT_TRUE(data.waitForEncrypted(replyLimitMs)) << data.errorString().toStdString();
        data.write(reportBytes);
        data.disconnectFromHost();
        if (data.state() != QAbstractSocket::UnconnectedState)
            data.waitForDisconnected(replyLimitMs);
        EXPECT_EQ(control.receive().code, 226);
    }
    EXPECT_EQ(QDir(server_.reportFolder()).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot),
              QStringList{report});
}

// FEAT would otherwise list what the account may not use (EPSV, MDTM, REST, SIZE).
TEST_F(DropBoxTest, AdvertisesNoFeatures)
{
    ControlConnection control(server_.account().port);
    logIn(control);
    const Reply reply = control.send(QStringLiteral("FEAT"));
    EXPECT_NE(reply.code, 211) << reply.text.toStdString();
    for (const char* feature : {"EPSV", "MDTM", "REST", "SIZE"})
        EXPECT_FALSE(reply.text.contains(QLatin1StringView(feature))) << reply.text.toStdString();
}

TEST_F(DropBoxTest, RefusesAFileOverTheSizeLimit)
{
    const QString local = work_.filePath(QStringLiteral("large.txt"));
    QFile file(local);
    ASSERT_TRUE(file.open(QIODevice::ReadWrite | QIODevice::Truncate));
    ASSERT_TRUE(file.resize(VsftpdTestServer::fileSizeLimit() + 1));
    const QString name = RemoteName().create();

    client_.connectToServer();
    client_.changeDirectory(QStringLiteral("/httpdocs/quorvel/"));
    EXPECT_TRUE(failureOf([&] { client_.upload(file, name); }).has_value());
    client_.disconnectFromServer();

    // At most the limit is stored: the report server refuses a file that size anyway.
    const QFileInfo stored(QDir(server_.reportFolder()).filePath(name));
    EXPECT_LE(stored.exists() ? stored.size() : 0, VsftpdTestServer::fileSizeLimit());
}

// Nothing of a session goes in clear: not the login, not a file, not a data connection
// that a third party opened in place of the client's (it would not resume the control
// connection's TLS session).
TEST_F(DropBoxTest, RequiresTlsForTheLoginAndEveryTransfer)
{
    ControlConnection plain(server_.account().port, QHostAddress::LocalHost, ControlConnection::Tls::Off);
    const Reply plainUser = plain.send(QStringLiteral("USER ") + server_.account().user);
    EXPECT_EQ(plainUser.code, 530) << plainUser.text.toStdString();

    const QString name = RemoteName().create();
    ControlConnection control(server_.account().port);
    logIn(control);
    // Clear data connections: refused when one would start.
    EXPECT_EQ(control.send(QStringLiteral("PROT C")).code, 200);
    EXPECT_EQ(control.send(QStringLiteral("PASV")).code, 227);
    const Reply clear = control.send(QStringLiteral("STOR ") + name);
    EXPECT_EQ(clear.code, 522) << clear.text.toStdString();
    EXPECT_EQ(control.send(QStringLiteral("PROT P")).code, 200);

    // A data connection that starts a TLS session of its own.
    const Reply pasv = control.send(QStringLiteral("PASV"));
    ASSERT_EQ(pasv.code, 227);
    QSslSocket data;
    data.connectToHost(QHostAddress::LocalHost, passivePort(pasv));
    ASSERT_TRUE(data.waitForConnected(replyLimitMs));
    EXPECT_EQ(control.send(QStringLiteral("STOR ") + name).code, 150);
    data.setSslConfiguration(ControlConnection::tlsConfiguration());
    data.setPeerVerifyName(QStringLiteral("localhost"));
    data.startClientEncryption();
    data.waitForEncrypted(replyLimitMs);
    data.write(reportBytes);
    data.flush();
    data.waitForDisconnected(replyLimitMs);
    const Reply refused = control.receive();
    EXPECT_EQ(refused.code, 522) << refused.text.toStdString();
    // vsftpd made the file at STOR and leaves it empty.
    EXPECT_EQ(QFileInfo(QDir(server_.reportFolder()).filePath(name)).size(), 0);
}

} // namespace
