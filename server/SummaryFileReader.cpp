#include "server/SummaryFileReader.h"

#include "common/ReportFileLayout.h"
#include "common/SummaryFileLayout.h"
#include "server/CodeLabels.h"
#include "server/ReportFileReader.h"

#include <QStringList>

#include <algorithm>
#include <array>
#include <optional>
#include <utility>

namespace {

// A month written yyyy-MM, as its first day.
std::optional<QDate> monthIn(QStringView text)
{
    if (text.size() != 7 || text[4] != u'-')
        return std::nullopt;
    const std::optional<qint64> year = ReportFileReader::readCount(text.first(4));
    const std::optional<qint64> month = ReportFileReader::readCount(text.sliced(5));
    if (!year || !month || *month < 1 || *month > 12 || *year < 1)
        return std::nullopt;
    return QDate(int(*year), int(*month), 1);
}

QString latin1(const char* text)
{
    return QString::fromLatin1(text);
}

// A line's fields, split where the desktop program's writer joined them.
QStringList fieldsOf(const QString& line)
{
    return line.split(ReportFileLayout::fieldSeparator);
}

// A fact given line by line or said to be unavailable, never both: how far it was given.
struct FactLines {
    qsizetype lines = 0;
    bool unavailable = false;

    // Takes its unavailable line; false when it was given or said so already.
    bool takeUnavailable()
    {
        if (lines > 0 || unavailable)
            return false;
        unavailable = true;
        return true;
    }
};

// The parts of a summary's body, in the order of their lines (SummaryFileLayout.h).
enum class SummaryPart { Unit, Category, Outcome, Identified, Grouping, Coverage, CoverageMonths, Series };

// The first version of the format that has a part's lines.
int firstVersionOf(SummaryPart part)
{
    switch (part) {
    case SummaryPart::Outcome:
    case SummaryPart::Identified:
    case SummaryPart::Series:
        return 1;
    case SummaryPart::Unit:
    case SummaryPart::Category:
    case SummaryPart::Grouping:
        return 2;
    case SummaryPart::Coverage:
        return 3;
    case SummaryPart::CoverageMonths:
        return 4;
    }
    return 1;
}

// Reads the lines after the series' months into a summary. A body of the second
// version or later comes in the layout's order of parts; a first-version one has no
// units, categories or groupings and, as it always has, its parts in any order. A
// version's body has none of a later version's lines.
class SummaryBody {
public:
    SummaryBody(ReportSummary& summary, int version) : summary_(summary), version_(version) {}

    // Takes one line's fields; the reason it cannot, or an empty text.
    QString take(const QStringList& fields)
    {
        const std::optional<SummaryPart> part = partOf(fields);
        if (!part)
            return QStringLiteral("linha de tipo desconhecido");
        if (firstVersionOf(*part) > version_)
            return QStringLiteral("linha que a versão %1 do resumo não tem").arg(version_);
        if (version_ >= 2 && *part < last_)
            return QStringLiteral("linha fora de ordem");
        last_ = *part;
        switch (*part) {
        case SummaryPart::Unit:
            return unit(fields);
        case SummaryPart::Category:
            return category(fields);
        case SummaryPart::Outcome:
            return outcome(fields);
        case SummaryPart::Identified:
            return identified(fields);
        case SummaryPart::Grouping:
            return grouping(fields);
        case SummaryPart::Coverage:
            return coverage(fields);
        case SummaryPart::CoverageMonths:
            return coverageMonths(fields);
        case SummaryPart::Series:
            return series(fields);
        }
        return QStringLiteral("linha de tipo desconhecido");
    }

