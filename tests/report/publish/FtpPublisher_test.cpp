#include "ScriptedFtpPeer.h"

#include "common/Failure.h"
#include "report/publish/FtpClient.h"
#include "report/publish/FtpPublisher.h"
#include "report/file/ReportFile.h"
#include "report/publish/RemoteName.h"
#include "support/FailureOf.h"
#include "support/Recorders.h"
#include "support/SilentListener.h"

#include <QCoreApplication>
#include <QDir>
#include <QEventLoop>
#include <QFile>
#include <QTemporaryDir>
#include <QUuid>

#include <gtest/gtest.h>

#include <optional>
#include <ostream>
#include <vector>

#ifdef Q_OS_WIN
#include <qt_windows.h>
#endif

namespace {

const QString siteBaseUrl = QStringLiteral("https://reports.example");
const QUuid fixedUuid(QStringLiteral("{0f1e2d3c-4b5a-4697-8877-665544332211}"));
const QString fixedName = QStringLiteral("0F1E2D3C-4B5A-4697-8877-665544332211");
const QString viewerAddress = siteBaseUrl + QStringLiteral("/quorvel?f=") + fixedName;
// CR LF line ends and bytes above 127, as the report file has them.
const QByteArray reportBytes("2024-03-01;Equipe \xC1gua Boa;Jos\xE9;3\r\n2024-03-02;Equipe 2;Ana;1\r\n");
// Stands for the full path of the local file in expected messages.
const QString pathMark = QStringLiteral("<path>");

#ifdef Q_OS_WIN
// The system's own texts, as the program gives them; Wine's differ from Windows'.
const QString missingFileText = qt_error_string(ERROR_FILE_NOT_FOUND);
const QString deniedText = qt_error_string(ERROR_ACCESS_DENIED);
#else
const QString missingFileText = QStringLiteral("No such file or directory");
const QString deniedText = QStringLiteral("Permission denied");
#endif

const Turn greeting = Turn::answer("", "220 Report server ready.");
const Turn user = Turn::answer("USER ", "331 Password required for reporter.");
const Turn pass = Turn::answer("PASS ", "230 User reporter logged in.");
const Turn type = Turn::answer("TYPE I", "200 Type set to I.");
const Turn cwd = Turn::answer("CWD ", "250 CWD command successful.");
const Turn pasv = Turn::answer("PASV", "227 Entering Passive Mode (127,0,0,1,{p1},{p2}).");
const Turn stor = Turn::answer("STOR ", "150 Opening BINARY mode data connection.");
const Turn transferred = Turn::afterData("226 Transfer complete.");

const QString userLine = QStringLiteral("USER reporter");
const QString passLine = QStringLiteral("PASS secret");
const QString typeLine = QStringLiteral("TYPE I");
const QString cwdLine = QStringLiteral("CWD /httpdocs/quorvel/");
const QString pasvLine = QStringLiteral("PASV");
const QString storLine = QStringLiteral("STOR ") + fixedName;
const QString quitLine = QStringLiteral("QUIT");

struct PublishCase {
    const char* name;
    QList<Turn> script;
    QStringList wire;
    // nullopt: publishing succeeds. pathMark stands for the local file's full path.
    std::optional<QString> failure;
    // What lies under the local file's name when publishing starts (not created by
    // the writer): the report, nothing, or a link to another of the user's files.
    enum class Local { Report, Missing, LinkToAnotherFile } local = Local::Report;
};

void PrintTo(const PublishCase& c, std::ostream* os) { *os << c.name; }

// Plain FTP: these scripts are the wire of a session without TLS, byte for byte
// (FtpTls_test.cpp has the TLS sessions).
FtpAccount ftpAccount(quint16 port)
{
    return {QStringLiteral("127.0.0.1"), port, QStringLiteral("reporter"), QStringLiteral("secret"),
            FtpAccount::Tls::Off, {}};
}

class PublishFixture : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(dir_.isValid());
        localPath_ = dir_.filePath(QStringLiteral("relatorio.txt"));
        QFile file(localPath_);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(reportBytes);
    }

    QTemporaryDir dir_;
    QString localPath_;
    FtpClient client_{300};
    RecordingBrowser browser_;
    FtpPublisher publisher_{client_, browser_, siteBaseUrl, RemoteName([] { return fixedUuid; })};
};

