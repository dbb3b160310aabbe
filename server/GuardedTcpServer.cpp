#include "server/GuardedTcpServer.h"

#include "server/GuardedConnection.h"
#include "server/RequestChannel.h"

#include <QTcpSocket>
#include <QTimer>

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
    auto* connection = new GuardedConnection(socket, limits_);
    connection->activityPlace = byLastActivity_.insert(byLastActivity_.end(), connection);
    // The iterator stays valid as the connection moves in the list; the connection
    // itself is gone when destroyed is emitted.
    connect(connection, &QObject::destroyed, this,
            [this, place = connection->activityPlace] { byLastActivity_.erase(place); });
    connect(socket, &QIODevice::readyRead, connection, [this, connection] {
        noteActivity(connection);
        connection->serve();
    });
    connect(socket, &QIODevice::bytesWritten, connection, [this, connection] {
        noteActivity(connection);
        connection->answerMoved();
    });
    connect(socket, &QAbstractSocket::disconnected, connection, [connection] {
        connection->channel()->end();
        connection->socket()->deleteLater();
    });
    addPendingConnection(connection->channel());
    if (qsizetype(byLastActivity_.size()) > limits_.maxConnections && !closeOldestIdle(connection))
        socket->abort();
}

void GuardedTcpServer::noteActivity(GuardedConnection* connection)
{
    byLastActivity_.splice(byLastActivity_.end(), byLastActivity_, connection->activityPlace);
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

bool GuardedTcpServer::closeOldestIdle(const GuardedConnection* spared)
{
    for (GuardedConnection* connection : byLastActivity_) {
        if (connection != spared && connection->idle()) {
            connection->socket()->abort();
            return true;
        }
    }
    return false;
}
