#include "report/StatementText.h"

#include "common/Failure.h"

#include <QFile>
#include <QRegularExpression>

namespace {

// A resource's lines without whole-line comments, joined by one space and simplified.
QString joinedResource(const QString& path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        throw Failure(QStringLiteral("Cannot read %1").arg(path));
    QStringList kept;
    for (const QString& line : QString::fromUtf8(file.readAll()).split(u'\n')) {
        if (!line.trimmed().startsWith(QStringLiteral("--")))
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
    StatementText result;
    const QString joined = joinedResource(path);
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
