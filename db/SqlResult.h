#pragma once

#include "common/Failure.h"

#include <QByteArray>
#include <QByteArrayView>
#include <QString>

#include <memory>
#include <optional>

struct PgApi;
struct pg_result;

// What the server answered to one statement: either the rows of a successful
// statement (none for a command), or the failure, with the server's SQLSTATE when it
// sent one. Values are the server's text form, undecoded. The client library stays
// loaded for the whole process, so a result may outlive the connection it came from.
class SqlResult {
public:
    // A successful result; takes ownership of `result`.
    SqlResult(std::shared_ptr<const PgApi> api, pg_result* result);
    // A failed statement: the "SQL Error: ..." failure and the SQLSTATE (empty when
    // the server sent none, as for a lost connection).
    SqlResult(Failure failure, QByteArray sqlState);
    ~SqlResult();
    SqlResult(SqlResult&&) noexcept;
    SqlResult& operator=(SqlResult&&) noexcept;

    bool succeeded() const { return !failure_.has_value(); }
    // Valid only when the statement failed.
    const Failure& failure() const { return *failure_; }
    const QByteArray& sqlState() const { return sqlState_; }

    // Valid only when the statement succeeded.
    int rows() const;
    int columns() const;
    // The column's name as the server sent it, read as UTF-8.
    QString columnName(int column) const;
    bool isNull(int row, int column) const;
    // The field's text, empty for NULL; valid while this result lives.
    QByteArrayView value(int row, int column) const;

private:
    struct Clear {
        std::shared_ptr<const PgApi> api;
        void operator()(pg_result* result) const;
    };

    std::unique_ptr<pg_result, Clear> result_;
    std::optional<Failure> failure_;
    QByteArray sqlState_;
};
