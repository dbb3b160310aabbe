#include "server/ReportPage.h"

#include "common/ReportAddress.h"
#include "server/BarChart.h"
#include "server/BrazilianText.h"
#include "server/HtmlWriter.h"
#include "server/ReportSummary.h"
#include "server/VisitReport.h"

#include <QDate>
#include <QDateTime>
#include <QHash>
#include <QSet>

#include <algorithm>
#include <array>
#include <cstdint>
#include <map>
#include <utility>
#include <vector>

namespace {

// Months as one number, in calendar order: year * 12 + month - 1.
int monthKey(const QDate& date)
{
    return date.year() * 12 + date.month() - 1;
}

QDate monthStart(int key)
{
    return QDate(key / 12, key % 12 + 1, 1);
}

QString monthTitle(int key)
{
    const QDate start = monthStart(key);
    return BrazilianText::competence(start, start);
}

// The visits on the days of one month.
struct DayCounts {
    std::array<qint64, 31> visits{};
    std::uint32_t present = 0; // bit day - 1: some count names that day
    qint64 total = 0;

    void add(int day, qint64 value)
    {
        const auto index = static_cast<std::size_t>(day - 1);
        visits[index] += value;
        present |= std::uint32_t{1} << index;
        total += value;
    }

    bool has(int day) const { return (present >> (day - 1) & 1U) != 0; }

    int daysWithVisits() const
    {
        int days = 0;
        for (const qint64 value : visits)
            days += value > 0 ? 1 : 0;
        return days;
    }
};

using Months = std::map<int, DayCounts>;

int daysWithVisits(const Months& months)
{
    int days = 0;
    for (const auto& [key, counts] : months)
        days += counts.daysWithVisits();
    return days;
}

struct Professional {
    QString name;
    qint64 total = 0;
    Months months;
};

struct Team {
    QString name;
    qint64 total = 0;
    std::vector<Professional> professionals; // in the order of their first count
    QHash<QString, std::size_t> professionalIndex;
    Months months; // the team's visits per day
};

// The report's counts gathered by team, professional, month and day, in one pass.
struct Tally {
    std::vector<Team> teams; // in the order of their first count
    QHash<QString, std::size_t> teamIndex;
    Months months; // every team's visits per day
    QSet<QString> professionalNames;
    qint64 total = 0;
    qsizetype gridRows = 0; // rows of all grids together, to size the page

