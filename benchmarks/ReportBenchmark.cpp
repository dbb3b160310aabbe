// Times the report's query-to-file path for one month beside psql running the same
// statement into a file, in alternating runs, and compares wall time and peak memory.
// Then the whole report command: the time to its first message beside the report
// alone, and the summary beside its floor (psql reading what any per-team-and-
// professional count of the twelve months must read), and each summary statement
// beside psql running it. Each side runs as a child process, so all are measured the
// same way; the command's child tells its own moments.
//
// Usage: report_benchmark HOST PORT DATABASE USER MONTH YEAR RUNS original|current
// (password in PGPASSWORD). The last argument names the statement psql runs: the one
// the program chooses on that database.
#include "common/SummaryFileLayout.h"
#include "db/Connection.h"
#include "report/MessageDisplay.h"
#include "report/query/Competence.h"
#include "report/query/DatabaseCatalog.h"
#include "report/query/PreparedStatement.h"
#include "report/publish/Publisher.h"
#include "report/query/ResultRows.h"
#include "report/ReportCommand.h"
#include "report/file/ReportFile.h"
#include "report/file/ReportFileWriter.h"
#include "report/query/StatementText.h"
#include "report/file/SummaryFileWriter.h"
#include "report/query/SummaryQuery.h"
#include "report/query/VisitQuery.h"
#include "report/query/VisitStatement.h"

#include <QCoreApplication>
#include <QDate>
#include <QElapsedTimer>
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

// The connection to HOST PORT DATABASE USER, the four arguments from `at` on; the
// password in PGPASSWORD.
void configure(Connection& conexao, char* const* at)
{
    conexao.settings.HostName = QString::fromLocal8Bit(at[0]);
    conexao.settings.Port = std::atoi(at[1]);
    conexao.settings.Database = QString::fromLocal8Bit(at[2]);
    conexao.settings.User = QString::fromLocal8Bit(at[3]);
    conexao.settings.Password = qEnvironmentVariable("PGPASSWORD");
}

// The report command itself, stopping short of publishing; with withSummary false,
// the report file alone, as the command writes it. Prints, in seconds from the
// process's start, "report S" once the report file is closed, or "first S" when the
// first message comes and "summary S" for the time from its OK to publishing.
int runOurs(char** argv, bool withSummary, const QElapsedTimer& started)
{
    struct NoPublishing : Publisher {
        using Publisher::publish;
        std::optional<QString> publish(const ReportFile&, const ReportFile*) override
        {
            reached = clock->elapsed();
            return std::nullopt;
        }
        const QElapsedTimer* clock = nullptr;
        qint64 reached = 0;
    } publisher;
    publisher.clock = &started;
    struct Messages : MessageDisplay {
        void showMessage(const QString& text) override
        {
            if (shown.isEmpty())
                firstAt = clock->elapsed();
            shown.append(text);
        }
        const QElapsedTimer* clock = nullptr;
        qint64 firstAt = 0;
        QStringList shown;
    } messages;
    messages.clock = &started;

    Connection conexao;
    configure(conexao, argv + 2);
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
            qr.setParam(QStringLiteral("mes"), std::atoi(argv[6]));
            qr.setParam(QStringLiteral("ano"), std::atoi(argv[7]));
            qr.open();
            writer.create();
            for (qr.first(); !qr.eof(); qr.next())
                writer.writeRow(qr.fieldByName(QStringLiteral("dt_ficha")), qr.fieldByName(QStringLiteral("unidade")),
                                qr.fieldByName(QStringLiteral("profissional")), qr.fieldByName(QStringLiteral("count")));
            writer.close();
            std::printf("report %.6f\n", double(started.elapsed()) / 1000);
            return 0;
        }
    } catch (const std::exception& e) {
        std::fprintf(stderr, "%s\n", e.what());
        return 1;
    }
    // One message, the success (with the sheets' line when they stood in): a second
    // one says the summary is missing.
    if (messages.shown.size() != 1 || !messages.shown[0].startsWith(QStringLiteral("Dados recuperados"))) {
        std::fprintf(stderr, "%s\n", qPrintable(messages.shown.join(u'|')));
        return 1;
    }
    std::printf("first %.6f\nsummary %.6f\n", double(messages.firstAt) / 1000,
                double(publisher.reached - messages.firstAt) / 1000);
    return 0;
}

