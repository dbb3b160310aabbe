#pragma once

#include <QByteArray>
#include <QByteArrayView>

struct HttpAnswer;

// gzip (RFC 1952) for the answers of clients that accept it. The large month's page is
// some 3.8 MB of repetitive markup; a browser receives about a tenth of that, which a
// municipality's link to the server feels more than the few milliseconds it costs here.
class GzipEncoding {
public:
    // Bodies smaller than this go as they are: gzip's header and the client's work
    // would cost more than the bytes saved.
    static constexpr qsizetype minimumSize = 1024;

    // Whether an Accept-Encoding field value (RFC 9110, 12.5.3) allows gzip: "gzip" or
    // "x-gzip" listed with a weight above zero or, failing those, "*" listed so. A
    // weight that cannot be read counts as zero.
    static bool accepted(QByteArrayView acceptEncoding);

    // Gzips answer's body in place, with Content-Encoding, when the client accepts gzip
    // and the body has at least minimumSize bytes. Every answer that goes through here
    // says Vary: Accept-Encoding, since its bytes depend on that header either way.
    static void apply(HttpAnswer& answer, bool accepted);

    // bytes as one gzip member; empty when zlib fails (it only fails without memory).
    static QByteArray gzip(QByteArrayView bytes);
};
