#include "db/ClientLibrary.h"

#include "common/Failure.h"
#include "db/PgApi.h"

#include <QDir>
#include <QFileInfo>

#ifdef Q_OS_WIN
#include <windows.h>
#else
#include "db/TrustedFile.h"

#include <dlfcn.h>
#include <sys/stat.h>
#include <unistd.h>

#include <map>
#include <mutex>
#include <utility>
#endif

namespace {

class WorkingDirectorySwitch {
public:
    explicit WorkingDirectorySwitch(const QString& folder) : previous_(QDir::currentPath())
    {
        QDir::setCurrent(folder);
    }
    ~WorkingDirectorySwitch() { QDir::setCurrent(previous_); }
    WorkingDirectorySwitch(const WorkingDirectorySwitch&) = delete;
    WorkingDirectorySwitch& operator=(const WorkingDirectorySwitch&) = delete;

private:
    QString previous_;
};

#ifdef Q_OS_WIN
using Handle = HMODULE;
Handle openByName(const QString& name)
{
    return LoadLibraryExW(reinterpret_cast<LPCWSTR>(name.utf16()), nullptr, LOAD_LIBRARY_SEARCH_DEFAULT_DIRS);
}
// The libraries the client library needs are found beside it or in System32 only.
Handle openAt(const QString& absolutePath)
{
    return LoadLibraryExW(reinterpret_cast<LPCWSTR>(QDir::toNativeSeparators(absolutePath).utf16()), nullptr,
                          LOAD_LIBRARY_SEARCH_DLL_LOAD_DIR | LOAD_LIBRARY_SEARCH_SYSTEM32);
}
void* symbol(Handle handle, const char* name)
{
    return reinterpret_cast<void*>(GetProcAddress(handle, name));
}
#else
using Handle = void*;
Handle openByName(const QString& name)
{
    return dlopen(QFile::encodeName(name).constData(), RTLD_NOW | RTLD_LOCAL);
}

// Loads the trusted file at `absolutePath` through the /proc/self/fd name of the
// descriptor that was checked. The dynamic loader remembers a library by every name
// it was loaded under and hands it out again for that name without opening
// anything, so a descriptor whose name reached the loader stays open for the rest of
// the process (as the library stays loaded: its number is never reused), and a file
// loaded before is found again by its device and inode instead of by a new name.
Handle openAt(const QString& absolutePath)
{
    static std::mutex mutex;
    static std::map<std::pair<dev_t, ino_t>, Handle> loaded;

    const int fd = openTrustedFile(absolutePath);
    if (fd < 0)
        return nullptr;
    struct stat st {};
    if (fstat(fd, &st) != 0) {
        close(fd);
        return nullptr;
    }
    const std::lock_guard<std::mutex> lock(mutex);
    const auto key = std::make_pair(st.st_dev, st.st_ino);
    if (const auto found = loaded.find(key); found != loaded.end()) {
        close(fd);
        return found->second;
    }
    Handle handle = dlopen(QByteArray("/proc/self/fd/" + QByteArray::number(fd)).constData(), RTLD_NOW | RTLD_LOCAL);
    if (!handle) {
        close(fd);
        return nullptr;
    }
    loaded.emplace(key, handle);
    return handle;
}
void* symbol(Handle handle, const char* name)
{
    return dlsym(handle, name);
}
#endif

template <typename F>
bool resolve(Handle handle, const char* name, F& target)
{
    target = reinterpret_cast<F>(symbol(handle, name));
    return target != nullptr;
}

bool resolveAll(Handle handle, PgApi& api)
{
    return resolve(handle, "PQconnectdb", api.connectdb) && resolve(handle, "PQstatus", api.status)
        && resolve(handle, "PQerrorMessage", api.errorMessage) && resolve(handle, "PQfinish", api.finish)
        && resolve(handle, "PQclientEncoding", api.clientEncoding)
        && resolve(handle, "pg_encoding_to_char", api.encodingToChar)
        && resolve(handle, "PQprepare", api.prepare) && resolve(handle, "PQexecPrepared", api.execPrepared)
        && resolve(handle, "PQexec", api.exec) && resolve(handle, "PQresultStatus", api.resultStatus)
        && resolve(handle, "PQclear", api.clear) && resolve(handle, "PQntuples", api.ntuples)
        && resolve(handle, "PQnfields", api.nfields) && resolve(handle, "PQfname", api.fname)
        && resolve(handle, "PQgetvalue", api.getvalue) && resolve(handle, "PQgetlength", api.getlength)
        && resolve(handle, "PQgetisnull", api.getisnull)
        && resolve(handle, "PQresultErrorField", api.resultErrorField);
}

[[noreturn]] void failLoading(const QString& tried)
{
    if (!QFileInfo::exists(tried))
        throw Failure(QStringLiteral("None of the dynamic libraries can be found or is not loadable: %1 !\n\r"
                                     "Use TZConnection.LibraryLocation if the location is invalid.")
                          .arg(tried));
    throw Failure(QStringLiteral("Client-Library %1 found but could not be loaded. "
                                 "Check compile-target and library compatibility!")
                      .arg(tried));
}

} // namespace

QString ClientLibrary::defaultFileName()
{
#ifdef Q_OS_WIN
    return QStringLiteral("libpq.dll");
#else
    return QStringLiteral("libpq.so.5");
#endif
}

QString ClientLibrary::locationIn(const QString& programFolder)
{
    const QString bits = QString::number(sizeof(void*) * 8);
    return QDir::toNativeSeparators(QDir::cleanPath(programFolder) + QStringLiteral("/Lib/") + bits + u'/'
                                    + defaultFileName());
}

void ClientLibrary::restrictLibrarySearch()
{
#ifdef Q_OS_WIN
    SetDefaultDllDirectories(LOAD_LIBRARY_SEARCH_DEFAULT_DIRS);
#endif
}

PgApi ClientLibrary::load(const QString& location)
{
    const QString tried = location.isEmpty() ? defaultFileName() : location;
    Handle handle = nullptr;
    if (location.isEmpty()) {
        handle = openByName(tried);
    } else {
        // The working directory is the library's folder while it loads, as the connect
        // command has always had it; nothing is looked for there any more.
        const QString absolute = QFileInfo(location).absoluteFilePath();
        WorkingDirectorySwitch inFolder(QFileInfo(absolute).absolutePath());
        handle = openAt(absolute);
    }
    if (!handle)
        failLoading(tried);
    PgApi api;
    if (!resolveAll(handle, api))
        failLoading(tried);
    return api;
}
