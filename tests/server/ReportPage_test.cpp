#include "common/ReportAddress.h"
#include "server/HtmlWriter.h"
#include "server/ReportFilter.h"
#include "server/ReportPage.h"
#include "server/VisitReport.h"
#include "support/PageTree.h"
#include "support/QtPrinters.h"

#include <QDate>
#include <QDateTime>
#include <QMap>
#include <QTimeZone>

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

namespace {

using Element = PageTree::Element;

VisitCount visit(const char* team, const char* professional, const char* isoDate, qint64 visits)
{
    return {QString::fromUtf8(team), QString::fromUtf8(professional),
            QDate::fromString(QString::fromLatin1(isoDate), Qt::ISODate), visits};
}

QDateTime receivedAt()
{
    return QDateTime(QDate(2026, 7, 1), QTime(13, 5), QTimeZone::utc());
}

// June 2026 begins on a Monday: the 6th is a Saturday, the 7th a Sunday. Two teams;
// "Carla Nóbrega" works in both; a zero count on the 9th names a day without visits.
VisitReport june()
{
    VisitReport report;
    report.counts = {
        visit("ESF São João", "Carla Nóbrega", "2026-06-01", 4),
        visit("ESF São João", "Carla Nóbrega", "2026-06-06", 2),
        visit("ESF São João", "Ângela Dias", "2026-06-01", 3),
        visit("ESF São João", "Ângela Dias", "2026-06-07", 1),
        visit("ESF São João", "Ângela Dias", "2026-06-30", 5),
        visit("EACS Vila Rica", "Bruno Araújo", "2026-06-01", 6),
        visit("EACS Vila Rica", "Bruno Araújo", "2026-06-09", 0),
        visit("EACS Vila Rica", "Carla Nóbrega", "2026-06-15", 2),
    };
    report.received = receivedAt();
    return report;
}

PageTree render(const VisitReport& report, const QString& spreadsheetAddress = QString())
{
    return PageTree(ReportPage(report, spreadsheetAddress).html());
}

const Element* teamSection(const PageTree& page, const QString& team)
{
    for (const Element* section : page.all(QStringLiteral("section"))) {
        const Element* heading = section->first(QStringLiteral("h2"));
        if (section->hasClass(QStringLiteral("equipe")) && heading && heading->simpleText() == team)
            return section;
    }
    return nullptr;
}

std::vector<QString> teamsInOrder(const PageTree& page)
{
    std::vector<QString> teams;
    for (const Element* section : page.all(QStringLiteral("section"))) {
        if (section->hasClass(QStringLiteral("equipe")))
            teams.push_back(section->first(QStringLiteral("h2"))->simpleText());
    }
    return teams;
}

// One month's grid of one team, as a reader finds it: the day columns by their
// headings, the rows by the professional's name.
struct Grid {
    std::vector<const Element*> dayColumns;  // the <col> of each day, day 1 first
    std::vector<const Element*> dayHeadings; // day 1 first
    QMap<QString, std::vector<const Element*>> rows; // the days' cells, then the total
    std::vector<QString> rowOrder;
    std::vector<const Element*> footer;      // the same, for "Total do dia"

