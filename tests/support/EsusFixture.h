#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>

#include <ostream>
#include <string>
#include <vector>

struct TestCluster;

// The hand-made e-SUS data sets of the tests, and what the visit query returns from
// them, put in place through psql:
// - Original: tests/report/esus_schema.sql and esus_data.sql;
// - Current: tests/report/esus_current_schema.sql and esus_current_data.sql;
// - Warehouse: the current data set with the PEC's warehouse beside it,
//   esus_warehouse_schema.sql and esus_warehouse_data.sql.
// The expected rows of each competence are kept once, in
// tests/report/expected_rows/<original|current|warehouse>/<YYYY-MM>.txt, exactly as
// psql -A -t -F ';' -P null=<NULL> prints them (a line break inside a name stays a
// line break); an empty file is a month without rows.
class EsusFixture {
public:
    enum class Generation { Original, Current, Warehouse };

    // One competence of a data set with its expected rows.
    struct Month {
        Generation generation;
        int year;
        int month;
        // Such as "Current_2018_03", for test names.
        std::string name() const;
        // The expected file's bytes.
        QByteArray expectedOutput() const;
        // The expected rows, each "yyyy-MM-dd HH:mm:ss;team;professional;count".
        QStringList expectedRows() const;
    };

    // Every competence with an expected-rows file, in file-name order.
    static std::vector<Month> months(Generation generation);
    // Those of every data set, in the order of Generation.
    static std::vector<Month> allMonths();
    // Raises std::runtime_error when the month has no expected-rows file.
    static Month month(Generation generation, int year, int month);

    // Drops and recreates the e-SUS tables in the database and fills them, in one
    // transaction that concurrent loads wait for. Raises std::runtime_error with
    // psql's messages when psql fails.
    static void load(const TestCluster& cluster, const QString& database,
                     Generation generation = Generation::Original);

    // Runs psql -X -q -v ON_ERROR_STOP=1 on the database with the arguments and
    // returns what it printed, in UTF-8. Raises std::runtime_error with psql's
    // messages when it fails.
    static QByteArray psql(const TestCluster& cluster, const QString& database,
                           const QStringList& arguments);

    // The data set's name in file names: "original", "current" or "warehouse" (the
    // folders of expected_rows/ and expected_summary/, the suffix of the statements).
    static QString nameOf(Generation generation);

    // The summary file the program must write for a month of a data set, as
    // expected_summary/<name>/<YYYY-MM>.txt holds it (UTF-8, LF), with the report's line
    // ends. Raises std::runtime_error when there is none.
    static QByteArray expectedSummary(Generation generation, int year, int month);
    // The same from expected_summary/<folder>/, for a data set with more loaded on it.
    static QByteArray expectedSummary(const QString& folder, int year, int month);

    // The absolute path of a file beside the fixture, such as "esus_data.sql".
    static QString file(const QString& name);
    // The absolute path of one of the program's statement files, such as
    // "visit_original.sql"; psql runs them with the variables mes and ano.
    static QString statementFile(const QString& name);
    // One file in `folder` holding the statement files of the program's resources
    // (":/quorvel/sql/..."), joined in their order, as the program sends a statement
    // made of a leading part and the part after it. Raises std::runtime_error when a
    // file cannot be read or written.
    static QString joinedStatementFile(const QStringList& resources, const QString& folder);
};

// Names a month in test output.
void PrintTo(const EsusFixture::Month& month, std::ostream* os);
