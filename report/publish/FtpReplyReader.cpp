#include "report/publish/FtpReplyReader.h"

#include <algorithm>
#include <utility>

namespace {

// The reply code at the start of a line, or -1 when the line has none.
int replyCode(QByteArrayView line)
{
    if (line.size() < 3 || (line.size() > 3 && line[3] != ' ' && line[3] != '-'))
        return -1;
    int code = 0;
    for (int i = 0; i < 3; ++i) {
        if (line[i] < '0' || line[i] > '9')
            return -1;
        code = code * 10 + (line[i] - '0');
    }
    return code;
}

} // namespace

FtpReplyReader::FtpReplyReader(Limits limits) : limits_(limits) {}

qsizetype FtpReplyReader::room() const
{
    return std::max<qsizetype>(limits_.lineBytes - (buffer_.size() - start_), 1);
}

void FtpReplyReader::feed(QByteArrayView bytes)
{
    if (!failure_.isEmpty())
        return;
    // Drop the lines already taken before the buffer grows.
    if (start_ > 0) {
        buffer_.remove(0, start_);
        scanned_ -= start_;
        start_ = 0;
    }
    buffer_.append(bytes);
}

FtpReplyReader::Result FtpReplyReader::next()
{
    if (!failure_.isEmpty())
        return {Result::Kind::Failed, {}, failure_};

    for (;;) {
        const qsizetype end = buffer_.indexOf('\n', scanned_);
        if (end < 0) {
            scanned_ = buffer_.size();
            // A line that has reached its limit without its end cannot end within it.
            if (buffer_.size() - start_ >= limits_.lineBytes)
                return fail(QStringLiteral("Reply line longer than %1 bytes.").arg(limits_.lineBytes));
            return {};
        }

        const qsizetype lineBytes = end + 1 - start_;
        if (lineBytes > limits_.lineBytes)
            return fail(QStringLiteral("Reply line longer than %1 bytes.").arg(limits_.lineBytes));
        replyBytes_ += lineBytes;
        if (replyBytes_ > limits_.replyBytes)
            return fail(QStringLiteral("Reply longer than %1 bytes.").arg(limits_.replyBytes));

        QByteArrayView raw(buffer_.constData() + start_, end - start_);
        while (raw.endsWith('\r'))
            raw.chop(1);
        start_ = end + 1;
        scanned_ = start_;
        const QString line = QString::fromUtf8(raw);

        if (partial_.lines.isEmpty()) {
            partial_.code = replyCode(raw);
            if (partial_.code < 0) {
                partial_.lines.append(line);
                return take();
            }
            partial_.lines.append(line.mid(4));
            if (raw.size() > 3 && raw[3] == '-')
                continue;
            return take();
        }

        // A multi-line reply ends with the line that starts with its code and a blank.
        const bool sameCode = replyCode(raw) == partial_.code;
        partial_.lines.append(sameCode ? line.mid(4) : line);
        if (sameCode && (raw.size() == 3 || raw[3] == ' '))
            return take();
        if (partial_.lines.size() >= limits_.replyLines)
            return fail(QStringLiteral("Reply longer than %1 lines.").arg(limits_.replyLines));
    }
}

void FtpReplyReader::reset()
{
    buffer_.clear();
    start_ = 0;
    scanned_ = 0;
    partial_ = Reply();
    replyBytes_ = 0;
    failure_.clear();
}

FtpReplyReader::Result FtpReplyReader::take()
{
    Result result{Result::Kind::Reply, std::exchange(partial_, Reply()), {}};
    replyBytes_ = 0;
    return result;
}

FtpReplyReader::Result FtpReplyReader::fail(QString text)
{
    failure_ = std::move(text);
    buffer_.clear();
    start_ = 0;
    scanned_ = 0;
    partial_ = Reply();
    return {Result::Kind::Failed, {}, failure_};
}
