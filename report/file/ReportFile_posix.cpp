// The report file on POSIX systems: opened without following a link or waiting for a
// FIFO, ours when its owner is the user running the program.
#include "report/file/ReportFile.h"

#include "common/Failure.h"
#include "common/FileDescriptor.h"
#include "common/PosixOpen.h"

#include <QFile>

#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

const int ReportFile::deniedAccess = EACCES;

namespace {

// Opens without following a symbolic link and without waiting for a FIFO's other end.
FileDescriptor openDescriptor(const QString& name, int flags)
{
    return PosixOpen::openAt(AT_FDCWD, QFile::encodeName(name), flags | O_NOFOLLOW | O_NONBLOCK, 0666);
}

// The error of a failed openDescriptor: a link, or a FIFO without a reader, is denied.
int openError()
{
    return errno == ELOOP || errno == ENXIO ? EACCES : errno;
}

// A regular file with one name (no hard link elsewhere shares its contents), owned by
// the user running the program.
bool isOwnRegularFile(int fd)
{
    struct stat status {};
    return ::fstat(fd, &status) == 0 && S_ISREG(status.st_mode) && status.st_nlink == 1
           && status.st_uid == geteuid();
}

bool isSameFile(int one, int other)
{
    struct stat first {};
    struct stat second {};
    return ::fstat(one, &first) == 0 && ::fstat(other, &second) == 0 && first.st_dev == second.st_dev
           && first.st_ino == second.st_ino;
}

// Back to blocking reads and writes; true on success.
bool makeBlocking(int fd)
{
    const int flags = ::fcntl(fd, F_GETFL);
    return flags >= 0 && ::fcntl(fd, F_SETFL, flags & ~O_NONBLOCK) == 0;
}

} // namespace

NativeFile ReportFile::createForWriting()
{
    created_.reset();
    // Emptied only once it is known to be ours: a link or another user's file keeps
    // its contents.
    FileDescriptor fd = openDescriptor(name_, O_WRONLY | O_CREAT);
    if (!fd.isOpen())
        throw Failure(NativeFile::failureText(openError()));
    // Held for reading only. While both are open the inode cannot be reused, so the
    // same device and inode mean the same file.
    FileDescriptor held = openDescriptor(name_, O_RDONLY);
    if (!held.isOpen())
        throw Failure(NativeFile::failureText(openError()));
    if (!isOwnRegularFile(fd.get()) || !isSameFile(fd.get(), held.get()))
        throw Failure(NativeFile::failureText(deniedAccess));
    if (::ftruncate(fd.get(), 0) != 0 || !makeBlocking(fd.get()) || !makeBlocking(held.get()))
        throw Failure(NativeFile::failureText(errno));
    created_ = std::make_shared<const NativeFile>(held.release());
    return NativeFile(fd.release());
}

NativeFile ReportFile::readableFile() const
{
    if (created_) {
        // A descriptor of its own, read from the first byte; the writer left the
        // shared offset at the end.
        NativeFile file(::fcntl(created_->native(), F_DUPFD_CLOEXEC, 0));
        if (!file.isOpen() || ::lseek(file.native(), 0, SEEK_SET) != 0)
            throw Failure(cannotOpen(name_, errno));
        return file;
    }
    FileDescriptor fd = openDescriptor(name_, O_RDONLY);
    if (!fd.isOpen())
        throw Failure(cannotOpen(name_, openError()));
    if (!isOwnRegularFile(fd.get()) || !makeBlocking(fd.get()))
        throw Failure(cannotOpen(name_, deniedAccess));
    return NativeFile(fd.release());
}

// The system's descriptor is the run-time library's.
bool ReportFile::openReader(QFile& reader, NativeFile file)
{
    if (!reader.open(file.native(), QIODevice::ReadOnly, QFileDevice::AutoCloseHandle))
        return false;
    file.release();
    return true;
}
