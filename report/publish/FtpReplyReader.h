#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <QString>
#include <QStringList>
#include <QtGlobal>

// Splits the bytes of an FTP control connection into replies (RFC 959): a line of a
// three-digit code and text, or a multi-line reply from "<code>-" to the line that
// starts "<code> " (or is the code alone). Lines end with LF; a CR before it is
// dropped, and the text is read as UTF-8. A first line without a code is a reply of
// its own with code -1.
//
// Pure: no sockets and no clock. Memory stays bounded however the bytes arrive: a
// line, the lines of one reply and the bytes of one reply each have a limit, and a
// line that outgrows its limit fails before its end arrives. After a failure the
// reader stays failed, since what follows can no longer be matched to a command.
class FtpReplyReader {
public:
    struct Limits {
        // The longest line, its line end included.
        qsizetype lineBytes = 8 * 1024;
        int replyLines = 200;
        // All lines of one reply, their line ends included.
        qsizetype replyBytes = 64 * 1024;
    };

    struct Reply {
        int code = -1;
        QStringList lines; // the text of each line, without the code
    };

    struct Result {
        enum class Kind { NeedMore, Reply, Failed };
        Kind kind = Kind::NeedMore;
        Reply reply;     // with Kind::Reply
        QString failure; // with Kind::Failed: the text for the user
    };

    FtpReplyReader() = default;
    explicit FtpReplyReader(Limits limits);

    // How many more bytes feed() takes now: the rest of the current line's limit, so
    // that a caller reading from a socket never holds more than one line in memory.
    qsizetype room() const;
    // Adds received bytes; those past the current reply wait for the next one.
    void feed(QByteArrayView bytes);
    // The next whole reply from what was fed, a failure, or NeedMore.
    Result next();
    // Forgets everything fed and any failure: for a new connection.
    void reset();
    // Whether bytes were fed that no reply took yet.
    bool holdsBytes() const { return buffer_.size() > start_; }

private:
    Result take();
    Result fail(QString text);

    Limits limits_;
    QByteArray buffer_;     // bytes fed; those before start_ are taken already
    qsizetype start_ = 0;   // where the current line begins
    qsizetype scanned_ = 0; // buffer_ holds no LF between start_ and here
    Reply partial_;         // the reply being assembled; no lines before its first
    qsizetype replyBytes_ = 0;
    QString failure_;
};
