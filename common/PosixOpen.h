#pragma once

#include "common/FileDescriptor.h"

#include <QByteArray>

#include <fcntl.h>
#include <sys/types.h>

// POSIX only: opening files the one way the programs do.
namespace PosixOpen {

// The access to open a folder with that is only walked through to a name in it, never
// listed: O_PATH where the system has it (Linux), so that a folder the user may only
// pass through (mode 0711, or the drop box's 2310) still opens; elsewhere reading.
#ifdef O_PATH
inline constexpr int searchOnlyFolder = O_PATH;
#else
inline constexpr int searchOnlyFolder = O_RDONLY;
#endif

// openat(2) of path in folder (AT_FDCWD: the working directory; an absolute path
// ignores it), close-on-exec, retried while a signal interrupts it. On failure the
// descriptor holds nothing and errno says why.
FileDescriptor openAt(int folder, const QByteArray& path, int flags, mode_t mode = 0);

} // namespace PosixOpen
