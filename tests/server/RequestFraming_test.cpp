// A request head checked alone, before any socket: what passes, what it hands to Qt's
// server, and whether the connection closes after the answer. The same cases on the
// wire are in GuardedTcpServer_test.cpp.
#include "server/RequestFraming.h"

#include <gtest/gtest.h>

#include <ostream>
#include <string>

namespace {

using Verdict = RequestFraming::Verdict;

// A head as received and the answer expected of the check.
struct HeadCase {
    const char* name;
    QByteArray head;
    Verdict verdict;
    // The rows with Refuse carry true here, but the test doesn't compare it.
    bool closes;          // with Pass: the connection closes after the answer
    QByteArray forwarded; // with Pass: what Qt's server reads
};

void PrintTo(const HeadCase& c, std::ostream* os) { *os << c.name; }

class RequestFramingHead : public ::testing::TestWithParam<HeadCase> {};

// Calls the check directly on bytes, so a failure here lies in the reading of the head and not in
// the network.
TEST_P(RequestFramingHead, PassesOrRefusesAndSaysHowTheConnectionGoesOn)
{
    const HeadCase& c = GetParam();
    const RequestFraming::Head head = RequestFraming::check(c.head);
    ASSERT_EQ(head.verdict, c.verdict);
    // After a refusal nothing else in the result is looked at.
    if (c.verdict == Verdict::Pass) {
        EXPECT_EQ(head.closeAfterAnswer, c.closes);
        // Compared byte for byte, so header order, spelling and the closing blank line all count.
        EXPECT_EQ(head.forwarded, c.forwarded);
    }
}

// Has no blank line at its end: each case adds its own headers and then the CR LF that ends the
// head. Used as it stands, it is the unfinished head of "NotEnded".
const QByteArray plainGet = "GET / HTTP/1.1\r\nHost: a\r\n";

// Without a Connection header, HTTP/1.1 stays open and HTTP/1.0 closes; "close" wins over
// "keep-alive" in the same list, in either case of letters. Connection and Upgrade never reach the
// forwarded head in these cases, while X-Kept does. A length of "00" counts as zero and is
// forwarded as written, but two lengths are refused even when both say 0, and so is a header name
// with a blank before its colon. Any announced body is refused, by length or by chunks.
INSTANTIATE_TEST_SUITE_P(
    Cases, RequestFramingHead,
    ::testing::Values(
        HeadCase{"Http11StaysOpen", plainGet + "\r\n", Verdict::Pass, false, plainGet + "\r\n"},
        HeadCase{"Http10Closes", "GET / HTTP/1.0\r\n\r\n", Verdict::Pass, true, "GET / HTTP/1.0\r\n\r\n"},
        HeadCase{"Http10KeepAliveStaysOpen", "GET / HTTP/1.0\r\nConnection: Keep-Alive\r\n\r\n", Verdict::Pass,
                 false, "GET / HTTP/1.0\r\n\r\n"},
        HeadCase{"CloseAmongTokens", plainGet + "Connection: keep-alive, close\r\n\r\n", Verdict::Pass, true,
                 plainGet + "\r\n"},
        HeadCase{"CloseInCapitals", plainGet + "Connection: CLOSE\r\n\r\n", Verdict::Pass, true, plainGet + "\r\n"},
        HeadCase{"UpgradeIsLeftOut", plainGet + "Connection: Upgrade\r\nUpgrade: websocket\r\nX-Kept: 1\r\n\r\n",
                 Verdict::Pass, false, plainGet + "X-Kept: 1\r\n\r\n"},
        HeadCase{"ZeroLengthIsNoBody", plainGet + "Content-Length: 00\r\n\r\n", Verdict::Pass, false,
                 plainGet + "Content-Length: 00\r\n\r\n"},
        HeadCase{"NotEnded", plainGet, Verdict::Refuse, true, {}},
        HeadCase{"Empty", "\r\n\r\n", Verdict::Refuse, true, {}},
        HeadCase{"TwoLengths", plainGet + "Content-Length: 0\r\nContent-Length: 0\r\n\r\n", Verdict::Refuse, true, {}},
        HeadCase{"SignedLength", plainGet + "Content-Length: +0\r\n\r\n", Verdict::Refuse, true, {}},
        HeadCase{"EmptyLength", plainGet + "Content-Length:\r\n\r\n", Verdict::Refuse, true, {}},
        HeadCase{"BodyAnnounced", plainGet + "Content-Length: 5\r\n\r\n", Verdict::Refuse, true, {}},
        HeadCase{"Chunked", plainGet + "Transfer-Encoding: chunked\r\n\r\n", Verdict::Refuse, true, {}},
        HeadCase{"FoldedHeader", plainGet + "X-Note: one\r\n two\r\n\r\n", Verdict::Refuse, true, {}},
        HeadCase{"BlankBeforeColon", plainGet + "Content-Length : 0\r\n\r\n", Verdict::Refuse, true, {}},
        HeadCase{"NoColon", plainGet + "X-Note\r\n\r\n", Verdict::Refuse, true, {}},
        HeadCase{"BareLineFeed", "GET / HTTP/1.1\r\nHost: a\nX: 1\r\n\r\n", Verdict::Refuse, true, {}},
        HeadCase{"BareCarriageReturn", "GET / HTTP/1.1\r\nHost: a\rX: 1\r\n\r\n", Verdict::Refuse, true, {}},
        HeadCase{"OtherVersion", "GET / HTTP/2.0\r\n\r\n", Verdict::Refuse, true, {}},
        HeadCase{"NoVersion", "GET /\r\n\r\n", Verdict::Refuse, true, {}},
        HeadCase{"Connect", "CONNECT a:443 HTTP/1.1\r\n\r\n", Verdict::Refuse, true, {}},
        HeadCase{"MethodNotAToken", "G\"T / HTTP/1.1\r\n\r\n", Verdict::Refuse, true, {}}),
    [](const ::testing::TestParamInfo<HeadCase>& instance) { return std::string(instance.param.name); });

} // namespace
