#include "server/CsvExport.h"

#include <QDate>
#include <QString>

namespace {

void appendName(QString& out, const QString& name)
{
    QString field = name;
    if (!field.isEmpty()) {
        const QChar first = field.front();
        if (first == u'=' || first == u'+' || first == u'-' || first == u'@' || first == u'\t' || first == u'\r')
            field.prepend(u'\'');
    }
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
            lastDateText = count.date.toString(u"dd/MM/yyyy");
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
