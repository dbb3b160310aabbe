#include "support/TempWorkingDirectory.h"

#include "db/ClientLibrary.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <stdexcept>

TempWorkingDirectory::TempWorkingDirectory() : previous_(QDir::currentPath())
{
    if (!dir_.isValid() || !QDir::setCurrent(dir_.path()))
        throw std::runtime_error("cannot make a temporary working directory");
}

TempWorkingDirectory::~TempWorkingDirectory()
{
    QDir::setCurrent(previous_);
}

void TempWorkingDirectory::layOutClientLibrary() const
{
    const QString location = ClientLibrary::locationBelow(dir_.path());
    QDir().mkpath(QFileInfo(location).absolutePath());
    for (const char* candidate : {"/usr/lib/x86_64-linux-gnu/libpq.so.5", "/usr/lib/aarch64-linux-gnu/libpq.so.5",
                                  "/usr/lib/libpq.so.5"}) {
        if (QFileInfo::exists(QString::fromLatin1(candidate))) {
            if (!QFile::link(QString::fromLatin1(candidate), location))
                throw std::runtime_error("cannot link the client library");
            return;
        }
    }
    throw std::runtime_error("no system client library found");
}
