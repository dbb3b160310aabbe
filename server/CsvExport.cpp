#include "server/CsvExport.h"

#include "server/BrazilianText.h"
#include "server/ShownText.h"

#include <QDate>
#include <QString>

namespace {

// Whether a spreadsheet could take the field for a formula: its first character other
// than blanks is one that starts a formula, in the ASCII or the full-width form
// (spreadsheets read both), or it starts with a tab or carriage return.
bool looksLikeAFormula(QStringView field)
{
    if (field.isEmpty())
        return false;
    if (field.front() == u'\t' || field.front() == u'\r')
        return true;
    for (const QChar c : field) {
        if (c.isSpace())
            continue;
        return QStringView(u"=+-@\uFF1D\uFF0B\uFF0D\uFF20").contains(c);
    }
    return false;
}

void appendName(QString& out, const QString& name)
{
    QString field = ShownText::replaced(name);
    if (looksLikeAFormula(field))
        field.prepend(u'\'');
    if (field.contains(u';') || field.contains(u'"') || field.contains(u'\n') || field.contains(u'\r')) {
        field.replace(u'"', QStringLiteral("\"\""));
        field = u'"' + field + u'"';
    }
    out += field;
}

} // namespace

QByteArray csvExport(const VisitReport& report)
{
    QString text;
    text.reserve(qsizetype(report.counts.size()) * 64 + 64);
    text += QStringLiteral("\uFEFFEquipe;Profissional;Data;Visitas\r\n");
    // Formatting a date is slow and the counts of a day mostly come together.
    QDate lastDate;
    QString lastDateText;
    for (const VisitCount& count : report.counts) {
        if (count.date != lastDate) {
            lastDate = count.date;
            lastDateText = BrazilianText::date(count.date);
        }
        appendName(text, count.team);
        text += u';';
        appendName(text, count.professional);
        text += u';';
        text += lastDateText;
        text += u';';
        text += QString::number(count.visits);
        text += QLatin1StringView("\r\n");
    }
    return text.toUtf8();
}
