#include "db/ConnectionSettings.h"
#include "db/ConnectionString.h"

#include <gtest/gtest.h>

#include <string>

namespace {

struct Case {
    const char* name;
    const char* host;
    int port;
    const char* password;
    const char* expected;
};

void PrintTo(const Case& c, std::ostream* os) { *os << c.name; }

class ConnectionStringTest : public ::testing::TestWithParam<Case> {};

TEST_P(ConnectionStringTest, QuotesEveryValueAndChoosesTheHostKeyword)
{
    const Case& c = GetParam();
    ConnectionSettings settings;
    settings.HostName = QString::fromUtf8(c.host);
    settings.Port = c.port;
    settings.Password = QString::fromUtf8(c.password);
    EXPECT_EQ(connectionString(settings).toStdString(), std::string(c.expected));
}

INSTANTIATE_TEST_SUITE_P(
    Settings, ConnectionStringTest,
    ::testing::Values(
        Case{"Defaults", "localhost", 5433, "",
             "host='localhost' port='5433' dbname='esus' user='postgres' password='' connect_timeout='10'"},
        Case{"IPv4IsHostaddr", "192.168.0.10", 5433, "s",
             "hostaddr='192.168.0.10' port='5433' dbname='esus' user='postgres' password='s' connect_timeout='10'"},
        Case{"Name", "servidor", 5433, "s", "host='servidor' port='5433' dbname='esus' user='postgres' password='s' connect_timeout='10'"},
        Case{"EmptyHost", "", 5433, "s", "host='' port='5433' dbname='esus' user='postgres' password='s' connect_timeout='10'"},
        Case{"OctetTooLarge", "192.168.0.256", 1, "", "host='192.168.0.256' port='1' dbname='esus' user='postgres' password='' connect_timeout='10'"},
        Case{"ThreeParts", "10.0.1", 1, "", "host='10.0.1' port='1' dbname='esus' user='postgres' password='' connect_timeout='10'"},
        Case{"FiveParts", "1.2.3.4.5", 1, "", "host='1.2.3.4.5' port='1' dbname='esus' user='postgres' password='' connect_timeout='10'"},
        Case{"SignedPart", "1.2.3.+4", 1, "", "host='1.2.3.+4' port='1' dbname='esus' user='postgres' password='' connect_timeout='10'"},
        Case{"IPv6", "::1", 1, "", "host='::1' port='1' dbname='esus' user='postgres' password='' connect_timeout='10'"},
        Case{"PortZeroIsStandard", "localhost", 0, "", "host='localhost' port='5432' dbname='esus' user='postgres' password='' connect_timeout='10'"},
        Case{"NegativePortAsIs", "localhost", -1, "", "host='localhost' port='-1' dbname='esus' user='postgres' password='' connect_timeout='10'"},
        Case{"QuoteAndBackslash", "localhost", 5433, "a'b\\c",
             "host='localhost' port='5433' dbname='esus' user='postgres' password='a\\'b\\\\c' connect_timeout='10'"},
        Case{"BlanksAndEquals", "localhost", 5433, " x = y ",
             "host='localhost' port='5433' dbname='esus' user='postgres' password=' x = y ' connect_timeout='10'"},
        Case{"InjectedKeyword", "h' sslmode='disable", 5433, "",
             "host='h\\' sslmode=\\'disable' port='5433' dbname='esus' user='postgres' password='' connect_timeout='10'"},
        Case{"NonAsciiAsUtf8", "localhost", 5433, "sa\xc3\xba" "de",
             "host='localhost' port='5433' dbname='esus' user='postgres' password='sa\xc3\xba" "de' connect_timeout='10'"}),
    [](const auto& info) { return std::string(info.param.name); });

} // namespace
