#include "report/publish/RemoteName.h"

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

    // 8-4-4-4-12 hexadecimal digits in capitals, 36 characters.
    return uid.toString(QUuid::WithoutBraces).toUpper();
}
