#pragma once

#include "db/ConnectionListener.h"
#include "db/SqlResult.h"

#include <QString>
#include <QStringList>
#include <QVariant>

#include <map>
#include <optional>

class Connection;

// The visit query `qr`: the one statement of the report, bound to `conexao`, prepared
// once per server connection and run with the parameters `mes` and `ano`.
//
// It has two texts for the two generations of the e-SUS PEC schema: the original
// statement for the databases it was written for, and one for the current schema
// (PEC 5.x, without tb_papel and tb_pessoa_fisica). Both give the same four columns.
class VisitQuery : public ConnectionListener {
public:
    enum class Schema { Original, Current };

    explicit VisitQuery(Connection& conexao);
    ~VisitQuery() override;
    VisitQuery(const VisitQuery&) = delete;
    VisitQuery& operator=(const VisitQuery&) = delete;

    // The original statement as stored, line by line.
    static const QStringList& lines();
    // The statement for a schema, joined into one line with positional placeholders.
    static QString statementText(Schema schema);

    // Drops the result of the last run; keeps the prepared statement.
    void close();
    bool isOpen() const { return result_.has_value(); }

    // Raises Failure for a name that is not a parameter of the statement.
    void setParam(const QString& name, qint32 value);

    // Runs the statement (connecting and preparing first when needed) and holds the
    // whole result, positioned on the first row. Raises Failure ("SQL Error: ...", or
    // the connection's own failures); the query is closed afterwards.
    void open();
    void first();
    void next();
    bool eof() const;

    // The current row's value of a column found by name ignoring case: null for
    // NULL, text for names, a date-time for dt_ficha, a 64-bit integer for count.
    // Raises Failure for an unknown column or when the query is not open.
    QVariant fieldByName(const QString& name) const;

    // True when the statement is prepared on the current server connection.
    bool isPrepared() const;
    // The schema whose statement is prepared; valid only while isPrepared().
    Schema preparedSchema() const { return preparedSchema_; }

    void connectionClosing() noexcept override;

private:
    void prepare();
    bool holdsCurrentSchema();

    Connection& conexao_;
    const QString statementName_;
    std::map<QString, std::optional<qint32>> params_;
    std::optional<quint64> preparedOn_;
    Schema preparedSchema_ = Schema::Original;
    std::optional<SqlResult> result_;
    // The result's column names, as found by fieldByName.
    QStringList columns_;
    int rows_ = 0;
    int row_ = 0;
};
