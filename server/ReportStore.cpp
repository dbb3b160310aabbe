#include "server/ReportStore.h"

#include "common/FileDescriptor.h"
#include "common/ReportAddress.h"

#include <QDir>
#include <QFile>

#include <algorithm>
#include <cerrno>
#include <ctime>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#include <utility>

namespace {

int openRetrying(int folder, const char* path, int flags)
{
    int fd = -1;
    do {
        fd = folder >= 0 ? ::openat(folder, path, flags) : ::open(path, flags);
    } while (fd < 0 && errno == EINTR);
    return fd;
}

bool sameFile(const struct stat& a, const struct stat& b)
{
    return a.st_size == b.st_size && a.st_mtim.tv_sec == b.st_mtim.tv_sec && a.st_mtim.tv_nsec == b.st_mtim.tv_nsec;
}

// How long ago the file was last written to; negative when its time is in the future.
std::chrono::nanoseconds age(const struct stat& info)
{
    struct timespec now {};
    ::clock_gettime(CLOCK_REALTIME, &now);
    return std::chrono::seconds(now.tv_sec - info.st_mtim.tv_sec) +
           std::chrono::nanoseconds(now.tv_nsec - info.st_mtim.tv_nsec);
}

ReportStore::Status statusOf(int error)
{
    switch (error) {
    case ENOENT:
    case ENOTDIR:
    case ELOOP:  // the name is a symbolic link
    case ENXIO:  // a socket or a device without a reader
        return ReportStore::Status::NotFound;
    default:
        return ReportStore::Status::Unreadable;
    }
}

} // namespace

QString ReportStore::folderUnder(const QString& root)
{
    return QDir(root).filePath(QString::fromUtf16(ReportAddress::uploadFolder));
}

ReportStore::ReportStore(QString root) : folder_(folderUnder(root))
{
}

ReportStore::File ReportStore::read(const QString& name) const
{
    File file = readExactly(name);
    // The desktop program writes upper-case names; an address typed in lower case
    // still finds its report.
    const QString upper = name.toUpper();
    if (file.status == Status::NotFound && upper != name)
        file = readExactly(upper);
    return file;
}

ReportStore::File ReportStore::readExactly(const QString& name) const
{
    File file;
    if (!ReportAddress::isReportName(name))
        return file;
    // O_PATH: the folder is only searched, never listed, so a drop box may deny the
    // report server the right to read it (server/vsftpd.conf's layout: mode 2310).
#ifdef O_PATH
    constexpr int folderAccess = O_PATH;
#else
    constexpr int folderAccess = O_RDONLY;
#endif
    const FileDescriptor folder(openRetrying(-1, QFile::encodeName(folder_).constData(),
                                         folderAccess | O_DIRECTORY | O_CLOEXEC));
    if (folder.get() < 0) {
        file.status = statusOf(errno);
        return file;
    }
    // O_NONBLOCK: opening a pipe must not wait for a writer.
    const FileDescriptor fd(openRetrying(folder.get(), name.toLatin1().constData(),
                                     O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_NOCTTY | O_CLOEXEC));
    if (fd.get() < 0) {
        file.status = statusOf(errno);
        return file;
    }
    struct stat info {};
    if (::fstat(fd.get(), &info) != 0) {
        file.status = Status::Unreadable;
        return file;
    }
    if (!S_ISREG(info.st_mode))
        return file;
    if (info.st_size > maxFileSize) {
        file.status = Status::TooLarge;
        return file;
    }

    // The file may grow while it is read (an upload still running): read at most one
    // byte past the limit to see that.
    QByteArray bytes(qsizetype(info.st_size) + 1, Qt::Uninitialized);
    qsizetype length = 0;
    while (length <= maxFileSize) {
        if (length == bytes.size())
            bytes.resize(std::min<qsizetype>(bytes.size() * 2, maxFileSize + 1));
        const ssize_t got = ::read(fd.get(), bytes.data() + length, size_t(bytes.size() - length));
        if (got < 0 && errno == EINTR)
            continue;
        if (got < 0) {
            file.status = Status::Unreadable;
            return file;
        }
        if (got == 0)
            break;
        length += got;
    }
    if (length > maxFileSize) {
        file.status = Status::TooLarge;
        return file;
    }
    struct stat after {};
    if (::fstat(fd.get(), &after) != 0) {
        file.status = Status::Unreadable;
        return file;
    }
    if (!sameFile(info, after) || length != info.st_size) {
        file.status = Status::Arriving;
        return file;
    }
    const std::chrono::nanoseconds sinceWritten = age(after);
    if (sinceWritten >= std::chrono::nanoseconds::zero() && sinceWritten < settleTime) {
        file.status = Status::Arriving;
        file.settlesIn = std::chrono::ceil<std::chrono::milliseconds>(settleTime - sinceWritten);
        return file;
    }
    bytes.truncate(length);
    file.status = Status::Found;
    file.bytes = std::move(bytes);
    file.modified = QDateTime::fromSecsSinceEpoch(info.st_mtim.tv_sec, Qt::UTC);
    return file;
}
