// The settings reader on any file content: it returns settings or raises Failure,
// never anything else.
#include "app/SettingsSource.h"
#include "common/Failure.h"

#include <QDateTime>
#include <QFile>
#include <QTemporaryDir>

#include <cstddef>
#include <cstdint>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    static QTemporaryDir folder;
    static const QString path = folder.filePath(QStringLiteral("Quorvel.ini"));
    static qint64 count = 0;
    {
        QFile file(path);
        if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate))
            std::abort();
        file.write(reinterpret_cast<const char*>(data), static_cast<qint64>(size));
        // Qt keeps what it parsed of a file while its size and time stay the same: a
        // new time for every input makes it read each one.
        file.setFileTime(QDateTime::fromMSecsSinceEpoch(++count * 1000), QFileDevice::FileModificationTime);
        // Readable by its owner only, as the reader asks of a file holding passwords.
        file.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner);
    }
    try {
        SettingsSource(path).read();
    } catch (const Failure&) {
        // A refusal with a message is a correct outcome.
    }
    return 0;
}
