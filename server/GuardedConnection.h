#pragma once

#include "server/GuardedTcpServer.h"
#include "server/HttpAnswer.h"

#include <QByteArray>
#include <QObject>
#include <QTimer>

#include <list>

class QTcpSocket;
class RequestChannel;

// One client's connection, as GuardedTcpServer keeps it, with all that is known of it:
// the socket, the RequestChannel that Qt's HTTP server reads it through, the bytes
// received and not yet handed over, and its time limit. It is the socket's child (as
// the channel is): all three go together when the socket goes.
class GuardedConnection : public QObject {
public:
    // Takes socket, connected; hands Qt's server nothing until serve().
    GuardedConnection(QTcpSocket* socket, const GuardedTcpServer::Limits& limits);

    QTcpSocket* socket() const noexcept { return socket_; }
    RequestChannel* channel() const noexcept { return channel_; }

    // Hands over every complete request the connection may send now: none while an
    // answer is held or too much of the answers is unsent, and refuses (431 or 400,
    // then closes) a head over the limit or that RequestFraming refuses.
    void serve();
    // Part of an answer left: the time limit starts again, and more may be served.
    void answerMoved();
    // No request begun, no answer held or unsent: closing it loses nobody anything.
    bool idle() const;

    // GuardedTcpServer's place for it in its order of last activity.
    std::list<GuardedConnection*>::iterator activityPlace;

private:
    void refuse(HttpAnswer::Status status);
    void timedOut();

    const GuardedTcpServer::Limits limits_;
    QTcpSocket* socket_;
    RequestChannel* channel_;
    QTimer timer_;
    QByteArray pending_;
    bool closeAfterAnswer_ = false; // of the request handed over last
};
