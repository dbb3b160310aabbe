#include "report/query/SummaryQuery.h"

#include "common/Failure.h"
#include "common/SummaryFileLayout.h"
#include "db/ClientEncoding.h"
#include "db/Connection.h"
#include "db/SqlResult.h"
#include "report/query/DatabaseCatalog.h"
#include "report/query/ResultRows.h"
#include "report/query/SummaryGroupings.h"

#include <QByteArray>
#include <QString>

#include <array>
#include <optional>
#include <set>
#include <vector>

namespace {

// The days [from, to) as the statements' parameters desde and ate.
StatementValues days(QDate from, QDate to)
{
    return {{QStringLiteral("desde"), from.toString(Qt::ISODate).toLatin1()},
            {QStringLiteral("ate"), to.toString(Qt::ISODate).toLatin1()}};
}

// A month's counts as the coverage statement gives them, whole numbers joined by
// commas, the series' months' many; raises Failure on any other text.
std::array<qint64, SummaryFileLayout::seriesMonths> monthsOf(const std::optional<QString>& text)
{
    std::array<qint64, SummaryFileLayout::seriesMonths> counts{};
    const QStringList fields = text.value_or(QString()).split(u',');
    bool valid = fields.size() == qsizetype(counts.size());
    for (std::size_t i = 0; valid && i < counts.size(); ++i)
        counts[i] = fields[qsizetype(i)].toLongLong(&valid);
    if (!valid)
        throw Failure(QStringLiteral("The coverage statement gave months that are not %1 counts: %2")
                          .arg(counts.size())
                          .arg(text.value_or(QStringLiteral("NULL")).left(200)));
    return counts;
}

} // namespace

QStringList SummaryQuery::resourcesOf(Fact fact, VisitStatement::Kind source)
{
    QString factName;
    switch (fact) {
    case Fact::Month:
        factName = QStringLiteral("month");
        break;
    case Fact::Outcome:
        factName = QStringLiteral("outcome");
        break;
    case Fact::Series:
        factName = QStringLiteral("series");
        break;
    case Fact::Groupings:
        factName = QStringLiteral("groupings");
        break;
    case Fact::Coverage:
        factName = QStringLiteral("coverage");
        break;
    }
    const QString family
        = source == VisitStatement::Kind::Warehouse ? QStringLiteral("warehouse") : QStringLiteral("sheets");
    QStringList parts{VisitStatement::countedPart(source),
                      QStringLiteral(":/quorvel/sql/summary_%1_%2.sql").arg(factName, family)};
    // The coverage's own part, after the source's registrations and visits.
    if (fact == Fact::Coverage)
        parts << QStringLiteral(":/quorvel/sql/summary_coverage.sql");
    return parts;
}

SummaryQuery::SummaryQuery(Connection& conexao)
    : conexao_(conexao), month_(conexao, "quorvel_resumo_mes"),
      groupings_(conexao, "quorvel_resumo_agrupamentos"), coverage_(conexao, "quorvel_resumo_cobertura"),
      warehouseSeries_(conexao, "quorvel_resumo_serie_dw"),
      sheetsSeries_(conexao, "quorvel_resumo_serie")
{
}

using Fact = SummaryQuery::Fact;

std::vector<VisitSummary::SeriesCount> SummaryQuery::seriesOf(PreparedStatement& statement,
                                                              VisitStatement::Kind source, QDate from, QDate to)
{
    statement.prepareOnce(resourcesOf(Fact::Series, source));
    const SqlResult result = statement.run(days(from, to));
    const ResultRows rows(result, conexao_.clientEncoding());
    const int mes = rows.column(QStringLiteral("mes"));
    const int unidade = rows.column(QStringLiteral("unidade"));
    const int profissional = rows.column(QStringLiteral("profissional"));
    const int visitas = rows.column(QStringLiteral("visitas"));
    std::vector<VisitSummary::SeriesCount> series;
    series.reserve(size_t(rows.count()));
    for (int row = 0; row < rows.count(); ++row)
        series.push_back({rows.month(row, mes), rows.text(row, unidade), rows.text(row, profissional),
                          rows.integer(row, visitas)});
    return series;
}

