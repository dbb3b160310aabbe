#include "server/ReportFilter.h"

#include "server/ReportSummary.h"
#include "server/VisitReport.h"

#include <QStringList>
#include <QUrlQuery>

#include <algorithm>
#include <iterator>

namespace {

// The one value of key, nullopt when absent; false when given twice.
bool valueOf(const QUrlQuery& query, QStringView key, std::optional<QString>& value)
{
    const QStringList values = query.allQueryItemValues(key.toString(), QUrl::FullyDecoded);
    if (values.size() > 1)
        return false;
    if (values.size() == 1)
        value = values.front();
    return true;
}

// The months of monthChoices that text writes exactly ("06" and "+6" are not 6).
std::optional<int> monthsOf(const QString& text)
{
    for (const int choice : ReportFilter::monthChoices) {
        if (text == QString::number(choice))
            return choice;
    }
    return std::nullopt;
}

// filter with key left out.
template <typename Value>
ReportFilter leftOut(const ReportFilter& filter, std::optional<Value> ReportFilter::*key)
{
    ReportFilter without = filter;
    (without.*key).reset();
    return without;
}

template <typename Map, typename Keeps>
void keepOnly(Map& map, Keeps keeps)
{
    for (auto it = map.begin(); it != map.end();)
        it = keeps(it->first) ? std::next(it) : map.erase(it);
}

} // namespace

std::optional<ReportFilter> ReportFilter::fromQuery(const QUrlQuery& query)
{
    ReportFilter filter;
    std::optional<QString> category;
    std::optional<QString> months;
    if (!valueOf(query, ReportAddress::teamKey, filter.team)
        || !valueOf(query, ReportAddress::professionalKey, filter.professional)
        || !valueOf(query, ReportAddress::unitKey, filter.unit) || !valueOf(query, ReportAddress::categoryKey, category)
        || !valueOf(query, ReportAddress::monthsKey, months))
        return std::nullopt;
    if (filter.professional && !filter.team)
        return std::nullopt;
    if (category) {
        filter.category = ProfessionalCategory::fromCode(*category);
        if (!filter.category || filter.professional)
            return std::nullopt;
    }
    if (months) {
        const std::optional<int> count = monthsOf(*months);
        if (!count)
            return std::nullopt;
        filter.months = *count;
    }
    return filter;
}

bool ReportFilter::answerable(const ReportSummary* summary) const
{
    if (unit) {
        if (summary == nullptr || !summary->units)
            return false;
        if (std::none_of(summary->units->begin(), summary->units->end(),
                         [this](const auto& teamUnit) { return teamUnit.second.cnes == *unit; }))
            return false;
    }
    if (category) {
        if (summary == nullptr || !summary->categories)
            return false;
        if (std::none_of(summary->categories->begin(), summary->categories->end(), [this](const auto& whoCode) {
                return ProfessionalCategory::of(whoCode.second) == *category;
            }))
            return false;
    }
    return true;
}

bool ReportFilter::keepsTeam(const QString& teamName, const ReportSummary* summary) const
{
    if (team && *team != teamName)
        return false;
    if (!unit)
        return true;
    if (summary == nullptr || !summary->units)
        return false;
    const auto found = summary->units->find(teamName);
    return found != summary->units->end() && found->second.cnes == *unit;
}

bool ReportFilter::keeps(const QString& teamName, const QString& professionalName,
                         const ReportSummary* summary) const
{
    if (!keepsTeam(teamName, summary) || (professional && *professional != professionalName))
        return false;
    if (!category)
        return true;
    if (summary == nullptr || !summary->categories)
        return false;
    const auto found = summary->categories->find({teamName, professionalName});
    return found != summary->categories->end() && ProfessionalCategory::of(found->second) == *category;
}

void ReportFilter::apply(VisitReport& report, const ReportSummary* summary) const
{
    if (!narrowed())
        return;
    std::erase_if(report.counts, [this, summary](const VisitCount& count) {
        return !keeps(count.team, count.professional, summary);
    });
    report.setAside.clear();
}

void ReportFilter::apply(ReportSummary& summary) const
{
    if (!narrowed())
        return;
    const auto keepsWho = [this, &summary](const ReportSummary::Who& who) {
        return keeps(who.first, who.second, &summary);
    };
    if (summary.outcomes)
        keepOnly(*summary.outcomes, keepsWho);
    if (summary.identified)
        keepOnly(*summary.identified, keepsWho);
    keepOnly(summary.series, keepsWho);
    for (auto& [grouping, counts] : summary.groupings) {
        if (counts)
            keepOnly(*counts, keepsWho);
    }
    // The coverage of each agent kept: an agent is a professional of the team.
    const auto keepsAgent = [&keepsWho](const ReportSummary::CoverageKey& key) {
        return keepsWho({key.team, key.professional});
    };
    if (summary.coverage)
        keepOnly(*summary.coverage, keepsAgent);
    keepOnly(summary.coverageMonths, keepsAgent);
    // The decisions read the categories and units: they are narrowed last, each entry
    // decided while it is still there. A team's unit stays when the team does and,
    // by category, when some professional of it is still placed in it.
    if (summary.categories)
        keepOnly(*summary.categories, keepsWho);
    if (summary.units) {
        keepOnly(*summary.units, [this, &summary](const QString& teamName) {
            if (!keepsTeam(teamName, &summary))
                return false;
            if (!category)
                return true;
            if (!summary.categories)
                return false;
            const auto first = summary.categories->lower_bound({teamName, QString()});
            return first != summary.categories->end() && first->first.first == teamName;
        });
    }
}

ReportFilter ReportFilter::withTeam(const QString& teamName) const
{
    ReportFilter filter = *this;
    filter.team = teamName;
    filter.professional.reset();
    return filter;
}

ReportFilter ReportFilter::withProfessional(const QString& teamName, const QString& professionalName) const
{
    ReportFilter filter = withTeam(teamName);
    filter.professional = professionalName;
    filter.category.reset();
    return filter;
}

ReportFilter ReportFilter::withUnit(const QString& cnes) const
{
    ReportFilter filter = withoutTeam();
    filter.unit = cnes;
    return filter;
}

ReportFilter ReportFilter::withCategory(ProfessionalCategory::Kind kind) const
{
    ReportFilter filter = withoutProfessional();
    filter.category = kind;
    return filter;
}

ReportFilter ReportFilter::withMonths(int count) const
{
    ReportFilter filter = *this;
    filter.months = count;
    return filter;
}

ReportFilter ReportFilter::withoutTeam() const
{
    return leftOut(withoutProfessional(), &ReportFilter::team);
}

ReportFilter ReportFilter::withoutProfessional() const
{
    return leftOut(*this, &ReportFilter::professional);
}

ReportFilter ReportFilter::withoutUnit() const
{
    return leftOut(*this, &ReportFilter::unit);
}

ReportFilter ReportFilter::withoutCategory() const
{
    return leftOut(*this, &ReportFilter::category);
}

ReportAddress::Narrowing ReportFilter::keys() const
{
    ReportAddress::Narrowing narrowing{team, professional, unit, std::nullopt, std::nullopt};
    if (category)
        narrowing.category = ProfessionalCategory::code(*category);
    if (months != SummaryFileLayout::seriesMonths)
        narrowing.months = months;
    return narrowing;
}

QString ReportFilter::pageAddress(QStringView name) const
{
    return ReportAddress::pageAddressFromPage(name, keys());
}

QString ReportFilter::spreadsheetAddress(QStringView name) const
{
    return ReportAddress::spreadsheetAddressFromPage(name, keys());
}
