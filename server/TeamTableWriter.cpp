#include "server/TeamTableWriter.h"

#include "server/HtmlWriter.h"
#include "server/MonthTally.h"
#include "server/TeamSheetWriter.h"

namespace {

void writeTeamHeadings(HtmlWriter& page, const MonthTally& tally)
{
    page.raw(u"<h2 id=\"equipes\">Equipes</h2>\n");
    if (tally.views.overview)
        page.raw(u"<p>Este relatório tem ")
            .number(static_cast<qint64>(tally.teams.size()))
            .raw(u" equipes: escolha uma na tabela para ver os seus profissionais dia a dia, os desfechos das "
                 u"visitas e os últimos 12 meses.</p>\n");
    page.raw(u"<table class=\"lista\"><thead><tr><th scope=\"col\">Equipe</th>"
             u"<th scope=\"col\" class=\"num\">Profissionais</th><th scope=\"col\" class=\"num\">Dias com visitas</th>"
             u"<th scope=\"col\" class=\"num\">Visitas</th>");
    if (tally.views.teamPages)
        page.raw(u"<th scope=\"col\">Página da equipe</th>");
    page.raw(u"</tr></thead>\n<tbody>\n");
}

void writeTeamRow(HtmlWriter& page, const MonthTally::Views& views, const MonthTally::Team& team, std::size_t index)
{
    page.raw(u"<tr><td><a href=\"");
    if (views.overview)
        page.text(views.filter.withTeam(team.name).pageAddress(views.reportName));
    else
        page.raw(u"#").raw(TeamSheetWriter::anchor(index));
    page.raw(u"\">")
        .text(team.name)
        .raw(u"</a></td><td class=\"num\">")
        .number(static_cast<qint64>(team.professionals.size()))
        .raw(u"</td><td class=\"num\">")
        .number(team.daysWithVisits)
        .raw(u"</td><td class=\"num\">")
        .number(team.total)
        .raw(u"</td>");
    if (views.teamPages) {
        // The visible words begin the link's name, which the team's name completes.
        page.raw(u"<td><a href=\"")
            .text(views.filter.withTeam(team.name).pageAddress(views.reportName))
            .raw(u"\" aria-label=\"")
            .text(QStringLiteral("só esta equipe: ") + team.name)
            .raw(u"\">só esta equipe</a></td>");
    }
    page.raw(u"</tr>\n");
}

} // namespace

void TeamTableWriter::write(HtmlWriter& page, const MonthTally& tally)
{
    writeTeamHeadings(page, tally);
    for (std::size_t i = 0; i < tally.teams.size(); ++i)
        writeTeamRow(page, tally.views, tally.teams[i], i);
    page.raw(u"</tbody></table>\n");
}
