#pragma once

#include <QByteArray>
#include <QString>
#include <QtGlobal>

// What SettingsSource learns of its file before QSettings parses it, one file per
// platform (SettingsFileProbe_posix.cpp, SettingsFileProbe_win.cpp). It only looks:
// what is refused, and the words for it, are SettingsSource's.
struct SettingsFileProbe {
    enum class Kind {
        Missing,    // no file under the name
        Unreadable, // POSIX: there, but it could not be opened (Windows tells no such case)
        NotRegular, // a folder, a FIFO, a device
        Regular,
    };
    Kind kind = Kind::Missing;
    // A regular file's first bytes, as many as asked for or fewer: a shorter file, or
    // (Windows) one that could not be opened, gives fewer or none.
    QByteArray start;
    // POSIX: a regular file's permission bits of group and others. Always 0 on Windows,
    // where who may read the file is its access control list's business.
    unsigned openToOthers = 0;
};

// Looks at the file at `path`, following a symbolic link (the user's own configuration
// may well be one), and reads up to startBytes of it when it is a regular file. POSIX:
// opened without blocking, so a FIFO is told apart without waiting for a writer, and
// the file looked at is the file read.
SettingsFileProbe probeSettingsFile(const QString& path, qsizetype startBytes);
