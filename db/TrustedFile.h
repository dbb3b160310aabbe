#pragma once

#include "common/FileDescriptor.h"

#include <QString>

// POSIX only. Opens `path` for reading only when nobody but root and the effective
// user could have put its content there:
// - the file is a regular file, owned by root or the user, not writable by group or
//   others;
// - every folder from / down to it is owned by root or the user and is not writable
//   by group or others, unless it carries the sticky bit (as /tmp does), which keeps
//   anyone else from renaming or removing what is not theirs;
// - no step is a symbolic link.
// Each step is opened relative to the folder before it without following links, so
// the file checked is the file opened even if names are swapped meanwhile. A path
// that is not absolute is refused. Returns the open, close-on-exec descriptor, or one
// that holds nothing when a step cannot be opened or fails a check.
FileDescriptor openTrustedFile(const QString& path);
