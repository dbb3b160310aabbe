// The report's summary against the e-SUS fixtures: its statements run through psql
// beside the report's expected rows of every month, and whole summary files of chosen
// months against the files they must be.
#include "common/Failure.h"
#include "db/Connection.h"
#include "report/file/SummaryFileWriter.h"
#include "report/query/Competence.h"
#include "report/query/SummaryQuery.h"
#include "report/query/VisitQuery.h"
#include "report/query/VisitStatement.h"

#include "support/EsusFixture.h"
#include "support/FailureOf.h"
#include "support/SqlOnConnection.h"
#include "support/TestCluster.h"

#include <QDate>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <map>
#include <optional>
#include <ostream>
#include <stdexcept>
#include <string>
#include <vector>

namespace {

using Generation = EsusFixture::Generation;

// The team and professional of a row, as one text ("team;professional", <NULL> for
// NULL): names may hold ";", so the two are never split apart.
using Key = QString;

// A month's expected report lines summed per team and professional.
std::map<Key, qint64> reportTotals(const EsusFixture::Month& month)
{
    std::map<Key, qint64> totals;
    for (const QString& row : month.expectedRows()) {
        // date-time (19 characters);team;professional;count
        const qsizetype lastSeparator = row.lastIndexOf(u';');
        totals[row.mid(20, lastSeparator - 20)] += row.mid(lastSeparator + 1).toLongLong();
    }
    return totals;
}

using Fact = SummaryQuery::Fact;
using Kind = VisitStatement::Kind;

// Runs one of the summary's statements through psql over the days [from, to), its
// files joined as the program joins them, and returns its records, fields joined by
// ";" (a record separator of its own keeps line breaks inside names apart from
// records).
QStringList statementRecords(const QString& database, Fact fact, Kind source, QDate from, QDate to)
{
    const QTemporaryDir dir;
    const QByteArray output = EsusFixture::psql(
        TestCluster::get(), database,
        {QStringLiteral("-A"), QStringLiteral("-t"), QStringLiteral("-F"), QStringLiteral(";"),
         QStringLiteral("-R"), QStringLiteral("\x1e"), QStringLiteral("-P"), QStringLiteral("null=<NULL>"),
         QStringLiteral("-v"), QStringLiteral("desde='%1'").arg(from.toString(Qt::ISODate)),
         QStringLiteral("-v"), QStringLiteral("ate='%1'").arg(to.toString(Qt::ISODate)), QStringLiteral("-f"),
         EsusFixture::joinedStatementFile(SummaryQuery::resourcesOf(fact, source), dir.path())});
    QString text = QString::fromUtf8(output);
    if (text.endsWith(u'\n'))
        text.chop(1);
    return text.isEmpty() ? QStringList() : text.split(QChar(0x1e));
}

// The series statement's counts of one month, per team and professional.
std::map<Key, qint64> seriesTotals(const QString& database, Kind source, QDate month)
{
    std::map<Key, qint64> totals;
    for (const QString& record : statementRecords(database, Fact::Series, source, month, month.addMonths(1))) {
        // month;team;professional;visits
        EXPECT_TRUE(record.startsWith(month.toString(QStringLiteral("yyyy-MM;")))) << record.toStdString();
        const qsizetype lastSeparator = record.lastIndexOf(u';');
        totals[record.mid(8, lastSeparator - 8)] += record.mid(lastSeparator + 1).toLongLong();
    }
    return totals;
}

// The lines of a month statement (Month: the outcomes and the identified citizens;
// Outcome: the outcomes alone), per team and professional: their counts.
std::map<Key, std::vector<qint64>> monthCounts(const QString& database, Fact fact, Kind source, QDate month)
{
    const qsizetype counted = fact == Fact::Month ? 5 : 4;
    std::map<Key, std::vector<qint64>> found;
    for (const QString& record : statementRecords(database, fact, source, month, month.addMonths(1))) {
        const QStringList fields = record.split(u';');
        std::vector<qint64> counts;
        for (qsizetype i = fields.size() - counted; i < fields.size(); ++i)
            counts.push_back(fields[i].toLongLong());
        found[fields.mid(0, fields.size() - counted).join(u';')] = counts;
    }
    return found;
}

// The groupings statement's visits per grouping (and per "unidade" and "categoria"),
// team and professional: grouping;team;professional;code;unit name;visits, the names
// joined as the key.
std::map<QString, std::map<Key, qint64>> groupingTotals(const QString& database, Kind source, QDate month)
{
    std::map<QString, std::map<Key, qint64>> totals;
    for (const QString& record : statementRecords(database, Fact::Groupings, source, month, month.addMonths(1))) {
        const QStringList fields = record.split(u';');
        totals[fields.first()][fields.mid(1, fields.size() - 4).join(u';')] += fields.last().toLongLong();
    }
    return totals;
}

class SummaryStatements : public ::testing::TestWithParam<Generation> {};

// Every month of every data set: the series statement counts, for each team and
// professional, what the report's lines add up to, and the outcome statement splits
// that same total four ways. On the warehouse's database a month the warehouse has
// no line for is the sheets' month, as the report takes it.
TEST_P(SummaryStatements, AgreeWithTheReportsLinesOfEveryMonth)
{
    const Generation generation = GetParam();
    const TestCluster& cluster = TestCluster::get();
    EsusFixture::load(cluster, cluster.utf8Database, generation);
    for (const EsusFixture::Month& month : EsusFixture::months(generation)) {
        if (month.month < 1 || month.month > 12)
            continue;
        SCOPED_TRACE(month.name());
        const QDate first(month.year, month.month, 1);
        const std::map<Key, qint64> expected = reportTotals(month);
        Kind source = generation == Generation::Original ? Kind::Original
            : generation == Generation::Current         ? Kind::Current
                                                        : Kind::Warehouse;
        if (source == Kind::Warehouse && seriesTotals(cluster.utf8Database, source, first).empty())
            source = Kind::Current;
        EXPECT_EQ(seriesTotals(cluster.utf8Database, source, first), expected);
        if (generation == Generation::Original)
            continue; // the fixture's original tables hold no outcome
        // The outcomes alone and with the identified citizens, and never more visits
        // with an identified citizen than visits.
        const auto outcomes = monthCounts(cluster.utf8Database, Fact::Outcome, source, first);
        const auto withCitizens = monthCounts(cluster.utf8Database, Fact::Month, source, first);
        std::map<Key, qint64> outcomeTotals, monthTotals;
        for (const auto& [key, counts] : outcomes)
            outcomeTotals[key] = counts[0] + counts[1] + counts[2] + counts[3];
        for (const auto& [key, counts] : withCitizens) {
            monthTotals[key] = counts[0] + counts[1] + counts[2] + counts[3];
            EXPECT_LE(counts[4], monthTotals[key]) << key.toStdString();
        }
        EXPECT_EQ(outcomeTotals, expected);
        EXPECT_EQ(monthTotals, expected);
        // Each grouping, the units and the occupations count every visit once; the
        // motives at least once, once per motive it names.
        const auto groupings = groupingTotals(cluster.utf8Database, source, first);
        for (const char* grouping : {"turno", "imovel", "faixa-etaria", "sexo", "compartilhada", "unidade", "categoria"}) {
            SCOPED_TRACE(grouping);
            const auto found = groupings.find(QString::fromLatin1(grouping));
            EXPECT_EQ((found == groupings.end() ? std::map<Key, qint64>() : found->second), expected);
        }
        const auto motives = groupings.find(QStringLiteral("motivo"));
        ASSERT_EQ(motives != groupings.end(), !expected.empty());
        for (const auto& [key, visits] : expected)
            EXPECT_GE(motives->second.at(key), visits) << key.toStdString();
    }
}

INSTANTIATE_TEST_SUITE_P(Fixture, SummaryStatements,
                         ::testing::Values(Generation::Original, Generation::Current, Generation::Warehouse),
                         [](const ::testing::TestParamInfo<Generation>& instance) {
                             return EsusFixture::nameOf(instance.param).toStdString();
                         });

// The summary of March 2018 as the program reads it from the UTF8 database.
VisitSummary summaryOf(const TestCluster& cluster, int month)
{
    Connection conexao;
    conexao.settings = cluster.settingsFor(cluster.utf8Database);
    VisitQuery qr(conexao);
    qr.setParam(QStringLiteral("mes"), month);
    qr.setParam(QStringLiteral("ano"), 2018);
    qr.open();
    return SummaryQuery(conexao).run(Competence(month, 2018), qr.source(), qr.preparedChoice());
}

VisitSummary summaryOfMarch2018(const TestCluster& cluster)
{
    return summaryOf(cluster, 3);
}

// A database without the citizen's CPF column (e-SUS AB before 3.2.20): the summary
// has the same outcomes, read alone, and no identified citizens rather than a guess.
TEST(SummaryWithoutTheCitizensColumn, HasTheOutcomesAlone)
{
    const TestCluster& cluster = TestCluster::get();
    EsusFixture::load(cluster, cluster.utf8Database, Generation::Current);
    const VisitSummary whole = summaryOfMarch2018(cluster);
    ASSERT_TRUE(whole.outcomes.has_value());
    ASSERT_TRUE(whole.identified.has_value());
    EsusFixture::psql(cluster, cluster.utf8Database,
                      {QStringLiteral("-c"), QStringLiteral("alter table tb_cds_visita_domiciliar drop column nu_cpf_cidadao")});
    const VisitSummary withoutCpf = summaryOfMarch2018(cluster);
    EsusFixture::load(cluster, cluster.utf8Database, Generation::Current);
    EXPECT_EQ(withoutCpf.outcomes, whole.outcomes);
    EXPECT_EQ(withoutCpf.identified, std::nullopt);
    EXPECT_EQ(withoutCpf.series, whole.series);
}

struct MotiveCase {
    const char* name;
    Generation generation;
    const char* team;
    const char* professional;
    std::map<QString, qint64> motives;
};

void PrintTo(const MotiveCase& c, std::ostream* os) { *os << c.name; }

class SummaryMotives : public ::testing::TestWithParam<MotiveCase> {};

// A visit counts once under each motive it names, and once under none when it names
// none; the warehouse's group flags, which only repeat a detail, count nothing.
TEST_P(SummaryMotives, CountAVisitOncePerMotive)
{
    const MotiveCase& c = GetParam();
    const TestCluster& cluster = TestCluster::get();
    EsusFixture::load(cluster, cluster.utf8Database, c.generation);
    const VisitSummary summary = summaryOfMarch2018(cluster);
    ASSERT_TRUE(summary.groupings.has_value());
    std::map<QString, qint64> motives;
    for (const VisitSummary::GroupCount& count : *summary.groupings) {
        if (count.grouping == VisitSummary::Grouping::Motive && count.team == QString::fromUtf8(c.team)
            && count.professional == QString::fromUtf8(c.professional))
            motives[count.code] += count.visits;
    }
    EXPECT_EQ(motives, c.motives);
}

INSTANTIATE_TEST_SUITE_P(
    Fixture, SummaryMotives,
    ::testing::Values(
        // Sheets 9 and 20: seven visits, of which two name registration, two name
        // pregnancy, diabetes and hypertension, one newborn ("07") and periodic
        // visit, one registration, and one nothing.
        MotiveCase{"Sheets", Generation::Current, "EQUIPE ÁGUA BRANCA", "LÚCIA HELENA",
                   {{QString(), 1}, {QStringLiteral("1"), 3}, {QStringLiteral("5"), 2}, {QStringLiteral("7"), 1},
                    {QStringLiteral("11"), 2}, {QStringLiteral("12"), 2}, {QStringLiteral("29"), 1}}},
        // Two fact rows: registration; pregnancy, diabetes and hypertension under the
        // follow-up group flag.
        MotiveCase{"Warehouse", Generation::Warehouse, "EQUIPE CENTRAL RECEBIDA", "ÉLIDA RECEBIDA",
                   {{QStringLiteral("1"), 1}, {QStringLiteral("5"), 1}, {QStringLiteral("11"), 1},
                    {QStringLiteral("12"), 1}}}),
    [](const ::testing::TestParamInfo<MotiveCase>& instance) { return std::string(instance.param.name); });

struct MissingCase {
    const char* name;
    Generation generation;
    const char* change;
};

void PrintTo(const MissingCase& c, std::ostream* os) { *os << c.name; }

class SummaryWithoutAGroupingsColumn : public ::testing::TestWithParam<MissingCase> {};

// A database without a table or column the groupings statement reads: no unit,
// category or grouping rather than a guess, and the other facts as they were.
TEST_P(SummaryWithoutAGroupingsColumn, HasNoUnitsCategoriesNorGroupings)
{
    const MissingCase& c = GetParam();
    const TestCluster& cluster = TestCluster::get();
    EsusFixture::load(cluster, cluster.utf8Database, c.generation);
    const VisitSummary whole = summaryOfMarch2018(cluster);
    ASSERT_TRUE(whole.units.has_value());
    ASSERT_TRUE(whole.groupings.has_value());
    EsusFixture::psql(cluster, cluster.utf8Database, {QStringLiteral("-c"), QString::fromLatin1(c.change)});
    const VisitSummary without = summaryOfMarch2018(cluster);
    EsusFixture::load(cluster, cluster.utf8Database, c.generation);
    EXPECT_EQ(without.units, std::nullopt);
    EXPECT_EQ(without.categories, std::nullopt);
    EXPECT_EQ(without.groupings, std::nullopt);
    EXPECT_EQ(without.outcomes, whole.outcomes);
    EXPECT_EQ(without.identified, whole.identified);
    EXPECT_EQ(without.series, whole.series);
}

INSTANTIATE_TEST_SUITE_P(
    Changes, SummaryWithoutAGroupingsColumn,
    ::testing::Values(
        MissingCase{"SheetsWithoutShared", Generation::Current,
                    "alter table tb_cds_visita_domiciliar drop column st_acompanhada_outro_prof"},
        MissingCase{"SheetsWithoutMotives", Generation::Current, "drop table rl_cds_visita_dom_motivo"},
        MissingCase{"SheetsWithoutUnitNames", Generation::Current, "drop table tb_unidade_saude"},
        MissingCase{"WarehouseWithoutAMotiveFlag", Generation::Warehouse,
                    "alter table tb_fat_visita_domiciliar drop column st_acomp_tabagista"},
        MissingCase{"WarehouseWithoutTheSexDimension", Generation::Warehouse, "drop table tb_dim_sexo"}),
    [](const ::testing::TestParamInfo<MissingCase>& instance) { return std::string(instance.param.name); });

class SummaryWithoutARegistrationColumn : public ::testing::TestWithParam<MissingCase> {};

// A source without a table or column its coverage statement reads: no coverage rather
// than a guess, and the month's other facts as they were. The coverage is the report's
// source's: on the current schema, whose March comes from the sheets, theirs.
TEST_P(SummaryWithoutARegistrationColumn, HasNoCoverage)
{
    const MissingCase& c = GetParam();
    const TestCluster& cluster = TestCluster::get();
    EsusFixture::load(cluster, cluster.utf8Database, c.generation);
    const QString territory = c.generation == Generation::Warehouse ? QStringLiteral("esus_territory_data.sql")
                                                                    : QStringLiteral("esus_sheets_territory_data.sql");
    EsusFixture::psql(cluster, cluster.utf8Database, {QStringLiteral("-f"), EsusFixture::file(territory)});
    const VisitSummary whole = summaryOfMarch2018(cluster);
    ASSERT_TRUE(whole.coverage.has_value());
    EXPECT_FALSE(whole.coverage->empty());
    EsusFixture::psql(cluster, cluster.utf8Database, {QStringLiteral("-c"), QString::fromLatin1(c.change)});
    const VisitSummary without = summaryOfMarch2018(cluster);
    EsusFixture::load(cluster, cluster.utf8Database, c.generation);
    EXPECT_FALSE(without.coverage.has_value());
    EXPECT_EQ(without.groupings, whole.groupings);
    EXPECT_EQ(without.outcomes, whole.outcomes);
    EXPECT_EQ(without.series, whole.series);
}

INSTANTIATE_TEST_SUITE_P(
    Changes, SummaryWithoutARegistrationColumn,
    ::testing::Values(
        MissingCase{"WithoutFamilies", Generation::Warehouse, "drop table tb_fat_cad_dom_familia"},
        MissingCase{"WithoutTheVisitsHouseholdIdentity", Generation::Warehouse,
                    "alter table tb_fat_visita_domiciliar drop column co_uuid_origem_fcd"},
        MissingCase{"WithoutExitMotives", Generation::Warehouse,
                    "alter table tb_fat_cad_individual drop column co_dim_tipo_saida_cadastro"},
        MissingCase{"SheetsWithoutFamilies", Generation::Current, "drop table tb_cds_domicilio_familia"},
        MissingCase{"SheetsWithoutTheVisitsHouseholdIdentity", Generation::Current,
                    "alter table tb_cds_visita_domiciliar drop column co_uuid_origem_fcd"},
        MissingCase{"SheetsWithoutDeathDays", Generation::Current,
                    "alter table tb_cds_cad_individual drop column dt_obito"}),
    [](const ::testing::TestParamInfo<MissingCase>& instance) { return std::string(instance.param.name); });

// The coverage comes from the month's own source: on the warehouse's database whose
// registrations are on the sheets alone, March (a month of the warehouse) has none,
// and May (which the sheets stand in for) has the sheets' households and people
// registered at its end: households 1, 2, 5, 6, 7, 9 (registered in April), 10, 11 and
// 12; people 5, 5b, 10r, 10, 11 and 14.
TEST(SummaryCoverage, ComesFromTheMonthsOwnSource)
{
    const TestCluster& cluster = TestCluster::get();
    EsusFixture::load(cluster, cluster.utf8Database, Generation::Warehouse);
    EsusFixture::psql(cluster, cluster.utf8Database,
                      {QStringLiteral("-f"), EsusFixture::file(QStringLiteral("esus_sheets_territory_data.sql"))});
    const VisitSummary march = summaryOf(cluster, 3);
    const VisitSummary may = summaryOf(cluster, 5);
    EsusFixture::load(cluster, cluster.utf8Database, Generation::Warehouse);
    ASSERT_TRUE(march.coverage.has_value());
    EXPECT_TRUE(march.coverage->empty());
    ASSERT_TRUE(may.coverage.has_value());
    qint64 households = 0;
    qint64 people = 0;
    for (const VisitSummary::Coverage& c : *may.coverage)
        (c.households ? households : people) += c.counts.registered;
    EXPECT_EQ(households, 9);
    EXPECT_EQ(people, 6);
}

struct SummaryCase {
    const char* name;
    Generation generation;
    int year;
    int month;
    // Whether to read it from the LATIN1 database as well.
    bool latin1 = false;
    // Whether the warehouse's territory is loaded too (esus_territory_data.sql), and
    // the file expected is expected_summary/territory/.
    bool territory = false;
};

void PrintTo(const SummaryCase& c, std::ostream* os) { *os << c.name; }

class SummaryFiles : public ::testing::TestWithParam<SummaryCase> {};

// What the program writes for a month, from the statements it chose for the database
// to the bytes of the file: outcomes and identified citizens where the database holds
// them, twelve months across a year and both daylight-saving nights, the warehouse's
// months beside the sheets' where the warehouse has not processed one.
TEST_P(SummaryFiles, HoldWhatTheMonthsReportsCount)
{
    const SummaryCase& c = GetParam();
    const TestCluster& cluster = TestCluster::get();
    // The sheets' times have no zone; a session in São Paulo's must not move them.
    qputenv("PGTZ", "America/Sao_Paulo");
    QStringList readFrom{cluster.utf8Database};
    if (c.latin1)
        readFrom.append(cluster.latin1Database);
    for (const QString& database : readFrom) {
        SCOPED_TRACE(database.toStdString());
        EsusFixture::load(cluster, database, c.generation);
        if (c.territory)
            EsusFixture::psql(cluster, database,
                              {QStringLiteral("-f"), EsusFixture::file(QStringLiteral("esus_territory_data.sql"))});
        Connection conexao;
        conexao.settings = cluster.settingsFor(database);
        VisitQuery qr(conexao);
        qr.setParam(QStringLiteral("mes"), c.month);
        qr.setParam(QStringLiteral("ano"), c.year);
        ASSERT_EQ(failureOf([&] { qr.open(); }), std::nullopt);

        QTemporaryDir dir;
        ASSERT_TRUE(dir.isValid());
        std::optional<SummaryQuery> query(std::in_place, conexao);
        SummaryFileWriter writer(QStringLiteral("UTF-8"), ReportFile(dir.filePath(QStringLiteral("resumo.txt"))));
        ASSERT_EQ(failureOf([&] {
                      writer.write(query->run(Competence(c.month, c.year), qr.source(), qr.preparedChoice()));
                  }),
                  std::nullopt);
        QFile written(dir.filePath(QStringLiteral("resumo.txt")));
        ASSERT_TRUE(written.open(QIODevice::ReadOnly));
        const QByteArray expected = c.territory
            ? EsusFixture::expectedSummary(QStringLiteral("territory"), c.year, c.month)
            : EsusFixture::expectedSummary(c.generation, c.year, c.month);
        EXPECT_EQ(QString::fromUtf8(written.readAll()), QString::fromUtf8(expected));
        // The summary's statements stay prepared for the next report while the query
        // lives, and nothing of them stays on the connection once it is gone.
        query.reset();
        EXPECT_EQ(scalar(conexao, "select count(*) from pg_prepared_statements where name like 'quorvel_resumo%'"),
                  QStringLiteral("0"));
    }
    qunsetenv("PGTZ");
}

INSTANTIATE_TEST_SUITE_P(
    Months, SummaryFiles,
    ::testing::Values(
        // Outcomes and identified citizens on the sheets; a professional who was refused
        // all month; the series across 2017-2018 and both daylight-saving nights.
        SummaryCase{"CurrentSheets_2018_03", Generation::Current, 2018, 3, true},
        // The same from the warehouse, whose outcome keys are not the codes.
        SummaryCase{"Warehouse_2018_03", Generation::Warehouse, 2018, 3},
        // A month the warehouse has not processed: the sheets' outcomes, and a series of
        // the warehouse's months and the sheets'.
        SummaryCase{"WarehouseWithSheetsStandingIn_2018_05", Generation::Warehouse, 2018, 5},
        // Tables without outcome or citizen: those facts are absent, not zero.
        SummaryCase{"OriginalWithoutOutcomes_2018_05", Generation::Original, 2018, 5},
        // The territory's coverage, households first, in the order of team, micro-area
        // (outside any last) and agent, as CoverageStatement counts it.
        SummaryCase{"WarehouseWithItsTerritory_2018_03", Generation::Warehouse, 2018, 3, false, true}),
    [](const ::testing::TestParamInfo<SummaryCase>& instance) { return std::string(instance.param.name); });

} // namespace
