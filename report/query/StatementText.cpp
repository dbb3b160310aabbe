#include "report/query/StatementText.h"

#include "common/Failure.h"

#include <QFile>
#include <QRegularExpression>

namespace {

// True when the line has "--" outside a '...' literal (a doubled quote stays inside).
bool hasTrailingComment(const QString& line)
{
    bool quoted = false;
    for (qsizetype i = 0; i < line.size(); ++i) {
        if (line[i] == u'\'')
            quoted = !quoted;
        else if (!quoted && line[i] == u'-' && i + 1 < line.size() && line[i + 1] == u'-')
            return true;
    }
    return false;
}

// A source's lines without whole-line comments, joined by one space and simplified.
QString joinedSource(const QString& source, const QString& name)
{
    QStringList kept;
    const QStringList lines = source.split(u'\n');
    for (qsizetype at = 0; at < lines.size(); ++at) {
        const QString& line = lines[at];
        if (line.trimmed().startsWith(QStringLiteral("--")))
            continue;
        if (hasTrailingComment(line))
            throw Failure(QStringLiteral("%1, line %2: a \"--\" comment after code would silence the rest of the "
                                         "statement; comments take whole lines")
                              .arg(name)
                              .arg(at + 1));
        kept.append(line);
    }
    return kept.join(u' ').simplified();
}

// A :name mark: not part of a "::" cast nor of a word.
const QRegularExpression& parameterMark()
{
    static const QRegularExpression mark(QStringLiteral("(?<![:\\w]):([A-Za-z_]\\w*)"));
    return mark;
}

} // namespace

StatementText StatementText::fromResource(const QString& path)
{
    return fromResources({path});
}

StatementText StatementText::fromResources(const QStringList& paths)
{
    QString source;
    for (const QString& path : paths) {
        QFile file(path);
        if (!file.open(QIODevice::ReadOnly))
            throw Failure(QStringLiteral("Cannot read %1").arg(path));
        source += QString::fromUtf8(file.readAll()) + u'\n';
    }
    return fromSource(source, paths.join(QStringLiteral(" + ")));
}

StatementText StatementText::fromSource(const QString& source, const QString& fileName)
{
    StatementText result;
    const QString joined = joinedSource(source, fileName);
    auto it = parameterMark().globalMatch(joined);
    while (it.hasNext()) {
        const QString name = it.next().captured(1).toLower();
        if (!result.order_.contains(name))
            result.order_.append(name);
    }
    result.text_ = joined;
    for (qsizetype i = 0; i < result.order_.size(); ++i) {
        const QRegularExpression mark(QStringLiteral("(?<![:\\w]):%1(?!\\w)").arg(result.order_[i]),
                                      QRegularExpression::CaseInsensitiveOption);
        result.text_.replace(mark, QStringLiteral("$%1").arg(i + 1));
    }
    return result;
}
