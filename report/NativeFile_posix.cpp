#include "report/NativeFile.h"

#include <cerrno>
#include <unistd.h>
#include <utility>

int NativeFile::write(const char* data, qsizetype size) noexcept
{
    while (size > 0) {
        const ssize_t written = ::write(handle_, data, size_t(size));
        if (written < 0) {
            if (errno == EINTR)
                continue;
            return errno;
        }
        data += written;
        size -= qsizetype(written);
    }
    return 0;
}

int NativeFile::close() noexcept
{
    if (!isOpen())
        return 0;
    // Linux releases the descriptor even when close reports EINTR, so no retry.
    return ::close(std::exchange(handle_, none)) == 0 || errno == EINTR ? 0 : errno;
}

bool NativeFile::isAccessDenied(int error) noexcept
{
    return error == EACCES || error == EPERM;
}
