#pragma once

#include <QString>

// Test layouts of the client library.
class LibraryLayout {
public:
    // The system's client library file (the file itself, not a link to it); on Windows
    // the libpq.dll the build made.
    static QString systemClientLibrary();

    // The test build's marker library (tests/planted/MarkerLibrary.cpp).
    static QString markerLibrary();

    // Copies `library` to ClientLibrary::locationIn(folder), the folders made 0755 and
    // the file 0644 as scripts/run.sh lays it out; returns that location.
    // Throws std::runtime_error when the copy cannot be made.
    static QString layOut(const QString& folder, const QString& library);
};
