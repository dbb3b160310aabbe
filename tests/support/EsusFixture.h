#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>

struct TestCluster;

// The e-SUS tables and the hand-made data set of the tests (tests/report/
// esus_schema.sql and esus_data.sql; esus_data.sql lists what the visit query returns
// per competence), put in place through psql.
class EsusFixture {
public:
    // Drops and recreates the e-SUS tables in the database and fills them, in one
    // transaction that concurrent loads wait for. Raises std::runtime_error with
    // psql's messages when psql fails.
    static void load(const TestCluster& cluster, const QString& database);

    // Runs psql -X -q -v ON_ERROR_STOP=1 on the database with the arguments and
    // returns what it printed, in UTF-8. Raises std::runtime_error with psql's
    // messages when it fails.
    static QByteArray psql(const TestCluster& cluster, const QString& database,
                           const QStringList& arguments);

    // The absolute path of a file beside the fixture, such as "visit_query.sql"
    // (the visit query with the psql variables :mes and :ano).
    static QString file(const QString& name);
};
