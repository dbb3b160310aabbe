#pragma once

#include <QByteArray>
#include <QByteArrayView>

// Checks one request head (the request line and the header lines, up to and with the
// blank line that ends them) before Qt's HTTP server reads it, and says how the
// connection goes on after the answer.
//
// The report server takes no request body, so any framing that could carry one, or
// that two readers could frame differently, is refused: several Content-Length
// headers, one that is not decimal digits or not 0, any Transfer-Encoding, a folded
// or malformed header line, a bare CR or LF, a version other than HTTP/1.0 and 1.1,
// CONNECT. Refused, the request is answered 400 and the connection closed, since
// where the next request starts is unknown.
//
// Connection is read as a list of tokens in any case: "close" closes after the
// answer; HTTP/1.0 closes unless "keep-alive" is among them. Upgrade is never done:
// the Upgrade and Connection headers are left out of what Qt's server reads, so the
// request gets the one ordinary answer.
//
// Not handled here: the request target and method names (the routes answer them).
class RequestFraming {
public:
    enum class Verdict { Pass, Refuse };
    struct Head {
        Verdict verdict = Verdict::Refuse;
        bool closeAfterAnswer = true;
        QByteArray forwarded; // with Pass: the head for Qt's server
    };

    static Head check(QByteArrayView head);
};
