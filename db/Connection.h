#pragma once

#include "db/ConnectionSettings.h"
#include "db/SqlResult.h"

#include <QByteArray>
#include <QtGlobal>

#include <memory>
#include <optional>
#include <vector>

class ClientEncoding;
class ConnectionListener;

// The database connection `conexao`: one server connection, opened on demand and
// kept until closed. It is the one way to the server: every statement goes through
// it, and what the server answers comes back as a SqlResult.
class Connection {
public:
    Connection();
    ~Connection();
    Connection(const Connection&) = delete;
    Connection& operator=(const Connection&) = delete;

    ConnectionSettings settings;

    // Opens a server connection with the settings as they stand; nothing when one is
    // open already. Raises Failure for a library that cannot be loaded and, as
    // "SQL Error: ...", for a server connection that fails.
    void open();

    // Tells the bound queries, then ends the server connection. Reports nothing.
    void close() noexcept;

    // True from a successful open until close; the server is not asked.
    bool isOpen() const { return server_ != nullptr; }

    // Counts the server connections opened, so a query knows whether what it
    // prepared belongs to the current one.
    quint64 serverConnectionNumber() const { return serverConnectionNumber_; }

    // The encoding the server sends text in. Valid only while open.
    const ClientEncoding& clientEncoding() const;

    // The statements below are valid only while open. Each waits for the server's
    // whole answer; the rows come in text form.

    // Prepares `text` as `name` with `parameterCount` parameters whose types the
    // server infers.
    SqlResult prepare(const QByteArray& name, const QByteArray& text, int parameterCount);
    // Executes a prepared statement with its parameters as text (nullopt: NULL).
    SqlResult executePrepared(const QByteArray& name, const std::vector<std::optional<QByteArray>>& parameters);
    // Runs one statement without parameters.
    SqlResult execute(const QByteArray& text);

    void bind(ConnectionListener* listener);
    void unbind(ConnectionListener* listener);

private:
    struct Server;

    std::unique_ptr<Server> server_;
    quint64 serverConnectionNumber_ = 0;
    std::vector<ConnectionListener*> listeners_;
};
