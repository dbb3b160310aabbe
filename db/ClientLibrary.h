#pragma once

#include <QString>

struct PgApi;

// Loads the PostgreSQL client library and resolves the functions of PgApi.
class ClientLibrary {
public:
    // The file name used when no location is set, found by the system's search.
    static QString defaultFileName();

    // The location the connect command sets: <working directory>/Lib/<bits>/<file>.
    static QString locationBelow(const QString& workingDirectory);

    // Loads from exactly `location`, with the working directory switched to its folder
    // during the load (restored on every path), or by defaultFileName() when empty.
    // Raises Failure: the "can be found" message when the file does not exist, the
    // "found but could not be loaded" one when it exists but loading or resolving fails.
    // The library stays loaded for the rest of the process.
    static PgApi load(const QString& location);
};
