#include "db/Connection.h"

#include "common/Failure.h"
#include "db/ClientEncoding.h"
#include "db/ClientLibrary.h"
#include "db/ConnectionListener.h"
#include "db/ConnectionString.h"
#include "db/PgHandles.h"
#include "db/SocketWait.h"
#include "db/SqlFailure.h"

#include <QDeadlineTimer>

#include <algorithm>
#include <chrono>
#include <future>
#include <system_error>
#include <thread>
#include <utility>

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
// waiting for it fails in about a minute, inside the statement limit. Every client
// library since 9.0 knows these; tcp_user_timeout is left out because a client library
// older than 12 refuses the whole connection string for it.
constexpr const char* deadPeerOptions = " keepalives=1 keepalives_idle=30 keepalives_interval=10 keepalives_count=3";

ClientSocket socketOf(const PgApi& api, const PGconn* conn)
{
    return ClientSocket(api.socket(conn));
}

// Waits until the socket is ready for `event` or the deadline passes (false), calling
// whileWaiting between slices of waitSliceMs. No socket counts as ready: libpq itself
// then says what went wrong.
bool waitOn(ClientSocket socket, SocketEvent event, const QDeadlineTimer& deadline,
            const std::function<void()>& whileWaiting)
{
    if (!socket.exists())
        return true;
    for (;;) {
        const qint64 remaining = deadline.remainingTime(); // -1: no deadline
        if (remaining == 0)
            return false;
        const qint64 slice = !whileWaiting ? remaining
            : remaining < 0                ? qint64(Connection::waitSliceMs)
                                           : std::min<qint64>(remaining, Connection::waitSliceMs);
        if (socketReady(socket, event, int(slice)))
            return true;
        if (whileWaiting)
            whileWaiting();
    }
}

bool isFailure(ExecStatusType status)
{
    return status == PGRES_FATAL_ERROR || status == PGRES_BAD_RESPONSE || status == PGRES_NONFATAL_ERROR;
}

// Sends what libpq still holds of a statement and reads its whole answer: the first
// failure among its results, else the last one (as PQexec chooses), into `answer`.
// False when the deadline passed first. A connection that fails on the way ends the
// answer early: libpq then gives a failed result, or none and the reason in its error
// message.
bool readAnswer(const PgApi& api, PGconn* conn, const QDeadlineTimer& deadline,
                const std::function<void()>& whileWaiting, PgResultPtr& answer)
{
    const ClientSocket socket = socketOf(api, conn);
    // The server may have to be read before it takes more. A write that failed is
    // told by what the server said before it went, so the answer is read all the same.
    for (int pending; (pending = api.flush(conn)) > 0;) {
        if (!waitOn(socket, SocketEvent::Either, deadline, whileWaiting))
            return false;
        if (!api.consumeInput(conn))
            break;
    }
    bool failed = false;
    for (;;) {
        while (!api.isBusy(conn)) {
            PgResultPtr result(api.getResult(conn), PgResultDeleter{&api});
            if (!result)
                return true;
            if (!failed) {
                failed = isFailure(api.resultStatus(result.get()));
                answer = std::move(result);
            }
        }
        if (!waitOn(socket, SocketEvent::Readable, deadline, whileWaiting))
            return false;
        // A failed read leaves libpq not busy, with the failure as the next result.
        api.consumeInput(conn);
    }
}

// Asks the server to cancel the statement in progress, waiting at most cancelLimitMs.
// PQcancel has no limit of its own (it connects, sends, and reads until the server
// closes), so it runs on a thread of its own that owns what it uses: a peer that never
// answers keeps that thread waiting after we have given up on it, until the peer closes
// or the process ends.
void cancelStatement(const std::shared_ptr<const PgApi>& api, PGconn* conn, const std::function<void()>& whileWaiting)
{
    PGcancel* cancel = api->getCancel(conn);
    if (!cancel)
        return;
    auto sent = std::make_shared<std::promise<void>>();
    std::future<void> done = sent->get_future();
    try {
        std::thread([api, cancel, sent] {
            char error[256];
            api->cancel(cancel, error, int(sizeof error));
            api->freeCancel(cancel);
            sent->set_value();
        }).detach();
    } catch (const std::system_error&) {
        // No thread to be had: the server connection ends without the cancel, and the
        // server notices when the statement next writes to it.
        api->freeCancel(cancel);
        return;
    }
    const QDeadlineTimer deadline(Connection::cancelLimitMs);
    while (done.wait_for(std::chrono::milliseconds(Connection::waitSliceMs)) != std::future_status::ready
           && !deadline.hasExpired()) {
        if (whileWaiting)
            whileWaiting();
    }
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
    PgConnPtr conn(api->connectStart((connectionString(settings) + deadPeerOptions).constData()),
                   PgConnDeleter{api.get()});
    if (!conn || api->status(conn.get()) == CONNECTION_BAD)
        throw sqlFailure(*api, conn.get(), nullptr);
    const QDeadlineTimer deadline(connectLimitMs);
    // Before the first poll, libpq waits to write.
    for (PostgresPollingStatusType polling = PGRES_POLLING_WRITING; polling != PGRES_POLLING_OK;
         polling = api->connectPoll(conn.get())) {
        SocketEvent event = SocketEvent::Either;
        switch (polling) {
        case PGRES_POLLING_FAILED:
            throw sqlFailure(*api, conn.get(), nullptr);
        case PGRES_POLLING_READING:
            event = SocketEvent::Readable;
            break;
        case PGRES_POLLING_WRITING:
            event = SocketEvent::Writable;
            break;
        case PGRES_POLLING_OK:
        case PGRES_POLLING_ACTIVE:
            // ACTIVE is no longer returned; OK ended the loop.
            continue;
        }
        if (!waitOn(socketOf(*api, conn.get()), event, deadline, whileWaiting_))
            throw connectTimeoutFailure(connectLimitMs);
    }
    // Every statement from here on is sent and read without blocking on the socket.
    if (api->setnonblocking(conn.get(), 1) != 0)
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
    // The connection is non-blocking: saying goodbye never waits on a server that
    // stopped reading.
    server_.reset();
}

