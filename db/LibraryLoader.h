#pragma once

#include <QString>

// What ClientLibrary needs of the platform's dynamic loader, one file per platform
// (LibraryLoader_posix.cpp, LibraryLoader_win.cpp). A library once loaded stays loaded
// for the rest of the process, so a LoadedLibrary is never freed.
struct LoadedLibrary;

namespace LibraryLoader {

// The client library's file name, as the system's search finds it.
QString defaultFileName();

// Windows: from now on, every library the process loads by name is looked for in the
// program's folder, in `bundledFolder` and in the system folders only (never the working
// directory or PATH). Does nothing elsewhere, where the system's search never looks in
// the working directory.
void restrictSearch(const QString& bundledFolder);

// The folder holding the running program's file, known before any Qt object exists.
QString programFolder();

// Loads `name` through the system's search; nullptr when it cannot be loaded.
LoadedLibrary* openByName(const QString& name);

// Loads exactly the file at `absolutePath`; the libraries it needs come from its own
// folder and the system's (Windows) or the system's search (POSIX). POSIX: only a file
// that passes openTrustedFile's checks, and the file checked is the file loaded.
// nullptr when it cannot be loaded or is refused.
LoadedLibrary* openAt(const QString& absolutePath);

// The address of the exported function `name`, or nullptr.
void* symbol(LoadedLibrary* library, const char* name);

} // namespace LibraryLoader
