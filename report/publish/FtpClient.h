#pragma once

#include "report/publish/FtpAccount.h"
#include "report/publish/FtpReplyReader.h"

#include <QList>
#include <QSslCertificate>
#include <QString>
#include <QtGlobal>

#include <functional>
#include <memory>
#include <utility>

class Failure;
class QByteArray;
class QFile;
class QSslSocket;
class QTcpSocket;

// A small blocking FTP client (RFC 959) for storing one file on a server: IPv4 only,
// passive mode with "PASV", binary type, no proxy, no keep-alive; explicit FTPS
// (RFC 4217, TLS 1.2: FtpTls::configuration says why) unless the account turns TLS off.
// With TLS, the control connection goes greeting, "AUTH TLS", 234, handshake,
// certificate judged (FtpTls), and only then "USER"/"PASS", "PBSZ 0", "PROT P" and the
// rest; each data connection is TLS too, resuming the control connection's session,
// with the same certificate. Without TLS the session is plain FTP, byte for byte as
// before TLS was spoken. Every operation runs to its end on the calling thread, and
// every wait has a limit:
// - connecting (control and data connection): the connect limit (30 s by default),
//   which also ends attempts the system would go on with for about two minutes;
// - a whole reply on the control connection, and each TLS handshake: the read limit
//   (60 s by default);
// - each write on either connection and the close of the data connection: the read
//   limit as a limit of inactivity, so a peer that stops reading cannot hold us;
// - the size of a reply: FtpReplyReader's limits.
//
// Failures are raised as Failure with the text the user sees:
// - "A Host is required";
// - "The FTP user name (or password) contains a line break or a NUL character.",
//   before anything is sent;
// - "Socket Error # <n>", "\n", the error's text, with the Windows socket error
//   numbers (11001 "Host not found.", 10061 "Connection refused.", ...);
// - a refused reply: its text without the code, each line followed by "\n", with the
//   account's password, wherever the server echoed it, replaced by asterisks;
// - "Read timed out." when a reply, a write or the close of the data connection is
//   not done within the read limit; "Socket Error # 10060", "\n", "Connection timed
//   out." when a connection is not open within the connect limit; "Connection Closed
//   Gracefully." when the server closes while a reply is awaited; FtpReplyReader's
//   texts for an oversized reply;
// - "Cannot read file "<full path>". <system text>" for the local file;
// - FtpTls's texts, in Portuguese, for a server that refuses TLS, sends bytes between
//   its 234 and the handshake, fails the handshake, or shows a certificate the
//   account's rules do not accept: each before the user name is sent.
class FtpClient {
public:
    static constexpr int defaultReadTimeoutMs = 60000;
    // Long enough for a slow link, short enough that a host that drops packets does not
    // hold the window for the system's two minutes.
    static constexpr int defaultConnectTimeoutMs = 30000;

    // readTimeoutMs: the read limit; tests pass a short one. A negative one waits for ever.
    // connectTimeoutMs: the connect limit, for each connection.
    explicit FtpClient(int readTimeoutMs = defaultReadTimeoutMs,
                       FtpReplyReader::Limits replyLimits = FtpReplyReader::Limits(),
                       int connectTimeoutMs = defaultConnectTimeoutMs);
    ~FtpClient();
    FtpClient(const FtpClient&) = delete;
    FtpClient& operator=(const FtpClient&) = delete;

    // Called about every waitSliceMs while a wait above goes on, so that a window can
    // repaint meanwhile; it must not use this client. Empty (the default): each wait
    // blocks in one piece.
    void setWhileWaiting(std::function<void()> whileWaiting) { whileWaiting_ = std::move(whileWaiting); }
    static constexpr int waitSliceMs = 50;

    void setAccount(FtpAccount account) { account_ = std::move(account); }
    // Authorities trusted instead of the system's store; none (the default): the
    // system's. Tests pass their own.
    void setTrustedRoots(QList<QSslCertificate> roots) { trustedRoots_ = std::move(roots); }

    // Opens the control connection, reads the greeting, logs in and selects the binary
    // type. On a failure the connection is closed again ("QUIT" first once the greeting
    // was accepted) before the Failure is raised.
    void connectToServer();
    // "CWD". Raises Failure; the connection stays open.
    void changeDirectory(const QString& directory);
    // Stores the open local file, from its start, under remoteName as a new file over a
    // passive data connection. Raises Failure; the control connection stays open.
    void upload(QFile& local, const QString& remoteName);
    // "QUIT", then closes the control connection. Reports nothing; does nothing when
    // not connected.
    void disconnectFromServer() noexcept;

    bool isConnected() const;
    // Whether the control connection is open and every reply so far was read in its
    // turn, so that the next command's reply will be its own.
    bool isInStep() const;

private:
    // The exchange whose reply is awaited; each has its own accepted codes.
    enum class Step { Greeting, Ready, Auth, User, Pass, Pbsz, Prot, Type, Cwd, Pasv, Stor, Transfer, Quit };
    // What a reply means for the exchange.
    enum class Verdict { Accepted, Preliminary, PasswordNeeded, Refused };

    static Verdict judge(Step step, int code);

    void send(const QByteArray& command);
    FtpReplyReader::Reply readReply();
    // Reads the reply of the step and returns its verdict; raises the reply's text
    // as Failure when the step does not accept it.
    Verdict expect(Step step);
    // The Failure for a text from the server: the password never shows.
    Failure serverFailure(QString text) const;
    // "Read timed out.": after it, the next reply may belong to an older command.
    Failure timedOut();
    void closeControl() noexcept;
    // A socket for a connection of this session: TLS-capable when the account wants
    // TLS, set up as FtpTls asks.
    std::unique_ptr<QTcpSocket> newSocket() const;
    // Turns the connected socket to TLS and judges the server's certificate; raises
    // FtpTls's failures. A data connection's certificate must be the control's.
    void encrypt(QSslSocket& socket);
    bool usesTls() const { return account_.tls == FtpAccount::Tls::Required; }

    FtpAccount account_;
    QList<QSslCertificate> trustedRoots_;
    std::function<void()> whileWaiting_;
    int readTimeoutMs_;
    int connectTimeoutMs_;

    // Outside connectToServer, control_ exists only once a greeting was accepted.
    std::unique_ptr<QTcpSocket> control_;
    FtpReplyReader replies_;
    FtpReplyReader::Reply lastReply_;
    // False once a reply went missing: the next reply may belong to an older command,
    // so "QUIT" does not wait for its answer.
    bool repliesInStep_ = true;
};
