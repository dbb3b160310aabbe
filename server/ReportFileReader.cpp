#include "server/ReportFileReader.h"

#include "common/ReportFileLayout.h"

#include <QHash>
#include <QStringDecoder>

#include <algorithm>
#include <array>
#include <optional>
#include <utility>
#include <variant>
#include <vector>

namespace {

// The date forms read, in the order they are tried.
const std::array<QStringView, 3> datePatterns = {
    QStringView(ReportFileLayout::brazilianShortDate), u"yyyy-MM-dd", u"d/M/yyyy"};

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


QString visitsReason(QStringView text)
{
    if (text.startsWith(u'-') && allDigits(text.sliced(1)))
        return QStringLiteral("número de visitas negativo");
    if (allDigits(text))
        return QStringLiteral("número de visitas grande demais");
    return QStringLiteral("número de visitas inválido");
}

// The lines of a text, each without its line end (LF or CR LF), numbered from 1. A
// last line without a line end is a line; an empty text has none.
class Lines {
public:
    explicit Lines(QStringView text) : text_(text) {}

    // The next line into line; false at the end.
    bool next(QStringView& line)
    {
        if (start_ >= text_.size())
            return false;
        qsizetype end = text_.indexOf(u'\n', start_);
        const qsizetype following = end < 0 ? text_.size() : end + 1;
        if (end < 0)
            end = text_.size();
        line = text_.sliced(start_, end - start_);
        if (line.endsWith(u'\r'))
            line.chop(1);
        start_ = following;
        ++number_;
        return true;
    }

    qint64 number() const noexcept { return number_; }

private:
    QStringView text_;
    qsizetype start_ = 0;
    qint64 number_ = 0;
};

// One line's four fields, read; the names view into the line.
struct Fields {
    QDate date;
    QStringView team;
    QStringView professional;
    qint64 visits = 0;
};

// Reads the fields of one line after another, or says why a line is set aside.
class FieldReader {
public:
    // The fields, or the reason (in Portuguese) that the line is set aside.
    std::variant<Fields, QString> read(QStringView line)
    {
        if (line.isEmpty())
            return QStringLiteral("linha vazia");
        const qsizetype separators = line.count(ReportFileLayout::fieldSeparator);
        if (separators != 3) {
            return separators > 3 ? QStringLiteral("%1 campos em vez de 4: um nome contém \";\"").arg(separators + 1)
                                  : QStringLiteral("%1 campo(s) em vez de 4").arg(separators + 1);
        }
        const qsizetype first = line.indexOf(ReportFileLayout::fieldSeparator);
        const qsizetype second = line.indexOf(ReportFileLayout::fieldSeparator, first + 1);
        const qsizetype third = line.indexOf(ReportFileLayout::fieldSeparator, second + 1);
        const QStringView dateText = line.first(first);
        const QStringView visitsText = line.sliced(third + 1);

        // Consecutive lines mostly share their date.
        if (dateText != lastDateText_) {
            lastDate_ = parseDate(dateText);
            lastDateText_ = dateText;
        }
        if (!lastDate_.isValid())
            return QStringLiteral("data inválida");
        const std::optional<qint64> visits = ReportFileReader::readCount(visitsText);
        if (!visits)
            return visitsReason(visitsText);
        return Fields{lastDate_, line.sliced(first + 1, second - first - 1),
                      line.sliced(second + 1, third - second - 1), *visits};
    }

private:
    QStringView lastDateText_;
    QDate lastDate_;
};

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

// Adds up the fields of lines with the same team, professional and date into counts,
// in the order of their first line. The names fields view into must outlive it.
class Sums {
public:
    Sums(std::vector<VisitCount>& counts, qsizetype expectedLines) : counts_(counts)
    {
        counts_.reserve(size_t(expectedLines));
        index_.reserve(expectedLines);
    }

    void add(const Fields& fields)
    {
        const Key key{fields.team, fields.professional, fields.date};
        const auto found = index_.constFind(key);
        if (found != index_.cend()) {
            counts_[size_t(*found)].visits += fields.visits;
            return;
        }
        index_.insert(key, qsizetype(counts_.size()));
        counts_.push_back(VisitCount{names_.get(fields.team), names_.get(fields.professional), fields.date, fields.visits});
    }

private:
    std::vector<VisitCount>& counts_;
    QHash<Key, qsizetype> index_;
    Names names_;
};

} // namespace

std::optional<VisitReport> ReportFileReader::read(QByteArrayView bytes, const QDateTime& received)
{
    VisitReport report;
    report.received = received;
    const QString text = decode(bytes);
    Lines lines(text);
    FieldReader fields;
    // A line of a real file is some 55 bytes; a guess that saves most regrowing.
    Sums sums(report.counts, bytes.size() / 48);
    QStringView line;
    while (lines.next(line)) {
        // Checked before each line and at the end: reading stops soon after the limit.
        if (qsizetype(report.setAside.size()) > maxSetAsideLines)
            return std::nullopt;
        std::variant<Fields, QString> read = fields.read(line);
        if (QString* reason = std::get_if<QString>(&read))
            report.setAside.push_back(SetAsideLine{lines.number(), line.toString(), std::move(*reason)});
        else
            sums.add(std::get<Fields>(read));
    }
    if (qsizetype(report.setAside.size()) > maxSetAsideLines)
        return std::nullopt;
    return report;
}

QString ReportFileReader::decode(QByteArrayView bytes)
{
    QStringDecoder utf8(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    QString text = utf8(bytes);
    if (!utf8.hasError())
        return text;
    QStringDecoder windows1252("windows-1252");
    return windows1252(bytes);
}

std::optional<qint64> ReportFileReader::readCount(QStringView text)
{
    // Eighteen digits cannot overflow; leading zeros are allowed.
    while (text.size() > 1 && text.front() == u'0')
        text = text.sliced(1);
    if (text.size() > 18 || !allDigits(text))
        return std::nullopt;
    qint64 value = 0;
    for (QChar c : text)
        value = value * 10 + (c.unicode() - u'0');
    if (value > maxVisitsPerLine)
        return std::nullopt;
    return value;
}