    explicit Tally(const VisitReport& report)
    {
        for (const VisitCount& count : report.counts) {
            if (!count.date.isValid())
                continue;
            const int key = monthKey(count.date);
            const int day = count.date.day();

            auto teamAt = teamIndex.constFind(count.team);
            if (teamAt == teamIndex.constEnd()) {
                teamAt = teamIndex.insert(count.team, teams.size());
                teams.push_back(Team{count.team, 0, {}, {}, {}});
            }
            Team& team = teams[*teamAt];

            auto professionalAt = team.professionalIndex.constFind(count.professional);
            if (professionalAt == team.professionalIndex.constEnd()) {
                professionalAt = team.professionalIndex.insert(count.professional, team.professionals.size());
                team.professionals.push_back(Professional{count.professional, 0, {}});
                professionalNames.insert(count.professional);
            }
            Professional& professional = team.professionals[*professionalAt];

            auto [monthAt, newMonth] = professional.months.try_emplace(key);
            if (newMonth)
                ++gridRows;
            monthAt->second.add(day, count.visits);
            professional.total += count.visits;
            team.months[key].add(day, count.visits);
            team.total += count.visits;
            months[key].add(day, count.visits);
            total += count.visits;
        }
    }
};

QString teamAnchor(std::size_t index)
{
    return QStringLiteral("equipe-") + QString::number(index + 1);
}

BarChart::Shade shadeOf(const QDate& date)
{
    switch (date.dayOfWeek()) {
    case 6:
        return BarChart::Shade::Saturday;
    case 7:
        return BarChart::Shade::Sunday;
    default:
        return BarChart::Shade::Weekday;
    }
}

// The class a grid cell of that day carries: Saturdays and Sundays are shaded.
QStringView dayClass(const QDate& date)
{
    switch (shadeOf(date)) {
    case BarChart::Shade::Weekday:
        return {};
    case BarChart::Shade::Saturday:
        return u"sab";
    case BarChart::Shade::Sunday:
        return u"dom";
    }
    return {};
}

void writeTotal(HtmlWriter& page, QStringView label, qint64 value)
{
    page.raw(u"<div><dt>").raw(label).raw(u"</dt><dd>").number(value).raw(u"</dd></div>");
}

void writeTotal(HtmlWriter& page, QStringView label, const QString& value)
{
    page.raw(u"<div><dt>").raw(label).raw(u"</dt><dd>").text(value).raw(u"</dd></div>");
}

// Weekdays (Monday to Friday) of the months a professional has counts in, without a
// visit; holidays are not known here and count as weekdays.
int weekdaysWithoutVisits(const Months& months)
{
    int days = 0;
    for (const auto& [key, counts] : months) {
        const QDate start = monthStart(key);
        for (int day = 1; day <= start.daysInMonth(); ++day) {
            if (QDate(start.year(), start.month(), day).dayOfWeek() <= 5
                && counts.visits[static_cast<std::size_t>(day - 1)] == 0)
                ++days;
        }
    }
    return days;
}

// Visits per day with visits, with one decimal: "4,5"; "–" without such a day.
QString visitsPerDay(qint64 visits, int days)
{
    if (days == 0)
        return QStringLiteral("–");
    return QString::number(double(visits) / days, 'f', 1).replace(u'.', u',');
}

// A month's data may still grow until some time after it ended: the warehouse is
// filled nightly, and sheets typed late arrive with the next uploads.
constexpr int provisionalDays = 30;

bool provisional(const QDate& month, const QDateTime& received)
{
    return !received.isValid() || month.addMonths(1).addDays(provisionalDays) > received.date();
}

// Where the page's links to its narrowed views lead: the report's name and the view
// shown. Without a name the page has no such links.
struct Views {
    const QString& reportName;
    const ReportFilter& filter;
};

// One professional's work in the report: visits by outcome, identified citizens and
// days, as far as the summary holds them; each name links to the professional's page.
void writeWorkTable(HtmlWriter& page, const Team& team, const ReportSummary* summary, const Views& views)
{
    const bool outcomes = summary != nullptr && summary->outcomes.has_value();
    const bool identified = summary != nullptr && summary->identified.has_value();
    page.raw(u"<h3>Trabalho dos profissionais</h3>\n<table class=\"lista\"><thead><tr>"
             u"<th scope=\"col\">Profissional</th><th scope=\"col\" class=\"num\">Visitas</th>");
    if (outcomes)
        page.raw(u"<th scope=\"col\" class=\"num\">Realizadas</th><th scope=\"col\" class=\"num\">Recusadas</th>"
                 u"<th scope=\"col\" class=\"num\">Ausentes</th><th scope=\"col\" class=\"num\">Sem desfecho</th>");
    if (identified)
        page.raw(u"<th scope=\"col\" class=\"num\">Com cidadão identificado</th>");
    page.raw(u"<th scope=\"col\" class=\"num\">Dias com visitas</th><th scope=\"col\" class=\"num\">Visitas por dia "
             u"com visitas</th><th scope=\"col\" class=\"num\">Dias úteis sem visita</th></tr></thead>\n<tbody>\n");
    for (const Professional& professional : team.professionals) {
        const ReportSummary::Who who{team.name, professional.name};
        const int days = daysWithVisits(professional.months);
        page.raw(u"<tr><th scope=\"row\">");
        if (!views.reportName.isEmpty() && !views.filter.professional) {
            page.raw(u"<a href=\"")
                .text(ReportAddress::pageAddressFromPage(views.reportName, team.name, professional.name))
                .raw(u"\">")
                .text(professional.name)
                .raw(u"</a>");
        } else {
            page.text(professional.name);
        }
        page.raw(u"</th><td class=\"num\">").number(professional.total).raw(u"</td>");
        if (outcomes) {
            const auto found = summary->outcomes->find(who);
            const ReportSummary::Outcomes counts
                = found == summary->outcomes->end() ? ReportSummary::Outcomes() : found->second;
            for (const qint64 value : {counts.done, counts.refused, counts.absent, counts.unknown})
                page.raw(u"<td class=\"num\">").number(value).raw(u"</td>");
        }
        if (identified) {
            const auto found = summary->identified->find(who);
            page.raw(u"<td class=\"num\">")
                .text(BrazilianText::percent(found == summary->identified->end() ? 0 : found->second,
                                             professional.total))
                .raw(u"</td>");
        }
        page.raw(u"<td class=\"num\">").number(days).raw(u"</td><td class=\"num\">")
            .text(visitsPerDay(professional.total, days))
            .raw(u"</td><td class=\"num\">").number(weekdaysWithoutVisits(professional.months))
            .raw(u"</td></tr>\n");
    }
    page.raw(u"</tbody></table>\n<p class=\"sub\">Dias úteis: de segunda a sexta-feira, feriados incluídos.</p>\n");
}

// The team's last twelve months from the summary: a chart of its totals and a table of
// its professionals, the report's month and the provisional months marked in words.
void writeSeries(HtmlWriter& page, const Team& team, const ReportSummary& summary, const QDateTime& received)
{
    std::vector<std::pair<QString, const std::vector<qint64>*>> rows;
    for (const Professional& professional : team.professionals) {
        const auto found = summary.series.find({team.name, professional.name});
        if (found != summary.series.end())
            rows.emplace_back(professional.name, &found->second);
    }
    // Those with visits in earlier months only, after the report's own.
    for (auto it = summary.series.lower_bound({team.name, QString()});
         it != summary.series.end() && it->first.first == team.name; ++it) {
        if (!team.professionalIndex.contains(it->first.second))
            rows.emplace_back(it->first.second, &it->second);
    }
    const std::size_t months = summary.months.size();
    std::vector<qint64> totals(months, 0);
    for (const auto& [name, counts] : rows) {
        for (std::size_t i = 0; i < months; ++i)
            totals[i] += (*counts)[i];
    }

    const auto heading = [&](std::size_t i) {
        const QDate& month = summary.months[i].month;
        QString text = BrazilianText::monthShort(month);
        if (provisional(month, received))
            text += u'*';
        return text;
    };
    std::vector<BarChart::Bar> bars;
    for (std::size_t i = 0; i < months; ++i) {
        const QDate& month = summary.months[i].month;
        QString detail = BrazilianText::competence(month, month) + QStringLiteral(": ")
                         + BrazilianText::count(totals[i], QStringLiteral("visita"), QStringLiteral("visitas"));
        if (month == summary.month)
            detail += QStringLiteral(" (competência do relatório)");
        if (provisional(month, received))
            detail += QStringLiteral(" (provisório)");
        // The twelve months have twelve names: the chart needs no years under its bars.
        QString label = BrazilianText::monthName(month.month()).left(3);
        if (provisional(month, received))
            label += u'*';
        bars.push_back({label, totals[i], BarChart::Shade::Weekday, detail});
    }
    // Twelve bars keep their own width: stretched to the page, their figures would be
    // drawn four times their size.
    page.raw(u"<h3>Últimos 12 meses</h3>\n<div class=\"serie\">");
    BarChart(QStringLiteral("Visitas por mês — ") + team.name,
             QStringLiteral("Total de visitas da equipe ") + team.name + QStringLiteral(" em cada um dos 12 meses até ")
                 + BrazilianText::competence(summary.month, summary.month) + u'.',
             std::move(bars))
        .writeColumns(page);
    page.raw(u"</div>\n");

    page.raw(u"<div class=\"rolagem\" tabindex=\"0\" role=\"region\" aria-label=\"")
        .text(QStringLiteral("Últimos 12 meses — ") + team.name)
        .raw(u"\"><table class=\"lista\"><caption>Visitas por mês</caption>\n<thead><tr>"
             u"<th scope=\"col\">Profissional</th>");
    for (std::size_t i = 0; i < months; ++i) {
        page.raw(u"<th scope=\"col\" class=\"num\">").text(heading(i));
        if (summary.months[i].month == summary.month)
            page.raw(u" <strong>(competência)</strong>");
        page.raw(u"</th>");
    }
    page.raw(u"</tr></thead>\n<tbody>\n");
    for (const auto& [name, counts] : rows) {
        page.raw(u"<tr><th scope=\"row\">").text(name).raw(u"</th>");
        for (std::size_t i = 0; i < months; ++i)
            page.raw(u"<td class=\"num\">").number((*counts)[i]).raw(u"</td>");
        page.raw(u"</tr>\n");
    }
    page.raw(u"</tbody>\n<tfoot><tr><th scope=\"row\">Total da equipe</th>");
    for (std::size_t i = 0; i < months; ++i)
        page.raw(u"<td class=\"num\">").number(totals[i]).raw(u"</td>");
    page.raw(u"</tr></tfoot></table></div>\n");
    if (std::any_of(summary.months.begin(), summary.months.end(),
                    [&](const ReportSummary::Month& m) { return provisional(m.month, received); }))
        page.raw(u"<p class=\"sub\">* Provisório: o mês terminou há menos de ")
            .number(provisionalDays)
            .raw(u" dias do envio, e o PEC ainda pode receber e processar visitas dele.</p>\n");
}

void writeDayChart(HtmlWriter& page, int key, const DayCounts& counts)
{
    const QDate start = monthStart(key);
    const QString month = monthTitle(key);
    std::vector<BarChart::Bar> bars;
    bars.reserve(static_cast<std::size_t>(start.daysInMonth()));
    for (int day = 1; day <= start.daysInMonth(); ++day) {
        const QDate date(start.year(), start.month(), day);
        const qint64 value = counts.visits[static_cast<std::size_t>(day - 1)];
        bars.push_back({QString::number(day), value, shadeOf(date),
                        BrazilianText::weekdayShort(date.dayOfWeek()) + QStringLiteral(", ") +
                            BrazilianText::date(date) + QStringLiteral(": ") +
                            BrazilianText::count(value, QStringLiteral("visita"), QStringLiteral("visitas"))});
    }
    BarChart(QStringLiteral("Visitas por dia — ") + month,
             QStringLiteral("Total de visitas de todas as equipes em cada dia de ") + month +
                 QStringLiteral(". Sábados e domingos em tons mais claros."),
             std::move(bars), month)
        .writeColumns(page);
}

void writeLegend(HtmlWriter& page)
{
    page.raw(u"<p class=\"legenda\"><span><span class=\"amostra sab\"></span>Sábado</span>"
             u"<span><span class=\"amostra dom\"></span>Domingo</span>"
             u"<span>Célula vazia: nenhuma visita registrada no dia.</span></p>\n");
}

// One month of a team: its professionals by the days of the month.
void writeGrid(HtmlWriter& page, const Team& team, int key, const DayCounts& teamDays)
{
    const QDate start = monthStart(key);
    const int days = start.daysInMonth();

    // Saturdays and Sundays are shaded by their columns, so that a cell is a bare <td>.
    std::array<QString, 31> classAttributes;
    // A grid wider than the window scrolls: the keyboard reaches it as a named region.
    page.raw(u"<div class=\"rolagem\" tabindex=\"0\" role=\"region\" aria-label=\"")
        .text(team.name + QStringLiteral(" — ") + monthTitle(key))
        .raw(u"\"><table class=\"grade\"><caption>")
        .text(monthTitle(key))
        .raw(u"</caption>\n<colgroup><col/>");
    for (int day = 1; day <= days; ++day) {
        const QStringView type = dayClass(QDate(start.year(), start.month(), day));
        QString& classAttribute = classAttributes[static_cast<std::size_t>(day - 1)];
        if (!type.isEmpty())
            classAttribute = QStringLiteral(" class=\"") + type.toString() + u'"';
        page.raw(u"<col").raw(classAttribute).raw(u"/>");
    }
    page.raw(u"<col/></colgroup>\n<thead><tr><th scope=\"col\" class=\"nome\">Profissional</th>");
    for (int day = 1; day <= days; ++day) {
        const QDate date(start.year(), start.month(), day);
        const QString& classAttribute = classAttributes[static_cast<std::size_t>(day - 1)];
        page.raw(u"<th scope=\"col\"")
            .raw(classAttribute)
            .raw(u">")
            .raw(QString::number(day))
            .raw(u"<span class=\"dsem\">")
            .raw(BrazilianText::weekdayShort(date.dayOfWeek()))
            .raw(u"</span></th>");
    }
    page.raw(u"<th scope=\"col\" class=\"tot\">Total</th></tr></thead>\n<tbody>\n");

    for (const Professional& professional : team.professionals) {
        const auto month = professional.months.find(key);
        if (month == professional.months.end())
            continue;
        const DayCounts& counts = month->second;
        page.raw(u"<tr><th scope=\"row\">").text(professional.name).raw(u"</th>");
        for (int day = 1; day <= days; ++day) {
            page.raw(u"<td>");
            if (counts.has(day))
                page.number(counts.visits[static_cast<std::size_t>(day - 1)]);
            page.raw(u"</td>");
        }
        page.raw(u"<td class=\"tot\">").number(counts.total).raw(u"</td></tr>\n");
    }

    page.raw(u"</tbody>\n<tfoot><tr><th scope=\"row\">Total do dia</th>");
    for (int day = 1; day <= days; ++day) {
        page.raw(u"<td>");
        if (teamDays.has(day))
            page.number(teamDays.visits[static_cast<std::size_t>(day - 1)]);
        page.raw(u"</td>");
    }
    page.raw(u"<td class=\"tot\">").number(teamDays.total).raw(u"</td></tr></tfoot>\n</table></div>\n");
}

void writeTeam(HtmlWriter& page, const Team& team, std::size_t index, const QString& competence,
               const ReportSummary* summary, const QDateTime& received, const Views& views)
{
    page.raw(u"<section class=\"folha equipe\" id=\"")
        .raw(teamAnchor(index))
        .raw(u"\">\n<p class=\"soimpressao\">Relatório de visitas domiciliares · ")
        .text(competence)
        .raw(u"</p>\n<h2>")
        .text(team.name)
        .raw(u"</h2>\n<p class=\"resumo\">Equipe · ")
        .text(BrazilianText::count(static_cast<qint64>(team.professionals.size()), QStringLiteral("profissional"),
                                   QStringLiteral("profissionais")))
        .raw(u" · ")
        .text(BrazilianText::count(daysWithVisits(team.months), QStringLiteral("dia com visitas"),
                                   QStringLiteral("dias com visitas")))
        .raw(u" · <strong>")
        .text(BrazilianText::count(team.total, QStringLiteral("visita"), QStringLiteral("visitas")))
        .raw(u"</strong></p>\n");

    for (const auto& [key, days] : team.months)
        writeGrid(page, team, key, days);
    writeLegend(page);

    std::vector<BarChart::Bar> bars;
    bars.reserve(team.professionals.size());
    for (const Professional& professional : team.professionals)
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
    writeWorkTable(page, team, summary, views);
    if (summary != nullptr)
        writeSeries(page, team, *summary, received);
    page.raw(u"</section>\n");
}

// The table of the teams. Each team's name leads to its section below or, on an
// overview (the sections left out), to its own page.
void writeTeamTable(HtmlWriter& page, const Tally& tally, const Views& views, bool overview)
{
    const bool narrowing = !views.reportName.isEmpty() && !views.filter.narrowed() && !overview;
    page.raw(u"<h2 id=\"equipes\">Equipes</h2>\n");
    if (overview)
        page.raw(u"<p>Este relatório tem ")
            .number(static_cast<qint64>(tally.teams.size()))
            .raw(u" equipes: escolha uma na tabela para ver os seus profissionais dia a dia, os desfechos das "
                 u"visitas e os últimos 12 meses.</p>\n");
    page.raw(u"<table class=\"lista\"><thead><tr><th scope=\"col\">Equipe</th>"
             u"<th scope=\"col\" class=\"num\">Profissionais</th><th scope=\"col\" class=\"num\">Dias com visitas</th>"
             u"<th scope=\"col\" class=\"num\">Visitas</th>");
    if (narrowing)
        page.raw(u"<th scope=\"col\">Página da equipe</th>");
    page.raw(u"</tr></thead>\n<tbody>\n");
    for (std::size_t i = 0; i < tally.teams.size(); ++i) {
        const Team& team = tally.teams[i];
        page.raw(u"<tr><td><a href=\"");
        if (overview)
            page.text(ReportAddress::pageAddressFromPage(views.reportName, team.name));
        else
            page.raw(u"#").raw(teamAnchor(i));
        page.raw(u"\">")
            .text(team.name)
            .raw(u"</a></td><td class=\"num\">")
            .number(static_cast<qint64>(team.professionals.size()))
            .raw(u"</td><td class=\"num\">")
            .number(daysWithVisits(team.months))
            .raw(u"</td><td class=\"num\">")
            .number(team.total)
            .raw(u"</td>");
        if (narrowing) {
            // The visible words begin the link's name, which the team's name completes.
            page.raw(u"<td><a href=\"")
                .text(ReportAddress::pageAddressFromPage(views.reportName, team.name))
                .raw(u"\" aria-label=\"")
                .text(QStringLiteral("só esta equipe: ") + team.name)
                .raw(u"\">só esta equipe</a></td>");
        }
        page.raw(u"</tr>\n");
    }
    page.raw(u"</tbody></table>\n");
}

// On a narrowed page, what it shows and the way back to the whole report.
void writeNarrowing(HtmlWriter& page, const Views& views)
{
    if (!views.filter.narrowed())
        return;
    page.raw(u"<p class=\"aviso\">Mostrando só a equipe <strong>").text(*views.filter.team).raw(u"</strong>");
    if (views.filter.professional)
        page.raw(u" e o profissional <strong>").text(*views.filter.professional).raw(u"</strong>");
    if (!views.reportName.isEmpty()) {
        if (views.filter.professional)
            page.raw(u" · <a href=\"")
                .text(ReportAddress::pageAddressFromPage(views.reportName, views.filter.team))
                .raw(u"\">ver toda a equipe</a>");
        page.raw(u" · <a href=\"")
            .text(ReportAddress::pageAddressFromPage(views.reportName))
            .raw(u"\">ver todas as equipes</a>");
    }
    page.raw(u"</p>\n");
}

void writeSetAside(HtmlWriter& page, const std::vector<SetAsideLine>& lines)
{
    const auto count = static_cast<qint64>(lines.size());
    const bool one = count == 1;
    page.raw(u"<section class=\"folha separadas\" id=\"separadas\">\n<h2>Linhas não consideradas</h2>\n<p><strong>")
        .text(BrazilianText::count(count, QStringLiteral("linha"), QStringLiteral("linhas")))
        .raw(one ? QStringView(u"</strong> do arquivo não foi considerada e está listada abaixo com o seu número e o "
                               u"seu conteúdo.</p>\n<p>Os totais deste relatório não incluem esta linha.</p>\n")
                 : QStringView(u"</strong> do arquivo não foram consideradas e estão listadas abaixo com o número e o "
                               u"conteúdo de cada uma.</p>\n<p>Os totais deste relatório não incluem estas "
                               u"linhas.</p>\n"))
        .raw(u"<table class=\"lista\"><thead><tr><th scope=\"col\" class=\"num\">Linha</th>"
             u"<th scope=\"col\">Conteúdo da linha</th><th scope=\"col\">Motivo</th></tr></thead>\n<tbody>\n");
    for (const SetAsideLine& line : lines) {
        page.raw(u"<tr><td class=\"num\">")
            .number(line.lineNumber)
            .raw(u"</td><td><code>")
            .text(line.text)
            .raw(u"</code></td><td>")
            .text(line.reason)
            .raw(u"</td></tr>\n");
    }
    page.raw(u"</tbody></table>\n</section>\n");
}

// The page's links to its sheets and, when there is one, to its spreadsheet.
QString navigationLinks(const VisitReport& report, bool empty, const QString& spreadsheetAddress)
{
    QString links = QStringLiteral("<a href=\"#resumo\">Resumo</a>");
    if (!empty)
        links += QStringLiteral("<a href=\"#equipes\">Equipes</a>");
    if (!report.setAside.empty())
        links += QStringLiteral("<a href=\"#separadas\">Linhas não consideradas</a>");
    if (!spreadsheetAddress.isEmpty())
        links += QStringLiteral("<a href=\"") + HtmlWriter::escaped(spreadsheetAddress) +
                 QStringLiteral("\">Planilha (CSV)</a>");
    return links;
}

// The first sheet: the competence, when the report was received, the totals, the
// days' charts and the table of teams; for an empty report, what to do.
void writeSummary(HtmlWriter& page, const VisitReport& report, const Tally& tally, const QString& competence,
                  const ReportSummary* summary, const QString& summaryNote, const Views& views, bool overview)
{
    const bool empty = tally.months.empty();
    page.raw(u"<section class=\"folha\" id=\"resumo\">\n<h1>Relatório de visitas domiciliares</h1>\n");
    if (!empty)
        page.raw(u"<p class=\"competencia\">Competência: <strong>").text(competence).raw(u"</strong></p>\n");
    if (report.received.isValid())
        page.raw(u"<p class=\"sub\">Recebido em ").text(BrazilianText::brasiliaTime(report.received)).raw(u"</p>\n");
    writeNarrowing(page, views);

    if (empty) {
        page.raw(u"<p class=\"vazio\">").text(ReportPage::emptyReportText()).raw(u"</p>\n");
    } else {
        page.raw(u"<dl class=\"totais\">");
        writeTotal(page, u"Visitas", tally.total);
        writeTotal(page, u"Equipes", static_cast<qint64>(tally.teams.size()));
        writeTotal(page, u"Profissionais", tally.professionalNames.size());
        writeTotal(page, u"Dias com visitas", daysWithVisits(tally.months));
        if (summary != nullptr && summary->outcomes) {
            qint64 done = 0;
            for (const auto& [who, outcomes] : *summary->outcomes)
                done += outcomes.done;
            writeTotal(page, u"Visitas realizadas", done);
        }
        if (summary != nullptr && summary->identified) {
            qint64 identified = 0;
            for (const auto& [who, visits] : *summary->identified)
                identified += visits;
            writeTotal(page, u"Com cidadão identificado", BrazilianText::percent(identified, tally.total));
        }
        page.raw(u"</dl>\n");
    }
    if (summary == nullptr && !summaryNote.isEmpty())
        page.raw(u"<p class=\"sub\">").text(summaryNote).raw(u"</p>\n");
    if (!report.setAside.empty()) {
        page.raw(u"<p class=\"aviso\"><strong>Atenção:</strong> ")
            .text(BrazilianText::count(static_cast<qint64>(report.setAside.size()),
                                       QStringLiteral("linha do arquivo não foi considerada e não entra"),
                                       QStringLiteral("linhas do arquivo não foram consideradas e não entram")))
            .raw(u" nos totais. Veja <a href=\"#separadas\">Linhas não consideradas</a>.</p>\n");
    }
    if (!empty) {
        page.raw(u"<h2>Visitas por dia</h2>\n");
        for (const auto& [key, days] : tally.months)
            writeDayChart(page, key, days);
        writeTeamTable(page, tally, views, overview);
    }
    page.raw(u"</section>\n");
}

} // namespace

