#include "report/query/DatabaseCatalog.h"

#include "common/Failure.h"
#include "db/Connection.h"
#include "db/SqlResult.h"
#include "report/query/StatementText.h"

DatabaseCatalog DatabaseCatalog::read(Connection& conexao)
{
    static const QByteArray text
        = StatementText::fromResource(QStringLiteral(":/quorvel/sql/catalog.sql")).text().toUtf8();
    const SqlResult answer = conexao.execute(text);
    if (!answer.succeeded())
        throw answer.failure();
    if (answer.rows() != 1 || answer.columns() != 10)
        throw Failure(QStringLiteral("The catalog's answer has an unexpected shape"));
    const auto holds = [&answer](int column) { return answer.value(0, column) == "t"; };
    return {holds(0), holds(1), holds(2), holds(3), holds(4), holds(5), holds(6), holds(7), holds(8), holds(9)};
}
