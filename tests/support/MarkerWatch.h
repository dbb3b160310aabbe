#pragma once

#include <QString>
#include <QTemporaryDir>

// For its lifetime, points the marker library (LibraryLayout::markerLibrary()) at a
// fresh file name, so that libraryRan() tells whether any copy of it was loaded
// since: loading runs its constructor, which creates that file.
class MarkerWatch {
public:
    MarkerWatch();
    ~MarkerWatch();
    MarkerWatch(const MarkerWatch&) = delete;
    MarkerWatch& operator=(const MarkerWatch&) = delete;

    bool libraryRan() const;

private:
    QTemporaryDir dir_;
    QString marker_;
};
