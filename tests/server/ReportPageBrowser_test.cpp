// Report pages served by the real program, as headless Chromium shows and prints them.
#include "server/ReportPage.h"
#include "support/HeadlessChromium.h"
#include "support/QtPrinters.h"
#include "support/RawHttp.h"
#include "support/ReportDom.h"
#include "support/ReportServerProcess.h"

#include <QFileInfo>
#include <QImage>
#include <QSet>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <initializer_list>
#include <memory>

namespace {

constexpr int pdfinfoTimeLimitMs = 60000;

const QString monthReport = QStringLiteral("6F9619FF-8B86-4011-B42D-00C04FC964FF");
const QString hostileReport = QStringLiteral("A1B2C3D4-0000-4000-8000-0000000000AA");

// Lines as a Windows installation sends them: windows-1252, CR LF.
QByteArray windowsLines(std::initializer_list<const char*> lines)
{
    QByteArray bytes;
    for (const char* line : lines)
        bytes += QString::fromUtf8(line).toLatin1() + "\r\n";
    return bytes;
}

class ReportPageBrowser : public ::testing::Test {
protected:
    static void SetUpTestSuite()
    {
        server = std::make_unique<ReportServerProcess>();
        // March 2018: the 3rd and 4th are a Saturday and a Sunday.
        server->store(monthReport, windowsLines({
            "01/03/2018;EQUIPE SAÚDE DA FAMÍLIA CENTRO;ANA BEATRIZ;1",
            "05/03/2018;EQUIPE SAÚDE DA FAMÍLIA CENTRO;JOÃO DA CONCEIÇÃO;3",
            "06/03/2018;EQUIPE SAÚDE DA FAMÍLIA CENTRO;JOÃO DA CONCEIÇÃO;3",
            "03/03/2018;EQUIPE SAÚDE DA FAMÍLIA CENTRO;MARIA APARECIDA;2",
            "07/03/2018;EQUIPE SAÚDE DA FAMÍLIA CENTRO;MARIA APARECIDA;6",
            "05/03/2018;EQUIPE ÁGUA BRANCA;LÚCIA HELENA;5",
            "05/03/2018;EQUIPE ÁGUA BRANCA;LÚCIA HELENA;2",
            "30/03/2018;EQUIPE ÁGUA BRANCA;ANA BEATRIZ;4",
            "09/03/2018;ESF VILA SÃO JOSÉ;ANTÔNIO GONÇALVES;2",
            "10/03/2018;ESF VILA SÃO JOSÉ;JOSÉ DA SILVA; FILHO;9",
        }));
        server->store(hostileReport, windowsLines({
            "05/03/2018;\"><img src=x onerror=alert(2)>;<script>alert(1)</script>;1",
            "06/03/2018;<style>body{display:none}</style>;<a href=\"https://evil.example/\">x</a>;2",
        }));
    }
    static void TearDownTestSuite() { server.reset(); }

    static QString address(const QString& name) { return server->baseAddress() + QStringLiteral("/quorvel?f=") + name; }

