// The per-connection budget, in process with small limits.
#include "server/GuardedTcpServer.h"
#include "server/ReportServer.h"

#include "support/RawHttp.h"

#include <QDir>
#include <QTcpSocket>
#include <QTemporaryDir>
#include <QTest>

#include <gtest/gtest.h>

namespace {

using namespace std::chrono_literals;

// Generous: the limit under test is a fraction of it.
constexpr int waitLimitMs = 10000;

class GuardedTcpServerTest : public ::testing::Test {
protected:
    void start(GuardedTcpServer::Limits limits)
    {
        QDir(root.path()).mkpath(QStringLiteral("httpdocs/quorvel"));
        auto* listener = new GuardedTcpServer(limits);
        ASSERT_TRUE(listener->listen(QHostAddress::LocalHost, 0));
        port = listener->serverPort();
        http.serve(listener);
    }

    void connect(QTcpSocket& socket)
    {
        socket.connectToHost(QHostAddress::LocalHost, port);
        ASSERT_TRUE(QTest::qWaitFor([&] { return socket.state() == QAbstractSocket::ConnectedState; }, waitLimitMs));
    }

    // Everything the server sends until it closes the connection.
    static QByteArray untilClosed(QTcpSocket& socket)
    {
        QByteArray raw;
        const bool closed = QTest::qWaitFor([&] {
            raw += socket.readAll();
            return socket.state() == QAbstractSocket::UnconnectedState;
        }, waitLimitMs);
        EXPECT_TRUE(closed) << "the server kept the connection open";
        return raw + socket.readAll();
    }

    QTemporaryDir root;
    ReportServer http{ReportStore(root.path())};
    quint16 port = 0;
};

TEST_F(GuardedTcpServerTest, ARequestNotCompleteInTimeLosesItsConnection)
{
    start({1024, 300ms});
    QTcpSocket socket;
    connect(socket);
    socket.write("GET / HTTP/1.1\r\nHost: 127.0.0.1\r\n");
    EXPECT_EQ(untilClosed(socket), QByteArray());
    EXPECT_EQ(socket.state(), QAbstractSocket::UnconnectedState);
}

TEST_F(GuardedTcpServerTest, ARequestOverTheBytesIsAnswered431AndClosed)
{
    start({1024, 60s});
    QTcpSocket socket;
    connect(socket);
    socket.write("GET / HTTP/1.1\r\nHost: 127.0.0.1\r\nX-Padding: " + QByteArray(1100, 'a') + "\r\n\r\n");
    const RawHttp::Response response = RawHttp::parse(untilClosed(socket));
    EXPECT_EQ(response.status, 431);
    EXPECT_EQ(socket.state(), QAbstractSocket::UnconnectedState);
}

// The budget is per request: a kept-alive connection may carry many requests whose
// bytes together exceed it.
TEST_F(GuardedTcpServerTest, EachAnsweredRequestRenewsTheBudget)
{
    start({1024, 60s});
    QTcpSocket socket;
    connect(socket);
    const QByteArray request = "GET / HTTP/1.1\r\nHost: 127.0.0.1\r\nX-Padding: " + QByteArray(700, 'a') + "\r\n\r\n";
    for (int i = 0; i < 3; ++i) {
        socket.write(request);
        QByteArray raw;
        ASSERT_TRUE(QTest::qWaitFor([&] {
            raw += socket.readAll();
            const RawHttp::Response response = RawHttp::parse(raw);
            return response.status != 0 && response.body.size() == response.header("Content-Length").toLongLong();
        }, waitLimitMs)) << "request " << i;
        EXPECT_EQ(RawHttp::parse(raw).status, 200);
    }
    EXPECT_EQ(socket.state(), QAbstractSocket::ConnectedState);
}

} // namespace
