#pragma once

// A scripted FTP server on 127.0.0.1 for the client's tests. It runs on a thread of its
// own, since the client blocks the test's thread, and plays the same script to every
// control connection it accepts (or, given one script per session, each its own), recording each command line and the bytes of each
// passive data connection. Hostile turns flood the client, trickle a reply out, or
// stop reading the data connection; the peer itself never holds more than one piece
// of a flood unsent. Given a certificate, it speaks TLS where the script says (RFC
// 4217): on the control connection from a startTls turn on, and then on every data
// connection; hostile turns stall the handshake, answer it with bytes that are no TLS,
// or drop the data connection without TLS's close.
#include "support/TestCertificates.h"

#include <QByteArray>
#include <QHostAddress>
#include <QList>
#include <QString>
#include <QStringList>
#include <QSslSocket>
#include <QTcpServer>
#include <QTcpSocket>
#include <QThread>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <future>
#include <memory>
#include <mutex>
#include <optional>
#include <utility>
#include <vector>

// One turn of the script: wait for a command, then answer.
struct Turn {
    enum class Kind { Reply, Close, Silent, Flood, Trickle, StallData, StartTls, StallTls, GarbageTls, DropDataTls };

    // The start of the command line the client must send first; empty: none (the
    // greeting, or the reply after a transfer).
    QByteArray command;
    // Reply lines joined by "\r\n". "{p1}" and "{p2}" become the two port numbers of
    // the peer's passive data listener.
    QByteArray reply;
    Kind kind = Kind::Reply;
    // Before answering, accept the data connection and read it to its end.
    bool receiveData = false;
    // Trickle: the pause between two pieces.
    int intervalMs = 0;

    static Turn answer(QByteArray command, QByteArray reply)
    {
        return {std::move(command), std::move(reply), Kind::Reply, false, 0};
    }
    // Closes the control connection instead of answering.
    static Turn closes(QByteArray command) { return {std::move(command), {}, Kind::Close, false, 0}; }
    // Never answers; the script ends here.
    static Turn silent(QByteArray command) { return {std::move(command), {}, Kind::Silent, false, 0}; }
    // The final reply of a transfer, sent once the data connection was read and closed.
    static Turn afterData(QByteArray reply) { return {{}, std::move(reply), Kind::Reply, true, 0}; }
    // Sends the piece (raw bytes, no line end added) once, then records what the client
    // says until it leaves; the script ends here. Each piece breaks a limit of the
    // client's on its own. Sent again and again, a piece written after the client has
    // stopped reading and left meets its reset, and the peer loses the QUIT before it.
    static Turn flood(QByteArray command, QByteArray piece)
    {
        return {std::move(command), std::move(piece), Kind::Flood, false, 0};
    }
    // Sends the piece every intervalMs until the client leaves; the script ends here.
    static Turn trickle(QByteArray command, QByteArray piece, int intervalMs)
    {
        return {std::move(command), std::move(piece), Kind::Trickle, false, intervalMs};
    }
    // Accepts the data connection and never reads from it, holding it open until the
    // client leaves; the script ends here.
    static Turn stallData() { return {{}, {}, Kind::StallData, false, 0}; }
    // Answers (234) and turns the control connection to TLS with the peer's certificate;
    // from here the data connections are TLS too.
    static Turn startTls(QByteArray reply = "234 Proceed with negotiation.")
    {
        return {"AUTH TLS", std::move(reply), Kind::StartTls, false, 0};
    }
    // Answers 234, then never answers the handshake; the script ends here.
    static Turn stallTls() { return {"AUTH TLS", "234 Proceed with negotiation.", Kind::StallTls, false, 0}; }
    // Answers 234, then answers the client's first handshake bytes with the piece,
    // which is no TLS; the script ends here.
    static Turn garbageTls(QByteArray piece) { return {"AUTH TLS", std::move(piece), Kind::GarbageTls, false, 0}; }
    // Accepts the TLS data connection, reads it until it has `bytes` bytes or ends, then
    // drops it without TLS's close and answers with the reply.
    static Turn dropDataTls(QByteArray reply, int bytes)
    {
        return {{}, std::move(reply), Kind::DropDataTls, false, bytes};
    }
};

class ScriptedFtpPeer {
public:
    explicit ScriptedFtpPeer(QList<Turn> script) : ScriptedFtpPeer(std::vector<QList<Turn>>{std::move(script)}) {}
    // Speaks TLS with the identity's certificate where the script says.
    ScriptedFtpPeer(QList<Turn> script, TestCertificates::Identity identity)
        : ScriptedFtpPeer(std::vector<QList<Turn>>{std::move(script)}, std::move(identity))
    {
    }

    // Session n plays sessions[n], and the sessions past the last the last one.
    explicit ScriptedFtpPeer(std::vector<QList<Turn>> sessions,
                             std::optional<TestCertificates::Identity> identity = std::nullopt)
        : scripts_(std::move(sessions)), identity_(std::move(identity))
    {
        std::promise<quint16> listening;
        std::future<quint16> port = listening.get_future();
        thread_.reset(QThread::create([this, &listening] { serve(listening); }));
        thread_->start();
        port_ = port.get();
    }

