#include "report/SummaryQuery.h"

#include "common/Failure.h"
#include "common/SummaryFileLayout.h"
#include "db/ClientEncoding.h"
#include "db/Connection.h"
#include "db/SqlResult.h"
#include "report/StatementText.h"

#include <QByteArray>
#include <QString>

#include <atomic>
#include <map>
#include <set>
#include <utility>
#include <vector>

namespace {

// The summary's facts and the statement of each for each source.
enum class Fact { Outcome, Identified, Series };

QString resourcePath(Fact fact, VisitStatement::Kind source)
{
    QString factName;
    switch (fact) {
    case Fact::Outcome:
        factName = QStringLiteral("outcome");
        break;
    case Fact::Identified:
        factName = QStringLiteral("identified");
        break;
    case Fact::Series:
        factName = QStringLiteral("series");
        break;
    }
    QString sourceName;
    switch (source) {
    case VisitStatement::Kind::Original:
        sourceName = QStringLiteral("original");
        break;
    case VisitStatement::Kind::Current:
        sourceName = QStringLiteral("current");
        break;
    case VisitStatement::Kind::Warehouse:
        sourceName = QStringLiteral("warehouse");
        break;
    }
    return QStringLiteral(":/quorvel/sql/summary_%1_%2.sql").arg(factName, sourceName);
}

// Runs the statement of a resource once with the days [from, to) as its parameters
// desde and ate, and returns its rows. Raises the statement's failure.
SqlResult runOver(Connection& conexao, const QString& resource, QDate from, QDate to)
{
    static std::atomic<int> counter{0};
    const QByteArray name = QByteArrayLiteral("quorvel_resumo_") + QByteArray::number(++counter);
    const StatementText statement = StatementText::fromResource(resource);
    const std::map<QString, QByteArray> values{
        {QStringLiteral("desde"), from.toString(Qt::ISODate).toLatin1()},
        {QStringLiteral("ate"), to.toString(Qt::ISODate).toLatin1()}};
    const SqlResult prepared
        = conexao.prepare(name, statement.text().toUtf8(), int(statement.parameterOrder().size()));
    if (!prepared.succeeded())
        throw prepared.failure();
    std::vector<std::optional<QByteArray>> parameters;
    for (const QString& parameter : statement.parameterOrder()) {
        const auto value = values.find(parameter);
        if (value == values.end())
            throw Failure(QStringLiteral("Parameter %1 not found").arg(parameter));
        parameters.emplace_back(value->second);
    }
    SqlResult result = conexao.executePrepared(name, parameters);
    conexao.execute("DEALLOCATE " + name);
    if (!result.succeeded())
        throw result.failure();
    return result;
}

// Reads the rows of a summary statement by column name.
class Rows {
public:
    Rows(const SqlResult& result, const ClientEncoding& encoding) : result_(result), encoding_(encoding) {}

    int count() const { return result_.rows(); }

    VisitSummary::Name name(int row, const char* column) const
    {
        const int at = index(column);
        if (result_.isNull(row, at))
            return std::nullopt;
        const QByteArrayView value = result_.value(row, at);
        return encoding_.decode(value.data(), value.size());
    }

    qint64 number(int row, const char* column) const
    {
        bool ok = false;
        const qint64 value = result_.value(row, index(column)).toByteArray().toLongLong(&ok);
        if (!ok)
            throw Failure(QStringLiteral("Invalid integer value in column %1").arg(QLatin1StringView(column)));
        return value;
    }

    // A month written yyyy-MM, as its first day.
    QDate month(int row, const char* column) const
    {
        const QDate first = QDate::fromString(QString::fromLatin1(result_.value(row, index(column)))
                                                  + QStringLiteral("-01"),
                                              Qt::ISODate);
        if (!first.isValid())
            throw Failure(QStringLiteral("Invalid month in column %1").arg(QLatin1StringView(column)));
        return first;
    }

private:
    int index(const char* column) const
    {
        for (int at = 0; at < result_.columns(); ++at) {
            if (result_.columnName(at) == QLatin1StringView(column))
                return at;
        }
        throw Failure(QStringLiteral("Field '%1' not found").arg(QLatin1StringView(column)));
    }

