#include "db/SqlFailure.h"

#include "common/Failure.h"
#include "db/ClientEncoding.h"

#include <cstring>

Failure sqlFailure(const PgApi& api, const PGconn* conn, const ClientEncoding* encoding)
{
    const char* raw = conn ? api.errorMessage(conn) : "out of memory";
    const auto length = static_cast<qsizetype>(std::strlen(raw));
    const QString text = encoding ? encoding->decode(raw, length) : QString::fromUtf8(raw, length);
    return Failure(QStringLiteral("SQL Error: %1").arg(trimControls(text)));
}
