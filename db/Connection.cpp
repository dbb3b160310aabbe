#include "db/Connection.h"

#include "common/Failure.h"
#include "db/ClientLibrary.h"
#include "db/ConnectionListener.h"
#include "db/ConnectionString.h"
#include "db/SqlFailure.h"

#include <algorithm>

Connection::~Connection()
{
    close();
}

void Connection::open()
{
    if (isOpen())
        return;
    api_ = ClientLibrary::load(settings.LibLocation);
    PgConnPtr conn(api_.connectdb(connectionString(settings).constData()), PgConnDeleter{&api_});
    if (!conn || api_.status(conn.get()) != CONNECTION_OK)
        throw sqlFailure(api_, conn.get(), nullptr);
    // The server chose the client encoding; the program takes it as it is.
    encoding_.emplace(QByteArray(api_.encodingToChar(api_.clientEncoding(conn.get()))));
    conn_ = std::move(conn);
    ++serverConnectionNumber_;
}

void Connection::close() noexcept
{
    if (!isOpen())
        return;
    for (ConnectionListener* listener : listeners_)
        listener->connectionClosing();
    conn_.reset();
    encoding_.reset();
}

Failure Connection::lastError() const
{
    return sqlFailure(api_, conn_.get(), encoding_ ? &*encoding_ : nullptr);
}

void Connection::bind(ConnectionListener* listener)
{
    listeners_.push_back(listener);
}

void Connection::unbind(ConnectionListener* listener)
{
    listeners_.erase(std::remove(listeners_.begin(), listeners_.end(), listener), listeners_.end());
}
