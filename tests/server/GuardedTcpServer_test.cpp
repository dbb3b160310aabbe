// The connection guard in front of the HTTP server, in process: the per-connection
// budget with small limits, and how requests are framed and connections closed with a
// time limit far above the waits, so that every close seen is the guard's own.
#include "server/GuardedTcpServer.h"
#include "server/ReportServer.h"

#include "support/RawHttp.h"

#include <QDir>
#include <QTcpSocket>
#include <QTemporaryDir>
#include <QTest>

#include <gtest/gtest.h>

#include <ostream>
#include <string>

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

TEST_F(GuardedTcpServerTest, ARequestOverTheBytesIsAnswered431WithTheSafetyHeadersAndClosed)
{
    start({1024, 60s});
    QTcpSocket socket;
    connect(socket);
    socket.write("GET / HTTP/1.1\r\nHost: 127.0.0.1\r\nX-Padding: " + QByteArray(1100, 'a') + "\r\n\r\n");
    const RawHttp::Response response = RawHttp::parse(untilClosed(socket));
    EXPECT_EQ(response.status, 431);
    EXPECT_TRUE(response.header("Content-Security-Policy").startsWith("default-src 'none';"));
    EXPECT_EQ(response.header("X-Content-Type-Options"), "nosniff");
    EXPECT_EQ(response.header("Referrer-Policy"), "no-referrer");
    EXPECT_EQ(response.header("X-Frame-Options"), "DENY");
    EXPECT_EQ(response.header("Cache-Control"), "no-store");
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

// The statuses of every answer in raw, in order, each framed by its Content-Length.
QList<int> statusesOf(QByteArray raw)
{
    QList<int> statuses;
    while (!raw.isEmpty()) {
        const RawHttp::Response response = RawHttp::parse(raw);
        if (response.status == 0) {
            statuses.append(0); // something that is no answer
            break;
        }
        statuses.append(response.status);
        const qsizetype length = response.header("Content-Length").toLongLong();
        raw = response.body.mid(length);
    }
    return statuses;
}

struct Framing {
    const char* name;
    QByteArray request;
    int status;
    bool closes; // the connection closes after the answer
};

void PrintTo(const Framing& c, std::ostream* os) { *os << c.name; }

class RequestFramingOnTheWire : public GuardedTcpServerTest, public ::testing::WithParamInterface<Framing> {};

// Each request, then (when the connection stays open) one plain request that asks to
// close: exactly one answer for the case, and the connection ends where it should.
TEST_P(RequestFramingOnTheWire, GetsOneAnswerAndTheConnectionEndsAsItShould)
{
    const Framing& c = GetParam();
    start({16 * 1024, 60s});
    QTcpSocket socket;
    connect(socket);
    socket.write(c.request);
    QByteArray raw;
    const bool answered = QTest::qWaitFor([&] {
        raw += socket.readAll();
        const RawHttp::Response response = RawHttp::parse(raw);
        return response.status != 0 && response.body.size() >= response.header("Content-Length").toLongLong();
    }, waitLimitMs);
    ASSERT_TRUE(answered) << raw.constData();
    if (!c.closes)
        socket.write("GET / HTTP/1.1\r\nHost: 127.0.0.1\r\nConnection: close\r\n\r\n");
    raw += untilClosed(socket);
    const QList<int> expected = c.closes ? QList<int>{c.status} : QList<int>{c.status, 200};
    EXPECT_EQ(statusesOf(raw), expected) << raw.constData();
    EXPECT_EQ(RawHttp::parse(raw).header("Connection") == "close", c.closes);
}

const QByteArray get = "GET / HTTP/1.1\r\nHost: 127.0.0.1\r\n";

INSTANTIATE_TEST_SUITE_P(
    Cases, RequestFramingOnTheWire,
    ::testing::Values(
        Framing{"Http11StaysOpen", get + "\r\n", 200, false},
        Framing{"Http10Closes", "GET / HTTP/1.0\r\n\r\n", 200, true},
        Framing{"Http10KeepAliveStaysOpen", "GET / HTTP/1.0\r\nConnection: Keep-Alive\r\n\r\n", 200, false},
        Framing{"CloseAmongTokens", get + "Connection: keep-alive, close\r\n\r\n", 200, true},
        Framing{"CloseInCapitals", get + "Connection: CLOSE\r\n\r\n", 200, true},
        Framing{"UpgradeGetsOneOrdinaryAnswer", get + "Connection: Upgrade\r\nUpgrade: websocket\r\n"
                "Sec-WebSocket-Key: dGhlIHNhbXBsZSBub25jZQ==\r\nSec-WebSocket-Version: 13\r\n\r\n", 200, false},
        Framing{"ZeroLengthIsNoBody", get + "Content-Length: 0\r\n\r\n", 200, false},
        Framing{"TwoLengths", get + "Content-Length: 0\r\nContent-Length: 0\r\n\r\n", 400, true},
        Framing{"SignedLength", get + "Content-Length: +5\r\n\r\nhello", 400, true},
        Framing{"NegativeLength", get + "Content-Length: -1\r\n\r\n", 400, true},
        Framing{"LengthTooLongForANumber", get + "Content-Length: 99999999999999999999999\r\n\r\n", 400, true},
        Framing{"LengthWithChunked", get + "Content-Length: 5\r\nTransfer-Encoding: chunked\r\n\r\n0\r\n\r\n", 400, true},
        Framing{"Chunked", get + "Transfer-Encoding: chunked\r\n\r\n0\r\n\r\n", 400, true},
        Framing{"BodyOnGet", get + "Content-Length: 5\r\n\r\nhello", 400, true},
        Framing{"BodyOnHead", "HEAD / HTTP/1.1\r\nHost: 127.0.0.1\r\nContent-Length: 3\r\n\r\nabc", 400, true},
        Framing{"FoldedHeader", get + "X-Note: one\r\n two\r\n\r\n", 400, true},
        Framing{"BlankBeforeColon", get + "Content-Length : 5\r\n\r\nhello", 400, true},
        Framing{"BareLineFeed", "GET / HTTP/1.1\r\nHost: 127.0.0.1\nContent-Length: 5\r\n\r\nhello", 400, true},
        Framing{"OtherVersion", "GET / HTTP/2.0\r\nHost: 127.0.0.1\r\n\r\n", 400, true}),
    [](const ::testing::TestParamInfo<Framing>& instance) { return std::string(instance.param.name); });

} // namespace
