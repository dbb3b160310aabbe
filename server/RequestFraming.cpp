#include "server/RequestFraming.h"

#include <QList>

#include <optional>

namespace {

// "0", "00", ...: a length that announces no body. Any other value, even in digits,
// announces one (and a long one would not fit a number).
bool isZeroLength(QByteArrayView text)
{
    if (text.isEmpty())
        return false;
    for (const char c : text) {
        if (c != '0')
            return false;
    }
    return true;
}

// A header name is a token: no blank, no separator that would hide another name.
bool isToken(QByteArrayView text)
{
    if (text.isEmpty())
        return false;
    for (const char c : text) {
        const auto u = static_cast<unsigned char>(c);
        if (u <= 0x20 || u >= 0x7F || QByteArrayView("\"(),/:;<=>?@[\\]{}").contains(c))
            return false;
    }
    return true;
}

bool isName(QByteArrayView name, QByteArrayView wanted)
{
    return name.compare(wanted, Qt::CaseInsensitive) == 0;
}

// The lines of a head that ends in a blank line, without their CR LF; nothing when a
// line is missing its CR LF or holds a CR or LF of its own.
std::optional<QList<QByteArrayView>> headLinesOf(QByteArrayView head)
{
    if (!head.endsWith("\r\n\r\n"))
        return std::nullopt;
    QList<QByteArrayView> lines;
    QByteArrayView rest = head.chopped(2);
    while (!rest.isEmpty()) {
        const qsizetype end = rest.indexOf("\r\n");
        const QByteArrayView line = rest.first(end);
        if (line.contains('\r') || line.contains('\n'))
            return std::nullopt;
        lines.append(line);
        rest = rest.sliced(end + 2);
    }
    if (lines.isEmpty())
        return std::nullopt;
    return lines;
}

enum class Version { Http10, Http11 };

// The version of a request line "METHOD TARGET VERSION"; nothing for another version,
// a method that is no token, and CONNECT.
std::optional<Version> versionOf(QByteArrayView requestLine)
{
    const qsizetype firstSpace = requestLine.indexOf(' ');
    const qsizetype lastSpace = requestLine.lastIndexOf(' ');
    if (firstSpace <= 0 || lastSpace == firstSpace)
        return std::nullopt;
    const QByteArrayView method = requestLine.first(firstSpace);
    if (!isToken(method) || method == "CONNECT")
        return std::nullopt;
    const QByteArrayView version = requestLine.sliced(lastSpace + 1);
    if (version == "HTTP/1.0")
        return Version::Http10;
    if (version == "HTTP/1.1")
        return Version::Http11;
    return std::nullopt;
}

} // namespace

RequestFraming::Head RequestFraming::check(QByteArrayView head)
{
    const Head refused;
    const std::optional<QList<QByteArrayView>> parts = headLinesOf(head);
    if (!parts)
        return refused;
    const QByteArrayView requestLine = parts->front();
    const std::optional<Version> version = versionOf(requestLine);
    if (!version)
        return refused;

    Head passed;
    passed.verdict = Verdict::Pass;
    passed.forwarded.reserve(head.size());
    passed.forwarded.append(requestLine).append("\r\n");
    int contentLengths = 0;
    bool close = false;
    bool keepAlive = false;
    for (qsizetype i = 1; i < parts->size(); ++i) {
        const QByteArrayView line = parts->at(i);
        const qsizetype colon = line.indexOf(':');
        if (colon <= 0 || !isToken(line.first(colon)))
            return refused; // also a folded line, which starts with a blank
        const QByteArrayView name = line.first(colon);
        const QByteArrayView value = line.sliced(colon + 1).trimmed();
        if (isName(name, "Content-Length")) {
            if (++contentLengths > 1 || !isZeroLength(value))
                return refused;
        } else if (isName(name, "Transfer-Encoding")) {
            return refused;
        } else if (isName(name, "Connection")) {
            for (const QByteArray& token : value.toByteArray().split(',')) {
                const QByteArray option = token.trimmed().toLower();
                close = close || option == "close";
                keepAlive = keepAlive || option == "keep-alive";
            }
            continue;
        } else if (isName(name, "Upgrade")) {
            continue;
        }
        passed.forwarded.append(line).append("\r\n");
    }
    passed.forwarded.append("\r\n");
    passed.closeAfterAnswer = close || (*version == Version::Http10 && !keepAlive);
    return passed;
}