    QString cell(const QString& professional, int day) const
    {
        return rows.value(professional).at(static_cast<std::size_t>(day - 1))->simpleText();
    }
    QString rowTotal(const QString& professional) const { return rows.value(professional).back()->simpleText(); }
    QString dayTotal(int day) const { return footer.at(static_cast<std::size_t>(day - 1))->simpleText(); }
    QString teamTotal() const { return footer.back()->simpleText(); }
};

std::vector<const Element*> cellsAfterRowHeading(const Element& row)
{
    std::vector<const Element*> cells = row.children();
    cells.erase(cells.begin());
    return cells;
}

std::optional<Grid> gridOf(const PageTree& page, const QString& team, const QString& month)
{
    const Element* section = teamSection(page, team);
    if (!section)
        return std::nullopt;
    for (const Element* table : section->descendants(QStringLiteral("table"))) {
        const Element* caption = table->first(QStringLiteral("caption"));
        if (!table->hasClass(QStringLiteral("grade")) || !caption || caption->simpleText() != month)
            continue;
        Grid grid;
        const std::vector<const Element*> headings =
            table->first(QStringLiteral("thead"))->first(QStringLiteral("tr"))->children();
        grid.dayHeadings.assign(headings.begin() + 1, headings.end() - 1);
        const std::vector<const Element*> columns = table->first(QStringLiteral("colgroup"))->children();
        grid.dayColumns.assign(columns.begin() + 1, columns.end() - 1);
        for (const Element* row : table->first(QStringLiteral("tbody"))->children(QStringLiteral("tr"))) {
            const QString name = row->children().front()->simpleText();
            grid.rows.insert(name, cellsAfterRowHeading(*row));
            grid.rowOrder.push_back(name);
        }
        grid.footer = cellsAfterRowHeading(*table->first(QStringLiteral("tfoot"))->first(QStringLiteral("tr")));
        return grid;
    }
    return std::nullopt;
}

// The heading's figures by their labels.
QMap<QString, QString> totals(const PageTree& page)
{
    QMap<QString, QString> figures;
    for (const Element* list : page.all(QStringLiteral("dl"))) {
        for (const Element* item : list->children(QStringLiteral("div")))
            figures.insert(item->first(QStringLiteral("dt"))->simpleText(),
                           item->first(QStringLiteral("dd"))->simpleText());
    }
    return figures;
}

TEST(ReportPageTest, HeadingShowsTheMonthTheReceptionAndTheTotals)
{
    const PageTree page = render(june());
    ASSERT_EQ(page.error(), QString());

    const Element* title = page.root().first(QStringLiteral("title"));
    ASSERT_NE(title, nullptr);
    EXPECT_EQ(title->simpleText(), QStringLiteral("Relatório de visitas domiciliares — junho de 2026"));
    const Element* resumo = page.byId(QStringLiteral("resumo"));
    ASSERT_NE(resumo, nullptr);
    const QString text = resumo->simpleText();
    EXPECT_TRUE(text.contains(QStringLiteral("Competência: junho de 2026"))) << text.toStdString();
    EXPECT_TRUE(text.contains(QStringLiteral("Recebido em 01/07/2026 às 10:05 (horário de Brasília, UTC−03:00)")))
        << text.toStdString();

    // 23 visits; Carla counts once though she works in both teams; the 9th has a
    // line but no visit, so 5 days: the 1st, 6th, 7th, 15th and 30th.
    const QMap<QString, QString> expected{
        {QStringLiteral("Visitas"), QStringLiteral("23")},
        {QStringLiteral("Equipes"), QStringLiteral("2")},
        {QStringLiteral("Profissionais"), QStringLiteral("3")},
        {QStringLiteral("Dias com visitas"), QStringLiteral("5")},
    };
    EXPECT_EQ(totals(page), expected);
}

TEST(ReportPageTest, LargeFiguresAreGroupedByThousands)
{
    VisitReport report;
    report.counts = {visit("A", "P", "2026-06-01", 48000), visit("A", "Q", "2026-06-01", 1234)};
    const PageTree page = render(report);
    EXPECT_EQ(totals(page).value(QStringLiteral("Visitas")), QStringLiteral("49.234"));
    const std::optional<Grid> grid = gridOf(page, QStringLiteral("A"), QStringLiteral("junho de 2026"));
    ASSERT_TRUE(grid);
    EXPECT_EQ(grid->dayTotal(1), QStringLiteral("49.234"));
}

TEST(ReportPageTest, CompetenceIsTheSpanOfTheDates)
{
    const struct {
        std::vector<const char*> dates;
        const char* expected;
    } cases[] = {
        {{"2026-06-30", "2026-06-01"}, "junho de 2026"},
        {{"2026-06-01", "2026-04-30", "2026-05-15"}, "abril a junho de 2026"},
        {{"2026-01-02", "2025-12-31"}, "dezembro de 2025 a janeiro de 2026"},
    };
    for (const auto& c : cases) {
        VisitReport report;
        for (const char* date : c.dates)
            report.counts.push_back(visit("Equipe", "Profissional", date, 1));
        const PageTree page = render(report);
        const Element* competence = page.root().descendants([](const Element& e) {
            return e.hasClass(QStringLiteral("competencia"));
        }).at(0);
        EXPECT_EQ(competence->simpleText(), QStringLiteral("Competência: ") + QString::fromUtf8(c.expected));
    }
}

TEST(ReportPageTest, GridHoldsEachProfessionalsVisitsPerDayWithTotals)
{
    const PageTree page = render(june());
    const std::optional<Grid> grid = gridOf(page, QStringLiteral("ESF São João"), QStringLiteral("junho de 2026"));
    ASSERT_TRUE(grid);

    ASSERT_EQ(grid->dayHeadings.size(), 30u); // June has 30 days
    EXPECT_EQ(grid->rowOrder, (std::vector<QString>{QStringLiteral("Carla Nóbrega"), QStringLiteral("Ângela Dias")}));
    EXPECT_EQ(grid->cell(QStringLiteral("Carla Nóbrega"), 1), QStringLiteral("4"));
    EXPECT_EQ(grid->cell(QStringLiteral("Carla Nóbrega"), 6), QStringLiteral("2"));
    EXPECT_EQ(grid->cell(QStringLiteral("Carla Nóbrega"), 2), QString()); // no line: empty
    EXPECT_EQ(grid->cell(QStringLiteral("Ângela Dias"), 30), QStringLiteral("5"));
    EXPECT_EQ(grid->rowTotal(QStringLiteral("Carla Nóbrega")), QStringLiteral("6"));
    EXPECT_EQ(grid->rowTotal(QStringLiteral("Ângela Dias")), QStringLiteral("9"));
    EXPECT_EQ(grid->dayTotal(1), QStringLiteral("7"));
    EXPECT_EQ(grid->dayTotal(7), QStringLiteral("1"));
    EXPECT_EQ(grid->dayTotal(2), QString());
    EXPECT_EQ(grid->teamTotal(), QStringLiteral("15"));

    // Carla's visits for the other team stay in that team's grid.
    const std::optional<Grid> other = gridOf(page, QStringLiteral("EACS Vila Rica"), QStringLiteral("junho de 2026"));
    ASSERT_TRUE(other);
    EXPECT_EQ(other->cell(QStringLiteral("Carla Nóbrega"), 15), QStringLiteral("2"));
    EXPECT_EQ(other->cell(QStringLiteral("Carla Nóbrega"), 1), QString());
    EXPECT_EQ(other->cell(QStringLiteral("Bruno Araújo"), 9), QStringLiteral("0")); // a line with no visit
    EXPECT_EQ(other->teamTotal(), QStringLiteral("8"));

    const Element* section = teamSection(page, QStringLiteral("EACS Vila Rica"));
    const auto classed = [section](const QString& name) {
        return section->descendants([&](const Element& e) { return e.hasClass(name); }).at(0)->simpleText();
    };
    EXPECT_EQ(classed(QStringLiteral("resumo")),
              QStringLiteral("Equipe · 2 profissionais · 2 dias com visitas · 8 visitas"));
    // On paper each team's page says which report it belongs to.
    EXPECT_EQ(classed(QStringLiteral("soimpressao")),
              QStringLiteral("Relatório de visitas domiciliares · junho de 2026"));
}

TEST(ReportPageTest, SaturdaysAndSundaysAreMarkedDownTheWholeColumn)
{
    const PageTree page = render(june());
    const std::optional<Grid> grid = gridOf(page, QStringLiteral("ESF São João"), QStringLiteral("junho de 2026"));
    ASSERT_TRUE(grid);

    const struct {
        int day;
        const char* mark; // "" for a weekday
        const char* weekday;
    } days[] = {{1, "", "seg"}, {5, "", "sex"}, {6, "sab", "sáb"}, {7, "dom", "dom"}, {8, "", "seg"},
                {13, "sab", "sáb"}, {28, "dom", "dom"}, {30, "", "ter"}};
    for (const auto& d : days) {
        const QString mark = QString::fromUtf8(d.mark);
        const auto index = static_cast<std::size_t>(d.day - 1);
        // The column shades every cell of the day; the heading carries the mark too,
        // over the headings' own background.
        EXPECT_EQ(grid->dayColumns[index]->attribute(QStringLiteral("class")), mark) << "day " << d.day;
        EXPECT_EQ(grid->dayHeadings[index]->attribute(QStringLiteral("class")), mark) << "day " << d.day;
        EXPECT_EQ(grid->dayHeadings[index]->simpleText(), QString::number(d.day) + QString::fromUtf8(d.weekday));
    }

    const Element* legend = teamSection(page, QStringLiteral("ESF São João"))->descendants([](const Element& e) {
        return e.hasClass(QStringLiteral("legenda"));
    }).at(0);
    EXPECT_TRUE(legend->simpleText().contains(QStringLiteral("Sábado")));
    EXPECT_TRUE(legend->simpleText().contains(QStringLiteral("Domingo")));
}

TEST(ReportPageTest, OneGridPerMonthWhenTheFileSpansSeveral)
{
    VisitReport report;
    report.counts = {
        visit("Equipe Azul", "Davi", "2026-01-31", 2),
        visit("Equipe Azul", "Elza", "2026-02-28", 3),
        visit("Equipe Azul", "Davi", "2026-02-01", 1),
    };
    const PageTree page = render(report);

    const std::optional<Grid> january = gridOf(page, QStringLiteral("Equipe Azul"), QStringLiteral("janeiro de 2026"));
    const std::optional<Grid> february =
        gridOf(page, QStringLiteral("Equipe Azul"), QStringLiteral("fevereiro de 2026"));
    ASSERT_TRUE(january);
    ASSERT_TRUE(february);
    EXPECT_EQ(january->dayHeadings.size(), 31u);
    EXPECT_EQ(february->dayHeadings.size(), 28u);
    // Only who has visits in that month has a row in it.
    EXPECT_EQ(january->rowOrder, std::vector<QString>{QStringLiteral("Davi")});
    EXPECT_EQ(february->rowOrder, (std::vector<QString>{QStringLiteral("Davi"), QStringLiteral("Elza")}));
    EXPECT_EQ(january->cell(QStringLiteral("Davi"), 31), QStringLiteral("2"));
    EXPECT_EQ(february->cell(QStringLiteral("Elza"), 28), QStringLiteral("3"));
    EXPECT_EQ(january->teamTotal(), QStringLiteral("2"));
    EXPECT_EQ(february->teamTotal(), QStringLiteral("4"));

    // One chart of the visits per day for each month.
    std::vector<QString> dayCharts;
    for (const Element* svg : page.byId(QStringLiteral("resumo"))->descendants(QStringLiteral("svg")))
        dayCharts.push_back(svg->first(QStringLiteral("title"))->simpleText());
    EXPECT_EQ(dayCharts, (std::vector<QString>{QStringLiteral("Visitas por dia — janeiro de 2026"),
                                                QStringLiteral("Visitas por dia — fevereiro de 2026")}));
}

TEST(ReportPageTest, TeamsAndProfessionalsKeepTheFilesOrder)
{
    VisitReport report;
    report.counts = {
        visit("Zeta", "Yuri", "2026-06-02", 1),   visit("Alfa", "Xavier", "2026-06-02", 1),
        visit("Zeta", "Bia", "2026-06-02", 1),    visit("Meio", "Ana", "2026-06-02", 1),
        visit("Alfa", "Wagner", "2026-06-03", 1),
    };
    const PageTree page = render(report);
    EXPECT_EQ(teamsInOrder(page),
              (std::vector<QString>{QStringLiteral("Zeta"), QStringLiteral("Alfa"), QStringLiteral("Meio")}));
    const std::optional<Grid> zeta = gridOf(page, QStringLiteral("Zeta"), QStringLiteral("junho de 2026"));
    ASSERT_TRUE(zeta);
    EXPECT_EQ(zeta->rowOrder, (std::vector<QString>{QStringLiteral("Yuri"), QStringLiteral("Bia")}));

    // The table of teams on the first page links each team's section, in that order.
    std::vector<QString> linked;
    for (const Element* link : page.byId(QStringLiteral("resumo"))->descendants(QStringLiteral("a"))) {
        const Element* target = page.byId(link->attribute(QStringLiteral("href")).mid(1));
        ASSERT_NE(target, nullptr) << link->attribute(QStringLiteral("href")).toStdString();
        linked.push_back(target->first(QStringLiteral("h2"))->simpleText());
        EXPECT_EQ(linked.back(), link->simpleText());
    }
    EXPECT_EQ(linked, teamsInOrder(page));
}

TEST(ReportPageTest, ChartsCarryTitlesAndATextLabelForEveryBar)
{
    const PageTree page = render(june());

    const Element* dayChart = page.byId(QStringLiteral("resumo"))->first(QStringLiteral("svg"));
    ASSERT_NE(dayChart, nullptr);
    EXPECT_EQ(dayChart->attribute(QStringLiteral("role")), QStringLiteral("img"));
    EXPECT_NE(dayChart->first(QStringLiteral("desc")), nullptr);
    const std::vector<const Element*> days = dayChart->children(QStringLiteral("g"));
    ASSERT_EQ(days.size(), 30u);
    EXPECT_EQ(days[0]->first(QStringLiteral("title"))->simpleText(), QStringLiteral("seg, 01/06/2026: 13 visitas"));
    EXPECT_EQ(days[6]->first(QStringLiteral("title"))->simpleText(), QStringLiteral("dom, 07/06/2026: 1 visita"));
    // A day without visits has its label and no bar.
    EXPECT_EQ(days[1]->first(QStringLiteral("rect")), nullptr);
    EXPECT_EQ(days[1]->first(QStringLiteral("title"))->simpleText(), QStringLiteral("ter, 02/06/2026: 0 visitas"));
    EXPECT_EQ(days[1]->children(QStringLiteral("text")).back()->simpleText(), QStringLiteral("2"));
    // The busiest day's bar is the tallest and shows its value.
    const Element* tallest = days[0]->first(QStringLiteral("rect"));
    ASSERT_NE(tallest, nullptr);
    for (const Element* day : days) {
        const Element* bar = day->first(QStringLiteral("rect"));
        if (bar) {
            EXPECT_LE(bar->attribute(QStringLiteral("height")).toInt(),
                      tallest->attribute(QStringLiteral("height")).toInt());
        }
    }
    // Shaded by the style sheet's classes: 06/06/2026 is a Saturday, the 7th a Sunday.
    EXPECT_TRUE(tallest->hasClass(QStringLiteral("semana")));
    ASSERT_NE(days[6]->first(QStringLiteral("rect")), nullptr);
    EXPECT_TRUE(days[6]->first(QStringLiteral("rect"))->hasClass(QStringLiteral("dom")));
    const std::vector<const Element*> labels = days[0]->children(QStringLiteral("text"));
    ASSERT_EQ(labels.size(), 2u);
    EXPECT_EQ(labels[0]->simpleText(), QStringLiteral("13")); // the value above the bar
    EXPECT_EQ(labels[1]->simpleText(), QStringLiteral("1"));  // the day beneath

    const Element* section = teamSection(page, QStringLiteral("ESF São João"));
    const Element* professionals = section->first(QStringLiteral("svg"));
    ASSERT_NE(professionals, nullptr);
    EXPECT_EQ(professionals->attribute(QStringLiteral("aria-label")),
              QStringLiteral("Visitas por profissional — ESF São João"));
    std::vector<QString> bars;
    for (const Element* bar : professionals->children(QStringLiteral("g")))
        bars.push_back(bar->first(QStringLiteral("title"))->simpleText());
    EXPECT_EQ(bars, (std::vector<QString>{QStringLiteral("Carla Nóbrega: 6 visitas"),
                                           QStringLiteral("Ângela Dias: 9 visitas")}));
}

TEST(ReportPageTest, DayValuesTooWideForTheirBarsStandUpright)
{
    // Three digits fit beside each other over a bar; "10.506" would run into its
    // neighbours' values.
    for (const qint64 busiest : {999LL, 10506LL}) {
        VisitReport report;
        report.counts = {visit("A", "P", "2026-06-01", busiest), visit("A", "P", "2026-06-02", 5)};
        const PageTree page = render(report);
        const Element* chart = page.byId(QStringLiteral("resumo"))->first(QStringLiteral("svg"));
        const std::vector<const Element*> values = chart->descendants([](const Element& e) {
            return e.hasClass(QStringLiteral("valor"));
        });
        ASSERT_EQ(values.size(), 2u);
        for (const Element* value : values) {
            EXPECT_EQ(value->attribute(QStringLiteral("transform")).startsWith(QStringLiteral("rotate(-90 ")),
                      busiest > 999)
                << busiest;
        }
        // Upright values get room above the plot: the tallest bar's value stays inside.
        const Element* tallestValue = values[0];
        EXPECT_GE(tallestValue->attribute(QStringLiteral("y")).toInt() - (busiest > 999 ? 6 * 6 : 10), 0);
    }
}

TEST(ReportPageTest, LongNamesAreShortenedInChartsButWholeInTheirTitles)
{
    const QString longName = QStringLiteral("Maria Aparecida dos Santos Conceição de Oliveira e Silva Júnior");
    VisitReport report;
    report.counts = {{QStringLiteral("Equipe"), longName, QDate(2026, 6, 1), 3}};
    const PageTree page = render(report);
    const Element* chart = teamSection(page, QStringLiteral("Equipe"))->first(QStringLiteral("svg"));
    const Element* bar = chart->first(QStringLiteral("g"));
    EXPECT_EQ(bar->first(QStringLiteral("title"))->simpleText(), longName + QStringLiteral(": 3 visitas"));
    const QString shown = bar->first(QStringLiteral("text"))->simpleText();
    EXPECT_TRUE(shown.endsWith(u'…')) << shown.toStdString();
    EXPECT_TRUE(longName.startsWith(shown.chopped(1)));
    EXPECT_LT(shown.size(), longName.size());
    // The grid has room for the whole name.
    const std::optional<Grid> grid = gridOf(page, QStringLiteral("Equipe"), QStringLiteral("junho de 2026"));
    ASSERT_TRUE(grid);
    EXPECT_EQ(grid->rowOrder, std::vector<QString>{longName});
}

struct HostileCase {
    const char* name;
    QString text;  // as read from the file
    QString shown; // as a browser shows it
};

void PrintTo(const HostileCase& c, std::ostream* os) { *os << c.name; }

class ReportPageEscapingTest : public ::testing::TestWithParam<HostileCase> {};

// Each hostile text is used as a team, a professional and a set-aside line at once, so
// that every place a file's text reaches the page is covered.
TEST_P(ReportPageEscapingTest, FileTextShowsAsTextEverywhere)
{
    const HostileCase& c = GetParam();
    VisitReport report;
    report.counts = {{c.text, c.text, QDate(2026, 6, 1), 2}};
    report.setAside = {{7, c.text, QStringLiteral("Data inválida")}};
    const QByteArray html = ReportPage(report).html();
    const PageTree page(html);
    ASSERT_EQ(page.error(), QString()) << html.toStdString();

    EXPECT_TRUE(page.all(QStringLiteral("script")).empty());
    EXPECT_EQ(teamsInOrder(page), std::vector<QString>{c.shown});
    const std::optional<Grid> grid = gridOf(page, c.shown, QStringLiteral("junho de 2026"));
    ASSERT_TRUE(grid);
    EXPECT_EQ(grid->rowOrder, std::vector<QString>{c.shown});
    const Element* chart = teamSection(page, c.shown)->first(QStringLiteral("svg"));
    EXPECT_EQ(chart->attribute(QStringLiteral("aria-label")), QStringLiteral("Visitas por profissional — ") + c.shown);
    EXPECT_EQ(page.byId(QStringLiteral("separadas"))->first(QStringLiteral("code"))->text(), c.shown);
    // Nothing the file holds adds an element: the same page with a plain name has the
    // same elements.
    VisitReport plain = report;
    plain.counts[0].team = plain.counts[0].professional = plain.setAside[0].text = QStringLiteral("x");
    EXPECT_EQ(page.root().descendants([](const Element&) { return true; }).size(),
              PageTree(ReportPage(plain).html()).root().descendants([](const Element&) { return true; }).size());
}

INSTANTIATE_TEST_SUITE_P(
    Names, ReportPageEscapingTest,
    ::testing::Values(
        HostileCase{"Script", QStringLiteral("<script>alert(1)</script>"), QStringLiteral("<script>alert(1)</script>")},
        HostileCase{"Quotes", QStringLiteral("Ana \"Aninha\" d'Ávila"), QStringLiteral("Ana \"Aninha\" d'Ávila")},
        HostileCase{"AttributeBreakout", QStringLiteral("\" onmouseover=\"alert(1)"),
                    QStringLiteral("\" onmouseover=\"alert(1)")},
        HostileCase{"ClosingTags", QStringLiteral("</td></tr></table></section>"),
                    QStringLiteral("</td></tr></table></section>")},
        HostileCase{"Entities", QStringLiteral("Saúde &amp; Vida &lt;b&gt; &"),
                    QStringLiteral("Saúde &amp; Vida &lt;b&gt; &")},
        HostileCase{"CommentAndCdata", QStringLiteral("<!-- a --> ]]> <![CDATA[x]]>"),
                    QStringLiteral("<!-- a --> ]]> <![CDATA[x]]>")},
        HostileCase{"ControlCharacters", QStringLiteral("a\x01z\x1b[0m\u0085"),
                    QStringLiteral("a\uFFFDz\uFFFD[0m\uFFFD")},
        HostileCase{"Noncharacter", QStringLiteral("x\uFFFFy"), QStringLiteral("x\uFFFDy")}),
    [](const auto& instance) { return std::string(instance.param.name); });

TEST(ReportPageTest, SetAsideLinesAreListedApartAndLeftOutOfTheTotals)
{
    VisitReport report = june();
    report.setAside = {
        {3, QStringLiteral("31/02/2026;ESF São João;Ana;4"), QStringLiteral("Data inválida")},
        {12, QStringLiteral("01/06/2026;ESF;Centro;Bia;2"), QStringLiteral("Nome com ';': campos demais")},
    };
    const PageTree page = render(report);

    const Element* section = page.byId(QStringLiteral("separadas"));
    ASSERT_NE(section, nullptr);
    const QString text = section->simpleText();
    EXPECT_TRUE(text.contains(QStringLiteral("2 linhas do arquivo não foram consideradas"))) << text.toStdString();
    EXPECT_TRUE(text.contains(QStringLiteral("Os totais deste relatório não incluem estas linhas.")))
        << text.toStdString();
    std::vector<std::vector<QString>> rows;
    for (const Element* row : section->first(QStringLiteral("tbody"))->children(QStringLiteral("tr"))) {
        std::vector<QString> cells;
        for (const Element* cell : row->children())
            cells.push_back(cell->simpleText());
        rows.push_back(cells);
    }
    EXPECT_EQ(rows, (std::vector<std::vector<QString>>{
                        {QStringLiteral("3"), QStringLiteral("31/02/2026;ESF São João;Ana;4"),
                         QStringLiteral("Data inválida")},
                        {QStringLiteral("12"), QStringLiteral("01/06/2026;ESF;Centro;Bia;2"),
                         QStringLiteral("Nome com ';': campos demais")}}));

    // The heading warns and points there; the totals are those of the counts alone.
    const Element* warning = page.byId(QStringLiteral("resumo"))->descendants([](const Element& e) {
        return e.hasClass(QStringLiteral("aviso"));
    }).at(0);
    EXPECT_TRUE(warning->simpleText().contains(
        QStringLiteral("2 linhas do arquivo não foram consideradas e não entram nos totais")));
    EXPECT_EQ(warning->first(QStringLiteral("a"))->attribute(QStringLiteral("href")), QStringLiteral("#separadas"));
    EXPECT_EQ(totals(page).value(QStringLiteral("Visitas")), QStringLiteral("23"));
}

TEST(ReportPageTest, OneSetAsideLineIsSpokenOfInTheSingular)
{
    VisitReport report = june();
    report.setAside = {{5, QStringLiteral("x"), QStringLiteral("Linha sem campos")}};
    const QString text = render(report).byId(QStringLiteral("separadas"))->simpleText();
    EXPECT_TRUE(text.contains(QStringLiteral("1 linha do arquivo não foi considerada"))) << text.toStdString();
    EXPECT_TRUE(text.contains(QStringLiteral("Os totais deste relatório não incluem esta linha.")))
        << text.toStdString();
}

TEST(ReportPageTest, ReportWithoutCountsSaysSoAndStillListsSetAsideLines)
{
    VisitReport report;
    report.received = receivedAt();
    for (const bool withSetAside : {false, true}) {
        if (withSetAside)
            report.setAside = {{1, QStringLiteral("lixo"), QStringLiteral("Linha sem campos")}};
        const PageTree page = render(report);
        ASSERT_EQ(page.error(), QString());
        const std::vector<const Element*> empty =
            page.root().descendants([](const Element& e) { return e.hasClass(QStringLiteral("vazio")); });
        ASSERT_EQ(empty.size(), 1u);
        EXPECT_EQ(empty[0]->simpleText(), QStringLiteral("Nenhuma visita encontrada para esta competência."));
        EXPECT_EQ(empty[0]->simpleText(), ReportPage::emptyReportText());
        EXPECT_TRUE(totals(page).isEmpty());
        EXPECT_TRUE(teamsInOrder(page).empty());
        EXPECT_TRUE(page.all(QStringLiteral("svg")).empty());
        const QString heading = page.byId(QStringLiteral("resumo"))->simpleText();
        EXPECT_TRUE(heading.contains(QStringLiteral("Recebido em 01/07/2026"))) << heading.toStdString();
        EXPECT_EQ(page.byId(QStringLiteral("separadas")) != nullptr, withSetAside);
    }
}

TEST(ReportPageTest, SpreadsheetLinkOnlyWhenGivenAndEscaped)
{
    const QString address = QStringLiteral("/quorvel/csv?f=0F8C1A2B-3D4E-4F60-8A9B-0C1D2E3F4A5B&x=\"1\"");
    const auto spreadsheetLinks = [](const PageTree& page) {
        std::vector<QString> hrefs;
        for (const Element* link : page.all(QStringLiteral("a"))) {
            if (link->simpleText() == QStringLiteral("Planilha (CSV)"))
                hrefs.push_back(link->attribute(QStringLiteral("href")));
        }
        return hrefs;
    };
    EXPECT_EQ(spreadsheetLinks(render(june(), address)), std::vector<QString>{address});
    EXPECT_TRUE(spreadsheetLinks(render(june())).empty());
}

// Everything a page could load from elsewhere: a src, a link to a style sheet or font,
// a url() or @import in its style. Links within the page ("#...") and the given
// spreadsheet address load nothing by themselves.
std::vector<QString> outsideReferences(const PageTree& page, const QString& allowedHref)
{
    std::vector<QString> found;
    for (const Element* element : page.root().descendants([](const Element&) { return true; })) {
        for (auto it = element->attributes.cbegin(); it != element->attributes.cend(); ++it) {
            const QString& key = it.key();
            const QString& value = it.value();
            const bool address = key == QStringLiteral("src") || key == QStringLiteral("srcset") ||
                                 key == QStringLiteral("data") || key == QStringLiteral("action") ||
                                 key.endsWith(QStringLiteral("href")) || key == QStringLiteral("poster");
            if (address && !value.startsWith(u'#') && value != allowedHref)
                found.push_back(element->name + u' ' + key + u'=' + value);
            if (key == QStringLiteral("style") || value.contains(QStringLiteral("url("), Qt::CaseInsensitive))
                found.push_back(element->name + u' ' + key + u'=' + value);
        }
        if (element->name == QStringLiteral("script") || element->name == QStringLiteral("link") ||
            element->name == QStringLiteral("img") || element->name == QStringLiteral("iframe") ||
            element->name == QStringLiteral("object") || element->name == QStringLiteral("embed"))
            found.push_back(element->name);
    }
    for (const Element* style : page.all(QStringLiteral("style"))) {
        const QString css = style->text();
        if (css.contains(QStringLiteral("url("), Qt::CaseInsensitive) ||
            css.contains(QStringLiteral("@import"), Qt::CaseInsensitive) ||
            css.contains(QStringLiteral("@font-face"), Qt::CaseInsensitive))
            found.push_back(QStringLiteral("style: ") + css);
    }
    return found;
}

TEST(ReportPageTest, PageLoadsNothingAndRunsNothing)
{
    VisitReport withEverything = june();
    withEverything.setAside = {{2, QStringLiteral("<img src=\"http://example.com/x.png\">"), QStringLiteral("?")}};
    withEverything.counts.push_back(
        visit("<link rel=\"stylesheet\" href=\"https://x\"/>", "url(http://x)", "2026-06-02", 1));
    const QString address = QStringLiteral("/quorvel/csv?f=0F8C1A2B-3D4E-4F60-8A9B-0C1D2E3F4A5B");
    for (const VisitReport& report : {withEverything, VisitReport{}}) {
        const PageTree page = render(report, address);
        ASSERT_EQ(page.error(), QString());
        EXPECT_EQ(outsideReferences(page, address), std::vector<QString>{});
    }
}

TEST(ReportPageTest, PrintsOnA4LandscapeOneTeamPerPageWithoutTheBar)
{
    const PageTree page = render(june());
    const QString css = page.all(QStringLiteral("style")).at(0)->text();
    EXPECT_TRUE(css.contains(QStringLiteral("@page{size:A4 landscape"))) << css.toStdString();
    const qsizetype print = css.indexOf(QStringLiteral("@media print{"));
    ASSERT_GE(print, 0);
    const QString printRules = css.mid(print);
    EXPECT_TRUE(printRules.contains(QStringLiteral(".equipe,.separadas{break-before:page}")));
    EXPECT_TRUE(printRules.contains(QStringLiteral(".barra{display:none}")));
    // The rules name what the page has: every team a section "equipe", the bar a
    // "barra" holding the page's navigation.
    EXPECT_EQ(teamsInOrder(page).size(), 2u);
    const Element* bar = page.root().first(QStringLiteral("header"));
    ASSERT_NE(bar, nullptr);
    EXPECT_TRUE(bar->hasClass(QStringLiteral("barra")));
    EXPECT_NE(bar->first(QStringLiteral("nav")), nullptr);
}

} // namespace

