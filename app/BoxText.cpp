#include "app/BoxText.h"

#include <algorithm>

namespace {

const QChar replacement = QChar::ReplacementCharacter;
const QString ellipsis = QStringLiteral("\u2026");

bool isHidden(char16_t c)
{
    // C0 and C1 controls, DEL, and the line and paragraph separators that would break
    // lines uncounted.
    if (c < 0x20 || (c >= 0x7f && c <= 0x9f) || c == 0x2028 || c == 0x2029)
        return true;
    // Marks, embeddings, overrides and isolates of the bidirectional algorithm.
    return c == 0x061c || c == 0x200e || c == 0x200f || (c >= 0x202a && c <= 0x202e)
           || (c >= 0x2066 && c <= 0x2069);
}

} // namespace

QString boxText(const QString& text)
{
    QString shown;
    shown.reserve(std::min<qsizetype>(text.size(), boxTextCharacters) + 2);
    int lines = 1;
    for (qsizetype i = 0; i < text.size(); ++i) {
        char16_t c = text[i].unicode();
        if (c == u'\r' && i + 1 < text.size() && text[i + 1] == u'\n')
            continue;
        if (c == u'\n' && ++lines > boxTextLines)
            return shown + u'\n' + ellipsis;
        if (shown.size() >= boxTextCharacters) {
            // Never half of a surrogate pair.
            if (shown.back().isHighSurrogate())
                shown.chop(1);
            return shown + ellipsis;
        }
        if (c != u'\n' && c != u'\t' && isHidden(c))
            c = replacement.unicode();
        shown += QChar(c);
    }
    return shown;
}
