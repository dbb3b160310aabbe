// The report server with summaries beside the reports, and the pages narrowed to a
// team or a professional, over HTTP on loopback and read as a person reads them.
#include "server/ServerPages.h"

#include "support/PageTree.h"
#include "support/RawHttp.h"
#include "support/ReportDom.h"
#include "support/ReportServerProcess.h"

#include <QByteArray>
#include <QDate>
#include <QString>
#include <QUrl>

#include <gtest/gtest.h>

#include <memory>
#include <ostream>
#include <string>

namespace {

using Element = PageTree::Element;

// March 2018: two teams, ANA in both; the summary's counts match the report's.
const QByteArray marchReport = "05/03/2018;EQUIPE \xC1GUA BRANCA;ANA;4\r\n"
                          "06/03/2018;EQUIPE \xC1GUA BRANCA;ANA;2\r\n"
                          "05/03/2018;EQUIPE \xC1GUA BRANCA;BRUNO;3\r\n"
                          "07/03/2018;ESF CENTRO;ANA;1\r\n";

QByteArray summaryFile(const QByteArray& body, const QByteArray& version = "1")
{
    QByteArray head = "quorvel-resumo;" + version + "\r\ncompetencia;2018-03\r\n";
    for (int i = 0; i < 12; ++i)
        head += "mes;" + QDate(2017, 4, 1).addMonths(i).toString(QStringLiteral("yyyy-MM")).toLatin1()
                + (i == 11 ? ";armazem\r\n" : ";fichas\r\n");
    const QByteArray lines = head + body;
    return lines + "fim;" + QByteArray::number(lines.count("\r\n")) + "\r\n";
}

const QByteArray matching = summaryFile("desfecho;EQUIPE \xC1GUA BRANCA;ANA;4;1;1;0\r\n"
                                      "desfecho;EQUIPE \xC1GUA BRANCA;BRUNO;0;3;0;0\r\n"
                                      "desfecho;ESF CENTRO;ANA;1;0;0;0\r\n"
                                      "identificadas;EQUIPE \xC1GUA BRANCA;ANA;3\r\n"
                                      "identificadas;EQUIPE \xC1GUA BRANCA;BRUNO;0\r\n"
                                      "identificadas;ESF CENTRO;ANA;1\r\n"
                                      "serie;2017-12;EQUIPE \xC1GUA BRANCA;ANA;9\r\n"
                                      "serie;2018-03;EQUIPE \xC1GUA BRANCA;ANA;6\r\n"
                                      "serie;2018-03;EQUIPE \xC1GUA BRANCA;BRUNO;3\r\n"
                                      "serie;2018-02;EQUIPE \xC1GUA BRANCA;CARLA;5\r\n"
                                      "serie;2018-03;ESF CENTRO;ANA;1\r\n");

// One report per way its summary can be.
const QString withSummary = QStringLiteral("0A1B2C3D-4E5F-4A6B-8C7D-9E0F1A2B3C4D");
const QString withoutSummary = QStringLiteral("11111111-1111-4111-8111-111111111111");
const QString mismatched = QStringLiteral("22222222-2222-4222-8222-222222222222");
const QString damaged = QStringLiteral("33333333-3333-4333-8333-333333333333");
// A second-version summary whose shifts miss one of BRUNO's visits.
const QString shiftShort = QStringLiteral("44444444-4444-4444-8444-444444444444");
const QByteArray shiftShortSummary = summaryFile("desfecho-indisponivel\r\nidentificadas-indisponivel\r\n"
                                                 "agrupamento;turno;EQUIPE \xC1GUA BRANCA;ANA;1;6\r\n"
                                                 "agrupamento;turno;EQUIPE \xC1GUA BRANCA;BRUNO;1;2\r\n"
                                                 "agrupamento;turno;ESF CENTRO;ANA;2;1\r\n"
                                                 "agrupamento-indisponivel;imovel\r\n"
                                                 "agrupamento-indisponivel;faixa-etaria\r\n"
                                                 "agrupamento;sexo;EQUIPE \xC1GUA BRANCA;ANA;F;6\r\n"
                                                 "agrupamento;sexo;EQUIPE \xC1GUA BRANCA;BRUNO;M;3\r\n"
                                                 "agrupamento;sexo;ESF CENTRO;ANA;F;1\r\n"
                                                 "agrupamento-indisponivel;compartilhada\r\n"
                                                 "agrupamento-indisponivel;motivo\r\n"
                                                 "serie;2018-03;EQUIPE \xC1GUA BRANCA;ANA;6\r\n"
                                                 "serie;2018-03;EQUIPE \xC1GUA BRANCA;BRUNO;3\r\n"
                                                 "serie;2018-03;ESF CENTRO;ANA;1\r\n",
                                                 "2");

class ReportSummaryServer : public ::testing::Test {
protected:
    static void SetUpTestSuite()
    {
        server = std::make_unique<ReportServerProcess>();
        for (const QString& reportName : {withSummary, withoutSummary, mismatched, damaged, shiftShort})
            server->store(reportName, marchReport);
        server->store(shiftShort + QStringLiteral(".resumo"), shiftShortSummary);
        server->store(withSummary + QStringLiteral(".resumo"), matching);
        server->store(mismatched + QStringLiteral(".resumo"),
                      summaryFile("serie;2018-03;EQUIPE \xC1GUA BRANCA;ANA;7\r\n"));
        server->store(damaged + QStringLiteral(".resumo"), matching.left(matching.size() - 9));
    }
    static void TearDownTestSuite() { server.reset(); }

