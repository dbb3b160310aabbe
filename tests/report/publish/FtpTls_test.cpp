// The FTP client's TLS (RFC 4217) against a scripted peer that speaks it: the whole
// sequence, the certificate rules, and hostile servers. The password never leaves
// before the certificate is accepted: every refused case ends after "AUTH TLS".
#include "ScriptedFtpPeer.h"

#include "report/publish/FtpClient.h"
#include "report/publish/FtpTls.h"
#include "support/FailureOf.h"
#include "support/TestCertificates.h"

#include <QFile>
#include <QProcess>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <optional>
#include <ostream>

namespace {

using Kind = TestCertificates::Kind;

const QByteArray tlsFileBytes("2024-03-01;Equipe \xC1gua Boa;Jos\xE9;3\r\n");

const Turn tlsGreeting = Turn::answer("", "220 Report server ready.");
const Turn tlsUser = Turn::answer("USER ", "331 Password required.");
const Turn tlsPass = Turn::answer("PASS ", "230 Logged in.");
const Turn tlsPbsz = Turn::answer("PBSZ 0", "200 PBSZ=0");
const Turn tlsProt = Turn::answer("PROT P", "200 Protection level set to P");
const Turn tlsType = Turn::answer("TYPE I", "200 Type set to I.");
const Turn tlsPasv = Turn::answer("PASV", "227 Entering Passive Mode (127,0,0,1,{p1},{p2}).");
const Turn tlsStor = Turn::answer("STOR ", "150 Ok to send data.");

const QStringList loginWire{QStringLiteral("AUTH TLS"), QStringLiteral("USER reporter"),
                            QStringLiteral("PASS secret"), QStringLiteral("PBSZ 0"), QStringLiteral("PROT P"),
                            QStringLiteral("TYPE I")};
const QStringList uploadWire = loginWire + QStringList{QStringLiteral("PASV"), QStringLiteral("STOR relatorio"),
                                                       QStringLiteral("QUIT")};

QList<Turn> uploadScript(const Turn& afterData)
{
    return {tlsGreeting, Turn::startTls(), tlsUser, tlsPass, tlsPbsz, tlsProt, tlsType, tlsPasv, tlsStor, afterData};
}
const QList<Turn> wholeUpload = uploadScript(Turn::afterData("226 Transfer complete."));

struct TlsCase {
    const char* name;
    Kind served;
    // What the account trusts: the tests' authority, and pins of these certificates.
    QList<Kind> pinned;
    QList<Turn> script;
    QStringList wire;
    // nullopt: the file is stored whole. Otherwise a part of the failure's text.
    std::optional<QString> failure;
    // The account's host: the certificates name localhost and 127.0.0.1.
    const char* host = "localhost";
};

void PrintTo(const TlsCase& c, std::ostream* os) { *os << c.name; }

class TlsSession : public ::testing::TestWithParam<TlsCase> {};

TEST_P(TlsSession, FollowsTheSequenceAndTheCertificateRules)
{
    const TlsCase& c = GetParam();
    const TestCertificates& certificates = TestCertificates::shared();
    ScriptedFtpPeer peer(c.script, certificates.identity(c.served));

    FtpAccount account{QString::fromLatin1(c.host), peer.port(), QStringLiteral("reporter"), QStringLiteral("secret"),
                       FtpAccount::Tls::Required, {}};
    for (const Kind pinned : c.pinned)
        account.certificatePins << FtpTls::publicKeyPin(certificates.identity(pinned).certificate);
    FtpClient client(2000);
    client.setAccount(account);
    client.setTrustedRoots({certificates.authority()});

    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    QFile local(dir.filePath(QStringLiteral("relatorio.txt")));
    ASSERT_TRUE(local.open(QIODevice::ReadWrite));
    local.write(tlsFileBytes);
    local.seek(0);

    const std::optional<QString> failure = failureOf([&] {
        client.connectToServer();
        client.upload(local, QStringLiteral("relatorio"));
        client.disconnectFromServer();
    });
    client.disconnectFromServer();
    ASSERT_TRUE(peer.waitForSessionsEnded(1));

    if (c.failure) {
        ASSERT_TRUE(failure.has_value()) << "the session went through";
        EXPECT_TRUE(failure->contains(*c.failure)) << failure->toStdString();
        EXPECT_FALSE(failure->contains(QStringLiteral("secret")));
    } else {
        EXPECT_EQ(failure, std::nullopt);
        EXPECT_EQ(peer.stored(), QList<QByteArray>{tlsFileBytes});
        EXPECT_EQ(peer.problem(), QString());
        // Control and data connection, both TLS 1.2 (see FtpTls::configuration).
        EXPECT_EQ(peer.protocols(), (QList<QSsl::SslProtocol>{QSsl::TlsV1_2, QSsl::TlsV1_2}));
    }
    EXPECT_EQ(peer.commands(), c.wire);
}

const QStringList onlyAuth{QStringLiteral("AUTH TLS")};

INSTANTIATE_TEST_SUITE_P(
    Cases, TlsSession,
    ::testing::Values(
        TlsCase{"TrustedCertificate", Kind::Localhost, {}, wholeUpload, uploadWire, std::nullopt},
        TlsCase{"TrustedRsaCertificate", Kind::Rsa, {}, wholeUpload, uploadWire, std::nullopt},
        TlsCase{"HostGivenByItsAddress", Kind::Localhost, {}, wholeUpload, uploadWire, std::nullopt, "127.0.0.1"},
        TlsCase{"SelfSignedCertificateThatIsPinned", Kind::SelfSigned, {Kind::SelfSigned}, wholeUpload, uploadWire,
                std::nullopt},
        TlsCase{"SecondPinMatches", Kind::SelfSigned, {Kind::Rsa, Kind::SelfSigned}, wholeUpload, uploadWire,
                std::nullopt},
        TlsCase{"SelfSignedCertificateWithoutPin", Kind::SelfSigned, {}, wholeUpload, onlyAuth,
                QStringLiteral("não é de uma autoridade em que este computador confia")},
        TlsCase{"TrustedCertificateWhoseKeyIsNotPinned", Kind::Localhost, {Kind::SelfSigned}, wholeUpload, onlyAuth,
                QStringLiteral("não é nenhuma das de CertificatePins")},
        TlsCase{"ExpiredCertificate", Kind::Expired, {}, wholeUpload, onlyAuth,
                QStringLiteral("O certificado do servidor FTP venceu em")},
        TlsCase{"ExpiredCertificateEvenPinned", Kind::Expired, {Kind::Expired}, wholeUpload, onlyAuth,
                QStringLiteral("O certificado do servidor FTP venceu em")},
        TlsCase{"CertificateForAnotherName", Kind::Elsewhere, {}, wholeUpload, onlyAuth,
                QStringLiteral("não é de \"localhost\": ele é de \"elsewhere.invalid\"")},
        TlsCase{"CertificateForAnotherNameEvenPinned", Kind::Elsewhere, {Kind::Elsewhere}, wholeUpload, onlyAuth,
                QStringLiteral("não é de \"localhost\"")},
        TlsCase{"ServerThatRefusesTls", Kind::Localhost, {},
                {tlsGreeting, Turn::answer("AUTH TLS", "530 Please login with USER and PASS.")}, onlyAuth,
                QStringLiteral("O servidor FTP não aceitou a conexão segura (TLS): Please login with USER and PASS.")},
        TlsCase{"BytesAfterThe234", Kind::Localhost, {},
                {tlsGreeting, Turn::answer("AUTH TLS", "234 Proceed.\r\n230 Logged in.")}, onlyAuth,
                QStringLiteral("enviou dados fora de ordem")},
        TlsCase{"HandshakeThatStalls", Kind::Localhost, {}, {tlsGreeting, Turn::stallTls()}, onlyAuth,
                QStringLiteral("não concluiu a negociação da conexão segura (TLS) no tempo limite")},
        TlsCase{"GarbageInsteadOfTls", Kind::Localhost, {},
                {tlsGreeting, Turn::garbageTls("220 This is no TLS at all.\r\n")}, onlyAuth,
                QStringLiteral("A negociação da conexão segura (TLS) com o servidor FTP falhou")},
        // The whole file left and the server dropped the data connection without TLS's
        // close: its reply is what counts.
        TlsCase{"DataDroppedAfterTheWholeFileThenTaken", Kind::Localhost, {},
                uploadScript(Turn::dropDataTls("226 Transfer complete.", int(tlsFileBytes.size()))), uploadWire,
                std::nullopt},
        TlsCase{"DataDroppedHalfwayThenRefused", Kind::Localhost, {},
                uploadScript(Turn::dropDataTls("426 Connection closed; transfer aborted.", 8)), uploadWire,
                QStringLiteral("Connection closed; transfer aborted.")}));

// The openssl command is this machine's: not for the Windows build's tests under Wine.
#ifndef Q_OS_WIN
TEST(FtpTlsPins, AreWhatTheOpensslCommandsPrint)
{
    // The pipeline the README gives the server's keeper.
    const TestCertificates& certificates = TestCertificates::shared();
    for (const Kind kind : {Kind::Localhost, Kind::Rsa, Kind::SelfSigned}) {
        const TestCertificates::Identity& identity = certificates.identity(kind);
        QProcess openssl;
        openssl.start(QStringLiteral("/bin/sh"),
                      {QStringLiteral("-c"), QStringLiteral("openssl x509 -in \"$1\" -pubkey -noout | openssl pkey "
                                                            "-pubin -outform der | openssl dgst -sha256 -binary | "
                                                            "base64"),
                       QStringLiteral("sh"), identity.certificateFile});
        ASSERT_TRUE(openssl.waitForFinished(30000));
        EXPECT_EQ(openssl.readAllStandardOutput().trimmed(), FtpTls::publicKeyPin(identity.certificate).toBase64())
            << identity.certificateFile.toStdString();
    }
}
#endif

} // namespace
