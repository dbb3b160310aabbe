#include "support/EsusFixture.h"

#include "support/TestCluster.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QProcessEnvironment>
#include <QRegularExpression>

#include <stdexcept>

namespace {

constexpr int psqlTimeoutMs = 120000;

QString expectedFile(EsusFixture::Generation generation, int year, int month)
{
    return EsusFixture::file(QStringLiteral("expected_rows/%1/%2-%3.txt")
                                 .arg(EsusFixture::nameOf(generation))
                                 .arg(year, 4, 10, QLatin1Char('0'))
                                 .arg(month, 2, 10, QLatin1Char('0')));
}

} // namespace

std::string EsusFixture::Month::name() const
{
    QString folder = EsusFixture::nameOf(generation);
    folder[0] = folder[0].toUpper();
    return QStringLiteral("%1_%2_%3").arg(folder).arg(year).arg(month, 2, 10, QLatin1Char('0')).toStdString();
}

QByteArray EsusFixture::Month::expectedOutput() const
{
    QFile file(expectedFile(generation, year, month));
    if (!file.open(QIODevice::ReadOnly))
        throw std::runtime_error("cannot read " + file.fileName().toStdString());
    return file.readAll();
}

QStringList EsusFixture::Month::expectedRows() const
{
    // A row starts with its date-time; a line that does not continues a name.
    static const QRegularExpression rowStart(QStringLiteral("\\n(?=\\d{4}-\\d\\d-\\d\\d \\d\\d:\\d\\d:\\d\\d;)"));
    QString text = QString::fromUtf8(expectedOutput());
    if (text.isEmpty())
        return {};
    if (!text.endsWith(u'\n'))
        throw std::runtime_error("an expected-rows file must end with a line break");
    text.chop(1);
    return text.split(rowStart);
}

std::vector<EsusFixture::Month> EsusFixture::months(Generation generation)
{
    std::vector<Month> found;
    const QDir folder(file(QStringLiteral("expected_rows/") + EsusFixture::nameOf(generation)));
    static const QRegularExpression name(QStringLiteral("^(\\d{4})-(\\d{2})\\.txt$"));
    for (const QString& entry : folder.entryList({QStringLiteral("*.txt")}, QDir::Files, QDir::Name)) {
        const QRegularExpressionMatch match = name.match(entry);
        if (!match.hasMatch())
            throw std::runtime_error("unexpected file in expected_rows: " + entry.toStdString());
        found.push_back(Month{generation, match.captured(1).toInt(), match.captured(2).toInt()});
    }
    if (found.empty())
        throw std::runtime_error("no expected rows in " + folder.path().toStdString());
    return found;
}

std::vector<EsusFixture::Month> EsusFixture::allMonths()
{
    std::vector<Month> all;
    for (Generation generation : {Generation::Original, Generation::Current, Generation::Warehouse}) {
        for (const Month& m : months(generation))
            all.push_back(m);
    }
    return all;
}

EsusFixture::Month EsusFixture::month(Generation generation, int year, int month)
{
    for (const Month& m : months(generation))
        if (m.year == year && m.month == month)
            return m;
    throw std::runtime_error("no expected rows for that month");
}

QString EsusFixture::nameOf(Generation generation)
{
    switch (generation) {
    case Generation::Original:
        return QStringLiteral("original");
    case Generation::Current:
        return QStringLiteral("current");
    case Generation::Warehouse:
        return QStringLiteral("warehouse");
    }
    return QString();
}

QByteArray EsusFixture::expectedSummary(Generation generation, int year, int month)
{
    return expectedSummary(nameOf(generation), year, month);
}

QByteArray EsusFixture::expectedSummary(const QString& folder, int year, int month)
{
    QFile summary(file(QStringLiteral("expected_summary/%1/%2-%3.txt")
                           .arg(folder)
                           .arg(year, 4, 10, QLatin1Char('0'))
                           .arg(month, 2, 10, QLatin1Char('0'))));
    if (!summary.open(QIODevice::ReadOnly))
        throw std::runtime_error("cannot read " + summary.fileName().toStdString());
    return summary.readAll().replace("\n", "\r\n");
}

QString EsusFixture::file(const QString& name)
{
    return QDir(QStringLiteral(QUORVEL_TEST_REPORT_DIR)).filePath(name);
}

QString EsusFixture::statementFile(const QString& name)
{
    return QDir(QStringLiteral(QUORVEL_REPORT_SQL_DIR)).filePath(name);
}

QByteArray EsusFixture::psql(const TestCluster& cluster, const QString& database,
                             const QStringList& arguments)
{
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("PGPASSWORD"), cluster.password);
    environment.insert(QStringLiteral("PGCLIENTENCODING"), QStringLiteral("UTF8"));

    QProcess process;
    process.setProcessEnvironment(environment);
    process.start(QStringLiteral("psql"),
                  QStringList{QStringLiteral("-X"), QStringLiteral("-q"), QStringLiteral("-v"),
                              QStringLiteral("ON_ERROR_STOP=1"), QStringLiteral("-h"),
                              cluster.host, QStringLiteral("-p"), QString::number(cluster.port),
                              QStringLiteral("-U"), cluster.superuser, QStringLiteral("-d"),
                              database} +
                      arguments);
    if (!process.waitForFinished(psqlTimeoutMs)) {
        process.kill();
        process.waitForFinished();
        throw std::runtime_error("psql did not finish: " + process.errorString().toStdString());
    }
    if (process.exitStatus() != QProcess::NormalExit || process.exitCode() != 0)
        throw std::runtime_error("psql failed on " + database.toStdString() + ": " +
                                 process.readAllStandardError().toStdString());
    return process.readAllStandardOutput();
}

void EsusFixture::load(const TestCluster& cluster, const QString& database, Generation generation)
{
    QStringList files;
    switch (generation) {
    case Generation::Original:
        files = {QStringLiteral("esus_schema.sql"), QStringLiteral("esus_data.sql")};
        break;
    case Generation::Current:
        files = {QStringLiteral("esus_current_schema.sql"), QStringLiteral("esus_current_data.sql")};
        break;
    case Generation::Warehouse:
        files = {QStringLiteral("esus_current_schema.sql"), QStringLiteral("esus_current_data.sql"),
                 QStringLiteral("esus_warehouse_schema.sql"), QStringLiteral("esus_warehouse_data.sql")};
        break;
    }
    QStringList arguments{QStringLiteral("--single-transaction"), QStringLiteral("-c"),
                          QStringLiteral("do $$ begin perform pg_advisory_xact_lock(4242001); end $$")};
    for (const QString& name : files)
        arguments << QStringLiteral("-f") << file(name);
    psql(cluster, database, arguments);
}

void PrintTo(const EsusFixture::Month& month, std::ostream* os)
{
    *os << month.name();
}

QString EsusFixture::joinedStatementFile(const QStringList& resources, const QString& folder)
{
    QByteArray text;
    QStringList names;
    for (const QString& resource : resources) {
        const QString name = resource.section(u'/', -1);
        names.append(name);
        QFile part(statementFile(name));
        if (!part.open(QIODevice::ReadOnly))
            throw std::runtime_error(name.toStdString() + " cannot be read");
        text += part.readAll() + '\n';
    }
    const QString path = QDir(folder).filePath(names.join(u'+'));
    QFile joined(path);
    if (!joined.open(QIODevice::WriteOnly | QIODevice::Truncate) || joined.write(text) != text.size())
        throw std::runtime_error(path.toStdString() + " cannot be written");
    return path;
}
