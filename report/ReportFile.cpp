#include "report/ReportFile.h"

#include "common/Failure.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <utility>

#if defined(Q_OS_WIN)
#include <fcntl.h>
#include <io.h>
#include <qt_windows.h>
#else
#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#endif

namespace {

#if defined(Q_OS_WIN)
const int deniedAccess = ERROR_ACCESS_DENIED;
#else
const int deniedAccess = EACCES;
#endif

// "Cannot open file "<full path>". <system text>", as the run-time library says it.
Failure cannotOpen(const QString& name, int error)
{
    const QString fullPath = QDir::toNativeSeparators(QFileInfo(name).absoluteFilePath());
    return Failure(QStringLiteral("Cannot open file \"%1\". %2").arg(fullPath, qt_error_string(error)));
}

#if defined(Q_OS_WIN)

// Opens without following a reparse point (a symbolic link or junction).
HANDLE openHandle(const QString& name, DWORD access, DWORD share, DWORD disposition)
{
    return CreateFileW(reinterpret_cast<LPCWSTR>(name.utf16()), access, share, nullptr, disposition,
                       FILE_ATTRIBUTE_NORMAL | FILE_FLAG_OPEN_REPARSE_POINT, nullptr);
}

// A file on disk with one name that is no reparse point. Ownership is left to the
// file's access control list.
bool isOwnRegularFile(HANDLE handle, BY_HANDLE_FILE_INFORMATION& info)
{
    return GetFileType(handle) == FILE_TYPE_DISK && GetFileInformationByHandle(handle, &info)
           && !(info.dwFileAttributes & (FILE_ATTRIBUTE_REPARSE_POINT | FILE_ATTRIBUTE_DIRECTORY))
           && info.nNumberOfLinks == 1;
}

#else

// Opens without following a symbolic link and without waiting for a FIFO's other end.
int openDescriptor(const QString& name, int flags)
{
    const QByteArray path = QFile::encodeName(name);
    int fd = -1;
    do {
        fd = ::open(path.constData(), flags | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC, 0666);
    } while (fd < 0 && errno == EINTR);
    return fd;
}

// The error of a failed openDescriptor: a link, or a FIFO without a reader, is denied.
int openError()
{
    return errno == ELOOP || errno == ENXIO ? deniedAccess : errno;
}

bool isOwnRegularFile(const struct stat& status)
{
    return S_ISREG(status.st_mode) && status.st_nlink == 1 && status.st_uid == geteuid();
}

// Back to blocking reads and writes; true on success.
bool makeBlocking(int fd)
{
    const int flags = ::fcntl(fd, F_GETFL);
    return flags >= 0 && ::fcntl(fd, F_SETFL, flags & ~O_NONBLOCK) == 0;
}

#endif

} // namespace

ReportFile::ReportFile(QString name) : name_(std::move(name)) {}

qintptr ReportFile::createForWriting(int& error)
{
    identity_.reset();
#if defined(Q_OS_WIN)
    // Shared for reading only: other programs cannot open it for writing meanwhile.
    const HANDLE handle = openHandle(name_, GENERIC_WRITE, FILE_SHARE_READ, OPEN_ALWAYS);
    if (handle == INVALID_HANDLE_VALUE) {
        error = int(GetLastError());
        return -1;
    }
    BY_HANDLE_FILE_INFORMATION info{};
    if (!isOwnRegularFile(handle, info)) {
        CloseHandle(handle);
        error = deniedAccess;
        return -1;
    }
    if (!SetEndOfFile(handle)) {
        error = int(GetLastError());
        CloseHandle(handle);
        return -1;
    }
    identity_ = Identity{info.dwVolumeSerialNumber,
                         (quint64(info.nFileIndexHigh) << 32) | info.nFileIndexLow};
    return reinterpret_cast<qintptr>(handle);
#else
    // Emptied only once it is known to be ours: a link or another user's file keeps
    // its contents.
    const int fd = openDescriptor(name_, O_WRONLY | O_CREAT);
    if (fd < 0) {
        error = openError();
        return -1;
    }
    struct stat status {};
    int failure = 0;
    if (::fstat(fd, &status) != 0)
        failure = errno;
    else if (!isOwnRegularFile(status))
        failure = deniedAccess;
    else if (::ftruncate(fd, 0) != 0 || !makeBlocking(fd))
        failure = errno;
    if (failure != 0) {
        ::close(fd);
        error = failure;
        return -1;
    }
    identity_ = Identity{quint64(status.st_dev), quint64(status.st_ino)};
    return fd;
#endif
}

std::unique_ptr<QFile> ReportFile::openForReading() const
{
#if defined(Q_OS_WIN)
    const HANDLE handle =
        openHandle(name_, GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE, OPEN_EXISTING);
    if (handle == INVALID_HANDLE_VALUE)
        throw cannotOpen(name_, int(GetLastError()));
    BY_HANDLE_FILE_INFORMATION info{};
    const bool regular = isOwnRegularFile(handle, info);
    const Identity found{info.dwVolumeSerialNumber,
                         (quint64(info.nFileIndexHigh) << 32) | info.nFileIndexLow};
    if (!regular || (identity_ && found != *identity_)) {
        CloseHandle(handle);
        throw cannotOpen(name_, deniedAccess);
    }
    const int fd = _open_osfhandle(reinterpret_cast<intptr_t>(handle), _O_RDONLY | _O_BINARY);
    if (fd < 0) {
        CloseHandle(handle);
        throw cannotOpen(name_, deniedAccess);
    }
#else
    const int fd = openDescriptor(name_, O_RDONLY);
    if (fd < 0)
        throw cannotOpen(name_, openError());
    struct stat status {};
    if (::fstat(fd, &status) != 0) {
        const int error = errno;
        ::close(fd);
        throw cannotOpen(name_, error);
    }
    const bool ours = identity_ ? S_ISREG(status.st_mode)
                                      && Identity{quint64(status.st_dev), quint64(status.st_ino)} == *identity_
                                : isOwnRegularFile(status);
    if (!ours || !makeBlocking(fd)) {
        ::close(fd);
        throw cannotOpen(name_, deniedAccess);
    }
#endif
    auto file = std::make_unique<QFile>(name_);
    if (!file->open(fd, QIODevice::ReadOnly, QFileDevice::AutoCloseHandle)) {
#if defined(Q_OS_WIN)
        _close(fd);
#else
        ::close(fd);
#endif
        throw cannotOpen(name_, deniedAccess);
    }
    return file;
}