void SummaryQuery::readGroupings(VisitSummary& summary, VisitStatement::Kind source, QDate to)
{
    groupings_.prepareOnce(resourcesOf(Fact::Groupings, source));
    const SqlResult result = groupings_.run(days(summary.month, to));
    const ResultRows rows(result, conexao_.clientEncoding());
    const int agrupamento = rows.column(QStringLiteral("agrupamento"));
    const int unidade = rows.column(QStringLiteral("unidade"));
    const int profissional = rows.column(QStringLiteral("profissional"));
    const int codigo = rows.column(QStringLiteral("codigo"));
    const int nome = rows.column(QStringLiteral("nome"));
    const int visitas = rows.column(QStringLiteral("visitas"));
    SummaryGroupings groupings;
    for (int row = 0; row < rows.count(); ++row)
        groupings.add(rows.text(row, agrupamento).value_or(QString()), rows.text(row, unidade),
                      rows.text(row, profissional), rows.text(row, codigo).value_or(QString()), rows.text(row, nome),
                      rows.integer(row, visitas));
    groupings.fill(summary);
}

void SummaryQuery::readCoverage(VisitSummary& summary, VisitStatement::Kind source, QDate from, QDate to)
{
    coverage_.prepareOnce(resourcesOf(Fact::Coverage, source));
    StatementValues values = days(from, to);
    values[QStringLiteral("mes")] = summary.month.toString(Qt::ISODate).toLatin1();
    const SqlResult result = coverage_.run(values);
    const ResultRows rows(result, conexao_.clientEncoding());
    const int objeto = rows.column(QStringLiteral("objeto"));
    const int unidade = rows.column(QStringLiteral("unidade"));
    const int microarea = rows.column(QStringLiteral("microarea"));
    const int profissional = rows.column(QStringLiteral("profissional"));
    // The counts' columns, in the order of the file's fields (SummaryFileLayout::fieldsOf).
    const char* const reach[] = {"no_mes", "em_3_meses", "em_6_meses", "em_12_meses", "mais_de_30_dias",
                                 "mais_de_60_dias", "mais_de_90_dias", "sem_visita"};
    std::vector<int> counted{rows.column(QStringLiteral("cadastrados"))};
    for (const QString& suffix : {QString(), QStringLiteral("_feitas")}) {
        for (const char* name : reach)
            counted.push_back(rows.column(QString::fromLatin1(name) + suffix));
    }
    const int meses = rows.column(QStringLiteral("meses"));
    const int mesesFeitas = rows.column(QStringLiteral("meses_feitas"));
    auto& coverage = summary.coverage.emplace();
    for (int row = 0; row < rows.count(); ++row) {
        const QString object = rows.text(row, objeto).value_or(QString());
        const bool households = object == QLatin1String(SummaryFileLayout::householdsObject);
        if (!households && object != QLatin1String(SummaryFileLayout::peopleObject))
            throw Failure(QStringLiteral("The coverage statement gave a row of an unknown kind: %1").arg(object));
        SummaryFileLayout::CoverageCounts counts;
        std::size_t column = 0;
        for (qint64* target : SummaryFileLayout::fieldsOf(counts))
            *target = rows.integer(row, counted[column++]);
        std::optional<SummaryFileLayout::CoverageMonths> months;
        if (households)
            months = SummaryFileLayout::CoverageMonths{monthsOf(rows.text(row, meses)),
                                                       monthsOf(rows.text(row, mesesFeitas))};
        coverage.push_back({households, rows.text(row, unidade), rows.text(row, microarea).value_or(QString()),
                            rows.text(row, profissional), counts, months});
    }
}

