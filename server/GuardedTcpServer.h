#pragma once

#include <QTcpServer>

#include <chrono>
#include <list>

class GuardedConnection;

// The TCP server in front of Qt's HTTP server. It reads the client's bytes itself and
// hands Qt's server one checked request head at a time, so that a client costs bounded
// memory and time, whatever it sends. A request goes this way:
//
// 1. accept: the connection gets a GuardedConnection, which owns all that is known of
//    it, and Qt's server gets the connection's RequestChannel as its socket;
// 2. deliver: once a whole request head has arrived and RequestFraming passed it, the
//    connection hands it over through the channel, and Qt's server calls
//    ReportServer::handleRequest before deliver() returns;
// 3. hold the answer: a report's answer is prepared away from the event loop, so
//    ReportServer holds the channel's answer (RequestChannel::holdAnswer) ...
// 4. worker: ... while a worker thread reads the report and builds the page;
// 5. answered: back on the event loop, the answer is written to the channel, which
//    writes it to the client's socket, and RequestChannel::answered() is called;
// 6. next request: the connection hands over the next request head, if one came.
//
// The limits:
// - Backpressure: while the connection's answers not yet taken by the kernel exceed
//   maxUnsentBytes, no more of its requests is read; the kernel's buffers then fill
//   and TCP stops the client. Qt's HTTP server (6.4) reads a connection to its end as
//   it arrives and answers every request in it at once, so it cannot do this itself.
// - A request head over maxRequestBytes is answered 431 and the connection closed; a
//   head that RequestFraming refuses is answered 400 and the connection closed.
// - One request at a time, as above, so answers keep the order of their requests.
// - requestTimeLimit: a connection on which nothing moves (no request byte arrives,
//   no answer byte leaves) for that long is closed, unless its answer is being
//   prepared. Everything runs on one event loop and no read waits.
// - When the process has no file descriptor left for a new connection, or holds
//   maxConnections, the connection idle the longest (no request begun, no answer
//   unsent) is closed to make room.
// - After the answer, the connection closes when the request asked for it
//   (RequestFraming).
class GuardedTcpServer : public QTcpServer {
public:
    struct Limits {
        // Far above a browser's request line and headers (1 to 2 KB); requests
        // here carry no body.
        qint64 maxRequestBytes = 16 * 1024;
        std::chrono::milliseconds requestTimeLimit{10'000};
        // Some answers (a page is up to a few MB) wait beyond this; then reading stops.
        qint64 maxUnsentBytes = 1024 * 1024;
        // Never more connections than this, however many descriptors the system gives.
        static constexpr qsizetype mostConnections = 1'000'000;
        // Beyond this many connections, the one idle the longest is closed (or the new
        // one, when none is idle), so that descriptors stay free for reading reports.
        qsizetype maxConnections = mostConnections;
    };

    explicit GuardedTcpServer(Limits limits, QObject* parent = nullptr);

protected:
    void incomingConnection(qintptr descriptor) override;

private:
    // The connection moved (a request byte came, an answer byte left): it goes last in
    // the order of last activity.
    void noteActivity(GuardedConnection* connection);
    void outOfDescriptors(QAbstractSocket::SocketError error);
    // Closes the connection idle the longest, other than spared; false when none is.
    bool closeOldestIdle(const GuardedConnection* spared = nullptr);

    Limits limits_;
    // Every connection, the one that moved longest ago first: the one closed to make
    // room is found at once, among the first few.
    std::list<GuardedConnection*> byLastActivity_;
};
