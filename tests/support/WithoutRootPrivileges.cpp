/*
 * Makes a root test thread meet ordinary file permission checks by lowering its effective
 * capabilities, and puts them back on destruction. The constructor saves the effective words,
 * clears two bits and sets dropped_ only once the kernel has accepted the change; the destructor
 * goes by that flag. Both must run on the same thread, since the calls act on the calling one.
 */
#include "support/WithoutRootPrivileges.h"

#include "support/Wine.h"

#include <QtGlobal>

#include <cerrno>
#include <cstring>

#if defined(Q_OS_LINUX)
#include <linux/capability.h>
#include <sys/syscall.h>
#endif
#if defined(Q_OS_UNIX)
#include <unistd.h>
#endif

#if defined(Q_OS_LINUX)
namespace {

// Capability sets of version 3 span two 32-bit words.
static_assert(_LINUX_CAPABILITY_U32S_3 == 2);

// The 0 in the header is the pid field and means the calling thread.
struct CapabilitySets {
    __user_cap_header_struct header{_LINUX_CAPABILITY_VERSION_3, 0};
    __user_cap_data_struct data[_LINUX_CAPABILITY_U32S_3]{};
};

bool read(CapabilitySets& sets)
{
    return syscall(SYS_capget, &sets.header, sets.data) == 0;
}

bool write(CapabilitySets& sets)
{
    return syscall(SYS_capset, &sets.header, sets.data) == 0;
}

// Leaves the permitted set alone, which is what allows the destructor to raise the bit again.
// CAP_DAC_READ_SEARCH, number 2, is mask 4 in word 0.
void clear(CapabilitySets& sets, int capability)
{
    sets.data[CAP_TO_INDEX(capability)].effective &= ~CAP_TO_MASK(capability);
}

QString systemError(const char* call)
{
    return QStringLiteral("%1 failed: %2")
        .arg(QLatin1String(call), QString::fromLocal8Bit(std::strerror(errno)));
}

} // namespace
#endif

WithoutRootPrivileges::WithoutRootPrivileges()
{
#if defined(Q_OS_LINUX)
    if (geteuid() != 0)
        return;
    CapabilitySets sets;
    if (!read(sets)) {
        failure_ = systemError("capget");
        return;
    }
    for (int i = 0; i < _LINUX_CAPABILITY_U32S_3; ++i)
        savedEffective_[i] = sets.data[i].effective;
    clear(sets, CAP_DAC_OVERRIDE);
    clear(sets, CAP_DAC_READ_SEARCH);
    if (!write(sets)) {
        failure_ = systemError("capset");
        return;
    }
    dropped_ = true;
#elif defined(Q_OS_UNIX)
    if (geteuid() == 0)
        failure_ = QStringLiteral("running as root, and capabilities can be dropped on Linux only");
#elif defined(Q_OS_WIN)
    // Wine turns Windows' rights into the Unix ones of whoever runs it, and root's
    // override of them cannot be dropped from a Windows program.
    if (runningUnderWine())
        failure_ = QStringLiteral("Wine gives the Windows program the rights of the Unix user running it");
#endif
}

WithoutRootPrivileges::~WithoutRootPrivileges()
{
#if defined(Q_OS_LINUX)
    if (!dropped_)
        return;
    CapabilitySets sets;
    // Reads the sets afresh so that only the effective words are replaced.
    if (!read(sets))
        return;
    for (int i = 0; i < _LINUX_CAPABILITY_U32S_3; ++i)
        sets.data[i].effective = savedEffective_[i];
    write(sets);
#endif
}
