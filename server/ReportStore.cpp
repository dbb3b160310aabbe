#include "server/ReportStore.h"

#include "common/FileDescriptor.h"
#include "common/PosixOpen.h"
#include "common/ReportAddress.h"

#include <QDir>
#include <QFile>

#include <algorithm>
#include <cerrno>
#include <ctime>
#include <optional>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#include <utility>

namespace {

// Reads fd to its end, but no more than limit + 1 bytes, so that a file past the limit
// shows as longer than it; nothing on a read error. sizeHint: the size expected.
std::optional<QByteArray> readAtMost(const FileDescriptor& fd, qsizetype sizeHint, qsizetype limit)
{
    QByteArray bytes(std::min(sizeHint, limit) + 1, Qt::Uninitialized);
    qsizetype length = 0;
    while (length <= limit) {
        if (length == bytes.size())
            bytes.resize(std::min<qsizetype>(bytes.size() * 2, limit + 1));
        const ssize_t got = ::read(fd.get(), bytes.data() + length, size_t(bytes.size() - length));
        if (got < 0 && errno == EINTR)
            continue;
        if (got < 0)
            return std::nullopt;
        if (got == 0)
            break;
        length += got;
    }
    bytes.truncate(length);
    return bytes;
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

ReportStore::File ReportStore::readSummary(const QString& name) const
{
    if (!ReportAddress::isReportName(name))
        return failed(Status::NotFound);
    return readExactly(ReportAddress::summaryName(name.toUpper()));
}

ReportStore::File ReportStore::readExactly(const QString& name) const
{
    // Only names that hold no separator reach the file system.
    if (!ReportAddress::isReportName(name) && !ReportAddress::isIssuedSummaryName(name))
        return failed(Status::NotFound);
    const Opened opened = openInFolder(name);
    if (!opened.fd.isOpen())
        return failed(opened.failure);
    struct stat info {};
    if (::fstat(opened.fd.get(), &info) != 0)
        return failed(Status::Unreadable);
    if (!S_ISREG(info.st_mode))
        return failed(Status::NotFound);
    if (info.st_size > maxFileSize)
        return failed(Status::TooLarge);
    // The file may grow while it is read (an upload still running).
    std::optional<QByteArray> bytes = readAtMost(opened.fd, qsizetype(info.st_size), maxFileSize);
    if (!bytes)
        return failed(Status::Unreadable);
    if (bytes->size() > maxFileSize)
        return failed(Status::TooLarge);
    return settled(opened.fd, info, std::move(*bytes));
}

ReportStore::Opened ReportStore::openInFolder(const QString& name) const
{
    // The drop box may deny the report server the right to list the folder
    // (deploy/vsftpd.conf's layout: mode 2310).
    const FileDescriptor folder = PosixOpen::openAt(AT_FDCWD, QFile::encodeName(folder_),
                                                    PosixOpen::searchOnlyFolder | O_DIRECTORY);
    if (!folder.isOpen())
        return {FileDescriptor(), statusOf(errno)};
    // O_NONBLOCK: opening a pipe must not wait for a writer.
    FileDescriptor fd = PosixOpen::openAt(folder.get(), name.toLatin1(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_NOCTTY);
    const Status failure = fd.isOpen() ? Status::Found : statusOf(errno);
    return {std::move(fd), failure};
}

ReportStore::File ReportStore::settled(const FileDescriptor& fd, const struct stat& before, QByteArray bytes)
{
    struct stat after {};
    if (::fstat(fd.get(), &after) != 0)
        return failed(Status::Unreadable);
    if (!sameFile(before, after) || bytes.size() != before.st_size)
        return failed(Status::Arriving);
    const std::chrono::nanoseconds sinceWritten = age(after);
    if (sinceWritten >= std::chrono::nanoseconds::zero() && sinceWritten < settleTime) {
        File file = failed(Status::Arriving);
        file.settlesIn = std::chrono::ceil<std::chrono::milliseconds>(settleTime - sinceWritten);
        return file;
    }
    File file;
    file.status = Status::Found;
    file.bytes = std::move(bytes);
    file.modified = QDateTime::fromSecsSinceEpoch(before.st_mtim.tv_sec, Qt::UTC);
    return file;
}

ReportStore::File ReportStore::failed(Status status)
{
    File file;
    file.status = status;
    return file;
}
