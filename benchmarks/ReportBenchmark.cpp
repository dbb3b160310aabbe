// Times the report's query-to-file path for one month beside psql running the same
// statement into a file, in alternating runs, and compares wall time and peak memory.
// Each side runs as a child process so both are measured the same way.
//
// Usage: report_benchmark HOST PORT DATABASE USER MONTH YEAR RUNS original|current
// (password in PGPASSWORD). The last argument names the statement psql runs: the one
// the program chooses on that database.
#include "db/Connection.h"
#include "db/MessageDisplay.h"
#include "report/Publisher.h"
#include "report/ReportCommand.h"
#include "report/ReportFile.h"
#include "report/ReportFileWriter.h"
#include "report/VisitQuery.h"
#include "report/VisitStatement.h"

#include <QCoreApplication>
#include <QString>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <map>
#include <string>
#include <vector>

#ifdef Q_OS_UNIX
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>
#endif

namespace {

// The report command itself, stopping short of publishing.
int runOurs(char** argv)
{
    struct NoPublishing : Publisher {
        void publish(const ReportFile&) override {}
    } publisher;
    struct Messages : MessageDisplay {
        void showMessage(const QString& text) override { last = text; }
        QString last;
    } messages;

    Connection conexao;
    conexao.settings.HostName = QString::fromLocal8Bit(argv[2]);
    conexao.settings.Port = std::atoi(argv[3]);
    conexao.settings.Database = QString::fromLocal8Bit(argv[4]);
    conexao.settings.User = QString::fromLocal8Bit(argv[5]);
    conexao.settings.Password = qEnvironmentVariable("PGPASSWORD");
    VisitQuery qr(conexao);
    ReportFileWriter writer(QStringLiteral("dd/MM/yyyy"), QStringLiteral("windows-1252"),
                            ReportFile(QString::fromLocal8Bit(argv[8])));
    try {
        ReportCommand(qr, writer, publisher, messages).run(QString::fromLocal8Bit(argv[6]), QString::fromLocal8Bit(argv[7]));
    } catch (const std::exception& e) {
        std::fprintf(stderr, "%s\n", e.what());
        return 1;
    }
    if (!messages.last.startsWith(QStringLiteral("Dados recuperados"))) {
        std::fprintf(stderr, "%s\n", qPrintable(messages.last));
        return 1;
    }
    return 0;
}

#ifdef Q_OS_UNIX
struct Sample {
    double seconds;
    long peakKiB;
};

Sample runChild(std::vector<std::string> args)
{
    std::vector<char*> argv;
    for (std::string& a : args)
        argv.push_back(a.data());
    argv.push_back(nullptr);
    const auto start = std::chrono::steady_clock::now();
    const pid_t pid = fork();
    if (pid == 0) {
        execvp(argv[0], argv.data());
        _exit(127);
    }
    int status = 0;
    rusage usage{};
    wait4(pid, &status, 0, &usage);
    const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) {
        std::fprintf(stderr, "%s failed\n", args[0].c_str());
        std::exit(1);
    }
    return {seconds, usage.ru_maxrss};
}

double median(std::vector<double> values)
{
    std::sort(values.begin(), values.end());
    const size_t n = values.size();
    return n % 2 ? values[n / 2] : (values[n / 2 - 1] + values[n / 2]) / 2;
}

long lineCount(const std::string& path)
{
    FILE* f = std::fopen(path.c_str(), "rb");
    if (!f)
        return -1;
    long lines = 0;
    for (int c; (c = std::fgetc(f)) != EOF;)
        lines += c == '\n';
    std::fclose(f);
    return lines;
}
#endif

} // namespace

int main(int argc, char** argv)
{
    if (argc == 9 && std::string(argv[1]) == "--ours") {
        QCoreApplication app(argc, argv);
        return runOurs(argv);
    }
#ifdef Q_OS_UNIX
    const std::string schemaName = argc == 9 ? argv[8] : "";
    const std::map<std::string, VisitStatement::Kind> kinds = {{"original", VisitStatement::Kind::Original},
                                                               {"current", VisitStatement::Kind::Current},
                                                               {"warehouse", VisitStatement::Kind::Warehouse}};
    if (!kinds.contains(schemaName)) {
        std::fprintf(stderr, "usage: %s HOST PORT DATABASE USER MONTH YEAR RUNS original|current|warehouse\n",
                     argv[0]);
        return 2;
    }
    const VisitStatement::Kind kind = kinds.at(schemaName);
    const std::string host = argv[1], port = argv[2], database = argv[3], user = argv[4];
    const std::string month = argv[5], year = argv[6];
    const int runs = std::atoi(argv[7]);
    const std::string self = argv[0];

    // psql runs the same text with the values in place of the placeholders.
    QString statement = VisitStatement::text(kind);
    const QStringList& order = VisitStatement::parameterOrder(kind);
    for (qsizetype i = 0; i < order.size(); ++i)
        statement.replace(QStringLiteral("$%1").arg(i + 1),
                          QString::fromStdString(order[i] == u"mes" ? month : year));
    const std::string oursFile = "/tmp/quorvel-bench-ours.txt";
    const std::string psqlFile = "/tmp/quorvel-bench-psql.txt";

    std::vector<double> oursTimes, psqlTimes;
    long oursPeak = 0, psqlPeak = 0;
    for (int i = 0; i < runs; ++i) {
        const Sample ours = runChild({self, "--ours", host, port, database, user, month, year, oursFile});
        const Sample psql = runChild({"psql", "-X", "-A", "-t", "-F", ";", "-h", host, "-p", port, "-U", user, "-d",
                                      database, "-o", psqlFile, "-c", statement.toStdString()});
        oursTimes.push_back(ours.seconds);
        psqlTimes.push_back(psql.seconds);
        oursPeak = std::max(oursPeak, ours.peakKiB);
        psqlPeak = std::max(psqlPeak, psql.peakKiB);
        std::printf("run %d: quorvel %.3f s %ld KiB | psql %.3f s %ld KiB\n", i + 1, ours.seconds, ours.peakKiB,
                    psql.seconds, psql.peakKiB);
    }
    const long oursLines = lineCount(oursFile), psqlLines = lineCount(psqlFile);
    const double timeRatio = median(oursTimes) / median(psqlTimes);
    const double memoryRatio = double(oursPeak) / double(psqlPeak);
    std::printf("%s schema, rows: quorvel %ld, psql %ld\n", schemaName.c_str(), oursLines, psqlLines);
    std::printf("median: quorvel %.3f s, psql %.3f s, ratio %.3f (target <= 1.10)\n", median(oursTimes),
                median(psqlTimes), timeRatio);
    std::printf("peak memory: quorvel %ld KiB, psql %ld KiB, ratio %.2f (target <= 2.00)\n", oursPeak, psqlPeak,
                memoryRatio);
    return oursLines == psqlLines ? 0 : 1;
#else
    std::fprintf(stderr, "the benchmark runs on POSIX systems only\n");
    return 2;
#endif
}
