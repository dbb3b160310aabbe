/*
 * Feeds argument lists to ServerOptions::parse and checks what it decides: to serve, to show help
 * or the version, or to refuse with a message. Each table row carries its arguments and the
 * expected action, and the one parameterized test compares only the fields that matter for that
 * action. Parsing is tested as a plain function of its arguments, so no server starts and no port
 * is opened. A new option needs rows here both for its accepted forms and for the exact wording of
 * its errors.
 */
#include "server/ServerOptions.h"

#include "support/QtPrinters.h"

#include <gtest/gtest.h>

#include <ostream>
#include <string>

namespace {

using Action = ServerOptions::Action;

// The fields past the action hold fillers, empty or 0, where the action doesn't use them.
struct OptionsCase {
    const char* name;
    // Without the program's name: an empty list stands for a start with no options.
    QStringList args;
    Action action;
    const char* root;    // with Serve
    const char* address; // with Serve
    quint16 port;        // with Serve
    const char* error;   // with Refuse
};

void PrintTo(const OptionsCase& c, std::ostream* os) { *os << c.name; }

class ServerOptionsTest : public ::testing::TestWithParam<OptionsCase> {};

TEST_P(ServerOptionsTest, ReadsTheCommandLine)
{
    const OptionsCase& c = GetParam();
    const ServerOptions options = ServerOptions::parse(c.args);
    ASSERT_EQ(options.action, c.action);
    // Past the assertion above, the expected action is also the parsed one, so each branch may
    // rely on it.
    switch (c.action) {
    case Action::Serve:
        EXPECT_EQ(options.root, QString::fromUtf8(c.root));
        // Compared as addresses and not as text, so the spelling of an IPv6 address doesn't
        // matter.
        EXPECT_EQ(options.address, QHostAddress(QString::fromUtf8(c.address)));
        EXPECT_EQ(options.port, c.port);
        break;
    case Action::Refuse:
        EXPECT_EQ(options.error, QString::fromUtf8(c.error));
        break;
    // Nothing more to compare: root, address and port are left unchecked here.
    case Action::Help:
    case Action::Version:
        break;
    }
}

const QString rootOption = QStringLiteral("--root");
const QString listen = QStringLiteral("--listen");

// A value may follow its option or be joined to it by "=", and a repeated option takes the last
// value: /a then /b gives /b. Port 0 is accepted and 65536, one past the largest port, is not. An
// IPv6 address needs brackets, because "::1:80" is itself a valid address and would leave the port
// in doubt. Host names are refused, even localhost. The messages quote the argument as given, so
// --help=x is reported whole and not taken for --help.
INSTANTIATE_TEST_SUITE_P(
    CommandLines, ServerOptionsTest,
    ::testing::Values(
        OptionsCase{"Defaults", {}, Action::Serve, "/srv/quorvel", "127.0.0.1", 8080, ""},
        OptionsCase{"BothGiven", {rootOption, QStringLiteral("/tmp/r"), listen, QStringLiteral("0.0.0.0:80")},
             Action::Serve, "/tmp/r", "0.0.0.0", 80, ""},
        OptionsCase{"WithEquals", {QStringLiteral("--root=/tmp/r"), QStringLiteral("--listen=127.0.0.2:0")},
             Action::Serve, "/tmp/r", "127.0.0.2", 0, ""},
        OptionsCase{"IPv6InBrackets", {listen, QStringLiteral("[::1]:8443")}, Action::Serve, "/srv/quorvel", "::1", 8443, ""},
        OptionsCase{"LastOneCounts", {rootOption, QStringLiteral("/a"), rootOption, QStringLiteral("/b")},
             Action::Serve, "/b", "127.0.0.1", 8080, ""},
        OptionsCase{"Help", {rootOption, QStringLiteral("/a"), QStringLiteral("--help")}, Action::Help, "", "", 0, ""},
        OptionsCase{"Version", {QStringLiteral("--version")}, Action::Version, "", "", 0, ""},
        OptionsCase{"UnknownOption", {QStringLiteral("--port"), QStringLiteral("80")}, Action::Refuse, "", "", 0,
             "unknown option '--port'"},
        OptionsCase{"AWordThatIsNoOption", {QStringLiteral("/srv/quorvel")}, Action::Refuse, "", "", 0,
             "unknown option '/srv/quorvel'"},
        OptionsCase{"RootWithoutValue", {rootOption}, Action::Refuse, "", "", 0, "--root needs a value"},
        OptionsCase{"EmptyRoot", {QStringLiteral("--root=")}, Action::Refuse, "", "", 0, "--root needs a folder"},
        OptionsCase{"ListenWithoutPort", {listen, QStringLiteral("127.0.0.1")}, Action::Refuse, "", "", 0,
             "--listen '127.0.0.1' is not ADDRESS:PORT, such as 127.0.0.1:8080"},
        OptionsCase{"PortTooLarge", {listen, QStringLiteral("127.0.0.1:65536")}, Action::Refuse, "", "", 0,
             "--listen '127.0.0.1:65536' is not ADDRESS:PORT, such as 127.0.0.1:8080"},
        OptionsCase{"PortWithSign", {listen, QStringLiteral("127.0.0.1:+80")}, Action::Refuse, "", "", 0,
             "--listen '127.0.0.1:+80' is not ADDRESS:PORT, such as 127.0.0.1:8080"},
        OptionsCase{"HostName", {listen, QStringLiteral("localhost:80")}, Action::Refuse, "", "", 0,
             "--listen 'localhost:80' is not ADDRESS:PORT, such as 127.0.0.1:8080"},
        OptionsCase{"IPv6WithoutBrackets", {listen, QStringLiteral("::1:80")}, Action::Refuse, "", "", 0,
             "--listen '::1:80' is not ADDRESS:PORT, such as 127.0.0.1:8080"},
        OptionsCase{"HelpWithValue", {QStringLiteral("--help=x")}, Action::Refuse, "", "", 0, "unknown option '--help=x'"}),
    [](const ::testing::TestParamInfo<OptionsCase>& instance) { return std::string(instance.param.name); });

} // namespace
