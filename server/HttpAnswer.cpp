#include "server/HttpAnswer.h"

namespace {

QByteArray reasonPhrase(HttpAnswer::Status status)
{
    switch (status) {
    case HttpAnswer::Status::Ok:
        return QByteArrayLiteral("OK");
    case HttpAnswer::Status::BadRequest:
        return QByteArrayLiteral("Bad Request");
    case HttpAnswer::Status::NotFound:
        return QByteArrayLiteral("Not Found");
    case HttpAnswer::Status::MethodNotAllowed:
        return QByteArrayLiteral("Method Not Allowed");
    case HttpAnswer::Status::RequestHeaderFieldsTooLarge:
        return QByteArrayLiteral("Request Header Fields Too Large");
    case HttpAnswer::Status::InternalServerError:
        return QByteArrayLiteral("Internal Server Error");
    case HttpAnswer::Status::ServiceUnavailable:
        return QByteArrayLiteral("Service Unavailable");
    }
    return QByteArray();
}

// The headers every answer carries.
QList<QPair<QByteArray, QByteArray>> safetyHeaders()
{
    return {
        // No script at all; the pages' own inline style and SVG only; nothing loaded
        // from anywhere, no framing, no form posting.
        {"Content-Security-Policy", "default-src 'none'; style-src 'unsafe-inline'; img-src data:; base-uri 'none'; "
                                    "form-action 'none'; frame-ancestors 'none'"},
        {"X-Content-Type-Options", "nosniff"},
        {"Referrer-Policy", "no-referrer"},
        {"X-Frame-Options", "DENY"},
        // The address is the key to the data: no copy of any answer stays in a cache.
        {"Cache-Control", "no-store"},
    };
}

} // namespace

int HttpAnswer::code(Status status)
{
    switch (status) {
    case Status::Ok:
        return 200;
    case Status::BadRequest:
        return 400;
    case Status::NotFound:
        return 404;
    case Status::MethodNotAllowed:
        return 405;
    case Status::RequestHeaderFieldsTooLarge:
        return 431;
    case Status::InternalServerError:
        return 500;
    case Status::ServiceUnavailable:
        return 503;
    }
    return 500;
}

QByteArray HttpAnswer::bytes(bool withBody) const
{
    QByteArray bytes = "HTTP/1.1 " + QByteArray::number(code(status)) + ' ' + reasonPhrase(status) + "\r\n";
    const auto addHeader = [&bytes](const QByteArray& name, const QByteArray& value) {
        bytes += name + ": " + value + "\r\n";
    };
    addHeader("Content-Type", contentType);
    if (lengthKnown)
        addHeader("Content-Length", QByteArray::number(body.size()));
    for (const auto& [name, value] : safetyHeaders())
        addHeader(name, value);
    for (const auto& [name, value] : headers)
        addHeader(name, value);
    bytes += "\r\n";
    if (withBody)
        bytes += body;
    return bytes;
}
