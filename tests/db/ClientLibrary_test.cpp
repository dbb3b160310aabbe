#include "common/Failure.h"
#include "db/ClientLibrary.h"
#include "db/PgApi.h"

#include "support/LibraryLayout.h"
#include "support/MarkerWatch.h"
#include "support/TempWorkingDirectory.h"
#include "support/WithoutRootPrivileges.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <functional>

#include <sys/stat.h>
#include <unistd.h>

namespace {

QString loadFailure(const QString& location)
{
    try {
        ClientLibrary::load(location);
    } catch (const Failure& f) {
        return f.message();
    }
    return QStringLiteral("<loaded>");
}

QString foundButNotLoaded(const QString& location)
{
    return QStringLiteral("Client-Library %1 found but could not be loaded. "
                          "Check compile-target and library compatibility!")
        .arg(location);
}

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
    EXPECT_NE(api.connectdb, nullptr);
    EXPECT_NE(api.getisnull, nullptr);
    EXPECT_EQ(QDir::currentPath(), before);
}

TEST(ClientLibrary, LoadsByFileNameThroughTheSystemSearchWhenNoLocationIsSet)
{
    const PgApi api = ClientLibrary::load(QString());
    EXPECT_NE(api.execPrepared, nullptr);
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

// The marker library laid out where every check passes is loaded (its constructor
// runs), and lacking the client functions it is refused: this is what the planted
// cases below would show if a check let them through.
TEST(ClientLibrary, ALibraryInATrustedPlaceIsLoadedButWithoutTheClientFunctionsRefused)
{
    MarkerWatch marker;
    QTemporaryDir programFolder;
    const QString location = LibraryLayout::layOut(programFolder.path(), LibraryLayout::markerLibrary());
    EXPECT_EQ(loadFailure(location), foundButNotLoaded(location));
    EXPECT_TRUE(marker.libraryRan());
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
    EXPECT_NE(api.connectdb, nullptr);
    EXPECT_EQ(ClientLibrary::load(clientLocation).connectdb, api.connectdb);
    EXPECT_EQ(loadFailure(markerLocation), foundButNotLoaded(markerLocation));
}

struct Planted {
    const char* name;
    // Changes a trusted layout of the marker library at `location` below `folder`.
    std::function<bool(const QString& folder, const QString& location)> plant;
};

bool chmodTo(const QString& path, mode_t mode)
{
    return ::chmod(QFile::encodeName(path).constData(), mode) == 0;
}

bool chownToNobody(const QString& path)
{
    constexpr uid_t kNobody = 65534;
    return ::lchown(QFile::encodeName(path).constData(), kNobody, static_cast<gid_t>(-1)) == 0;
}

QString folderOf(const QString& path)
{
    return QFileInfo(path).absolutePath();
}

// Moves `path` aside and leaves a symbolic link to it in its place.
bool replaceByLink(const QString& path)
{
    const QString aside = path + QStringLiteral(".real");
    return QFile::rename(path, aside) && QFile::link(QFileInfo(aside).fileName(), path);
}

void expectNeverRun(const Planted& row)
{
    SCOPED_TRACE(row.name);
    MarkerWatch marker;
    QTemporaryDir programFolder;
    const QString location = LibraryLayout::layOut(programFolder.path(), LibraryLayout::markerLibrary());
    ASSERT_TRUE(row.plant(programFolder.path(), location));
    {
        // The program runs as a plain user: root's permission override plays no part.
        WithoutRootPrivileges unprivileged;
        EXPECT_EQ(loadFailure(location), foundButNotLoaded(location));
    }
    EXPECT_FALSE(marker.libraryRan());
}

TEST(ClientLibrary, ALibrarySomeoneElseCouldHaveWrittenOrSwappedIsNeverRun)
{
    const Planted rows[] = {
        {"the file writable by the group", [](const QString&, const QString& f) { return chmodTo(f, 0664); }},
        {"the file writable by others", [](const QString&, const QString& f) { return chmodTo(f, 0646); }},
        {"its folder writable by the group",
         [](const QString&, const QString& f) { return chmodTo(folderOf(f), 0775); }},
        {"the Lib folder writable by others",
         [](const QString&, const QString& f) { return chmodTo(folderOf(folderOf(f)), 0757); }},
        {"the program folder writable by the group",
         [](const QString& folder, const QString&) { return chmodTo(folder, 0770); }},
        {"the file a symbolic link to a trusted copy", [](const QString&, const QString& f) { return replaceByLink(f); }},
        {"its folder a symbolic link to a trusted folder",
         [](const QString&, const QString& f) { return replaceByLink(folderOf(f)); }},
        {"a FIFO in place of the file",
         [](const QString&, const QString& f) {
             return QFile::remove(f) && ::mkfifo(QFile::encodeName(f).constData(), 0644) == 0;
         }},
    };
    for (const Planted& row : rows)
        expectNeverRun(row);
}

TEST(ClientLibrary, ALibraryOrFolderOfAnotherUserIsNeverRun)
{
    if (::geteuid() != 0)
        GTEST_SKIP() << "giving a file to another user needs root";
    const Planted rows[] = {
        {"the file of another user", [](const QString&, const QString& f) { return chownToNobody(f); }},
        {"its folder of another user", [](const QString&, const QString& f) { return chownToNobody(folderOf(f)); }},
        {"the program folder of another user",
         [](const QString& folder, const QString&) { return chmodTo(folder, 0755) && chownToNobody(folder); }},
    };
    for (const Planted& row : rows)
        expectNeverRun(row);
}

} // namespace
