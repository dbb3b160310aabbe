#pragma once

// Waiting on the client library's socket, one file per platform (SocketWait_posix.cpp,
// SocketWait_win.cpp). The socket is PQsocket's: an int on every platform, as libpq
// hands it out (a SOCKET on Windows); the library owns it and closes it.

enum class SocketEvent { Readable, Writable, Either };

// Waits at most timeoutMs (a negative one: without limit) for the socket, which must be
// one, to be ready for `event`. True when it is, or when the system says it failed (the
// client library then reads the failure itself); false when the time passed without
// either.
bool socketReady(int socket, SocketEvent event, int timeoutMs);
