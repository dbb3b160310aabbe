#include "server/GuardedTcpServer.h"

#include "server/RequestChannel.h"
#include "server/RequestFraming.h"
#include "server/SafetyHeaders.h"

#include <QTcpSocket>
#include <QTimer>

#include <algorithm>

namespace {

// With no connection to give up, accepting is tried again after this.
constexpr std::chrono::milliseconds acceptRetryDelay{500};

} // namespace

GuardedTcpServer::GuardedTcpServer(Limits limits, QObject* parent) : QTcpServer(parent), limits_(limits)
{
    connect(this, &QTcpServer::acceptError, this, &GuardedTcpServer::outOfDescriptors);
}

void GuardedTcpServer::incomingConnection(qintptr descriptor)
{
    auto* socket = new QTcpSocket(this);
    if (!socket->setSocketDescriptor(descriptor)) {
        delete socket;
        return;
    }
    // Qt's buffer holds at most one request's budget; beyond it the kernel holds the
    // bytes and TCP stops the client.
    socket->setReadBufferSize(limits_.maxRequestBytes + 1);
    Connection connection;
    connection.socket = socket;
    connection.channel = new RequestChannel(socket);
    connection.timer = new QTimer(socket);
    connection.timer->setSingleShot(true);
    connect(connection.timer, &QTimer::timeout, socket, [this, socket] {
        Connection* c = find(socket);
        if (c != nullptr && c->channel->answering())
            c->timer->start(limits_.requestTimeLimit);
        else
            socket->abort();
    });
    connection.channel->setOnAnswered([this, socket] { serve(socket); });
    connection.timer->start(limits_.requestTimeLimit);
    connections_.append(connection);

    connect(socket, &QIODevice::readyRead, this, [this, socket] { serve(socket); });
    connect(socket, &QIODevice::bytesWritten, this, [this, socket] {
        if (Connection* c = find(socket))
            c->timer->start(limits_.requestTimeLimit);
        serve(socket);
    });
    connect(socket, &QAbstractSocket::disconnected, this, [this, socket] {
        if (Connection* c = find(socket))
            c->channel->end();
        socket->deleteLater();
    });
    connect(socket, &QObject::destroyed, this, [this, socket] {
        connections_.removeIf([socket](const Connection& c) { return c.socket == socket; });
    });
    addPendingConnection(connection.channel);
    if (connections_.size() > limits_.maxConnections && !closeOldestIdle(socket))
        socket->abort();
}

GuardedTcpServer::Connection* GuardedTcpServer::find(QTcpSocket* socket)
{
    const auto it = std::find_if(connections_.begin(), connections_.end(),
                                 [socket](const Connection& c) { return c.socket == socket; });
    return it == connections_.end() ? nullptr : &*it;
}

void GuardedTcpServer::serve(QTcpSocket* socket)
{
    // Each pass hands over one request; the answer may close the connection, so the
    // connection is looked up again.
    for (;;) {
        Connection* connection = find(socket);
        if (connection == nullptr || socket->state() != QAbstractSocket::ConnectedState)
            return;
        if (connection->channel->answering())
            return; // answered() comes back here
        if (connection->closeAfterAnswer) {
            socket->disconnectFromHost();
            return;
        }
        if (socket->bytesToWrite() > limits_.maxUnsentBytes)
            return; // bytesWritten comes back here
        qsizetype end = connection->pending.indexOf("\r\n\r\n");
        if (end < 0 && socket->bytesAvailable() > 0) {
            connection->pending += socket->read(limits_.maxRequestBytes + 1 - connection->pending.size());
            connection->timer->start(limits_.requestTimeLimit);
            // Blank lines before a request are allowed and skipped.
            while (connection->pending.startsWith("\r\n"))
                connection->pending.remove(0, 2);
            end = connection->pending.indexOf("\r\n\r\n");
        }
        if (end < 0) {
            if (connection->pending.size() > limits_.maxRequestBytes)
                refuse(*connection, "431 Request Header Fields Too Large");
            return;
        }
        const RequestFraming::Head head = RequestFraming::check(QByteArrayView(connection->pending).first(end + 4));
        connection->pending.remove(0, end + 4);
        switch (head.verdict) {
        case RequestFraming::Verdict::Refuse:
            refuse(*connection, "400 Bad Request");
            return;
        case RequestFraming::Verdict::Pass:
            break;
        }
        connection->closeAfterAnswer = head.closeAfterAnswer;
        connection->channel->deliver(head.forwarded, head.closeAfterAnswer);
    }
}

void GuardedTcpServer::refuse(Connection& connection, const QByteArray& status)
{
    const QByteArray body = "Pedido recusado (" + status.left(3) + ")\n";
    connection.socket->write("HTTP/1.1 " + status + "\r\n"
                             "Content-Type: text/plain; charset=utf-8\r\n" +
                             SafetyHeaders::asLines() + "Content-Length: " + QByteArray::number(body.size()) +
                             "\r\nConnection: close\r\n\r\n" + body);
    connection.pending.clear();
    connection.socket->disconnectFromHost();
}

void GuardedTcpServer::outOfDescriptors(QAbstractSocket::SocketError error)
{
    if (error != QAbstractSocket::SocketResourceError)
        return;
    // QTcpServer stops accepting at this error; closing the oldest idle connection
    // gives its descriptor to the next client.
    if (closeOldestIdle()) {
        resumeAccepting();
        return;
    }
    QTimer::singleShot(acceptRetryDelay, this, &QTcpServer::resumeAccepting);
}

bool GuardedTcpServer::closeOldestIdle(const QTcpSocket* spared)
{
    const auto idle = std::find_if(connections_.begin(), connections_.end(), [spared](const Connection& c) {
        return c.socket != spared && c.pending.isEmpty() && !c.channel->answering() &&
               c.socket->bytesAvailable() == 0 && c.socket->bytesToWrite() == 0 &&
               c.socket->state() == QAbstractSocket::ConnectedState;
    });
    if (idle == connections_.end())
        return false;
    idle->socket->abort();
    return true;
}
