#include "support/Psql.h"

#include "support/TestCluster.h"

#include <QProcess>
#include <QProcessEnvironment>

#include <stdexcept>

QString psql(const QString& database, const QString& sql)
{
    const TestCluster& cluster = TestCluster::get();
    QProcess process;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("PGPASSWORD"), cluster.password);
    process.setProcessEnvironment(env);
    process.start(QStringLiteral("psql"),
                  {QStringLiteral("-X"), QStringLiteral("-q"), QStringLiteral("-A"), QStringLiteral("-t"),
                   QStringLiteral("-v"), QStringLiteral("ON_ERROR_STOP=1"), QStringLiteral("-h"), cluster.host,
                   QStringLiteral("-p"), QString::number(cluster.port), QStringLiteral("-U"), cluster.superuser,
                   QStringLiteral("-d"), database, QStringLiteral("-c"), sql});
    if (!process.waitForFinished(60000) || process.exitStatus() != QProcess::NormalExit
        || process.exitCode() != 0)
        throw std::runtime_error("psql failed: " + process.readAllStandardError().toStdString());
    return QString::fromUtf8(process.readAllStandardOutput()).trimmed();
}
