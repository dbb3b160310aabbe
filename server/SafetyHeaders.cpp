#include "server/SafetyHeaders.h"

QList<QPair<QByteArray, QByteArray>> SafetyHeaders::all()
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

QByteArray SafetyHeaders::asLines()
{
    QByteArray lines;
    for (const auto& [name, value] : all())
        lines += name + ": " + value + "\r\n";
    return lines;
}
