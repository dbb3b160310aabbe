// The whole path on one machine: the desktop program's report command reads the test
// PostgreSQL's e-SUS tables, uploads through a real FTP server into the report server's
// folder, and the address it opens shows the upload's rows in a real browser.
#include "db/Connection.h"
#include "report/publish/FtpClient.h"
#include "report/publish/FtpPublisher.h"
#include "report/ReportCommand.h"
#include "report/file/ReportFileWriter.h"
#include "report/file/SummaryFileWriter.h"
#include "report/query/SummaryQuery.h"
#include "report/query/VisitQuery.h"

#include "support/EsusFixture.h"
#include "support/FtpTestServer.h"
#include "support/HeadlessChromium.h"
#include "support/QtPrinters.h"
#include "support/Recorders.h"
#include "support/ReportDom.h"
#include "support/ReportServerProcess.h"
#include "support/TempWorkingDirectory.h"
#include "support/TestCluster.h"

#include <gtest/gtest.h>

namespace {

class EndToEnd : public ::testing::Test {
protected:
    static void SetUpTestSuite() { EsusFixture::load(TestCluster::get(), TestCluster::get().utf8Database); }

    EndToEnd()
    {
        const TestCluster& cluster = TestCluster::get();
        conexao.settings = cluster.settingsFor(cluster.utf8Database);
        ftp.setAccount(ftpServer.account());
    }

    TempWorkingDirectory cwd;
    FtpTestServer ftpServer;
    // The report server reads where the FTP server writes.
    ReportServerProcess reportServer{ftpServer.home()};
    Connection conexao;
    VisitQuery qr{conexao};
    // What a Windows installation in Brazil writes.
    ReportFileWriter writer{QStringLiteral("dd/MM/yyyy"), QStringLiteral("windows-1252")};
    FtpClient ftp{5000};
    RecordingBrowser browser;
    FtpPublisher publisher{ftp, browser, reportServer.baseAddress()};
    RecordingMessages messages;
    SummaryQuery summaryQuery{conexao};
    SummaryFileWriter summaryWriter{QStringLiteral("windows-1252")};
    ReportCommand command{qr, writer, summaryQuery, summaryWriter, publisher, messages};
    HeadlessChromium chromium;
};

TEST_F(EndToEnd, TheOpenedAddressShowsTheRowsOfTheUpload)
{
    // March 2018 ends at a team without a name; the rows before it are uploaded.
    command.run(QStringLiteral("03"), QStringLiteral("2018"));
    ASSERT_EQ(browser.opened.size(), 1);
    ASSERT_EQ(ftpServer.storedNames().size(), 1);
    EXPECT_EQ(browser.opened.front(),
              reportServer.baseAddress() + QStringLiteral("/quorvel?f=") + ftpServer.storedNames().front());

    const QByteArray dom = chromium.dumpDom(browser.opened.front());
    const QMap<QString, QString> totals{{QStringLiteral("Visitas"), QStringLiteral("25")},
                                        {QStringLiteral("Equipes"), QStringLiteral("3")},
                                        {QStringLiteral("Profissionais"), QStringLiteral("5")},
                                        {QStringLiteral("Dias com visitas"), QStringLiteral("7")}};
    EXPECT_EQ(ReportDom::totals(dom), totals);

    // One professional's row per line of the upload (day of March, visits).
    struct Row {
        const char* professional;
        int day;
        const char* visits;
    };
    for (const Row& row : {Row{"ANA BEATRIZ", 1, "1"}, Row{"JOÃO DA CONCEIÇÃO", 5, "3"}, Row{"JOÃO DA CONCEIÇÃO", 6, "3"},
                           Row{"MARIA APARECIDA", 2, "1"}, Row{"MARIA APARECIDA", 7, "6"}, Row{"LÚCIA HELENA", 5, "5"}}) {
        const QStringList cells = ReportDom::gridRow(dom, QString::fromUtf8(row.professional));
        ASSERT_EQ(cells.size(), 32) << row.professional;
        EXPECT_EQ(cells[row.day - 1], QString::fromLatin1(row.visits)) << row.professional << " on " << row.day;
    }
    // ANTÔNIO GONÇALVES works in two teams; the first grid row with his name is his
    // first team's.
    const QStringList antonio = ReportDom::gridRow(dom, QStringLiteral("ANTÔNIO GONÇALVES"));
    ASSERT_EQ(antonio.size(), 32);
    EXPECT_EQ(antonio[7], QStringLiteral("4"));
    EXPECT_TRUE(QString::fromUtf8(dom).contains(QStringLiteral("ESF VILA SÃO JOSÉ")));
}

// With the PEC's warehouse, the summary goes beside the report and the page shows the
// visits done and the share with an identified citizen.
class EndToEndWithSummary : public EndToEnd {
protected:
    static void SetUpTestSuite()
    {
        EsusFixture::load(TestCluster::get(), TestCluster::get().utf8Database, EsusFixture::Generation::Warehouse);
    }
};

TEST_F(EndToEndWithSummary, ThePageShowsWhatTheSummarySays)
{
    command.run(QStringLiteral("03"), QStringLiteral("2018"));
    ASSERT_EQ(browser.opened.size(), 1);
    const QString name = browser.opened.front().section(u'=', -1);
    EXPECT_EQ(ftpServer.storedNames(), (QStringList{name, name + QStringLiteral(".resumo")}));

    const QByteArray dom = chromium.dumpDom(browser.opened.front());
    const QMap<QString, QString> totals = ReportDom::totals(dom);
    EXPECT_EQ(totals.value(QStringLiteral("Visitas")), QStringLiteral("17"));
    EXPECT_EQ(totals.value(QStringLiteral("Visitas realizadas")), QStringLiteral("9"));
    EXPECT_EQ(totals.value(QStringLiteral("Com cidadão identificado")), QStringLiteral("47%"));
    EXPECT_TRUE(QString::fromUtf8(dom).contains(QStringLiteral("Últimos 12 meses")));
}

} // namespace