    // Fills the months a team and professional has no line for with zero. The reason
    // the body is not whole, or an empty text.
    QString finish()
    {
        for (auto& [who, counts] : summary_.series)
            std::replace(counts.begin(), counts.end(), qint64(-1), qint64(0));
        if (version_ >= 4 && summary_.coverage) {
            const auto households = std::count_if(summary_.coverage->begin(), summary_.coverage->end(),
                                                  [](const auto& line) { return line.first.households; });
            if (qsizetype(summary_.coverageMonths.size()) != households)
                return QStringLiteral("domicílios de cobertura sem os seus meses");
        }
        return QString();
    }

private:
    // The part a line belongs to, by its kind and number of fields; nullopt: none.
    static std::optional<SummaryPart> partOf(const QStringList& fields)
    {
        const struct {
            const char* kind;
            qsizetype fields;
            SummaryPart part;
        } kinds[] = {
            {SummaryFileLayout::unitKind, 4, SummaryPart::Unit},
            {SummaryFileLayout::unitUnavailableKind, 1, SummaryPart::Unit},
            {SummaryFileLayout::categoryKind, 4, SummaryPart::Category},
            {SummaryFileLayout::categoryUnavailableKind, 1, SummaryPart::Category},
            {SummaryFileLayout::outcomeKind, 7, SummaryPart::Outcome},
            {SummaryFileLayout::outcomeUnavailableKind, 1, SummaryPart::Outcome},
            {SummaryFileLayout::identifiedKind, 4, SummaryPart::Identified},
            {SummaryFileLayout::identifiedUnavailableKind, 1, SummaryPart::Identified},
            {SummaryFileLayout::groupingKind, 6, SummaryPart::Grouping},
            {SummaryFileLayout::groupingUnavailableKind, 2, SummaryPart::Grouping},
            {SummaryFileLayout::coverageKind, 5 + SummaryFileLayout::coverageCountFields, SummaryPart::Coverage},
            {SummaryFileLayout::coverageUnavailableKind, 1, SummaryPart::Coverage},
            {SummaryFileLayout::coverageMonthsKind, 4 + SummaryFileLayout::coverageMonthFields,
             SummaryPart::CoverageMonths},
            {SummaryFileLayout::seriesKind, 5, SummaryPart::Series},
        };
        for (const auto& k : kinds) {
            if (fields.front() == latin1(k.kind) && fields.size() == k.fields)
                return k.part;
        }
        return std::nullopt;
    }

    // A fact's unavailable line taken (an empty text), or a line refused because the
    // fact was both given and said unavailable (clash); nullopt for a line of the fact,
    // which the caller reads.
    template <typename Fact>
    static std::optional<QString> unavailability(const QStringList& fields, const char* unavailableKind,
                                                 FactLines& given, std::optional<Fact>& fact, const QString& clash)
    {
        if (fields.front() == latin1(unavailableKind)) {
            if (!given.takeUnavailable())
                return clash;
            fact.reset();
            return QString();
        }
        if (given.unavailable)
            return clash;
        return std::nullopt;
    }

    QString unit(const QStringList& fields)
    {
        const std::optional<QString> done = unavailability(
            fields, SummaryFileLayout::unitUnavailableKind, units_, summary_.units,
            QStringLiteral("unidades dadas e indisponíveis"));
        if (done)
            return *done;
        // A CNES is seven digits; a unit without a name is none the writer holds.
        if (!SummaryFileLayout::isHealthUnitCode(fields[2]) || fields[3].isEmpty())
            return QStringLiteral("unidade inválida");
        if (!summary_.units->emplace(fields[1], ReportSummary::Unit{fields[2], fields[3]}).second)
            return QStringLiteral("equipe repetida");
        ++units_.lines;
        return QString();
    }

    QString category(const QStringList& fields)
    {
        const std::optional<QString> done = unavailability(
            fields, SummaryFileLayout::categoryUnavailableKind, categories_, summary_.categories,
            QStringLiteral("categorias dadas e indisponíveis"));
        if (done)
            return *done;
        if (!SummaryFileLayout::isOccupationCode(fields[3]))
            return QStringLiteral("CBO inválido");
        if (!summary_.categories->emplace(ReportSummary::Who{fields[1], fields[2]}, fields[3]).second)
            return QStringLiteral("equipe e profissional repetidos");
        ++categories_.lines;
        return QString();
    }

    QString outcome(const QStringList& fields)
    {
        const std::optional<QString> done = unavailability(
            fields, SummaryFileLayout::outcomeUnavailableKind, outcomes_, summary_.outcomes,
            QStringLiteral("desfechos dados e indisponíveis"));
        if (done)
            return *done;
        ReportSummary::Outcomes counts;
        qint64* const targets[] = {&counts.done, &counts.refused, &counts.absent, &counts.unknown};
        for (int i = 0; i < 4; ++i) {
            const std::optional<qint64> value = ReportFileReader::readCount(fields[3 + i]);
            if (!value)
                return QStringLiteral("número inválido");
            *targets[i] = *value;
        }
        if (!summary_.outcomes->emplace(ReportSummary::Who{fields[1], fields[2]}, counts).second)
            return QStringLiteral("equipe e profissional repetidos");
        ++outcomes_.lines;
        return QString();
    }

    QString identified(const QStringList& fields)
    {
        const std::optional<QString> done = unavailability(
            fields, SummaryFileLayout::identifiedUnavailableKind, identified_, summary_.identified,
            QStringLiteral("cidadãos identificados dados e indisponíveis"));
        if (done)
            return *done;
        const std::optional<qint64> value = ReportFileReader::readCount(fields[3]);
        if (!value)
            return QStringLiteral("número inválido");
        if (!summary_.identified->emplace(ReportSummary::Who{fields[1], fields[2]}, *value).second)
            return QStringLiteral("equipe e profissional repetidos");
        ++identified_.lines;
        return QString();
    }

