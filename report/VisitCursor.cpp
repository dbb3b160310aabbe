#include "report/VisitCursor.h"

#include "common/Failure.h"
#include "db/ClientEncoding.h"

#include <QDateTime>

namespace {

using ColumnKind = VisitCursor::ColumnKind;

ColumnKind kindOf(const QString& column)
{
    if (column == u"dt_ficha")
        return ColumnKind::DateTime;
    if (column == u"count")
        return ColumnKind::Integer;
    return ColumnKind::Text;
}

// Reads `count` decimal digits at text[pos]; -1 when they are not all digits.
int digits(const char* text, qsizetype length, qsizetype pos, int count)
{
    if (pos + count > length)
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

// Dates come as "YYYY-MM-DD", timestamps with " HH:MM:SS" and perhaps fractions
// after it. Read by hand: this runs for every row of the report. The date-time is
// kept in UTC (Qt::UTC, which needs no time zone object per row) so no local clock
// change can move the date.
QVariant dateTimeFrom(const char* text, qsizetype length)
{
    const int year = digits(text, length, 0, 4);
    const int month = length > 7 && text[4] == '-' ? digits(text, length, 5, 2) : -1;
    const int day = length > 9 && text[7] == '-' ? digits(text, length, 8, 2) : -1;
    const QDate date(year, month, day);
    QTime time(0, 0);
    if (length > 10) {
        const bool separated = length >= 19 && text[10] == ' ' && text[13] == ':' && text[16] == ':';
        time = separated ? QTime(digits(text, length, 11, 2), digits(text, length, 14, 2), digits(text, length, 17, 2))
                         : QTime();
    }
    if (year < 0 || !date.isValid() || !time.isValid())
        throw Failure(QStringLiteral("Invalid date value '%1'").arg(QString::fromLatin1(text, length)));
    return QDateTime(date, time, Qt::UTC);
}

QVariant integerFrom(QByteArrayView text)
{
    bool ok = false;
    const qint64 value = text.toLongLong(&ok);
    if (!ok)
        throw Failure(QStringLiteral("Invalid integer value '%1'").arg(QString::fromLatin1(text)));
    return value;
}

} // namespace

VisitCursor::VisitCursor(SqlResult result, const ClientEncoding& encoding)
    : result_(std::move(result)), encoding_(&encoding), rows_(result_.rows())
{
    for (int column = 0; column < result_.columns(); ++column) {
        const QString name = result_.columnName(column);
        columns_.push_back({name, kindOf(name)});
    }
}

void VisitCursor::next()
{
    if (row_ < rows_)
        ++row_;
}

QVariant VisitCursor::fieldByName(const QString& name) const
{
    for (int column = 0; column < int(columns_.size()); ++column) {
        const Column& described = columns_[size_t(column)];
        // The exact name first: callers spell it as the server does.
        const QString& columnName = described.name;
        if (columnName != name && columnName.compare(name, Qt::CaseInsensitive) != 0)
            continue;
        if (eof())
            throw Failure(QStringLiteral("No current row"));
        if (result_.isNull(row_, column))
            return QVariant();
        const QByteArrayView value = result_.value(row_, column);
        switch (described.kind) {
        case ColumnKind::DateTime:
            return dateTimeFrom(value.data(), value.size());
        case ColumnKind::Integer:
            return integerFrom(value);
        case ColumnKind::Text:
            return encoding_->decode(value.data(), value.size());
        }
    }
    throw Failure(QStringLiteral("Field '%1' not found").arg(name));
}
