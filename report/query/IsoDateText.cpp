#include "report/query/IsoDateText.h"

#include <QTime>

namespace {

// Reads `count` decimal digits at text[pos]; -1 when they are not all there or not
// all digits.
int digits(QByteArrayView text, qsizetype pos, int count)
{
    if (pos + count > text.size())
        return -1;
    int value = 0;
    for (int i = 0; i < count; ++i) {
        const char c = text[pos + i];
        if (c < '0' || c > '9')
            return -1;
        value = value * 10 + (c - '0');
    }
    return value;
}

// The day of the fields read, or an invalid date. QDate takes negative years, for
// those before Christ: a year that did not read (-1) must not become one.
QDate dateOf(int year, int month, int day)
{
    return year < 0 ? QDate() : QDate(year, month, day);
}

} // namespace

std::optional<QDateTime> IsoDateText::dateTime(QByteArrayView text)
{
    const qsizetype length = text.size();
    const int year = digits(text, 0, 4);
    const int month = length > 7 && text[4] == '-' ? digits(text, 5, 2) : -1;
    const int day = length > 9 && text[7] == '-' ? digits(text, 8, 2) : -1;
    const QDate date = dateOf(year, month, day);
    QTime time(0, 0);
    if (length > 10) {
        const bool separated = length >= 19 && text[10] == ' ' && text[13] == ':' && text[16] == ':';
        time = separated ? QTime(digits(text, 11, 2), digits(text, 14, 2), digits(text, 17, 2)) : QTime();
    }
    if (!date.isValid() || !time.isValid())
        return std::nullopt;
    return QDateTime(date, time, Qt::UTC);
}

std::optional<QDate> IsoDateText::month(QByteArrayView text)
{
    const QDate first
        = text.size() == 7 && text[4] == '-' ? dateOf(digits(text, 0, 4), digits(text, 5, 2), 1) : QDate();
    if (!first.isValid())
        return std::nullopt;
    return first;
}
