// The reply reader alone: bytes in, replies or a failure out, the same however the
// bytes are split, with every limit holding before a line's end arrives.
#include "report/publish/FtpReplyReader.h"

#include <QStringList>

#include <gtest/gtest.h>

#include <ostream>
#include <string>

namespace {

// Small limits, so each case shows its edge in a few bytes.
const FtpReplyReader::Limits smallLimits{16, 3, 40};

// A reply as "<code>|<line>|<line>...", a failure as "! <text>".
QString describe(const FtpReplyReader::Result& result)
{
    switch (result.kind) {
    case FtpReplyReader::Result::Kind::NeedMore:
        return QStringLiteral("(more)");
    case FtpReplyReader::Result::Kind::Reply:
        return QString::number(result.reply.code) + u'|' + result.reply.lines.join(u'|');
    case FtpReplyReader::Result::Kind::Failed:
        return QStringLiteral("! ") + result.failure;
    }
    return QString();
}

// Everything the reader yields until it needs more or has failed.
void drain(FtpReplyReader& reader, QStringList& out)
{
    for (;;) {
        const FtpReplyReader::Result result = reader.next();
        if (result.kind == FtpReplyReader::Result::Kind::NeedMore)
            return;
        out.append(describe(result));
        if (result.kind == FtpReplyReader::Result::Kind::Failed)
            return;
    }
}

struct ReaderCase {
    const char* name;
    QByteArray bytes;
    QStringList yields;
};

void PrintTo(const ReaderCase& c, std::ostream* os) { *os << c.name; }

class FtpReplyReaderTest : public ::testing::TestWithParam<ReaderCase> {};

TEST_P(FtpReplyReaderTest, YieldsTheSameInOnePieceAndByteByByte)
{
    const ReaderCase& c = GetParam();

    FtpReplyReader whole(smallLimits);
    whole.feed(c.bytes);
    QStringList fromWhole;
    drain(whole, fromWhole);
    EXPECT_EQ(fromWhole, c.yields);

    FtpReplyReader split(smallLimits);
    QStringList fromBytes;
    for (const char byte : c.bytes) {
        // A caller that keeps to room() never holds more than one line.
        ASSERT_GE(split.room(), 1);
        split.feed(QByteArrayView(&byte, 1));
        drain(split, fromBytes);
        if (!fromBytes.isEmpty() && fromBytes.back().startsWith(u'!'))
            break;
    }
    EXPECT_EQ(fromBytes, c.yields);
}

INSTANTIATE_TEST_SUITE_P(
    Replies, FtpReplyReaderTest,
    ::testing::Values(
        ReaderCase{"SingleLine", "220 Ready.\r\n", {"220|Ready."}},
        ReaderCase{"LineFeedAlone", "200 ok\n", {"200|ok"}},
        ReaderCase{"MultiLine", "220-Hello\r\n220 Ready.\r\n", {"220|Hello|Ready."}},
        ReaderCase{"FreeLinesInsideMultiLine", "230-A\r\n  Quota\r\n230 OK\r\n", {"230|A|  Quota|OK"}},
        ReaderCase{"OtherCodeInsideMultiLineIsText", "220-a\r\n331 x\r\n220 b\r\n", {"220|a|331 x|b"}},
        ReaderCase{"CodeAloneEndsMultiLine", "220-a\r\n220\r\n", {"220|a|"}},
        ReaderCase{"LineWithoutCode", "Hello\r\n", {"-1|Hello"}},
        ReaderCase{"TwoRepliesInOnePiece", "150 Go\r\n226 Done\r\n", {"150|Go", "226|Done"}},
        ReaderCase{"PartialLineWaits", "220 Rea", {}},
        ReaderCase{"Utf8Text", "550 N\xc3\xa3o\r\n", {QStringLiteral("550|N\u00e3o")}},
        ReaderCase{"InvalidUtf8", "550 \xff\r\n", {QStringLiteral("550|\ufffd")}},
        ReaderCase{"LineAtItsLimit", "200 0123456789\r\n", {"200|0123456789"}},
        ReaderCase{"LineOverItsLimit", "200 01234567890\r\n", {"! Reply line longer than 16 bytes."}},
        ReaderCase{"EndlessLineFailsBeforeItsEnd", QByteArray(16, 'x'), {"! Reply line longer than 16 bytes."}},
        ReaderCase{"LinesAtTheirLimit", "220-a\r\n220-b\r\n220 c\r\n", {"220|a|b|c"}},
        ReaderCase{"LinesOverTheirLimit", "220-a\r\n220-b\r\n220-c\r\n220 d\r\n", {"! Reply longer than 3 lines."}},
        ReaderCase{"BytesOverTheReplyLimit", "220-0123456789\r\n220-0123456789\r\n220 0123456\r\n",
                   {"! Reply longer than 40 bytes."}},
        // The byte count starts again with every reply.
        ReaderCase{"BytesCountedPerReply", "220-012345678\r\n220 0123456789\r\n331-012345678\r\n331 0123456789\r\n",
                   {"220|012345678|0123456789", "331|012345678|0123456789"}},
        ReaderCase{"ReplyBeforeAFailureIsYielded", "200 ok\r\n" + QByteArray(20, 'x'),
                   {"200|ok", "! Reply line longer than 16 bytes."}}),
    [](const ::testing::TestParamInfo<ReaderCase>& instance) { return std::string(instance.param.name); });

TEST(FtpReplyReader, StaysFailedUntilReset)
{
    FtpReplyReader reader(smallLimits);
    reader.feed(QByteArray(20, 'x'));
    ASSERT_EQ(reader.next().kind, FtpReplyReader::Result::Kind::Failed);

    reader.feed("200 ok\r\n");
    EXPECT_EQ(describe(reader.next()), QStringLiteral("! Reply line longer than 16 bytes."));

    reader.reset();
    reader.feed("200 ok\r\n");
    EXPECT_EQ(describe(reader.next()), QStringLiteral("200|ok"));
}

TEST(FtpReplyReader, RoomIsWhatIsLeftOfTheLineLimit)
{
    FtpReplyReader reader(smallLimits);
    EXPECT_EQ(reader.room(), 16);
    reader.feed("220 Rea");
    EXPECT_EQ(reader.next().kind, FtpReplyReader::Result::Kind::NeedMore);
    EXPECT_EQ(reader.room(), 9);
    reader.feed("dy.\r\n");
    EXPECT_EQ(describe(reader.next()), QStringLiteral("220|Ready."));
    EXPECT_EQ(reader.room(), 16);
}

} // namespace
