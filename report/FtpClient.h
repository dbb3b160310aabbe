#pragma once

#include <QString>
#include <QStringList>
#include <QtGlobal>

#include <memory>

class QByteArray;
class QTcpSocket;
struct Settings;

// A small blocking FTP client (RFC 959) for storing one file on a server: IPv4 only,
// passive mode with "PASV", binary type, no TLS, no proxy, no keep-alive. Every
// operation runs to its end on the calling thread; there is no connect time limit of
// its own, and each reply line is awaited at most the read time-out.
//
// Failures are raised as Failure with the text the user sees:
// - "A Host is required";
// - "Socket Error # <n>", "\n", the error's text, with the Windows socket error
//   numbers (11001 "Host not found.", 10061 "Connection refused.", ...);
// - a refused reply: its text without the code, each line followed by "\n";
// - "Read timed out." and "Connection Closed Gracefully." while a reply is awaited;
// - "Cannot open file \"<full path>\". <system text>" for the local file.
class FtpClient {
public:
    static constexpr int defaultReadTimeoutMs = 60000;
    static constexpr quint16 defaultPort = 21;

    explicit FtpClient(int readTimeoutMs = defaultReadTimeoutMs);
    ~FtpClient();
    FtpClient(const FtpClient&) = delete;
    FtpClient& operator=(const FtpClient&) = delete;

    void setHost(const QString& host) { host_ = host; }
    void setPort(quint16 port) { port_ = port; }
    void setUsername(const QString& username) { username_ = username; }
    void setPassword(const QString& password) { password_ = password; }
    void setReadTimeout(int milliseconds) { readTimeoutMs_ = milliseconds; }
    // Takes host, port, user name and password from the settings.
    void applySettings(const Settings& settings);

    // Opens the control connection, reads the greeting, logs in and selects the binary
    // type. On a failure the connection is closed again ("QUIT" first once the greeting
    // was accepted) before the Failure is raised.
    void connectToServer();
    // "CWD". Raises Failure; the connection stays open.
    void changeDirectory(const QString& directory);
    // Stores the local file under remoteName as a new file over a passive data
    // connection. Raises Failure; the control connection stays open.
    void upload(const QString& localPath, const QString& remoteName);
    // "QUIT", then closes the control connection. Reports nothing; does nothing when
    // not connected.
    void disconnectFromServer() noexcept;

    bool isConnected() const;

private:
    // The exchange whose reply is awaited; each has its own accepted codes.
    enum class Step { Greeting, Ready, User, Pass, Type, Cwd, Pasv, Stor, Transfer, Quit };
    // What a reply means for the exchange.
    enum class Verdict { Accepted, Preliminary, PasswordNeeded, Refused };

    struct Reply {
        int code = 0;
        QStringList lines; // the text of each line, without the code
    };

    static Verdict judge(Step step, int code);

    void send(const QByteArray& command);
    Reply readReply();
    QString readLine();
    // Reads the reply of the step and returns its verdict; raises the reply's text
    // as Failure when the step does not accept it.
    Verdict expect(Step step);
    void closeControl() noexcept;

    QString host_;
    quint16 port_ = defaultPort;
    QString username_;
    QString password_;
    int readTimeoutMs_;

    // Outside connectToServer, control_ exists only once a greeting was accepted.
    std::unique_ptr<QTcpSocket> control_;
    Reply lastReply_;
    // False once a reply went missing: the next reply may belong to an older command,
    // so "QUIT" does not wait for its answer.
    bool repliesInStep_ = true;
};
