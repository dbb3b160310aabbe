#include "report/query/VisitStatement.h"

#include "common/Failure.h"
#include "db/Connection.h"
#include "db/SqlResult.h"
#include "report/query/DatabaseCatalog.h"
#include "report/query/PreparedStatement.h"
#include "report/query/StatementText.h"

#include <array>

namespace {

// The server's answers that may mean "the other generation of the schema":
// undefined table and undefined column.
bool namesSomethingMissing(const QByteArray& sqlState)
{
    return sqlState == "42P01" || sqlState == "42703";
}

} // namespace

QString VisitStatement::countedPart(Kind kind)
{
    switch (kind) {
    case Kind::Original:
        return QStringLiteral(":/quorvel/sql/counted_original.sql");
    case Kind::Current:
        return QStringLiteral(":/quorvel/sql/counted_current.sql");
    case Kind::Warehouse:
        return QStringLiteral(":/quorvel/sql/counted_warehouse.sql");
    }
    return {};
}

QStringList VisitStatement::resourcesOf(Kind kind)
{
    switch (kind) {
    case Kind::Original:
        // Sent as it has always been sent, without the leading part.
        return {QStringLiteral(":/quorvel/sql/visit_original.sql")};
    case Kind::Current:
        return {countedPart(kind), QStringLiteral(":/quorvel/sql/visit_current.sql")};
    case Kind::Warehouse:
        return {countedPart(kind), QStringLiteral(":/quorvel/sql/visit_warehouse.sql")};
    }
    return {};
}

// The texts never change, so each is read once.
const StatementText& VisitStatement::statement(Kind kind)
{
    static const std::array<StatementText, 3> all = [] {
        std::array<StatementText, 3> made;
        for (VisitStatement::Kind k : {VisitStatement::Kind::Original, VisitStatement::Kind::Current,
                                       VisitStatement::Kind::Warehouse})
            made[std::size_t(k)] = StatementText::fromResources(resourcesOf(k));
        return made;
    }();
    return all[std::size_t(kind)];
}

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

VisitStatement::Choice VisitStatement::prepare(Connection& conexao, PreparedStatement& sheets,
                                               PreparedStatement& warehouse)
{
    conexao.open();
    Choice choice;
    SqlResult prepared = sheets.prepare(statement(Kind::Original));
    // Only a missing table or column leads to the catalog; anything else, and a
    // database of neither schema, keeps the original statement's error.
    if (!prepared.succeeded() && namesSomethingMissing(prepared.sqlState())) {
        DatabaseCatalog catalog;
        try {
            catalog = DatabaseCatalog::read(conexao);
        } catch (const Failure&) {
            // A catalog that cannot be read on a live connection tells nothing; a
            // connection that ended meanwhile (the statement limit) is the failure.
            if (!conexao.isOpen())
                throw;
        }
        if (catalog.currentSchema) {
            choice.sheets = Kind::Current;
            prepared = sheets.prepare(statement(Kind::Current));
            if (prepared.succeeded() && catalog.warehouse) {
                choice.warehouse = true;
                prepared = warehouse.prepare(statement(Kind::Warehouse));
                // Both or neither: the next run prepares both again.
                if (!prepared.succeeded())
                    sheets.release();
            }
        }
    }
    if (!prepared.succeeded())
        throw prepared.failure();
    return choice;
}
