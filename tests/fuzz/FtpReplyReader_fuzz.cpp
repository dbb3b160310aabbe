// Any bytes from a server, split anywhere: the reply reader must neither crash nor
// hold more than its limits allow. The first input byte chooses where the rest is
// split, so both one-piece and many-piece feeding are explored.
#include "report/publish/FtpReplyReader.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>

namespace {

// Small limits reach every edge with short inputs.
const FtpReplyReader::Limits limits{64, 8, 256};

void check(bool condition)
{
    if (!condition)
        std::abort();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    if (size == 0)
        return 0;
    const qsizetype piece = qsizetype(data[0] % 32) + 1;
    const char* bytes = reinterpret_cast<const char*>(data + 1);
    qsizetype left = qsizetype(size - 1);

    FtpReplyReader reader(limits);
    bool failed = false;
    while (left > 0 && !failed) {
        // A caller reading from a socket takes at most room() bytes at a time.
        const qsizetype room = reader.room();
        check(room >= 1 && room <= limits.lineBytes);
        const qsizetype n = std::min({piece, room, left});
        reader.feed(QByteArrayView(bytes, n));
        bytes += n;
        left -= n;
        for (;;) {
            const FtpReplyReader::Result result = reader.next();
            if (result.kind == FtpReplyReader::Result::Kind::NeedMore)
                break;
            if (result.kind == FtpReplyReader::Result::Kind::Failed) {
                check(!result.failure.isEmpty());
                failed = true;
                break;
            }
            check(result.reply.lines.size() >= 1 && result.reply.lines.size() <= limits.replyLines);
            qsizetype total = 0;
            for (const QString& line : result.reply.lines)
                total += line.size();
            check(total <= limits.replyBytes);
            check(result.reply.code == -1 || (result.reply.code >= 0 && result.reply.code <= 999));
        }
    }
    return 0;
}
