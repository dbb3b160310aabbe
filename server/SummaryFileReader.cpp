#include "server/SummaryFileReader.h"

#include "common/ReportFileLayout.h"
#include "common/SummaryFileLayout.h"
#include "server/ReportFileReader.h"

#include <QStringList>

#include <algorithm>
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

// Reads the lines after the series' months into a summary.
class Body {
public:
    explicit Body(ReportSummary& summary) : summary_(summary) {}

    // Takes one line's fields; the reason it cannot, or an empty text.
    QString take(const QStringList& fields)
    {
        const QString& kind = fields.front();
        if (kind == latin1(SummaryFileLayout::outcomeKind) && fields.size() == 7)
            return outcome(fields);
        if (kind == latin1(SummaryFileLayout::identifiedKind) && fields.size() == 4)
            return identified(fields);
        if (kind == latin1(SummaryFileLayout::seriesKind) && fields.size() == 5)
            return series(fields);
        if (kind == latin1(SummaryFileLayout::outcomeUnavailableKind) && fields.size() == 1) {
            if (outcomeLines_ > 0 || outcomeUnavailable_)
                return QStringLiteral("desfechos dados e indisponíveis");
            outcomeUnavailable_ = true;
            summary_.outcomes.reset();
            return QString();
        }
        if (kind == latin1(SummaryFileLayout::identifiedUnavailableKind) && fields.size() == 1) {
            if (identifiedLines_ > 0 || identifiedUnavailable_)
                return QStringLiteral("cidadãos identificados dados e indisponíveis");
            identifiedUnavailable_ = true;
            summary_.identified.reset();
            return QString();
        }
        return QStringLiteral("linha de tipo desconhecido");
    }

    // Fills the months a team and professional has no line for with zero.
    void finish()
    {
        for (auto& [who, counts] : summary_.series)
            std::replace(counts.begin(), counts.end(), qint64(-1), qint64(0));
    }

private:
    QString outcome(const QStringList& fields)
    {
        if (outcomeUnavailable_)
            return QStringLiteral("desfechos dados e indisponíveis");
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
        ++outcomeLines_;
        return QString();
    }

    QString identified(const QStringList& fields)
    {
        if (identifiedUnavailable_)
            return QStringLiteral("cidadãos identificados dados e indisponíveis");
        const std::optional<qint64> value = ReportFileReader::readCount(fields[3]);
        if (!value)
            return QStringLiteral("número inválido");
        if (!summary_.identified->emplace(ReportSummary::Who{fields[1], fields[2]}, *value).second)
            return QStringLiteral("equipe e profissional repetidos");
        ++identifiedLines_;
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
    qsizetype outcomeLines_ = 0;
    qsizetype identifiedLines_ = 0;
    bool outcomeUnavailable_ = false;
    bool identifiedUnavailable_ = false;
};

// The lines of the file without their line ends, or why they are not a summary's.
std::variant<QStringList, QString> linesOf(QByteArrayView bytes)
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
    std::variant<QStringList, QString> split = linesOf(bytes);
    if (const QString* reason = std::get_if<QString>(&split))
        return *reason;
    const QStringList& lines = std::get<QStringList>(split);
    const auto fail = [](qsizetype index, const QString& reason) {
        return QStringLiteral("linha %1: %2").arg(index + 1).arg(reason);
    };

    const QStringList format = fieldsOf(lines.front());
    if (format.size() != 2 || format[0] != latin1(SummaryFileLayout::formatKind))
        return QStringLiteral("não é um resumo de relatório");
    if (format[1] != latin1(SummaryFileLayout::firstFormatVersion))
        return QStringLiteral("versão %1 do resumo, que este servidor não lê").arg(format[1].left(16));

    ReportSummary summary;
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

    // Until their lines or their absence say otherwise, both facts are held, empty.
    summary.outcomes.emplace();
    summary.identified.emplace();
    Body body(summary);
    const qsizetype endLine = lines.size() - 1;
    for (qsizetype i = bodyLine; i < endLine; ++i) {
        const QString reason = body.take(fieldsOf(lines[i]));
        if (!reason.isEmpty())
            return fail(i, reason);
    }
    const QStringList end = fieldsOf(lines[endLine]);
    if (end.size() != 2 || end[0] != latin1(SummaryFileLayout::endKind) || ReportFileReader::readCount(end[1]) != endLine)
        return fail(endLine, QStringLiteral("fim ausente ou que não confere"));
    body.finish();
    return summary;
}

bool SummaryFileReader::matches(const ReportSummary& summary, const VisitReport& report)
{
    // Counts of no visit say nothing either way.
    std::map<ReportSummary::Who, qint64> totals;
    for (const VisitCount& count : report.counts) {
        if (count.visits == 0)
            continue;
        if (QDate(count.date.year(), count.date.month(), 1) != summary.month)
            return false;
        totals[{count.team, count.professional}] += count.visits;
    }
    std::map<ReportSummary::Who, qint64> seriesTotals;
    for (const auto& [who, counts] : summary.series) {
        if (counts.back() != 0)
            seriesTotals[who] = counts.back();
    }
    if (seriesTotals != totals)
        return false;
    if (summary.outcomes) {
        std::map<ReportSummary::Who, qint64> outcomeTotals;
        for (const auto& [who, outcome] : *summary.outcomes) {
            if (outcome.total() != 0)
                outcomeTotals[who] = outcome.total();
        }
        if (outcomeTotals != totals)
            return false;
    }
    if (summary.identified) {
        for (const auto& [who, visits] : *summary.identified) {
            const auto total = totals.find(who);
            if (total == totals.end() || visits > total->second)
                return false;
        }
    }
    return true;
}
