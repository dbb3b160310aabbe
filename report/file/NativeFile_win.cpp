#include "report/file/NativeFile.h"

#include <qt_windows.h>

#include <algorithm>
#include <utility>

int NativeFile::writeSome(const char* data, qsizetype size, qsizetype& written) noexcept
{
    DWORD done = 0;
    const DWORD piece = DWORD(std::min<qsizetype>(size, qsizetype(1) << 30));
    if (!WriteFile(handle_, data, piece, &done, nullptr))
        return int(GetLastError());
    written = qsizetype(done);
    return 0;
}

int NativeFile::close() noexcept
{
    if (!isOpen())
        return 0;
    return CloseHandle(std::exchange(handle_, none)) ? 0 : int(GetLastError());
}

bool NativeFile::isAccessDenied(int error) noexcept
{
    return error == ERROR_ACCESS_DENIED;
}
