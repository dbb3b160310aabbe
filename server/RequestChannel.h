#pragma once

#include <QByteArray>
#include <QTcpSocket>

#include <functional>

// What Qt's HTTP server takes for the client's socket: it reads only the request
// heads the connection guard hands it, one at a time, and what it writes goes to the
// real connection. So the guard decides when a request is read (never while the
// connection's unsent answers are over their limit) and what Qt's server sees of it.
//
// It has no socket of its own; its state follows the real connection's.
class RequestChannel : public QTcpSocket {
public:
    // connection: the client's socket, which owns this channel.
    explicit RequestChannel(QTcpSocket* connection);

    // The channel that Qt's HTTP server hands back as the request's socket; nullptr for
    // a socket that is none (a server not behind a GuardedTcpServer).
    static RequestChannel* of(QTcpSocket* socket);

    // Hands Qt's server one checked request head; it reads and answers it before this
    // returns. closeAfterAnswer: whether the answer says "Connection: close".
    void deliver(const QByteArray& head, bool closeAfterAnswer);

    bool closesAfterAnswer() const noexcept { return closeAfterAnswer_; }

    // The answer to the request handed over comes later (it is prepared away from the
    // event loop): no other request is handed over until answered().
    void holdAnswer() noexcept { answering_ = true; }
    bool answering() const noexcept { return answering_; }
    void answered();
    // Called by answered(); the guard hands over the next request from there.
    void setOnAnswered(std::function<void()> onAnswered) { onAnswered_ = std::move(onAnswered); }

    // The real connection has closed: Qt's server lets go of this channel.
    void end();

    qint64 bytesAvailable() const override;
    void disconnectFromHost() override;

protected:
    qint64 readData(char* data, qint64 maxSize) override;
    qint64 writeData(const char* data, qint64 size) override;

private:
    QTcpSocket* connection_;
    QByteArray incoming_;
    bool closeAfterAnswer_ = false;
    bool answering_ = false;
    std::function<void()> onAnswered_;
};