// One summary statement of the source over the twelve months ending with the report's
// month (the month alone for the month's facts), through the program's statement path,
// every row read into typed values.
int runStatement(char** argv)
{
    const auto fact = SummaryQuery::Fact(std::atoi(argv[8]));
    const auto source = VisitStatement::Kind(std::atoi(argv[9]));
    const Competence competence(std::atoi(argv[6]), std::atoi(argv[7]));
    Connection conexao;
    configure(conexao, argv + 2);
    try {
        conexao.open();
        PreparedStatement statement(conexao, "quorvel_bench");
        statement.prepareOnce(SummaryQuery::resourcesOf(fact, source));
        const bool twelveMonths = fact == SummaryQuery::Fact::Series || fact == SummaryQuery::Fact::Coverage;
        const QDate from = twelveMonths ? competence.seriesStart(SummaryFileLayout::seriesMonths) : competence.firstDay();
        StatementValues values{{QStringLiteral("desde"), from.toString(Qt::ISODate).toLatin1()},
                               {QStringLiteral("ate"), competence.nextMonth().toString(Qt::ISODate).toLatin1()}};
        if (fact == SummaryQuery::Fact::Coverage)
            values[QStringLiteral("mes")] = competence.firstDay().toString(Qt::ISODate).toLatin1();
        const SqlResult result = statement.run(values);
        const ResultRows rows(result, conexao.clientEncoding());
        qint64 sum = 0;
        for (int row = 0; row < rows.count(); ++row) {
            for (int column = 0; column < result.columns(); ++column) {
                if (rows.isNull(row, column))
                    continue;
                const QString name = result.columnName(column);
                if (name == u"unidade" || name == u"profissional" || name == u"mes" || name == u"agrupamento"
                    || name == u"codigo" || name == u"nome" || name == u"objeto" || name == u"microarea"
                    || name == u"meses" || name == u"meses_feitas")
                    sum += rows.text(row, column)->size();
                else
                    sum += rows.integer(row, column);
            }
        }
        std::printf("rows %d (%s)\n", rows.count(), std::to_string(sum).c_str());
    } catch (const std::exception& e) {
        std::fprintf(stderr, "%s\n", e.what());
        return 1;
    }
    return 0;
}

#ifdef Q_OS_UNIX
struct Sample {
    double seconds;
    long peakKiB;
};

