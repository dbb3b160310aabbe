#include "report/file/ReportFileWriter.h"

#include "common/Failure.h"
#include "common/ReportFileLayout.h"
#include "report/file/CodePage.h"

#include <QDateTime>
#include <QVariant>

#include <utility>

namespace {

// Lines are collected in memory and written in pieces of about this size.
constexpr qsizetype flushThreshold = 64 * 1024;

QString conversionFailure(const QVariant& value, QLatin1StringView target)
{
    const QLatin1StringView source =
        value.isNull() ? QLatin1StringView("Null") : QLatin1StringView(value.metaType().name());
    return QStringLiteral("Could not convert variant of type (%1) into type (%2)")
        .arg(source, target);
}

} // namespace

ReportFileWriter::ReportFileWriter(QString shortDateFormat, QString codePage, ReportFile file)
    : dateFormat_(std::move(shortDateFormat)),
      codePageName_(std::move(codePage)),
      reportFile_(std::move(file)),
      locale_(QLocale::system())
{
}

ReportFileWriter::~ReportFileWriter()
{
    closeKeepingFailure();
}

bool ReportFileWriter::isOpen() const noexcept
{
    return file_.isOpen();
}

ReportFile ReportFileWriter::file() const
{
    return reportFile_;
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
    dateTexts_.clear();
    file_ = reportFile_.createForWriting();
}

void ReportFileWriter::writeRow(const QVariant& date, const QVariant& team,
                                const QVariant& professional, const QVariant& count)
{
    if (!isOpen())
        throw Failure(QStringLiteral("File not open"));

    const QDate day = dateOf(date);
    if (!day.isValid())
        failClosed(conversionFailure(date, QLatin1StringView("Double")));

    // A NULL text makes the whole line NULL; that fails only after the count. The line
    // goes into the pending text only once every field has passed.
    const qsizetype lineStart = pending_.size();
    const auto dropLineAndFail = [&](const QString& message) {
        pending_.truncate(lineStart);
        failClosed(message);
    };
    bool lineIsNull = false;
    pending_ += dateText(day);
    pending_ += ReportFileLayout::fieldSeparator;
    const auto appendText = [&](const QVariant& value) {
        if (value.isNull()) {
            lineIsNull = true;
        } else if (value.metaType().id() == QMetaType::QString) {
            pending_ += value.value<QString>();
        } else if (value.canConvert<QString>()) {
            pending_ += value.toString();
        } else {
            dropLineAndFail(conversionFailure(value, QLatin1StringView("OleStr")));
        }
    };
    appendText(team);
    pending_ += ReportFileLayout::fieldSeparator;
    appendText(professional);
    pending_ += ReportFileLayout::fieldSeparator;

    bool isNumber = false;
    qint64 visits = 0;
    if (count.isNull()) {
        // isNumber stays false
    } else if (count.metaType().id() == QMetaType::LongLong) {
        visits = count.value<qlonglong>();
        isNumber = true;
    } else {
        visits = count.toLongLong(&isNumber);
    }
    if (!isNumber)
        dropLineAndFail(conversionFailure(count, QLatin1StringView("Int64")));
    if (lineIsNull)
        dropLineAndFail(conversionFailure(QVariant(), QLatin1StringView("OleStr")));
    pending_ += QString::number(visits);
    pending_ += QLatin1StringView(ReportFileLayout::lineEnd);
    if (pending_.size() >= flushThreshold)
        flush();
}

void ReportFileWriter::close()
{
    if (!isOpen())
        return;
    flush();
    const int error = file_.close();
    if (error != 0)
        throw Failure(NativeFile::failureText(error));
}

// Converts the pending lines to the code page in one piece, which costs far less than
// line by line, and empties them.
void ReportFileWriter::encodePending()
{
    codePage_->append(buffer_, pending_);
    pending_.resize(0);
}

// Writes and empties the pending lines. On a failure the file is closed and the
// failure raised.
void ReportFileWriter::flush()
{
    encodePending();
    const int error = file_.write(buffer_.constData(), buffer_.size());
    buffer_.resize(0);
    if (error != 0)
        failClosed(NativeFile::failureText(error));
}

// Writes what it can of the buffer and closes the file, ignoring failures: used when
// another failure is already on its way, or where none may be raised.
void ReportFileWriter::closeKeepingFailure() noexcept
{
    if (!isOpen())
        return;
    encodePending();
    file_.write(buffer_.constData(), buffer_.size());
    buffer_.resize(0);
    file_.close();
}

void ReportFileWriter::failClosed(const QString& message)
{
    closeKeepingFailure();
    throw Failure(message);
}

// The day of a date or date-time value; an invalid date for NULL and what converts to
// no date. Values the cursor makes are read without Qt's conversion registry.
QDate ReportFileWriter::dateOf(const QVariant& value)
{
    if (value.isNull())
        return QDate();
    const int type = value.metaType().id();
    if (type == QMetaType::QDateTime)
        return value.value<QDateTime>().date();
    if (type == QMetaType::QDate)
        return value.value<QDate>();
    return value.canConvert<QDate>() ? value.toDate() : QDate();
}

// Rows come ordered by team and professional, so their days repeat but not in a row:
// each day's text is made once, through the locale, and kept.
const QString& ReportFileWriter::dateText(QDate date)
{
    const auto [it, added] = dateTexts_.try_emplace(date.toJulianDay());
    if (added)
        it->second = locale_.toString(date, dateFormat_);
    return it->second;
}
