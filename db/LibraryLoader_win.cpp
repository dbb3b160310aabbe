#include "db/LibraryLoader.h"

#include <QDir>
#include <QFileInfo>

#include <windows.h>

#include <vector>

namespace {

HMODULE native(LoadedLibrary* library)
{
    return reinterpret_cast<HMODULE>(library);
}

LoadedLibrary* loaded(HMODULE module)
{
    return reinterpret_cast<LoadedLibrary*>(module);
}

LPCWSTR wide(const QString& text)
{
    return reinterpret_cast<LPCWSTR>(text.utf16());
}

} // namespace

QString LibraryLoader::defaultFileName()
{
    return QStringLiteral("libpq.dll");
}

void LibraryLoader::restrictSearch(const QString& bundledFolder)
{
    SetDefaultDllDirectories(LOAD_LIBRARY_SEARCH_DEFAULT_DIRS);
    // LOAD_LIBRARY_SEARCH_DEFAULT_DIRS takes in the folders added here: the program's
    // own libraries are found by name as they are from its own folder. A folder that
    // does not exist adds nothing to find.
    const QString folder = QDir::toNativeSeparators(QDir::cleanPath(bundledFolder));
    AddDllDirectory(wide(folder));
}

QString LibraryLoader::programFolder()
{
    // The path can be longer than MAX_PATH: the buffer grows until it holds it whole.
    std::vector<wchar_t> path(MAX_PATH);
    for (;;) {
        const DWORD length = GetModuleFileNameW(nullptr, path.data(), static_cast<DWORD>(path.size()));
        if (length == 0)
            return QString();
        if (length < path.size())
            return QFileInfo(QString::fromWCharArray(path.data(), static_cast<qsizetype>(length))).absolutePath();
        path.resize(path.size() * 2);
    }
}

LoadedLibrary* LibraryLoader::openByName(const QString& name)
{
    return loaded(LoadLibraryExW(wide(name), nullptr, LOAD_LIBRARY_SEARCH_DEFAULT_DIRS));
}

LoadedLibrary* LibraryLoader::openAt(const QString& absolutePath)
{
    // The libraries the client library needs are found beside it or in System32 only.
    return loaded(LoadLibraryExW(wide(QDir::toNativeSeparators(absolutePath)), nullptr,
                                 LOAD_LIBRARY_SEARCH_DLL_LOAD_DIR | LOAD_LIBRARY_SEARCH_SYSTEM32));
}

void* LibraryLoader::symbol(LoadedLibrary* library, const char* name)
{
    return reinterpret_cast<void*>(GetProcAddress(native(library), name));
}
