#include "support/ProcessMemory.h"

#include <QByteArray>
#include <QFile>
#include <QString>

namespace {

// The value of a "Name:   1234 kB" line, in bytes.
qint64 statusBytes(qint64 processId, QByteArrayView field)
{
    QFile status(QStringLiteral("/proc/%1/status").arg(processId));
    if (!status.open(QIODevice::ReadOnly))
        return -1;
    for (const QByteArray& line : status.readAll().split('\n')) {
        if (line.startsWith(field) && line.size() > field.size() && line[field.size()] == ':')
            return line.mid(field.size() + 1).trimmed().split(' ').front().toLongLong() * 1024;
    }
    return -1;
}

} // namespace

qint64 ProcessMemory::residentBytes(qint64 processId)
{
    return statusBytes(processId, "VmRSS");
}

qint64 ProcessMemory::peakResidentBytes(qint64 processId)
{
    return statusBytes(processId, "VmHWM");
}
