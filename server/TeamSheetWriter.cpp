#include "server/TeamSheetWriter.h"

#include "server/BarChart.h"
#include "server/BrazilianText.h"
#include "server/DayGridWriter.h"
#include "server/CoverageWriter.h"
#include "server/GroupingsWriter.h"
#include "server/HtmlWriter.h"
#include "server/IndicatorMotivesWriter.h"
#include "server/SeriesWriter.h"
#include "server/WorkTableWriter.h"

#include <utility>
#include <vector>

namespace {

void writeTeamHeading(HtmlWriter& page, const MonthTally::Team& team, std::size_t index, const QString& competence)
{
    page.raw(u"<section class=\"folha equipe\" id=\"")
        .raw(TeamSheetWriter::anchor(index))
        .raw(u"\">\n<p class=\"soimpressao\">Relatório de visitas domiciliares · ")
        .text(competence)
        .raw(u"</p>\n<h2>")
        .text(team.name)
        .raw(u"</h2>\n<p class=\"resumo\">Equipe · ")
        .text(BrazilianText::count(static_cast<qint64>(team.professionals.size()), QStringLiteral("profissional"),
                                   QStringLiteral("profissionais")))
        .raw(u" · ")
        .text(BrazilianText::count(team.daysWithVisits, QStringLiteral("dia com visitas"),
                                   QStringLiteral("dias com visitas")))
        .raw(u" · <strong>")
        .text(BrazilianText::count(team.total, QStringLiteral("visita"), QStringLiteral("visitas")))
        .raw(u"</strong></p>\n");
}

void writeProfessionalChart(HtmlWriter& page, const MonthTally::Team& team, const QString& competence)
{
    std::vector<BarChart::Bar> bars;
    bars.reserve(team.professionals.size());
    for (const MonthTally::Professional& professional : team.professionals)
        bars.push_back({professional.name, professional.total, BarChart::Shade::Weekday,
                        professional.name + QStringLiteral(": ") +
                            BrazilianText::count(professional.total, QStringLiteral("visita"),
                                                 QStringLiteral("visitas"))});
    page.raw(u"<h3>Visitas por profissional</h3>\n");
    BarChart(QStringLiteral("Visitas por profissional — ") + team.name,
             QStringLiteral("Total de visitas de cada profissional da equipe ") + team.name + QStringLiteral(" em ") +
                 competence + u'.',
             std::move(bars))
        .writeRows(page);
}

} // namespace

QString TeamSheetWriter::anchor(std::size_t index)
{
    return QStringLiteral("equipe-") + QString::number(index + 1);
}

void TeamSheetWriter::write(HtmlWriter& page, const MonthTally& tally, std::size_t index, const QString& competence)
{
    const MonthTally::Team& team = tally.teams[index];
    writeTeamHeading(page, team, index, competence);
    DayGridWriter::write(page, team);
    writeProfessionalChart(page, team, competence);
    WorkTableWriter::write(page, tally, team);
    if (team.series)
        SeriesWriter::write(page, tally.views, team.name, anchor(index), *team.series);
    GroupingsWriter::write(page, tally, team);
    IndicatorMotivesWriter::write(page, tally, team);
    CoverageWriter::write(page, tally, team);
    page.raw(u"</section>\n");
}
