#include "common/Failure.h"
#include "report/ConnectCommand.h"
#include "db/Connection.h"
#include "db/ConnectionListener.h"

#include "support/FailureOf.h"
#include "support/Psql.h"
#include "support/QtPrinters.h"
#include "support/SqlOnConnection.h"
#include "support/Recorders.h"
#include "support/TempWorkingDirectory.h"
#include "support/TestCluster.h"

#include <QCoreApplication>

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#ifdef Q_OS_LINUX
#include <arpa/inet.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <sys/socket.h>
#endif

namespace {

QString runConnect(Connection& conexao, MessageDisplay& messages, const QString& host, const QString& port)
{
    return failureOf([&] { ConnectCommand(conexao, messages, QCoreApplication::applicationDirPath()).run(host, port); })
        .value_or(QString());
}

class ConnectionLive : public ::testing::Test {
protected:
    ConnectionLive() : cluster(TestCluster::get())
    {
        conexao.settings.Password = cluster.password;
    }

    QString port() const { return QString::number(cluster.port); }

    const TestCluster& cluster;
    TempWorkingDirectory cwd;
    Connection conexao;
    RecordingMessages messages;
};

TEST_F(ConnectionLive, ConnectsWithTheLibraryInTheProgramFolder)
{
    EXPECT_EQ(runConnect(conexao, messages, QStringLiteral("localhost"), port()), QString());
    EXPECT_EQ(messages.shown, QStringList{QStringLiteral("Conectou!")});
    EXPECT_TRUE(conexao.isOpen());
    EXPECT_EQ(conexao.settings.LibLocation, QCoreApplication::applicationDirPath() + QStringLiteral("/Lib/64/libpq.so.5"));
    EXPECT_EQ(scalar(conexao, "select current_database()"), QStringLiteral("esus"));
}

TEST_F(ConnectionLive, AcceptsThePortTextsOfTheWholeNumberParse)
{
    const QString hex = QStringLiteral("$%1").arg(cluster.port, 0, 16);
    for (const QString& text : {QStringLiteral(" ") + port(), hex}) {
        EXPECT_EQ(runConnect(conexao, messages, cluster.host, text), QString()) << text.toStdString();
        EXPECT_TRUE(conexao.isOpen());
    }
    EXPECT_EQ(messages.shown.size(), 2);
}

TEST_F(ConnectionLive, ATrailingBlankInThePortFailsQuotingTheTextAsTyped)
{
    EXPECT_EQ(runConnect(conexao, messages, cluster.host, port() + u' '),
              QStringLiteral("'%1 ' is not a valid integer value").arg(port()));
    EXPECT_FALSE(conexao.isOpen());
    EXPECT_TRUE(messages.shown.isEmpty());
}

TEST_F(ConnectionLive, AWrongPasswordIsAnSqlErrorAndNotTheUnluckyMessage)
{
    conexao.settings.Password = QStringLiteral("wrong");
    const QString message = runConnect(conexao, messages, cluster.host, port());
    EXPECT_TRUE(message.startsWith(QStringLiteral("SQL Error: "))) << message.toStdString();
    EXPECT_TRUE(message.contains(QStringLiteral("password authentication failed for user \"postgres\"")))
        << message.toStdString();
    EXPECT_FALSE(message.endsWith(u'\n'));
    EXPECT_TRUE(messages.shown.isEmpty());
    EXPECT_FALSE(conexao.isOpen());
}

TEST_F(ConnectionLive, ANonNumericPortWhileConnectedClosesAndKeepsTheOldPort)
{
    ASSERT_EQ(runConnect(conexao, messages, cluster.host, port()), QString());
    const QString pid = scalar(conexao, "select pg_backend_pid()");

    EXPECT_EQ(runConnect(conexao, messages, QStringLiteral("outro-servidor"), QStringLiteral("abc")),
              QStringLiteral("'abc' is not a valid integer value"));
    EXPECT_FALSE(conexao.isOpen());
    EXPECT_EQ(conexao.settings.HostName, QStringLiteral("outro-servidor"));
    EXPECT_EQ(conexao.settings.Port, cluster.port);
    EXPECT_TRUE(backendEnded(pid));
}

TEST_F(ConnectionLive, ConnectingAgainEndsTheFirstServerConnection)
{
    ASSERT_EQ(runConnect(conexao, messages, cluster.host, port()), QString());
    const QString first = scalar(conexao, "select pg_backend_pid()");
    ASSERT_EQ(runConnect(conexao, messages, cluster.host, port()), QString());
    const QString second = scalar(conexao, "select pg_backend_pid()");
    EXPECT_NE(first, second);
    EXPECT_TRUE(backendEnded(first));
    EXPECT_EQ(psql(QStringLiteral("postgres"),
                   QStringLiteral("select count(*) from pg_stat_activity where pid = %1").arg(second)),
              QStringLiteral("1"));
}

TEST_F(ConnectionLive, APasswordWithQuoteAndBackslashReachesTheServerUnchanged)
{
    const QString password = QStringLiteral("a'b\\c d=e");
    psql(QStringLiteral("postgres"), QStringLiteral("drop role if exists quorvel_quote"));
    psql(QStringLiteral("postgres"),
         QStringLiteral("create role quorvel_quote login password 'a''b\\c d=e'"));
    conexao.settings.User = QStringLiteral("quorvel_quote");
    conexao.settings.Password = password;
    EXPECT_EQ(runConnect(conexao, messages, cluster.host, port()), QString());
    EXPECT_EQ(scalar(conexao, "select current_user"), QStringLiteral("quorvel_quote"));
}

TEST_F(ConnectionLive, AnUnreachableServerIsAnSqlError)
{
    // The cluster's port on a loopback address it does not listen on.
    const QString message = runConnect(conexao, messages, QStringLiteral("127.0.0.2"), port());
    EXPECT_TRUE(message.startsWith(QStringLiteral("SQL Error: connection to server at \"127.0.0.2\"")))
        << message.toStdString();
    EXPECT_FALSE(conexao.isOpen());
}

TEST_F(ConnectionLive, OpeningUsesTheSettingsAsTheyStandAndTheLibrarySearch)
{
    conexao.settings.HostName = cluster.host;
    conexao.settings.Port = cluster.port;
    ASSERT_TRUE(conexao.settings.LibLocation.isEmpty());
    conexao.open();
    EXPECT_TRUE(conexao.isOpen());
    const quint64 number = conexao.serverConnectionNumber();
    conexao.settings.Port = 1;
    conexao.open(); // already open: nothing changes
    EXPECT_EQ(conexao.serverConnectionNumber(), number);
    EXPECT_EQ(scalar(conexao, "select 1"), QStringLiteral("1"));
}

TEST_F(ConnectionLive, BoundQueriesAreToldWhileTheServerConnectionStillWorks)
{
    struct StandIn : ConnectionListener {
        explicit StandIn(Connection& c) : conexao(c) {}
        void connectionClosing() noexcept override
        {
            ++told;
            stillWorked = conexao.isOpen() && scalar(conexao, "select 42") == u"42";
        }
        Connection& conexao;
        int told = 0;
        bool stillWorked = false;
    };
    StandIn query(conexao);
    conexao.bind(&query);
    conexao.close(); // not open: nobody is told
    EXPECT_EQ(query.told, 0);
    ASSERT_EQ(runConnect(conexao, messages, cluster.host, port()), QString());
    ASSERT_EQ(runConnect(conexao, messages, cluster.host, port()), QString());
    EXPECT_EQ(query.told, 1);
    EXPECT_TRUE(query.stillWorked);
    conexao.unbind(&query);
    conexao.close();
    EXPECT_EQ(query.told, 1);
}

#ifdef Q_OS_LINUX
struct SocketOption {
    const char* name;
    int level;
    int option;
    int expected;
};

// The value of each option on this process's TCP socket to the port, found among its
// descriptors; -1 for an option that cannot be read, empty when there is no socket.
std::vector<int> optionsOfSocketTo(int port, const std::vector<SocketOption>& options)
{
    for (int fd = 0; fd < 1024; ++fd) {
        sockaddr_in peer{};
        socklen_t length = sizeof peer;
        if (getpeername(fd, reinterpret_cast<sockaddr*>(&peer), &length) != 0 || peer.sin_family != AF_INET
            || ntohs(peer.sin_port) != port)
            continue;
        std::vector<int> values;
        for (const SocketOption& o : options) {
            int value = 0;
            socklen_t size = sizeof value;
            values.push_back(getsockopt(fd, o.level, o.option, &value, &size) == 0 ? value : -1);
        }
        return values;
    }
    return {};
}

// A server that vanishes without a word is noticed by TCP keepalives.
TEST_F(ConnectionLive, TheServerConnectionProbesAQuietPeer)
{
    conexao.settings.HostName = cluster.host;
    conexao.settings.Port = cluster.port;
    conexao.open();
    const std::vector<SocketOption> options = {
        {"SO_KEEPALIVE", SOL_SOCKET, SO_KEEPALIVE, 1},
        {"TCP_KEEPIDLE", IPPROTO_TCP, TCP_KEEPIDLE, 30},
        {"TCP_KEEPINTVL", IPPROTO_TCP, TCP_KEEPINTVL, 10},
        {"TCP_KEEPCNT", IPPROTO_TCP, TCP_KEEPCNT, 3},
    };
    const std::vector<int> values = optionsOfSocketTo(cluster.port, options);
    ASSERT_EQ(values.size(), options.size());
    for (size_t i = 0; i < options.size(); ++i)
        EXPECT_EQ(values[i], options[i].expected) << options[i].name;
}
#endif

} // namespace
