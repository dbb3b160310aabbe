#pragma once

#include <QHash>
#include <QTcpServer>

#include <chrono>

class QTcpSocket;
class QTimer;

// A TCP server whose connections each have a budget for the request they are sending:
// at most maxRequestBytes received and requestTimeLimit of time until the request is
// complete, counted from the connection or from the last answer on it. A connection
// over the bytes is answered 431 and closed; one over the time is closed. So a client
// that sends slowly, or endlessly, holds one socket for a bounded time and never the
// server: everything runs on one event loop and no read waits.
//
// The HTTP server calls requestHandled() for each complete request, which renews the
// budget for the next request on a kept-alive connection.
class GuardedTcpServer : public QTcpServer {
public:
    struct Limits {
        // Far above a browser's request line and headers (1 to 2 KB); requests
        // here carry no body.
        qint64 maxRequestBytes = 16 * 1024;
        std::chrono::milliseconds requestTimeLimit{10'000};
    };

    explicit GuardedTcpServer(Limits limits, QObject* parent = nullptr);

    void requestHandled(QTcpSocket* socket);

protected:
    void incomingConnection(qintptr descriptor) override;

private:
    struct Budget {
        qint64 bytes = 0;
        QTimer* timer = nullptr; // a child of the socket
    };
    void received(QTcpSocket* socket);

    Limits limits_;
    QHash<QTcpSocket*, Budget> budgets_;
};
