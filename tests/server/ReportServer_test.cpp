// The real quorvel-server program over HTTP on loopback.
#include "server/CsvExport.h"
#include "server/ReportFileReader.h"
#include "server/ReportStore.h"
#include "server/ServerPages.h"

#include "support/ProcessMemory.h"
#include "support/RawHttp.h"
#include "support/ReportServerProcess.h"

#include <QDir>
#include <QFile>
#include <QTcpSocket>
#include <QTimer>

#include <gtest/gtest.h>

#include <QFile>
#include <QTest>

#include <memory>
#include <ostream>
#include <string>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// Far above what a loopback exchange takes, even on a busy machine.
constexpr int socketTimeLimitMs = 10000;

const QByteArray name = "0A1B2C3D-4E5F-4A6B-8C7D-9E0F1A2B3C4D";
const QByteArray latin1Report = "05/03/2018;EQUIPE \xC1GUA BRANCA;L\xDA" "CIA HELENA;5\r\n"
                                "06/03/2018;EQUIPE \xC1GUA BRANCA;<script>alert(1)</script>;2\r\n";
const QByteArray secret = "05/03/2018;SEGREDO;FORA DA PASTA;7\r\n";

// Names in the reports' folder that must never be served: links (out of the folder and
// within it), a folder and a pipe.
const QByteArray linkOut = "11111111-1111-4111-8111-111111111111";
const QByteArray linkIn = "22222222-2222-4222-8222-222222222222";
const QByteArray folder = "33333333-3333-4333-8333-333333333333";
const QByteArray pipe = "44444444-4444-4444-8444-444444444444";
const QByteArray missing = "55555555-5555-4555-8555-555555555555";

class ReportServerHttp : public ::testing::Test {
protected:
    static void SetUpTestSuite()
    {
        server = std::make_unique<ReportServerProcess>();
        server->store(QString::fromLatin1(name), latin1Report);
        const QDir reports(server->reportsFolder());
        QFile outside(reports.filePath(QStringLiteral("../../secret")));
        ASSERT_TRUE(outside.open(QIODevice::WriteOnly));
        outside.write(secret);
        outside.close();
        const auto path = [&reports](const QByteArray& file) { return QFile::encodeName(reports.filePath(QString::fromLatin1(file))); };
        ASSERT_EQ(::symlink("../../secret", path(linkOut).constData()), 0);
        ASSERT_EQ(::symlink(name.constData(), path(linkIn).constData()), 0);
        ASSERT_TRUE(reports.mkdir(QString::fromLatin1(folder)));
        ASSERT_EQ(::mkfifo(path(pipe).constData(), 0600), 0);
    }
    static void TearDownTestSuite() { server.reset(); }

    static RawHttp::Response get(const QByteArray& target, const QByteArray& method = "GET")
    {
        return RawHttp::request(server->port(), target, method);
    }

    static std::unique_ptr<ReportServerProcess> server;
};

std::unique_ptr<ReportServerProcess> ReportServerHttp::server;

TEST_F(ReportServerHttp, ServesTheReportPageAndItsSpreadsheetByEitherCaseOfTheName)
{
    const VisitReport expected = ReportFileReader::read(latin1Report, QDateTime()).value();
    for (const QByteArray& f : {name, name.toLower(), QByteArray("0a1B2c3D-4E5F-4A6B-8C7D-9E0F1A2B3C4D")}) {
        const RawHttp::Response page = get("/quorvel?f=" + f);
        EXPECT_EQ(page.status, 200) << f.constData();
        EXPECT_EQ(page.header("Content-Type"), "text/html; charset=utf-8");
        EXPECT_TRUE(page.body.contains("LÚCIA HELENA")) << f.constData();
        EXPECT_TRUE(page.body.contains("&lt;script&gt;alert(1)&lt;/script&gt;"));
        EXPECT_FALSE(page.body.contains("<script"));

        const RawHttp::Response csv = get("/quorvel/csv?f=" + f);
        EXPECT_EQ(csv.status, 200) << f.constData();
        EXPECT_EQ(csv.header("Content-Type"), "text/csv; charset=utf-8");
        EXPECT_EQ(csv.header("Content-Disposition"), "attachment; filename=\"relatorio-visitas.csv\"");
        EXPECT_EQ(csv.body, csvExport(expected));
    }
}

