#include "db/SocketWait.h"

#include <winsock2.h>

bool socketReady(ClientSocket socket, SocketEvent event, int timeoutMs)
{
    SHORT events = 0;
    switch (event) {
    case SocketEvent::Readable:
        events = POLLRDNORM;
        break;
    case SocketEvent::Writable:
        events = POLLWRNORM;
        break;
    case SocketEvent::Either:
        events = POLLRDNORM | POLLWRNORM;
        break;
    }
    WSAPOLLFD entry{static_cast<SOCKET>(socket.pqSocket()), events, 0};
    return WSAPoll(&entry, 1, timeoutMs) != 0;
}
