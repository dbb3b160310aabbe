// The territory's coverage from the warehouse and from the typed sheets, through psql
// over the statement's files joined as the program joins them, each source's data set
// with its territory (tests/report/esus_territory_data.sql, whose comments tell each
// count below, and esus_sheets_territory_data.sql, the same on the sheets):
// registrations, families and visits with the traps the statement must not fall into.
// Both sources give the same lines.
#include "report/query/VisitStatement.h"

#include "support/EsusFixture.h"
#include "support/TestCluster.h"

#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <tuple>

namespace {

// A report month with the first days of its twelve months and of the next month, and
// the lines the statement must give: objeto;team;micro-area;agent;registered; then
// reached in the month, 3, 6 and 12 months; last reached more than 30, 60 and 90
// days before the month's end; not reached in the twelve months; these eight again by
// visits done; and for households, those each of the twelve months reached, oldest
// first, by visits of any outcome and by visits done.
struct CoverageCase {
    const char* name;
    const char* from;
    const char* month;
    const char* to;
    QStringList lines;
};

void PrintTo(const CoverageCase& c, std::ostream* os)
{
    *os << c.name;
}

const QString centro = QStringLiteral("EQUIPE SAÚDE DA FAMÍLIA CENTRO");
const QString vila = QStringLiteral("ESF VILA SÃO JOSÉ");

// One expected line, the counts as "registered | any outcome | done"; for households,
// the months' as "any outcome | done", a month's count after another's separated by a
// space.
QString line(const char* object, const QString& team, const char* microArea, const char* agent, const char* counts,
             const char* months = nullptr)
{
    QString joined = QString::fromLatin1(counts);
    joined.replace(QStringLiteral(" | "), QStringLiteral(";")).replace(u' ', u';');
    QString monthly = months == nullptr ? QStringLiteral("<NULL>;<NULL>") : QString::fromLatin1(months);
    monthly.replace(QStringLiteral(" | "), QStringLiteral(";")).replace(u' ', u',');
    return QStringLiteral("%1;%2;%3;%4;%5;%6")
        .arg(QString::fromLatin1(object), team, QString::fromLatin1(microArea), QString::fromUtf8(agent), joined,
             monthly);
}

// A source: its data set, its territory, and the parts of the statement before the
// coverage's own counting.
struct CoverageSource {
    const char* name;
    EsusFixture::Generation generation;
    const char* territory;
    VisitStatement::Kind kind;
    const char* part;
};

void PrintTo(const CoverageSource& s, std::ostream* os)
{
    *os << s.name;
}

const CoverageSource sources[] = {
    {"Warehouse", EsusFixture::Generation::Warehouse, "esus_territory_data.sql", VisitStatement::Kind::Warehouse,
     ":/quorvel/sql/summary_coverage_warehouse.sql"},
    {"Sheets", EsusFixture::Generation::Current, "esus_sheets_territory_data.sql", VisitStatement::Kind::Current,
     ":/quorvel/sql/summary_coverage_sheets.sql"},
};

class CoverageStatement : public ::testing::TestWithParam<std::tuple<CoverageSource, CoverageCase>> {};

// March: household 1 once, in micro-area 1 under the agent of its last registration
// before April; 2 not reached through its family that moved; 3, 4, 8 and 9 not
// registered; 5 reached through its residents by CPF and CNS, 7 by its identity
// without the CNES prefix, 10 by a member's CNS, 11 by its identity with a prefix,
// 12 by its responsible's CPF, which only the responsible's own registration gives;
// person 11 once, under its second registration's micro-area, reached by CPF under its
// first citizen row; people 2, 12 and 13 not registered. By month: household 7 in
// October by a refused visit, 5 in December by a refused one and in January by one
// done, 10 in February, 1, 11 and 12 in March. January: the days 30 and 32 before
// its end, across the year; household 1's older family reaches it no more; its
// twelve months end with December and January, which reached household 5.
TEST_P(CoverageStatement, CountsEachHouseholdAndPersonOnce)
{
    const auto& [source, c] = GetParam();
    const TestCluster& cluster = TestCluster::get();
    EsusFixture::load(cluster, cluster.utf8Database, source.generation);
    EsusFixture::psql(cluster, cluster.utf8Database,
                      {QStringLiteral("-f"), EsusFixture::file(QString::fromLatin1(source.territory))});
    const QTemporaryDir dir;
    const QString statement = EsusFixture::joinedStatementFile(
        {VisitStatement::countedPart(source.kind), QString::fromLatin1(source.part),
         QStringLiteral(":/quorvel/sql/summary_coverage.sql")},
        dir.path());
    const QByteArray output = EsusFixture::psql(
        cluster, cluster.utf8Database,
        {QStringLiteral("-A"), QStringLiteral("-t"), QStringLiteral("-F"), QStringLiteral(";"), QStringLiteral("-P"),
         QStringLiteral("null=<NULL>"), QStringLiteral("-v"), QStringLiteral("desde='%1'").arg(QLatin1String(c.from)),
         QStringLiteral("-v"), QStringLiteral("mes='%1'").arg(QLatin1String(c.month)), QStringLiteral("-v"),
         QStringLiteral("ate='%1'").arg(QLatin1String(c.to)), QStringLiteral("-f"), statement});
    EXPECT_EQ(QString::fromUtf8(output).split(u'\n', Qt::SkipEmptyParts), c.lines);
}

INSTANTIATE_TEST_SUITE_P(
    Months, CoverageStatement,
    ::testing::Combine(::testing::ValuesIn(sources), ::testing::Values(
        CoverageCase{"March2018",
                     "2017-04-01",
                     "2018-03-01",
                     "2018-04-01",
                     {line("domicilio", centro, "1", "PEDRO ALVES", "1 | 1 1 1 1 0 0 0 0 | 1 1 1 1 0 0 0 0",
                           "0 0 0 0 0 0 0 0 0 0 0 1 | 0 0 0 0 0 0 0 0 0 0 0 1"),
                      line("domicilio", centro, "2", "MARIA APARECIDA", "2 | 0 0 1 1 1 1 1 1 | 0 0 0 0 0 0 0 2",
                           "0 0 0 0 0 0 1 0 0 0 0 0 | 0 0 0 0 0 0 0 0 0 0 0 0"),
                      line("domicilio", centro, "<NULL>", "MARIA APARECIDA", "2 | 0 1 1 1 1 1 0 1 | 0 1 1 1 1 1 0 1",
                           "0 0 0 0 0 0 0 0 1 1 0 0 | 0 0 0 0 0 0 0 0 0 1 0 0"),
                      line("domicilio", vila, "3", "AGENTE DO APLICATIVO", "3 | 2 3 3 3 1 0 0 0 | 2 3 3 3 1 0 0 0",
                           "0 0 0 0 0 0 0 0 0 0 1 2 | 0 0 0 0 0 0 0 0 0 0 1 2"),
                      line("pessoa", centro, "4", "MARIA APARECIDA", "1 | 1 1 1 1 0 0 0 0 | 1 1 1 1 0 0 0 0"),
                      line("pessoa", centro, "<NULL>", "MARIA APARECIDA", "2 | 0 1 2 2 2 2 1 0 | 0 1 1 1 1 1 0 1"),
                      line("pessoa", vila, "3", "AGENTE DO APLICATIVO", "3 | 1 2 2 2 1 0 0 1 | 1 2 2 2 1 0 0 1")}},
        CoverageCase{"January2018",
                     "2017-02-01",
                     "2018-01-01",
                     "2018-02-01",
                     {line("domicilio", centro, "1", "PEDRO ALVES", "1 | 0 0 0 0 0 0 0 1 | 0 0 0 0 0 0 0 1",
                           "0 0 0 0 0 0 0 0 0 0 0 0 | 0 0 0 0 0 0 0 0 0 0 0 0"),
                      line("domicilio", centro, "2", "MARIA APARECIDA", "2 | 0 0 1 1 1 1 1 1 | 0 0 0 0 0 0 0 2",
                           "0 0 0 0 0 0 0 0 1 0 0 0 | 0 0 0 0 0 0 0 0 0 0 0 0"),
                      line("domicilio", centro, "<NULL>", "MARIA APARECIDA", "2 | 1 1 1 1 0 0 0 1 | 1 1 1 1 0 0 0 1",
                           "0 0 0 0 0 0 0 0 0 0 1 1 | 0 0 0 0 0 0 0 0 0 0 0 1"),
                      line("domicilio", vila, "3", "AGENTE DO APLICATIVO", "3 | 0 0 0 0 0 0 0 3 | 0 0 0 0 0 0 0 3",
                           "0 0 0 0 0 0 0 0 0 0 0 0 | 0 0 0 0 0 0 0 0 0 0 0 0"),
                      line("pessoa", centro, "4", "MARIA APARECIDA", "1 | 0 0 0 0 0 0 0 1 | 0 0 0 0 0 0 0 1"),
                      line("pessoa", centro, "<NULL>", "MARIA APARECIDA", "2 | 1 2 2 2 1 0 0 0 | 1 1 1 1 0 0 0 1"),
                      line("pessoa", vila, "3", "AGENTE DO APLICATIVO", "3 | 0 0 0 0 0 0 0 3 | 0 0 0 0 0 0 0 3")}})),
    [](const auto& instance) {
        return std::string(std::get<0>(instance.param).name) + "_" + std::get<1>(instance.param).name;
    });

} // namespace
