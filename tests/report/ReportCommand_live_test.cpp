// The report command from the competence texts to the browser, against the test
// PostgreSQL with the e-SUS fixture and a real FTP server.
#include "common/Failure.h"
#include "db/Connection.h"
#include "report/FtpClient.h"
#include "report/FtpPublisher.h"
#include "report/ReportCommand.h"
#include "report/ReportFileWriter.h"
#include "report/VisitQuery.h"

#include "support/EsusFixture.h"
#include "support/FtpTestServer.h"
#include "support/QtPrinters.h"
#include "support/Recorders.h"
#include "support/TempWorkingDirectory.h"
#include "support/TestCluster.h"
#include "support/WithoutRootPrivileges.h"

#include <QDir>
#include <QFile>

#include <gtest/gtest.h>

#include <stdexcept>

#ifdef Q_OS_UNIX
#include <sys/stat.h>
#endif

namespace {

const QString success = QStringLiteral("Dados recuperados com sucesso! Clique ok e aguarde ser montado o relatório!");
const QString viewer = QStringLiteral("https://relatorios.example/quorvel?f=");

QByteArray lines(std::initializer_list<const char*> rows)
{
    QByteArray bytes;
    for (const char* row : rows)
        bytes += QString::fromUtf8(row).toLatin1() + "\r\n";
    return bytes;
}

const QByteArray march2018 = lines({
    "01/03/2018;EQUIPE SAÚDE DA FAMÍLIA CENTRO;ANA BEATRIZ;1",
    "08/03/2018;EQUIPE SAÚDE DA FAMÍLIA CENTRO;ANTÔNIO GONÇALVES;4",
    "05/03/2018;EQUIPE SAÚDE DA FAMÍLIA CENTRO;JOÃO DA CONCEIÇÃO;3",
    "06/03/2018;EQUIPE SAÚDE DA FAMÍLIA CENTRO;JOÃO DA CONCEIÇÃO;3",
    "02/03/2018;EQUIPE SAÚDE DA FAMÍLIA CENTRO;MARIA APARECIDA;1",
    "07/03/2018;EQUIPE SAÚDE DA FAMÍLIA CENTRO;MARIA APARECIDA;6",
    "05/03/2018;EQUIPE ÁGUA BRANCA;LÚCIA HELENA;5",
    "09/03/2018;ESF VILA SÃO JOSÉ;ANTÔNIO GONÇALVES;2",
});

QByteArray fileBytes()
{
    QFile file(QStringLiteral("relatorio.txt"));
    if (!file.open(QIODevice::ReadOnly))
        throw std::runtime_error("relatorio.txt cannot be read");
    return file.readAll();
}

void writeFile(const QByteArray& bytes)
{
    QFile file(QStringLiteral("relatorio.txt"));
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate) || file.write(bytes) != bytes.size())
        throw std::runtime_error("relatorio.txt cannot be written");
}

class ReportCommandLive : public ::testing::Test {
protected:
    static void SetUpTestSuite() { EsusFixture::load(TestCluster::get(), TestCluster::get().utf8Database); }

    ReportCommandLive()
    {
        const TestCluster& cluster = TestCluster::get();
        conexao.settings.HostName = cluster.host;
        conexao.settings.Port = cluster.port;
        conexao.settings.Password = cluster.password;
        conexao.settings.Database = cluster.utf8Database;
        ftp.applySettings(server.settings());
    }

    // Runs the command; returns the failure that left it, empty when none did.
    QString run(const QString& month, const QString& year)
    {
        try {
            command.run(month, year);
        } catch (const Failure& f) {
            return f.message();
        }
        return QString();
    }

    // The one file the server stored, which the browser was sent to.
    QByteArray published()
    {
        EXPECT_EQ(server.storedNames().size(), 1);
        EXPECT_EQ(browser.opened, QStringList{viewer + server.storedNames().value(0)});
        return server.stored(server.storedNames().value(0));
    }

