#pragma once

#include "report/publish/FtpAccount.h"

#include <QByteArray>
#include <QProcess>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>

// A real FTP server for the tests: Debian's pyftpdlib on a free loopback port, with
// one user whose writable home holds httpdocs/quorvel/. With TLS (the default), the
// server requires it for the login and every transfer, with the tests' localhost
// certificate (TestCertificates), which its account pins. Stopped when destroyed.
class FtpTestServer {
public:
    // Raises std::runtime_error when the server does not come up.
    explicit FtpTestServer(FtpAccount::Tls tls = FtpAccount::Tls::Required);
    ~FtpTestServer();
    FtpTestServer(const FtpTestServer&) = delete;
    FtpTestServer& operator=(const FtpTestServer&) = delete;

    // The server's host, port, user and password, and how its TLS is checked.
    FtpAccount account() const;

    // The user's home, which holds httpdocs/quorvel/.
    QString home() const { return home_.path(); }

    // The names stored in httpdocs/quorvel/, sorted.
    QStringList storedNames() const;
    // A stored file's bytes; raises std::runtime_error when there is none.
    QByteArray stored(const QString& name) const;

private:
    QTemporaryDir home_;
    QProcess process_;
    quint16 port_ = 0;
    FtpAccount::Tls tls_;
};