VisitSummary SummaryQuery::run(const Competence& competence, VisitStatement::Kind reportSource,
                               const VisitStatement::Choice& prepared)
{
    VisitSummary summary;
    summary.month = competence.firstDay();
    const QDate next = competence.nextMonth();
    const QDate first = competence.seriesStart(SummaryFileLayout::seriesMonths);

    const DatabaseCatalog catalog = DatabaseCatalog::read(conexao_);
    // PostgreSQL's JIT compiler (11 and later) compiles a statement whose estimated
    // cost is high. The summary's statements aggregate a month or a year of visits and
    // unpivot the groups, the planner's estimate of those rows is far too high, and
    // compiling cost more than it saved: about 1.6 s of the sheets' statements on a
    // large municipality, where they run in 3.5 s without it. It stays off for the rest
    // of the session, which the report's statement, read before, does not miss. A
    // server older than 11 has no such setting, so it is set only where there is one.
    const SqlResult jitOff = conexao_.execute("select set_config('jit', 'off', false) where exists "
                                              "(select 1 from pg_settings where name = 'jit')");
    if (!jitOff.succeeded())
        throw jitOff.failure();
    const bool fromWarehouse = reportSource == VisitStatement::Kind::Warehouse;
    const VisitStatement::Kind sheets = prepared.sheets;

    const bool holdsOutcome = fromWarehouse ? catalog.warehouseOutcome : catalog.sheetsOutcome;
    const bool holdsIdentified = fromWarehouse ? catalog.warehouseIdentified : catalog.sheetsIdentified;
    if (holdsOutcome) {
        month_.prepareOnce(resourcesOf(holdsIdentified ? Fact::Month : Fact::Outcome, reportSource));
        const SqlResult result = month_.run(days(summary.month, next));
        const ResultRows rows(result, conexao_.clientEncoding());
        const int unidade = rows.column(QStringLiteral("unidade"));
        const int profissional = rows.column(QStringLiteral("profissional"));
        const int feitas = rows.column(QStringLiteral("feitas"));
        const int recusadas = rows.column(QStringLiteral("recusadas"));
        const int ausentes = rows.column(QStringLiteral("ausentes"));
        const int semDesfecho = rows.column(QStringLiteral("sem_desfecho"));
        auto& outcomes = summary.outcomes.emplace();
        for (int row = 0; row < rows.count(); ++row)
            outcomes.push_back({rows.text(row, unidade), rows.text(row, profissional), rows.integer(row, feitas),
                                rows.integer(row, recusadas), rows.integer(row, ausentes),
                                rows.integer(row, semDesfecho)});
        if (holdsIdentified) {
            const int identificadas = rows.column(QStringLiteral("identificadas"));
            auto& identified = summary.identified.emplace();
            for (int row = 0; row < rows.count(); ++row)
                identified.push_back({rows.text(row, unidade), rows.text(row, profissional),
                                      rows.integer(row, identificadas)});
        }
    }

    if (fromWarehouse ? catalog.warehouseGroupings : catalog.sheetsGroupings)
        readGroupings(summary, reportSource, next);
    if (fromWarehouse ? catalog.warehouseCoverage : catalog.sheetsCoverage)
        readCoverage(summary, reportSource, first, next);

    // Each month as its report takes it: the warehouse's lines when it has any for
    // the month, else the sheets', which are read only from the first month the
    // warehouse has no line for (mostly none, or the last ones it has not processed).
    std::vector<VisitSummary::SeriesCount> fromWarehouseSeries;
    if (prepared.warehouse)
        fromWarehouseSeries = seriesOf(warehouseSeries_, VisitStatement::Kind::Warehouse, first, next);
    std::set<QDate> warehouseMonths;
    for (const VisitSummary::SeriesCount& count : fromWarehouseSeries)
        warehouseMonths.insert(count.month);
    QDate sheetsFrom = first;
    while (sheetsFrom < next && warehouseMonths.count(sheetsFrom) != 0)
        sheetsFrom = sheetsFrom.addMonths(1);
    std::vector<VisitSummary::SeriesCount> fromSheets;
    if (sheetsFrom < next)
        fromSheets = seriesOf(sheetsSeries_, sheets, sheetsFrom, next);
    for (QDate m = first; m < next; m = m.addMonths(1)) {
        const bool warehouse = warehouseMonths.count(m) != 0;
        summary.months.push_back({m, warehouse ? VisitSummary::Source::Warehouse : VisitSummary::Source::Sheets});
        for (const VisitSummary::SeriesCount& count : warehouse ? fromWarehouseSeries : fromSheets) {
            if (count.month == m)
                summary.series.push_back(count);
        }
    }
    return summary;
}
