// The report server's pages as checkers nobody here wrote see them: the W3C Nu HTML
// checker and axe-core's WCAG 2.1 AA rules (the rules Brazil's public services follow,
// eMAG), on months with and without a summary, narrowed pages and the server's own
// pages. scripts/check-pages.sh adds the large municipality's month and Lighthouse.
#include "support/PageCheckSite.h"
#include "support/RawHttp.h"

#include <QProcess>
#include <QUrl>

#include <gtest/gtest.h>

namespace {

// The validator's start and axe on a dozen pages take about a minute.
constexpr int checkTimeLimitMs = 10 * 60 * 1000;

TEST(PageCheckers, FindNoErrorAndNoViolationOnAnyPage)
{
    const QString checkers = PageCheckSite::checkersFolder();
    if (checkers.isEmpty())
        GTEST_SKIP() << "QUORVEL_PAGE_CHECKERS names no checkers' folder (scripts/test.sh installs them)";
    const PageCheckSite site(false);
    QProcess check;
    check.setProcessChannelMode(QProcess::MergedChannels);
    check.start(QStringLiteral("node"), QStringList{PageCheckSite::checkScript(), checkers} << site.addresses());
    ASSERT_TRUE(check.waitForFinished(checkTimeLimitMs)) << "the checks did not end within their time limit";
    const QString findings = QString::fromUtf8(check.readAll());
    EXPECT_EQ(check.exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(check.exitCode(), 0) << findings.toStdString();
    // Each page had both checkers' word.
    EXPECT_EQ(findings.count(QStringLiteral("\nok      ")) + findings.startsWith(QStringLiteral("ok      ")),
              2 * site.addresses().size())
        << findings.toStdString();
}

// What the checkers look at is what it is meant to be: a summary the site's server
// refuses would leave every section it feeds out of their sight.
TEST(PageCheckers, SeeEachMonthWithItsSummary)
{
    const PageCheckSite site(false);
    const QByteArray refused = QStringLiteral("não pôde ser lido").toUtf8();
    for (const QString& address : site.monthPages()) {
        const QUrl url(address);
        const RawHttp::Response answer
            = RawHttp::request(quint16(url.port()), url.toEncoded(QUrl::RemoveScheme | QUrl::RemoveAuthority));
        EXPECT_EQ(answer.status, 200) << address.toStdString();
        EXPECT_FALSE(answer.body.contains(refused)) << address.toStdString();
    }
}

} // namespace