    // A grouping's line or its absence; each grouping is held, empty, until then.
    QString grouping(const QStringList& fields)
    {
        const std::optional<CodeLabels::Grouping> named = CodeLabels::groupingNamed(fields[1]);
        if (!named)
            return QStringLiteral("agrupamento desconhecido");
        FactLines& given = groupings_[CodeLabels::indexOf(*named)];
        std::optional<std::map<ReportSummary::Who, ReportSummary::CodeCounts>>& held = summary_.groupings[fields[1]];
        const std::optional<QString> done = unavailability(
            fields, SummaryFileLayout::groupingUnavailableKind, given, held,
            QStringLiteral("agrupamento dado e indisponível"));
        if (done)
            return *done;
        // The writer trims the codes it keeps as the database holds them.
        const QString& code = fields[4];
        if (code != code.trimmed())
            return QStringLiteral("código inválido");
        const std::optional<qint64> value = ReportFileReader::readCount(fields[5]);
        if (!value)
            return QStringLiteral("número inválido");
        if (!codesOf(*held, fields[1], fields[2], fields[3]).emplace(code, *value).second)
            return QStringLiteral("equipe, profissional e código repetidos");
        ++given.lines;
        return QString();
    }

    // A team and professional's codes of a grouping. The writer gives them one after
    // another, so the last ones are kept at hand instead of looked up for each line.
    ReportSummary::CodeCounts& codesOf(std::map<ReportSummary::Who, ReportSummary::CodeCounts>& grouping,
                                       const QString& name, const QString& team, const QString& professional)
    {
        if (lastCodes_ == nullptr || lastGrouping_ != name || lastWho_.first != team || lastWho_.second != professional) {
            lastGrouping_ = name;
            lastWho_ = {team, professional};
            lastCodes_ = &grouping[lastWho_];
        }
        return *lastCodes_;
    }

    // Reads the counts of fields from `first` on into targets, in their order; false
    // when one is not a count.
    template <std::size_t count>
    static bool readCounts(const QStringList& fields, qsizetype first, const std::array<qint64*, count>& targets)
    {
        for (qint64* target : targets) {
            const std::optional<qint64> value = ReportFileReader::readCount(fields[first++]);
            if (!value)
                return false;
            *target = *value;
        }
        return true;
    }

    // A team, micro-area and agent's coverage of households or people.
    QString coverage(const QStringList& fields)
    {
        const std::optional<QString> done = unavailability(
            fields, SummaryFileLayout::coverageUnavailableKind, coverage_, summary_.coverage,
            QStringLiteral("cobertura dada e indisponível"));
        if (done)
            return *done;
        const bool households = fields[1] == latin1(SummaryFileLayout::householdsObject);
        if (!households && fields[1] != latin1(SummaryFileLayout::peopleObject))
            return QStringLiteral("cobertura de objeto desconhecido");
        if (!SummaryFileLayout::isMicroAreaCode(fields[3]))
            return QStringLiteral("microárea inválida");
        SummaryFileLayout::CoverageCounts counts;
        if (!readCounts(fields, 5, SummaryFileLayout::fieldsOf(counts)))
            return QStringLiteral("número inválido");
        if (!SummaryFileLayout::coverageHolds(counts))
            return QStringLiteral("contagens de cobertura que não conferem");
        const ReportSummary::CoverageKey key{households, fields[2], fields[3], fields[4]};
        if (!summary_.coverage->emplace(key, counts).second)
            return QStringLiteral("equipe, microárea e profissional repetidos");
        ++coverage_.lines;
        return QString();
    }

    // The months of a team, micro-area and agent's households, whose coverage line
    // came before.
    QString coverageMonths(const QStringList& fields)
    {
        const ReportSummary::CoverageKey key{true, fields[1], fields[2], fields[3]};
        if (!summary_.coverage)
            return QStringLiteral("meses de domicílios sem a sua linha de cobertura");
        const auto counts = summary_.coverage->find(key);
        if (counts == summary_.coverage->end())
            return QStringLiteral("meses de domicílios sem a sua linha de cobertura");
        SummaryFileLayout::CoverageMonths months;
        if (!readCounts(fields, 4, SummaryFileLayout::monthFieldsOf(months)))
            return QStringLiteral("número inválido");
        if (!SummaryFileLayout::coverageMonthsHold(counts->second, months))
            return QStringLiteral("meses de cobertura que não conferem");
        if (!summary_.coverageMonths.emplace(key, months).second)
            return QStringLiteral("equipe, microárea e profissional repetidos");
        return QString();
    }

