#include "db/ConnectionSettings.h"
#include "db/ConnectionString.h"

#include <gtest/gtest.h>

#include <string>

namespace {

struct StringCase {
    const char* name;
    const char* host;
    int port;
    const char* password;
    const char* expected;
};

void PrintTo(const StringCase& c, std::ostream* os) { *os << c.name; }

class ConnectionStringTest : public ::testing::TestWithParam<StringCase> {};

TEST_P(ConnectionStringTest, QuotesEveryValueAndChoosesTheHostKeyword)
{
    const StringCase& c = GetParam();
    ConnectionSettings settings;
    settings.HostName = QString::fromUtf8(c.host);
    settings.Port = c.port;
    settings.Password = QString::fromUtf8(c.password);
    EXPECT_EQ(connectionString(settings).toStdString(), std::string(c.expected));
}

INSTANTIATE_TEST_SUITE_P(
    Settings, ConnectionStringTest,
    ::testing::Values(
        StringCase{"Defaults", "localhost", 5433, "",
             "host='localhost' port='5433' dbname='esus' user='postgres' password=''"},
        StringCase{"IPv4IsHostaddr", "192.168.0.10", 5433, "s",
             "hostaddr='192.168.0.10' port='5433' dbname='esus' user='postgres' password='s'"},
        StringCase{"Name", "servidor", 5433, "s", "host='servidor' port='5433' dbname='esus' user='postgres' password='s'"},
        StringCase{"EmptyHost", "", 5433, "s", "host='' port='5433' dbname='esus' user='postgres' password='s'"},
        StringCase{"OctetTooLarge", "192.168.0.256", 1, "", "host='192.168.0.256' port='1' dbname='esus' user='postgres' password=''"},
        StringCase{"ThreeParts", "10.0.1", 1, "", "host='10.0.1' port='1' dbname='esus' user='postgres' password=''"},
        StringCase{"FiveParts", "1.2.3.4.5", 1, "", "host='1.2.3.4.5' port='1' dbname='esus' user='postgres' password=''"},
        StringCase{"SignedPart", "1.2.3.+4", 1, "", "host='1.2.3.+4' port='1' dbname='esus' user='postgres' password=''"},
        StringCase{"IPv6", "::1", 1, "", "host='::1' port='1' dbname='esus' user='postgres' password=''"},
        StringCase{"PortZeroIsStandard", "localhost", 0, "", "host='localhost' port='5432' dbname='esus' user='postgres' password=''"},
        StringCase{"NegativePortAsIs", "localhost", -1, "", "host='localhost' port='-1' dbname='esus' user='postgres' password=''"},
        StringCase{"QuoteAndBackslash", "localhost", 5433, "a'b\\c",
             "host='localhost' port='5433' dbname='esus' user='postgres' password='a\\'b\\\\c'"},
        StringCase{"BlanksAndEquals", "localhost", 5433, " x = y ",
             "host='localhost' port='5433' dbname='esus' user='postgres' password=' x = y '"},
        StringCase{"InjectedKeyword", "h' sslmode='disable", 5433, "",
             "host='h\\' sslmode=\\'disable' port='5433' dbname='esus' user='postgres' password=''"},
        StringCase{"NonAsciiAsUtf8", "localhost", 5433, "sa\xc3\xba" "de",
             "host='localhost' port='5433' dbname='esus' user='postgres' password='sa\xc3\xba" "de'"}),
    [](const auto& instance) { return std::string(instance.param.name); });

} // namespace
