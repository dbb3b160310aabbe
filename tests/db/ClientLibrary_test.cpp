#include "common/Failure.h"
#include "db/ClientLibrary.h"
#include "db/PgApi.h"

#include "support/TempWorkingDirectory.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <gtest/gtest.h>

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

TEST(ClientLibrary, LocationFollowsTheWorkingDirectoryAndPointerSize)
{
#ifdef Q_OS_WIN
    EXPECT_EQ(ClientLibrary::locationBelow(QStringLiteral("C:/Quorvel")),
              QStringLiteral("C:\\Quorvel\\Lib\\%1\\libpq.dll").arg(sizeof(void*) * 8));
#else
    EXPECT_EQ(ClientLibrary::locationBelow(QStringLiteral("/home/ana/relatorios/")),
              QStringLiteral("/home/ana/relatorios/Lib/%1/libpq.so.5").arg(sizeof(void*) * 8));
#endif
}

TEST(ClientLibrary, LoadsFromTheLocationAndRestoresTheWorkingDirectory)
{
    TempWorkingDirectory cwd;
    cwd.layOutClientLibrary();
    const QString before = QDir::currentPath();
    const PgApi api = ClientLibrary::load(ClientLibrary::locationBelow(cwd.path()));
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
    const QString location = ClientLibrary::locationBelow(cwd.path());
    EXPECT_EQ(loadFailure(location),
              QStringLiteral("None of the dynamic libraries can be found or is not loadable: %1 !\n\r"
                             "Use TZConnection.LibraryLocation if the location is invalid.")
                  .arg(location));
    EXPECT_EQ(QDir::currentPath(), before);
}

TEST(ClientLibrary, AFileThatIsNoLibrarySaysItWasFoundButNotLoaded)
{
    TempWorkingDirectory cwd;
    const QString location = ClientLibrary::locationBelow(cwd.path());
    QDir().mkpath(QFileInfo(location).absolutePath());
    QFile file(location);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write("not a shared object");
    file.close();
    const QString before = QDir::currentPath();
    EXPECT_EQ(loadFailure(location),
              QStringLiteral("Client-Library %1 found but could not be loaded. "
                             "Check compile-target and library compatibility!")
                  .arg(location));
    EXPECT_EQ(QDir::currentPath(), before);
}

TEST(ClientLibrary, ALibraryWithoutTheClientFunctionsIsNotLoadable)
{
    TempWorkingDirectory cwd;
    const QString location = ClientLibrary::locationBelow(cwd.path());
    QDir().mkpath(QFileInfo(location).absolutePath());
    // A real shared object that is not the client library.
    ASSERT_TRUE(QFile::link(QStringLiteral("/lib/x86_64-linux-gnu/libz.so.1"), location)
                || QFile::link(QStringLiteral("/usr/lib/x86_64-linux-gnu/libz.so.1"), location));
    EXPECT_TRUE(loadFailure(location).startsWith(QStringLiteral("Client-Library ")));
}

} // namespace
