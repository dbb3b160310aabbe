// The report file on Windows: opened without following a reparse point (a symbolic
// link or junction); whose it is, is left to the file's access control list.
#include "report/file/ReportFile.h"

#include "common/Failure.h"

#include <QFile>

#include <fcntl.h>
#include <io.h>
#include <qt_windows.h>

const int ReportFile::deniedAccess = ERROR_ACCESS_DENIED;

namespace {

// Opens without following a reparse point; not open on failure, with GetLastError()
// telling why.
NativeFile openFile(const QString& name, DWORD access, DWORD share, DWORD disposition)
{
    const HANDLE handle = CreateFileW(reinterpret_cast<LPCWSTR>(name.utf16()), access, share, nullptr,
                                      disposition, FILE_ATTRIBUTE_NORMAL | FILE_FLAG_OPEN_REPARSE_POINT, nullptr);
    return handle == INVALID_HANDLE_VALUE ? NativeFile() : NativeFile(handle);
}

// NativeFile::Handle is HANDLE.
HANDLE handleOf(const NativeFile& file)
{
    return file.native();
}

// A file on disk with one name that is no reparse point.
bool isOwnRegularFile(const NativeFile& file)
{
    BY_HANDLE_FILE_INFORMATION info{};
    return GetFileType(handleOf(file)) == FILE_TYPE_DISK && GetFileInformationByHandle(handleOf(file), &info)
           && !(info.dwFileAttributes & (FILE_ATTRIBUTE_REPARSE_POINT | FILE_ATTRIBUTE_DIRECTORY))
           && info.nNumberOfLinks == 1;
}

// A second handle of the same file, not open on failure.
NativeFile duplicate(const NativeFile& file)
{
    HANDLE copy = INVALID_HANDLE_VALUE;
    if (!DuplicateHandle(GetCurrentProcess(), handleOf(file), GetCurrentProcess(), &copy, 0, FALSE,
                         DUPLICATE_SAME_ACCESS))
        return NativeFile();
    return NativeFile(copy);
}

} // namespace

NativeFile ReportFile::createForWriting()
{
    created_.reset();
    // Shared for reading only: other programs cannot open it for writing meanwhile.
    NativeFile file = openFile(name_, GENERIC_WRITE, FILE_SHARE_READ, OPEN_ALWAYS);
    if (!file.isOpen())
        throw Failure(NativeFile::failureText(int(GetLastError())));
    if (!isOwnRegularFile(file))
        throw Failure(NativeFile::failureText(deniedAccess));
    // Held for reading only, so that other programs may write to the file again once
    // the writer has closed it.
    const HANDLE held = ReOpenFile(handleOf(file), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE, 0);
    if (held == INVALID_HANDLE_VALUE)
        throw Failure(NativeFile::failureText(int(GetLastError())));
    auto heldFile = std::make_shared<const NativeFile>(held);
    if (!SetEndOfFile(handleOf(file)))
        throw Failure(NativeFile::failureText(int(GetLastError())));
    created_ = std::move(heldFile);
    return file;
}

NativeFile ReportFile::readableFile() const
{
    NativeFile file;
    if (created_) {
        file = duplicate(*created_);
    } else {
        file = openFile(name_, GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE, OPEN_EXISTING);
        if (!file.isOpen())
            throw Failure(cannotOpen(name_, int(GetLastError())));
        if (!isOwnRegularFile(file))
            throw Failure(cannotOpen(name_, deniedAccess));
    }
    LARGE_INTEGER start{};
    if (!file.isOpen() || !SetFilePointerEx(handleOf(file), start, nullptr, FILE_BEGIN))
        throw Failure(cannotOpen(name_, deniedAccess));
    return file;
}

// The descriptor owns the handle from the moment it is made: closing it closes both.
bool ReportFile::openReader(QFile& reader, NativeFile file)
{
    const int fd = _open_osfhandle(reinterpret_cast<intptr_t>(handleOf(file)), _O_RDONLY | _O_BINARY);
    if (fd < 0)
        return false;
    file.release();
    if (reader.open(fd, QIODevice::ReadOnly, QFileDevice::AutoCloseHandle))
        return true;
    _close(fd);
    return false;
}
