#include "server/MonthTally.h"

#include "server/ReportPage.h"
#include "server/VisitReport.h"

#include <QHash>
#include <QSet>

#include <algorithm>
#include <set>
#include <utility>

namespace {

QDate monthOf(const QDate& date)
{
    return QDate(date.year(), date.month(), 1);
}

int daysWithVisits(const MonthTally::Months& months)
{
    int days = 0;
    for (const auto& [month, counts] : months)
        days += counts.withVisits();
    return days;
}

int weekdaysWithoutVisits(const MonthTally::Months& months)
{
    int days = 0;
    for (const auto& [month, counts] : months) {
        for (int day = 1; day <= month.daysInMonth(); ++day) {
            if (month.addDays(day - 1).dayOfWeek() < Qt::Saturday && counts.on(day) == 0)
                ++days;
        }
    }
    return days;
}

// The report's counts gathered by team, professional, month and day, in one pass. The
// names' indexes serve the gathering and the series, which asks whom the report names.
class Gathering {
public:
    explicit Gathering(MonthTally& tally) : tally_(tally) {}

    void add(const VisitCount& count)
    {
        const QDate month = monthOf(count.date);
        const int day = count.date.day();
        const std::size_t teamAt = teamIndex(count.team);
        MonthTally::Team& team = tally_.teams[teamAt];
        MonthTally::Professional& professional = team.professionals[professionalIndex(teamAt, count.professional)];

        auto [monthAt, newMonth] = professional.months.try_emplace(month);
        if (newMonth)
            ++tally_.gridRows;
        monthAt->second.add(day, count.visits);
        professional.total += count.visits;
        team.months[month].add(day, count.visits);
        team.total += count.visits;
        tally_.months[month].add(day, count.visits);
        tally_.total += count.visits;
    }

    bool names(std::size_t team, const QString& professional) const
    {
        return professionals_[team].contains(professional);
    }

    qsizetype distinctProfessionals() const { return names_.size(); }

private:
    std::size_t teamIndex(const QString& name)
    {
        auto at = teams_.constFind(name);
        if (at == teams_.constEnd()) {
            at = teams_.insert(name, tally_.teams.size());
            tally_.teams.push_back(
                MonthTally::Team{name, 0, {}, {}, 0, std::nullopt, std::nullopt, {}, {}, {}, std::nullopt});
            professionals_.emplace_back();
        }
        return *at;
    }

    std::size_t professionalIndex(std::size_t team, const QString& name)
    {
        QHash<QString, std::size_t>& index = professionals_[team];
        auto at = index.constFind(name);
        if (at == index.constEnd()) {
            std::vector<MonthTally::Professional>& list = tally_.teams[team].professionals;
            at = index.insert(name, list.size());
            list.push_back(MonthTally::Professional{name, 0, {}, 0, 0, std::nullopt, std::nullopt, std::nullopt, {}, {}});
            names_.insert(name);
        }
        return *at;
    }