    TempWorkingDirectory cwd;
    FtpTestServer server;
    Connection conexao;
    VisitQuery qr{conexao};
    ReportFileWriter writer{QStringLiteral("dd/MM/yyyy"), QStringLiteral("windows-1252")};
    FtpClient ftp{5000};
    RecordingBrowser browser;
    FtpPublisher publisher{ftp, browser, QStringLiteral("https://relatorios.example")};
    RecordingMessages messages;
    ReportCommand command{qr, writer, publisher, messages};
};

TEST_F(ReportCommandLive, ANormalMonthIsWrittenUploadedAndOpened)
{
    ASSERT_FALSE(conexao.isOpen());
    EXPECT_EQ(run(QStringLiteral("05"), QStringLiteral("2018")), QString());
    // Connected on its own with the settings as they stood, library found by name.
    EXPECT_TRUE(conexao.isOpen());
    EXPECT_TRUE(conexao.settings.LibLocation.isEmpty());

    // Separators inside names are written as they are.
    const QByteArray expected = lines({"10/05/2018;EQUIPE RURAL;JOSÉ DA SILVA; FILHO;2",
                                       "11/05/2018;EQUIPE RURAL;RAIMUNDA\nNONATO;1"});
    EXPECT_EQ(messages.shown, QStringList{success});
    EXPECT_EQ(fileBytes(), expected);
    EXPECT_EQ(published(), expected);
}

TEST_F(ReportCommandLive, ATeamWithoutNameStopsTheWritingThereAndTheRestIsPublished)
{
    EXPECT_EQ(run(QStringLiteral("03"), QStringLiteral("2018")), QString());
    EXPECT_EQ(messages.shown, QStringList{QStringLiteral("Could not convert variant of type (Null) into type (OleStr)")});
    EXPECT_EQ(fileBytes(), march2018);
    EXPECT_EQ(published(), march2018);
}

TEST_F(ReportCommandLive, Month13GivesAnEmptyFileThatIsStillPublished)
{
    EXPECT_EQ(run(QStringLiteral("13"), QStringLiteral("2018")), QString());
    EXPECT_EQ(messages.shown, QStringList{success});
    EXPECT_EQ(fileBytes(), QByteArray());
    EXPECT_EQ(published(), QByteArray());
}

TEST_F(ReportCommandLive, AMonthThatIsNoNumberTouchesNothing)
{
    writeFile("antigo\r\n");
    EXPECT_EQ(run(QStringLiteral("abc"), QStringLiteral("2018")), QStringLiteral("'abc' is not a valid integer value"));
    EXPECT_EQ(run(QStringLiteral("3"), QStringLiteral("2018 ")), QStringLiteral("'2018 ' is not a valid integer value"));
    EXPECT_EQ(fileBytes(), QByteArray("antigo\r\n"));
    EXPECT_TRUE(server.storedNames().isEmpty());
    EXPECT_TRUE(browser.opened.isEmpty());
    EXPECT_TRUE(messages.shown.isEmpty());
    EXPECT_FALSE(conexao.isOpen());
}

TEST_F(ReportCommandLive, ANullProfessionalIsShownAndTheRowsBeforeItArePublished)
{
    EXPECT_EQ(run(QStringLiteral("4"), QStringLiteral("2018")), QString());
    EXPECT_EQ(messages.shown, QStringList{QStringLiteral("Could not convert variant of type (Null) into type (OleStr)")});
    const QByteArray expected = lines({"02/04/2018;EQUIPE SAÚDE DA FAMÍLIA CENTRO;ANA BEATRIZ;2",
                                       "03/04/2018;EQUIPE SAÚDE DA FAMÍLIA CENTRO;ANA BEATRIZ;1"});
    EXPECT_EQ(fileBytes(), expected);
    EXPECT_EQ(published(), expected);
    EXPECT_FALSE(qr.eof()); // stopped at the row that failed
}

