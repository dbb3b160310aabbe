#include "server/GzipEncoding.h"
#include "server/HttpAnswer.h"
#include "support/RawHttp.h"
#include "support/ReportServerProcess.h"
#include "support/SyntheticMonth.h"

#include "common/ReportAddress.h"

#include <zlib.h>

#include <gtest/gtest.h>

namespace {

// What a browser makes of a gzipped body: one gzip member, inflated whole. Empty when
// the bytes are not one.
QByteArray gunzip(const QByteArray& gzipped)
{
    z_stream stream{};
    if (inflateInit2(&stream, 15 + 16) != Z_OK)
        return {};
    QByteArray out;
    stream.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(gzipped.data()));
    stream.avail_in = uInt(gzipped.size());
    int result = Z_OK;
    char buffer[16384];
    while (result == Z_OK) {
        stream.next_out = reinterpret_cast<Bytef*>(buffer);
        stream.avail_out = sizeof buffer;
        result = inflate(&stream, Z_NO_FLUSH);
        out.append(buffer, qsizetype(sizeof buffer - stream.avail_out));
    }
    const bool whole = result == Z_STREAM_END && stream.avail_in == 0;
    inflateEnd(&stream);
    return whole ? out : QByteArray();
}

struct AcceptCase {
    const char* field;
    bool accepted;
};

class GzipAccepted : public ::testing::TestWithParam<AcceptCase> {};

TEST_P(GzipAccepted, AsTheFieldSays)
{
    EXPECT_EQ(GzipEncoding::accepted(GetParam().field), GetParam().accepted) << GetParam().field;
}

INSTANTIATE_TEST_SUITE_P(
    AcceptEncodingFields, GzipAccepted,
    ::testing::Values(
        // What browsers send.
        AcceptCase{"gzip, deflate, br, zstd", true}, AcceptCase{"gzip, deflate", true},
        AcceptCase{"GZIP", true}, AcceptCase{"x-gzip", true}, AcceptCase{" br ,gzip ", true},
        // Weights: zero in every spelling refuses, anything above accepts.
        AcceptCase{"gzip;q=0", false}, AcceptCase{"gzip; q=0.000", false}, AcceptCase{"gzip;q=0.", false},
        AcceptCase{"gzip;q=0.001", true}, AcceptCase{"gzip ; Q = 1", true}, AcceptCase{"gzip;q=1.000", true},
        // A weight that is no weight counts as zero.
        AcceptCase{"gzip;q=2", false}, AcceptCase{"gzip;q=1.5", false}, AcceptCase{"gzip;q=0.0001", false}, AcceptCase{"gzip;q=-1", false},
        AcceptCase{"gzip;q=", false}, AcceptCase{"gzip;level=9", false},
        // "*" stands for codings not named; gzip named wins over it either way.
        AcceptCase{"*", true}, AcceptCase{"*;q=0", false}, AcceptCase{"gzip;q=0, *", false},
        AcceptCase{"*;q=0, gzip", true},
        // Nothing said, or only other codings.
        AcceptCase{"", false}, AcceptCase{"identity", false}, AcceptCase{"br, deflate", false},
        AcceptCase{"gzipped", false}, AcceptCase{",,;", false}));

TEST(GzipEncoding, GzipsALargeBodyThatABrowserInflatesToTheSameBytes)
{
    HttpAnswer answer;
    for (int line = 0; line < 2000; ++line)
        answer.body += "<tr><th>ESF São José " + QByteArray::number(line) + "</th><td>12</td></tr>\n";
    const QByteArray original = answer.body;
    GzipEncoding::apply(answer, true);
    EXPECT_LT(answer.body.size(), original.size() / 4);
    EXPECT_EQ(gunzip(answer.body), original);
    EXPECT_TRUE(answer.headers.contains(qMakePair(QByteArray("Content-Encoding"), QByteArray("gzip"))));
    EXPECT_TRUE(answer.headers.contains(qMakePair(QByteArray("Vary"), QByteArray("Accept-Encoding"))));
}

TEST(GzipEncoding, LeavesAsItIsASmallBodyOrOneTheClientDidNotAskToBeGzipped)
{
    struct Case {
        qsizetype size;
        bool accepted;
    };
    for (const Case& given : {Case{GzipEncoding::minimumSize - 1, true}, Case{0, true}, Case{100000, false}}) {
        HttpAnswer answer;
        answer.body = QByteArray(given.size, 'a');
        GzipEncoding::apply(answer, given.accepted);
        EXPECT_EQ(answer.body, QByteArray(given.size, 'a')) << given.size;
        // Its bytes still depend on the field.
        const QList<QPair<QByteArray, QByteArray>> vary{{"Vary", "Accept-Encoding"}};
        EXPECT_EQ(answer.headers, vary) << given.size;
    }
}

TEST(GzipEncoding, TheServerGzipsThePageAndTheSpreadsheetForABrowserOnly)
{
    const ReportServerProcess server;
    const QString name = QStringLiteral("0A1B2C3D-0000-4000-8000-00000000002A");
    const SyntheticMonth month = SyntheticMonth::make(2);
    server.store(name, month.report);
    server.store(ReportAddress::summaryName(name), month.summary);
    const QByteArray browser = "Accept-Encoding: gzip, deflate, br\r\n";
    for (const QString& path : {ReportAddress::pageAddressFromPage(name), ReportAddress::spreadsheetAddressFromPage(name)}) {
        const QByteArray target = '/' + path.toUtf8();
        const RawHttp::Response plain = RawHttp::request(server.port(), target);
        const RawHttp::Response gzipped = RawHttp::request(server.port(), target, "GET", browser);
        ASSERT_EQ(plain.status, 200) << target.constData();
        ASSERT_EQ(gzipped.status, 200) << target.constData();
        EXPECT_EQ(plain.header("Content-Encoding"), "") << target.constData();
        EXPECT_EQ(gzipped.header("Content-Encoding"), "gzip") << target.constData();
        EXPECT_EQ(gzipped.header("Content-Length").toLongLong(), gzipped.body.size()) << target.constData();
        EXPECT_EQ(gunzip(gzipped.body), plain.body) << target.constData();
        for (const RawHttp::Response* answer : {&plain, &gzipped})
            EXPECT_EQ(answer->header("Vary"), "Accept-Encoding") << target.constData();

        const RawHttp::Response head = RawHttp::request(server.port(), target, "HEAD", browser);
        EXPECT_EQ(head.status, 200) << target.constData();
        EXPECT_TRUE(head.body.isEmpty()) << target.constData();
    }
}

} // namespace
