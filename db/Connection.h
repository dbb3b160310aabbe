#pragma once

#include "db/ConnectionSettings.h"
#include "db/SqlResult.h"

#include <QByteArray>
#include <QtGlobal>

#include <functional>
#include <memory>
#include <optional>
#include <vector>

class ClientEncoding;
class ConnectionListener;

// The database connection `conexao`: one server connection, opened on demand and
// kept until closed. It is the one way to the server: every statement goes through
// it, and what the server answers comes back as a SqlResult.
//
// No wait on the server is without a limit, and none blocks on the socket:
// - opening: connectLimitMs for name lookup, TCP, TLS and login together;
// - each statement (a prepare, an execution, a catalog look-up): statementLimitMs
//   from sending it to its whole answer. At the limit the statement is cancelled
//   (waiting at most cancelLimitMs for the server to take the cancel), the server
//   connection ends as close() ends it, and the statement fails with
//   statementTimeoutFailure's text; the next open() makes a new server connection;
// - a server that vanished mid-answer: TCP keepalives (Connection.cpp);
// - closing: closingLimitMs.
// While it waits it calls whileWaiting (when set) about every waitSliceMs, so a window
// can repaint meanwhile; closing calls nothing.
class Connection {
public:
    Connection();
    ~Connection();
    Connection(const Connection&) = delete;
    Connection& operator=(const Connection&) = delete;

    ConnectionSettings settings;

    // Ten seconds leave a slow link and a busy server room to answer; an address that
    // does not answer ends in an error the user can read instead of a frozen window.
    static constexpr int connectLimitMs = 10 * 1000;
    // A large municipality's report takes about a second on two cores; a PEC machine
    // busy with its nightly processing or an update may take many times that. Two
    // minutes is long past any statement that is merely slow, and short enough for a
    // user who is waiting on a lock the PEC holds.
    static constexpr int statementLimitMs = 120 * 1000;
    // The server's postmaster answers a cancel at once, even while the statement's
    // backend is stopped; a peer that does not is not waited for longer.
    static constexpr int cancelLimitMs = 3 * 1000;
    static constexpr int closingLimitMs = 3 * 1000;
    static constexpr int waitSliceMs = 50;

    // Opens a server connection with the settings as they stand; nothing when one is
    // open already. Raises Failure for a library that cannot be loaded and, as
    // "SQL Error: ...", for a server connection that fails or is not open within
    // connectLimitMs.
    void open();

    // Tells the bound queries, then ends the server connection. Reports nothing and
    // never waits on the server longer than closingLimitMs in all, so a frozen or
    // vanished server cannot hold the window open.
    void close() noexcept;

    // True from a successful open until close; the server is not asked.
    bool isOpen() const { return server_ != nullptr; }

    // Counts the server connections opened, so a query knows whether what it
    // prepared belongs to the current one.
    quint64 serverConnectionNumber() const { return serverConnectionNumber_; }

    // The encoding the server sends text in. Valid only while open.
    const ClientEncoding& clientEncoding() const;

    // The statements below wait for the server's whole answer within the statement
    // limit (see above); the rows come in text form. Without an open server
    // connection (also after a statement reached its limit) each fails with the
    // client library's "no connection to the server".

    // Prepares `text` as `name` with `parameterCount` parameters whose types the
    // server infers.
    SqlResult prepare(const QByteArray& name, const QByteArray& text, int parameterCount);
    // Executes a prepared statement with its parameters as text (nullopt: NULL).
    SqlResult executePrepared(const QByteArray& name, const std::vector<std::optional<QByteArray>>& parameters);
    // Runs statements without parameters, one or more apart by ";"; the answer is the
    // last one's, or the first failure's.
    SqlResult execute(const QByteArray& text);

    // For a bound query while it is told of the closing: sends one statement and waits
    // for its end only until the closing limit has passed. Reports nothing; the server
    // connection ends afterwards either way.
    void executeWhileClosing(const QByteArray& text) noexcept;

    // Called about every waitSliceMs while a wait above goes on; it must not use this
    // connection. Empty: nothing is called.
    void setWhileWaiting(std::function<void()> whileWaiting);

    // The program keeps statementLimitMs; the tests shorten it to reach it.
    void setStatementLimitForTests(int limitMs) { statementLimitMs_ = limitMs; }

    void bind(ConnectionListener* listener);
    void unbind(ConnectionListener* listener);

private:
    struct Server;

    // What a statement's answer is when it succeeds.
    enum class Answer { Command, Rows, CommandOrRows };

    // Takes the answer to the statement just sent (`sent`: libpq took it), or ends the
    // server connection at the statement limit (see above).
    SqlResult answer(bool sent, Answer expected);

    std::unique_ptr<Server> server_;
    quint64 serverConnectionNumber_ = 0;
    std::vector<ConnectionListener*> listeners_;
    std::function<void()> whileWaiting_;
    int statementLimitMs_ = statementLimitMs;
};
