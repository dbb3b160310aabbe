#pragma once

#include "db/SqlResult.h"
#include "report/query/ResultRows.h"

#include <QString>
#include <QVariant>

#include <vector>

class ClientEncoding;

// Walks the whole result of a visit statement row by row and decodes its values.
class VisitCursor {
public:
    // `encoding` is the connection's, and must outlive the cursor.
    VisitCursor(SqlResult result, const ClientEncoding& encoding);
    // The reader refers to the result it holds.
    VisitCursor(const VisitCursor&) = delete;
    VisitCursor& operator=(const VisitCursor&) = delete;

    int rows() const { return rows_.count(); }
    void first() { row_ = 0; }
    void next();
    bool eof() const { return row_ >= rows_.count(); }

    // The current row's value of a column found by name ignoring case: null for
    // NULL, text for names, a date-time (UTC) for dt_ficha, a 64-bit integer for
    // count. Raises Failure for an unknown column, past the last row, and for a
    // dt_ficha or count that does not read as one.
    QVariant fieldByName(const QString& name) const;

    // How a column's text reads, by its name.
    enum class ColumnKind { Text, DateTime, Integer };

private:
    SqlResult result_;
    ResultRows rows_;
    std::vector<ColumnKind> kinds_;
    int row_ = 0;
};
