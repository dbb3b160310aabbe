// Times the report's query-to-file path for one month beside psql running the same
// statement into a file, in alternating runs, and compares wall time and peak memory;
// and the whole report command, summary included, beside the report alone. Each side
// runs as a child process so all are measured the same way.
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
#include "report/SummaryFileWriter.h"
#include "report/SummaryQuery.h"
#include "report/VisitQuery.h"
#include "report/VisitStatement.h"

#include <QCoreApplication>
#include <QString>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <map>
#include <optional>
#include <string>
#include <vector>

#ifdef Q_OS_UNIX
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>
#endif

namespace {

// The report command itself, stopping short of publishing; with withSummary false,
// the report file alone, as the command writes it.
int runOurs(char** argv, bool withSummary)
{
    // The using declaration keeps the base class's other publish overloads visible, which the
    // override would otherwise hide.
    struct NoPublishing : Publisher {
        using Publisher::publish;
        std::optional<QString> publish(const ReportFile&, const ReportFile*) override { return std::nullopt; }
    } publisher;
    // Keeps the latest message, because the command's outcome is judged from its text at the end
    // of runOurs.
    struct Messages : MessageDisplay {
        void showMessage(const QString& text) override { last = text; }
        QString last;
    } messages;

    Connection conexao;
    // In a child the mode flag takes argv[1], so each value sits one place later than in the
    // parent's arguments: host at 2, port at 3, up to the output file at 8.
    conexao.settings.HostName = QString::fromLocal8Bit(argv[2]);
    conexao.settings.Port = std::atoi(argv[3]);
    conexao.settings.Database = QString::fromLocal8Bit(argv[4]);
    conexao.settings.User = QString::fromLocal8Bit(argv[5]);
    // psql reads the same variable, and both kinds of child inherit it from the parent, so the
    // password never appears in an argument list.
    conexao.settings.Password = qEnvironmentVariable("PGPASSWORD");
    VisitQuery qr(conexao);
    ReportFileWriter writer(QStringLiteral("dd/MM/yyyy"), QStringLiteral("windows-1252"),
                            ReportFile(QString::fromLocal8Bit(argv[8])));
    SummaryQuery summaryQuery(conexao);
    SummaryFileWriter summaryWriter(QStringLiteral("windows-1252"),
                                    ReportFile(QString::fromLocal8Bit(argv[8]) + QStringLiteral(".resumo")));
    try {
        if (withSummary) {
            ReportCommand(qr, writer, summaryQuery, summaryWriter, publisher, messages)
                .run(QString::fromLocal8Bit(argv[6]), QString::fromLocal8Bit(argv[7]));
        } else {
            // The steps of the report without the summary. The query opens before the file is
            // created, so if open() throws, create() is not reached.
            qr.setParam(QStringLiteral("mes"), std::atoi(argv[6]));
            qr.setParam(QStringLiteral("ano"), std::atoi(argv[7]));
            qr.open();
            writer.create();
            for (qr.first(); !qr.eof(); qr.next())
                writer.writeRow(qr.fieldByName(QStringLiteral("dt_ficha")), qr.fieldByName(QStringLiteral("unidade")),
                                qr.fieldByName(QStringLiteral("profissional")), qr.fieldByName(QStringLiteral("count")));
            writer.close();
            // No command ran here to report success, so the message is set by hand to pass the
            // check that both branches share.
            messages.last = QStringLiteral("Dados recuperados");
        }
    } catch (const std::exception& e) {
        std::fprintf(stderr, "%s\n", e.what());
        return 1;
    }
    // A summary that could not be made adds a line to the message.
    if (!messages.last.startsWith(QStringLiteral("Dados recuperados")) || messages.last.contains(u'\n')) {
        std::fprintf(stderr, "%s\n", qPrintable(messages.last));
        return 1;
    }
    return 0;
}

#ifdef Q_OS_UNIX
// Wall time from before the fork until the child is reaped, and its ru_maxrss, which Linux gives
// in KiB.
struct Sample {
    double seconds;
    long peakKiB;
};

// Takes the strings by value because execvp wants writable char pointers. argv points into args,
// so args must not change once the pointers are collected, and the list must end with a null
// pointer.
Sample runChild(std::vector<std::string> args)
{
    std::vector<char*> argv;
    for (std::string& a : args)
        argv.push_back(a.data());
    argv.push_back(nullptr);
    // Started before the fork, so process start-up and, for either side, connecting to the server
    // are part of the time.
    const auto start = std::chrono::steady_clock::now();
    const pid_t pid = fork();
    if (pid == 0) {
        // execvp returns only on failure. _exit then leaves without flushing the stdio buffers
        // copied from the parent, which would print their content twice; 127 reaches the parent as
        // an ordinary failure.
        execvp(argv[0], argv.data());
        _exit(127);
    }
    int status = 0;
    rusage usage{};
    // wait4 yields the usage of this one child. getrusage with RUSAGE_CHILDREN would give the
    // largest peak of all children so far and mix the two sides.
    wait4(pid, &status, 0, &usage);
    const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    // One failed or killed child ends the whole benchmark, since its time would distort the
    // medians.
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) {
        std::fprintf(stderr, "%s failed\n", args[0].c_str());
        std::exit(1);
    }
    return {seconds, usage.ru_maxrss};
}