TEST_F(ReportServerHttp, TheCsvBytesAreWhatASpreadsheetOpens)
{
    EXPECT_EQ(get("/quorvel/csv?f=" + name).body,
              QByteArray("\xEF\xBB\xBF"
                         "Equipe;Profissional;Data;Visitas\r\n"
                         "EQUIPE \xC3\x81GUA BRANCA;L\xC3\x9A" "CIA HELENA;05/03/2018;5\r\n"
                         "EQUIPE \xC3\x81GUA BRANCA;<script>alert(1)</script>;06/03/2018;2\r\n"));
}

struct Refused {
    const char* name;
    QByteArray target;
};

void PrintTo(const Refused& c, std::ostream* os) { *os << c.name; }

class RefusedNames : public ReportServerHttp, public ::testing::WithParamInterface<Refused> {};

TEST_P(RefusedNames, AreNotFoundAndReadNothing)
{
    for (const QByteArray& path : {QByteArray("/quorvel"), QByteArray("/quorvel/csv")}) {
        const RawHttp::Response response = get(path + GetParam().target);
        EXPECT_EQ(response.status, 404) << path.constData();
        EXPECT_EQ(response.body, ServerPages::notFound());
    }
}

const QByteArray n = name;

INSTANTIATE_TEST_SUITE_P(
    Names, RefusedNames,
    ::testing::Values(
        Refused{"NoQuery", ""},
        Refused{"NoName", "?f="},
        Refused{"OtherKey", "?F=" + n},
        Refused{"TwoNames", "?f=" + n + "&f=" + n},
        Refused{"Traversal", "?f=../../secret"},
        Refused{"EncodedTraversal", "?f=..%2F..%2Fsecret"},
        Refused{"EncodedDots", "?f=%2e%2e%2f%2e%2e%2fsecret"},
        Refused{"BackslashTraversal", "?f=..%5C..%5Csecret"},
        Refused{"AbsolutePath", "?f=/etc/passwd"},
        Refused{"EncodedAbsolutePath", "?f=%2Fetc%2Fpasswd"},
        Refused{"NameWithEncodedNul", "?f=" + n + "%00"},
        Refused{"NameWithNulAndSuffix", "?f=" + n + "%00.txt"},
        Refused{"NameWithSuffix", "?f=" + n + ".txt"},
        Refused{"NameInAFolder", "?f=httpdocs/quorvel/" + n},
        Refused{"NameAfterTraversal", "?f=../quorvel/" + n},
        Refused{"OneShort", "?f=" + n.left(35)},
        Refused{"OneLong", "?f=" + n + "0"},
        Refused{"Braces", "?f={" + n + "}"},
        Refused{"EncodedBraces", "?f=%7B" + n + "%7D"},
        Refused{"NotHex", "?f=" + n.left(35) + "G"},
        Refused{"HyphensMoved", "?f=0A1B2C3D4-E5F-4A6B-8C7D-9E0F1A2B3C4D"},
        Refused{"NoHyphens", "?f=0A1B2C3D04E5F04A6B08C7D09E0F1A2B3C4D"},
        Refused{"SeparatorForHyphen", "?f=0A1B2C3D/4E5F-4A6B-8C7D-9E0F1A2B3C4D"},
        Refused{"BlankAround", "?f=%20" + n},
        Refused{"FullWidthDigit", "?f=%EF%BC%90A1B2C3D-4E5F-4A6B-8C7D-9E0F1A2B3C4D"},
        Refused{"LinkOutOfTheFolder", "?f=" + linkOut},
        Refused{"LinkWithinTheFolder", "?f=" + linkIn},
        Refused{"AFolder", "?f=" + folder},
        Refused{"APipe", "?f=" + pipe},
        Refused{"NoSuchReport", "?f=" + missing}),
    [](const ::testing::TestParamInfo<Refused>& instance) { return std::string(instance.param.name); });

