#include "support/RawHttp.h"

#include <QHostAddress>
#include <QTcpSocket>

#include <stdexcept>

namespace {

constexpr int answerTimeLimitMs = 20000;

} // namespace

QByteArray RawHttp::Response::header(const QByteArray& name) const
{
    for (const auto& [key, value] : headers) {
        if (key.compare(name, Qt::CaseInsensitive) == 0)
            return value;
    }
    return QByteArray();
}

RawHttp::Response RawHttp::request(quint16 port, const QByteArray& target, const QByteArray& method,
                                   const QByteArray& headerLines)
{
    return exchange(port, method + ' ' + target + " HTTP/1.1\r\nHost: 127.0.0.1\r\nConnection: close\r\n" +
                              headerLines + "\r\n");
}

RawHttp::Response RawHttp::exchange(quint16 port, const QByteArray& bytes)
{
    QTcpSocket socket;
    socket.connectToHost(QHostAddress::LocalHost, port);
    if (!socket.waitForConnected(answerTimeLimitMs))
        throw std::runtime_error("cannot connect to the report server");
    socket.write(bytes);
    QByteArray raw;
    while (socket.state() == QAbstractSocket::ConnectedState) {
        if (!socket.waitForReadyRead(answerTimeLimitMs)) {
            if (socket.state() == QAbstractSocket::ConnectedState)
                throw std::runtime_error("the report server did not answer in time");
            break;
        }
        raw += socket.readAll();
    }
    raw += socket.readAll();
    return parse(raw);
}

RawHttp::Response RawHttp::parse(const QByteArray& raw)
{
    Response response;
    const qsizetype headEnd = raw.indexOf("\r\n\r\n");
    if (!raw.startsWith("HTTP/1.1 ") || headEnd < 0)
        return response;
    const QList<QByteArray> lines = raw.left(headEnd).split('\n');
    response.status = lines.front().mid(9, 3).toInt();
    for (qsizetype i = 1; i < lines.size(); ++i) {
        const QByteArray line = lines[i].trimmed();
        const qsizetype colon = line.indexOf(':');
        if (colon > 0)
            response.headers.append({line.left(colon), line.mid(colon + 1).trimmed()});
    }
    response.body = raw.mid(headEnd + 4);
    return response;
}