class PublishTest : public PublishFixture, public ::testing::WithParamInterface<PublishCase> {
protected:
    void expectTheCasesWire();
};

void PublishTest::expectTheCasesWire()
{
    const PublishCase& c = GetParam();
    ScriptedFtpPeer peer(c.script);
    client_.setAccount(ftpAccount(peer.port()));
    switch (c.local) {
    case PublishCase::Local::Report:
        break;
    case PublishCase::Local::Missing:
        ASSERT_TRUE(QFile::remove(localPath_));
        break;
    case PublishCase::Local::LinkToAnotherFile:
#ifdef Q_OS_WIN
        GTEST_SKIP() << "QFile::link makes a shortcut file on Windows, not a link";
#endif
        ASSERT_TRUE(QFile::rename(localPath_, dir_.filePath(QStringLiteral("private.txt"))));
        ASSERT_TRUE(QFile::link(dir_.filePath(QStringLiteral("private.txt")), localPath_));
        break;
    }

    const std::optional<QString> failure = failureOf([&] { publisher_.publish(ReportFile(localPath_)); });

    ASSERT_TRUE(peer.waitForSessionsEnded(1));
    EXPECT_EQ(peer.problem(), QString());
    EXPECT_EQ(peer.commands(), c.wire);
    EXPECT_FALSE(client_.isConnected());
    if (c.failure) {
        QString expected = *c.failure;
        expected.replace(pathMark, QDir::toNativeSeparators(localPath_));
        EXPECT_EQ(failure, expected);
        EXPECT_EQ(browser_.opened, QStringList());
    } else {
        EXPECT_EQ(failure, std::nullopt);
        EXPECT_EQ(peer.stored(), QList<QByteArray>{reportBytes});
        EXPECT_EQ(browser_.opened, QStringList{viewerAddress});
    }
}

TEST_P(PublishTest, FollowsTheWireSequence)
{
    expectTheCasesWire();
}

// In the program the window repaints while the client waits: its waits go in slices,
// with the event loop running in between, and the wire and its outcome stay the same.
TEST_P(PublishTest, FollowsTheSameWireWhileAWindowRepaints)
{
    int slices = 0;
    client_.setWhileWaiting([&slices] {
        ++slices;
        QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
    });
    expectTheCasesWire();
    // A reply that never comes is awaited in slices up to the read limit.
    if (std::string(GetParam().name) == "NoReplyInTime") {
        EXPECT_GE(slices, 300 / FtpClient::waitSliceMs - 1);
    }
}

const QStringList fullWire{userLine, passLine, typeLine, cwdLine, pasvLine, storLine, quitLine};