// What a browser never sends: raw bytes in the request line.
TEST_F(ReportServerHttp, RawNulAndSeparatorsInTheRequestLineServeNothing)
{
    for (const QByteArray& target : {QByteArray("/quorvel?f=") + name + '\0', QByteArray("/quorvel?f=") + name + QByteArray("\0/../../secret", 14),
                                     QByteArray("/quorvel?f=..\\..\\secret")}) {
        const RawHttp::Response response = get(target);
        EXPECT_NE(response.status, 200);
        EXPECT_FALSE(response.body.contains("SEGREDO"));
        EXPECT_FALSE(response.body.contains("LÚCIA"));
    }
}

TEST_F(ReportServerHttp, EveryOtherPathIsNotFound)
{
    for (const QByteArray& target :
         {QByteArray("/quorvel/"), QByteArray("/quorvel/") + name, QByteArray("/httpdocs/quorvel/") + name,
          QByteArray("/quorvel/csv/?f=") + name, QByteArray("/quorvel%2Fcsv?f=") + name, QByteArray("/QUORVEL?f=") + name,
          QByteArray("//quorvel?f=") + name, QByteArray("/quorvel/../quorvel?f=") + name, QByteArray("/index.html"),
          QByteArray("/favicon.ico"), QByteArray("/quorvel/list"), QByteArray("/.."), QByteArray("/%2e%2e/secret")}) {
        const RawHttp::Response response = get(target);
        EXPECT_EQ(response.status, 404) << target.constData();
        EXPECT_EQ(response.body, ServerPages::notFound()) << target.constData();
    }
}

TEST_F(ReportServerHttp, TheHomePageSaysWhatTheServerIsAndListsNoReport)
{
    const RawHttp::Response home = get("/");
    EXPECT_EQ(home.status, 200);
    EXPECT_EQ(home.body, ServerPages::home());
    EXPECT_FALSE(home.body.contains(name));
}

TEST_F(ReportServerHttp, OnlyGetAndHeadAreAnswered)
{
    for (const QByteArray& target : {QByteArray("/"), QByteArray("/quorvel?f=") + name, QByteArray("/quorvel/csv?f=") + name}) {
        for (const QByteArray& method : {QByteArray("POST"), QByteArray("PUT"), QByteArray("DELETE"), QByteArray("OPTIONS")}) {
            const RawHttp::Response response = get(target, method);
            EXPECT_EQ(response.status, 405) << method.constData() << ' ' << target.constData();
            EXPECT_EQ(response.header("Allow"), "GET, HEAD");
        }
        const RawHttp::Response head = get(target, "HEAD");
        const RawHttp::Response whole = get(target);
        EXPECT_EQ(head.status, 200) << target.constData();
        EXPECT_EQ(head.header("Content-Type"), whole.header("Content-Type"));
        EXPECT_TRUE(head.body.isEmpty());
        // The home page is built anyway; a report's body is not built for HEAD.
        EXPECT_EQ(head.header("Content-Length"),
                  target == "/" ? QByteArray::number(whole.body.size()) : QByteArray()) << target.constData();
    }
    EXPECT_EQ(get("/nowhere", "POST").status, 404);
}

TEST_F(ReportServerHttp, EveryAnswerCarriesTheSafetyHeaders)
{
    struct Request {
        QByteArray method;
        QByteArray target;
    };
    for (const Request& request : {Request{"GET", "/"}, Request{"GET", "/quorvel?f=" + name}, Request{"GET", "/quorvel/csv?f=" + name},
                                   Request{"GET", "/nowhere"}, Request{"GET", "/quorvel?f=../../secret"},
                                   Request{"GET", "/quorvel?f=" + missing}, Request{"POST", "/quorvel?f=" + name},
                                   Request{"HEAD", "/quorvel?f=" + name}}) {
        const RawHttp::Response response = get(request.target, request.method);
        SCOPED_TRACE(request.method.toStdString() + ' ' + request.target.toStdString());
        const QByteArray policy = response.header("Content-Security-Policy");
        EXPECT_TRUE(policy.startsWith("default-src 'none';")) << policy.constData();
        EXPECT_FALSE(policy.contains("script-src"));
        EXPECT_FALSE(policy.contains("unsafe-eval"));
        EXPECT_EQ(response.header("X-Content-Type-Options"), "nosniff");
        EXPECT_EQ(response.header("Referrer-Policy"), "no-referrer");
        EXPECT_EQ(response.header("Cache-Control"), "no-store");
        EXPECT_TRUE(response.header("Content-Type").endsWith("; charset=utf-8"));
    }
}

