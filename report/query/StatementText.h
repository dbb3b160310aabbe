#pragma once

#include <QString>
#include <QStringList>

// A statement as the program sends it, made from one of its .sql resources: the same
// file the tests run through psql, where each :name is a psql variable.
class StatementText {
public:
    // Reads the resource at path (":/quorvel/sql/..."): whole-line "--" comments
    // dropped, the other lines joined by one space with runs of blanks made one, and
    // each :name mark (not part of a "::" cast nor of a word) replaced by $n, n
    // counting the names in their order of first appearance. Raises Failure when the
    // resource is missing, which only a broken build can cause.
    static StatementText fromResource(const QString& path);
    // The same of several resources sent as one statement, in their order: a leading
    // part (such as the visits that count on a schema) and the part that follows it.
    static StatementText fromResources(const QStringList& paths);

    // The same from the source text of a statement file named `name`. A "--" outside
    // a quoted literal on a line that holds code would, once the lines are joined,
    // silence the rest of the statement: such a source raises Failure naming the line.
    static StatementText fromSource(const QString& source, const QString& name);

    const QString& text() const noexcept { return text_; }
    // The names behind $1, $2, ..., in lower case.
    const QStringList& parameterOrder() const noexcept { return order_; }

private:
    QString text_;
    QStringList order_;
};
