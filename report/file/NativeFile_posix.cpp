#include "report/file/NativeFile.h"

#include <cerrno>
#include <unistd.h>
#include <utility>

int NativeFile::writeSome(const char* data, qsizetype size, qsizetype& written) noexcept
{
    ssize_t done = -1;
    do {
        done = ::write(handle_, data, size_t(size));
    } while (done < 0 && errno == EINTR);
    if (done < 0)
        return errno;
    written = qsizetype(done);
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
