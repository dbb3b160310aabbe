#include "support/FtpTestServer.h"

#include "report/publish/FtpTls.h"
#include "support/TestCertificates.h"

#include <QDir>
#include <QFile>

#include <stdexcept>

namespace {

const QString user = QStringLiteral("reporter");
const QString password = QStringLiteral("s3cret");

} // namespace

FtpTestServer::FtpTestServer(FtpAccount::Tls tls) : tls_(tls)
{
    if (!home_.isValid() || !QDir(home_.path()).mkpath(QStringLiteral("httpdocs/quorvel")))
        throw std::runtime_error("cannot make the FTP server's home");
    QStringList args{QStringLiteral(QUORVEL_TEST_REPORT_DIR "/ftp_server.py"), home_.path(), user, password};
    if (tls_ == FtpAccount::Tls::Required) {
        const TestCertificates::Identity& identity =
            TestCertificates::shared().identity(TestCertificates::Kind::Localhost);
        args << identity.certificateFile << identity.keyFile;
    }
    process_.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    process_.start(QStringLiteral("/usr/bin/python3"), args);
    if (!process_.waitForStarted(10000))
        throw std::runtime_error("cannot start the FTP server: " + process_.errorString().toStdString());
    // The launcher prints its port once it accepts connections.
    while (!process_.canReadLine()) {
        if (!process_.waitForReadyRead(10000))
            throw std::runtime_error("the FTP server did not start");
    }
    bool ok = false;
    port_ = process_.readLine().trimmed().toUShort(&ok);
    if (!ok)
        throw std::runtime_error("the FTP server did not say its port");
}

FtpTestServer::~FtpTestServer()
{
    process_.kill();
    process_.waitForFinished(10000);
}

FtpAccount FtpTestServer::account() const
{
    FtpAccount account{QStringLiteral("127.0.0.1"), port_, user, password, tls_, {}};
    if (tls_ == FtpAccount::Tls::Required)
        account.certificatePins << FtpTls::publicKeyPin(
            TestCertificates::shared().identity(TestCertificates::Kind::Localhost).certificate);
    return account;
}

QStringList FtpTestServer::storedNames() const
{
    return QDir(QDir(home_.path()).filePath(QStringLiteral("httpdocs/quorvel")))
        .entryList(QDir::Files, QDir::Name);
}

QByteArray FtpTestServer::stored(const QString& name) const
{
    QFile file(QDir(home_.path()).filePath(QStringLiteral("httpdocs/quorvel/") + name));
    if (!file.open(QIODevice::ReadOnly))
        throw std::runtime_error("nothing stored as " + name.toStdString());
    return file.readAll();
}
