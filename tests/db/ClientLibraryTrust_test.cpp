// The POSIX checks on the client library's file and folders: a library that someone
// other than root or the user could have written or swapped is never loaded.
#include "db/ClientLibrary.h"
#include "db/PgApi.h"

#include "LoadFailure.h"
#include "support/LibraryLayout.h"
#include "support/MarkerWatch.h"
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

// The marker library laid out where every check passes is loaded (its constructor
// runs), and lacking the client functions it is refused: this is what the planted
// cases below would show if a check let them through. The program folder may be one
// the user can pass through but not list.
TEST(ClientLibraryTrust, ALibraryInATrustedPlaceIsLoadedButWithoutTheClientFunctionsRefused)
{
    MarkerWatch marker;
    QTemporaryDir programFolder;
    const QString location = LibraryLayout::layOut(programFolder.path(), LibraryLayout::markerLibrary());
    ASSERT_TRUE(QFile::setPermissions(programFolder.path(), QFileDevice::ExeOwner | QFileDevice::WriteOwner
                                                                 | QFileDevice::ExeGroup | QFileDevice::ExeOther));
    QString failure;
    {
        WithoutRootPrivileges unprivileged;
        if (!unprivileged.failure().isEmpty())
            GTEST_SKIP() << qPrintable(unprivileged.failure());
        failure = loadFailure(location);
    }
    QFile::setPermissions(programFolder.path(), QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    EXPECT_EQ(failure, foundButNotLoaded(location));
    EXPECT_TRUE(marker.libraryRan());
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
        ASSERT_TRUE(unprivileged.failure().isEmpty()) << qPrintable(unprivileged.failure());
        EXPECT_EQ(loadFailure(location), foundButNotLoaded(location));
    }
    EXPECT_FALSE(marker.libraryRan());
}

TEST(ClientLibraryTrust, ALibrarySomeoneElseCouldHaveWrittenOrSwappedIsNeverRun)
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

TEST(ClientLibraryTrust, ALibraryOrFolderOfAnotherUserIsNeverRun)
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