ReportPage::ReportPage(const VisitReport& report, QString spreadsheetAddress, const ReportSummary* summary,
                       QString summaryNote)
    : report_(report), spreadsheetAddress_(std::move(spreadsheetAddress)), summary_(summary),
      summaryNote_(std::move(summaryNote))
{
}

void ReportPage::setNarrowing(QString reportName, ReportFilter filter)
{
    reportName_ = std::move(reportName);
    filter_ = std::move(filter);
}

QString ReportPage::emptyReportText()
{
    return QStringLiteral("Nenhuma visita encontrada para esta competência.");
}

bool ReportPage::fits() const
{
    QSet<QString> grids;
    QSet<QString> rows;
    for (const VisitCount& count : report_.counts) {
        if (!count.date.isValid())
            continue;
        // Names hold no line end, so it separates the parts of a key.
        const QString grid = QString::number(monthKey(count.date)) + u'\n' + count.team;
        grids.insert(grid);
        rows.insert(grid + u'\n' + count.professional);
        if (grids.size() > maxGrids || rows.size() > maxGridRows)
            return false;
    }
    return true;
}

QByteArray ReportPage::html() const
{
    const Tally tally(report_);
    const bool empty = tally.months.empty();
    const QString competence =
        empty ? QString()
              : BrazilianText::competence(monthStart(tally.months.begin()->first),
                                          monthStart(tally.months.rbegin()->first));

    const QString links = navigationLinks(report_, empty, spreadsheetAddress_);

    // Each grid row is some 35 cells; each team adds its headings, legend and chart.
    HtmlWriter page(tally.gridRows * 480 + static_cast<qsizetype>(tally.teams.size()) * 4000 +
                    static_cast<qsizetype>(report_.setAside.size()) * 200 + 32 * 1024);
    const QString title = empty ? QStringLiteral("Relatório de visitas domiciliares")
                                : QStringLiteral("Relatório de visitas domiciliares — ") + competence;
    page.beginPage(title, links);

    const Views views{reportName_, filter_};
    const bool overview = !reportName_.isEmpty() && !filter_.narrowed() && tally.teams.size() > maxTeamSections;
    writeSummary(page, report_, tally, competence, summary_, summaryNote_, views, overview);

    if (!overview) {
        for (std::size_t i = 0; i < tally.teams.size(); ++i)
            writeTeam(page, tally.teams[i], i, competence, summary_, report_.received, views);
    }
    if (!report_.setAside.empty())
        writeSetAside(page, report_.setAside);

    page.endPage();
    return page.toUtf8();
}
