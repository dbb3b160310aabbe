#pragma once

#include <QByteArray>
#include <QList>
#include <QPair>
#include <QtGlobal>

// An HTTP/1.1 client that sends exactly the bytes it is given, so that tests can send
// what a browser would never send (raw NUL, encoded separators, half requests), to
// 127.0.0.1 only.
class RawHttp {
public:
    struct Response {
        int status = 0; // 0: the connection closed without a status line
        QList<QPair<QByteArray, QByteArray>> headers;
        QByteArray body;
        // The value of a header, by its name in any case; empty when missing.
        QByteArray header(const QByteArray& name) const;
    };

    // Sends "METHOD TARGET HTTP/1.1" with a Host header, "Connection: close" and the
    // header lines given (each ending in CR LF), reads the answer to the end of the
    // connection. Raises std::runtime_error when the server does not answer within a
    // time limit.
    static Response request(quint16 port, const QByteArray& target, const QByteArray& method = "GET",
                            const QByteArray& headerLines = {});

    // Sends the bytes as they are and reads the answer to the end of the connection.
    static Response exchange(quint16 port, const QByteArray& bytes);

    static Response parse(const QByteArray& raw);
};
