/*
 * Finds the title by string work alone, accepting both kinds of slash on every platform.
 */
#include "app/AppTitle.h"

#include <QString>

#include <algorithm>

QString applicationTitle(const QString& programPath)
{
    // Without a separator both searches give -1, so mid(0) keeps the whole string.
    const qsizetype slash = std::max(programPath.lastIndexOf(u'\\'), programPath.lastIndexOf(u'/'));
    QString name = programPath.mid(slash + 1);
    const qsizetype dot = name.indexOf(u'.');
    if (dot >= 0)
        name.truncate(dot);
    if (name.isEmpty())
        return name;
    return name.left(1) + name.mid(1).toLower();
}
