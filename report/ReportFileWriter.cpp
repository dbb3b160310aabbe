#include "report/ReportFileWriter.h"

#include "common/Failure.h"
#include "common/ReportFileLayout.h"
#include "report/CodePage.h"

#include <QFile>
#include <QVariant>

#include <algorithm>
#include <utility>

#if defined(Q_OS_WIN)
#include <qt_windows.h>
#else
#include <cerrno>
#include <fcntl.h>
#include <unistd.h>
#endif

namespace {

constexpr qintptr noFile = -1;
// Lines are collected in memory and written in pieces of about this size.
constexpr qsizetype flushThreshold = 64 * 1024;

QString conversionFailure(const QVariant& value, QLatin1StringView target)
{
    const QLatin1StringView source =
        value.isNull() ? QLatin1StringView("Null") : QLatin1StringView(value.metaType().name());
    return QStringLiteral("Could not convert variant of type (%1) into type (%2)")
        .arg(source, target);
}

// Denied access has a text of its own; every other system error is shown by number.
// A read-only file system is not denied access (Windows reports a write-protected
// medium by a number of its own, too).
QString fileFailure(int error)
{
#if defined(Q_OS_WIN)
    const bool denied = error == ERROR_ACCESS_DENIED;
#else
    const bool denied = error == EACCES || error == EPERM;
#endif
    return denied ? QStringLiteral("File access denied") : QStringLiteral("I/O error %1").arg(error);
}

// Creates or truncates the file for writing, shared for reading only where the
// platform has share modes. Returns the file, or noFile with the system's error
// number in error.
qintptr openFile(const QString& name, int& error)
{
#if defined(Q_OS_WIN)
    const HANDLE handle = CreateFileW(reinterpret_cast<LPCWSTR>(name.utf16()), GENERIC_WRITE,
                                      FILE_SHARE_READ, nullptr, CREATE_ALWAYS,
                                      FILE_ATTRIBUTE_NORMAL, nullptr);
    if (handle == INVALID_HANDLE_VALUE) {
        error = int(GetLastError());
        return noFile;
    }
    return reinterpret_cast<qintptr>(handle);
#else
    const QByteArray path = QFile::encodeName(name);
    int fd = -1;
    do {
        fd = ::open(path.constData(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0666);
    } while (fd < 0 && errno == EINTR);
    if (fd < 0) {
        error = errno;
        return noFile;
    }
    return fd;
#endif
}

// Returns 0, or the system's error number when not all bytes were written.
int writeAll(qintptr file, const char* data, qsizetype size)
{
    while (size > 0) {
#if defined(Q_OS_WIN)
        DWORD written = 0;
        const DWORD piece = DWORD(std::min<qsizetype>(size, qsizetype(1) << 30));
        if (!WriteFile(reinterpret_cast<HANDLE>(file), data, piece, &written, nullptr))
            return int(GetLastError());
#else
        const ssize_t written = ::write(int(file), data, size_t(size));
        if (written < 0) {
            if (errno == EINTR)
                continue;
            return errno;
        }
#endif
        data += written;
        size -= qsizetype(written);
    }
    return 0;
}

// Returns 0 or the system's error number; the file is released either way.
int closeFile(qintptr file)
{
#if defined(Q_OS_WIN)
    return CloseHandle(reinterpret_cast<HANDLE>(file)) ? 0 : int(GetLastError());
#else
    // Linux releases the descriptor even when close reports EINTR, so no retry.
    return ::close(int(file)) == 0 || errno == EINTR ? 0 : errno;
#endif
}

} // namespace

ReportFileWriter::ReportFileWriter(QString shortDateFormat, QString codePage, QString fileName)
    : dateFormat_(std::move(shortDateFormat)),
      codePageName_(std::move(codePage)),
      fileName_(std::move(fileName)),
      locale_(QLocale::system())
{
}

ReportFileWriter::~ReportFileWriter()
{
    closeKeepingFailure();
}

bool ReportFileWriter::isOpen() const noexcept
{
    return file_ != noFile;
}

void ReportFileWriter::create()
{
    closeKeepingFailure();
    if (!codePage_) {
        auto codePage = std::make_unique<CodePage>(codePageName_);
        if (!codePage->isValid())
            throw Failure(QStringLiteral("Code page '%1' is not supported").arg(codePage->name()));
        codePage_ = std::move(codePage);
    }
    int error = 0;
    file_ = openFile(fileName_, error);
    if (file_ == noFile)
        throw Failure(fileFailure(error));
}

void ReportFileWriter::writeRow(const QVariant& date, const QVariant& team,
                                const QVariant& professional, const QVariant& count)
{
    if (!isOpen())
        throw Failure(QStringLiteral("File not open"));

    if (date.isNull() || !date.canConvert<QDate>())
        failClosed(conversionFailure(date, QLatin1StringView("Double")));
    const QDate day = date.toDate();
    if (!day.isValid())
        failClosed(conversionFailure(date, QLatin1StringView("Double")));

    // A NULL text makes the whole line NULL; that fails only after the count.
    bool lineIsNull = false;
    QString line = dateText(day);
    line += ReportFileLayout::fieldSeparator;
    const auto appendText = [&](const QVariant& value) {
        if (value.isNull()) {
            lineIsNull = true;
            return;
        }
        if (!value.canConvert<QString>())
            failClosed(conversionFailure(value, QLatin1StringView("OleStr")));
        line += value.toString();
    };
    appendText(team);
    line += ReportFileLayout::fieldSeparator;
    appendText(professional);
    line += ReportFileLayout::fieldSeparator;

    bool isNumber = false;
    const qint64 visits = count.isNull() ? 0 : count.toLongLong(&isNumber);
    if (!isNumber)
        failClosed(conversionFailure(count, QLatin1StringView("Int64")));
    if (lineIsNull)
        failClosed(conversionFailure(QVariant(), QLatin1StringView("OleStr")));
    line += QString::number(visits);

    codePage_->append(buffer_, line);
    buffer_.append(ReportFileLayout::lineEnd);
    if (buffer_.size() >= flushThreshold)
        flush();
}

void ReportFileWriter::close()
{
    if (!isOpen())
        return;
    flush();
    const int error = closeFile(std::exchange(file_, noFile));
    if (error != 0)
        throw Failure(fileFailure(error));
}

// Writes and empties the buffer. On a failure the file is closed and the failure raised.
void ReportFileWriter::flush()
{
    const int error = writeAll(file_, buffer_.constData(), buffer_.size());
    buffer_.resize(0);
    if (error != 0)
        failClosed(fileFailure(error));
}

// Writes what it can of the buffer and closes the file, ignoring failures: used when
// another failure is already on its way, or where none may be raised.
void ReportFileWriter::closeKeepingFailure() noexcept
{
    if (!isOpen())
        return;
    writeAll(file_, buffer_.constData(), buffer_.size());
    buffer_.resize(0);
    closeFile(std::exchange(file_, noFile));
}

void ReportFileWriter::failClosed(const QString& message)
{
    closeKeepingFailure();
    throw Failure(message);
}

const QString& ReportFileWriter::dateText(QDate date)
{
    if (date != lastDate_) {
        lastDateText_ = locale_.toString(date, dateFormat_);
        lastDate_ = date;
    }
    return lastDateText_;
}
