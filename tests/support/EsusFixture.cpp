#include "support/EsusFixture.h"

#include "support/TestCluster.h"

#include <QDir>
#include <QProcess>
#include <QProcessEnvironment>

#include <stdexcept>

namespace {

constexpr int psqlTimeoutMs = 120000;

} // namespace

QString EsusFixture::file(const QString& name)
{
    return QDir(QStringLiteral(QUORVEL_TEST_REPORT_DIR)).filePath(name);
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

void EsusFixture::load(const TestCluster& cluster, const QString& database)
{
    psql(cluster, database,
         {QStringLiteral("--single-transaction"), QStringLiteral("-c"),
          QStringLiteral("do $$ begin perform pg_advisory_xact_lock(4242001); end $$"),
          QStringLiteral("-f"), file(QStringLiteral("esus_schema.sql")), QStringLiteral("-f"),
          file(QStringLiteral("esus_data.sql"))});
}