// Runs a program to its end; its standard output goes to `output` when one is named.
Sample runChild(std::vector<std::string> args, const std::string& output = std::string())
{
    std::vector<char*> argv;
    for (std::string& a : args)
        argv.push_back(a.data());
    argv.push_back(nullptr);
    // What this process printed so far must not reach the child's output too.
    std::fflush(stdout);
    const auto start = std::chrono::steady_clock::now();
    const pid_t pid = fork();
    if (pid == 0) {
        if (!output.empty() && !std::freopen(output.c_str(), "w", stdout))
            _exit(126);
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

// The number after "KEY " in a child's output file; exits when there is none.
double reported(const std::string& path, const std::string& key)
{
    FILE* f = std::fopen(path.c_str(), "rb");
    char line[256];
    while (f && std::fgets(line, sizeof line, f)) {
        if (std::string(line).rfind(key + ' ', 0) == 0) {
            std::fclose(f);
            return std::atof(line + key.size() + 1);
        }
    }
    if (f)
        std::fclose(f);
    std::fprintf(stderr, "no \"%s\" in %s\n", key.c_str(), path.c_str());
    std::exit(1);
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

// The text psql runs for a statement: the program's, with the values in place of its
// placeholders.
QString withValues(const StatementText& statement, const std::map<QString, QString>& values)
{
    QString text = statement.text();
    const QStringList& order = statement.parameterOrder();
    for (qsizetype i = order.size(); i-- > 0;)
        text.replace(QStringLiteral("$%1").arg(i + 1), values.at(order[i]));
    return text;
}

int main(int argc, char** argv)
{
    QElapsedTimer started;
    started.start();
    QCoreApplication app(argc, argv);
    if (argc == 9 && (std::string(argv[1]) == "--ours" || std::string(argv[1]) == "--report-only"))
        return runOurs(argv, std::string(argv[1]) == "--ours", started);
    if (argc == 10 && std::string(argv[1]) == "--statement")
        return runStatement(argv);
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
    const std::vector<std::string> psqlOn = {"psql", "-X", "-A", "-t", "-F", ";", "-h", host, "-p", port, "-U", user,
                                             "-d", database};
    const auto withPsql = [&psqlOn](std::vector<std::string> more) {
        std::vector<std::string> args = psqlOn;
        args.insert(args.end(), more.begin(), more.end());
        return args;
    };

    // psql runs the same text with the values in place of the placeholders.
    const QString statement = withValues(VisitStatement::statement(kind),
                                         {{QStringLiteral("mes"), QString::fromStdString(month)},
                                          {QStringLiteral("ano"), QString::fromStdString(year)}});
    const Competence competence(std::atoi(month.c_str()), std::atoi(year.c_str()));
    const QString seriesFrom = competence.seriesStart(SummaryFileLayout::seriesMonths).toString(Qt::ISODate);
    const QString monthFrom = competence.firstDay().toString(Qt::ISODate);
    const QString until = competence.nextMonth().toString(Qt::ISODate);
    // What any per-team-and-professional count of the twelve months must read: the
    // warehouse's fact rows, or the sheets' visit rows with their sheet's professional.
    const QString floor = kind == VisitStatement::Kind::Warehouse
        ? QStringLiteral("select sum(co_dim_equipe + co_dim_profissional) from tb_fat_visita_domiciliar where "
                         "co_dim_tempo >= %1 and co_dim_tempo < %2")
              .arg(QString(seriesFrom).remove(u'-'), QString(until).remove(u'-'))
        : QStringLiteral("select sum(j.co_cds_prof) from tb_cds_visita_domiciliar k join "
                         "tb_cds_ficha_visita_domiciliar j on j.co_seq_cds_ficha_visita_dom = "
                         "k.co_cds_ficha_visita_domiciliar where j.dt_ficha >= '%1' and j.dt_ficha < '%2'")
              .arg(seriesFrom, until);
    const std::string oursFile = "/tmp/quorvel-bench-ours.txt";
    const std::string psqlFile = "/tmp/quorvel-bench-psql.txt";
    const std::string timesFile = "/tmp/quorvel-bench-times.txt";

    std::vector<double> oursTimes, psqlTimes, reportAlone, firstMessage, summaryTimes, floorTimes;
    long oursPeak = 0, psqlPeak = 0;
    for (int i = 0; i < runs; ++i) {
        const Sample ours
            = runChild({self, "--report-only", host, port, database, user, month, year, oursFile}, timesFile);
        reportAlone.push_back(reported(timesFile, "report"));
        const Sample psql = runChild(withPsql({"-o", psqlFile, "-c", statement.toStdString()}));
        runChild({self, "--ours", host, port, database, user, month, year, oursFile}, timesFile);
        firstMessage.push_back(reported(timesFile, "first"));
        summaryTimes.push_back(reported(timesFile, "summary"));
        floorTimes.push_back(runChild(withPsql({"-o", "/dev/null", "-c", floor.toStdString()})).seconds);
        oursTimes.push_back(ours.seconds);
        psqlTimes.push_back(psql.seconds);
        oursPeak = std::max(oursPeak, ours.peakKiB);
        psqlPeak = std::max(psqlPeak, psql.peakKiB);
        std::printf("run %d: quorvel %.3f s %ld KiB | psql %.3f s %ld KiB | first message %.3f s (report alone "
                    "%.3f s) | summary %.3f s (floor %.3f s)\n",
                    i + 1, ours.seconds, ours.peakKiB, psql.seconds, psql.peakKiB, firstMessage.back(),
                    reportAlone.back(), summaryTimes.back(), floorTimes.back());
    }
    const long oursLines = lineCount(oursFile), psqlLines = lineCount(psqlFile);
    const double timeRatio = median(oursTimes) / median(psqlTimes);
    const double memoryRatio = double(oursPeak) / double(psqlPeak);
    std::printf("%s schema, rows: quorvel %ld, psql %ld\n", schemaName.c_str(), oursLines, psqlLines);
    std::printf("median: quorvel %.3f s, psql %.3f s, ratio %.3f (target <= 1.10)\n", median(oursTimes),
                median(psqlTimes), timeRatio);
    std::printf("peak memory: quorvel %ld KiB, psql %ld KiB, ratio %.2f (target <= 2.00)\n", oursPeak, psqlPeak,
                memoryRatio);
    std::printf("first message: median %.3f s, the report alone %.3f s, ratio %.3f (target <= 1.05)\n",
                median(firstMessage), median(reportAlone), median(firstMessage) / median(reportAlone));
    std::printf("summary: median %.3f s, its floor (psql) %.3f s, ratio %.2f (target <= 2.50)\n",
                median(summaryTimes), median(floorTimes), median(summaryTimes) / median(floorTimes));

    // Each summary statement the database has the facts for, the program's statement
    // path beside psql running the same text.
    Connection conexao;
    configure(conexao, argv + 1);
    DatabaseCatalog catalog;
    try {
        conexao.open();
        catalog = DatabaseCatalog::read(conexao);
        conexao.close();
    } catch (const std::exception& e) {
        std::fprintf(stderr, "%s\n", e.what());
        return 1;
    }
    const bool warehouse = kind == VisitStatement::Kind::Warehouse;
    const bool outcomes = warehouse ? catalog.warehouseOutcome : catalog.sheetsOutcome;
    const bool identified = warehouse ? catalog.warehouseIdentified : catalog.sheetsIdentified;
    const bool groupings = warehouse ? catalog.warehouseGroupings : catalog.sheetsGroupings;
    const bool coverage = warehouse ? catalog.warehouseCoverage : catalog.sheetsCoverage;
    const std::pair<SummaryQuery::Fact, bool> facts[] = {{SummaryQuery::Fact::Month, outcomes && identified},
                                                         {SummaryQuery::Fact::Outcome, outcomes && !identified},
                                                         {SummaryQuery::Fact::Series, true},
                                                         {SummaryQuery::Fact::Groupings, groupings},
                                                         {SummaryQuery::Fact::Coverage, coverage}};
    const char* factNames[] = {"month", "outcome", "series", "groupings", "coverage"};
    for (const auto& [fact, held] : facts) {
        if (!held)
            continue;
        const bool twelveMonths = fact == SummaryQuery::Fact::Series || fact == SummaryQuery::Fact::Coverage;
        const QString text = withValues(StatementText::fromResources(SummaryQuery::resourcesOf(fact, kind)),
                                        {{QStringLiteral("desde"), u'\'' + (twelveMonths ? seriesFrom : monthFrom) + u'\''},
                                         {QStringLiteral("mes"), u'\'' + monthFrom + u'\''},
                                         {QStringLiteral("ate"), u'\'' + until + u'\''}});
        std::vector<double> oursStatement, psqlStatement;
        for (int i = 0; i < runs; ++i) {
            oursStatement.push_back(runChild({self, "--statement", host, port, database, user, month, year,
                                              std::to_string(int(fact)), std::to_string(int(kind))},
                                             "/dev/null")
                                        .seconds);
            psqlStatement.push_back(runChild(withPsql({"-o", "/dev/null", "-c", text.toStdString()})).seconds);
        }
        std::printf("summary statement %s: quorvel %.3f s, psql %.3f s, ratio %.3f (target <= 1.10)\n",
                    factNames[int(fact)], median(oursStatement), median(psqlStatement),
                    median(oursStatement) / median(psqlStatement));
    }
    return oursLines == psqlLines ? 0 : 1;
#else
    std::fprintf(stderr, "the benchmark runs on POSIX systems only\n");
    return 2;
#endif
}