    QString series(const QStringList& fields)
    {
        const std::optional<QDate> month = monthIn(fields[1]);
        const std::optional<qint64> value = ReportFileReader::readCount(fields[4]);
        if (!month || !value)
            return QStringLiteral("mês ou número inválido");
        const auto at = std::find_if(summary_.months.begin(), summary_.months.end(),
                                     [&](const ReportSummary::Month& m) { return m.month == *month; });
        if (at == summary_.months.end())
            return QStringLiteral("mês fora da série");
        std::vector<qint64>& counts = summary_.series[ReportSummary::Who{fields[2], fields[3]}];
        counts.resize(summary_.months.size(), -1);
        qint64& slot = counts[size_t(at - summary_.months.begin())];
        if (slot >= 0)
            return QStringLiteral("equipe, profissional e mês repetidos");
        slot = *value;
        return QString();
    }

    ReportSummary& summary_;
    const int version_;
    SummaryPart last_ = SummaryPart::Unit;
    FactLines units_;
    FactLines categories_;
    FactLines outcomes_;
    FactLines identified_;
    std::array<FactLines, CodeLabels::groupingCount> groupings_{};
    FactLines coverage_;
    // The codes the last grouping line added to (a map's elements stay where they are).
    QString lastGrouping_;
    ReportSummary::Who lastWho_;
    ReportSummary::CodeCounts* lastCodes_ = nullptr;
};

// The lines of the file without their line ends, or why they are not a summary's.
std::variant<QStringList, QString> summaryLinesOf(QByteArrayView bytes)
{
    if (bytes.size() > SummaryFileLayout::maxFileBytes)
        return QStringLiteral("arquivo grande demais");
    if (!bytes.endsWith('\n'))
        return QStringLiteral("arquivo incompleto");
    for (qsizetype start = 0; start < bytes.size();) {
        const qsizetype end = bytes.indexOf('\n', start);
        if (end + 1 - start > SummaryFileLayout::maxLineBytes)
            return QStringLiteral("linha longa demais");
        start = end + 1;
    }
    QStringList lines = ReportFileReader::decode(bytes.chopped(1)).split(u'\n');
    for (QString& line : lines) {
        if (line.endsWith(u'\r'))
            line.chop(1);
    }
    return lines;
}

} // namespace

std::variant<ReportSummary, QString> SummaryFileReader::read(QByteArrayView bytes)
{
    std::variant<QStringList, QString> split = summaryLinesOf(bytes);
    if (const QString* reason = std::get_if<QString>(&split))
        return *reason;
    const QStringList& lines = std::get<QStringList>(split);
    const auto fail = [](qsizetype index, const QString& reason) {
        return QStringLiteral("linha %1: %2").arg(index + 1).arg(reason);
    };

    const QStringList format = fieldsOf(lines.front());
    if (format.size() != 2 || format[0] != latin1(SummaryFileLayout::formatKind))
        return QStringLiteral("não é um resumo de relatório");
    const int version = format[1] == latin1(SummaryFileLayout::formatVersion)     ? 4
        : format[1] == latin1(SummaryFileLayout::thirdFormatVersion)                ? 3
        : format[1] == latin1(SummaryFileLayout::secondFormatVersion)               ? 2
        : format[1] == latin1(SummaryFileLayout::firstFormatVersion)                ? 1
                                                                                    : 0;
    if (version == 0)
        return QStringLiteral("versão %1 do resumo, que este servidor não lê").arg(format[1].left(16));

    ReportSummary summary;
    summary.version = version;
    constexpr qsizetype firstMonthLine = 2;
    const qsizetype bodyLine = firstMonthLine + SummaryFileLayout::seriesMonths;
    if (lines.size() < bodyLine + 1)
        return QStringLiteral("arquivo incompleto");
    const QStringList month = fieldsOf(lines[1]);
    const std::optional<QDate> reportMonth
        = month.size() == 2 && month[0] == latin1(SummaryFileLayout::monthKind) ? monthIn(month[1]) : std::nullopt;
    if (!reportMonth)
        return fail(1, QStringLiteral("competência inválida"));
    summary.month = *reportMonth;
    for (qsizetype i = firstMonthLine; i < bodyLine; ++i) {
        const QStringList fields = fieldsOf(lines[i]);
        const QDate expected = summary.month.addMonths(int(i - bodyLine + 1));
        if (fields.size() != 3 || fields[0] != latin1(SummaryFileLayout::seriesMonthKind)
            || monthIn(fields[1]) != expected
            || (fields[2] != latin1(SummaryFileLayout::warehouseSource)
                && fields[2] != latin1(SummaryFileLayout::sheetsSource)))
            return fail(i, QStringLiteral("mês da série inválido"));
        summary.months.push_back({expected, fields[2] == latin1(SummaryFileLayout::warehouseSource)});
    }

    // Until their lines or their absence say otherwise, the version's facts are held,
    // empty.
    summary.outcomes.emplace();
    summary.identified.emplace();
    if (version >= 2) {
        summary.units.emplace();
        summary.categories.emplace();
        for (const CodeLabels::Grouping grouping : CodeLabels::groupings)
            summary.groupings[CodeLabels::nameOf(grouping)].emplace();
    }
    if (version >= 3)
        summary.coverage.emplace();
    SummaryBody body(summary, version);
    const qsizetype endLine = lines.size() - 1;
    for (qsizetype i = bodyLine; i < endLine; ++i) {
        const QString reason = body.take(fieldsOf(lines[i]));
        if (!reason.isEmpty())
            return fail(i, reason);
    }
    const QStringList end = fieldsOf(lines[endLine]);
    if (end.size() != 2 || end[0] != latin1(SummaryFileLayout::endKind) || ReportFileReader::readCount(end[1]) != endLine)
        return fail(endLine, QStringLiteral("fim ausente ou que não confere"));
    const QString unfinished = body.finish();
    if (!unfinished.isEmpty())
        return fail(endLine, unfinished);
    return summary;
}