INSTANTIATE_TEST_SUITE_P(
    Scripts, PublishTest,
    ::testing::Values(
        PublishCase{"HappyPath",
                    {greeting, user, pass, type, cwd, pasv, stor, transferred}, fullWire, std::nullopt},
        PublishCase{"UserAcceptedWithoutPassword",
                    {greeting, Turn::answer("USER ", "230 Welcome, no password needed."), type, cwd,
                     pasv, stor, transferred},
                    {userLine, typeLine, cwdLine, pasvLine, storLine, quitLine}, std::nullopt},
        PublishCase{"UserAnswered232",
                    {greeting, Turn::answer("USER ", "232 Logged in by security data."), type, cwd,
                     pasv, stor, transferred},
                    {userLine, typeLine, cwdLine, pasvLine, storLine, quitLine}, std::nullopt},
        PublishCase{"MultiLineGreeting",
                    {Turn::answer("", "220-Welcome\r\n220-to the report server\r\n220 Ready."), user,
                     pass, type, cwd, pasv, stor, transferred},
                    fullWire, std::nullopt},
        PublishCase{"PreliminaryGreetingThen220",
                    {Turn::answer("", "120 Service ready in a moment.\r\n220 Ready."), user, pass,
                     type, cwd, pasv, stor, transferred},
                    fullWire, std::nullopt},
        PublishCase{"MultiLineLoginReplyWithFreeLines",
                    {greeting, user,
                     Turn::answer("PASS ", "230-Welcome.\r\n  Quota: none\r\n230 Logged in."), type,
                     cwd, pasv, stor, transferred},
                    fullWire, std::nullopt},
        // The forms servers write the six numbers in (RFC 1123, 4.1.2.6).
        PublishCase{"PasvWithoutParentheses",
                    {greeting, user, pass, type, cwd,
                     Turn::answer("PASV", "227 Entering Passive Mode 127,0,0,1,{p1},{p2}"), stor,
                     transferred},
                    fullWire, std::nullopt},
        PublishCase{"PasvWithoutParenthesesEndingInAFullStop",
                    {greeting, user, pass, type, cwd,
                     Turn::answer("PASV", "227 Entering Passive Mode 127,0,0,1,{p1},{p2}."), stor,
                     transferred},
                    fullWire, std::nullopt},
        PublishCase{"PasvAfterAnEqualsSign",
                    {greeting, user, pass, type, cwd, Turn::answer("PASV", "227 =127,0,0,1,{p1},{p2}"), stor,
                     transferred},
                    fullWire, std::nullopt},
        PublishCase{"PasvWithBlanksAfterTheCommas",
                    {greeting, user, pass, type, cwd,
                     Turn::answer("PASV", "227 Entering Passive Mode (127, 0, 0, 1, {p1}, {p2})"), stor,
                     transferred},
                    fullWire, std::nullopt},
        PublishCase{"PasvWithZerosInFront",
                    {greeting, user, pass, type, cwd,
                     Turn::answer("PASV", "227 Entering Passive Mode (127,000,000,001,{p1},{p2})"), stor,
                     transferred},
                    fullWire, std::nullopt},
        // A number before the six is passed over; the six are the first run of six.
        PublishCase{"PasvWithANumberBeforeTheSix",
                    {greeting, user, pass, type, cwd,
                     Turn::answer("PASV", "227 Mode 2 (127,0,0,1,{p1},{p2})"), stor, transferred},
                    fullWire, std::nullopt},
        // 127.0.0.2 is not where the peer listens: following the reply's address would
        // be refused, so only a client that keeps to the control peer succeeds here.
        PublishCase{"PasvNamingAnotherAddress",
                    {greeting, user, pass, type, cwd,
                     Turn::answer("PASV", "227 Entering Passive Mode (127,0,0,2,{p1},{p2})."), stor,
                     transferred},
                    fullWire, std::nullopt},
        PublishCase{"StorAnswered125AndFinal250",
                    {greeting, user, pass, type, cwd, pasv,
                     Turn::answer("STOR ", "125 Data connection already open."),
                     Turn::afterData("250 Stored.")},
                    fullWire, std::nullopt},
        PublishCase{"GreetingRefused",
                    {Turn::answer("", "421 Too many users, try later.")}, {},
                    QStringLiteral("Too many users, try later.\n")},
        PublishCase{"PreliminaryGreetingNotFollowedBy220",
                    {Turn::answer("", "120 Soon.\r\n421 Going down.")}, {},
                    QStringLiteral("Going down.\n")},
        PublishCase{"UserRefused",
                    {greeting, Turn::answer("USER ", "530 Not allowed.")}, {userLine, quitLine},
                    QStringLiteral("Not allowed.\n")},
        PublishCase{"PassAsksForAccount",
                    {greeting, user, Turn::answer("PASS ", "332 Need account for login.")},
                    {userLine, passLine, quitLine}, QStringLiteral("Need account for login.\n")},
        PublishCase{"PassRefused",
                    {greeting, user, Turn::answer("PASS ", "530 Login incorrect.")},
                    {userLine, passLine, quitLine}, QStringLiteral("Login incorrect.\n")},
        PublishCase{"TypeRefused",
                    {greeting, user, pass, Turn::answer("TYPE I", "504 Type not implemented.")},
                    {userLine, passLine, typeLine, quitLine},
                    QStringLiteral("Type not implemented.\n")},
        PublishCase{"CwdRefused",
                    {greeting, user, pass, type,
                     Turn::answer("CWD ", "550 /httpdocs/quorvel/: No such file or directory.")},
                    {userLine, passLine, typeLine, cwdLine, quitLine},
                    QStringLiteral("/httpdocs/quorvel/: No such file or directory.\n")},
        PublishCase{"CwdRefusedWithMultiLineReply",
                    {greeting, user, pass, type,
                     Turn::answer("CWD ", "550-No such directory.\r\n550-Ask the administrator.\r\n550 End.")},
                    {userLine, passLine, typeLine, cwdLine, quitLine},
                    QStringLiteral("No such directory.\nAsk the administrator.\nEnd.\n")},
        PublishCase{"MissingLocalFile",
                    {greeting, user, pass, type, cwd},
                    {userLine, passLine, typeLine, cwdLine, quitLine},
                    QStringLiteral("Cannot open file \"%1\". %2").arg(pathMark, missingFileText),
                    PublishCase::Local::Missing},
        // What a link names is never sent, however readable.
        PublishCase{"LocalFileIsALink",
                    {greeting, user, pass, type, cwd},
                    {userLine, passLine, typeLine, cwdLine, quitLine},
                    QStringLiteral("Cannot open file \"%1\". %2").arg(pathMark, deniedText),
                    PublishCase::Local::LinkToAnotherFile},
        // Hostile and broken servers: each wait and each reply has its limit.
        PublishCase{"PasswordEchoedInTheRefusalIsMasked",
                    {greeting, user, Turn::answer("PASS ", "530-Password secret refused.\r\n530 Not secret, really.")},
                    {userLine, passLine, quitLine},
                    QStringLiteral("Password ******** refused.\nNot ********, really.\n")},
        PublishCase{"EndlessLine",
                    {greeting, user, pass, type, Turn::flood("CWD ", "550 " + QByteArray(64 * 1024, 'x'))},
                    {userLine, passLine, typeLine, cwdLine, quitLine},
                    QStringLiteral("Reply line longer than 8192 bytes.")},
        // Each piece of a flood breaks the limit on its own, so that a slow peer on a
        // busy machine cannot turn the case into a time-out.
        PublishCase{"EndlessContinuationLines", {Turn::flood("", QByteArray("220-Welcome\r\n").repeated(300))}, {},
                    QStringLiteral("Reply longer than 200 lines.")},
        PublishCase{"ContinuationLinesLongerThanTheReplyLimit",
                    {greeting, user, pass, type,
                     Turn::flood("CWD ", ("250-" + QByteArray(8000, 'y') + "\r\n").repeated(10))},
                    {userLine, passLine, typeLine, cwdLine, quitLine},
                    QStringLiteral("Reply longer than 65536 bytes.")},
        // A line well within the read limit each time, but no end to the reply.
        PublishCase{"ContinuationLinesTrickling",
                    {greeting, user, pass, type, Turn::trickle("CWD ", "250-Still working\r\n", 50)},
                    {userLine, passLine, typeLine, cwdLine, quitLine},
                    QStringLiteral("Read timed out.")},
        PublishCase{"PasvRefused",
                    {greeting, user, pass, type, cwd, Turn::answer("PASV", "502 PASV not allowed.")},
                    {userLine, passLine, typeLine, cwdLine, pasvLine, quitLine},
                    QStringLiteral("PASV not allowed.\n")},
        PublishCase{"PasvWithoutSixNumbers",
                    {greeting, user, pass, type, cwd, Turn::answer("PASV", "227 Passive (127,0,0,1,4).")},
                    {userLine, passLine, typeLine, cwdLine, pasvLine, quitLine},
                    QStringLiteral("Invalid PASV reply: Passive (127,0,0,1,4).")},
        PublishCase{"PasvWithANumberAbove255",
                    {greeting, user, pass, type, cwd, Turn::answer("PASV", "227 =127,0,0,1,256,1")},
                    {userLine, passLine, typeLine, cwdLine, pasvLine, quitLine},
                    QStringLiteral("Invalid PASV reply: =127,0,0,1,256,1")},
        PublishCase{"PasvWithANumberAbove255InManyDigits",
                    {greeting, user, pass, type, cwd, Turn::answer("PASV", "227 (127,0,0,1,4,00000000000001000)")},
                    {userLine, passLine, typeLine, cwdLine, pasvLine, quitLine},
                    QStringLiteral("Invalid PASV reply: (127,0,0,1,4,00000000000001000)")},
        PublishCase{"StorRefused",
                    {greeting, user, pass, type, cwd, pasv,
                     Turn::answer("STOR ", "553 Could not create file.")},
                    fullWire, QStringLiteral("Could not create file.\n")},
        PublishCase{"FinalReply451",
                    {greeting, user, pass, type, cwd, pasv, stor,
                     Turn::afterData("451 Local error in processing.")},
                    fullWire, QStringLiteral("Local error in processing.\n")},
        PublishCase{"ServerClosesWhileReplyAwaited",
                    {greeting, user, Turn::closes("PASS ")}, {userLine, passLine},
                    QStringLiteral("Connection Closed Gracefully.")},
        PublishCase{"ServerClosesBeforeGreeting", {Turn::closes("")}, {},
                    QStringLiteral("Connection Closed Gracefully.")},
        PublishCase{"NoReplyInTime",
                    {greeting, user, pass, type, Turn::silent("CWD ")},
                    {userLine, passLine, typeLine, cwdLine, quitLine},
                    QStringLiteral("Read timed out.")}),
    [](const ::testing::TestParamInfo<PublishCase>& instance) { return instance.param.name; });

