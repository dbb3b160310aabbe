// The report server's pages, the large municipality's month among them, through the
// outside checkers and Lighthouse (tests/server/page-checkers/check-pages.cjs), while
// the server serves them. scripts/check-pages.sh installs the checkers and runs this.
//
// Usage: page_checks CHECKERS_FOLDER
// Exits with the checks' code: 0 when every page meets every target.
#include "support/PageCheckSite.h"

#include <QCoreApplication>
#include <QProcess>

#include <cstdio>
#include <stdexcept>

namespace {

// axe alone takes minutes on the large month; Lighthouse loads each page three times.
constexpr int checksTimeLimitMs = 60 * 60 * 1000;

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    const QStringList args = QCoreApplication::arguments().mid(1);
    if (args.size() != 1) {
        std::fprintf(stderr, "usage: page_checks CHECKERS_FOLDER\n");
        return 2;
    }
    try {
        const PageCheckSite site(true);
        QProcess check;
        check.setProcessChannelMode(QProcess::ForwardedChannels);
        check.start(QStringLiteral("node"), QStringList{PageCheckSite::checkScript(), args.front(),
                                                        QStringLiteral("--lighthouse")}
                                                << site.addresses());
        if (!check.waitForFinished(checksTimeLimitMs)) {
            std::fprintf(stderr, "page_checks: the checks did not end within their time limit\n");
            return 2;
        }
        return check.exitStatus() == QProcess::NormalExit ? check.exitCode() : 2;
    } catch (const std::exception& error) {
        std::fprintf(stderr, "page_checks: %s\n", error.what());
        return 2;
    }
}
