#include "server/WorkTableWriter.h"

#include "server/BrazilianText.h"
#include "server/HtmlWriter.h"

namespace {

// The columns follow what the summary holds: the tally has its totals exactly then.
void writeWorkHeadings(HtmlWriter& page, const MonthTally& tally)
{
    page.raw(u"<h3>Trabalho dos profissionais</h3>\n<table class=\"lista\"><thead><tr>"
             u"<th scope=\"col\">Profissional</th><th scope=\"col\" class=\"num\">Visitas</th>");
    if (tally.done)
        page.raw(u"<th scope=\"col\" class=\"num\">Realizadas</th><th scope=\"col\" class=\"num\">Recusadas</th>"
                 u"<th scope=\"col\" class=\"num\">Ausentes</th><th scope=\"col\" class=\"num\">Sem desfecho</th>");
    if (tally.identified)
        page.raw(u"<th scope=\"col\" class=\"num\">Com cidadão identificado</th>");
    page.raw(u"<th scope=\"col\" class=\"num\">Dias com visitas</th><th scope=\"col\" class=\"num\">Visitas por dia "
             u"com visitas</th><th scope=\"col\" class=\"num\">Dias úteis sem visita</th></tr></thead>\n<tbody>\n");
}

void writeWorkName(HtmlWriter& page, const MonthTally::Views& views, const QString& team, const QString& professional)
{
    if (!views.professionalPages) {
        page.text(professional);
        return;
    }
    page.raw(u"<a href=\"")
        .text(views.filter.withProfessional(team, professional).pageAddress(views.reportName))
        .raw(u"\">")
        .text(professional)
        .raw(u"</a>");
}

void writeWorkRow(HtmlWriter& page, const MonthTally::Views& views, const QString& team,
              const MonthTally::Professional& professional)
{
    page.raw(u"<tr><th scope=\"row\">");
    writeWorkName(page, views, team, professional.name);
    page.raw(u"</th><td class=\"num\">").number(professional.total).raw(u"</td>");
    if (const auto& counts = professional.outcomes) {
        for (const qint64 value : {counts->done, counts->refused, counts->absent, counts->unknown})
            page.raw(u"<td class=\"num\">").number(value).raw(u"</td>");
    }
    if (professional.identified)
        page.raw(u"<td class=\"num\">")
            .text(BrazilianText::percent(*professional.identified, professional.total))
            .raw(u"</td>");
    page.raw(u"<td class=\"num\">").number(professional.daysWithVisits).raw(u"</td><td class=\"num\">")
        .text(BrazilianText::mean(professional.total, professional.daysWithVisits))
        .raw(u"</td><td class=\"num\">").number(professional.weekdaysWithoutVisits)
        .raw(u"</td></tr>\n");
}

} // namespace

void WorkTableWriter::write(HtmlWriter& page, const MonthTally& tally, const MonthTally::Team& team)
{
    writeWorkHeadings(page, tally);
    for (const MonthTally::Professional& professional : team.professionals)
        writeWorkRow(page, tally.views, team.name, professional);
    page.raw(u"</tbody></table>\n<p class=\"sub\">Dias úteis: de segunda a sexta-feira, feriados incluídos.</p>\n");
}
