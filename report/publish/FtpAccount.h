#pragma once

#include <QByteArray>
#include <QList>
#include <QString>
#include <QtGlobal>

// Where the FTP client connects, how it logs in and how it protects the session.
struct FtpAccount {
    static constexpr quint16 defaultPort = 21;

    // Explicit FTPS (RFC 4217): the control connection turns TLS before the login and
    // every data connection is TLS; or plain FTP, for a server that offers no TLS.
    enum class Tls { Required, Off };

    QString host;
    quint16 port = defaultPort;
    QString user;
    QString password;
    Tls tls = Tls::Required;
    // SHA-256 digests (32 bytes each) of the public keys (SubjectPublicKeyInfo, DER) the
    // server's certificate may carry. None: the certificate must be trusted by the
    // system and name the host. Some: the certificate's key must be one of them, which
    // also admits a certificate the server made for itself.
    QList<QByteArray> certificatePins;
};
