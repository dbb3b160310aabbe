#pragma once

#include "common/FileDescriptor.h"

#include <QByteArray>
#include <QDateTime>
#include <QString>
#include <QtGlobal>

#include <chrono>

struct stat;

// The folder the uploads land in, ROOT/ReportAddress::uploadFolder, read one report
// at a time.
class ReportStore {
public:
    // Larger files are refused: over five times the largest month of a large
    // municipality (about 3 MB), and small enough that reading one stays far below the
    // server's memory budget.
    static constexpr qint64 maxFileSize = 16 * 1024 * 1024;

    // A file written to less than this long ago may still be arriving: an upload
    // writes in pieces, and FTP clients pause between them far less than this.
    static constexpr std::chrono::milliseconds settleTime{2000};

    enum class Status {
        Found,
        NotFound,   // no such file, or not a regular file (a link, folder, device, pipe)
        TooLarge,   // over maxFileSize
        Unreadable, // the file system refused it (permissions, I/O error)
        Arriving,   // changed while it was read, or written to within settleTime
    };
    struct File {
        Status status = Status::NotFound;
        QByteArray bytes;    // with Found
        QDateTime modified;  // with Found: the time of the last write, in UTC
        // With Arriving: how long until it has been still for settleTime, when it
        // did not change while read; zero when it did.
        std::chrono::milliseconds settlesIn{0};
    };

    static QString folderUnder(const QString& root);

    explicit ReportStore(QString root);

    const QString& folder() const noexcept { return folder_; }

    // Reads the report called name, which must pass ReportAddress::isReportName, or else the report
    // called name in upper case. Opens the file
    // relative to the folder without following a symbolic link, and takes only a
    // regular file; never blocks on a pipe or device. A file still arriving is not
    // returned (Arriving). A modification time in the future counts as settled.
    File read(const QString& name) const;

    // Reads the summary uploaded beside the report called name (a name read() takes),
    // in the same way: the report's name as the program issues it, and the suffix.
    File readSummary(const QString& name) const;

private:
    // The descriptor of the file called name in the folder, or why there is none.
    struct Opened {
        FileDescriptor fd;
        Status failure = Status::Found; // when fd is not open
    };

    File readExactly(const QString& name) const;
    Opened openInFolder(const QString& name) const;
    // The file read from fd, which before described: Found once it did not change
    // while read and has been still for settleTime, otherwise Arriving.
    static File settled(const FileDescriptor& fd, const struct stat& before, QByteArray bytes);
    static File failed(Status status);

    QString folder_;
};
