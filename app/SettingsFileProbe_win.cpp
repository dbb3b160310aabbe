#include "app/SettingsFileProbe.h"

#include <QFile>
#include <QFileInfo>

SettingsFileProbe probeSettingsFile(const QString& path, qsizetype startBytes)
{
    SettingsFileProbe probe;
    const QFileInfo info(path);
    if (!info.exists())
        return probe;
    if (!info.isFile()) {
        probe.kind = SettingsFileProbe::Kind::NotRegular;
        return probe;
    }
    probe.kind = SettingsFileProbe::Kind::Regular;
    QFile file(path);
    if (file.open(QIODevice::ReadOnly))
        probe.start = file.read(startBytes);
    return probe;
}
