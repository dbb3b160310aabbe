#include "db/Connection.h"

#include "common/Failure.h"
#include "db/ClientEncoding.h"
#include "db/ClientLibrary.h"
#include "db/ConnectionListener.h"
#include "db/ConnectionString.h"
#include "db/PgHandles.h"
#include "db/SqlFailure.h"

#include <QDeadlineTimer>

#include <algorithm>
#include <utility>

#ifdef Q_OS_WIN
#include <winsock2.h>
#else
#include <poll.h>
#endif

struct Connection::Server {
    std::shared_ptr<const PgApi> api;
    PgConnPtr conn;
    ClientEncoding encoding;
    // Set when the closing starts: what it may still wait on the server.
    QDeadlineTimer closingDeadline{QDeadlineTimer::Forever};
};

namespace {

// A server that vanished (lost power, a cable pulled) is noticed by TCP keepalives:
// probes after 30 s of silence, every 10 s, given up after 3 unanswered, so a statement
// waiting for it fails in about a minute instead of after the system's two hours.
// Every client library since 9.0 knows these; tcp_user_timeout is left out because a
// client library older than 12 refuses the whole connection string for it. The
// connect itself has its limit in the connection string.
constexpr const char* deadPeerOptions = " keepalives=1 keepalives_idle=30 keepalives_interval=10 keepalives_count=3";

// Waits until the socket is ready for `events` or the deadline passes; false when it
// passed or the wait failed.
bool waitForSocket(int socket, short events, const QDeadlineTimer& deadline)
{
    if (socket < 0)
        return false;
#ifdef Q_OS_WIN
    WSAPOLLFD entry{static_cast<SOCKET>(socket), events, 0};
    const int ready = WSAPoll(&entry, 1, int(deadline.remainingTime()));
#else
    pollfd entry{socket, events, 0};
    const int ready = ::poll(&entry, 1, int(deadline.remainingTime()));
#endif
    return ready > 0;
}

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
    const Failure failure = sqlFailure(*api, conn, &encoding);
    return SqlResult(api->status(conn) == CONNECTION_BAD ? lostConnectionFailure(failure) : failure,
                     QByteArray(state ? state : ""));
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
    PgConnPtr conn(api->connectdb((connectionString(settings) + deadPeerOptions).constData()),
                   PgConnDeleter{api.get()});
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
    server_->closingDeadline.setRemainingTime(closingLimitMs);
    for (ConnectionListener* listener : listeners_)
        listener->connectionClosing();
    // Saying goodbye must not block on a server that stopped reading either.
    server_->api->setnonblocking(server_->conn.get(), 1);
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

void Connection::executeWhileClosing(const QByteArray& text) noexcept
{
    const Server& s = *server_;
    const PgApi& api = *s.api;
    PGconn* conn = s.conn.get();
    const QDeadlineTimer& deadline = s.closingDeadline;
    if (deadline.hasExpired() || api.status(conn) != CONNECTION_OK || api.setnonblocking(conn, 1) != 0
        || !api.sendQuery(conn, text.constData()))
        return;
    const int socket = api.socket(conn);
    for (int pending; (pending = api.flush(conn)) != 0;) {
        // The server may have to be read before it takes more.
        if (pending < 0 || !waitForSocket(socket, POLLIN | POLLOUT, deadline) || !api.consumeInput(conn))
            return;
    }
    for (;;) {
        while (!api.isBusy(conn)) {
            PGresult* result = api.getResult(conn);
            if (!result) {
                api.setnonblocking(conn, 0);
                return;
            }
            api.clear(result);
        }
        if (!waitForSocket(socket, POLLIN, deadline) || !api.consumeInput(conn))
            return;
    }
}

void Connection::bind(ConnectionListener* listener)
{
    listeners_.push_back(listener);
}

void Connection::unbind(ConnectionListener* listener)
{
    listeners_.erase(std::remove(listeners_.begin(), listeners_.end(), listener), listeners_.end());
}
