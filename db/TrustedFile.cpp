#include "db/TrustedFile.h"

#include "common/PosixOpen.h"

#include <QDir>
#include <QFile>
#include <QStringList>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// A folder is opened to be checked and searched, not read: one the user may only pass
// through (mode 0711) is fine.
constexpr int folderAccess = PosixOpen::searchOnlyFolder | O_DIRECTORY;

bool ownedByRootOrUser(const struct stat& st)
{
    return st.st_uid == 0 || st.st_uid == ::geteuid();
}

bool writableByGroupOrOthers(const struct stat& st)
{
    return (st.st_mode & (S_IWGRP | S_IWOTH)) != 0;
}

bool trustedFolder(int fd)
{
    struct stat st {};
    return ::fstat(fd, &st) == 0 && S_ISDIR(st.st_mode) && ownedByRootOrUser(st)
        && (!writableByGroupOrOthers(st) || (st.st_mode & S_ISVTX) != 0);
}

bool trustedFile(int fd)
{
    struct stat st {};
    return ::fstat(fd, &st) == 0 && S_ISREG(st.st_mode) && ownedByRootOrUser(st) && !writableByGroupOrOthers(st);
}

} // namespace

FileDescriptor openTrustedFile(const QString& path)
{
    const QString clean = QDir::cleanPath(path);
    if (!clean.startsWith(u'/'))
        return FileDescriptor();
    QStringList steps = clean.split(u'/', Qt::SkipEmptyParts);
    if (steps.isEmpty())
        return FileDescriptor();
    const QByteArray fileName = QFile::encodeName(steps.takeLast());

    FileDescriptor folder = PosixOpen::openAt(AT_FDCWD, QByteArrayLiteral("/"), folderAccess);
    if (!folder.isOpen() || !trustedFolder(folder.get()))
        return FileDescriptor();
    for (const QString& step : steps) {
        folder = PosixOpen::openAt(folder.get(), QFile::encodeName(step), folderAccess | O_NOFOLLOW);
        if (!folder.isOpen() || !trustedFolder(folder.get()))
            return FileDescriptor();
    }
    // Non-blocking, so that a FIFO planted under the name is refused rather than waited on.
    FileDescriptor file = PosixOpen::openAt(folder.get(), fileName, O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_NOCTTY);
    if (!file.isOpen() || !trustedFile(file.get()))
        return FileDescriptor();
    return file;
}
