// The report page's groupings and indicator motives, read as a DOM the way a
// coordinator reads them: the tables' rows, the charts' text alternatives, and the
// lines said instead of what the summary does not give.
#include "server/CodeLabels.h"
#include "server/ReportPage.h"
#include "server/ReportFileReader.h"
#include "server/ReportSummary.h"
#include "server/SummaryFileReader.h"
#include "server/VisitReport.h"
#include "support/PageTree.h"
#include "support/SyntheticMonth.h"

#include <QDate>
#include <QStringList>

#include <gtest/gtest.h>

#include <initializer_list>
#include <set>
#include <utility>

namespace {

using Element = PageTree::Element;

// March 2018 of ESF CENTRO in UBS CENTRO: ANA (community health agent) with 3 visits,
// BIA with 2, each grouping given but the property type, which the database lacks.
struct GroupedMarch {
    VisitReport report;
    ReportSummary summary;

    GroupedMarch()
    {
        report.counts = {{QStringLiteral("ESF CENTRO"), QStringLiteral("ANA"), QDate(2018, 3, 5), 3},
                         {QStringLiteral("ESF CENTRO"), QStringLiteral("BIA"), QDate(2018, 3, 6), 2}};
        summary.month = QDate(2018, 3, 1);
        for (int i = 0; i < 12; ++i)
            summary.months.push_back({QDate(2017, 4, 1).addMonths(i), true});
        summary.series[ana()] = std::vector<qint64>(12, 3);
        summary.series[bia()] = std::vector<qint64>(12, 2);
        summary.units.emplace();
        (*summary.units)[QStringLiteral("ESF CENTRO")] = {QStringLiteral("2345678"), QStringLiteral("UBS CENTRO")};
        summary.categories.emplace();
        (*summary.categories)[ana()] = QStringLiteral("515105");
        for (const CodeLabels::Grouping grouping : CodeLabels::groupings)
            summary.groupings[CodeLabels::nameOf(grouping)].emplace();
        summary.groupings[QStringLiteral("imovel")].reset();
        give("turno", ana(), {{"1", 2}, {"", 1}});
        give("turno", bia(), {{"2", 2}});
        give("faixa-etaria", ana(), {{"0", 1}, {"80", 2}});
        give("faixa-etaria", bia(), {{"30", 2}});
        give("sexo", ana(), {{"F", 3}});
        give("sexo", bia(), {{"M", 1}, {"Z", 1}});
        give("compartilhada", ana(), {{"0", 3}});
        give("compartilhada", bia(), {{"1", 2}});
        give("motivo", ana(), {{"7", 1}, {"8", 1}, {"5", 2}, {"35", 1}});
        give("motivo", bia(), {{"12", 2}, {"11", 1}, {"", 1}});
    }

    static ReportSummary::Who ana() { return {QStringLiteral("ESF CENTRO"), QStringLiteral("ANA")}; }
    static ReportSummary::Who bia() { return {QStringLiteral("ESF CENTRO"), QStringLiteral("BIA")}; }

    void give(const char* grouping, const ReportSummary::Who& who, std::initializer_list<std::pair<const char*, qint64>> codes)
    {
        for (const auto& [code, visits] : codes)
            (*summary.groupings[QString::fromUtf8(grouping)])[who][QString::fromUtf8(code)] = visits;
    }

