#pragma once

#include "db/SqlResult.h"

#include <QDate>
#include <QDateTime>
#include <QString>
#include <QtGlobal>

#include <optional>
#include <vector>

class ClientEncoding;

// Reads the rows of one statement's result into typed values, by column: the one way
// the report's and the summary's rows are read, with one set of failure texts. Each
// reader raises Failure for a value that does not read as its type.
class ResultRows {
public:
    // Both must outlive the reader; `encoding` is the connection's.
    ResultRows(const SqlResult& result, const ClientEncoding& encoding);

    int count() const { return rows_; }

    // The column of that name: the exact name first, as callers spell it as the server
    // does, then ignoring case. Raises "Field '...' not found".
    int column(const QString& name) const;

    bool isNull(int row, int column) const;
    // Text in the connection's encoding; nullopt for NULL.
    std::optional<QString> text(int row, int column) const;
    // A decimal 64-bit integer.
    qint64 integer(int row, int column) const;
    // A date ("YYYY-MM-DD", the server's ISO style) or a timestamp (with " HH:MM:SS"
    // and perhaps fractions), as a date-time in UTC, so that no local clock change can
    // move the date.
    QDateTime dateTime(int row, int column) const;
    // A month written "YYYY-MM", as its first day.
    QDate month(int row, int column) const;

private:
    const SqlResult& result_;
    const ClientEncoding& encoding_;
    int rows_;
    // Decoded once: the report looks its four columns up on every row.
    std::vector<QString> names_;
};
