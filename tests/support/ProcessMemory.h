#pragma once

#include <QtGlobal>

// The memory of a running process on this machine, from /proc/PID/status; -1 when it
// cannot be read (the process has ended).
namespace ProcessMemory {

// Resident now (VmRSS), in bytes.
qint64 residentBytes(qint64 processId);

// The most it has been resident so far (VmHWM), in bytes.
qint64 peakResidentBytes(qint64 processId);

} // namespace ProcessMemory
