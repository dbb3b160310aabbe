#include "report/query/VisitCursor.h"

#include "common/Failure.h"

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

} // namespace

VisitCursor::VisitCursor(SqlResult result, const ClientEncoding& encoding)
    : result_(std::move(result)), rows_(result_, encoding)
{
    for (int column = 0; column < result_.columns(); ++column)
        kinds_.push_back(kindOf(result_.columnName(column)));
}

void VisitCursor::next()
{
    if (row_ < rows_.count())
        ++row_;
}

QVariant VisitCursor::fieldByName(const QString& name) const
{
    const int column = rows_.column(name);
    if (eof())
        throw Failure(QStringLiteral("No current row"));
    if (rows_.isNull(row_, column))
        return QVariant();
    switch (kinds_[size_t(column)]) {
    case ColumnKind::DateTime:
        return rows_.dateTime(row_, column);
    case ColumnKind::Integer:
        return rows_.integer(row_, column);
    case ColumnKind::Text:
        return *rows_.text(row_, column);
    }
    return QVariant();
}
