#include "report/VisitStatement.h"

#include "common/Failure.h"
#include "db/Connection.h"
#include "db/SqlResult.h"
#include "report/StatementText.h"

#include <array>

namespace {

QString resourcePath(VisitStatement::Kind kind)
{
    switch (kind) {
    case VisitStatement::Kind::Original:
        return QStringLiteral(":/quorvel/sql/visit_original.sql");
    case VisitStatement::Kind::Current:
        return QStringLiteral(":/quorvel/sql/visit_current.sql");
    case VisitStatement::Kind::Warehouse:
        return QStringLiteral(":/quorvel/sql/visit_warehouse.sql");
    }
    return QString();
}

// The texts never change, so each is read once.
const StatementText& statement(VisitStatement::Kind kind)
{
    static const std::array<StatementText, 3> all = [] {
        std::array<StatementText, 3> made;
        for (VisitStatement::Kind k : {VisitStatement::Kind::Original, VisitStatement::Kind::Current,
                                       VisitStatement::Kind::Warehouse})
            made[std::size_t(k)] = StatementText::fromResource(resourcePath(k));
        return made;
    }();
    return all[std::size_t(kind)];
}

// The server's answers that may mean "the other generation of the schema":
// undefined table and undefined column.
bool namesSomethingMissing(const QByteArray& sqlState)
{
    return sqlState == "42P01" || sqlState == "42703";
}

} // namespace

const QStringList& VisitStatement::parameterNames()
{
    return parameterOrder(Kind::Original);
}

const QString& VisitStatement::text(Kind kind)
{
    return statement(kind).text();
}

const QStringList& VisitStatement::parameterOrder(Kind kind)
{
    return statement(kind).parameterOrder();
}

VisitStatement::Choice VisitStatement::prepare(Connection& conexao, const QByteArray& sheetsName,
                                               const QByteArray& warehouseName)
{
    conexao.open();
    Choice choice;
    const auto prepareAs = [&conexao](const QByteArray& name, Kind kind) {
        return conexao.prepare(name, text(kind).toUtf8(), int(parameterOrder(kind).size()));
    };
    SqlResult prepared = prepareAs(sheetsName, Kind::Original);
    // Only a missing table or column leads to the catalog; anything else, and a
    // database of neither schema, keeps the original statement's error.
    if (!prepared.succeeded() && namesSomethingMissing(prepared.sqlState())) {
        const Catalog catalog = catalogOf(conexao);
        if (catalog.currentSchema) {
            choice.sheets = Kind::Current;
            prepared = prepareAs(sheetsName, Kind::Current);
            if (prepared.succeeded() && catalog.warehouse) {
                choice.warehouse = true;
                prepared = prepareAs(warehouseName, Kind::Warehouse);
                // Both or neither: the next run prepares both again.
                if (!prepared.succeeded())
                    conexao.execute("DEALLOCATE " + sheetsName);
            }
        }
    }
    if (!prepared.succeeded())
        throw prepared.failure();
    return choice;
}

VisitStatement::Catalog VisitStatement::catalogOf(Connection& conexao)
{
    const SqlResult answer = conexao.execute(
        StatementText::fromResource(QStringLiteral(":/quorvel/sql/catalog_check.sql")).text().toUtf8());
    if (!answer.succeeded() || answer.rows() != 1)
        return {};
    return {answer.value(0, 0) == "t", answer.value(0, 1) == "t"};
}
