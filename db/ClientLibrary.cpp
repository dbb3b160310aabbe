#include "db/ClientLibrary.h"

#include "common/Failure.h"
#include "db/PgApi.h"

#include <QDir>
#include <QFileInfo>

#ifdef Q_OS_WIN
#include <windows.h>
#else
#include <dlfcn.h>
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
Handle openLibrary(const QString& file)
{
    return LoadLibraryW(reinterpret_cast<LPCWSTR>(file.utf16()));
}
void* symbol(Handle handle, const char* name)
{
    return reinterpret_cast<void*>(GetProcAddress(handle, name));
}
#else
using Handle = void*;
Handle openLibrary(const QString& file)
{
    return dlopen(QFile::encodeName(file).constData(), RTLD_NOW | RTLD_LOCAL);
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

QString ClientLibrary::locationBelow(const QString& workingDirectory)
{
    const QString bits = QString::number(sizeof(void*) * 8);
    return QDir::toNativeSeparators(QDir::cleanPath(workingDirectory) + QStringLiteral("/Lib/") + bits
                                    + u'/' + defaultFileName());
}

PgApi ClientLibrary::load(const QString& location)
{
    const QString tried = location.isEmpty() ? defaultFileName() : location;
    Handle handle = nullptr;
    if (location.isEmpty()) {
        handle = openLibrary(tried);
    } else {
        // Libraries the client library needs are looked for beside it.
        const QString absolute = QFileInfo(location).absoluteFilePath();
        WorkingDirectorySwitch inFolder(QFileInfo(absolute).absolutePath());
        handle = openLibrary(absolute);
    }
    if (!handle)
        failLoading(tried);
    PgApi api;
    if (!resolveAll(handle, api))
        failLoading(tried);
    return api;
}
