#include "report/query/SummaryGroupings.h"

#include "common/Failure.h"
#include "common/SummaryFileLayout.h"

#include <algorithm>

namespace {

// The code with most visits; of several, the first in CodeLess's order. Empty when
// none has a visit.
template<typename Counts>
QString mostVisited(const Counts& counts)
{
    QString chosen;
    qint64 most = 0;
    for (const auto& [code, visits] : counts) {
        if (visits > most) {
            chosen = code;
            most = visits;
        }
    }
    return chosen;
}

} // namespace

QString SummaryGroupings::identifierCode(const QString& raw)
{
    const QString code = raw.trimmed();
    return code == u"-" ? QString() : code;
}

QString SummaryGroupings::groupingCode(const QString& raw)
{
    QString code = identifierCode(raw);
    const bool digits = !code.isEmpty()
        && std::all_of(code.cbegin(), code.cend(), [](QChar c) { return c >= u'0' && c <= u'9'; });
    if (!digits)
        return code;
    qsizetype zeros = 0;
    while (zeros < code.size() - 1 && code[zeros] == u'0')
        ++zeros;
    return code.mid(zeros);
}

void SummaryGroupings::add(const QString& kind, const Name& team, const Name& professional, const QString& code,
                           const Name& unitName, qint64 visits)
{
    // A CNES or CBO of another shape than the file's counts as none: the file would
    // not read with it.
    if (kind == QLatin1String(unitRows)) {
        const QString cnes = identifierCode(code);
        if (!SummaryFileLayout::isHealthUnitCode(cnes))
            return;
        unitVisits_[team][cnes] += visits;
        // A unit without a name has no line, as one whose name is NULL.
        unitNames_.emplace(cnes, unitName && !unitName->isEmpty() ? unitName : std::nullopt);
        return;
    }
    if (kind == QLatin1String(categoryRows)) {
        const QString cbo = identifierCode(code);
        if (SummaryFileLayout::isOccupationCode(cbo))
            categoryVisits_[{team, professional}][cbo] += visits;
        return;
    }
    for (const VisitSummary::Grouping grouping : SummaryFileLayout::groupings) {
        if (kind == QLatin1String(SummaryFileLayout::nameOf(grouping))) {
            groupings_[{grouping, team, professional}][groupingCode(code)] += visits;
            return;
        }
    }
    throw Failure(QStringLiteral("The groupings statement gave a row of kind '%1'").arg(kind));
}

void SummaryGroupings::fill(VisitSummary& summary) const
{
    auto& units = summary.units.emplace();
    for (const auto& [team, counts] : unitVisits_) {
        const QString cnes = mostVisited(counts);
        units.push_back({team, cnes, unitNames_.at(cnes)});
    }
    auto& categories = summary.categories.emplace();
    for (const auto& [who, counts] : categoryVisits_)
        categories.push_back({who.first, who.second, mostVisited(counts)});
    auto& groupings = summary.groupings.emplace();
    for (const auto& [key, counts] : groupings_) {
        const auto& [grouping, team, professional] = key;
        for (const auto& [code, visits] : counts)
            groupings.push_back({grouping, team, professional, code, visits});
    }
}
