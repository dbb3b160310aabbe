#include "support/LibraryLayout.h"

#include "db/ClientLibrary.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <stdexcept>

namespace {

constexpr QFileDevice::Permissions kFolderMode = QFileDevice::ReadOwner | QFileDevice::WriteOwner
    | QFileDevice::ExeOwner | QFileDevice::ReadGroup | QFileDevice::ExeGroup | QFileDevice::ReadOther
    | QFileDevice::ExeOther;
constexpr QFileDevice::Permissions kFileMode =
    QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ReadGroup | QFileDevice::ReadOther;

} // namespace

QString LibraryLayout::systemClientLibrary()
{
#ifdef QUORVEL_TEST_CLIENT_LIBRARY
    // Windows has none of its own: the one the build made for the program.
    return QStringLiteral(QUORVEL_TEST_CLIENT_LIBRARY);
#else
    for (const char* candidate : {"/usr/lib/x86_64-linux-gnu/libpq.so.5", "/usr/lib/aarch64-linux-gnu/libpq.so.5",
                                  "/usr/lib/libpq.so.5"}) {
        const QFileInfo info(QString::fromLatin1(candidate));
        if (info.exists())
            return info.canonicalFilePath();
    }
    throw std::runtime_error("no system client library found");
#endif
}

QString LibraryLayout::markerLibrary()
{
    return QStringLiteral(QUORVEL_TEST_MARKER_LIBRARY);
}

QString LibraryLayout::layOut(const QString& folder, const QString& library)
{
    const QString location = QDir::fromNativeSeparators(ClientLibrary::locationIn(folder));
    const QString bitsFolder = QFileInfo(location).absolutePath();
    const QString libFolder = QFileInfo(bitsFolder).absolutePath();
    if (!QDir().mkpath(bitsFolder) || !QFile::setPermissions(libFolder, kFolderMode)
        || !QFile::setPermissions(bitsFolder, kFolderMode))
        throw std::runtime_error("cannot make the library's folders in " + folder.toStdString());
    if (!QFile::copy(library, location) || !QFile::setPermissions(location, kFileMode))
        throw std::runtime_error("cannot copy " + library.toStdString() + " to " + location.toStdString());
    return location;
}
