// quorvel-server's command line, run as the program.
#include "common/Version.h"

#include "support/ReportServerProcess.h"

#include <QDir>
#include <QTcpServer>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

TEST(ServerProgram, TheVersionIsTheProjectVersion)
{
    EXPECT_STREQ(quorvelVersion, QUORVEL_PROJECT_VERSION);
    const ReportServerProcess::Run run = ReportServerProcess::run({QStringLiteral("--version")});
    EXPECT_EQ(run.exitCode, 0);
    EXPECT_EQ(run.out, QByteArray("quorvel-server " QUORVEL_PROJECT_VERSION "\n"));
}

TEST(ServerProgram, HelpNamesTheOptionsAndTheDefaultFolder)
{
    const ReportServerProcess::Run run = ReportServerProcess::run({QStringLiteral("--help")});
    EXPECT_EQ(run.exitCode, 0);
    for (const char* text : {"--root DIR", "--listen ADDRESS:PORT", "/srv/quorvel", "127.0.0.1:8080", "httpdocs/quorvel"})
        EXPECT_TRUE(run.out.contains(text)) << text;
}

TEST(ServerProgram, RefusesWithExitCode2AndAMessage)
{
    QTemporaryDir root;
    ASSERT_TRUE(QDir(root.path()).mkpath(QStringLiteral("httpdocs/quorvel")));
    QTemporaryDir bare;
    QTcpServer occupant;
    ASSERT_TRUE(occupant.listen(QHostAddress::LocalHost, 0));
    const QString busy = QStringLiteral("127.0.0.1:%1").arg(occupant.serverPort());

    struct Case {
        QStringList args;
        QByteArray message;
    };
    const Case cases[] = {
        {{QStringLiteral("--bogus")}, "quorvel-server: unknown option '--bogus'\n"},
        {{QStringLiteral("--listen"), QStringLiteral("nowhere")},
         "quorvel-server: --listen 'nowhere' is not ADDRESS:PORT, such as 127.0.0.1:8080\n"},
        {{QStringLiteral("--root"), root.filePath(QStringLiteral("absent"))},
         "quorvel-server: the reports' folder " + QFile::encodeName(root.filePath(QStringLiteral("absent/httpdocs/quorvel")))
             + " does not exist (is --root the FTP user's home?)\n"},
        {{QStringLiteral("--root"), bare.path()},
         "quorvel-server: the reports' folder " + QFile::encodeName(bare.filePath(QStringLiteral("httpdocs/quorvel")))
             + " does not exist (is --root the FTP user's home?)\n"},
        {{QStringLiteral("--root"), root.path(), QStringLiteral("--listen"), busy},
         "quorvel-server: cannot listen on 127.0.0.1 port " + QByteArray::number(occupant.serverPort())
             + ": The bound address is already in use\n"},
    };
    for (const Case& c : cases) {
        const ReportServerProcess::Run run = ReportServerProcess::run(c.args);
        EXPECT_EQ(run.exitCode, 2) << c.message.constData();
        EXPECT_EQ(run.err, c.message + "(see quorvel-server --help)\n");
        EXPECT_TRUE(run.out.isEmpty());
    }
}

} // namespace