    static std::unique_ptr<ReportServerProcess> server;
    HeadlessChromium chromium;
};

std::unique_ptr<ReportServerProcess> ReportPageBrowser::server;

TEST_F(ReportPageBrowser, ShowsTheTotalsAndTheGridOfTheMonth)
{
    const QByteArray dom = chromium.dumpDom(address(monthReport));
    // The line with ";" in a name is set aside and counts nowhere.
    const QMap<QString, QString> expectedTotals{{QStringLiteral("Visitas"), QStringLiteral("28")},
                                                {QStringLiteral("Equipes"), QStringLiteral("3")},
                                                {QStringLiteral("Profissionais"), QStringLiteral("5")},
                                                {QStringLiteral("Dias com visitas"), QStringLiteral("7")}};
    EXPECT_EQ(ReportDom::totals(dom), expectedTotals);

    QStringList joao(31);
    joao[4] = QStringLiteral("3");
    joao[5] = QStringLiteral("3");
    joao << QStringLiteral("6");
    EXPECT_EQ(ReportDom::gridRow(dom, QStringLiteral("JOÃO DA CONCEIÇÃO")), joao);
    // Two lines of the same day are summed.
    QStringList lucia(31);
    lucia[4] = QStringLiteral("7");
    lucia << QStringLiteral("7");
    EXPECT_EQ(ReportDom::gridRow(dom, QStringLiteral("LÚCIA HELENA")), lucia);
    EXPECT_TRUE(dom.contains("JOSÉ DA SILVA; FILHO")) << "the set-aside line is listed";
}

TEST_F(ReportPageBrowser, HostileNamesShowAsTextAndNothingOfThemRuns)
{
    const QByteArray dom = chromium.dumpDom(address(hostileReport));
    EXPECT_FALSE(dom.contains("<script"));
    EXPECT_FALSE(dom.contains("<img"));
    EXPECT_FALSE(dom.contains("evil.example/\">"));
    EXPECT_FALSE(QString::fromUtf8(dom).contains(QRegularExpression(QStringLiteral("<style>body\\{display"))));
    EXPECT_TRUE(dom.contains("&lt;script&gt;alert(1)&lt;/script&gt;"));
    EXPECT_TRUE(dom.contains("\"&gt;&lt;img src=x onerror=alert(2)&gt;"));
    QStringList row(31);
    row[4] = QStringLiteral("1");
    row << QStringLiteral("1");
    EXPECT_EQ(ReportDom::gridRow(dom, QStringLiteral("<script>alert(1)</script>")), row);
}

TEST_F(ReportPageBrowser, ThePageLoadsNothingButItself)
{
    for (const QString& name : {monthReport, hostileReport}) {
        chromium.dumpDom(address(name));
        ASSERT_FALSE(chromium.pageRequests().isEmpty()) << "the net log shows no request at all";
        for (const QString& url : chromium.pageRequests())
            EXPECT_TRUE(url.startsWith(server->baseAddress() + u'/')) << url.toStdString();

        // Nor would it if the policy let it: the page names nothing outside itself,
        // only places in itself, its own spreadsheet and its own narrowed views.
        const RawHttp::Response page = RawHttp::request(server->port(), "/quorvel?f=" + name.toLatin1());
        ASSERT_EQ(page.status, 200);
        const QStringList references = ReportDom::references(page.body);
        EXPECT_TRUE(references.contains(QStringLiteral("quorvel/csv?f=") + name)) << "the spreadsheet link is seen";
        for (const QString& reference : references) {
            EXPECT_TRUE(reference.startsWith(u'#') || reference == QStringLiteral("quorvel/csv?f=") + name
                        || reference.startsWith(QStringLiteral("quorvel?f=") + name + QStringLiteral("&equipe=")))
                << reference.toStdString();
        }
    }
}

// What a coordinator sees first: the window filled by a drawn page, not a blank one.
TEST_F(ReportPageBrowser, TheScreenshotShowsADrawnPage)
{
    QTemporaryDir folder;
    const QString png = folder.filePath(QStringLiteral("report.png"));
    chromium.screenshot(address(monthReport), png, QSize(1200, 900));
    const QImage image(png);
    ASSERT_EQ(image.size(), QSize(1200, 900));
    QSet<QRgb> colours;
    for (int y = 0; y < image.height(); y += 7) {
        for (int x = 0; x < image.width(); x += 7)
            colours.insert(image.pixel(x, y));
    }
    EXPECT_GT(colours.size(), 20) << "a page of text, bars and shaded days has many colours";
}

// Printed on A4 landscape, the summary first and then each team on a page of its own.
TEST_F(ReportPageBrowser, PrintsEachTeamOnANewA4LandscapePage)
{
    QTemporaryDir folder;
    const QString pdf = folder.filePath(QStringLiteral("report.pdf"));
    chromium.printToPdf(address(monthReport), pdf);
    QProcess info;
    info.start(QStringLiteral("pdfinfo"), {pdf});
    ASSERT_TRUE(info.waitForFinished(pdfinfoTimeLimitMs));
    const QString text = QString::fromUtf8(info.readAllStandardOutput());
    const QRegularExpressionMatch pages = QRegularExpression(QStringLiteral("Pages:\\s+(\\d+)")).match(text);
    ASSERT_TRUE(pages.hasMatch()) << text.toStdString();
    EXPECT_GE(pages.captured(1).toInt(), 4) << "a summary and three teams";
    const QRegularExpressionMatch size =
        QRegularExpression(QStringLiteral("Page size:\\s+([\\d.]+) x ([\\d.]+) pts")).match(text);
    ASSERT_TRUE(size.hasMatch()) << text.toStdString();
    // A4 is 842 by 595 points.
    EXPECT_NEAR(size.captured(1).toDouble(), 842, 2);
    EXPECT_NEAR(size.captured(2).toDouble(), 595, 2);
}

// Teams off the screen are laid out only when scrolled to; printed, every one of them
// is there, each on its own page (up to the most teams a whole page shows).
TEST_F(ReportPageBrowser, ALargeMonthPrintsEveryTeam)
{
    const QString large = QStringLiteral("B1B2C3D4-0000-4000-8000-0000000000BB");
    constexpr int teams = int(ReportPage::maxTeamSections);
    QByteArray bytes;
    for (int team = 1; team <= teams; ++team) {
        for (int professional = 1; professional <= 6; ++professional) {
            for (int day = 1; day <= 28; day += 3) {
                bytes += QByteArray::number(day).rightJustified(2, '0') + "/03/2018;EQUIPE NUMERO " +
                         QByteArray::number(team) + " FIM;AGENTE " + QByteArray::number(professional) + ";2\r\n";
            }
        }
    }
    server->store(large, bytes);
    QTemporaryDir folder;
    const QString pdf = folder.filePath(QStringLiteral("large.pdf"));
    chromium.printToPdf(address(large), pdf);
    QProcess toText;
    toText.start(QStringLiteral("pdftotext"), {pdf, QStringLiteral("-")});
    ASSERT_TRUE(toText.waitForFinished(pdfinfoTimeLimitMs));
    const QString text = QString::fromUtf8(toText.readAllStandardOutput());
    // Each team's heading, and the line above each grid that only print shows.
    for (int team = 1; team <= teams; ++team)
        EXPECT_TRUE(text.contains(QStringLiteral("EQUIPE NUMERO %1 FIM").arg(team))) << "team " << team;
    EXPECT_GE(text.count(QChar(u'\f')), teams) << "a page per team after the summary";
}

// The address is the report's key: printed as a person prints from the browser (with
// its header and footer on), no page carries it, and each carries its number instead.
TEST_F(ReportPageBrowser, ThePrintedPageCarriesNoAddress)
{
    QTemporaryDir folder;
    const QString pdf = folder.filePath(QStringLiteral("month.pdf"));
    chromium.printToPdf(address(monthReport), pdf, true);
    QProcess toText;
    toText.start(QStringLiteral("pdftotext"), {pdf, QStringLiteral("-")});
    ASSERT_TRUE(toText.waitForFinished(pdfinfoTimeLimitMs));
    const QString text = QString::fromUtf8(toText.readAllStandardOutput());
    ASSERT_TRUE(text.contains(QStringLiteral("Relatório de visitas domiciliares"))) << text.toStdString();
    EXPECT_FALSE(text.contains(monthReport)) << text.toStdString();
    EXPECT_FALSE(text.contains(server->baseAddress())) << text.toStdString();
    EXPECT_TRUE(text.contains(QStringLiteral("Página 1 de "))) << text.toStdString();
}

} // namespace
