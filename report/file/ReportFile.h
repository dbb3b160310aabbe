#pragma once

#include "report/file/NativeFile.h"

#include <QString>

#include <memory>

class QFile;

// The report file, named here once, and the file on disk the writer made under that
// name. The writer creates it through createForWriting(); publishing reads it through
// openForReading(), from the very file that was created (this object holds it open),
// so a name swapped for a link or another file in between changes nothing sent.
//
// Our file is a regular file, not a symbolic link, with one name only, owned by the
// user running the program. When creation failed (or never ran), an earlier file of
// that name is read only when it is such a file. How each system checks that is in
// ReportFile_posix.cpp and ReportFile_win.cpp.
class ReportFile {
public:
    static QString defaultName() { return QStringLiteral("relatorio.txt"); }

    // name: relative names are taken in the working directory at each call.
    explicit ReportFile(QString name = defaultName());

    const QString& name() const noexcept { return name_; }

    // Creates the file, or empties an existing one of our own, for writing, without
    // following a link and without blocking on a FIFO, and returns it open for
    // writing. Raises Failure(NativeFile::failureText(the system's error)); a file
    // that is not ours is denied access. Forgets any earlier creation first, and holds
    // the new file open for reading until this object and its copies are gone.
    NativeFile createForWriting();

    // Opens the file for reading from its first byte: the created one when there was a
    // creation, else an earlier one of our own under the name, shared for reading and
    // writing with other handles. Raises Failure "Cannot open file "<full path>".
    // <system text>", with the text of denied access for a file that is not our own.
    std::unique_ptr<QFile> openForReading() const;

private:
    // The system's error number of denied access.
    static const int deniedAccess;

    // The file to read, checked and at its first byte, for openForReading; raises its
    // failures.
    NativeFile readableFile() const;
    // Gives `file` to `reader`, open for reading, through a descriptor of the C run-time
    // library (what QFile opens), and QFile closes it from then on. False when QFile
    // could not take it; the file is closed then.
    static bool openReader(QFile& reader, NativeFile file);
    // "Cannot open file "<full path>". <system text>", as the run-time library says it.
    static QString cannotOpen(const QString& name, int error);

    QString name_;
    std::shared_ptr<const NativeFile> created_;
};
