#pragma once

#include <QByteArray>
#include <QList>
#include <QPair>

// One HTTP/1.1 answer of the report server, whoever writes it: ReportServer's routes
// and the connection guard's refusals (400, 431). Every answer carries the same safety
// headers (see README, "Report server").
struct HttpAnswer {
    enum class Status {
        Ok,
        BadRequest,
        NotFound,
        MethodNotAllowed,
        RequestHeaderFieldsTooLarge,
        InternalServerError,
        ServiceUnavailable,
    };

    Status status = Status::Ok;
    QByteArray contentType;
    QByteArray body;
    // After the safety headers, in this order.
    QList<QPair<QByteArray, QByteArray>> headers;
    // false: HEAD of a body that was not built; no length is said.
    bool lengthKnown = true;

    // 404 for NotFound, and so on.
    static int code(Status status);

    // The status line, the headers and, when withBody, the body. Without the body (the
    // answer to HEAD) the headers are those of GET.
    QByteArray bytes(bool withBody) const;
};
