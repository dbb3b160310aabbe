#include "server/RequestFraming.h"

#include <QList>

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

} // namespace

RequestFraming::Head RequestFraming::check(QByteArrayView head)
{
    Head refused;
    if (!head.endsWith("\r\n\r\n"))
        return refused;
    // Every line ends in CR LF; a CR or LF anywhere else is refused.
    QList<QByteArrayView> parts;
    QByteArrayView rest = head.chopped(2);
    while (!rest.isEmpty()) {
        const qsizetype end = rest.indexOf("\r\n");
        const QByteArrayView line = rest.first(end);
        if (line.contains('\r') || line.contains('\n'))
            return refused;
        parts.append(line);
        rest = rest.sliced(end + 2);
    }
    if (parts.isEmpty())
        return refused;

    const QByteArrayView requestLine = parts.front();
    const qsizetype firstSpace = requestLine.indexOf(' ');
    const qsizetype lastSpace = requestLine.lastIndexOf(' ');
    if (firstSpace <= 0 || lastSpace == firstSpace)
        return refused;
    const QByteArrayView method = requestLine.first(firstSpace);
    const QByteArrayView version = requestLine.sliced(lastSpace + 1);
    const bool http10 = version == "HTTP/1.0";
    if ((!http10 && version != "HTTP/1.1") || !isToken(method) || method == "CONNECT")
        return refused;

    Head passed;
    passed.verdict = Verdict::Pass;
    passed.forwarded.reserve(head.size());
    passed.forwarded.append(requestLine).append("\r\n");
    int contentLengths = 0;
    bool close = false;
    bool keepAlive = false;
    for (qsizetype i = 1; i < parts.size(); ++i) {
        const QByteArrayView line = parts[i];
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
    passed.closeAfterAnswer = close || (http10 && !keepAlive);
    return passed;
}