    static RawHttp::Response get(const QString& target)
    {
        return RawHttp::request(server->port(), target.toUtf8());
    }

    static std::unique_ptr<ReportServerProcess> server;
};

std::unique_ptr<ReportServerProcess> ReportSummaryServer::server;

// The lists of a team's section (its professionals' work, then its months), each as
// its rows' cells' texts.
QList<QList<QStringList>> listsOf(const PageTree& page, const QString& team)
{
    QList<QList<QStringList>> tables;
    for (const Element* section : page.all(QStringLiteral("section"))) {
        const Element* heading = section->first(QStringLiteral("h2"));
        if (!section->hasClass(QStringLiteral("equipe")) || !heading || heading->simpleText() != team)
            continue;
        for (const Element* table : section->descendants(QStringLiteral("table"))) {
            if (!table->hasClass(QStringLiteral("lista")))
                continue;
            QList<QStringList> rows;
            for (const Element* row : table->descendants(QStringLiteral("tr"))) {
                QStringList cells;
                for (const Element* cell : row->descendants([](const Element& e) {
                         return e.name == QStringLiteral("th") || e.name == QStringLiteral("td");
                     }))
                    cells << cell->simpleText();
                rows << cells;
            }
            tables << rows;
        }
    }
    return tables;
}

QStringList teamsShown(const PageTree& page)
{
    QStringList teams;
    for (const Element* section : page.all(QStringLiteral("section"))) {
        if (section->hasClass(QStringLiteral("equipe")))
            teams << section->first(QStringLiteral("h2"))->simpleText();
    }
    return teams;
}

TEST_F(ReportSummaryServer, ThePageShowsOutcomesIdentifiedCitizensAndTwelveMonths)
{
    const RawHttp::Response response = get(QStringLiteral("/quorvel?f=") + withSummary);
    ASSERT_EQ(response.status, 200);
    const PageTree page(response.body);
    ASSERT_EQ(page.error(), QString());
    EXPECT_EQ(ReportDom::totals(response.body).value(QStringLiteral("Visitas")), QStringLiteral("10"));
    EXPECT_EQ(ReportDom::totals(response.body).value(QStringLiteral("Visitas realizadas")), QStringLiteral("5"));
    EXPECT_EQ(ReportDom::totals(response.body).value(QStringLiteral("Com cidadão identificado")), QStringLiteral("40%"));

    // Per professional: visits, outcomes, identified, days with visits, visits per such
    // day, weekdays without a visit (March 2018 has 22).
    const QList<QList<QStringList>> lists = listsOf(page, QStringLiteral("EQUIPE ÁGUA BRANCA"));
    ASSERT_EQ(lists.size(), 2);
    EXPECT_EQ(lists[0],
              (QList<QStringList>{{QStringLiteral("Profissional"), QStringLiteral("Visitas"),
                                   QStringLiteral("Realizadas"), QStringLiteral("Recusadas"),
                                   QStringLiteral("Ausentes"), QStringLiteral("Sem desfecho"),
                                   QStringLiteral("Com cidadão identificado"), QStringLiteral("Dias com visitas"),
                                   QStringLiteral("Visitas por dia com visitas"), QStringLiteral("Dias úteis sem visita")},
                                  {QStringLiteral("ANA"), QStringLiteral("6"), QStringLiteral("4"), QStringLiteral("1"),
                                   QStringLiteral("1"), QStringLiteral("0"), QStringLiteral("50%"), QStringLiteral("2"),
                                   QStringLiteral("3,0"), QStringLiteral("20")},
                                  // Refused at every door all month.
                                  {QStringLiteral("BRUNO"), QStringLiteral("3"), QStringLiteral("0"),
                                   QStringLiteral("3"), QStringLiteral("0"), QStringLiteral("0"), QStringLiteral("0%"),
                                   QStringLiteral("1"), QStringLiteral("3,0"), QStringLiteral("21")}}));

    const QList<QStringList>& months = lists[1];
    ASSERT_EQ(months.size(), 5);
    // The twelve months, the report's marked in words; none provisional, years after.
    EXPECT_EQ(months[0].size(), 13);
    EXPECT_EQ(months[0].value(1), QStringLiteral("abr/2017"));
    EXPECT_EQ(months[0].value(12), QStringLiteral("mar/2018 (competência)"));
    // CARLA worked in the team in February only, and still shows in its months.
    EXPECT_EQ(months.value(3).mid(0, 1) + months.value(3).mid(11),
              (QStringList{QStringLiteral("CARLA"), QStringLiteral("5"), QStringLiteral("0")}));
    EXPECT_EQ(months.last().mid(0, 1) + months.last().mid(9),
              (QStringList{QStringLiteral("Total da equipe"), QStringLiteral("9"), QStringLiteral("0"),
                           QStringLiteral("5"), QStringLiteral("9")}));
}

TEST_F(ReportSummaryServer, WithoutAUsableSummaryThePageIsTodaysWithOneLineMore)
{
    const struct {
        const char* what;
        QString name;
        QString line;
    } cases[] = {
        {"none", withoutSummary,
         QStringLiteral("Este relatório chegou sem resumo: os desfechos das visitas e a série de 12 meses não estão "
                        "disponíveis.")},
        {"another report's", mismatched,
         QStringLiteral("O resumo enviado com este relatório não confere com ele e foi deixado de lado.")},
        {"cut short", damaged,
         QStringLiteral("O resumo enviado com este relatório não pôde ser lido (arquivo incompleto) e foi deixado de "
                        "lado.")},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const RawHttp::Response response = get(QStringLiteral("/quorvel?f=") + c.name);
        ASSERT_EQ(response.status, 200);
        const PageTree page(response.body);
        EXPECT_TRUE(QString::fromUtf8(response.body).contains(c.line));
        EXPECT_FALSE(ReportDom::totals(response.body).contains(QStringLiteral("Visitas realizadas")));
        // The professionals' work without outcomes, and no months.
        const QList<QList<QStringList>> lists = listsOf(page, QStringLiteral("EQUIPE ÁGUA BRANCA"));
        ASSERT_EQ(lists.size(), 1);
        EXPECT_EQ(lists[0].value(0).size(), 5);
    }
}

struct Narrowing {
    const char* name;
    QString query; // after "?f=NAME"
    int status;
    QStringList teams;   // the teams the page shows
    QStringList csv;     // the spreadsheet's lines after its heading
};

void PrintTo(const Narrowing& c, std::ostream* os) { *os << c.name; }

class NarrowedPages : public ReportSummaryServer, public ::testing::WithParamInterface<Narrowing> {};

TEST_P(NarrowedPages, ShowOnlyWhatTheAddressAsksForInThePageAndTheSpreadsheet)
{
    const Narrowing& c = GetParam();
    const RawHttp::Response response = get(QStringLiteral("/quorvel?f=") + withSummary + c.query);
    ASSERT_EQ(response.status, c.status);
    const RawHttp::Response csv = get(QStringLiteral("/quorvel/csv?f=") + withSummary + c.query);
    EXPECT_EQ(csv.status, c.status);
    if (c.status != 200)
        return;
    const PageTree page(response.body);
    EXPECT_EQ(teamsShown(page), c.teams);
    QStringList lines = QString::fromUtf8(csv.body).split(QStringLiteral("\r\n"), Qt::SkipEmptyParts);
    lines.removeFirst();
    EXPECT_EQ(lines, c.csv);
}

const QString agua = QString::fromUtf8(QUrl::toPercentEncoding(QStringLiteral("EQUIPE ÁGUA BRANCA")));

INSTANTIATE_TEST_SUITE_P(
    Queries, NarrowedPages,
    ::testing::Values(
        Narrowing{"Whole", QString(), 200, {QStringLiteral("EQUIPE ÁGUA BRANCA"), QStringLiteral("ESF CENTRO")},
                  {QStringLiteral("EQUIPE ÁGUA BRANCA;ANA;05/03/2018;4"), QStringLiteral("EQUIPE ÁGUA BRANCA;ANA;06/03/2018;2"),
                   QStringLiteral("EQUIPE ÁGUA BRANCA;BRUNO;05/03/2018;3"), QStringLiteral("ESF CENTRO;ANA;07/03/2018;1")}},
        Narrowing{"ATeam", QStringLiteral("&equipe=") + agua, 200, {QStringLiteral("EQUIPE ÁGUA BRANCA")},
                  {QStringLiteral("EQUIPE ÁGUA BRANCA;ANA;05/03/2018;4"), QStringLiteral("EQUIPE ÁGUA BRANCA;ANA;06/03/2018;2"),
                   QStringLiteral("EQUIPE ÁGUA BRANCA;BRUNO;05/03/2018;3")}},
        Narrowing{"AProfessionalOfATeam", QStringLiteral("&equipe=ESF%20CENTRO&profissional=ANA"), 200,
                  {QStringLiteral("ESF CENTRO")}, {QStringLiteral("ESF CENTRO;ANA;07/03/2018;1")}},
        Narrowing{"ATeamNotInTheReport", QStringLiteral("&equipe=ESF%20RURAL"), 404, {}, {}},
        Narrowing{"AProfessionalNotInTheTeam", QStringLiteral("&equipe=ESF%20CENTRO&profissional=BRUNO"), 404, {}, {}},
        Narrowing{"ATeamTwice", QStringLiteral("&equipe=ESF%20CENTRO&equipe=ESF%20CENTRO"), 404, {}, {}},
        Narrowing{"AProfessionalWithoutATeam", QStringLiteral("&profissional=ANA"), 404, {}, {}},
        // The series' length narrows no counts; any length but 3, 6 and 12 is refused.
        Narrowing{"ThreeMonthsOfTheSeries", QStringLiteral("&meses=3"), 200,
                  {QStringLiteral("EQUIPE ÁGUA BRANCA"), QStringLiteral("ESF CENTRO")},
                  {QStringLiteral("EQUIPE ÁGUA BRANCA;ANA;05/03/2018;4"), QStringLiteral("EQUIPE ÁGUA BRANCA;ANA;06/03/2018;2"),
                   QStringLiteral("EQUIPE ÁGUA BRANCA;BRUNO;05/03/2018;3"), QStringLiteral("ESF CENTRO;ANA;07/03/2018;1")}},
        Narrowing{"FiveMonths", QStringLiteral("&meses=5"), 404, {}, {}},
        Narrowing{"ACategoryWithAProfessional", QStringLiteral("&equipe=ESF%20CENTRO&profissional=ANA&categoria=515105"),
                  404, {}, {}},
        Narrowing{"AnUnknownCategory", QStringLiteral("&categoria=999999"), 404, {}, {}},
        // A first-version summary places no team in a unit, no professional in a
        // category: the spreadsheet, too, asks the summary.
        Narrowing{"AUnitOfAFirstVersionSummary", QStringLiteral("&unidade=2345678"), 404, {}, {}},
        Narrowing{"ACategoryOfAFirstVersionSummary", QStringLiteral("&equipe=ESF%20CENTRO&categoria=515105"), 404, {},
                  {}}),
    [](const ::testing::TestParamInfo<Narrowing>& instance) { return std::string(instance.param.name); });

// Without a summary that can place them, a unit or category is refused with a page
// saying so; the spreadsheet likewise.
TEST_F(ReportSummaryServer, AUnitOrCategoryWithoutAUsableSummaryIsRefusedWithItsPage)
{
    for (const QString& reportName : {withoutSummary, mismatched, damaged}) {
        for (const QString& query : {QStringLiteral("&unidade=2345678"), QStringLiteral("&categoria=outras")}) {
            SCOPED_TRACE((reportName + query).toStdString());
            const RawHttp::Response response = get(QStringLiteral("/quorvel?f=") + reportName + query);
            EXPECT_EQ(response.status, 404);
            EXPECT_TRUE(PageTree(response.body).root().simpleText().contains(
                QStringLiteral("A unidade ou a categoria pedida não está neste relatório")));
            EXPECT_EQ(get(QStringLiteral("/quorvel/csv?f=") + reportName + query).status, 404);
        }
    }
}

// A narrowed page says what it shows and leads back; the whole page leads to each
// team's and each professional's page.
// The server sets aside a grouping that does not add up to the report, and keeps the
// rest of the summary; a team's page narrowed from it is told the same.
TEST_F(ReportSummaryServer, AGroupingThatDoesNotAddUpIsSaidSoAndTheRestShown)
{
    for (const QString& target : {QStringLiteral("/quorvel?f=") + shiftShort,
                                  QStringLiteral("/quorvel?f=") + shiftShort + QStringLiteral("&equipe=ESF%20CENTRO")}) {
        SCOPED_TRACE(target.toStdString());
        const RawHttp::Response response = get(target);
        ASSERT_EQ(response.status, 200);
        const PageTree page(response.body);
        ASSERT_EQ(page.error(), QString());
        const QString text = page.root().simpleText();
        EXPECT_TRUE(text.contains(QStringLiteral("As visitas por turno do resumo não conferem com as do relatório")));
        EXPECT_FALSE(text.contains(QStringLiteral("Manhã")));
        EXPECT_TRUE(text.contains(QStringLiteral("O banco de dados não tem o tipo de imóvel das visitas.")));
        EXPECT_TRUE(text.contains(QStringLiteral("Feminino"))) << "the sex adds up and is shown";
        EXPECT_TRUE(text.contains(QStringLiteral("Últimos 12 meses")));
    }
}

TEST_F(ReportSummaryServer, PagesLinkToEachOther)
{
    const PageTree whole(get(QStringLiteral("/quorvel?f=") + withSummary).body);
    QStringList links;
    for (const Element* link : whole.all(QStringLiteral("a")))
        links << link->attribute(QStringLiteral("href"));
    EXPECT_TRUE(links.contains(QStringLiteral("quorvel?f=") + withSummary + QStringLiteral("&equipe=ESF%20CENTRO")));
    EXPECT_TRUE(links.contains(QStringLiteral("quorvel?f=") + withSummary
                               + QStringLiteral("&equipe=ESF%20CENTRO&profissional=ANA")));

    const RawHttp::Response narrowed
        = get(QStringLiteral("/quorvel?f=") + withSummary + QStringLiteral("&equipe=ESF%20CENTRO&profissional=ANA"));
    const QString text = PageTree(narrowed.body).root().simpleText();
    EXPECT_TRUE(text.contains(QStringLiteral("Mostrando só a equipe ESF CENTRO e o profissional ANA · ver toda a "
                                             "equipe · ver todas as equipes")));
    // Its totals are the professional's, and its spreadsheet link keeps the narrowing.
    EXPECT_EQ(ReportDom::totals(narrowed.body).value(QStringLiteral("Visitas")), QStringLiteral("1"));
    EXPECT_TRUE(narrowed.body.contains("quorvel/csv?f=" + withSummary.toLatin1() + "&amp;equipe=ESF%20CENTRO&amp;profissional=ANA"));

    // The series' length is kept in the page's links, and shown.
    const RawHttp::Response threeMonths
        = get(QStringLiteral("/quorvel?f=") + withSummary + QStringLiteral("&equipe=ESF%20CENTRO&meses=3"));
    const PageTree shorter(threeMonths.body);
    QStringList shorterLinks;
    for (const Element* link : shorter.all(QStringLiteral("a")))
        shorterLinks << link->attribute(QStringLiteral("href"));
    EXPECT_TRUE(shorterLinks.contains(QStringLiteral("quorvel?f=") + withSummary
                                      + QStringLiteral("&equipe=ESF%20CENTRO&profissional=ANA&meses=3")));
    EXPECT_TRUE(shorterLinks.contains(QStringLiteral("quorvel?f=") + withSummary + QStringLiteral("&meses=3")));
    EXPECT_TRUE(shorter.root().simpleText().contains(QStringLiteral("Últimos 3 meses")));
}

} // namespace