// The summary goes first, in the same session, under the report's name and its
// suffix; however it fails, the report is still sent and the page opened.
struct SummaryCase {
    const char* name;
    // One script per session.
    std::vector<QList<Turn>> sessions;
    QStringList wire;
    QList<QByteArray> stored;
    // Why the summary was not sent; nullopt: it was.
    std::optional<QString> summaryFailure;
};

void PrintTo(const SummaryCase& c, std::ostream* os) { *os << c.name; }

const QByteArray summaryBytes("quorvel-resumo;1\r\ncompetencia;2024-03\r\nfim;2\r\n");
const QString summaryStorLine = storLine + QStringLiteral(".resumo");
const QStringList login{userLine, passLine, typeLine, cwdLine};

class PublishWithSummary : public PublishFixture, public ::testing::WithParamInterface<SummaryCase> {};

TEST_P(PublishWithSummary, SendsTheSummaryFirstAndTheReportWhatever)
{
    const SummaryCase& c = GetParam();
    ScriptedFtpPeer peer(c.sessions);
    client_.setAccount(ftpAccount(peer.port()));
    const QString summaryPath = dir_.filePath(QStringLiteral("relatorio-resumo.txt"));
    QFile file(summaryPath);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    ASSERT_EQ(file.write(summaryBytes), summaryBytes.size());
    file.close();
    const ReportFile summary(summaryPath);

    std::optional<QString> summaryFailure;
    const std::optional<QString> failure
        = failureOf([&] { summaryFailure = publisher_.publish(ReportFile(localPath_), &summary); });

    ASSERT_TRUE(peer.waitForSessionsEnded(int(c.sessions.size())));
    EXPECT_EQ(peer.problem(), QString());
    EXPECT_EQ(failure, std::nullopt);
    EXPECT_EQ(summaryFailure, c.summaryFailure);
    EXPECT_EQ(peer.commands(), c.wire);
    EXPECT_EQ(peer.stored(), c.stored);
    EXPECT_EQ(peer.sessionsStarted(), int(c.sessions.size()));
    EXPECT_FALSE(client_.isConnected());
    EXPECT_EQ(browser_.opened, QStringList{viewerAddress});
}

