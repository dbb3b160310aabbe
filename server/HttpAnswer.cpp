#include "server/HttpAnswer.h"

namespace {

struct StatusLine {
    int code;
    const char* reasonPhrase;
};

StatusLine statusLine(HttpAnswer::Status status)
{
    switch (status) {
    case HttpAnswer::Status::Ok:
        return {200, "OK"};
    case HttpAnswer::Status::BadRequest:
        return {400, "Bad Request"};
    case HttpAnswer::Status::NotFound:
        return {404, "Not Found"};
    case HttpAnswer::Status::MethodNotAllowed:
        return {405, "Method Not Allowed"};
    case HttpAnswer::Status::RequestHeaderFieldsTooLarge:
        return {431, "Request Header Fields Too Large"};
    case HttpAnswer::Status::InternalServerError:
        return {500, "Internal Server Error"};
    case HttpAnswer::Status::ServiceUnavailable:
        return {503, "Service Unavailable"};
    }
    return {500, "Internal Server Error"};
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
    return statusLine(status).code;
}

QByteArray HttpAnswer::bytes(bool withBody) const
{
    const StatusLine line = statusLine(status);
    QByteArray bytes = "HTTP/1.1 " + QByteArray::number(line.code) + ' ' + line.reasonPhrase + "\r\n";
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
