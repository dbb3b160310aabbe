#include "report/RemoteName.h"

#include "common/Failure.h"

#include <QString>

#include <utility>

RemoteName::RemoteName() : RemoteName([] { return QUuid::createUuid(); }) {}

RemoteName::RemoteName(UuidSource source) : source_(std::move(source)) {}

QString RemoteName::create() const
{
    const QUuid uid = source_();
    if (uid.isNull())
        throw Failure(QStringLiteral("Could not create the report's remote name"));

    // The braced form is 38 characters: "{", 8-4-4-4-12 digits, "}". The first "{"
    // and then the first "}" are removed, leaving 36.
    QString name = uid.toString(QUuid::WithBraces).toUpper();
    const qsizetype open = name.indexOf(u'{');
    if (open >= 0)
        name.remove(open, 1);
    const qsizetype close = name.indexOf(u'}');
    if (close >= 0)
        name.remove(close, 1);
    return name;
}
