#include "server/CoverageWriter.h"

#include "server/BarChart.h"
#include "server/BrazilianText.h"
#include "server/HtmlWriter.h"

#include <algorithm>
#include <map>
#include <utility>
#include <vector>

namespace {

using Counts = MonthTally::CoverageCounts;
using Reach = MonthTally::CoverageCounts::Reach;

QString microAreaLabel(const QString& microArea)
{
    return microArea.isEmpty() ? QStringLiteral("Fora de área") : QStringLiteral("Microárea ") + microArea;
}

void writeCells(HtmlWriter& page, const Counts& counts, const Reach Counts::*reach)
{
    const Reach& r = counts.*reach;
    for (const qint64 value : {counts.registered, r.month, r.months3, r.months6, r.months12, r.over30, r.over60,
                               r.over90, r.none})
        page.raw(u"<td class=\"num\">").number(value).raw(u"</td>");
}

// One table: the lines' households or people, by visits of any outcome or done.
void writeTable(HtmlWriter& page, const MonthTally::Coverage& coverage, const Counts MonthTally::CoverageLine::*object,
                const Counts& total, const Reach Counts::*reach, const QString& caption)
{
    page.raw(u"<table class=\"lista\"><caption>")
        .text(caption)
        .raw(u"</caption>\n<thead><tr><th scope=\"col\">Microárea</th><th scope=\"col\">Agente</th>"
             u"<th scope=\"col\" class=\"num\">Cadastrados</th><th scope=\"col\" class=\"num\">Visitados no mês</th>"
             u"<th scope=\"col\" class=\"num\">Em 3 meses</th><th scope=\"col\" class=\"num\">Em 6 meses</th>"
             u"<th scope=\"col\" class=\"num\">Em 12 meses</th>"
             u"<th scope=\"col\" class=\"num\">Última visita há mais de 30 dias</th>"
             u"<th scope=\"col\" class=\"num\">Há mais de 60 dias</th><th scope=\"col\" class=\"num\">Há mais de 90 "
             u"dias</th><th scope=\"col\" class=\"num\">Sem visita em 12 meses</th></tr></thead>\n<tbody>\n");
    for (const MonthTally::CoverageLine& line : coverage.lines) {
        const Counts& counts = line.*object;
        if (counts.registered == 0)
            continue;
        page.raw(u"<tr><td>").text(microAreaLabel(line.microArea)).raw(u"</td><th scope=\"row\">").text(line.agent).raw(u"</th>");
        writeCells(page, counts, reach);
        page.raw(u"</tr>\n");
    }
    page.raw(u"</tbody>\n<tfoot><tr><th scope=\"row\" colspan=\"2\">Total da equipe</th>");
    writeCells(page, total, reach);
    page.raw(u"</tr></tfoot></table>\n");
}

// The households visited in the month, a bar per micro-area (its agents summed).
void writeMicroAreaChart(HtmlWriter& page, const MonthTally::Team& team)
{
    std::vector<std::pair<QString, Counts>> areas; // in the lines' order of micro-areas
    for (const MonthTally::CoverageLine& line : team.coverage->lines) {
        if (areas.empty() || areas.back().first != line.microArea)
            areas.push_back({line.microArea, Counts{}});
        areas.back().second.registered += line.households.registered;
        areas.back().second.any.month += line.households.any.month;
    }
    std::vector<BarChart::Bar> bars;
    for (const auto& [area, counts] : areas) {
        if (counts.registered == 0)
            continue;
        const QString label = microAreaLabel(area);
        bars.push_back({label, counts.any.month, BarChart::Shade::Weekday,
                        label + QStringLiteral(": ") + BrazilianText::number(counts.any.month) +
                            QStringLiteral(" de ") + BrazilianText::number(counts.registered) +
                            QStringLiteral(" domicílios visitados no mês (") +
                            BrazilianText::percent(counts.any.month, counts.registered) + u')'});
    }
    if (bars.empty())
        return;
    BarChart(QStringLiteral("Domicílios visitados no mês, por microárea — ") + team.name,
             QStringLiteral("Domicílios cadastrados de cada microárea da equipe ") + team.name +
                 QStringLiteral(" que alguma visita do mês alcançou."),
             std::move(bars), QStringLiteral("Domicílios visitados no mês"))
        .writeRows(page);
}

} // namespace

