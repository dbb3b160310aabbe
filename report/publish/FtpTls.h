#pragma once

#include "common/Failure.h"

#include <QByteArray>
#include <QList>
#include <QSslConfiguration>
#include <QSslError>
#include <QString>

#include <optional>

class QSslCertificate;
class QSslSocket;
struct FtpAccount;

// What the FTP client's TLS (RFC 4217) asks of a server's certificate, and the texts
// the user reads when it is not met. Each names what did not match, since the person
// who reads it has to tell the server's keeper.
namespace FtpTls {

// The settings of every TLS connection of a session: TLS 1.2, the peer's
// certificate verified, and sessions kept so that the data connections resume the
// control connection's (servers such as vsftpd refuse a data connection that does
// not). Roots not empty: trusted instead of the system's store.
QSslConfiguration configuration(const QList<QSslCertificate>& trustedRoots);

// The SHA-256 digest of the certificate's public key (its SubjectPublicKeyInfo, DER),
// as `openssl x509 -pubkey | openssl pkey -pubin -outform der | openssl dgst -sha256
// -binary` prints it: what [ftp] CertificatePins lists, in base64.
QByteArray publicKeyPin(const QSslCertificate& certificate);

// Prepares the connected socket, right before its handshake, to be judged after it by
// the account's rules:
// without pins, the TLS library refuses any certificate error itself; with pins, the
// errors are collected and judged by acceptedPeer.
void prepare(QSslSocket& socket, const FtpAccount& account);

// After a successful handshake on a socket prepared as above: nothing when its
// certificate is accepted, otherwise the failure to raise before anything is sent.
// With pins, the key must be one of them, and only errors of trust (no authority
// vouches for the certificate) are forgiven: a wrong name or a date still fails.
std::optional<Failure> acceptedPeer(const QSslSocket& socket, const FtpAccount& account);

// The failure of a handshake that did not succeed, from its errors, its socket error
// and whether its time limit ran out.
Failure handshakeFailure(const QSslSocket& socket, const FtpAccount& account, bool timedOut);

// "The server sent bytes between 234 and the handshake": the session ends there.
Failure bytesBeforeHandshake();

// The server refused AUTH TLS, with its reply's text.
Failure refused(const QString& replyText);

// A data connection whose certificate is not the control connection's.
Failure otherDataCertificate();

} // namespace FtpTls
