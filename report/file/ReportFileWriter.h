#pragma once

#include "report/file/NativeFile.h"
#include "report/file/ReportFile.h"
#include "report/file/ReportWriter.h"

#include <QByteArray>
#include <QDate>
#include <QLocale>
#include <QString>
#include <QtGlobal>

#include <memory>
#include <unordered_map>

class CodePage;
class QVariant;

// Writes the report file: one line per result row, its four fields joined by ";",
// converted to the report's code page and followed by bytes 13 and 10; no byte-order
// mark, header or trailer. Used as create, writeRow per row, close.
//
// Every failure is a Failure. When one ends create, writeRow or close, the file is
// first closed, keeping the lines completed before it. While the file is open, other
// programs may read it; on Windows they cannot open it for writing, while POSIX has
// no mandatory share modes, so there nothing keeps other writers out.
class ReportFileWriter : public ReportWriter {
public:
    // shortDateFormat: a QLocale date pattern such as "dd/MM/yyyy". codePage: a name
    // CodePage accepts, empty for the system's. file: the report file to create.
    ReportFileWriter(QString shortDateFormat, QString codePage, ReportFile file = ReportFile());
    // Closes a file still open, without raising.
    ~ReportFileWriter() override;
    ReportFileWriter(const ReportFileWriter&) = delete;
    ReportFileWriter& operator=(const ReportFileWriter&) = delete;

    // Opens the file for writing, creating it or truncating it to empty. Raises
    // "File access denied" or "I/O error %d" with the system's error number, and
    // "Code page '%s' is not supported" before touching the file. A symbolic link, a
    // FIFO or any other file that is not a regular file of the user's own is denied
    // access and left as it is.
    void create() override;

    // Appends the line of one row; a null QVariant is NULL. Raises "Could not
    // convert variant of type (Null) into type (Double)" for a NULL date, "... (Int64)"
    // for a NULL count and "... (OleStr)" for a NULL team or professional, in that
    // order of checking; nothing of the failed line is written. A value of another
    // kind that does not convert names its own type in place of Null. Also raises the
    // file failures of create(), and "File not open" without an open file.
    void writeRow(const QVariant& date, const QVariant& team, const QVariant& professional,
                  const QVariant& count) override;

    // Writes what is buffered and closes the file; the file is complete only now.
    // Does nothing without an open file. Raises the file failures of create().
    void close() override;

    bool isOpen() const noexcept;
    ReportFile file() const override;

private:
    static QDate dateOf(const QVariant& value);
    void encodePending();
    void flush();
    void closeKeepingFailure() noexcept;
    [[noreturn]] void failClosed(const QString& message);
    const QString& dateText(QDate date);

    QString dateFormat_;
    QString codePageName_;
    ReportFile reportFile_;
    QLocale locale_;
    std::unique_ptr<CodePage> codePage_;
    // Lines written but not yet converted, then their bytes not yet in the file.
    QString pending_;
    QByteArray buffer_;
    // Each day's text, by Julian day.
    std::unordered_map<qint64, QString> dateTexts_;
    NativeFile file_;
};