TEST_F(ReportServerHttp, AFileOverTheSizeLimitIsRefusedWithAClearPage)
{
    // One long line: the page shows it set aside, which keeps the page small to build.
    const QByteArray atLimit = "2A1B2C3D-4E5F-4A6B-8C7D-9E0F1A2B3C4D";
    const QByteArray overLimit = "3A1B2C3D-4E5F-4A6B-8C7D-9E0F1A2B3C4D";
    server->store(QString::fromLatin1(atLimit), QByteArray(ReportStore::maxFileSize, 'x'));
    server->store(QString::fromLatin1(overLimit), QByteArray(ReportStore::maxFileSize + 1, 'x'));
    EXPECT_EQ(get("/quorvel/csv?f=" + atLimit).status, 200);
    for (const QByteArray& path : {QByteArray("/quorvel?f="), QByteArray("/quorvel/csv?f=")}) {
        const RawHttp::Response response = get(path + overLimit);
        EXPECT_EQ(response.status, 500);
        EXPECT_EQ(response.body, ServerPages::fileTooLarge(ReportStore::maxFileSize));
    }
}

TEST_F(ReportServerHttp, AFileThatIsNoReportIsRefusedWithAClearPage)
{
    const QByteArray garbage = "4A1B2C3D-4E5F-4A6B-8C7D-9E0F1A2B3C4D";
    server->store(QString::fromLatin1(garbage), QByteArray(1024 * 1024, '\n'));
    for (const QByteArray& path : {QByteArray("/quorvel?f="), QByteArray("/quorvel/csv?f=")}) {
        const RawHttp::Response response = get(path + garbage);
        EXPECT_EQ(response.status, 500);
        EXPECT_TRUE(response.body.contains("não parece ser um relatório do Quorvel")) << response.body.left(200).constData();
    }
}

TEST_F(ReportServerHttp, ARequestOverTheSizeLimitIsCutOffAndTheServerCarriesOn)
{
    const RawHttp::Response response = RawHttp::exchange(
        server->port(), "GET / HTTP/1.1\r\nHost: 127.0.0.1\r\nX-Padding: " + QByteArray(20 * 1024, 'a') + "\r\n\r\n");
    EXPECT_EQ(response.status, 431);
    EXPECT_EQ(response.header("Connection"), "close");
    EXPECT_EQ(get("/").status, 200);
}

TEST_F(ReportServerHttp, AClientThatStallsHalfwayDoesNotHoldUpAnother)
{
    QTcpSocket slow;
    slow.connectToHost(QHostAddress::LocalHost, server->port());
    ASSERT_TRUE(slow.waitForConnected(socketTimeLimitMs));
    slow.write("GET /quorvel?f=" + name + " HTTP/1.1\r\nHost: 127.");
    ASSERT_TRUE(slow.waitForBytesWritten(socketTimeLimitMs));

    const RawHttp::Response other = get("/quorvel?f=" + name);
    EXPECT_EQ(other.status, 200);
    EXPECT_TRUE(other.body.contains("LÚCIA HELENA"));

    // The stalled request is still answered once it is complete.
    slow.write("0.0.1\r\nConnection: close\r\n\r\n");
    QByteArray raw;
    while (slow.waitForReadyRead(socketTimeLimitMs))
        raw += slow.readAll();
    EXPECT_EQ(RawHttp::parse(raw).status, 200);
}

// A month whose page is some megabytes: 150 teams of 12 professionals, 25 days each.
QByteArray largeMonth()
{
    QByteArray bytes;
    for (int team = 0; team < 150; ++team) {
        for (int professional = 0; professional < 12; ++professional) {
            for (int day = 1; day <= 25; ++day) {
                bytes += QByteArray::number(day).rightJustified(2, '0') + "/03/2018;EQUIPE " + QByteArray::number(team) +
                         ";PROFISSIONAL " + QByteArray::number(team * 100 + professional) + ";3\r\n";
            }
        }
    }
    return bytes;
}

