#pragma once

#include "report/Competence.h"
#include "report/PreparedStatement.h"
#include "report/VisitStatement.h"
#include "report/VisitSummary.h"

class Connection;

// Reads the facts of a report's summary from the database the visit query read, with
// the summary's statements (report/sql/summary_*.sql), each run once over a range of
// days: the report's month for the outcomes and the identified citizens, the twelve
// months ending with it for the series. The statements stay prepared on the server
// connection for the next report, and are released as PreparedStatement tells.
class SummaryQuery {
public:
    explicit SummaryQuery(Connection& conexao);

    // The summary of a calendar month, for a report whose lines came from
    // reportSource, on a database whose statements were chosen as prepared says:
    // - the outcomes and identified citizens from the same source as the report's
    //   lines, when the catalog shows the fact there (DatabaseCatalog);
    // - each month of the series from the warehouse when it has lines for that month,
    //   otherwise from the sheets, as that month's report would take them.
    // Raises Failure when a statement fails; the connection stays usable unless the
    // statement reached its time limit.
    VisitSummary run(const Competence& competence, VisitStatement::Kind reportSource,
                     const VisitStatement::Choice& prepared);

private:
    std::vector<VisitSummary::SeriesCount> seriesOf(PreparedStatement& statement, VisitStatement::Kind source,
                                                    QDate from, QDate to);

    Connection& conexao_;
    PreparedStatement outcome_;
    PreparedStatement identified_;
    PreparedStatement warehouseSeries_;
    PreparedStatement sheetsSeries_;
};