INSTANTIATE_TEST_SUITE_P(
    Scripts, PublishWithSummary,
    ::testing::Values(
        SummaryCase{"BothInOneSession",
                    {{greeting, user, pass, type, cwd, pasv, stor, transferred, pasv, stor, transferred}},
                    login + QStringList{pasvLine, summaryStorLine, pasvLine, storLine, quitLine},
                    {summaryBytes, reportBytes},
                    std::nullopt},
        // The drop box refuses a name it does not know: the report goes on alone.
        SummaryCase{"SummaryNameRefused",
                    {{greeting, user, pass, type, cwd, pasv, Turn::answer("STOR ", "553 Could not create file."),
                      pasv, stor, transferred}},
                    login + QStringList{pasvLine, summaryStorLine, pasvLine, storLine, quitLine},
                    {reportBytes},
                    QStringLiteral("Could not create file.\n")},
        SummaryCase{"SummaryTransferFailed",
                    {{greeting, user, pass, type, cwd, pasv, stor, Turn::afterData("451 Local error in processing."),
                      pasv, stor, transferred}},
                    login + QStringList{pasvLine, summaryStorLine, pasvLine, storLine, quitLine},
                    {summaryBytes, reportBytes},
                    QStringLiteral("Local error in processing.\n")},
        // Without the summary's reply, the next reply could be its late one: the report
        // is sent in a session of its own.
        SummaryCase{"NoReplyToTheSummaryReportInANewSession",
                    {{greeting, user, pass, type, cwd, pasv, Turn::silent("STOR ")},
                     {greeting, user, pass, type, cwd, pasv, stor, transferred}},
                    login + QStringList{pasvLine, summaryStorLine, quitLine} + login
                        + QStringList{pasvLine, storLine, quitLine},
                    {reportBytes},
                    QStringLiteral("Read timed out.")}),
    [](const ::testing::TestParamInfo<SummaryCase>& instance) { return instance.param.name; });

