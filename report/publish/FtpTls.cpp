#include "report/publish/FtpTls.h"

#include "report/publish/FtpAccount.h"

#include <QCryptographicHash>
#include <QDateTime>
#include <QSslCertificate>
#include <QSslKey>
#include <QSslSocket>
#include <QStringList>

#include <algorithm>

namespace {

const QString nothingSent = QStringLiteral("\nNada foi enviado.");

// Errors that only say no authority the system trusts vouches for the certificate:
// what a pin stands in for.
bool isTrustError(QSslError::SslError error)
{
    switch (error) {
    case QSslError::SelfSignedCertificate:
    case QSslError::SelfSignedCertificateInChain:
    case QSslError::UnableToGetLocalIssuerCertificate:
    case QSslError::UnableToGetIssuerCertificate:
    case QSslError::UnableToVerifyFirstCertificate:
    case QSslError::CertificateUntrusted:
        return true;
    default:
        return false;
    }
}

QString base64(const QByteArray& pin)
{
    return QString::fromLatin1(pin.toBase64());
}

QString date(const QDateTime& when)
{
    return when.toLocalTime().toString(QStringLiteral("dd/MM/yyyy"));
}

// The names a certificate is for: its DNS and IP address entries, else its common name.
QString namesOf(const QSslCertificate& certificate)
{
    QStringList names;
    const auto alternatives = certificate.subjectAlternativeNames();
    for (auto entry = alternatives.cbegin(); entry != alternatives.cend(); ++entry) {
        if (entry.key() == QSsl::DnsEntry || entry.key() == QSsl::IpAddressEntry)
            names << u'"' + entry.value() + u'"';
    }
    if (names.isEmpty()) {
        for (const QString& name : certificate.subjectInfo(QSslCertificate::CommonName))
            names << u'"' + name + u'"';
    }
    return names.isEmpty() ? QStringLiteral("nenhum nome") : names.join(QStringLiteral(", "));
}

Failure certificateFailure(const QSslError& error, const QSslCertificate& peer, const FtpAccount& account)
{
    const QSslCertificate certificate = error.certificate().isNull() ? peer : error.certificate();
    switch (error.error()) {
    case QSslError::HostNameMismatch:
        return Failure(QStringLiteral("O certificado do servidor FTP não é de \"%1\": ele é de %2.")
                           .arg(account.host, namesOf(peer)) +
                       nothingSent);
    case QSslError::CertificateExpired:
        return Failure(QStringLiteral("O certificado do servidor FTP venceu em %1.").arg(date(certificate.expiryDate())) +
                       nothingSent);
    case QSslError::CertificateNotYetValid:
        return Failure(QStringLiteral("O certificado do servidor FTP só vale a partir de %1.")
                           .arg(date(certificate.effectiveDate())) +
                       nothingSent);
    case QSslError::CertificateRevoked:
        return Failure(QStringLiteral("O certificado do servidor FTP foi revogado.") + nothingSent);
    default:
        break;
    }
    if (isTrustError(error.error()))
        return Failure(QStringLiteral("O certificado do servidor FTP não é de uma autoridade em que este computador "
                                      "confia. Se o servidor usa um certificado próprio, ponha a impressão da chave "
                                      "dele em CertificatePins, em [ftp] no arquivo de configurações; a chave que o "
                                      "servidor apresentou tem a impressão %1 (confira-a com a que a instalação do "
                                      "servidor mostrou).")
                           .arg(base64(FtpTls::publicKeyPin(peer))) +
                       nothingSent);
    return Failure(QStringLiteral("O certificado do servidor FTP foi recusado: %1").arg(error.errorString()) +
                   nothingSent);
}

// The error the user hears of first: one about this certificate itself before one
// about who vouches for it, since that is the one to fix.
QSslError firstToTell(QList<QSslError> errors)
{
    std::stable_partition(errors.begin(), errors.end(),
                          [](const QSslError& error) { return !isTrustError(error.error()); });
    return errors.front();
}

} // namespace