const ClientEncoding& Connection::clientEncoding() const
{
    return server_->encoding;
}

// The one place that accepts or rejects what the server answered to a statement: it
// succeeded only with the expected status; otherwise the failure carries the
// connection's error text and the server's SQLSTATE.
SqlResult Connection::answer(bool sent, Answer expected)
{
    // Owned here: closing at the limit ends the server connection under us.
    const std::shared_ptr<const PgApi> api = server_->api;
    PGconn* conn = server_->conn.get();
    PgResultPtr result(nullptr, PgResultDeleter{api.get()});
    if (sent && !readAnswer(*api, conn, QDeadlineTimer(statementLimitMs_), whileWaiting_, result)) {
        cancelStatement(api, conn, whileWaiting_);
        const Failure failure = statementTimeoutFailure(statementLimitMs_);
        close();
        return SqlResult(failure, QByteArray());
    }
    if (result) {
        const ExecStatusType status = api->resultStatus(result.get());
        if ((status == PGRES_COMMAND_OK && expected != Answer::Rows)
            || (status == PGRES_TUPLES_OK && expected != Answer::Command))
            return SqlResult(api, result.release());
    }
    const char* state = result ? api->resultErrorField(result.get(), PG_DIAG_SQLSTATE) : nullptr;
    const Failure failure = sqlFailure(*api, conn, &server_->encoding);
    return SqlResult(api->status(conn) == CONNECTION_BAD ? lostConnectionFailure(failure) : failure,
                     QByteArray(state ? state : ""));
}

SqlResult Connection::prepare(const QByteArray& name, const QByteArray& text, int parameterCount)
{
    if (!isOpen())
        return SqlResult(notOpenFailure(), QByteArray());
    const Server& s = *server_;
    return answer(s.api->sendPrepare(s.conn.get(), name.constData(), text.constData(), parameterCount, nullptr) == 1,
                  Answer::Command);
}

SqlResult Connection::executePrepared(const QByteArray& name, const std::vector<std::optional<QByteArray>>& parameters)
{
    if (!isOpen())
        return SqlResult(notOpenFailure(), QByteArray());
    std::vector<const char*> values;
    values.reserve(parameters.size());
    for (const std::optional<QByteArray>& parameter : parameters)
        values.push_back(parameter ? parameter->constData() : nullptr);
    const Server& s = *server_;
    return answer(s.api->sendQueryPrepared(s.conn.get(), name.constData(), int(values.size()), values.data(), nullptr,
                                           nullptr, 0)
                      == 1,
                  Answer::Rows);
}

SqlResult Connection::execute(const QByteArray& text)
{
    if (!isOpen())
        return SqlResult(notOpenFailure(), QByteArray());
    const Server& s = *server_;
    return answer(s.api->sendQuery(s.conn.get(), text.constData()) == 1, Answer::CommandOrRows);
}

void Connection::executeWhileClosing(const QByteArray& text) noexcept
{
    const Server& s = *server_;
    if (s.closingDeadline.hasExpired() || s.api->status(s.conn.get()) != CONNECTION_OK
        || !s.api->sendQuery(s.conn.get(), text.constData()))
        return;
    PgResultPtr ignored(nullptr, PgResultDeleter{s.api.get()});
    readAnswer(*s.api, s.conn.get(), s.closingDeadline, {}, ignored);
}

void Connection::setWhileWaiting(std::function<void()> whileWaiting)
{
    whileWaiting_ = std::move(whileWaiting);
}

void Connection::bind(ConnectionListener* listener)
{
    listeners_.push_back(listener);
}

void Connection::unbind(ConnectionListener* listener)
{
    listeners_.erase(std::remove(listeners_.begin(), listeners_.end(), listener), listeners_.end());
}
