#include "report/VisitQuery.h"

#include "common/Failure.h"
#include "db/Connection.h"

#include <atomic>
#include <vector>

namespace {

QByteArray uniqueStatementName()
{
    static std::atomic<int> counter{0};
    return QByteArrayLiteral("quorvel_visitas_") + QByteArray::number(++counter);
}

} // namespace

VisitQuery::VisitQuery(Connection& conexao)
    : conexao_(conexao), sheetsName_(uniqueStatementName()), warehouseName_(sheetsName_ + "_dw")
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
    return conexao_.isOpen() && preparedOn_ == conexao_.serverConnectionNumber();
}

bool VisitQuery::sheetsStandIn() const
{
    return isOpen() && prepared_.warehouse && source_ != VisitStatement::Kind::Warehouse && cursor_->rows() > 0;
}

// Executes the prepared statement with the parameters in its placeholders' order, as
// decimal text (an unset one is NULL). Raises the statement's failure.
SqlResult VisitQuery::run(const QByteArray& name, VisitStatement::Kind kind)
{
    std::vector<std::optional<QByteArray>> values;
    for (const QString& parameter : VisitStatement::parameterOrder(kind)) {
        const std::optional<qint32>& value = params_.at(parameter);
        values.push_back(value ? std::optional<QByteArray>(QByteArray::number(*value)) : std::nullopt);
    }
    SqlResult result = conexao_.executePrepared(name, values);
    if (!result.succeeded())
        throw result.failure();
    return result;
}

void VisitQuery::open()
{
    if (isOpen())
        return;
    if (!isPrepared()) {
        prepared_ = VisitStatement::prepare(conexao_, sheetsName_, warehouseName_);
        preparedOn_ = conexao_.serverConnectionNumber();
    }

    if (prepared_.warehouse) {
        SqlResult warehouse = run(warehouseName_, VisitStatement::Kind::Warehouse);
        if (warehouse.rows() > 0) {
            source_ = VisitStatement::Kind::Warehouse;
            cursor_.emplace(std::move(warehouse), conexao_.clientEncoding());
            return;
        }
    }
    SqlResult sheets = run(sheetsName_, prepared_.sheets);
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
    // One round trip, so the closing waits at most once for the server.
    if (isPrepared())
        conexao_.executeWhileClosing("DEALLOCATE " + sheetsName_
                                     + (prepared_.warehouse ? "; DEALLOCATE " + warehouseName_ : QByteArray()));
    preparedOn_.reset();
    close();
}
