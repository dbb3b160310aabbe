#include "support/EsusFixture.h"
#include "support/TestCluster.h"

#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <tuple>

namespace {

// What esus_data.sql lists for each competence, as psql -A -t -F ';' prints the
// visit query's rows (NULL as <NULL>).
struct Competence {
    const char* name;
    int month;
    int year;
    const char* rows;
};

const Competence competences[] = {
    {"March2018", 3, 2018,
     "2018-03-01 00:00:00;EQUIPE SA\u00daDE DA FAM\u00cdLIA CENTRO;ANA BEATRIZ;1\n"
     "2018-03-08 00:00:00;EQUIPE SA\u00daDE DA FAM\u00cdLIA CENTRO;ANT\u00d4NIO GON\u00c7ALVES;4\n"
     "2018-03-05 00:00:00;EQUIPE SA\u00daDE DA FAM\u00cdLIA CENTRO;JO\u00c3O DA CONCEI\u00c7\u00c3O;3\n"
     "2018-03-06 00:00:00;EQUIPE SA\u00daDE DA FAM\u00cdLIA CENTRO;JO\u00c3O DA CONCEI\u00c7\u00c3O;3\n"
     "2018-03-02 00:00:00;EQUIPE SA\u00daDE DA FAM\u00cdLIA CENTRO;MARIA APARECIDA;1\n"
     "2018-03-07 00:00:00;EQUIPE SA\u00daDE DA FAM\u00cdLIA CENTRO;MARIA APARECIDA;6\n"
     "2018-03-05 14:30:00;EQUIPE \u00c1GUA BRANCA;L\u00daCIA HELENA;5\n"
     "2018-03-09 00:00:00;ESF VILA S\u00c3O JOS\u00c9;ANT\u00d4NIO GON\u00c7ALVES;2\n"
     "2018-03-12 00:00:00;<NULL>;C\u00cdCERO ROM\u00c3O;1\n"
     "2018-03-13 00:00:00;<NULL>;C\u00cdCERO ROM\u00c3O;2\n"},
    {"April2018", 4, 2018,
     "2018-04-02 00:00:00;EQUIPE SA\u00daDE DA FAM\u00cdLIA CENTRO;ANA BEATRIZ;2\n"
     "2018-04-03 00:00:00;EQUIPE SA\u00daDE DA FAM\u00cdLIA CENTRO;ANA BEATRIZ;1\n"
     "2018-04-01 00:00:00;EQUIPE SA\u00daDE DA FAM\u00cdLIA CENTRO;<NULL>;3\n"
     "2018-04-04 00:00:00;ESF VILA S\u00c3O JOS\u00c9;ANT\u00d4NIO GON\u00c7ALVES;2\n"},
    {"May2018", 5, 2018,
     "2018-05-10 00:00:00;EQUIPE RURAL;JOS\u00c9 DA SILVA; FILHO;2\n"
     "2018-05-11 00:00:00;EQUIPE RURAL;RAIMUNDA\nNONATO;1\n"},
    {"March2017", 3, 2017,
     "2017-03-05 00:00:00;EQUIPE SA\u00daDE DA FAM\u00cdLIA CENTRO;JO\u00c3O DA CONCEI\u00c7\u00c3O;2\n"},
    {"February2018", 2, 2018, ""},
    {"Month13", 13, 2018, ""},
};

struct Database {
    const char* name;
    QString TestCluster::*database;
};

const Database databases[] = {
    {"Utf8", &TestCluster::utf8Database},
    {"Latin1", &TestCluster::latin1Database},
};

void PrintTo(const Database& db, std::ostream* os) { *os << db.name; }
void PrintTo(const Competence& competence, std::ostream* os) { *os << competence.name; }

class EsusFixtureTest
    : public ::testing::TestWithParam<std::tuple<Database, Competence>> {};

TEST_P(EsusFixtureTest, VisitQueryReturnsTheListedRows)
{
    const auto& [db, competence] = GetParam();
    const TestCluster& cluster = TestCluster::get();
    const QString database = cluster.*db.database;

    EsusFixture::load(cluster, database);
    const QByteArray rows = EsusFixture::psql(
        cluster, database,
        {QStringLiteral("-A"), QStringLiteral("-t"), QStringLiteral("-F"), QStringLiteral(";"),
         QStringLiteral("-P"), QStringLiteral("null=<NULL>"), QStringLiteral("-v"),
         QStringLiteral("mes=%1").arg(competence.month), QStringLiteral("-v"),
         QStringLiteral("ano=%1").arg(competence.year), QStringLiteral("-f"),
         EsusFixture::file(QStringLiteral("visit_query.sql"))});

    EXPECT_EQ(rows.toStdString(), std::string(competence.rows));
}

INSTANTIATE_TEST_SUITE_P(Competences, EsusFixtureTest,
                         ::testing::Combine(::testing::ValuesIn(databases),
                                            ::testing::ValuesIn(competences)),
                         [](const auto& info) {
                             return std::string(std::get<0>(info.param).name) + "_" +
                                    std::get<1>(info.param).name;
                         });

// The accented names are stored as characters, one byte each in LATIN1, not as the
// bytes of their UTF-8 form.
TEST(EsusFixtureEncodingTest, NamesAreStoredAsCharactersInBothDatabases)
{
    const TestCluster& cluster = TestCluster::get();
    for (const Database& db : databases) {
        SCOPED_TRACE(db.name);
        const QString database = cluster.*db.database;
        EsusFixture::load(cluster, database);
        const QByteArray lengths = EsusFixture::psql(
            cluster, database,
            {QStringLiteral("-A"), QStringLiteral("-t"), QStringLiteral("-c"),
             QStringLiteral("select length(no_equipe), octet_length(no_equipe), "
                            "octet_length(convert_to(no_equipe, 'LATIN1')) "
                            "from tb_equipe where co_seq_equipe = 2")});
        // "ESF VILA SÃO JOSÉ": 17 characters, 19 bytes in UTF-8.
        const char* expected =
            db.database == &TestCluster::utf8Database ? "17|19|17\n" : "17|17|17\n";
        EXPECT_EQ(lengths.toStdString(), expected);
    }
}

} // namespace
