#include "server/FilterLinksWriter.h"

#include "server/HtmlWriter.h"
#include "server/MonthTally.h"

namespace {

// One choice: a link to filter's page, marked when it is the page shown.
void writeChoice(HtmlWriter& page, const MonthTally::Views& views, const ReportFilter& filter, bool current,
                 const QString& words)
{
    page.raw(u"<a href=\"").text(filter.pageAddress(views.reportName)).raw(u"\"");
    if (current)
        page.raw(u" aria-current=\"page\"><strong>").text(words).raw(u"</strong></a>");
    else
        page.raw(u">").text(words).raw(u"</a>");
}

void writeUnits(HtmlWriter& page, const MonthTally& tally)
{
    const MonthTally::Views& views = tally.views;
    page.raw(u"<h2>Filtrar por unidade</h2>\n<p class=\"filtro\">");
    bool first = true;
    for (const ReportSummary::Unit& unit : tally.units) {
        if (!first)
            page.raw(u" · ");
        first = false;
        writeChoice(page, views, views.filter.withUnit(unit.cnes), views.filter.unit == unit.cnes,
                    FilterLinksWriter::unitName(unit.cnes, unit.name));
    }
    page.raw(u"</p>\n");
}

void writeCategories(HtmlWriter& page, const MonthTally& tally)
{
    const MonthTally::Views& views = tally.views;
    page.raw(u"<h2>Filtrar por categoria</h2>\n<p class=\"filtro\">");
    bool first = true;
    for (const ProfessionalCategory::Kind kind : tally.categories) {
        if (!first)
            page.raw(u" · ");
        first = false;
        writeChoice(page, views, views.filter.withCategory(kind), views.filter.category == kind,
                    ProfessionalCategory::name(kind));
    }
    page.raw(u"</p>\n");
}

} // namespace

QString FilterLinksWriter::unitName(const QString& cnes, const QString& name)
{
    const QString code = QStringLiteral("CNES ") + cnes;
    return name.isEmpty() ? code : name + QStringLiteral(" (") + code + u')';
}

void FilterLinksWriter::write(HtmlWriter& page, const MonthTally& tally)
{
    if (tally.views.reportName.isEmpty())
        return;
    if (!tally.units.empty())
        writeUnits(page, tally);
    if (!tally.categories.empty())
        writeCategories(page, tally);
}