// A client that sends request after request and reads no answer holds the server to a
// few answers' worth of memory; another client is served meanwhile.
TEST_F(ReportServerHttp, AClientThatNeverReadsCostsBoundedMemory)
{
    if (!ProcessMemory::boundsHold)
        GTEST_SKIP() << "AddressSanitizer's quarantine keeps freed memory resident";
    const QByteArray large = "6A1B2C3D-4E5F-4A6B-8C7D-9E0F1A2B3C4D";
    server->store(QString::fromLatin1(large), largeMonth());
    // The spreadsheet: the large month's page is an overview of some tens of kilobytes.
    const qint64 pageBytes = get("/quorvel/csv?f=" + large).body.size();
    ASSERT_GT(pageBytes, 1024 * 1024);
    const qint64 before = ProcessMemory::residentBytes(server->processId());
    ASSERT_GT(before, 0);

    QTcpSocket greedy;
    greedy.setReadBufferSize(1); // reads nothing: the kernel's buffers fill and stay full
    greedy.connectToHost(QHostAddress::LocalHost, server->port());
    ASSERT_TRUE(greedy.waitForConnected(socketTimeLimitMs));
    const QByteArray request = "GET /quorvel/csv?f=" + large + " HTTP/1.1\r\nHost: 127.0.0.1\r\n\r\n";
    // Requests for some hundred times the page, sent over a few seconds.
    qint64 largest = before;
    for (int round = 0; round < 40; ++round) {
        for (int i = 0; i < 10; ++i)
            greedy.write(request);
        QTest::qWait(100);
        largest = std::max(largest, ProcessMemory::residentBytes(server->processId()));
    }
    EXPECT_LT(largest - before, 8 * pageBytes + 32 * 1024 * 1024)
        << "grew from " << before << " to " << largest << " bytes; the page is " << pageBytes;
    EXPECT_EQ(get("/").status, 200);
}

