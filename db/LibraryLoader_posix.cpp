#include "db/LibraryLoader.h"

#include "common/FileDescriptor.h"
#include "db/TrustedFile.h"

#include <QFile>
#include <QFileInfo>

#include <dlfcn.h>
#include <sys/stat.h>

#include <map>
#include <mutex>
#include <utility>

namespace {

LoadedLibrary* loaded(void* handle)
{
    return static_cast<LoadedLibrary*>(handle);
}

} // namespace

QString LibraryLoader::defaultFileName()
{
    return QStringLiteral("libpq.so.5");
}

void LibraryLoader::restrictSearch(const QString&) {}

QString LibraryLoader::programFolder()
{
    return QFileInfo(QStringLiteral("/proc/self/exe")).canonicalPath();
}

LoadedLibrary* LibraryLoader::openByName(const QString& name)
{
    return loaded(dlopen(QFile::encodeName(name).constData(), RTLD_NOW | RTLD_LOCAL));
}

// Loads the trusted file through the /proc/self/fd name of the descriptor that was
// checked. The dynamic loader remembers a library by every name it was loaded under and
// hands it out again for that name without opening anything, so a descriptor whose name
// reached the loader stays open for the rest of the process (as the library stays
// loaded: its number is never reused), and a file loaded before is found again by its
// device and inode instead of by a new name.
LoadedLibrary* LibraryLoader::openAt(const QString& absolutePath)
{
    static std::mutex mutex;
    static std::map<std::pair<dev_t, ino_t>, void*> loadedFiles;

    FileDescriptor fd = openTrustedFile(absolutePath);
    struct stat st {};
    if (!fd.isOpen() || fstat(fd.get(), &st) != 0)
        return nullptr;
    const std::lock_guard<std::mutex> lock(mutex);
    const auto key = std::make_pair(st.st_dev, st.st_ino);
    if (const auto found = loadedFiles.find(key); found != loadedFiles.end())
        return loaded(found->second);
    const QByteArray name = "/proc/self/fd/" + QByteArray::number(fd.get());
    void* handle = dlopen(name.constData(), RTLD_NOW | RTLD_LOCAL);
    if (!handle)
        return nullptr;
    loadedFiles.emplace(key, handle);
    fd.release();
    return loaded(handle);
}

void* LibraryLoader::symbol(LoadedLibrary* library, const char* name)
{
    return dlsym(library, name);
}
