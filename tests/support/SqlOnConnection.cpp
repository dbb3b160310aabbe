#include "support/SqlOnConnection.h"

#include "common/Failure.h"
#include "db/Connection.h"

QString scalar(Connection& conexao, const char* sql)
{
    PgResultPtr result(conexao.api().exec(conexao.handle(), sql), PgResultDeleter{&conexao.api()});
    if (conexao.api().resultStatus(result.get()) != PGRES_TUPLES_OK)
        throw conexao.lastError();
    return QString::fromUtf8(conexao.api().getvalue(result.get(), 0, 0));
}
