#include "server/ReportFileReader.h"

#include "common/ReportFileLayout.h"

#include <QHash>
#include <QStringDecoder>

#include <algorithm>
#include <array>
#include <optional>

namespace {

// The date forms read, in the order they are tried.
const std::array<QStringView, 3> datePatterns = {
    QStringView(ReportFileLayout::brazilianShortDate), u"yyyy-MM-dd", u"d/M/yyyy"};

QString decode(QByteArrayView bytes)
{
    QStringDecoder utf8(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    QString text = utf8(bytes);
    if (!utf8.hasError())
        return text;
    QStringDecoder windows1252("windows-1252");
    return windows1252(bytes);
}

// Reads digits at text[pos], at least min and at most max of them; nullopt when fewer.
std::optional<int> digits(QStringView text, qsizetype& pos, int min, int max)
{
    int value = 0;
    int count = 0;
    while (count < max && pos < text.size() && text[pos] >= u'0' && text[pos] <= u'9') {
        value = value * 10 + (text[pos].unicode() - u'0');
        ++pos;
        ++count;
    }
    if (count < min)
        return std::nullopt;
    return value;
}

// A date in a pattern of "d", "dd", "M", "MM", "yyyy" and literal characters: "dd"
// takes exactly two digits, "d" one or two. Returns an invalid date when the text
// does not match or names no day of the calendar.
QDate dateIn(QStringView text, QStringView pattern)
{
    qsizetype pos = 0;
    int day = 0;
    int month = 0;
    int year = 0;
    for (qsizetype p = 0; p < pattern.size();) {
        const QChar token = pattern[p];
        qsizetype run = 1;
        while (p + run < pattern.size() && pattern[p + run] == token)
            ++run;
        std::optional<int> value;
        if (token == u'd' || token == u'M') {
            value = run == 2 ? digits(text, pos, 2, 2) : digits(text, pos, 1, 2);
            (token == u'd' ? day : month) = value.value_or(0);
        } else if (token == u'y') {
            value = digits(text, pos, int(run), int(run));
            year = value.value_or(0);
        } else {
            for (qsizetype i = 0; i < run; ++i, ++pos) {
                if (pos >= text.size() || text[pos] != token)
                    return QDate();
            }
            value = 0;
        }
        if (!value)
            return QDate();
        p += run;
    }
    if (pos != text.size())
        return QDate();
    return QDate(year, month, day);
}

QDate parseDate(QStringView text)
{
    for (QStringView pattern : datePatterns) {
        const QDate date = dateIn(text, pattern);
        if (date.isValid())
            return date;
    }
    return QDate();
}

bool allDigits(QStringView text)
{
    return !text.isEmpty()
        && std::all_of(text.begin(), text.end(), [](QChar c) { return c >= u'0' && c <= u'9'; });
}

// A whole number of decimal digits only, at most ReportFileReader::maxVisitsPerLine.
std::optional<qint64> parseVisits(QStringView text)
{
    // Eighteen digits cannot overflow; leading zeros are allowed.
    while (text.size() > 1 && text.front() == u'0')
        text = text.sliced(1);
    if (text.size() > 18 || !allDigits(text))
        return std::nullopt;
    qint64 value = 0;
    for (QChar c : text)
        value = value * 10 + (c.unicode() - u'0');
    if (value > ReportFileReader::maxVisitsPerLine)
        return std::nullopt;
    return value;
}

QString visitsReason(QStringView text)
{
    if (text.startsWith(u'-') && allDigits(text.sliced(1)))
        return QStringLiteral("número de visitas negativo");
    if (allDigits(text))
        return QStringLiteral("número de visitas grande demais");
    return QStringLiteral("número de visitas inválido");
}

// One shared copy of each name, however many counts carry it.
class Names {
public:
    QString get(QStringView name)
    {
        auto found = names_.constFind(name);
        if (found == names_.cend())
            found = names_.insert(name, name.toString());
        return *found;
    }

private:
    QHash<QStringView, QString> names_;
};

struct Key {
    QStringView team;
    QStringView professional;
    QDate date;
    friend bool operator==(const Key&, const Key&) = default;
};

size_t qHash(const Key& key, size_t seed) noexcept
{
    return qHashMulti(seed, key.team, key.professional, key.date.toJulianDay());
}

} // namespace

VisitReport ReportFileReader::read(QByteArrayView bytes, const QDateTime& received)
{
    VisitReport report;
    report.received = received;
    const QString text = decode(bytes);
    const QStringView all(text);

    // Keys view into text, which outlives the map.
    QHash<Key, qsizetype> index;
    Names names;
    QStringView lastDateText;
    QDate lastDate;
    qint64 lineNumber = 0;
    for (qsizetype start = 0; start < all.size();) {
        qsizetype end = all.indexOf(u'\n', start);
        const qsizetype next = end < 0 ? all.size() : end + 1;
        if (end < 0)
            end = all.size();
        QStringView line = all.sliced(start, end - start);
        if (line.endsWith(u'\r'))
            line.chop(1);
        start = next;
        ++lineNumber;

        const auto setAside = [&](QString reason) {
            report.setAside.push_back(SetAsideLine{lineNumber, line.toString(), std::move(reason)});
        };
        if (line.isEmpty()) {
            setAside(QStringLiteral("linha vazia"));
            continue;
        }
        const qsizetype separators = line.count(ReportFileLayout::fieldSeparator);
        if (separators != 3) {
            setAside(separators > 3
                         ? QStringLiteral("%1 campos em vez de 4: um nome contém \";\"").arg(separators + 1)
                         : QStringLiteral("%1 campo(s) em vez de 4").arg(separators + 1));
            continue;
        }
        const qsizetype first = line.indexOf(ReportFileLayout::fieldSeparator);
        const qsizetype second = line.indexOf(ReportFileLayout::fieldSeparator, first + 1);
        const qsizetype third = line.indexOf(ReportFileLayout::fieldSeparator, second + 1);
        const QStringView dateText = line.first(first);
        const QStringView team = line.sliced(first + 1, second - first - 1);
        const QStringView professional = line.sliced(second + 1, third - second - 1);
        const QStringView visitsText = line.sliced(third + 1);

        // Consecutive lines mostly share their date.
        if (dateText != lastDateText) {
            lastDate = parseDate(dateText);
            lastDateText = dateText;
        }
        if (!lastDate.isValid()) {
            setAside(QStringLiteral("data inválida"));
            continue;
        }
        const std::optional<qint64> visits = parseVisits(visitsText);
        if (!visits) {
            setAside(visitsReason(visitsText));
            continue;
        }

        const Key key{team, professional, lastDate};
        const auto found = index.constFind(key);
        if (found != index.cend()) {
            report.counts[size_t(*found)].visits += *visits;
            continue;
        }
        index.insert(key, qsizetype(report.counts.size()));
        report.counts.push_back(VisitCount{names.get(team), names.get(professional), lastDate, *visits});
    }
    return report;
}
