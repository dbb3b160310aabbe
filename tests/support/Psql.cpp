#include "support/Psql.h"

#include "support/EsusFixture.h"
#include "support/TestCluster.h"

#include <QDeadlineTimer>
#include <QThread>

QString psql(const QString& database, const QString& sql)
{
    const QByteArray output = EsusFixture::psql(
        TestCluster::get(), database, {QStringLiteral("-A"), QStringLiteral("-t"), QStringLiteral("-c"), sql});
    return QString::fromUtf8(output).trimmed();
}

bool backendEnded(const QString& pid)
{
    QDeadlineTimer deadline(10000);
    while (!deadline.hasExpired()) {
        if (psql(QStringLiteral("postgres"), QStringLiteral("select count(*) from pg_stat_activity where pid = %1").arg(pid))
            == u"0")
            return true;
        QThread::msleep(50);
    }
    return false;
}