TEST_F(PublishFixture, ARefusedReportAfterASentSummaryIsTheFailure)
{
    ScriptedFtpPeer peer({greeting, user, pass, type, cwd, pasv, stor, transferred, pasv,
                          Turn::answer("STOR ", "553 Could not create file.")});
    client_.setAccount(ftpAccount(peer.port()));
    const ReportFile summary(localPath_);

    EXPECT_EQ(failureOf([&] { publisher_.publish(ReportFile(localPath_), &summary); }),
              QStringLiteral("Could not create file.\n"));
    ASSERT_TRUE(peer.waitForSessionsEnded(1));
    EXPECT_EQ(peer.commands(), login + QStringList({pasvLine, summaryStorLine, pasvLine, storLine, quitLine}));
    EXPECT_EQ(browser_.opened, QStringList());
}

TEST_F(PublishFixture, ConnectsAgainAfterARefusedDirectory)
{
    ScriptedFtpPeer peer({greeting, user, pass, type,
                          Turn::answer("CWD ", "550 /httpdocs/quorvel/: No such file or directory.")});
    client_.setAccount(ftpAccount(peer.port()));
    const QString expected = QStringLiteral("/httpdocs/quorvel/: No such file or directory.\n");

    for (int run = 1; run <= 2; ++run) {
        EXPECT_EQ(failureOf([&] { publisher_.publish(ReportFile(localPath_)); }), expected) << "run " << run;
        ASSERT_TRUE(peer.waitForSessionsEnded(run));
    }

    const QStringList session{userLine, passLine, typeLine, cwdLine, quitLine};
    EXPECT_EQ(peer.commands(), session + session);
    EXPECT_EQ(peer.sessionsStarted(), 2);
    EXPECT_EQ(browser_.opened, QStringList());
}

