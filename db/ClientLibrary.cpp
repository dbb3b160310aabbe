#include "db/ClientLibrary.h"

#include "common/Failure.h"
#include "db/LibraryLoader.h"
#include "db/PgApi.h"

#include <QDir>
#include <QFileInfo>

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

template <typename F>
bool resolve(LoadedLibrary* library, const char* name, F& target)
{
    target = reinterpret_cast<F>(LibraryLoader::symbol(library, name));
    return target != nullptr;
}

bool resolveAll(LoadedLibrary* library, PgApi& api)
{
    return resolve(library, "PQconnectStart", api.connectStart) && resolve(library, "PQconnectPoll", api.connectPoll)
        && resolve(library, "PQstatus", api.status) && resolve(library, "PQerrorMessage", api.errorMessage)
        && resolve(library, "PQfinish", api.finish) && resolve(library, "PQclientEncoding", api.clientEncoding)
        && resolve(library, "pg_encoding_to_char", api.encodingToChar)
        && resolve(library, "PQsendPrepare", api.sendPrepare)
        && resolve(library, "PQsendQueryPrepared", api.sendQueryPrepared)
        && resolve(library, "PQresultStatus", api.resultStatus) && resolve(library, "PQclear", api.clear)
        && resolve(library, "PQntuples", api.ntuples) && resolve(library, "PQnfields", api.nfields)
        && resolve(library, "PQfname", api.fname) && resolve(library, "PQgetvalue", api.getvalue)
        && resolve(library, "PQgetlength", api.getlength) && resolve(library, "PQgetisnull", api.getisnull)
        && resolve(library, "PQresultErrorField", api.resultErrorField)
        && resolve(library, "PQsetnonblocking", api.setnonblocking) && resolve(library, "PQsendQuery", api.sendQuery)
        && resolve(library, "PQflush", api.flush) && resolve(library, "PQsocket", api.socket)
        && resolve(library, "PQconsumeInput", api.consumeInput) && resolve(library, "PQisBusy", api.isBusy)
        && resolve(library, "PQgetResult", api.getResult) && resolve(library, "PQgetCancel", api.getCancel)
        && resolve(library, "PQcancel", api.cancel) && resolve(library, "PQfreeCancel", api.freeCancel);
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
    return LibraryLoader::defaultFileName();
}

QString ClientLibrary::locationIn(const QString& programFolder)
{
    const QString bits = QString::number(sizeof(void*) * 8);
    return QDir::toNativeSeparators(QDir::cleanPath(programFolder) + QStringLiteral("/Lib/") + bits + u'/'
                                    + defaultFileName());
}

void ClientLibrary::restrictLibrarySearch()
{
    // The folder the connect command loads from is searched by name too: the library
    // the package brings is the one found before any connect command.
    LibraryLoader::restrictSearch(QFileInfo(locationIn(LibraryLoader::programFolder())).absolutePath());
}

PgApi ClientLibrary::load(const QString& location)
{
    const QString tried = location.isEmpty() ? defaultFileName() : location;
    LoadedLibrary* library = nullptr;
    if (location.isEmpty()) {
        library = LibraryLoader::openByName(tried);
    } else {
        // The working directory is the library's folder while it loads, as the connect
        // command has always had it; nothing is looked for there any more.
        const QString absolute = QFileInfo(location).absoluteFilePath();
        WorkingDirectorySwitch inFolder(QFileInfo(absolute).absolutePath());
        library = LibraryLoader::openAt(absolute);
    }
    if (!library)
        failLoading(tried);
    PgApi api;
    if (!resolveAll(library, api))
        failLoading(tried);
    return api;
}
