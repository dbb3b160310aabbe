// The socket failures users know from Windows, by Qt's error and, where Qt folds
// several system errors into one, by its text.
#include "common/Failure.h"
#include "report/publish/WinsockError.h"
#include "support/QtPrinters.h"

#include <QString>
#include <QTcpSocket>

#include <gtest/gtest.h>

#include <ostream>
#include <string>

namespace {

// A socket whose last operation failed with `error` and Qt's `text`, as a real one
// reports it, without a network to make it fail.
class FailedSocket : public QTcpSocket {
public:
    FailedSocket(SocketError error, const QString& text)
    {
        setSocketError(error);
        setErrorString(text);
    }
};

struct WinsockCase {
    const char* name;
    QAbstractSocket::SocketError error;
    const char* qtText;
    const char* message;
};

void PrintTo(const WinsockCase& c, std::ostream* os) { *os << c.name; }

class WinsockFailureTest : public ::testing::TestWithParam<WinsockCase> {};

TEST_P(WinsockFailureTest, NamesTheWindowsError)
{
    const WinsockCase& c = GetParam();
    const FailedSocket socket(c.error, QString::fromUtf8(c.qtText));
    EXPECT_EQ(winsockFailure(socket).message(), QString::fromUtf8(c.message));
}

using Error = QAbstractSocket::SocketError;

INSTANTIATE_TEST_SUITE_P(
    Errors, WinsockFailureTest,
    ::testing::Values(
        WinsockCase{"ConnectionRefused", Error::ConnectionRefusedError, "Connection refused",
                    "Socket Error # 10061\nConnection refused."},
        WinsockCase{"RemoteHostClosed", Error::RemoteHostClosedError, "The remote host closed the connection",
                    "Socket Error # 10054\nConnection reset by peer."},
        WinsockCase{"HostNotFound", Error::HostNotFoundError, "Host not found",
                    "Socket Error # 11001\nHost not found."},
        WinsockCase{"Timeout", Error::SocketTimeoutError, "Socket operation timed out",
                    "Socket Error # 10060\nConnection timed out."},
        // Qt's NetworkError stands for several system errors; its text, as Qt writes it
        // untranslated, tells them apart.
        WinsockCase{"HostUnreachable", Error::NetworkError, "Host unreachable",
                    "Socket Error # 10065\nNo route to host."},
        WinsockCase{"NetworkUnreachable", Error::NetworkError, "Network unreachable",
                    "Socket Error # 10051\nNetwork is unreachable."},
        WinsockCase{"NetworkErrorTimedOut", Error::NetworkError, "Connection timed out",
                    "Socket Error # 10060\nConnection timed out."},
        WinsockCase{"OtherNetworkError", Error::NetworkError, "Network error",
                    "Socket Error # 10050\nNetwork is down."},
        // The texts are matched whole: one that only begins like Qt's is another error.
        WinsockCase{"NetworkErrorOnlyBeginningLikeQts", Error::NetworkError, "Host unreachable, said the router",
                    "Socket Error # 10050\nNetwork is down."},
        WinsockCase{"SocketAccess", Error::SocketAccessError, "Permission denied",
                    "Socket Error # 10013\nPermission denied."},
        WinsockCase{"SocketResource", Error::SocketResourceError, "Insufficient resources",
                    "Socket Error # 10055\nNo buffer space available."},
        WinsockCase{"DatagramTooLarge", Error::DatagramTooLargeError, "Datagram was too large to send",
                    "Socket Error # 10040\nMessage too long."},
        WinsockCase{"AddressInUse", Error::AddressInUseError, "Address already in use",
                    "Socket Error # 10048\nAddress already in use."},
        WinsockCase{"AddressNotAvailable", Error::SocketAddressNotAvailableError, "The address is not available",
                    "Socket Error # 10049\nCannot assign requested address."},
        WinsockCase{"UnsupportedOperation", Error::UnsupportedSocketOperationError, "Unsupported socket operation",
                    "Socket Error # 10045\nOperation not supported on socket."},
        WinsockCase{"UnfinishedOperation", Error::UnfinishedSocketOperationError, "Operation on socket is in progress",
                    "Socket Error # 10036\nOperation now in progress."},
        WinsockCase{"Temporary", Error::TemporaryError, "Temporary error",
                    "Socket Error # 10035\nResource temporarily unavailable."},
        // Without a Windows counterpart: Qt's text under number 0, ending in one full stop.
        WinsockCase{"TlsHandshakeKeepsQtsText", Error::SslHandshakeFailedError, "The TLS/SSL connection has been closed",
                    "Socket Error # 0\nThe TLS/SSL connection has been closed."},
        WinsockCase{"TextWithItsOwnFullStop", Error::SslInternalError, "Internal error.",
                    "Socket Error # 0\nInternal error."},
        WinsockCase{"ProxyError", Error::ProxyConnectionRefusedError, "Connection to proxy refused",
                    "Socket Error # 0\nConnection to proxy refused."},
        WinsockCase{"UnknownError", Error::UnknownSocketError, "Unknown error",
                    "Socket Error # 0\nUnknown error."}),
    [](const auto& instance) { return std::string(instance.param.name); });

TEST(WinsockFailure, HostNotFoundIsTheSameWhetherResolvedOrConnected)
{
    const FailedSocket socket(QAbstractSocket::HostNotFoundError, QStringLiteral("Host not found"));
    EXPECT_EQ(hostNotFoundFailure().message(), QStringLiteral("Socket Error # 11001\nHost not found."));
    EXPECT_EQ(winsockFailure(socket).message(), hostNotFoundFailure().message());
}

} // namespace
