#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>

class StatementText;

class Connection;
class PreparedStatement;

// The statements of the visit query and the choice among them.
//
// Each statement is made of resource files (report/query/sql/), the same files the tests run
// through psql with -v mes=... -v ano=..., joined in the same order:
// - Original: visit_original.sql, the statement of the databases the report was written
//   for. It is always prepared first, and sent exactly as it has always been sent.
// - Current: the typed sheets on the current schema (PEC 5.x, without tb_papel and
//   tb_pessoa_fisica): counted_current.sql, the leading part the summary's statements
//   share (whose visits count, under which names), then visit_current.sql.
// - Warehouse: the PEC's warehouse on the current schema, every visit whatever its
//   origin, as the PEC's own reports count them: counted_warehouse.sql, then
//   visit_warehouse.sql.
// All give the same four columns (dt_ficha, unidade, profissional, count) and take the
// parameters mes and ano.
class VisitStatement {
public:
    enum class Kind { Original, Current, Warehouse };

    // The parameter names, in lower case, as the original statement declares them.
    static const QStringList& parameterNames();

    // The text sent to the server: whole-line "--" comments dropped, the other lines
    // joined by one space with runs of blanks made one, and each :name mark replaced
    // by $n, n counting the names in their order of first appearance.
    static const QString& text(Kind kind);
    // The names behind $1, $2, ... of text(kind).
    static const QStringList& parameterOrder(Kind kind);

    // What was prepared: the statement for the sheets, and the warehouse's beside it.
    struct Choice {
        Kind sheets = Kind::Original;
        bool warehouse = false;
    };

    // Connects if needed and prepares the statements for the database behind
    // `conexao`:
    // 1. the original statement, as `sheets`;
    // 2. only if the server answers that a table or column is missing and the catalog
    //    (DatabaseCatalog) shows the current schema: the current statement as `sheets`,
    //    and, when the catalog also shows the warehouse, the warehouse statement as
    //    `warehouse`.
    // Raises the original statement's failure on a database of neither schema or whose
    // catalog cannot be read, and any other failure of the connection or of a
    // preparation; after a failure nothing stays prepared.
    static Choice prepare(Connection& conexao, PreparedStatement& sheets, PreparedStatement& warehouse);

    // The statement of a kind, as sent, and the resources it is made of, in order.
    static const StatementText& statement(Kind kind);
    static QStringList resourcesOf(Kind kind);
    // The leading part of a source's statements, which says whose visits count, under
    // which names, how often (counted_*.sql); the summary's statements begin with it.
    static QString countedPart(Kind kind);
};
