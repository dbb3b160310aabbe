#pragma once

#include <sys/resource.h>

// The number of files the process may hold open, which bounds its connections.
namespace DescriptorLimit {

// Raises the soft limit to the hard one (systemd's LimitNOFILE, or the shell's) and
// returns the soft limit now in force; -1 when it cannot be read. A soft limit that
// cannot be raised stays as it was.
rlim_t raiseToHard();

} // namespace DescriptorLimit