    ~ScriptedFtpPeer()
    {
        stop_ = true;
        thread_->wait();
    }

    ScriptedFtpPeer(const ScriptedFtpPeer&) = delete;
    ScriptedFtpPeer& operator=(const ScriptedFtpPeer&) = delete;

    quint16 port() const { return port_; }

    // Waits until `count` control connections have ended; false after five seconds.
    bool waitForSessionsEnded(int count)
    {
        std::unique_lock lock(mutex_);
        return ended_.wait_for(lock, std::chrono::seconds(5), [&] { return sessionsEnded_ >= count; });
    }

    int sessionsStarted() const
    {
        std::lock_guard lock(mutex_);
        return sessionsStarted_;
    }
    // Every command line received, without its line end, over all sessions.
    QStringList commands() const
    {
        std::lock_guard lock(mutex_);
        return commands_;
    }
    // The bytes received on each data connection.
    QList<QByteArray> stored() const
    {
        std::lock_guard lock(mutex_);
        return stored_;
    }
    // The TLS version of each connection that turned TLS, in order.
    QList<QSsl::SslProtocol> protocols() const
    {
        std::lock_guard lock(mutex_);
        return protocols_;
    }
    // The first way the client left the script, or empty.
    QString problem() const
    {
        std::lock_guard lock(mutex_);
        return problem_;
    }

private:
    static constexpr int pollMs = 20;

    // Hands out sockets that can turn to TLS when the peer has a certificate; plain ones
    // otherwise, so that a plain script never waits for the TLS library to load (a
    // quarter of a second under Wine, longer than the read limit some tests give).
    class TlsCapableServer : public QTcpServer {
    public:
        explicit TlsCapableServer(bool tls) : tls_(tls) {}

    protected:
        void incomingConnection(qintptr descriptor) override
        {
            if (!tls_) {
                QTcpServer::incomingConnection(descriptor);
                return;
            }
            auto* socket = new QSslSocket(this);
            socket->setSocketDescriptor(descriptor);
            addPendingConnection(socket);
        }

    private:
        const bool tls_;
    };

    // Turns the accepted socket to TLS as a server; false, noted, when it fails.
    bool encrypt(QTcpSocket& socket)
    {
        auto& tls = static_cast<QSslSocket&>(socket);
        tls.setLocalCertificate(identity_->certificate);
        tls.setPrivateKey(identity_->key);
        tls.setPeerVerifyMode(QSslSocket::VerifyNone);
        tls.startServerEncryption();
        if (tls.waitForEncrypted(5000)) {
            std::lock_guard lock(mutex_);
            protocols_.append(tls.sessionProtocol());
            return true;
        }
        noteProblem(QStringLiteral("TLS handshake failed: ") + tls.errorString());
        return false;
    }

    // Reads and forgets whatever the client sends until it leaves.
    void drain(QTcpSocket& control)
    {
        while (!stop_ && control.state() == QAbstractSocket::ConnectedState) {
            control.waitForReadyRead(pollMs);
            if (control.isOpen())
                control.readAll();
        }
    }

    void serve(std::promise<quint16>& listening)
    {
        TlsCapableServer server(identity_.has_value());
        server.listen(QHostAddress::LocalHost, 0);
        listening.set_value(server.serverPort());
        while (!stop_) {
            if (!server.waitForNewConnection(pollMs))
                continue;
            std::unique_ptr<QTcpSocket> control(server.nextPendingConnection());
            size_t session = 0;
            {
                std::lock_guard lock(mutex_);
                session = size_t(sessionsStarted_++);
            }
            runSession(*control, scripts_[std::min(session, scripts_.size() - 1)]);
            control->abort();
            {
                std::lock_guard lock(mutex_);
                ++sessionsEnded_;
            }
            ended_.notify_all();
        }
    }

    void runSession(QTcpSocket& control, const QList<Turn>& script)
    {
        std::unique_ptr<QTcpServer> data;
        bool tls = false;
        for (const Turn& turn : script) {
            if (!turn.command.isEmpty()) {
                const std::optional<QByteArray> line = readLine(control);
                if (!line)
                    return;
                if (!line->startsWith(turn.command)) {
                    noteProblem(QStringLiteral("expected %1, got %2")
                                    .arg(QString::fromUtf8(turn.command), QString::fromUtf8(*line)));
                    return;
                }
            }
            if (turn.receiveData)
                receive(data.get(), tls, -1);
            switch (turn.kind) {
            case Turn::Kind::Reply:
                send(control, withDataPort(turn.reply, data));
                break;
            case Turn::Kind::Close:
                control.disconnectFromHost();
                return;
            case Turn::Kind::Silent:
                awaitGoodbye(control, false);
                return;
            case Turn::Kind::Flood:
                control.write(turn.reply);
                awaitGoodbye(control, false);
                return;
            case Turn::Kind::Trickle:
                trickle(control, turn.reply, turn.intervalMs);
                return;
            case Turn::Kind::StartTls:
                send(control, turn.reply);
                if (!encrypt(control))
                    return;
                tls = true;
                break;
            case Turn::Kind::StallTls:
                send(control, turn.reply);
                drain(control);
                return;
            case Turn::Kind::GarbageTls:
                send(control, "234 Proceed with negotiation.");
                control.waitForReadyRead(5000);
                control.write(turn.reply);
                drain(control);
                return;
            case Turn::Kind::DropDataTls:
                receive(data.get(), tls, turn.intervalMs);
                send(control, turn.reply);
                break;
            case Turn::Kind::StallData: {
                const std::unique_ptr<QTcpSocket> unread = accept(data.get());
                // A small window, so the client's writes stall after a few megabytes.
                if (unread)
                    unread->setSocketOption(QAbstractSocket::ReceiveBufferSizeSocketOption, 4096);
                awaitGoodbye(control, false);
                return;
            }
            }
        }
        awaitGoodbye(control, true);
    }

