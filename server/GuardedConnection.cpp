#include "server/GuardedConnection.h"

#include "server/RequestChannel.h"
#include "server/RequestFraming.h"

#include <QTcpSocket>

GuardedConnection::GuardedConnection(QTcpSocket* socket, const GuardedTcpServer::Limits& limits)
    : QObject(socket), limits_(limits), socket_(socket), channel_(new RequestChannel(socket))
{
    // Qt's buffer holds at most one request's budget; beyond it the kernel holds the
    // bytes and TCP stops the client.
    socket_->setReadBufferSize(limits_.maxRequestBytes + 1);
    timer_.setSingleShot(true);
    connect(&timer_, &QTimer::timeout, this, &GuardedConnection::timedOut);
    timer_.start(limits_.requestTimeLimit);
    channel_->setOnAnswered([this] { serve(); });
}

void GuardedConnection::serve()
{
    // Each pass hands over one request; Qt's server answers it before deliver()
    // returns, unless the answer is held.
    for (;;) {
        if (socket_->state() != QAbstractSocket::ConnectedState)
            return;
        if (channel_->answering())
            return; // answered() comes back here
        if (closeAfterAnswer_) {
            socket_->disconnectFromHost();
            return;
        }
        if (socket_->bytesToWrite() > limits_.maxUnsentBytes)
            return; // answerMoved() comes back here
        qsizetype end = pending_.indexOf("\r\n\r\n");
        if (end < 0 && socket_->bytesAvailable() > 0) {
            pending_ += socket_->read(limits_.maxRequestBytes + 1 - pending_.size());
            timer_.start(limits_.requestTimeLimit);
            // Blank lines before a request are allowed and skipped.
            while (pending_.startsWith("\r\n"))
                pending_.remove(0, 2);
            end = pending_.indexOf("\r\n\r\n");
        }
        if (end < 0) {
            if (pending_.size() > limits_.maxRequestBytes)
                refuse(HttpAnswer::Status::RequestHeaderFieldsTooLarge);
            return;
        }
        const RequestFraming::Head head = RequestFraming::check(QByteArrayView(pending_).first(end + 4));
        pending_.remove(0, end + 4);
        switch (head.verdict) {
        case RequestFraming::Verdict::Refuse:
            refuse(HttpAnswer::Status::BadRequest);
            return;
        case RequestFraming::Verdict::Pass:
            break;
        }
        closeAfterAnswer_ = head.closeAfterAnswer;
        channel_->deliver(head.forwarded, head.closeAfterAnswer);
    }
}

void GuardedConnection::answerMoved()
{
    timer_.start(limits_.requestTimeLimit);
    serve();
}

bool GuardedConnection::idle() const
{
    return pending_.isEmpty() && !channel_->answering() && socket_->bytesAvailable() == 0 &&
           socket_->bytesToWrite() == 0 && socket_->state() == QAbstractSocket::ConnectedState;
}

void GuardedConnection::refuse(HttpAnswer::Status status)
{
    HttpAnswer answer;
    answer.status = status;
    answer.contentType = QByteArrayLiteral("text/plain; charset=utf-8");
    answer.body = "Pedido recusado (" + QByteArray::number(HttpAnswer::code(status)) + ")\n";
    answer.headers = {{"Connection", "close"}};
    socket_->write(answer.bytes(true));
    pending_.clear();
    socket_->disconnectFromHost();
}

void GuardedConnection::timedOut()
{
    // An answer being prepared is not the client's delay.
    if (channel_->answering())
        timer_.start(limits_.requestTimeLimit);
    else
        socket_->abort();
}