// A file at the size limit with a different team on every line: far too many for a
// page. It gets a clear page (for GET and HEAD alike) within the server's memory
// budget, its spreadsheet still has every count, and while it is read other clients
// are answered.
TEST_F(ReportServerHttp, AFileOfTensOfThousandsOfTeamsGetsAClearPageAndHoldsUpNobody)
{
    const QByteArray teams = "7A1B2C3D-4E5F-4A6B-8C7D-9E0F1A2B3C4D";
    QByteArray bytes;
    bytes.reserve(ReportStore::maxFileSize);
    for (int line = 0;; ++line) {
        const QByteArray text = "05/03/2018;EQUIPE " + QByteArray::number(line) + ";PROFISSIONAL;1\r\n";
        if (bytes.size() + text.size() > ReportStore::maxFileSize)
            break;
        bytes += text;
    }
    server->store(QString::fromLatin1(teams), bytes);

    QTcpSocket large;
    large.connectToHost(QHostAddress::LocalHost, server->port());
    ASSERT_TRUE(large.waitForConnected(socketTimeLimitMs));
    large.write("GET /quorvel?f=" + teams + " HTTP/1.1\r\nHost: 127.0.0.1\r\nConnection: close\r\n\r\n");
    ASSERT_TRUE(large.waitForBytesWritten(socketTimeLimitMs));
    // Answered while the large file is still being read: nothing of it has arrived.
    EXPECT_EQ(get("/").status, 200);
    EXPECT_EQ(large.bytesAvailable(), 0);

    QByteArray raw;
    while (large.waitForReadyRead(60'000))
        raw += large.readAll();
    const RawHttp::Response page = RawHttp::parse(raw + large.readAll());
    EXPECT_EQ(page.status, 500);
    EXPECT_TRUE(page.body.contains("do que uma página consegue mostrar")) << page.body.left(300).constData();
    const RawHttp::Response head = get("/quorvel?f=" + teams, "HEAD");
    EXPECT_EQ(head.status, 500);
    EXPECT_TRUE(head.body.isEmpty());
    const RawHttp::Response csv = get("/quorvel/csv?f=" + teams);
    EXPECT_EQ(csv.status, 200);
    EXPECT_EQ(csv.body.count("\r\n"), bytes.count("\r\n") + 1);
    if (ProcessMemory::boundsHold) {
        EXPECT_LT(ProcessMemory::peakResidentBytes(server->processId()), 300 * 1024 * 1024);
        // Each report's memory goes back to the system once it is answered: the two
        // workers do not each keep a large file's worth.
        EXPECT_LT(ProcessMemory::residentBytes(server->processId()), 64 * 1024 * 1024);
    }
}

// Sends a request and reads its answer to the end of the connection, running the
// event loop meanwhile (so that the test's own timers run).
RawHttp::Response exchangeWhileRunning(quint16 port, const QByteArray& target)
{
    QTcpSocket socket;
    socket.connectToHost(QHostAddress::LocalHost, port);
    EXPECT_TRUE(QTest::qWaitFor([&] { return socket.state() == QAbstractSocket::ConnectedState; }, socketTimeLimitMs));
    socket.write("GET " + target + " HTTP/1.1\r\nHost: 127.0.0.1\r\nConnection: close\r\n\r\n");
    QByteArray raw;
    EXPECT_TRUE(QTest::qWaitFor([&] {
        raw += socket.readAll();
        return socket.state() == QAbstractSocket::UnconnectedState;
    }, 3 * socketTimeLimitMs));
    return RawHttp::parse(raw + socket.readAll());
}

// An upload still being written is never shown as a whole report: the server waits
// for a file written to a moment ago, and one that keeps changing gets a page that
// says it is still arriving and reloads itself.
TEST_F(ReportServerHttp, AReportStillArrivingIsNotShownAsAWholeReport)
{
    const QByteArray arriving = "8A1B2C3D-4E5F-4A6B-8C7D-9E0F1A2B3C4D";
    const QString path = QDir(server->reportsFolder()).filePath(QString::fromLatin1(arriving));
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write("05/03/2018;EQUIPE LENTA;ANA;1\r\n");
    file.flush();
    // An upload that goes on: a line every quarter of a second.
    QTimer writer;
    QObject::connect(&writer, &QTimer::timeout, [&file] {
        file.write("05/03/2018;EQUIPE LENTA;ANA;1\r\n");
        file.flush();
    });
    writer.start(250);
    const RawHttp::Response during = exchangeWhileRunning(server->port(), "/quorvel?f=" + arriving);
    writer.stop();
    EXPECT_EQ(during.status, 503);
    EXPECT_EQ(during.body, ServerPages::arriving());
    EXPECT_EQ(during.header("Refresh"), "2");
    EXPECT_EQ(during.header("Retry-After"), "2");

    // Finished a moment ago: the server waits for it to settle and shows it whole.
    const RawHttp::Response after = exchangeWhileRunning(server->port(), "/quorvel?f=" + arriving);
    EXPECT_EQ(after.status, 200);
    EXPECT_TRUE(after.body.contains("EQUIPE LENTA"));
}

// Names that a spreadsheet would run or that would turn the text around them reach
// neither the spreadsheet nor the page as they are.
TEST_F(ReportServerHttp, FormulasControlsAndOverridesAreDefusedOnThePageAndInTheSpreadsheet)
{
    const QByteArray hostile = "9A1B2C3D-4E5F-4A6B-8C7D-9E0F1A2B3C4D";
    server->store(QString::fromLatin1(hostile), "05/03/2018; =1+1;ANA\xE2\x80\xAE" "EXE.TXT;1\r\n"
                                                "05/03/2018;\xEF\xBC\x9D" "HYPERLINK(1);RAUL\x1B[31m;2\r\n");
    const RawHttp::Response csv = get("/quorvel/csv?f=" + hostile);
    EXPECT_EQ(csv.body, QByteArray("\xEF\xBB\xBF" "Equipe;Profissional;Data;Visitas\r\n"
                                   "' =1+1;ANA\xEF\xBF\xBD" "EXE.TXT;05/03/2018;1\r\n"
                                   "'\xEF\xBC\x9D" "HYPERLINK(1);RAUL\xEF\xBF\xBD[31m;05/03/2018;2\r\n"));
    const RawHttp::Response page = get("/quorvel?f=" + hostile);
    EXPECT_EQ(page.status, 200);
    EXPECT_TRUE(page.body.contains("ANA\xEF\xBF\xBD" "EXE.TXT"));
    EXPECT_FALSE(page.body.contains("\xE2\x80\xAE"));
    EXPECT_FALSE(page.body.contains("\x1B"));
}

} // namespace