void CoverageWriter::write(HtmlWriter& page, const MonthTally& tally, const MonthTally::Team& team)
{
    switch (tally.coverageState) {
    case MonthTally::CoverageState::NotInSummary:
        return;
    case MonthTally::CoverageState::NotHeld:
        page.raw(u"<h3>Cobertura do território</h3>\n<p class=\"sub\">O banco de dados não tem os cadastros "
                 u"domiciliares e individuais de que a contagem precisa: a cobertura do território não pôde ser "
                 u"contada.</p>\n");
        return;
    case MonthTally::CoverageState::Shown:
        break;
    }
    page.raw(u"<h3>Cobertura do território</h3>\n");
    if (!team.coverage) {
        page.raw(u"<p class=\"sub\">Nenhum domicílio ou pessoa cadastrado pelos profissionais desta equipe.</p>\n");
        return;
    }
    const MonthTally::Coverage& coverage = *team.coverage;
    page.raw(u"<p>")
        .text(BrazilianText::number(coverage.households.any.month) + QStringLiteral(" de ") +
              BrazilianText::count(coverage.households.registered, QStringLiteral("domicílio cadastrado"),
                                   QStringLiteral("domicílios cadastrados")) +
              QStringLiteral(" visitados no mês; ") + BrazilianText::number(coverage.households.any.none) +
              QStringLiteral(" sem nenhuma visita nos últimos 12 meses. "))
        .raw(u"Situação no último dia da competência (<a href=\"#como-contamos\">como contamos</a>).</p>\n");
    writeMicroAreaChart(page, team);
    const QString of = QStringLiteral(" — ") + team.name;
    writeTable(page, coverage, &MonthTally::CoverageLine::households, coverage.households, &Counts::any,
               QStringLiteral("Domicílios, por visitas de qualquer desfecho") + of);
    writeTable(page, coverage, &MonthTally::CoverageLine::households, coverage.households, &Counts::done,
               QStringLiteral("Domicílios, só por visitas realizadas") + of);
    writeTable(page, coverage, &MonthTally::CoverageLine::people, coverage.people, &Counts::any,
               QStringLiteral("Pessoas, por visitas de qualquer desfecho") + of);
    writeTable(page, coverage, &MonthTally::CoverageLine::people, coverage.people, &Counts::done,
               QStringLiteral("Pessoas, só por visitas realizadas") + of);
}

void CoverageWriter::writeMethod(HtmlWriter& page, const MonthTally& tally)
{
    if (tally.coverageState != MonthTally::CoverageState::Shown)
        return;
    page.raw(u"<section class=\"folha\" id=\"como-contamos\">\n<h2>Como contamos a cobertura do território</h2>\n"
             u"<ul>\n"
             u"<li>Domicílios cadastrados: o último cadastro de cada domicílio até o fim da competência, quando é "
             u"de um domicílio (tipo de imóvel 1), está ativo e não foi recusado. Pessoas cadastradas: o último "
             u"cadastro individual de cada pessoa (uma pessoa é um CPF, ou um CNS), sem saída por óbito ou "
             u"mudança de território.</li>\n"
             u"<li>Microárea e agente: os desse último cadastro, isto é, do profissional que cadastrou ou "
             u"atualizou por último o domicílio ou a pessoa. &quot;Fora de área&quot; reúne os cadastros "
             u"marcados FA, sem microárea ou com microárea que não é um número.</li>\n"
             u"<li>Um domicílio é alcançado por uma visita dos últimos 12 meses que o identifica: pela identidade "
             u"do domicílio no e-SUS Território, ou pelo CNS, CPF ou cadastro de cidadão de um morador (o "
             u"responsável de uma família que não se mudou e as pessoas cadastradas sob esse responsável). Uma "
             u"pessoa é alcançada por uma visita que a identifica.</li>\n"
             u"<li>Contam as visitas de qualquer desfecho e, em separado, só as realizadas. Os dias sem visita "
             u"contam até o último dia da competência.</li>\n");
    const bool months = std::any_of(tally.teams.begin(), tally.teams.end(), [](const MonthTally::Team& team) {
        return team.series && !team.series->months.empty() && team.series->months.front().households.has_value();
    });
    if (months)
        page.raw(u"<li>Domicílios visitados por mês: entre os domicílios cadastrados no fim da competência, os "
                 u"que alguma visita de cada mês alcançou. Um domicílio cadastrado depois de um mês conta nesse "
                 u"mês se foi visitado nele.</li>\n");
    page.raw(u"<li>Limites: uma visita do aplicativo sem a identidade do domicílio, uma visita em papel sem o "
             u"cidadão, ou a um morador que não tem cadastro, não alcança ninguém. Em versões recentes do PEC o "
             u"CPF dos cadastros é guardado cifrado, e então só o CNS e o cadastro de cidadão ligam uma visita em "
             u"papel a um morador.</li>\n");
    if (tally.coverageFromSheets)
        page.raw(u"<li>Esta competência foi contada das fichas digitadas, como as suas visitas: os cadastros são as "
                 u"fichas de cadastro domiciliar e individual. Elas dizem o óbito, mas não a mudança de território: "
                 u"quem se mudou conta como cadastrado até o seu cadastro ser inativado.</li>\n");
    page.raw(u"</ul>\n</section>\n");
}
