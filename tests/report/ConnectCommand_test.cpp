#include "common/Failure.h"
#include "db/ClientLibrary.h"
#include "report/ConnectCommand.h"
#include "db/Connection.h"

#include "support/FailureOf.h"
#include "support/LibraryLayout.h"
#include "support/MarkerWatch.h"
#include "support/Recorders.h"
#include "support/TempWorkingDirectory.h"

#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

// A library planted below the working directory (a downloads folder, a USB stick),
// in a layout every check would pass, is never loaded: the library is looked for in
// the program folder, and the failure names that path.
TEST(ConnectCommand, NeverLoadsALibraryBelowTheWorkingDirectory)
{
    MarkerWatch marker;
    TempWorkingDirectory cwd;
    LibraryLayout::layOut(cwd.path(), LibraryLayout::markerLibrary());
    QTemporaryDir programFolder;
    Connection conexao;
    RecordingMessages messages;

    const QString failure = failureOf([&] {
                                ConnectCommand(conexao, messages, programFolder.path())
                                    .run(QStringLiteral("127.0.0.1"), QStringLiteral("1"));
                            }).value_or(QString());
    EXPECT_TRUE(failure.startsWith(QStringLiteral("None of the dynamic libraries can be found or is not loadable: "
                                                  "%1 !")
                                       .arg(ClientLibrary::locationIn(programFolder.path()))))
        << failure.toStdString();
    EXPECT_FALSE(marker.libraryRan());
    EXPECT_TRUE(messages.shown.isEmpty());
}

} // namespace