TEST_F(PublishFixture, FailedRemoteNameUploadsNothing)
{
    ScriptedFtpPeer peer({greeting, user, pass, type, cwd, pasv, stor, transferred});
    client_.setAccount(ftpAccount(peer.port()));
    FtpPublisher publisher(client_, browser_, siteBaseUrl, RemoteName([] { return QUuid(); }));

    EXPECT_EQ(failureOf([&] { publisher.publish(ReportFile(localPath_)); }),
              QStringLiteral("Could not create the report's remote name"));
    EXPECT_EQ(peer.sessionsStarted(), 0);
    EXPECT_EQ(browser_.opened, QStringList());
}

TEST_F(PublishFixture, TheBrowserIsAskedOnlyAfterQuit)
{
    // Remembers what the server had received when the browser was asked.
    struct WireAtOpen : Browser {
        explicit WireAtOpen(const ScriptedFtpPeer& p) : peer(p) {}
        void open(const QString&) override { wire = peer.commands(); }
        const ScriptedFtpPeer& peer;
        QStringList wire;
    };
    ScriptedFtpPeer peer({greeting, user, pass, type, cwd, pasv, stor, transferred});
    client_.setAccount(ftpAccount(peer.port()));
    WireAtOpen browser(peer);
    FtpPublisher publisher(client_, browser, siteBaseUrl, RemoteName([] { return fixedUuid; }));

    publisher.publish(ReportFile(localPath_));

    EXPECT_EQ(browser.wire, fullWire);
}

TEST_F(PublishFixture, EmptyFileIsStoredEmpty)
{
    ScriptedFtpPeer peer({greeting, user, pass, type, cwd, pasv, stor, transferred});
    client_.setAccount(ftpAccount(peer.port()));
    QFile file(localPath_);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    file.close();

    publisher_.publish(ReportFile(localPath_));

    ASSERT_TRUE(peer.waitForSessionsEnded(1));
    EXPECT_EQ(peer.stored(), QList<QByteArray>{QByteArray()});
    EXPECT_EQ(browser_.opened, QStringList{viewerAddress});
}

// A server that accepts the data connection and stops reading it: the upload fails
// after the read limit without progress, and the client leaves with "QUIT".
TEST_F(PublishFixture, ServerThatStopsReadingTheDataHoldsTheUploadOnlyForTheReadLimit)
{
    ScriptedFtpPeer peer({greeting, user, pass, type, cwd, pasv, stor, Turn::stallData()});
    client_.setAccount(ftpAccount(peer.port()));
    // Far more than the socket buffers of both ends hold.
    QFile file(localPath_);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    ASSERT_EQ(file.write(QByteArray(16 * 1024 * 1024, 'r')), 16 * 1024 * 1024);
    file.close();

    EXPECT_EQ(failureOf([&] { publisher_.publish(ReportFile(localPath_)); }), QStringLiteral("Read timed out."));
    ASSERT_TRUE(peer.waitForSessionsEnded(1));
    EXPECT_EQ(peer.problem(), QString());
    EXPECT_EQ(peer.commands(), fullWire);
    EXPECT_FALSE(client_.isConnected());
    EXPECT_EQ(browser_.opened, QStringList());
}

// A user name or password that would end the command line early is refused before
// the client connects: nothing reaches the server.
struct LineBreakCase {
    const char* name;
    QString user;
    QString password;
    const char* failure;
};

void PrintTo(const LineBreakCase& c, std::ostream* os) { *os << c.name; }

class LineBreakTest : public PublishFixture, public ::testing::WithParamInterface<LineBreakCase> {};

TEST_P(LineBreakTest, IsRefusedBeforeConnecting)
{
    const LineBreakCase& c = GetParam();
    ScriptedFtpPeer peer({greeting, user, pass, type, cwd, pasv, stor, transferred});
    client_.setAccount({QStringLiteral("127.0.0.1"), peer.port(), c.user, c.password, FtpAccount::Tls::Off, {}});

    EXPECT_EQ(failureOf([&] { publisher_.publish(ReportFile(localPath_)); }), QString::fromUtf8(c.failure));
    EXPECT_EQ(peer.sessionsStarted(), 0);
    EXPECT_EQ(browser_.opened, QStringList());
}