// Sorts its own copy, so the caller's order is kept. An even count averages the middle two: 1.0,
// 1.2, 1.4 and 2.0 give 1.3. Needs at least one value.
double median(std::vector<double> values)
{
    std::sort(values.begin(), values.end());
    const size_t n = values.size();
    return n % 2 ? values[n / 2] : (values[n / 2 - 1] + values[n / 2]) / 2;
}

// Counts newline characters, so a last line without one is not counted: "a\nb" gives 1. Returns -1
// when the file cannot be opened.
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
    // The program starts itself again for its own measurements. Parent and child both have nine
    // arguments, so the flag in argv[1] alone tells them apart.
    if (argc == 9 && (std::string(argv[1]) == "--ours" || std::string(argv[1]) == "--report-only")) {
        QCoreApplication app(argc, argv);
        return runOurs(argv, std::string(argv[1]) == "--ours");
    }
#ifdef Q_OS_UNIX
    // A wrong argument count leaves a name that the map does not hold, so it ends in the same
    // usage message as an unknown statement.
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
    // The order of the parameters depends on the kind of statement, so the name at each position
    // decides the value: for "mes" then "ano", with 6 and 2026, $1 becomes 6 and $2 becomes 2026.
    for (qsizetype i = 0; i < order.size(); ++i)
        statement.replace(QStringLiteral("$%1").arg(i + 1),
                          QString::fromStdString(order[i] == u"mes" ? month : year));
    const std::string oursFile = "/tmp/quorvel-bench-ours.txt";
    const std::string psqlFile = "/tmp/quorvel-bench-psql.txt";

    std::vector<double> oursTimes, psqlTimes, summaryTimes;
    long oursPeak = 0, psqlPeak = 0;
    for (int i = 0; i < runs; ++i) {
        const Sample ours = runChild({self, "--report-only", host, port, database, user, month, year, oursFile});
        // -X skips the user's psqlrc, which could change the output; -A, -t and -F ";" give bare
        // rows separated by semicolons, without header or footer, so that lines can be compared
        // with the report's.
        const Sample psql = runChild({"psql", "-X", "-A", "-t", "-F", ";", "-h", host, "-p", port, "-U", user, "-d",
                                      database, "-o", psqlFile, "-c", statement.toStdString()});
        // Writes to the same file as the report-only run, so the line count after the loop reads
        // what the last of these runs left.
        const Sample withSummary = runChild({self, "--ours", host, port, database, user, month, year, oursFile});
        oursTimes.push_back(ours.seconds);
        psqlTimes.push_back(psql.seconds);
        summaryTimes.push_back(withSummary.seconds);
        // Memory keeps the worst run, while the times are summed up by their median.
        oursPeak = std::max(oursPeak, ours.peakKiB);
        psqlPeak = std::max(psqlPeak, psql.peakKiB);
        std::printf("run %d: quorvel %.3f s %ld KiB | psql %.3f s %ld KiB | with the summary %.3f s\n", i + 1,
                    ours.seconds, ours.peakKiB, psql.seconds, psql.peakKiB, withSummary.seconds);
    }
    const long oursLines = lineCount(oursFile), psqlLines = lineCount(psqlFile);
    const double timeRatio = median(oursTimes) / median(psqlTimes);
    // Converted first, as dividing two longs would drop the fraction: 90000 over 60000 would be 1
    // instead of 1.5.
    const double memoryRatio = double(oursPeak) / double(psqlPeak);
    std::printf("%s schema, rows: quorvel %ld, psql %ld\n", schemaName.c_str(), oursLines, psqlLines);
    std::printf("median: quorvel %.3f s, psql %.3f s, ratio %.3f (target <= 1.10)\n", median(oursTimes),
                median(psqlTimes), timeRatio);
    std::printf("peak memory: quorvel %ld KiB, psql %ld KiB, ratio %.2f (target <= 2.00)\n", oursPeak, psqlPeak,
                memoryRatio);
    std::printf("median with the summary: %.3f s, ratio to the report alone %.3f (target <= 1.30)\n",
                median(summaryTimes), median(summaryTimes) / median(oursTimes));
    // Only differing row counts fail the run; a missed time or memory target shows in the printed
    // lines alone.
    return oursLines == psqlLines ? 0 : 1;
#else
    std::fprintf(stderr, "the benchmark runs on POSIX systems only\n");
    return 2;
#endif
}