    // Records what the client still sends until it leaves; "QUIT" gets its 221 when
    // the script is still answering.
    void awaitGoodbye(QTcpSocket& control, bool answering)
    {
        while (const std::optional<QByteArray> line = readLine(control)) {
            if (!answering)
                continue;
            if (*line == "QUIT") {
                send(control, "221 Goodbye.");
                control.disconnectFromHost();
                return;
            }
            send(control, "502 Not in the script.");
        }
    }

    // Each passive reply opens a listener of its own, as servers do: a data connection
    // left over from a refused transfer never stands in for the next one.
    QByteArray withDataPort(QByteArray reply, std::unique_ptr<QTcpServer>& data)
    {
        if (!reply.contains("{p1}"))
            return reply;
        data = std::make_unique<TlsCapableServer>(identity_.has_value());
        data->listen(QHostAddress::LocalHost, 0);
        const quint16 port = data->serverPort();
        return reply.replace("{p1}", QByteArray::number(port / 256))
            .replace("{p2}", QByteArray::number(port % 256));
    }

    // Sends the piece every intervalMs (or once the last one has left) and records what
    // the client says meanwhile, until the client leaves.
    void trickle(QTcpSocket& control, const QByteArray& piece, int intervalMs)
    {
        while (!stop_ && control.state() == QAbstractSocket::ConnectedState) {
            if (control.bytesToWrite() == 0)
                control.write(piece);
            control.waitForBytesWritten(pollMs);
            control.waitForReadyRead(intervalMs);
            while (control.canReadLine())
                record(control.readLine());
        }
    }

    std::unique_ptr<QTcpSocket> accept(QTcpServer* data)
    {
        if (!data || !data->waitForNewConnection(5000)) {
            noteProblem(QStringLiteral("no data connection"));
            return nullptr;
        }
        return std::unique_ptr<QTcpSocket>(data->nextPendingConnection());
    }

    // Reads the data connection (through TLS when tls) to its end, or until it has
    // dropAfter bytes (-1: none), when it is dropped without TLS's close.
    void receive(QTcpServer* data, bool tls, qsizetype dropAfter)
    {
        const std::unique_ptr<QTcpSocket> socket = accept(data);
        if (!socket || (tls && !encrypt(*socket)))
            return;
        QByteArray bytes;
        while (!stop_) {
            socket->waitForReadyRead(pollMs);
            bytes += socket->readAll();
            if (dropAfter >= 0 && bytes.size() >= dropAfter) {
                socket->abort();
                break;
            }
            if (socket->state() != QAbstractSocket::ConnectedState)
                break;
        }
        if (socket->isOpen())
            bytes += socket->readAll();
        std::lock_guard lock(mutex_);
        stored_.append(bytes);
    }

    // The next command line, recorded; nullopt when the client has gone.
    std::optional<QByteArray> readLine(QTcpSocket& control)
    {
        while (!control.canReadLine()) {
            if (stop_ || control.state() != QAbstractSocket::ConnectedState)
                return std::nullopt;
            control.waitForReadyRead(pollMs);
        }
        return record(control.readLine());
    }

    // The command line without its line end, recorded.
    QByteArray record(QByteArray line)
    {
        while (line.endsWith('\n') || line.endsWith('\r'))
            line.chop(1);
        std::lock_guard lock(mutex_);
        commands_.append(QString::fromUtf8(line));
        return line;
    }

    static void send(QTcpSocket& control, const QByteArray& reply)
    {
        control.write(reply + "\r\n");
        while (control.bytesToWrite() > 0 && control.waitForBytesWritten(5000)) {
        }
    }

    void noteProblem(const QString& text)
    {
        std::lock_guard lock(mutex_);
        if (problem_.isEmpty())
            problem_ = text;
    }

    const std::vector<QList<Turn>> scripts_;
    const std::optional<TestCertificates::Identity> identity_;
    std::unique_ptr<QThread> thread_;
    quint16 port_ = 0;
    std::atomic<bool> stop_ = false;

    mutable std::mutex mutex_;
    std::condition_variable ended_;
    int sessionsStarted_ = 0;
    int sessionsEnded_ = 0;
    QStringList commands_;
    QList<QByteArray> stored_;
    QList<QSsl::SslProtocol> protocols_;
    QString problem_;
};
