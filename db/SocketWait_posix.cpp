#include "db/SocketWait.h"

#include <cerrno>

#include <poll.h>

bool socketReady(ClientSocket socket, SocketEvent event, int timeoutMs)
{
    short events = 0;
    switch (event) {
    case SocketEvent::Readable:
        events = POLLIN;
        break;
    case SocketEvent::Writable:
        events = POLLOUT;
        break;
    case SocketEvent::Either:
        events = POLLIN | POLLOUT;
        break;
    }
    pollfd entry{socket.pqSocket(), events, 0};
    int ready = 0;
    // A signal cuts the wait short at most by one slice: the callers wait in slices.
    do {
        ready = ::poll(&entry, 1, timeoutMs);
    } while (ready < 0 && errno == EINTR);
    return ready != 0;
}
