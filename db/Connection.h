#pragma once

#include "db/ClientEncoding.h"
#include "db/ConnectionSettings.h"
#include "db/PgHandles.h"

#include <QtGlobal>

#include <optional>
#include <vector>

class ConnectionListener;
class Failure;

// The database connection `conexao`: one server connection, opened on demand and
// kept until closed.
class Connection {
public:
    Connection() = default;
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
    bool isOpen() const { return conn_ != nullptr; }

    // Counts the server connections opened, so a query knows whether what it
    // prepared belongs to the current one.
    quint64 serverConnectionNumber() const { return serverConnectionNumber_; }

    // Valid only while open.
    PGconn* handle() const { return conn_.get(); }
    const PgApi& api() const { return api_; }
    const ClientEncoding& clientEncoding() const { return *encoding_; }

    // The "SQL Error: ..." failure for the connection's current error text.
    Failure lastError() const;

    void bind(ConnectionListener* listener);
    void unbind(ConnectionListener* listener);

private:
    PgApi api_;
    PgConnPtr conn_;
    std::optional<ClientEncoding> encoding_;
    quint64 serverConnectionNumber_ = 0;
    std::vector<ConnectionListener*> listeners_;
};
