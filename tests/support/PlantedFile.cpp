#include "support/PlantedFile.h"

#include <QtGlobal>

#if defined(Q_OS_UNIX)

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

const QByteArray PlantedFile::anotherFileBytes("PRIVADO\r\n");

namespace {

constexpr uid_t nobody = 65534;

bool writeFile(const QString& path, const QByteArray& bytes)
{
    QFile file(path);
    return file.open(QIODevice::WriteOnly | QIODevice::Truncate) && file.write(bytes) == bytes.size();
}

QByteArray contents(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("<unreadable>");
}

QString systemError(const char* call)
{
    return QStringLiteral("%1: %2").arg(QLatin1StringView(call), QString::fromLocal8Bit(std::strerror(errno)));
}

bool isFifo(const QString& path)
{
    struct stat status {};
    return ::lstat(QFile::encodeName(path).constData(), &status) == 0 && S_ISFIFO(status.st_mode);
}

} // namespace

PlantedFile::PlantedFile(const QString& folder, const QString& name, Planted what)
    : path_(QDir(folder).filePath(name)), another_(QDir(folder).filePath(QStringLiteral("outro.txt"))), what_(what)
{
    const QByteArray path = QFile::encodeName(path_);
    switch (what) {
    case Planted::LinkToAnotherFile:
        if (!writeFile(another_, anotherFileBytes) || !QFile::link(another_, path_))
            failure_ = QStringLiteral("cannot lay out the link");
        return;
    case Planted::DanglingLink:
        if (!QFile::link(another_, path_))
            failure_ = QStringLiteral("cannot lay out the link");
        return;
    case Planted::Fifo:
    case Planted::FifoWithReader:
        if (::mkfifo(path.constData(), 0600) != 0) {
            failure_ = systemError("mkfifo");
            return;
        }
        if (what == Planted::FifoWithReader) {
            reader_ = ::open(path.constData(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
            if (reader_ < 0)
                failure_ = systemError("open");
        }
        return;
    case Planted::HardLinkToAnotherFile:
        if (!writeFile(another_, anotherFileBytes) || ::link(QFile::encodeName(another_).constData(), path.constData()) != 0)
            failure_ = systemError("link");
        return;
    case Planted::ForeignOwnedFile:
        if (!writeFile(path_, anotherFileBytes) || ::chmod(path.constData(), 0666) != 0)
            failure_ = systemError("chmod");
        else if (::chown(path.constData(), nobody, nobody) != 0)
            failure_ = systemError("chown");
        return;
    case Planted::Folder:
        if (!QDir().mkdir(path_))
            failure_ = QStringLiteral("cannot make the folder");
        return;
    }
}

PlantedFile::~PlantedFile()
{
    if (reader_ >= 0)
        ::close(reader_);
}

bool PlantedFile::intact() const
{
    switch (what_) {
    case Planted::LinkToAnotherFile:
    case Planted::HardLinkToAnotherFile:
        return contents(another_) == anotherFileBytes;
    case Planted::DanglingLink:
        return !QFileInfo::exists(another_) && QFileInfo(path_).isSymLink();
    case Planted::Fifo:
    case Planted::FifoWithReader:
        return isFifo(path_);
    case Planted::ForeignOwnedFile:
        return contents(path_) == anotherFileBytes;
    case Planted::Folder:
        return QFileInfo(path_).isDir();
    }
    return false;
}

#endif
