#pragma once

#include "db/ConnectionListener.h"
#include "report/query/PreparedStatement.h"
#include "report/query/VisitCursor.h"
#include "report/query/VisitStatement.h"

#include <QString>
#include <QVariant>

#include <map>
#include <optional>

class Connection;

// The visit query `qr`: the report's statements (VisitStatement) bound to `conexao`,
// prepared once per server connection (PreparedStatement, which releases them while the
// connection closes) and run with the parameters `mes` and `ano`.
//
// On a database whose warehouse is there, a run reads the warehouse first; when it
// has no line for the month (the PEC's nightly processing has not reached it yet),
// the run reads the typed sheets instead, and tells so (sheetsStandIn()).
class VisitQuery : public ConnectionListener {
public:
    explicit VisitQuery(Connection& conexao);
    ~VisitQuery() override;
    VisitQuery(const VisitQuery&) = delete;
    VisitQuery& operator=(const VisitQuery&) = delete;

    // Drops the result of the last run; keeps the prepared statements.
    void close();
    bool isOpen() const { return cursor_.has_value(); }

    // Raises Failure for a name that is not a parameter of the statements.
    void setParam(const QString& name, qint32 value);

    // Runs the statements (connecting and preparing first when needed) and holds the
    // whole result, positioned on the first row. Raises Failure ("SQL Error: ...", or
    // the connection's own failures); the query is closed afterwards.
    void open();
    void first();
    void next();
    bool eof() const;

    // The current row's value of a column (VisitCursor::fieldByName). Raises Failure
    // also when the query is not open.
    QVariant fieldByName(const QString& name) const;

    // True when the statements are prepared on the current server connection.
    bool isPrepared() const;
    // The statement whose rows the query holds; valid only while open.
    VisitStatement::Kind source() const { return source_; }
    // True while open on the sheets' lines because the warehouse had none for the
    // month; false when the sheets had none either.
    bool sheetsStandIn() const;
    // The statements prepared on the current server connection; valid while open.
    const VisitStatement::Choice& preparedChoice() const { return prepared_; }

    void connectionClosing() noexcept override;

private:
    SqlResult run(PreparedStatement& statement);

    Connection& conexao_;
    PreparedStatement sheets_;
    PreparedStatement warehouse_;
    std::map<QString, std::optional<qint32>> params_;
    VisitStatement::Choice prepared_;
    VisitStatement::Kind source_ = VisitStatement::Kind::Original;
    std::optional<VisitCursor> cursor_;
};