    PageTree page() const { return PageTree(ReportPage(report, QString(), &summary).html()); }
};

// The text alternative of the drawing titled title: its description.
QString chartDescription(const PageTree& page, const QString& title)
{
    for (const Element* svg : page.all(QStringLiteral("svg"))) {
        if (svg->attribute(QStringLiteral("aria-label")) == title && svg->first(QStringLiteral("desc")))
            return svg->first(QStringLiteral("desc"))->simpleText();
    }
    return QString();
}

QStringList headingsOf(const PageTree& page)
{
    QStringList headings;
    for (const Element* heading : page.all(QStringLiteral("h3")))
        headings << heading->simpleText();
    return headings;
}

TEST(ReportPageGroupings, EachGroupingIsATableOfItsCodesInTheDictionarysOrder)
{
    const PageTree page = GroupedMarch().page();
    ASSERT_EQ(page.error(), QString());
    EXPECT_TRUE(headingsOf(page).contains(QStringLiteral("Agrupamentos da competência")));
    EXPECT_TRUE(page.root().simpleText().contains(QStringLiteral("Unidade de saúde: UBS CENTRO (CNES 2345678)")));
    const struct {
        const char* caption;
        QStringList rows;
    } cases[] = {
        {"Turno", {"Manhã | 2 | 40%", "Tarde | 2 | 40%", "Não informado | 1 | 20%"}},
        {"Faixa etária", {"Menos de 1 ano | 1 | 20%", "30 a 39 anos | 2 | 40%", "80 anos ou mais | 2 | 40%"}},
        {"Sexo", {"Masculino | 1 | 20%", "Feminino | 3 | 60%", "Outro código (Z) | 1 | 20%"}},
        {"Visita compartilhada", {"Compartilhada | 2 | 40%", "Não compartilhada | 3 | 60%"}},
        // Shares of the visits: a visit of several motives counts under each.
        {"Motivo da visita",
         {"Acompanhamento: gestante | 2 | 40%", "Acompanhamento: recém-nascido | 1 | 20%",
          "Acompanhamento: criança | 1 | 20%", "Acompanhamento: pessoa com hipertensão | 1 | 20%",
          "Acompanhamento: pessoa com diabetes | 2 | 40%", "Controle ambiental / vetorial: imóvel com foco | 1 | 20%",
          "Não informado | 1 | 20%"}},
    };
    for (const auto& c : cases)
        EXPECT_EQ(PageTree::rowsOf(page.tableCaptioned(QString::fromUtf8(c.caption))), c.rows) << c.caption;
    EXPECT_EQ(page.tableCaptioned(QStringLiteral("Tipo de imóvel")), nullptr);
    EXPECT_TRUE(page.root().simpleText().contains(QStringLiteral("O banco de dados não tem o tipo de imóvel das visitas.")));
}

TEST(ReportPageGroupings, TheShiftIsASplitAndTheMotivesAProfileEachWithATextAlternative)
{
    const PageTree page = GroupedMarch().page();
    EXPECT_EQ(chartDescription(page, QStringLiteral("Visitas por turno — ESF CENTRO")),
              QStringLiteral("Parcela das visitas da equipe ESF CENTRO em cada turno: Manhã 40%, Tarde 40%, Não informado "
                             "20%."));
    // The profile's bars carry their group and count in their titles.
    QStringList bars;
    for (const Element* svg : page.all(QStringLiteral("svg"))) {
        if (svg->attribute(QStringLiteral("aria-label")) != QStringLiteral("Perfil dos motivos — ESF CENTRO"))
            continue;
        for (const Element* group : svg->children(QStringLiteral("g")))
            bars << group->first(QStringLiteral("title"))->simpleText();
    }
    EXPECT_EQ(bars, (QStringList{"Cadastramento e visita periódica: 0", "Busca ativa: 0",
                                 "Acompanhamento: 7", "Controle ambiental / vetorial: 1", "Outros motivos: 0",
                                 "Motivo não informado: 1"}));
}

TEST(ReportPageGroupings, TheIndicatorMotivesArePerProfessionalAndSayWhereTheIndicatorsComeFrom)
{
    const PageTree page = GroupedMarch().page();
    EXPECT_TRUE(headingsOf(page).contains(QStringLiteral("Motivos que contam para os indicadores")));
    // Newborn, child, pregnant, puerperal, diabetes, hypertension, elderly.
    EXPECT_EQ(PageTree::rowsOf(page.tableCaptioned(QStringLiteral("Visitas por motivo de acompanhamento"))),
              (QStringList{"ANA | Agente comunitário de saúde | 1 | 1 | 2 | 0 | 0 | 0 | 0",
                           "BIA |  | 0 | 0 | 0 | 0 | 2 | 1 | 0", "Total da equipe | 1 | 1 | 2 | 0 | 2 | 1 | 0"}));
    EXPECT_TRUE(page.root().simpleText().contains(
        QStringLiteral("calculados pelo Ministério da Saúde para cada pessoa, a partir dos registros de cada cidadão, e "
                       "não aqui")));
}

// On a professional's page the team is that professional alone.
TEST(ReportPageGroupings, AProfessionalsPageShowsTheirOwnGroupings)
{
    GroupedMarch march;
    march.report.counts.pop_back();
    const PageTree page = march.page();
    EXPECT_EQ(PageTree::rowsOf(page.tableCaptioned(QStringLiteral("Turno"))),
              (QStringList{"Manhã | 2 | 67%", "Não informado | 1 | 33%"}));
    EXPECT_EQ(PageTree::rowsOf(page.tableCaptioned(QStringLiteral("Visitas por motivo de acompanhamento"))),
              (QStringList{"ANA | Agente comunitário de saúde | 1 | 1 | 2 | 0 | 0 | 0 | 0",
                           "Total da equipe | 1 | 1 | 2 | 0 | 0 | 0 | 0"}));
}

TEST(ReportPageGroupings, WhatTheSummaryDoesNotGiveIsSaidInALineOrNotAtAll)
{
    GroupedMarch unmatched;
    unmatched.summary.groupings[QStringLiteral("turno")].reset();
    unmatched.summary.unmatchedGroupings.insert(QStringLiteral("turno"));
    unmatched.summary.groupings[QStringLiteral("motivo")].reset();
    const PageTree page = unmatched.page();
    const QString text = page.root().simpleText();
    EXPECT_EQ(page.tableCaptioned(QStringLiteral("Turno")), nullptr);
    EXPECT_EQ(chartDescription(page, QStringLiteral("Visitas por turno — ESF CENTRO")), QString());
    EXPECT_TRUE(text.contains(QStringLiteral("As visitas por turno do resumo não conferem com as do relatório e não são "
                                             "mostradas.")));
    EXPECT_TRUE(text.contains(QStringLiteral("O banco de dados não tem os motivos das visitas.")));
    EXPECT_EQ(page.tableCaptioned(QStringLiteral("Visitas por motivo de acompanhamento")), nullptr);
    EXPECT_NE(page.tableCaptioned(QStringLiteral("Sexo")), nullptr) << "the rest of the summary stays";

    // A first-version summary says nothing of groupings.
    GroupedMarch first;
    first.summary.units.reset();
    first.summary.categories.reset();
    first.summary.groupings.clear();
    const PageTree firstPage = first.page();
    EXPECT_FALSE(headingsOf(firstPage).contains(QStringLiteral("Agrupamentos da competência")));
    EXPECT_FALSE(headingsOf(firstPage).contains(QStringLiteral("Motivos que contam para os indicadores")));
    EXPECT_FALSE(firstPage.root().simpleText().contains(QStringLiteral("O banco de dados não tem")));
    EXPECT_TRUE(headingsOf(firstPage).contains(QStringLiteral("Últimos 12 meses")));
}

// The checkers' and the benchmark's month must carry every section: its summary reads,
// speaks of its report, and each grouping adds up, but those it says the database lacks.
TEST(ReportPageGroupings, TheSyntheticMonthsSummaryCarriesEveryGrouping)
{
    for (const QStringList& unavailable : {QStringList(), QStringList{QStringLiteral("imovel")}}) {
        SCOPED_TRACE(unavailable.join(u',').toStdString());
        const SyntheticMonth month = SyntheticMonth::make(3, unavailable);
        std::variant<ReportSummary, QString> read = SummaryFileReader::read(month.summary);
        ASSERT_TRUE(std::holds_alternative<ReportSummary>(read)) << std::get<QString>(read).toStdString();
        ReportSummary& summary = std::get<ReportSummary>(read);
        const std::optional<VisitReport> report = ReportFileReader::read(month.report, QDateTime());
        ASSERT_TRUE(report.has_value());
        ASSERT_TRUE(SummaryFileReader::matches(summary, *report));
        SummaryFileReader::setAsideUnmatchedGroupings(summary, *report);
        EXPECT_TRUE(summary.unmatchedGroupings.empty());
        for (const auto& [name, counts] : summary.groupings)
            EXPECT_EQ(counts.has_value(), !unavailable.contains(name)) << name.toStdString();
        ASSERT_TRUE(summary.units.has_value());
        EXPECT_EQ(summary.units->size(), 3U);
        ASSERT_TRUE(summary.categories.has_value());
        std::set<QString> categories;
        for (const auto& [who, cbo] : *summary.categories)
            categories.insert(cbo);
        EXPECT_EQ(categories, (std::set<QString>{"223505", "322255", "515105", "515140"}));
    }
}

} // namespace