namespace {

// A month of `teams` teams of one professional each.
VisitReport monthOfTeams(std::size_t teams)
{
    VisitReport report;
    for (std::size_t i = 0; i < teams; ++i)
        report.counts.push_back({QStringLiteral("ESF %1").arg(i + 1), QStringLiteral("Agente %1").arg(i + 1),
                                 QDate(2026, 6, 1), 3});
    report.received = receivedAt();
    return report;
}

TEST(ReportPageTest, AWholeMonthOfManyTeamsIsAnOverviewWhoseTeamsLeadToTheirOwnPages)
{
    const QString name = QStringLiteral("0F1E2D3C-4B5A-4697-8877-665544332211");
    struct Case {
        std::size_t teams;
        bool named;               // the page knows the report's name, so it can link
        std::optional<QString> team; // narrowed to this team
        std::size_t sections;     // team sections shown
        bool linksToPages;        // the table's team names lead to the teams' pages
    };
    const std::size_t most = ReportPage::maxTeamSections;
    for (const Case& c : {Case{most, true, std::nullopt, most, false},
                          Case{most + 1, true, std::nullopt, 0, true},
                          Case{most + 1, false, std::nullopt, most + 1, false},
                          Case{most + 1, true, QStringLiteral("ESF 7"), 1, false}}) {
        VisitReport report = monthOfTeams(c.teams);
        ReportFilter filter;
        filter.team = c.team;
        filter.apply(report);
        ReportPage page(report);
        if (c.named)
            page.setNarrowing(name, filter);
        const PageTree tree(page.html());
        const std::string label = std::to_string(c.teams) + (c.named ? " named" : "") + (c.team ? " narrowed" : "");
        EXPECT_EQ(teamsInOrder(tree).size(), c.sections) << label;

        const Element* table = tree.byId(QStringLiteral("equipes"))->parent->first(QStringLiteral("table"));
        ASSERT_NE(table, nullptr) << label;
        const std::vector<const Element*> rows = table->first(QStringLiteral("tbody"))->children(QStringLiteral("tr"));
        ASSERT_EQ(rows.size(), c.team ? 1 : c.teams) << label;
        const Element* link = rows.back()->first(QStringLiteral("td"))->first(QStringLiteral("a"));
        ASSERT_NE(link, nullptr) << label;
        const QString team = c.team.value_or(QStringLiteral("ESF %1").arg(c.teams));
        EXPECT_EQ(link->simpleText(), team) << label;
        EXPECT_EQ(link->attribute(QStringLiteral("href")),
                  c.linksToPages ? ReportAddress::pageAddressFromPage(name, team)
                                 : u'#' + teamSection(tree, team)->attribute(QStringLiteral("id")))
            << label;
    }
}

} // namespace
