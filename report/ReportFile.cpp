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

#if defined(Q_OS_WIN)
using NativeFile = HANDLE;
#else
using NativeFile = int;
#endif

// The created file, held open for reading it back; closed with the last copy.
class ReportFile::HeldFile {
public:
    explicit HeldFile(NativeFile file) : file_(file) {}
    ~HeldFile()
    {
#if defined(Q_OS_WIN)
        CloseHandle(file_);
#else
        ::close(file_);
#endif
    }
    HeldFile(const HeldFile&) = delete;
    HeldFile& operator=(const HeldFile&) = delete;

    NativeFile file() const { return file_; }

private:
    NativeFile file_;
};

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
bool isOwnRegularFile(HANDLE handle)
{
    BY_HANDLE_FILE_INFORMATION info{};
    return GetFileType(handle) == FILE_TYPE_DISK && GetFileInformationByHandle(handle, &info)
           && !(info.dwFileAttributes & (FILE_ATTRIBUTE_REPARSE_POINT | FILE_ATTRIBUTE_DIRECTORY))
           && info.nNumberOfLinks == 1;
}

HANDLE duplicate(HANDLE handle)
{
    HANDLE copy = INVALID_HANDLE_VALUE;
    if (!DuplicateHandle(GetCurrentProcess(), handle, GetCurrentProcess(), &copy, 0, FALSE,
                         DUPLICATE_SAME_ACCESS))
        return INVALID_HANDLE_VALUE;
    return copy;
}

// A C run-time descriptor for QFile, reading from the first byte; -1 on failure,
// with the handle closed.
int readableDescriptor(HANDLE handle)
{
    LARGE_INTEGER start{};
    if (!SetFilePointerEx(handle, start, nullptr, FILE_BEGIN)) {
        CloseHandle(handle);
        return -1;
    }
    const int fd = _open_osfhandle(reinterpret_cast<intptr_t>(handle), _O_RDONLY | _O_BINARY);
    if (fd < 0)
        CloseHandle(handle);
    return fd;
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

#endif

} // namespace

ReportFile::ReportFile(QString name) : name_(std::move(name)) {}

qintptr ReportFile::createForWriting(int& error)
{
    created_.reset();
#if defined(Q_OS_WIN)
    // Shared for reading only: other programs cannot open it for writing meanwhile.
    const HANDLE handle = openHandle(name_, GENERIC_WRITE, FILE_SHARE_READ, OPEN_ALWAYS);
    if (handle == INVALID_HANDLE_VALUE) {
        error = int(GetLastError());
        return -1;
    }
    if (!isOwnRegularFile(handle)) {
        CloseHandle(handle);
        error = deniedAccess;
        return -1;
    }
    // Held for reading only, so that other programs may write to the file again once
    // the writer has closed it.
    const HANDLE held = ReOpenFile(handle, GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE, 0);
    if (held == INVALID_HANDLE_VALUE || !SetEndOfFile(handle)) {
        error = int(GetLastError());
        if (held != INVALID_HANDLE_VALUE)
            CloseHandle(held);
        CloseHandle(handle);
        return -1;
    }
    created_ = std::make_shared<const HeldFile>(held);
    return reinterpret_cast<qintptr>(handle);
#else
    // Emptied only once it is known to be ours: a link or another user's file keeps
    // its contents.
    const int fd = openDescriptor(name_, O_WRONLY | O_CREAT);
    if (fd < 0) {
        error = openError();
        return -1;
    }
    // Held for reading only. While both are open the inode cannot be reused, so the
    // same device and inode mean the same file.
    const int held = openDescriptor(name_, O_RDONLY);
    int failure = 0;
    if (held < 0)
        failure = openError();
    else if (!isOwnRegularFile(fd) || !isSameFile(fd, held))
        failure = deniedAccess;
    else if (::ftruncate(fd, 0) != 0 || !makeBlocking(fd) || !makeBlocking(held))
        failure = errno;
    if (failure != 0) {
        if (held >= 0)
            ::close(held);
        ::close(fd);
        error = failure;
        return -1;
    }
    created_ = std::make_shared<const HeldFile>(held);
    return fd;
#endif
}

std::unique_ptr<QFile> ReportFile::openForReading() const
{
#if defined(Q_OS_WIN)
    int fd = -1;
    if (created_) {
        fd = readableDescriptor(duplicate(created_->file()));
    } else {
        const HANDLE handle =
            openHandle(name_, GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE, OPEN_EXISTING);
        if (handle == INVALID_HANDLE_VALUE)
            throw cannotOpen(name_, int(GetLastError()));
        if (!isOwnRegularFile(handle)) {
            CloseHandle(handle);
            throw cannotOpen(name_, deniedAccess);
        }
        fd = readableDescriptor(handle);
    }
    if (fd < 0)
        throw cannotOpen(name_, deniedAccess);
#else
    int fd = -1;
    if (created_) {
        // A descriptor of its own, read from the first byte; the writer left the
        // shared offset at the end.
        fd = ::fcntl(created_->file(), F_DUPFD_CLOEXEC, 0);
        if (fd < 0 || ::lseek(fd, 0, SEEK_SET) != 0) {
            const int error = errno;
            if (fd >= 0)
                ::close(fd);
            throw cannotOpen(name_, error);
        }
    } else {
        fd = openDescriptor(name_, O_RDONLY);
        if (fd < 0)
            throw cannotOpen(name_, openError());
        if (!isOwnRegularFile(fd) || !makeBlocking(fd)) {
            ::close(fd);
            throw cannotOpen(name_, deniedAccess);
        }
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
