#include "db/SqlResult.h"

#include "db/PgApi.h"

#include <utility>

void SqlResult::Clear::operator()(pg_result* result) const
{
    api->clear(result);
}

SqlResult::SqlResult(std::shared_ptr<const PgApi> api, pg_result* result) : result_(result, Clear{std::move(api)})
{
}

SqlResult::SqlResult(Failure failure, QByteArray sqlState)
    : failure_(std::move(failure)), sqlState_(std::move(sqlState))
{
}

SqlResult::~SqlResult() = default;
SqlResult::SqlResult(SqlResult&&) noexcept = default;
SqlResult& SqlResult::operator=(SqlResult&&) noexcept = default;

int SqlResult::rows() const
{
    return result_.get_deleter().api->ntuples(result_.get());
}

int SqlResult::columns() const
{
    return result_.get_deleter().api->nfields(result_.get());
}

QString SqlResult::columnName(int column) const
{
    return QString::fromUtf8(result_.get_deleter().api->fname(result_.get(), column));
}

bool SqlResult::isNull(int row, int column) const
{
    return result_.get_deleter().api->getisnull(result_.get(), row, column) != 0;
}

QByteArrayView SqlResult::value(int row, int column) const
{
    const PgApi& api = *result_.get_deleter().api;
    return QByteArrayView(api.getvalue(result_.get(), row, column), api.getlength(result_.get(), row, column));
}
