#include "server/ReportPage.h"

#include "server/BarChart.h"
#include "server/BrazilianText.h"
#include "server/HtmlWriter.h"
#include "server/VisitReport.h"

#include <QDate>
#include <QHash>
#include <QSet>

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
    page.raw(u"<div class=\"rolagem\"><table class=\"grade\"><caption>")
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

void writeTeam(HtmlWriter& page, const Team& team, std::size_t index, const QString& competence)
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
    page.raw(u"</section>\n");
}

void writeTeamTable(HtmlWriter& page, const Tally& tally)
{
    page.raw(u"<h2 id=\"equipes\">Equipes</h2>\n<table class=\"lista\"><thead><tr><th scope=\"col\">Equipe</th>"
             u"<th scope=\"col\" class=\"num\">Profissionais</th><th scope=\"col\" class=\"num\">Dias com visitas</th>"
             u"<th scope=\"col\" class=\"num\">Visitas</th></tr></thead>\n<tbody>\n");
    for (std::size_t i = 0; i < tally.teams.size(); ++i) {
        const Team& team = tally.teams[i];
        page.raw(u"<tr><td><a href=\"#")
            .raw(teamAnchor(i))
            .raw(u"\">")
            .text(team.name)
            .raw(u"</a></td><td class=\"num\">")
            .number(static_cast<qint64>(team.professionals.size()))
            .raw(u"</td><td class=\"num\">")
            .number(daysWithVisits(team.months))
            .raw(u"</td><td class=\"num\">")
            .number(team.total)
            .raw(u"</td></tr>\n");
    }
    page.raw(u"</tbody></table>\n");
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
void writeSummary(HtmlWriter& page, const VisitReport& report, const Tally& tally, const QString& competence)
{
    const bool empty = tally.months.empty();
    page.raw(u"<section class=\"folha\" id=\"resumo\">\n<h1>Relatório de visitas domiciliares</h1>\n");
    if (!empty)
        page.raw(u"<p class=\"competencia\">Competência: <strong>").text(competence).raw(u"</strong></p>\n");
    if (report.received.isValid())
        page.raw(u"<p class=\"sub\">Recebido em ").text(BrazilianText::brasiliaTime(report.received)).raw(u"</p>\n");

    if (empty) {
        page.raw(u"<p class=\"vazio\">").text(ReportPage::emptyReportText()).raw(u"</p>\n");
    } else {
        page.raw(u"<dl class=\"totais\">");
        writeTotal(page, u"Visitas", tally.total);
        writeTotal(page, u"Equipes", static_cast<qint64>(tally.teams.size()));
        writeTotal(page, u"Profissionais", tally.professionalNames.size());
        writeTotal(page, u"Dias com visitas", daysWithVisits(tally.months));
        page.raw(u"</dl>\n");
    }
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
        writeTeamTable(page, tally);
    }
    page.raw(u"</section>\n");
}

} // namespace

ReportPage::ReportPage(const VisitReport& report, QString spreadsheetAddress)
    : report_(report), spreadsheetAddress_(std::move(spreadsheetAddress))
{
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

    writeSummary(page, report_, tally, competence);

    for (std::size_t i = 0; i < tally.teams.size(); ++i)
        writeTeam(page, tally.teams[i], i, competence);
    if (!report_.setAside.empty())
        writeSetAside(page, report_.setAside);

    page.endPage();
    return page.toUtf8();
}
