#include "app/SettingsFileProbe.h"

#include "common/PosixOpen.h"

#include <QFile>

#include <cerrno>
#include <sys/stat.h>
#include <unistd.h>

SettingsFileProbe probeSettingsFile(const QString& path, qsizetype startBytes)
{
    SettingsFileProbe probe;
    const FileDescriptor fd = PosixOpen::openAt(AT_FDCWD, QFile::encodeName(path), O_RDONLY | O_NONBLOCK);
    if (!fd.isOpen()) {
        probe.kind = errno == ENOENT ? SettingsFileProbe::Kind::Missing : SettingsFileProbe::Kind::Unreadable;
        return probe;
    }
    struct stat status {};
    if (::fstat(fd.get(), &status) != 0 || !S_ISREG(status.st_mode)) {
        probe.kind = SettingsFileProbe::Kind::NotRegular;
        return probe;
    }
    probe.kind = SettingsFileProbe::Kind::Regular;
    probe.start.resize(startBytes);
    const ssize_t got = ::read(fd.get(), probe.start.data(), size_t(probe.start.size()));
    probe.start.resize(got > 0 ? qsizetype(got) : 0);
    probe.openToOthers = status.st_mode & (S_IRWXG | S_IRWXO);
    return probe;
}
