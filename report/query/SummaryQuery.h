#pragma once

#include "report/query/Competence.h"
#include "report/query/PreparedStatement.h"
#include "report/query/VisitStatement.h"
#include "report/query/VisitSummary.h"

class Connection;

// Reads the facts of a report's summary from the database the visit query read, with
// the summary's statements (report/query/sql/summary_*.sql), each run once over a range of
// days: the report's month for the outcomes and the identified citizens, the twelve
// months ending with it for the series. The statements stay prepared on the server
// connection for the next report, and are released as PreparedStatement tells.
class SummaryQuery {
public:
    explicit SummaryQuery(Connection& conexao);

    // The summary of a calendar month, for a report whose lines came from
    // reportSource, on a database whose statements were chosen as prepared says:
    // - the outcomes and identified citizens from the same source as the report's
    //   lines, in one statement, when the catalog shows both facts there
    //   (DatabaseCatalog); the outcomes alone where it shows only them; neither where it
    //   does not show the outcomes;
    // - the units, categories and grouping counts from the same source, in one
    //   statement, when the catalog shows all it reads there; none of them otherwise;
    // - each month of the series from the warehouse when it has lines for that month,
    //   otherwise from the sheets, as that month's report would take them.
    // Raises Failure when a statement fails; the connection stays usable unless the
    // statement reached its time limit.
    VisitSummary run(const Competence& competence, VisitStatement::Kind reportSource,
                     const VisitStatement::Choice& prepared);

    // The summary's statements on each source: the month's outcomes and identified
    // citizens in one pass, the outcomes alone (for a database without the citizen's
    // columns), the series of months, the month's units, categories and groupings, and
    // the territory's coverage.
    enum class Fact { Month, Outcome, Series, Groupings, Coverage };
    // The resources of a fact's statement on a source, in the order they are sent: the
    // source's leading part, which says which visits count and under which names
    // (counted_*.sql), then the fact's part (summary_*_sheets.sql for both schemas'
    // sheets, summary_*_warehouse.sql), and for the coverage its own counting after
    // (summary_coverage.sql). The statements take :desde and :ate, the coverage :mes
    // too.
    static QStringList resourcesOf(Fact fact, VisitStatement::Kind source);

private:
    // Runs the source's groupings statement over the report's month (summary.month up
    // to `to`) and sets the summary's units, categories and groupings from its rows.
    // Raises the statement's failure, and Failure for a row of an unknown kind.
    void readGroupings(VisitSummary& summary, VisitStatement::Kind source, QDate to);
    // Runs the source's coverage statement at the end of the report's month, over the
    // twelve months from `from` to `to`, and sets the summary's coverage. Raises the
    // statement's failure, and Failure for a row of an unknown kind or months that are
    // not twelve counts.
    void readCoverage(VisitSummary& summary, VisitStatement::Kind source, QDate from, QDate to);
    std::vector<VisitSummary::SeriesCount> seriesOf(PreparedStatement& statement, VisitStatement::Kind source,
                                                    QDate from, QDate to);

    Connection& conexao_;
    PreparedStatement month_;
    PreparedStatement groupings_;
    PreparedStatement coverage_;
    PreparedStatement warehouseSeries_;
    PreparedStatement sheetsSeries_;
};
