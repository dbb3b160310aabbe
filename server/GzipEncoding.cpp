#include "server/GzipEncoding.h"

#include "server/HttpAnswer.h"

#include <zlib.h>

#include <limits>

namespace {

// Measured on the large month's page (3.8 MB): level 1 gives 414 kB in 20 ms, this 319 kB
// in 30 ms, zlib's default (6) 268 kB in 90 ms, which would take the page's answer near
// its 0.3 s target.
constexpr int level = 4;
// 15: deflate's largest window; 16 added: a gzip header and trailer, not zlib's.
constexpr int gzipWindowBits = 15 + 16;
constexpr int memoryLevel = 8;

// A weight (RFC 9110, 12.4.2), read as above zero or not: "0", "0.", "0.0" to "0.000"
// are zero; so is anything that is not a weight at all.
bool weightAboveZero(QByteArrayView parameter)
{
    parameter = parameter.trimmed();
    if (parameter.size() < 2 || (parameter[0] != 'q' && parameter[0] != 'Q'))
        return false;
    parameter = parameter.sliced(1).trimmed();
    if (!parameter.startsWith('='))
        return false;
    const QByteArrayView value = parameter.sliced(1).trimmed();
    if (value.isEmpty() || value.size() > 5 || (value[0] != '0' && value[0] != '1'))
        return false;
    if (value.size() > 1 && value[1] != '.')
        return false;
    bool nonZeroDigit = value[0] == '1';
    for (qsizetype at = 2; at < value.size(); ++at) {
        // Above 1 is no weight.
        if (value[at] < '0' || value[at] > '9' || (value[0] == '1' && value[at] != '0'))
            return false;
        nonZeroDigit = nonZeroDigit || value[at] != '0';
    }
    return nonZeroDigit;
}

} // namespace

bool GzipEncoding::accepted(QByteArrayView acceptEncoding)
{
    enum class Heard { Nothing, Refused, Accepted };
    Heard gzip = Heard::Nothing;
    Heard any = Heard::Nothing;
    // The request's framing bounds the field's length.
    for (const QByteArray& item : acceptEncoding.toByteArray().split(',')) {
        const QByteArrayView entry = QByteArrayView(item).trimmed();
        const qsizetype semicolon = entry.indexOf(';');
        const QByteArrayView coding = (semicolon < 0 ? entry : entry.first(semicolon)).trimmed();
        const Heard heard =
            semicolon < 0 || weightAboveZero(entry.sliced(semicolon + 1)) ? Heard::Accepted : Heard::Refused;
        if (coding.compare("gzip", Qt::CaseInsensitive) == 0 || coding.compare("x-gzip", Qt::CaseInsensitive) == 0)
            gzip = heard;
        else if (coding == "*")
            any = heard;
    }
    return gzip == Heard::Accepted || (gzip == Heard::Nothing && any == Heard::Accepted);
}

void GzipEncoding::apply(HttpAnswer& answer, bool accepted)
{
    answer.headers.emplaceBack("Vary", "Accept-Encoding");
    if (!accepted || answer.body.size() < minimumSize)
        return;
    QByteArray gzipped = gzip(answer.body);
    if (gzipped.isEmpty())
        return;
    answer.body = std::move(gzipped);
    answer.headers.emplaceBack("Content-Encoding", "gzip");
}

QByteArray GzipEncoding::gzip(QByteArrayView bytes)
{
    // The server's bodies are bounded far below this; zlib counts in unsigned int.
    if (bytes.size() > std::numeric_limits<uInt>::max() / 2)
        return {};
    z_stream stream{};
    if (deflateInit2(&stream, level, Z_DEFLATED, gzipWindowBits, memoryLevel, Z_DEFAULT_STRATEGY) != Z_OK)
        return {};
    QByteArray out(qsizetype(deflateBound(&stream, uLong(bytes.size()))), Qt::Uninitialized);
    stream.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(bytes.data()));
    stream.avail_in = uInt(bytes.size());
    stream.next_out = reinterpret_cast<Bytef*>(out.data());
    stream.avail_out = uInt(out.size());
    // deflateBound's room takes the whole body in one call.
    const int result = deflate(&stream, Z_FINISH);
    const qsizetype written = qsizetype(stream.total_out);
    deflateEnd(&stream);
    if (result != Z_STREAM_END)
        return {};
    out.truncate(written);
    return out;
}