namespace {

// The report's visits per team and professional, those of no visit left out; nullopt
// when a count lies outside month.
std::optional<std::map<ReportSummary::Who, qint64>> summaryMonthTotals(const VisitReport& report, const QDate& month)
{
    std::map<ReportSummary::Who, qint64> totals;
    for (const VisitCount& count : report.counts) {
        if (count.visits == 0)
            continue;
        if (QDate(count.date.year(), count.date.month(), 1) != month)
            return std::nullopt;
        totals[{count.team, count.professional}] += count.visits;
    }
    return totals;
}

// Whether a grouping's codes add up, for every team and professional, to their visits
// in totals. Both maps are in the order of their team and professional, so they are
// walked together, the professionals whose codes add up to no visit passed over.
bool addsUp(const std::map<ReportSummary::Who, ReportSummary::CodeCounts>& grouping,
            const std::map<ReportSummary::Who, qint64>& totals)
{
    auto total = totals.begin();
    for (const auto& [who, codes] : grouping) {
        qint64 visits = 0;
        for (const auto& [code, count] : codes)
            visits += count;
        if (visits == 0)
            continue;
        if (total == totals.end() || total->first != who || total->second != visits)
            return false;
        ++total;
    }
    return total == totals.end();
}

} // namespace

bool SummaryFileReader::matches(const ReportSummary& summary, const VisitReport& report)
{
    // Counts of no visit say nothing either way.
    const std::optional<std::map<ReportSummary::Who, qint64>> totals = summaryMonthTotals(report, summary.month);
    if (!totals)
        return false;
    std::map<ReportSummary::Who, qint64> seriesTotals;
    for (const auto& [who, counts] : summary.series) {
        if (counts.back() != 0)
            seriesTotals[who] = counts.back();
    }
    if (seriesTotals != *totals)
        return false;
    if (summary.outcomes) {
        std::map<ReportSummary::Who, qint64> outcomeTotals;
        for (const auto& [who, outcome] : *summary.outcomes) {
            if (outcome.total() != 0)
                outcomeTotals[who] = outcome.total();
        }
        if (outcomeTotals != *totals)
            return false;
    }
    if (summary.identified) {
        for (const auto& [who, visits] : *summary.identified) {
            const auto total = totals->find(who);
            if (total == totals->end() || visits > total->second)
                return false;
        }
    }
    return true;
}

void SummaryFileReader::setAsideUnmatchedGroupings(ReportSummary& summary, const VisitReport& report)
{
    const std::optional<std::map<ReportSummary::Who, qint64>> totals = summaryMonthTotals(report, summary.month);
    const QString motive = QString::fromLatin1(SummaryFileLayout::nameOf(SummaryFileLayout::Grouping::Motive));
    for (auto& [name, counts] : summary.groupings) {
        if (counts && name != motive && !(totals && addsUp(*counts, *totals))) {
            counts.reset();
            summary.unmatchedGroupings.insert(name);
        }
    }
}