QSslConfiguration FtpTls::configuration(const QList<QSslCertificate>& trustedRoots)
{
    QSslConfiguration configuration = QSslConfiguration::defaultConfiguration();
    // Not TLS 1.3: its servers send session tickets on each data connection after the
    // handshake, which an upload never reads; closing the connection with them unread
    // resets it, and the server may lose the file's end (pyftpdlib even answers 226
    // for the part it got). TLS 1.2 sends its tickets within the handshake.
    configuration.setProtocol(QSsl::TlsV1_2);
    configuration.setPeerVerifyMode(QSslSocket::VerifyPeer);
    configuration.setSslOption(QSsl::SslOptionDisableSessionPersistence, false);
    if (!trustedRoots.isEmpty())
        configuration.setCaCertificates(trustedRoots);
    return configuration;
}

QByteArray FtpTls::publicKeyPin(const QSslCertificate& certificate)
{
    return QCryptographicHash::hash(certificate.publicKey().toDer(), QCryptographicHash::Sha256);
}

void FtpTls::prepare(QSslSocket& socket, const FtpAccount& account)
{
    // The socket connects to an address: the name to check is the account's.
    socket.setPeerVerifyName(account.host);
    if (!account.certificatePins.isEmpty())
        socket.ignoreSslErrors();
}

std::optional<Failure> FtpTls::acceptedPeer(const QSslSocket& socket, const FtpAccount& account)
{
    const QSslCertificate peer = socket.peerCertificate();
    QList<QSslError> errors = socket.sslHandshakeErrors();
    if (account.certificatePins.isEmpty())
        return errors.isEmpty() ? std::nullopt : std::optional<Failure>(certificateFailure(firstToTell(errors), peer, account));
    if (peer.isNull() || !account.certificatePins.contains(publicKeyPin(peer)))
        return Failure(QStringLiteral("A chave do certificado do servidor FTP (impressão %1) não é nenhuma das de "
                                      "CertificatePins, em [ftp] no arquivo de configurações.")
                           .arg(peer.isNull() ? QStringLiteral("nenhuma") : base64(publicKeyPin(peer))) +
                       nothingSent);
    errors.removeIf([](const QSslError& error) { return isTrustError(error.error()); });
    if (!errors.isEmpty())
        return certificateFailure(firstToTell(errors), peer, account);
    return std::nullopt;
}

Failure FtpTls::handshakeFailure(const QSslSocket& socket, const FtpAccount& account, bool timedOut)
{
    if (const QList<QSslError> errors = socket.sslHandshakeErrors(); !errors.isEmpty())
        return certificateFailure(firstToTell(errors), socket.peerCertificate(), account);
    if (timedOut)
        return Failure(QStringLiteral("O servidor FTP não concluiu a negociação da conexão segura (TLS) no tempo "
                                      "limite.") +
                       nothingSent);
    return Failure(QStringLiteral("A negociação da conexão segura (TLS) com o servidor FTP falhou: %1")
                       .arg(socket.errorString()) +
                   nothingSent);
}

Failure FtpTls::bytesBeforeHandshake()
{
    return Failure(QStringLiteral("O servidor FTP enviou dados fora de ordem ao iniciar a conexão segura (TLS), o que "
                                  "pode ser uma tentativa de interceptação. A conexão foi encerrada.") +
                   nothingSent);
}

Failure FtpTls::refused(const QString& replyText)
{
    return Failure(QStringLiteral("O servidor FTP não aceitou a conexão segura (TLS): %1").arg(replyText.trimmed())
                   + nothingSent
                   + QStringLiteral(" Peça ao responsável pelo servidor de relatórios que ative o TLS."));
}

Failure FtpTls::otherDataCertificate()
{
    return Failure(QStringLiteral("A conexão de dados do servidor FTP apresentou outro certificado que a de controle.")
                   + nothingSent);
}
