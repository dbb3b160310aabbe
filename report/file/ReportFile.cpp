#include "report/file/ReportFile.h"

#include "common/Failure.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <utility>

ReportFile::ReportFile(QString name) : name_(std::move(name)) {}

std::unique_ptr<QFile> ReportFile::openForReading() const
{
    NativeFile readable = readableFile();
    auto file = std::make_unique<QFile>(name_);
    if (!openReader(*file, std::move(readable)))
        throw Failure(cannotOpen(name_, deniedAccess));
    return file;
}

QString ReportFile::cannotOpen(const QString& name, int error)
{
    const QString fullPath = QDir::toNativeSeparators(QFileInfo(name).absoluteFilePath());
    return QStringLiteral("Cannot open file \"%1\". %2").arg(fullPath, qt_error_string(error));
}
