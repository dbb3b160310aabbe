#include "support/Psql.h"

#include "support/EsusFixture.h"
#include "support/TestCluster.h"

QString psql(const QString& database, const QString& sql)
{
    const QByteArray output = EsusFixture::psql(
        TestCluster::get(), database, {QStringLiteral("-A"), QStringLiteral("-t"), QStringLiteral("-c"), sql});
    return QString::fromUtf8(output).trimmed();
}
