#include "report/query/VisitQuery.h"

#include "common/Failure.h"
#include "db/Connection.h"

#include <utility>

VisitQuery::VisitQuery(Connection& conexao)
    : conexao_(conexao), sheets_(conexao, "quorvel_visitas"), warehouse_(conexao, "quorvel_visitas_dw")
{
    for (const QString& name : VisitStatement::parameterNames())
        params_[name] = std::nullopt;
    conexao_.bind(this);
}

VisitQuery::~VisitQuery()
{
    conexao_.unbind(this);
}

void VisitQuery::close()
{
    cursor_.reset();
}

void VisitQuery::setParam(const QString& name, qint32 value)
{
    const auto it = params_.find(name.toLower());
    if (it == params_.end())
        throw Failure(QStringLiteral("Parameter %1 not found").arg(name));
    it->second = value;
}

bool VisitQuery::isPrepared() const
{
    return sheets_.isPrepared() && (!prepared_.warehouse || warehouse_.isPrepared());
}

bool VisitQuery::sheetsStandIn() const
{
    return isOpen() && prepared_.warehouse && source_ != VisitStatement::Kind::Warehouse && cursor_->rows() > 0;
}

// Executes a prepared statement with the parameters as decimal text (an unset one is
// NULL). Raises the statement's failure.
SqlResult VisitQuery::run(PreparedStatement& statement)
{
    StatementValues values;
    for (const auto& [name, value] : params_)
        values[name] = value ? std::optional<QByteArray>(QByteArray::number(*value)) : std::nullopt;
    return statement.run(values);
}

void VisitQuery::open()
{
    if (isOpen())
        return;
    if (!isPrepared())
        prepared_ = VisitStatement::prepare(conexao_, sheets_, warehouse_);

    if (prepared_.warehouse) {
        SqlResult warehouse = run(warehouse_);
        if (warehouse.rows() > 0) {
            source_ = VisitStatement::Kind::Warehouse;
            cursor_.emplace(std::move(warehouse), conexao_.clientEncoding());
            return;
        }
    }
    SqlResult sheets = run(sheets_);
    source_ = prepared_.sheets;
    cursor_.emplace(std::move(sheets), conexao_.clientEncoding());
}

void VisitQuery::first()
{
    if (cursor_)
        cursor_->first();
}

void VisitQuery::next()
{
    if (cursor_)
        cursor_->next();
}

bool VisitQuery::eof() const
{
    return !cursor_ || cursor_->eof();
}

QVariant VisitQuery::fieldByName(const QString& name) const
{
    if (!cursor_)
        throw Failure(QStringLiteral("Cannot perform this operation on a closed dataset"));
    return cursor_->fieldByName(name);
}

void VisitQuery::connectionClosing() noexcept
{
    // The statements release themselves; the rows go with the connection.
    close();
}