    MonthTally& tally_;
    QHash<QString, std::size_t> teams_;
    std::vector<QHash<QString, std::size_t>> professionals_; // per team
    QSet<QString> names_;
};

// The value the summary holds for who, or the empty value when it names not who.
template <typename Value>
Value summaryValue(const std::map<ReportSummary::Who, Value>& values, const ReportSummary::Who& who)
{
    const auto found = values.find(who);
    return found == values.end() ? Value() : found->second;
}

// The sum of part(value) over every value the summary holds.
template <typename Value, typename Part>
qint64 summed(const std::map<ReportSummary::Who, Value>& values, Part part)
{
    qint64 sum = 0;
    for (const auto& [who, value] : values)
        sum += part(value);
    return sum;
}

// The team's rows of the summary's series from its month first on, the report's
// professionals first.
std::vector<MonthTally::SeriesRow> seriesRows(const MonthTally::Team& team, std::size_t teamAt,
                                              const ReportSummary& summary, const Gathering& gathering,
                                              std::size_t first)
{
    const auto row = [first](const QString& professional, const std::vector<qint64>& visits) {
        const auto from = visits.begin() + static_cast<std::ptrdiff_t>(std::min(first, visits.size()));
        return MonthTally::SeriesRow{professional, std::vector<qint64>(from, visits.end())};
    };
    std::vector<MonthTally::SeriesRow> rows;
    for (const MonthTally::Professional& professional : team.professionals) {
        const auto found = summary.series.find({team.name, professional.name});
        if (found != summary.series.end())
            rows.push_back(row(professional.name, found->second));
    }
    for (auto it = summary.series.lower_bound({team.name, QString()});
         it != summary.series.end() && it->first.first == team.name; ++it) {
        if (!gathering.names(teamAt, it->first.second))
            rows.push_back(row(it->first.second, it->second));
    }
    return rows;
}

// The team's last shown months of the series: its rows, each month's total and how
// the month is marked. sheetsFrom: the index, among all the summary's months, of the
// first month counted from sheets the PEC had not yet processed (the months' count:
// none), so that a shorter series marks its months as the whole one does.
MonthTally::Series seriesOf(const MonthTally::Team& team, std::size_t teamAt, const ReportSummary& summary,
                            const Gathering& gathering, const QDateTime& received, std::size_t sheetsFrom,
                            std::size_t shown)
{
    const std::size_t first = summary.months.size() - std::min(shown, summary.months.size());
    MonthTally::Series series;
    series.reportMonth = summary.month;
    series.rows = seriesRows(team, teamAt, summary, gathering, first);
    for (std::size_t i = first; i < summary.months.size(); ++i) {
        const QDate& start = summary.months[i].month;
        MonthTally::SeriesMonth month{start, 0, start == summary.month, MonthTally::isProvisional(start, received),
                                      i >= sheetsFrom, std::nullopt};
        for (const MonthTally::SeriesRow& row : series.rows)
            month.teamTotal += row.visits[i - first];
        series.anyProvisional = series.anyProvisional || month.provisional;
        series.anyFromSheets = series.anyFromSheets || month.fromSheets;
        series.months.push_back(month);
    }
    return series;
}

// The first of the months after the last the warehouse holds, or months.size(). Only
// these were counted from the sheets because the PEC had not yet processed them: a
// month from the sheets before one of the warehouse simply has no lines there (no
// visits, a warehouse begun later), and without any month of the warehouse every
// month comes from the same place.
std::size_t unprocessedFrom(const std::vector<ReportSummary::Month>& months)
{
    const auto lastOfWarehouse = std::find_if(months.rbegin(), months.rend(),
                                              [](const ReportSummary::Month& month) { return month.fromWarehouse; });
    if (lastOfWarehouse == months.rend())
        return months.size();
    return static_cast<std::size_t>(months.rend() - lastOfWarehouse);
}

// The units of the tally's teams and the categories of its professionals, as the
// summary places them.
void addPlaces(MonthTally& tally, const ReportSummary& summary)
{
    std::map<QString, QString> units; // CNES to name
    std::set<ProfessionalCategory::Kind> kinds;
    for (const MonthTally::Team& team : tally.teams) {
        if (summary.units) {
            if (const auto found = summary.units->find(team.name); found != summary.units->end())
                units.try_emplace(found->second.cnes, found->second.name);
        }
        if (!summary.categories)
            continue;
        for (const MonthTally::Professional& professional : team.professionals) {
            if (const auto found = summary.categories->find({team.name, professional.name});
                found != summary.categories->end())
                kinds.insert(ProfessionalCategory::of(found->second));
        }
    }
    for (auto& [cnes, name] : units)
        tally.units.push_back({cnes, std::move(name)});
    for (const ProfessionalCategory::Kind kind : ProfessionalCategory::kinds) {
        if (kinds.contains(kind))
            tally.categories.push_back(kind);
    }
}

// What the summary adds: outcomes, identified citizens, every team's series of the
// shown months, and the units and categories present.
void addSummary(MonthTally& tally, const ReportSummary& summary, const Gathering& gathering, int shownMonths)
{
    addPlaces(tally, summary);
    if (summary.outcomes)
        tally.done = summed(*summary.outcomes, [](const ReportSummary::Outcomes& o) { return o.done; });
    if (summary.identified)
        tally.identified = summed(*summary.identified, [](qint64 visits) { return visits; });
    const std::size_t sheetsFrom = unprocessedFrom(summary.months);
    for (std::size_t t = 0; t < tally.teams.size(); ++t) {
        MonthTally::Team& team = tally.teams[t];
        for (MonthTally::Professional& professional : team.professionals) {
            const ReportSummary::Who who{team.name, professional.name};
            if (summary.outcomes)
                professional.outcomes = summaryValue(*summary.outcomes, who);
            if (summary.identified)
                professional.identified = summaryValue(*summary.identified, who);
        }
        team.series = seriesOf(team, t, summary, gathering, tally.received, sheetsFrom,
                               static_cast<std::size_t>(shownMonths));
    }
}

// A grouping's codes from the summary's map, in CodeLabels' order.
MonthTally::CodeCounts orderedCodes(CodeLabels::Grouping grouping, const ReportSummary::CodeCounts& counts)
{
    MonthTally::CodeCounts ordered;
    ordered.reserve(counts.size());
    for (const auto& [code, visits] : counts)
        ordered.push_back({code, visits});
    std::sort(ordered.begin(), ordered.end(), [grouping](const MonthTally::CodeCount& a, const MonthTally::CodeCount& b) {
        return CodeLabels::before(grouping, a.code, b.code);
    });
    return ordered;
}

MonthTally::GroupingState groupingStateOf(const ReportSummary& summary, const QString& name)
{
    const auto found = summary.groupings.find(name);
    if (found == summary.groupings.end())
        return MonthTally::GroupingState::NotInSummary;
    if (found->second)
        return MonthTally::GroupingState::Shown;
    return summary.unmatchedGroupings.contains(name) ? MonthTally::GroupingState::NotMatching
                                                     : MonthTally::GroupingState::NotHeld;
}

MonthTally::IndicatorVisits indicatorVisitsOf(const ReportSummary::CodeCounts& motives)
{
    MonthTally::IndicatorVisits visits{};
    for (std::size_t i = 0; i < visits.size(); ++i) {
        const auto found = motives.find(CodeLabels::indicatorMotives()[i].toString());
        visits[i] = found == motives.end() ? 0 : found->second;
    }
    return visits;
}

MonthTally::MotiveProfile motiveProfileOf(const MonthTally::CodeCounts& motives)
{
    MonthTally::MotiveProfile profile{};
    for (const MonthTally::CodeCount& motive : motives)
        profile[static_cast<std::size_t>(CodeLabels::motiveGroupOf(motive.code))] += motive.visits;
    return profile;
}

// What a second-version summary adds: units, categories and the groupings it shows,
// per professional and, summed, per team.
void addSummaryGroupings(MonthTally& tally, const ReportSummary& summary)
{
    for (const CodeLabels::Grouping grouping : CodeLabels::groupings)
        tally.groupingStates[CodeLabels::indexOf(grouping)] = groupingStateOf(summary, CodeLabels::nameOf(grouping));
    for (MonthTally::Team& team : tally.teams) {
        if (summary.units) {
            const auto unit = summary.units->find(team.name);
            if (unit != summary.units->end())
                team.unit = unit->second;
        }
        for (const CodeLabels::Grouping grouping : CodeLabels::groupings) {
            if (!tally.shows(grouping))
                continue;
            const auto& counts = *summary.groupings.at(CodeLabels::nameOf(grouping));
            ReportSummary::CodeCounts teamCounts;
            for (MonthTally::Professional& professional : team.professionals) {
                const ReportSummary::CodeCounts own = summaryValue(counts, {team.name, professional.name});
                for (const auto& [code, visits] : own)
                    teamCounts[code] += visits;
                if (grouping == CodeLabels::Grouping::Motive)
                    professional.indicatorVisits = indicatorVisitsOf(own);
                professional.groupings[CodeLabels::indexOf(grouping)] = orderedCodes(grouping, own);
            }
            if (grouping == CodeLabels::Grouping::Motive)
                team.indicatorVisits = indicatorVisitsOf(teamCounts);
            team.groupings[CodeLabels::indexOf(grouping)] = orderedCodes(grouping, teamCounts);
        }
        team.motiveProfile = motiveProfileOf(team.groupings[CodeLabels::indexOf(CodeLabels::Grouping::Motive)]);
        if (summary.categories) {
            for (MonthTally::Professional& professional : team.professionals) {
                const auto category = summary.categories->find({team.name, professional.name});
                if (category != summary.categories->end())
                    professional.category = category->second;
            }
        }
    }
}

void addCounts(MonthTally::CoverageCounts& to, const MonthTally::CoverageCounts& from)
{
    const auto targets = SummaryFileLayout::fieldsOf(to);
    const auto values = SummaryFileLayout::fieldsOf(from);
    for (std::size_t i = 0; i < targets.size(); ++i)
        *targets[i] += *values[i];
}

// A micro-area's place in a team's table: by its number, outside any micro-area last.
bool microAreaBefore(const QString& a, const QString& b)
{
    if (a.isEmpty() != b.isEmpty())
        return b.isEmpty();
    // Numbers without leading zeros: the shorter is the smaller.
    return a.size() != b.size() ? a.size() < b.size() : a < b;
}

// What a fourth-version summary adds to a team's series: in each month shown, the
// team's households that month reached. The series shows the summary's last months,
// which are the months' counts' last.
void addCoverageMonths(MonthTally::Series& series, const QString& team, const ReportSummary& summary)
{
    const std::size_t first = std::size_t(SummaryFileLayout::seriesMonths) - series.months.size();
    for (std::size_t i = 0; i < series.months.size(); ++i) {
        MonthTally::HouseholdsReached& households = series.months[i].households.emplace(MonthTally::HouseholdsReached{});
        for (auto it = summary.coverageMonths.lower_bound({true, team, QString(), QString()});
             it != summary.coverageMonths.end() && it->first.team == team; ++it) {
            households.any += it->second.any[first + i];
            households.done += it->second.done[first + i];
        }
    }
}

// What a third-version summary adds: each team's coverage lines and totals, the
// totals over the teams shown, and from the fourth the months' households.
void addSummaryCoverage(MonthTally& tally, const ReportSummary& summary)
{
    if (summary.version < 3)
        return;
    if (!summary.coverage) {
        tally.coverageState = MonthTally::CoverageState::NotHeld;
        return;
    }
    tally.coverageState = MonthTally::CoverageState::Shown;
    tally.coverageFromSheets = !summary.months.empty() && !summary.months.back().fromWarehouse;
    MonthTally::CoverageCounts households;
    MonthTally::CoverageCounts people;
    for (MonthTally::Team& team : tally.teams) {
        // The summary comes narrowed as the page (ReportFilter::apply): on a
        // professional's page, the team's lines are that agent's.
        std::map<std::pair<QString, QString>, MonthTally::CoverageLine> lines;
        for (const auto& [key, counts] : *summary.coverage) {
            if (key.team != team.name)
                continue;
            MonthTally::CoverageLine& line = lines[{key.microArea, key.professional}];
            line.microArea = key.microArea;
            line.agent = key.professional;
            (key.households ? line.households : line.people) = counts;
        }
        if (lines.empty())
            continue;
        MonthTally::Coverage& coverage = team.coverage.emplace();
        for (auto& [where, line] : lines) {
            addCounts(coverage.households, line.households);
            addCounts(coverage.people, line.people);
            coverage.lines.push_back(std::move(line));
        }
        std::stable_sort(coverage.lines.begin(), coverage.lines.end(),
                         [](const MonthTally::CoverageLine& a, const MonthTally::CoverageLine& b) {
                             return microAreaBefore(a.microArea, b.microArea);
                         });
        addCounts(households, coverage.households);
        addCounts(people, coverage.people);
        if (summary.version >= 4 && team.series)
            addCoverageMonths(*team.series, team.name, summary);
    }
    tally.households = households;
    tally.people = people;
}

} // namespace

