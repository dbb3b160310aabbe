#include "server/ReportFilter.h"

#include "common/ReportAddress.h"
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

template <typename Map, typename Keeps>
void keepOnly(Map& map, Keeps keeps)
{
    for (auto it = map.begin(); it != map.end();)
        it = keeps(it->first.first, it->first.second) ? std::next(it) : map.erase(it);
}

} // namespace

std::optional<ReportFilter> ReportFilter::fromQuery(const QUrlQuery& query)
{
    ReportFilter filter;
    if (!valueOf(query, ReportAddress::teamKey, filter.team)
        || !valueOf(query, ReportAddress::professionalKey, filter.professional))
        return std::nullopt;
    if (filter.professional && !filter.team)
        return std::nullopt;
    return filter;
}

bool ReportFilter::keeps(const QString& teamName, const QString& professionalName) const
{
    return (!team || *team == teamName) && (!professional || *professional == professionalName);
}

void ReportFilter::apply(VisitReport& report) const
{
    if (!narrowed())
        return;
    std::erase_if(report.counts,
                  [this](const VisitCount& count) { return !keeps(count.team, count.professional); });
    report.setAside.clear();
}

void ReportFilter::apply(ReportSummary& summary) const
{
    if (!narrowed())
        return;
    const auto keepsWho = [this](const QString& teamName, const QString& professionalName) {
        return keeps(teamName, professionalName);
    };
    if (summary.outcomes)
        keepOnly(*summary.outcomes, keepsWho);
    if (summary.identified)
        keepOnly(*summary.identified, keepsWho);
    keepOnly(summary.series, keepsWho);
}
