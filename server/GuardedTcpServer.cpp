#include "server/GuardedTcpServer.h"

#include <QTcpSocket>
#include <QTimer>

GuardedTcpServer::GuardedTcpServer(Limits limits, QObject* parent) : QTcpServer(parent), limits_(limits)
{
}

void GuardedTcpServer::incomingConnection(qintptr descriptor)
{
    auto* socket = new QTcpSocket(this);
    if (!socket->setSocketDescriptor(descriptor)) {
        delete socket;
        return;
    }
    auto* timer = new QTimer(socket);
    timer->setSingleShot(true);
    connect(timer, &QTimer::timeout, socket, &QAbstractSocket::abort);
    timer->start(limits_.requestTimeLimit);
    budgets_.insert(socket, Budget{0, timer});
    connect(socket, &QObject::destroyed, this, [this, socket] { budgets_.remove(socket); });
    // Connected before the HTTP server takes the socket, so this sees every piece of
    // data before the server reads it.
    connect(socket, &QIODevice::readyRead, this, [this, socket] { received(socket); });
    addPendingConnection(socket);
}

void GuardedTcpServer::received(QTcpSocket* socket)
{
    const auto budget = budgets_.find(socket);
    if (budget == budgets_.end())
        return;
    budget->bytes += socket->bytesAvailable();
    if (budget->bytes <= limits_.maxRequestBytes)
        return;
    // Nothing more of this connection reaches the HTTP server.
    disconnect(socket, &QIODevice::readyRead, nullptr, nullptr);
    socket->write("HTTP/1.1 431 Request Header Fields Too Large\r\n"
                  "Content-Type: text/plain; charset=utf-8\r\n"
                  "X-Content-Type-Options: nosniff\r\n"
                  "Cache-Control: no-store\r\n"
                  "Content-Length: 27\r\n"
                  "Connection: close\r\n"
                  "\r\n"
                  "Pedido grande demais (431)\n");
    socket->disconnectFromHost();
}

void GuardedTcpServer::requestHandled(QTcpSocket* socket)
{
    const auto budget = budgets_.find(socket);
    if (budget == budgets_.end())
        return;
    budget->bytes = 0;
    budget->timer->start(limits_.requestTimeLimit);
}