void MonthTally::Days::add(int day, qint64 value)
{
    const auto index = static_cast<std::size_t>(day - 1);
    visits[index] += value;
    named |= std::uint32_t{1} << index;
    total += value;
}

bool MonthTally::Days::isNamed(int day) const
{
    return (named >> (day - 1) & 1U) != 0;
}

qint64 MonthTally::Days::on(int day) const
{
    return visits[static_cast<std::size_t>(day - 1)];
}

int MonthTally::Days::withVisits() const
{
    return static_cast<int>(std::count_if(visits.begin(), visits.end(), [](qint64 value) { return value > 0; }));
}

MonthTally::MonthTally(const VisitReport& report, const ReportSummary* summary, QString note, QString name,
                       ReportFilter narrowing)
    : summaryNote(summary == nullptr ? std::move(note) : QString()), received(report.received),
      setAsideLines(static_cast<qsizetype>(report.setAside.size()))
{
    Gathering gathering(*this);
    for (const VisitCount& count : report.counts) {
        if (count.date.isValid())
            gathering.add(count);
    }
    professionals = gathering.distinctProfessionals();
    daysWithVisits = ::daysWithVisits(months);
    for (Team& team : teams) {
        team.daysWithVisits = ::daysWithVisits(team.months);
        for (Professional& professional : team.professionals) {
            professional.daysWithVisits = ::daysWithVisits(professional.months);
            professional.weekdaysWithoutVisits = ::weekdaysWithoutVisits(professional.months);
        }
    }
    if (summary != nullptr)
        addSummary(*this, *summary, gathering, narrowing.months);

    // A page of a unit or a category still has teams of their own pages.
    const bool named = !name.isEmpty();
    views.overview = named && !narrowing.team && teams.size() > ReportPage::maxTeamSections;
    views.teamPages = named && !narrowing.team && !views.overview;
    views.professionalPages = named && !narrowing.professional;
    views.reportName = std::move(name);
    views.filter = std::move(narrowing);
    // Only the team sections show the groupings, and an overview has none: a large
    // municipality's page is not made to count them.
    if (summary != nullptr && !views.overview) {
        addSummaryGroupings(*this, *summary);
        addSummaryCoverage(*this, *summary);
    }
}

bool MonthTally::fits(const VisitReport& report)
{
    QSet<QString> grids;
    QSet<QString> rows;
    for (const VisitCount& count : report.counts) {
        if (!count.date.isValid())
            continue;
        // Names hold no line end, so it separates the parts of a key.
        const QString grid = monthOf(count.date).toString(Qt::ISODate) + u'\n' + count.team;
        grids.insert(grid);
        rows.insert(grid + u'\n' + count.professional);
        if (grids.size() > ReportPage::maxGrids || rows.size() > ReportPage::maxGridRows)
            return false;
    }
    return true;
}

bool MonthTally::isProvisional(const QDate& month, const QDateTime& received)
{
    return !received.isValid() || month.addMonths(1).addDays(provisionalDays) > received.date();
}
