#pragma once

#include <QString>
#include <QtGlobal>

#include <memory>
#include <optional>

class QFile;

// The report file, named here once, and which file on disk the writer made under
// that name. The writer creates it through createForWriting(); publishing reads it
// through openForReading(), which accepts only the very file that was created, so a
// name swapped for a link or another file in between is never sent.
//
// Our file is a regular file, not a symbolic link, with one name only, owned by the
// user running the program. When creation failed (or never ran), an earlier file of
// that name is read only when it is such a file.
class ReportFile {
public:
    static QString defaultName() { return QStringLiteral("relatorio.txt"); }

    // name: relative names are taken in the working directory at each call.
    explicit ReportFile(QString name = defaultName());

    const QString& name() const noexcept { return name_; }
    // Whether createForWriting() made the file this object names.
    bool wasCreated() const noexcept { return identity_.has_value(); }

    // Creates the file, or empties an existing one of our own, for writing, without
    // following a link and without blocking on a FIFO. Returns the descriptor (a
    // HANDLE on Windows), or -1 with the system's error number in error; a file that
    // is not ours gives the number of denied access. Forgets any earlier creation first.
    qintptr createForWriting(int& error);

    // Opens the file for reading, shared for reading and writing with other handles:
    // the created one when there was a creation, else an earlier one of our own.
    // Raises Failure "Cannot open file "<full path>". <system text>", with the text of
    // denied access for a file that is not the one created or not our own.
    std::unique_ptr<QFile> openForReading() const;

private:
    // Which file: device and inode (Windows: volume serial and file index).
    struct Identity {
        quint64 device = 0;
        quint64 inode = 0;
        bool operator==(const Identity&) const = default;
    };

    QString name_;
    std::optional<Identity> identity_;
};
