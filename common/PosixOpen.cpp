/*
 * Repeats an interrupted openat and puts the result, -1 on failure included, into an owning
 * FileDescriptor.
 */
#include "common/PosixOpen.h"

#include <cerrno>

FileDescriptor PosixOpen::openAt(int folder, const QByteArray& path, int flags, mode_t mode)
{
    int fd = -1;
    do {
        fd = ::openat(folder, path.constData(), flags | O_CLOEXEC, mode);
    } while (fd < 0 && errno == EINTR);
    return FileDescriptor(fd);
}
