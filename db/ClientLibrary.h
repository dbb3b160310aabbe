#pragma once

#include <QString>

struct PgApi;

// Loads the PostgreSQL client library and resolves the functions of PgApi.
class ClientLibrary {
public:
    // The file name used when no location is set, found by the system's search.
    static QString defaultFileName();

    // The location the connect command sets: <program folder>/Lib/<bits>/<file>, where
    // the program folder is the one holding the program file, never the working
    // directory (which may be a downloads folder or a USB stick).
    static QString locationIn(const QString& programFolder);

    // Windows: limits the search for every library the process loads later by name to
    // the program's folder, the folder of locationIn(the program's folder) and the
    // system folders (never the working directory or PATH), so that the client library
    // the program brings is found by name before any connect command. Call first thing
    // at start-up. Does nothing elsewhere.
    static void restrictLibrarySearch();

    // Loads from exactly `location`, with the working directory switched to its folder
    // during the load (restored on every path), or by defaultFileName() when empty.
    // A location is loaded only when it passes openTrustedFile's checks (POSIX), and
    // the file checked is the file loaded; the libraries it needs come from the
    // system's search (Windows: its own folder and System32).
    // Raises Failure: the "can be found" message when the file does not exist, the
    // "found but could not be loaded" one when it exists but is refused, or loading
    // or resolving fails. The library stays loaded for the rest of the process.
    static PgApi load(const QString& location);
};