TEST_F(ReportCommandLive, ASecondRunReplacesTheFileWhole)
{
    ASSERT_EQ(run(QStringLiteral("05"), QStringLiteral("2018")), QString());
    ASSERT_EQ(run(QStringLiteral("03"), QStringLiteral("2017")), QString());
    const QByteArray expected = lines({"05/03/2017;EQUIPE SAÚDE DA FAMÍLIA CENTRO;JOÃO DA CONCEIÇÃO;2"});
    EXPECT_EQ(fileBytes(), expected);
    ASSERT_EQ(server.storedNames().size(), 2);
    EXPECT_EQ(browser.opened.size(), 2);
    EXPECT_EQ(messages.shown, (QStringList{success, success}));
}

#ifdef Q_OS_UNIX
TEST_F(ReportCommandLive, AnUnwritableFolderPublishesTheEarlierFile)
{
    writeFile("anterior\r\n");
    ASSERT_EQ(::chmod("relatorio.txt", 0444), 0);
    ASSERT_EQ(::chmod(".", 0555), 0);
    {
        WithoutRootPrivileges unprivileged;
        if (!unprivileged.failure().isEmpty())
            GTEST_SKIP() << unprivileged.failure().toStdString();
        EXPECT_EQ(run(QStringLiteral("03"), QStringLiteral("2018")), QString());
    }
    ::chmod(".", 0755);
    EXPECT_EQ(messages.shown, QStringList{QStringLiteral("File access denied")});
    EXPECT_EQ(fileBytes(), QByteArray("anterior\r\n"));
    EXPECT_EQ(published(), QByteArray("anterior\r\n"));
}

TEST_F(ReportCommandLive, AnUnwritableFolderWithoutAnEarlierFileFailsInPublishing)
{
    ASSERT_EQ(::chmod(".", 0555), 0);
    QString failure;
    {
        WithoutRootPrivileges unprivileged;
        if (!unprivileged.failure().isEmpty())
            GTEST_SKIP() << unprivileged.failure().toStdString();
        failure = run(QStringLiteral("03"), QStringLiteral("2018"));
    }
    ::chmod(".", 0755);
    EXPECT_EQ(messages.shown, QStringList{QStringLiteral("File access denied")});
    EXPECT_EQ(failure, QStringLiteral("Cannot open file \"%1/relatorio.txt\". No such file or directory").arg(cwd.path()));
    EXPECT_TRUE(server.storedNames().isEmpty());
    EXPECT_TRUE(browser.opened.isEmpty());
}
#endif

// Writers that fail in ways the real one cannot be made to on demand.
class ThrowingWriter : public ReportWriter {
public:
    enum class Fault { OtherErrorAtCreate, FailureAtClose };
    explicit ThrowingWriter(Fault fault) : fault_(fault) {}
    void create() override
    {
        if (fault_ == Fault::OtherErrorAtCreate)
            throw std::runtime_error("not a failure of the program");
    }
    void writeRow(const QVariant&, const QVariant&, const QVariant&, const QVariant&) override { ++rows; }
    void close() override
    {
        ++closes;
        if (fault_ == Fault::FailureAtClose && closes == 1)
            throw Failure(QStringLiteral("I/O error 28"));
    }
    int rows = 0;
    int closes = 0;

private:
    Fault fault_;
};

TEST_F(ReportCommandLive, OnlyFailuresOfTheProgramAreCaughtWhileWriting)
{
    ThrowingWriter other(ThrowingWriter::Fault::OtherErrorAtCreate);
    ReportCommand withOther(qr, other, publisher, messages);
    EXPECT_THROW(withOther.run(QStringLiteral("3"), QStringLiteral("2018")), std::runtime_error);
    EXPECT_TRUE(messages.shown.isEmpty());
    EXPECT_TRUE(browser.opened.isEmpty());

    writeFile("x\r\n");
    ThrowingWriter full(ThrowingWriter::Fault::FailureAtClose);
    ReportCommand withFull(qr, full, publisher, messages);
    EXPECT_NO_THROW(withFull.run(QStringLiteral("3"), QStringLiteral("2018")));
    EXPECT_EQ(full.rows, 10); // the writer double takes the nameless teams too
    EXPECT_EQ(messages.shown, QStringList{QStringLiteral("I/O error 28")});
    EXPECT_EQ(published(), QByteArray("x\r\n"));
}

} // namespace
