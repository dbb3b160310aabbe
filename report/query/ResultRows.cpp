#include "report/query/ResultRows.h"

#include "common/Failure.h"
#include "db/ClientEncoding.h"
#include "report/query/IsoDateText.h"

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

QDateTime ResultRows::dateTime(int row, int column) const
{
    const QByteArrayView value = result_.value(row, column);
    if (const std::optional<QDateTime> read = IsoDateText::dateTime(value))
        return *read;
    throw Failure(QStringLiteral("Invalid date value '%1'").arg(QString::fromLatin1(value)));
}

QDate ResultRows::month(int row, int column) const
{
    const QByteArrayView value = result_.value(row, column);
    if (const std::optional<QDate> read = IsoDateText::month(value))
        return *read;
    throw Failure(QStringLiteral("Invalid month value '%1'").arg(QString::fromLatin1(value)));
}
