#include "db/SqlFailure.h"

#include "common/Failure.h"
#include "db/ClientEncoding.h"

#include <cstring>

namespace {

// A limit as the user reads it: whole seconds, rounded up.
QString seconds(int limitMs)
{
    const int whole = (limitMs + 999) / 1000;
    return whole == 1 ? QStringLiteral("1 segundo") : QStringLiteral("%1 segundos").arg(whole);
}

} // namespace

Failure sqlFailure(const PgApi& api, const PGconn* conn, const ClientEncoding* encoding)
{
    const char* raw = conn ? api.errorMessage(conn) : "out of memory";
    const auto length = static_cast<qsizetype>(std::strlen(raw));
    const QString text = encoding ? encoding->decode(raw, length) : QString::fromUtf8(raw, length);
    return Failure(QStringLiteral("SQL Error: %1").arg(trimControls(text)));
}

Failure lostConnectionFailure(const Failure& sqlError)
{
    return Failure(sqlError.message()
                   + QStringLiteral("\nA conexão com o banco de dados foi perdida. "
                                    "Clique em \"Conectar\" para conectar novamente."));
}

Failure notOpenFailure()
{
    return Failure(QStringLiteral("SQL Error: no connection to the server"));
}

Failure connectTimeoutFailure(int limitMs)
{
    return Failure(QStringLiteral("SQL Error: tempo esgotado\nO servidor do banco de dados não respondeu em %1. "
                                  "Confira o IP e a porta e tente novamente.")
                       .arg(seconds(limitMs)));
}

Failure statementTimeoutFailure(int limitMs)
{
    return Failure(QStringLiteral("SQL Error: tempo esgotado\nO banco de dados não respondeu em %1, e a consulta "
                                  "foi cancelada. O PEC pode estar processando ou atualizando o banco de dados: "
                                  "tente novamente mais tarde.")
                       .arg(seconds(limitMs)));
}
