#include "db/ClientLibrary.h"
#include "db/PgApi.h"

#include "LoadFailure.h"
#include "support/LibraryLayout.h"
#include "support/MarkerWatch.h"
#include "support/TempWorkingDirectory.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

#ifdef Q_OS_WIN
// Loaded by name, the library is looked for beside the program, in its Lib folder and in
// System32 only: one planted in the working directory (a downloads folder, a USB stick)
// never runs. First of the file: Windows hands out a library already loaded in the
// process for its name, and the tests below load several called libpq.dll.
TEST(ClientLibrary, ALibraryPlantedInTheWorkingDirectoryIsNeverRun)
{
    MarkerWatch marker;
    TempWorkingDirectory cwd;
    ASSERT_TRUE(QFile::copy(LibraryLayout::markerLibrary(), QDir(cwd.path()).filePath(QStringLiteral("libpq.dll"))));
    const PgApi api = ClientLibrary::load(QString());
    EXPECT_NE(api.connectStart, nullptr);
    EXPECT_FALSE(marker.libraryRan());
}
#endif

TEST(ClientLibrary, LocationIsInTheProgramFolderByPointerSize)
{
#ifdef Q_OS_WIN
    EXPECT_EQ(ClientLibrary::locationIn(QStringLiteral("C:/Quorvel")),
              QStringLiteral("C:\\Quorvel\\Lib\\%1\\libpq.dll").arg(sizeof(void*) * 8));
#else
    EXPECT_EQ(ClientLibrary::locationIn(QStringLiteral("/opt/quorvel/")),
              QStringLiteral("/opt/quorvel/Lib/%1/libpq.so.5").arg(sizeof(void*) * 8));
#endif
}

TEST(ClientLibrary, LoadsFromTheLocationAndRestoresTheWorkingDirectory)
{
    TempWorkingDirectory cwd;
    const QString location = LibraryLayout::layOut(cwd.path(), LibraryLayout::systemClientLibrary());
    const QString before = QDir::currentPath();
    const PgApi api = ClientLibrary::load(location);
    EXPECT_NE(api.connectStart, nullptr);
    EXPECT_NE(api.getisnull, nullptr);
    EXPECT_EQ(QDir::currentPath(), before);
}

// Windows: the test program lies like the program file, with the client library in its
// Lib folder only, and starts as the program does (TestMain): the library the program
// brings is found by name before any connect command.
TEST(ClientLibrary, LoadsByFileNameThroughTheSystemSearchWhenNoLocationIsSet)
{
    const PgApi api = ClientLibrary::load(QString());
    EXPECT_NE(api.sendQueryPrepared, nullptr);
}

TEST(ClientLibrary, AMissingFileNamesThePathTried)
{
    TempWorkingDirectory cwd;
    const QString before = QDir::currentPath();
    const QString location = ClientLibrary::locationIn(cwd.path());
    EXPECT_EQ(loadFailure(location),
              QStringLiteral("None of the dynamic libraries can be found or is not loadable: %1 !\n\r"
                             "Use TZConnection.LibraryLocation if the location is invalid.")
                  .arg(location));
    EXPECT_EQ(QDir::currentPath(), before);
}

TEST(ClientLibrary, AFileThatIsNoLibrarySaysItWasFoundButNotLoaded)
{
    TempWorkingDirectory cwd;
    const QString location = ClientLibrary::locationIn(cwd.path());
    QDir().mkpath(QFileInfo(location).absolutePath());
    QFile file(location);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write("not a shared object");
    file.close();
    const QString before = QDir::currentPath();
    EXPECT_EQ(loadFailure(location), foundButNotLoaded(location));
    EXPECT_EQ(QDir::currentPath(), before);
}

// Each load names the library by its descriptor, and the dynamic loader hands out a
// library again for a name it has seen: the load after another one must still get the
// file it checked, and loading one file again gives the same functions.
TEST(ClientLibrary, EachLoadGetsTheFileItCheckedWhateverWasLoadedBefore)
{
    MarkerWatch marker;
    QTemporaryDir first;
    QTemporaryDir second;
    const QString markerLocation = LibraryLayout::layOut(first.path(), LibraryLayout::markerLibrary());
    const QString clientLocation = LibraryLayout::layOut(second.path(), LibraryLayout::systemClientLibrary());
    EXPECT_EQ(loadFailure(markerLocation), foundButNotLoaded(markerLocation));
    const PgApi api = ClientLibrary::load(clientLocation);
    EXPECT_NE(api.connectStart, nullptr);
    EXPECT_EQ(ClientLibrary::load(clientLocation).connectStart, api.connectStart);
    EXPECT_EQ(loadFailure(markerLocation), foundButNotLoaded(markerLocation));
}

} // namespace