    const SqlResult& result_;
    const ClientEncoding& encoding_;
};

// What the catalog shows of the summary's facts (summary_catalog.sql).
struct Catalog {
    bool sheetsOutcome = false;
    bool sheetsIdentified = false;
    bool warehouseOutcome = false;
    bool warehouseIdentified = false;
};

Catalog catalogOf(Connection& conexao)
{
    const SqlResult answer = conexao.execute(
        StatementText::fromResource(QStringLiteral(":/quorvel/sql/summary_catalog.sql")).text().toUtf8());
    if (!answer.succeeded())
        throw answer.failure();
    if (answer.rows() != 1 || answer.columns() != 4)
        throw Failure(QStringLiteral("The catalog's answer has an unexpected shape"));
    return {answer.value(0, 0) == "t", answer.value(0, 1) == "t", answer.value(0, 2) == "t",
            answer.value(0, 3) == "t"};
}

std::vector<VisitSummary::SeriesCount> seriesOf(Connection& conexao, VisitStatement::Kind source, QDate from,
                                                 QDate to)
{
    const SqlResult result = runOver(conexao, resourcePath(Fact::Series, source), from, to);
    const Rows rows(result, conexao.clientEncoding());
    std::vector<VisitSummary::SeriesCount> series;
    series.reserve(size_t(rows.count()));
    for (int row = 0; row < rows.count(); ++row)
        series.push_back({rows.month(row, "mes"), rows.name(row, "unidade"), rows.name(row, "profissional"),
                          rows.number(row, "visitas")});
    return series;
}

} // namespace

SummaryQuery::SummaryQuery(Connection& conexao) : conexao_(conexao) {}

VisitSummary SummaryQuery::run(QDate month, VisitStatement::Kind reportSource,
                               const VisitStatement::Choice& prepared)
{
    VisitSummary summary;
    summary.month = QDate(month.year(), month.month(), 1);
    const QDate next = summary.month.addMonths(1);
    const QDate first = summary.month.addMonths(1 - SummaryFileLayout::seriesMonths);

    const Catalog catalog = catalogOf(conexao_);
    const bool fromWarehouse = reportSource == VisitStatement::Kind::Warehouse;
    const VisitStatement::Kind sheets = prepared.sheets;

    if (fromWarehouse ? catalog.warehouseOutcome : catalog.sheetsOutcome) {
        const SqlResult result = runOver(conexao_, resourcePath(Fact::Outcome, reportSource), summary.month, next);
        const Rows rows(result, conexao_.clientEncoding());
        auto& outcomes = summary.outcomes.emplace();
        for (int row = 0; row < rows.count(); ++row)
            outcomes.push_back({rows.name(row, "unidade"), rows.name(row, "profissional"),
                                rows.number(row, "feitas"), rows.number(row, "recusadas"),
                                rows.number(row, "ausentes"), rows.number(row, "sem_desfecho")});
    }
    if (fromWarehouse ? catalog.warehouseIdentified : catalog.sheetsIdentified) {
        const SqlResult result
            = runOver(conexao_, resourcePath(Fact::Identified, reportSource), summary.month, next);
        const Rows rows(result, conexao_.clientEncoding());
        auto& identified = summary.identified.emplace();
        for (int row = 0; row < rows.count(); ++row)
            identified.push_back({rows.name(row, "unidade"), rows.name(row, "profissional"),
                                  rows.number(row, "identificadas")});
    }

    // Each month as its report takes it: the warehouse's lines when it has any for
    // the month, else the sheets', which are read only from the first month the
    // warehouse has no line for (mostly none, or the last ones it has not processed).
    std::vector<VisitSummary::SeriesCount> fromWarehouseSeries;
    if (prepared.warehouse)
        fromWarehouseSeries = seriesOf(conexao_, VisitStatement::Kind::Warehouse, first, next);
    std::set<QDate> warehouseMonths;
    for (const VisitSummary::SeriesCount& count : fromWarehouseSeries)
        warehouseMonths.insert(count.month);
    QDate sheetsFrom = first;
    while (sheetsFrom < next && warehouseMonths.count(sheetsFrom) != 0)
        sheetsFrom = sheetsFrom.addMonths(1);
    std::vector<VisitSummary::SeriesCount> fromSheets;
    if (sheetsFrom < next)
        fromSheets = seriesOf(conexao_, sheets, sheetsFrom, next);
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
