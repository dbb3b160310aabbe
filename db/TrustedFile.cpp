#include "db/TrustedFile.h"

#include "common/FileDescriptor.h"

#include <QDir>
#include <QFile>
#include <QStringList>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// A folder is opened to be checked and searched, not read: one the user may only pass
// through (mode 0711) is fine. O_PATH is Linux's; elsewhere reading is needed.
#ifdef O_PATH
constexpr int kFolderAccess = O_PATH;
#else
constexpr int kFolderAccess = O_RDONLY;
#endif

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

int openTrustedFile(const QString& path)
{
    const QString clean = QDir::cleanPath(path);
    if (!clean.startsWith(u'/'))
        return -1;
    QStringList steps = clean.split(u'/', Qt::SkipEmptyParts);
    if (steps.isEmpty())
        return -1;
    const QByteArray fileName = QFile::encodeName(steps.takeLast());

    FileDescriptor folder(::open("/", kFolderAccess | O_DIRECTORY | O_CLOEXEC));
    if (folder.get() < 0 || !trustedFolder(folder.get()))
        return -1;
    for (const QString& step : steps) {
        folder.reset(::openat(folder.get(), QFile::encodeName(step).constData(),
                              kFolderAccess | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC));
        if (folder.get() < 0 || !trustedFolder(folder.get()))
            return -1;
    }
    // Non-blocking, so that a FIFO planted under the name is refused rather than waited on.
    FileDescriptor file(::openat(folder.get(), fileName.constData(),
                             O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_NOCTTY | O_CLOEXEC));
    if (file.get() < 0 || !trustedFile(file.get()))
        return -1;
    return file.release();
}
