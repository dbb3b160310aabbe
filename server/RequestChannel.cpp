/*
 * Feeds Qt's HTTP server from a buffer and passes its output to the real connection. deliver
 * appends a head to incoming_ and signals readyRead, readData hands those bytes out and drops
 * them, and writeData forwards the answer. end undoes the connected state that the constructor
 * sets by hand.
 */
#include "server/RequestChannel.h"

#include <algorithm>
#include <cstring>

RequestChannel::RequestChannel(QTcpSocket* connection) : QTcpSocket(connection), connection_(connection)
{
    setOpenMode(QIODevice::ReadWrite);
    setSocketState(QAbstractSocket::ConnectedState);
}

RequestChannel* RequestChannel::of(QTcpSocket* socket)
{
    return dynamic_cast<RequestChannel*>(socket);
}

void RequestChannel::deliver(const QByteArray& head, bool closeAfterAnswer)
{
    // Set before readyRead, because the answer may be written inside that signal and
    // ReportServer::write reads this flag.
    closeAfterAnswer_ = closeAfterAnswer;
    incoming_ += head;
    emit readyRead();
}

void RequestChannel::answered()
{
    // Cleared before the callback, which may deliver a request that calls holdAnswer() again;
    // clearing afterwards would lose that hold.
    answering_ = false;
    if (onAnswered_)
        onAnswered_();
}

void RequestChannel::end()
{
    if (state() == QAbstractSocket::UnconnectedState)
        return;
    incoming_.clear();
    setSocketState(QAbstractSocket::UnconnectedState);
    emit disconnected();
}

qint64 RequestChannel::bytesAvailable() const
{
    return QTcpSocket::bytesAvailable() + incoming_.size();
}

void RequestChannel::disconnectFromHost()
{
    // Qt's server gives up on the connection (a request it cannot parse).
    connection_->disconnectFromHost();
}

qint64 RequestChannel::readData(char* data, qint64 maxSize)
{
    const qsizetype size = qsizetype(std::min<qint64>(maxSize, incoming_.size()));
    std::memcpy(data, incoming_.constData(), size_t(size));
    incoming_.remove(0, size);
    return size;
}

qint64 RequestChannel::writeData(const char* data, qint64 size)
{
    if (connection_->state() != QAbstractSocket::ConnectedState)
        return size; // nobody to read it: dropped, as the kernel would
    return connection_->write(data, size);
}
