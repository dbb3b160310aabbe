#include "support/SqlOnConnection.h"

#include "db/Connection.h"
#include "db/SqlResult.h"

QString scalar(Connection& conexao, const char* sql)
{
    const SqlResult result = conexao.execute(QByteArray(sql));
    if (!result.succeeded())
        throw result.failure();
    return QString::fromUtf8(result.value(0, 0));
}
