#pragma once

#include <QtGlobal>

// The memory of a running process on this machine, from /proc/PID/status; -1 when it
// cannot be read (the process has ended).
namespace ProcessMemory {

// Resident now (VmRSS), in bytes.
qint64 residentBytes(qint64 processId);

// The most it has been resident so far (VmHWM), in bytes.
qint64 peakResidentBytes(qint64 processId);

// False in a build under AddressSanitizer (the suite's second stage), whose shadow
// memory and quarantine of freed blocks (256 MiB) swell every process: a bound on
// resident memory says nothing about the program there.
#if defined(__SANITIZE_ADDRESS__)
inline constexpr bool boundsHold = false;
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
inline constexpr bool boundsHold = false;
#else
inline constexpr bool boundsHold = true;
#endif
#else
inline constexpr bool boundsHold = true;
#endif

} // namespace ProcessMemory
