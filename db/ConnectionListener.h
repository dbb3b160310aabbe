#pragma once

// A query bound to the connection: told before the server connection ends, while it
// can still release what it holds on the server.
class ConnectionListener {
public:
    virtual ~ConnectionListener() = default;
    virtual void connectionClosing() noexcept = 0;
};
