#include "server/ShownText.h"

bool ShownText::isReplaced(char16_t c)
{
    return (c < 0x20 && c != u'\t' && c != u'\n' && c != u'\r') || (c >= 0x7f && c <= 0x9f) || c == 0xfffe ||
           c == 0xffff || (c >= 0x202a && c <= 0x202e) || (c >= 0x2066 && c <= 0x2069);
}

QString ShownText::replaced(QStringView text)
{
    QString result = text.toString();
    for (QChar& c : result) {
        if (isReplaced(c.unicode()))
            c = QChar(0xfffd);
    }
    return result;
}
