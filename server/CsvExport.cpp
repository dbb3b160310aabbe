#include "server/CsvExport.h"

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
    for (const VisitCount& count : report.counts) {
        appendName(text, count.team);
        text += u';';
        appendName(text, count.professional);
        text += u';';
        text += count.date.toString(u"dd/MM/yyyy");
        text += u';';
        text += QString::number(count.visits);
        text += QLatin1StringView("\r\n");
    }
    return text.toUtf8();
}