const QString goodUser = QStringLiteral("reporter");
const QString goodPassword = QStringLiteral("secret");
constexpr const char* passwordRefused = "The FTP password contains a line break or a NUL character.";

INSTANTIATE_TEST_SUITE_P(
    Accounts, LineBreakTest,
    ::testing::Values(
        LineBreakCase{"PasswordWithCrLfAndACommand", goodUser, QStringLiteral("secret\r\nDELE index.html"),
                      passwordRefused},
        LineBreakCase{"PasswordWithLf", goodUser, QStringLiteral("secret\n"), passwordRefused},
        LineBreakCase{"PasswordWithCr", goodUser, QStringLiteral("sec\rret"), passwordRefused},
        LineBreakCase{"PasswordWithNul", goodUser, QStringLiteral("sec") + QChar(0) + u'x', passwordRefused},
        LineBreakCase{"UserWithCrLf", QStringLiteral("reporter\r\nPASS x"), goodPassword,
                      "The FTP user name contains a line break or a NUL character."}),
    [](const ::testing::TestParamInfo<LineBreakCase>& instance) { return instance.param.name; });

// Failures before any FTP exchange: nothing to script.
struct ConnectCase {
    const char* name;
    enum class Target { EmptyHost, UnresolvableHost, ClosedPort, HostThatAcceptsNothing } target;
    const char* failure;
};

void PrintTo(const ConnectCase& c, std::ostream* os) { *os << c.name; }

// A loopback port with nothing listening on it.
quint16 closedPort()
{
    QTcpServer server;
    server.listen(QHostAddress::LocalHost, 0);
    return server.serverPort();
}

class ConnectFailureTest : public ::testing::TestWithParam<ConnectCase> {};

TEST_P(ConnectFailureTest, FailsBeforeAnyCommand)
{
    const ConnectCase& c = GetParam();
    FtpClient client(300, FtpReplyReader::Limits(), 300);
    RecordingBrowser browser;
    FtpPublisher publisher(client, browser, siteBaseUrl);
    FtpAccount account = ftpAccount(21);
    std::optional<SilentListener> silent;
    switch (c.target) {
    case ConnectCase::Target::EmptyHost:
        account.host.clear();
        break;
    case ConnectCase::Target::UnresolvableHost:
        // Rejected as a name before any lookup leaves the machine.
        account.host = QStringLiteral("report..invalid");
        break;
    case ConnectCase::Target::ClosedPort:
        account.port = closedPort();
        break;
    case ConnectCase::Target::HostThatAcceptsNothing:
        account.port = silent.emplace(SilentListener::Kind::AcceptsNothing).port();
        break;
    }
    client.setAccount(account);

    EXPECT_EQ(failureOf([&] { publisher.publish(ReportFile()); }), QString::fromUtf8(c.failure));
    EXPECT_FALSE(client.isConnected());
    EXPECT_EQ(browser.opened, QStringList());
}

INSTANTIATE_TEST_SUITE_P(
    Targets, ConnectFailureTest,
    ::testing::Values(
        ConnectCase{"EmptyHost", ConnectCase::Target::EmptyHost, "A Host is required"},
        ConnectCase{"UnresolvableHost", ConnectCase::Target::UnresolvableHost,
                    "Socket Error # 11001\nHost not found."},
        ConnectCase{"RefusedConnection", ConnectCase::Target::ClosedPort,
                    "Socket Error # 10061\nConnection refused."},
        ConnectCase{"ConnectLimitPassed", ConnectCase::Target::HostThatAcceptsNothing,
                    "Socket Error # 10060\nConnection timed out."}),
    [](const ::testing::TestParamInfo<ConnectCase>& instance) { return instance.param.name; });

} // namespace
