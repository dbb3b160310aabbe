#include "report/query/ResultRows.h"

#include "common/Failure.h"
#include "db/ClientEncoding.h"

namespace {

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

} // namespace

ResultRows::ResultRows(const SqlResult& result, const ClientEncoding& encoding)
    : result_(result), encoding_(encoding), rows_(result.rows())
{
    for (int at = 0; at < result.columns(); ++at)
        names_.push_back(result.columnName(at));
}

int ResultRows::column(const QString& name) const
{
    const int columns = int(names_.size());
    for (int at = 0; at < columns; ++at) {
        if (names_[size_t(at)] == name)
            return at;
    }
    for (int at = 0; at < columns; ++at) {
        if (names_[size_t(at)].compare(name, Qt::CaseInsensitive) == 0)
            return at;
    }
    throw Failure(QStringLiteral("Field '%1' not found").arg(name));
}

bool ResultRows::isNull(int row, int column) const
{
    return result_.isNull(row, column);
}

std::optional<QString> ResultRows::text(int row, int column) const
{
    if (result_.isNull(row, column))
        return std::nullopt;
    const QByteArrayView value = result_.value(row, column);
    return encoding_.decode(value.data(), value.size());
}

qint64 ResultRows::integer(int row, int column) const
{
    const QByteArrayView value = result_.value(row, column);
    bool ok = false;
    const qint64 number = value.toLongLong(&ok);
    if (!ok)
        throw Failure(QStringLiteral("Invalid integer value '%1'").arg(QString::fromLatin1(value)));
    return number;
}

// Read by hand: this runs for every row of the report.
QDateTime ResultRows::dateTime(int row, int column) const
{
    const QByteArrayView value = result_.value(row, column);
    const char* text = value.data();
    const qsizetype length = value.size();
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
        throw Failure(QStringLiteral("Invalid date value '%1'").arg(QString::fromLatin1(value)));
    return QDateTime(date, time, Qt::UTC);
}

QDate ResultRows::month(int row, int column) const
{
    const QByteArrayView value = result_.value(row, column);
    const QDate first = value.size() == 7 && value[4] == '-'
        ? QDate(digits(value.data(), value.size(), 0, 4), digits(value.data(), value.size(), 5, 2), 1)
        : QDate();
    if (!first.isValid())
        throw Failure(QStringLiteral("Invalid month value '%1'").arg(QString::fromLatin1(value)));
    return first;
}
