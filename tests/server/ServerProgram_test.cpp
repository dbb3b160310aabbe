// quorvel-server's command line, run as the program.
#include "common/Version.h"

#include "support/RawHttp.h"
#include "support/ReportServerProcess.h"

#include <QDir>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <memory>
#include <vector>

namespace {

// Compares the build's version macro with both the constant linked into this test and the
// program's printed line, so neither can drift from the project's version alone.
TEST(ServerProgram, TheVersionIsTheProjectVersion)
{
    EXPECT_STREQ(quorvelVersion, QUORVEL_PROJECT_VERSION);
    const ReportServerProcess::Run run = ReportServerProcess::run({QStringLiteral("--version")});
    EXPECT_EQ(run.exitCode, 0);
    EXPECT_EQ(run.out, QByteArray("quorvel-server " QUORVEL_PROJECT_VERSION "\n"));
}

// Looks for fragments only, so the help may be reworded or laid out anew as long as the options,
// the defaults and the reports' folder stay named.
TEST(ServerProgram, HelpNamesTheOptionsAndTheDefaultFolder)
{
    const ReportServerProcess::Run run = ReportServerProcess::run({QStringLiteral("--help")});
    EXPECT_EQ(run.exitCode, 0);
    for (const char* text : {"--root DIR", "--listen ADDRESS:PORT", "/srv/quorvel", "127.0.0.1:8080", "httpdocs/quorvel"})
        EXPECT_TRUE(run.out.contains(text)) << text;
}

// Each case must end the program during start-up. The two folders and the listening socket are set
// up so that just one thing is wrong in each case, and they must live until the loop has run.
TEST(ServerProgram, RefusesWithExitCode2AndAMessage)
{
    QTemporaryDir root;
    // With the reports' folder in place, the last case gets past the folder check and fails on the
    // address instead. The folder named bare stays empty for the opposite reason.
    ASSERT_TRUE(QDir(root.path()).mkpath(QStringLiteral("httpdocs/quorvel")));
    QTemporaryDir bare;
    QTcpServer occupant;
    // Port 0 lets the system choose a free port, so the test does not depend on a fixed one; the
    // socket then keeps that port taken.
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
        // The error output is compared whole: the message, then the hint on a line of its own. Any
        // further warning on that stream would fail the case.
        EXPECT_EQ(run.err, c.message + "(see quorvel-server --help)\n");
        EXPECT_TRUE(run.out.isEmpty());
    }
}

// Near its limit of file descriptors, the server closes the connection idle the
// longest to make room, rather than stop accepting until idle connections run out of
// time (10 s), and keeps descriptors free for reading reports.
TEST(ServerProgram, OutOfDescriptorsTheOldestIdleConnectionMakesRoomAndReportsAreStillRead)
{
    // Well under the idle connections' time limit, far above an answer on loopback.
    constexpr int answerWithinMs = 5000;
    // The 64 connections opened below outnumber the 48 given here, so the server cannot keep them
    // all open.
    ReportServerProcess server(QString(), std::nullopt, 48);
    const QByteArray reportName = "0A1B2C3D-4E5F-4A6B-8C7D-9E0F1A2B3C4D";
    server.store(QString::fromLatin1(reportName), "05/03/2018;ESF CENTRO;ANA;3\r\n");
    // Owning the sockets here keeps the client side open until the test ends, so a connection that
    // closes earlier was closed by the server. They stay in the order of connecting, oldest first.
    std::vector<std::unique_ptr<QTcpSocket>> idle;
    for (int i = 0; i < 64; ++i) {
        auto socket = std::make_unique<QTcpSocket>();
        socket->connectToHost(QHostAddress::LocalHost, server.port());
        // This shows only that the system completed the handshake; the connection may still be
        // queued, waiting for the server to accept it.
        ASSERT_TRUE(socket->waitForConnected(answerWithinMs)) << i;
        idle.push_back(std::move(socket));
    }
    QTcpSocket client;
    client.connectToHost(QHostAddress::LocalHost, server.port());
    ASSERT_TRUE(client.waitForConnected(answerWithinMs));
    // A report: reading it takes descriptors of its own.
    client.write("GET /quorvel?f=" + reportName + " HTTP/1.1\r\nHost: 127.0.0.1\r\nConnection: close\r\n\r\n");
    QByteArray raw;
    // The request asks for Connection: close, so the end of the connection marks the end of the
    // answer. The time limit applies to each wait for more bytes, not to the whole answer.
    while (client.state() == QAbstractSocket::ConnectedState && client.waitForReadyRead(answerWithinMs))
        raw += client.readAll();
    // The last readAll picks up bytes that arrived together with the close, after which the loop
    // no longer runs.
    const RawHttp::Response page = RawHttp::parse(raw + client.readAll());
    EXPECT_EQ(page.status, 200);
    EXPECT_TRUE(page.body.contains("ESF CENTRO")) << page.body.left(300).constData();
    // The first connection was the oldest idle one.
    EXPECT_TRUE(idle.front()->state() == QAbstractSocket::UnconnectedState ||
                idle.front()->waitForDisconnected(answerWithinMs));
}

} // namespace
