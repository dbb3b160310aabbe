#include "db/Connection.h"

#include "common/Failure.h"
#include "db/ClientEncoding.h"
#include "db/ClientLibrary.h"
#include "db/ConnectionListener.h"
#include "db/ConnectionString.h"
#include "db/PgHandles.h"
#include "db/SqlFailure.h"

#include <algorithm>
#include <utility>

struct Connection::Server {
    std::shared_ptr<const PgApi> api;
    PgConnPtr conn;
    ClientEncoding encoding;
};

namespace {

// The one place that accepts or rejects what the server answered to a statement:
// `raw` (owned from here on, null when the library could not even build a result)
// succeeded only with the `expected` status; otherwise the failure carries the
// connection's error text and the server's SQLSTATE.
SqlResult accepted(const std::shared_ptr<const PgApi>& api, PGconn* conn, const ClientEncoding& encoding,
                   PGresult* raw, ExecStatusType expected)
{
    PgResultPtr result(raw, PgResultDeleter{api.get()});
    if (result && api->resultStatus(result.get()) == expected)
        return SqlResult(api, result.release());
    const char* state = result ? api->resultErrorField(result.get(), PG_DIAG_SQLSTATE) : nullptr;
    return SqlResult(sqlFailure(*api, conn, &encoding), QByteArray(state ? state : ""));
}

} // namespace

Connection::Connection() = default;

Connection::~Connection()
{
    close();
}

void Connection::open()
{
    if (isOpen())
        return;
    auto api = std::make_shared<const PgApi>(ClientLibrary::load(settings.LibLocation));
    PgConnPtr conn(api->connectdb(connectionString(settings).constData()), PgConnDeleter{api.get()});
    if (!conn || api->status(conn.get()) != CONNECTION_OK)
        throw sqlFailure(*api, conn.get(), nullptr);
    // The server chose the client encoding; the program takes it as it is.
    ClientEncoding encoding(QByteArray(api->encodingToChar(api->clientEncoding(conn.get()))));
    server_.reset(new Server{std::move(api), std::move(conn), std::move(encoding)});
    ++serverConnectionNumber_;
}

void Connection::close() noexcept
{
    if (!isOpen())
        return;
    for (ConnectionListener* listener : listeners_)
        listener->connectionClosing();
    server_.reset();
}

const ClientEncoding& Connection::clientEncoding() const
{
    return server_->encoding;
}

SqlResult Connection::prepare(const QByteArray& name, const QByteArray& text, int parameterCount)
{
    const Server& s = *server_;
    return accepted(s.api, s.conn.get(), s.encoding,
                    s.api->prepare(s.conn.get(), name.constData(), text.constData(), parameterCount, nullptr),
                    PGRES_COMMAND_OK);
}

SqlResult Connection::executePrepared(const QByteArray& name, const std::vector<std::optional<QByteArray>>& parameters)
{
    std::vector<const char*> values;
    values.reserve(parameters.size());
    for (const std::optional<QByteArray>& parameter : parameters)
        values.push_back(parameter ? parameter->constData() : nullptr);
    const Server& s = *server_;
    return accepted(s.api, s.conn.get(), s.encoding,
                    s.api->execPrepared(s.conn.get(), name.constData(), int(values.size()), values.data(), nullptr,
                                        nullptr, 0),
                    PGRES_TUPLES_OK);
}

SqlResult Connection::execute(const QByteArray& text)
{
    const Server& s = *server_;
    PGresult* raw = s.api->exec(s.conn.get(), text.constData());
    // A command answers without rows, a query with them: both are a success here.
    const ExecStatusType expected
        = raw && s.api->resultStatus(raw) == PGRES_COMMAND_OK ? PGRES_COMMAND_OK : PGRES_TUPLES_OK;
    return accepted(s.api, s.conn.get(), s.encoding, raw, expected);
}

void Connection::bind(ConnectionListener* listener)
{
    listeners_.push_back(listener);
}

void Connection::unbind(ConnectionListener* listener)
{
    listeners_.erase(std::remove(listeners_.begin(), listeners_.end(), listener), listeners_.end());
}
