#pragma once

// Waiting on the client library's socket, one file per platform (SocketWait_posix.cpp,
// SocketWait_win.cpp).

enum class SocketEvent { Readable, Writable, Either };

// The client library's socket, borrowed: libpq made it and closes it, so nothing here
// ever does, and it is good only while its server connection lasts. PQsocket hands it
// out as an int on every platform (on Windows a SOCKET, whose value fits in one), -1
// when the connection has none; only socketReady's platform file turns it back into
// the system's own kind.
class ClientSocket {
public:
    // What PQsocket returned.
    explicit ClientSocket(int pqSocket) noexcept : pqSocket_(pqSocket) {}

    // libpq has no socket at some steps of a failing connect.
    bool exists() const noexcept { return pqSocket_ >= 0; }
    int pqSocket() const noexcept { return pqSocket_; }

private:
    int pqSocket_;
};

// Waits at most timeoutMs (a negative one: without limit) for the socket, which must
// exist, to be ready for `event`. True when it is, or when the system says it failed
// (the client library then reads the failure itself); false when the time passed
// without either.
bool socketReady(ClientSocket socket, SocketEvent event, int timeoutMs);
