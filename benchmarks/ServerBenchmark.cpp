// Times quorvel-server serving a large municipality's month as the report page and as
// the CSV, and reads the server's peak memory. The month has the shape of
// scripts/bench-report.sh's: 400 teams, 2,000 professionals, about 49,000 lines,
// written as a Windows installation writes it (windows-1252, CR LF, dd/MM/yyyy), with
// its summary. Each request asks as a browser does (gzip accepted) and is a whole HTTP
// exchange on loopback, connection to last byte.
// Targets: the page in under 0.3 s, the server under 150 MB.
//
// With --browser COMMAND, it then runs COMMAND PAGE_URL while the server still serves
// the month (scripts/bench-server.sh's browser benchmark), and fails when it fails.
//
// Usage: server_benchmark [RUNS] [--browser COMMAND]   (RUNS default 15)
#include "support/ProcessMemory.h"
#include "support/RawHttp.h"
#include "support/ReportServerProcess.h"
#include "support/SyntheticMonth.h"

#include "common/ReportAddress.h"

#include <QCoreApplication>
#include <QProcess>
#include <QStringList>
#include <QString>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <stdexcept>
#include <vector>

namespace {

// The browser benchmark loads the page some ten times; far above that.
constexpr int browserTimeLimitMs = 15 * 60 * 1000;

const QString name = QStringLiteral("B3A1C2D4-5E6F-4A7B-8C9D-0E1F2A3B4C5D");

long peakKiB(qint64 pid)
{
    const qint64 bytes = ProcessMemory::peakResidentBytes(pid);
    return bytes < 0 ? -1 : static_cast<long>(bytes / 1024);
}

struct Timing {
    double median = 0;
    double best = 0;
    double worst = 0;
    qsizetype bytes = 0;
    bool gzipped = false;
};

// As a browser asks: gzip accepted.
Timing time(quint16 port, const QByteArray& target, int runs)
{
    std::vector<double> seconds;
    Timing timing;
    for (int i = 0; i < runs; ++i) {
        const auto start = std::chrono::steady_clock::now();
        const RawHttp::Response response =
            RawHttp::request(port, target, "GET", "Accept-Encoding: gzip, deflate, br\r\n");
        seconds.push_back(std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count());
        if (response.status != 200)
            throw std::runtime_error("the server answered " + std::to_string(response.status));
        timing.bytes = response.body.size();
        timing.gzipped = response.header("Content-Encoding") == "gzip";
    }
    std::sort(seconds.begin(), seconds.end());
    timing.median = seconds[seconds.size() / 2];
    timing.best = seconds.front();
    timing.worst = seconds.back();
    return timing;
}

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    QStringList args = QCoreApplication::arguments().mid(1);
    QString browser;
    if (const qsizetype at = args.indexOf(QStringLiteral("--browser")); at >= 0 && at + 1 < args.size()) {
        browser = args[at + 1];
        args.remove(at, 2);
    }
    const int runs = !args.isEmpty() ? std::max(1, args.front().toInt()) : 15;
    try {
        ReportServerProcess server;
        const SyntheticMonth month = SyntheticMonth::make(400);
        server.store(name, month.report);
        server.store(ReportAddress::summaryName(name), month.summary);
        const long idleKiB = peakKiB(server.processId());
        std::printf("file: %lld lines, %lld bytes, summary %lld bytes; server at start %.1f MB\n", month.lines,
                    month.report.size(), month.summary.size(), double(idleKiB) / 1024.0);

        const Timing page = time(server.port(), "/quorvel?f=" + name.toLatin1(), runs);
        const Timing csv = time(server.port(), "/quorvel/csv?f=" + name.toLatin1(), runs);
        const long peak = peakKiB(server.processId());

        std::printf("page: median %.3f s (best %.3f, worst %.3f) over %d runs, %lld bytes%s   target < 0.300 s %s\n",
                    page.median, page.best, page.worst, runs, page.bytes, page.gzipped ? " gzipped" : "",
                    page.median < 0.3 ? "OK" : "MISSED");
        std::printf("csv:  median %.3f s (best %.3f, worst %.3f) over %d runs, %lld bytes%s\n", csv.median, csv.best,
                    csv.worst, runs, csv.bytes, csv.gzipped ? " gzipped" : "");
        std::printf("server peak memory: %.1f MB   target < 150 MB %s\n", double(peak) / 1024.0,
                    peak >= 0 && peak < 150 * 1024 ? "OK" : "MISSED");
        bool browserMet = true;
        if (!browser.isEmpty()) {
            std::fflush(stdout);
            QStringList command = QProcess::splitCommand(browser);
            const QString program = command.takeFirst();
            QProcess run;
            run.setProcessChannelMode(QProcess::ForwardedChannels);
            run.start(program, command << server.baseAddress() + QStringLiteral("/quorvel?f=") + name);
            browserMet = run.waitForFinished(browserTimeLimitMs) && run.exitStatus() == QProcess::NormalExit &&
                         run.exitCode() == 0;
        }
        return page.median < 0.3 && peak >= 0 && peak < 150 * 1024 && browserMet ? 0 : 1;
    } catch (const std::exception& e) {
        std::fprintf(stderr, "server_benchmark: %s\n", e.what());
        return 2;
    }
}
