// Times the report page for a large municipality's month: 400 teams, 2,000
// professionals and about 49,000 counts, the shape of scripts/bench-report.sh's month.
// The page is one part of serving it; the whole request has 0.3 s.
//
// Usage: report_page_benchmark [RUNS] [PAGE_FILE]   (PAGE_FILE: where to save the page)
#include "server/ReportPage.h"
#include "server/VisitReport.h"

#include <QDate>
#include <QDateTime>
#include <QFile>
#include <QTimeZone>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <random>
#include <vector>

#ifdef Q_OS_UNIX
#include <sys/resource.h>
#endif

namespace {

// Accented names as e-SUS holds them; a fixed seed makes every run the same month.
VisitReport largeMonth()
{
    const char* const places[] = {"São José", "Jardim América", "Vila Conceição", "Boa Vista", "Santa Luíza",
                                  "Alto da Glória", "Parque São João", "Nossa Senhora Aparecida"};
    const char* const given[] = {"Ângela", "João", "Márcia", "Antônio", "Lúcia", "Sebastião", "Cecília", "José"};
    const char* const family[] = {"Gonçalves", "Araújo", "Conceição", "Simões", "Brandão", "Magalhães"};
    // The standard fixes mt19937's output for a given seed. The draws below use % rather than a
    // distribution class, whose results may differ between standard libraries.
    std::mt19937 random(20260601);
    VisitReport report;
    // 400 × 5 × 30 = 60,000 candidate days, of which 82 % or about 49,200 are kept, so the vector
    // should not have to grow.
    report.counts.reserve(50'000);
    for (int team = 0; team < 400; ++team) {
        const QString teamName = QStringLiteral("ESF %1 %2").arg(QString::fromUtf8(places[team % 8])).arg(team + 1);
        for (int member = 0; member < 5; ++member) {
            // Numbers people from 0 to 1999. The given name changes with each person and the
            // family name with every eighth: team 3, member 2 is person 17, "João Conceição 18".
            // The number at the end keeps names unique when the 48 combinations repeat.
            const int person = team * 5 + member;
            const QString professional = QStringLiteral("%1 %2 %3")
                                             .arg(QString::fromUtf8(given[person % 8]),
                                                  QString::fromUtf8(family[person / 8 % 6]))
                                             .arg(person + 1);
            for (int day = 1; day <= 30; ++day) {
                // A second draw, for a count from 1 to 12, happens only on kept days. Adding or
                // removing a draw would change all that follows.
                if (random() % 100 < 82) // about 24.5 of June's 30 days
                    report.counts.push_back({teamName, professional, QDate(2026, 6, day),
                                             static_cast<qint64>(1 + random() % 12)});
            }
        }
    }
    report.received = QDateTime(QDate(2026, 7, 1), QTime(12, 0), QTimeZone::utc());
    return report;
}

// The highest resident size so far; it never falls during the process. Returns 0 where getrusage
// is not available.
long peakKiB()
{
#ifdef Q_OS_UNIX
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return usage.ru_maxrss;
#else
    return 0;
#endif
}

} // namespace

int main(int argc, char** argv)
{
    // Text that is not a number reads as 0 and is raised to 1, so the median below has a value to
    // pick.
    const int runs = argc > 1 ? std::max(1, std::atoi(argv[1])) : 11;
    const VisitReport report = largeMonth();
    // Taken after the month is built and before the first rendering, to separate the two costs.
    const long beforeKiB = peakKiB();

    std::vector<double> seconds;
    QByteArray page;
    for (int i = 0; i < runs; ++i) {
        // Times building the page object and its HTML, not the month's construction or the saving
        // of the file.
        const auto start = std::chrono::steady_clock::now();
        page = ReportPage(report).html();
        seconds.push_back(std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count());
    }
    std::sort(seconds.begin(), seconds.end());

    // Saves the last rendering; a short write counts as a failure.
    if (argc > 2) {
        QFile file(QString::fromLocal8Bit(argv[2]));
        if (!file.open(QIODevice::WriteOnly) || file.write(page) != page.size()) {
            std::fprintf(stderr, "could not write %s\n", argv[2]);
            return 1;
        }
    }
    std::printf("counts: %zu, page: %lld bytes\n", report.counts.size(), page.size());
    // An even number of runs takes the upper of the middle two: index 2 of 4, and index 5 of the
    // default 11.
    std::printf("render: median %.3f s, slowest %.3f s of %d runs (the whole request: target < 0.3 s)\n",
                seconds[seconds.size() / 2], seconds.back(), runs);
    std::printf("peak memory: %ld KiB with the report read, %ld KiB after rendering\n", beforeKiB, peakKiB());
    return 0;
}
