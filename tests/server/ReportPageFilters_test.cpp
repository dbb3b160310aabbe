// The report page's filters as a person reads them: the units and categories it can
// be narrowed to, what a narrowed page says it shows and the ways back, and the
// series' lengths, each a plain link carrying what the PEC's combinations allow.
#include "server/ReportFilter.h"
#include "server/ReportPage.h"
#include "support/PageTree.h"
#include "support/PlacedMonth.h"

#include <QUrlQuery>

#include <gtest/gtest.h>

// Its own namespace: the tests of this program are compiled together.
namespace report_page_filters {

using Element = PageTree::Element;

const QString name = QStringLiteral("0A1B2C3D-4E5F-4A6B-8C7D-9E0F1A2B3C4D");
const QString page = QStringLiteral("quorvel?f=") + name;

// The page of PlacedMonth as the server builds it for query: narrowed, then shown.
QByteArray placedPage(const QString& query, bool named = true)
{
    const std::optional<ReportFilter> filter = ReportFilter::fromQuery(QUrlQuery(query));
    if (!filter)
        return {};
    PlacedMonth month;
    filter->apply(month.report, &month.summary);
    filter->apply(month.summary);
    ReportPage report(month.report, QString(), &month.summary);
    if (named)
        report.setNarrowing(name, *filter);
    return report.html();
}

// A link as a reader meets it: its words, where it leads, whether it is the page shown.
struct Link {
    QString words;
    QString href;
    bool current = false;
    bool operator==(const Link&) const = default;
};

void PrintTo(const Link& link, std::ostream* os)
{
    *os << link.words.toStdString() << " -> " << link.href.toStdString() << (link.current ? " (current)" : "");
}

std::vector<Link> linksIn(const Element& element)
{
    std::vector<Link> links;
    for (const Element* a : element.descendants(QStringLiteral("a")))
        links.push_back({a->simpleText(), a->attribute(QStringLiteral("href")),
                         a->attribute(QStringLiteral("aria-current")) == QStringLiteral("page")});
    return links;
}

// The links of the element after the heading with these words; none without one.
std::vector<Link> linksUnder(const PageTree& tree, const QString& heading)
{
    for (const Element* h2 : tree.all(QStringLiteral("h2"))) {
        if (h2->simpleText() != heading)
            continue;
        const std::vector<const Element*> siblings = h2->parent->children();
        const auto at = std::find(siblings.begin(), siblings.end(), h2);
        if (at + 1 != siblings.end())
            return linksIn(**(at + 1));
    }
    return {};
}

// The line saying what a narrowed page shows; null on a whole page.
const Element* narrowingLine(const PageTree& tree)
{
    for (const Element* p : tree.all(QStringLiteral("p"))) {
        if (p->hasClass(QStringLiteral("aviso")) && p->simpleText().startsWith(QStringLiteral("Mostrando só")))
            return p;
    }
    return nullptr;
}

TEST(ReportPageFilters, TheWholePageOffersEachUnitAndCategoryItShows)
{
    const PageTree tree(placedPage(QString()));
    ASSERT_TRUE(tree.error().isEmpty()) << tree.error().toStdString();
    EXPECT_EQ(narrowingLine(tree), nullptr);
    EXPECT_EQ(linksUnder(tree, QStringLiteral("Filtrar por unidade")),
              (std::vector<Link>{{QStringLiteral("UBS CENTRO (CNES 2345678)"), page + QStringLiteral("&unidade=2345678")},
                                 {QStringLiteral("UBS RURAL (CNES 3456789)"), page + QStringLiteral("&unidade=3456789")}}));
    EXPECT_EQ(linksUnder(tree, QStringLiteral("Filtrar por categoria")),
              (std::vector<Link>{
                  {QStringLiteral("Agente comunitário de saúde"), page + QStringLiteral("&categoria=515105")},
                  {QStringLiteral("Técnico em agente comunitário de saúde"), page + QStringLiteral("&categoria=322255")},
                  {QStringLiteral("Agente de combate às endemias"), page + QStringLiteral("&categoria=515140")},
                  {QStringLiteral("Outras categorias"), page + QStringLiteral("&categoria=outras")}}));
}

// What each narrowed page says it shows, its ways back, and the choices it offers:
// the current one marked, the others carrying what may be combined with them.
TEST(ReportPageFilters, ANarrowedPageSaysWhatItShowsAndLinksBack)
{
    const struct {
        const char* label;
        const char16_t* query;
        const char16_t* line;
        std::vector<Link> back;
        std::vector<Link> units;
        std::vector<Link> categories;
    } cases[] = {
        {"a unit", u"unidade=3456789", u"Mostrando só a unidade UBS RURAL (CNES 3456789) · ver todas as unidades",
         {{QStringLiteral("ver todas as unidades"), page}},
         {{QStringLiteral("UBS RURAL (CNES 3456789)"), page + QStringLiteral("&unidade=3456789"), true}},
         {{QStringLiteral("Agente comunitário de saúde"), page + QStringLiteral("&unidade=3456789&categoria=515105")},
          {QStringLiteral("Agente de combate às endemias"), page + QStringLiteral("&unidade=3456789&categoria=515140")},
          {QStringLiteral("Outras categorias"), page + QStringLiteral("&unidade=3456789&categoria=outras")}}},
        {"a category with a team, and the series' months", u"categoria=515105&equipe=ESF%20RURAL&meses=6",
         u"Mostrando só a categoria Agente comunitário de saúde e a equipe ESF RURAL · ver todas as equipes · ver "
         u"todas as categorias",
         {{QStringLiteral("ver todas as equipes"), page + QStringLiteral("&categoria=515105&meses=6")},
          {QStringLiteral("ver todas as categorias"), page + QStringLiteral("&equipe=ESF%20RURAL&meses=6")}},
         {{QStringLiteral("UBS RURAL (CNES 3456789)"), page + QStringLiteral("&unidade=3456789&categoria=515105&meses=6")}},
         {{QStringLiteral("Agente comunitário de saúde"),
           page + QStringLiteral("&equipe=ESF%20RURAL&categoria=515105&meses=6"), true}}},
        {"a professional of a team of a unit", u"unidade=2345678&equipe=ESF%20CENTRO&profissional=ANA",
         u"Mostrando só a unidade UBS CENTRO (CNES 2345678), a equipe ESF CENTRO e o profissional ANA · ver toda a "
         u"equipe · ver todas as equipes · ver todas as unidades",
         {{QStringLiteral("ver toda a equipe"), page + QStringLiteral("&equipe=ESF%20CENTRO&unidade=2345678")},
          {QStringLiteral("ver todas as equipes"), page + QStringLiteral("&unidade=2345678")},
          {QStringLiteral("ver todas as unidades"), page + QStringLiteral("&equipe=ESF%20CENTRO&profissional=ANA")}},
         {{QStringLiteral("UBS CENTRO (CNES 2345678)"), page + QStringLiteral("&unidade=2345678"), true}},
         // A category and a professional do not go together: its link shows the team's.
         {{QStringLiteral("Agente comunitário de saúde"),
           page + QStringLiteral("&equipe=ESF%20CENTRO&unidade=2345678&categoria=515105")}}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.label);
        const PageTree tree(placedPage(QString::fromUtf16(c.query)));
        ASSERT_TRUE(tree.error().isEmpty()) << tree.error().toStdString();
        const Element* line = narrowingLine(tree);
        ASSERT_NE(line, nullptr);
        EXPECT_EQ(line->simpleText(), QString::fromUtf16(c.line));
        EXPECT_EQ(linksIn(*line), c.back);
        EXPECT_EQ(linksUnder(tree, QStringLiteral("Filtrar por unidade")), c.units);
        EXPECT_EQ(linksUnder(tree, QStringLiteral("Filtrar por categoria")), c.categories);
    }
}

// The team and professional links of a unit's page stay in the unit; those of a
// category's page keep the category for the team, not for the professional.
TEST(ReportPageFilters, TeamAndProfessionalLinksKeepTheUnitAndTheCategoryAsAllowed)
{
    const struct {
        const char16_t* query;
        const char16_t* team;         // the team table's link to ESF RURAL's page
        const char16_t* professional; // DIEGO's link, in ESF RURAL's section
    } cases[] = {
        {u"unidade=3456789", u"&equipe=ESF%20RURAL&unidade=3456789",
         u"&equipe=ESF%20RURAL&profissional=DIEGO&unidade=3456789"},
        {u"categoria=515140&meses=3", u"&equipe=ESF%20RURAL&categoria=515140&meses=3",
         u"&equipe=ESF%20RURAL&profissional=DIEGO&meses=3"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(QString::fromUtf16(c.query).toStdString());
        const PageTree tree(placedPage(QString::fromUtf16(c.query)));
        QStringList hrefs;
        for (const Element* a : tree.all(QStringLiteral("a")))
            hrefs << a->attribute(QStringLiteral("href"));
        EXPECT_TRUE(hrefs.contains(page + QString::fromUtf16(c.team))) << hrefs.join(u' ').toStdString();
        EXPECT_TRUE(hrefs.contains(page + QString::fromUtf16(c.professional))) << hrefs.join(u' ').toStdString();
    }
}

// The series' lengths beside each team's series, the one shown marked, each leading
// back to the team's section with the page's other keys; the table then shows as many
// months, the report's last.
TEST(ReportPageFilters, TheSeriesOffersThreeSixAndTwelveMonths)
{
    const struct {
        const char16_t* query;
        const char16_t* heading;
        std::vector<QString> months; // the table's month headings
        std::vector<Link> choice;
    } cases[] = {
        {u"equipe=ESF%20LESTE", u"Últimos 12 meses",
         {QStringLiteral("abr/2017"), QStringLiteral("mai/2017"), QStringLiteral("jun/2017"), QStringLiteral("jul/2017"),
          QStringLiteral("ago/2017"), QStringLiteral("set/2017"), QStringLiteral("out/2017"), QStringLiteral("nov/2017"),
          QStringLiteral("dez/2017"), QStringLiteral("jan/2018"), QStringLiteral("fev/2018"),
          QStringLiteral("mar/2018 (competência)")},
         {{QStringLiteral("3 meses"), page + QStringLiteral("&equipe=ESF%20LESTE&meses=3#equipe-1")},
          {QStringLiteral("6 meses"), page + QStringLiteral("&equipe=ESF%20LESTE&meses=6#equipe-1")},
          {QStringLiteral("12 meses"), page + QStringLiteral("&equipe=ESF%20LESTE#equipe-1"), true}}},
        {u"equipe=ESF%20LESTE&meses=3", u"Últimos 3 meses",
         {QStringLiteral("jan/2018"), QStringLiteral("fev/2018"), QStringLiteral("mar/2018 (competência)")},
         {{QStringLiteral("3 meses"), page + QStringLiteral("&equipe=ESF%20LESTE&meses=3#equipe-1"), true},
          {QStringLiteral("6 meses"), page + QStringLiteral("&equipe=ESF%20LESTE&meses=6#equipe-1")},
          {QStringLiteral("12 meses"), page + QStringLiteral("&equipe=ESF%20LESTE#equipe-1")}}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(QString::fromUtf16(c.query).toStdString());
        const PageTree tree(placedPage(QString::fromUtf16(c.query)));
        const Element* section = tree.byId(QStringLiteral("equipe-1"));
        ASSERT_NE(section, nullptr);
        const Element* choice = nullptr;
        for (const Element* p : section->descendants(QStringLiteral("p"))) {
            if (p->hasClass(QStringLiteral("meses")))
                choice = p;
        }
        ASSERT_NE(choice, nullptr);
        EXPECT_EQ(linksIn(*choice), c.choice);
        QStringList headings;
        for (const Element* h3 : section->descendants(QStringLiteral("h3")))
            headings << h3->simpleText();
        EXPECT_TRUE(headings.contains(QString::fromUtf16(c.heading))) << headings.join(u'|').toStdString();
        std::vector<QString> months;
        for (const Element* table : section->descendants(QStringLiteral("table"))) {
            const Element* caption = table->first(QStringLiteral("caption"));
            if (caption == nullptr || caption->simpleText() != QStringLiteral("Visitas por mês"))
                continue;
            for (const Element* th : table->first(QStringLiteral("thead"))->descendants(QStringLiteral("th")))
                months.push_back(th->simpleText());
        }
        ASSERT_FALSE(months.empty());
        EXPECT_EQ(std::vector<QString>(months.begin() + 1, months.end()), c.months);
    }
}

// A page without the report's name has nowhere to link to.
TEST(ReportPageFilters, APageWithoutTheReportsNameOffersNoChoices)
{
    const PageTree tree(placedPage(QString(), false));
    ASSERT_TRUE(tree.error().isEmpty()) << tree.error().toStdString();
    EXPECT_TRUE(linksUnder(tree, QStringLiteral("Filtrar por unidade")).empty());
    EXPECT_TRUE(linksUnder(tree, QStringLiteral("Filtrar por categoria")).empty());
    for (const Element* p : tree.all(QStringLiteral("p")))
        EXPECT_FALSE(p->hasClass(QStringLiteral("meses")));
}

} // namespace report_page_filters
