#include "support/SilentListener.h"

#ifdef Q_OS_WIN
#include <winsock2.h>
#else
#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>
#endif

#include <cerrno>
#include <cstring>
#include <stdexcept>
#include <string>

namespace {

#ifdef Q_OS_WIN
using Length = int;
SOCKET native(qintptr socket)
{
    return SOCKET(socket);
}
std::string lastError()
{
    return "Winsock error " + std::to_string(WSAGetLastError());
}
void closeSocket(qintptr socket)
{
    closesocket(native(socket));
}
// Winsock is started once for the process and left running, as Qt's own sockets do.
qintptr openSocket()
{
    static const bool started = [] {
        WSADATA data{};
        return WSAStartup(MAKEWORD(2, 2), &data) == 0;
    }();
    const SOCKET socket = started ? ::socket(AF_INET, SOCK_STREAM, IPPROTO_TCP) : INVALID_SOCKET;
    return socket == INVALID_SOCKET ? -1 : qintptr(socket);
}
#else
using Length = socklen_t;
int native(qintptr socket)
{
    return int(socket);
}
std::string lastError()
{
    return std::strerror(errno);
}
void closeSocket(qintptr socket)
{
    ::close(native(socket));
}
qintptr openSocket()
{
    return ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
}
#endif

[[noreturn]] void raise(const char* what)
{
    throw std::runtime_error(std::string("silent listener: ") + what + ": " + lastError());
}

sockaddr_in loopback(quint16 port)
{
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_port = htons(port);
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    return address;
}

} // namespace

SilentListener::SilentListener(Kind kind) : listener_(openSocket())
{
    if (listener_ < 0)
        raise("socket");
    sockaddr_in address = loopback(0);
    if (::bind(native(listener_), reinterpret_cast<sockaddr*>(&address), sizeof address) != 0)
        raise("bind");
    Length length = sizeof address;
    if (::getsockname(native(listener_), reinterpret_cast<sockaddr*>(&address), &length) != 0)
        raise("getsockname");
    port_ = ntohs(address.sin_port);

    switch (kind) {
    case Kind::NeverReplies:
        if (::listen(native(listener_), 16) != 0)
            raise("listen");
        break;
    case Kind::AcceptsNothing:
        // A backlog of 0 holds one connection; with it taken, Linux drops every
        // further SYN and the connecting side retries until its own limit.
        if (::listen(native(listener_), 0) != 0)
            raise("listen");
        filler_ = openSocket();
        sockaddr_in target = loopback(port_);
        if (filler_ < 0 || ::connect(native(filler_), reinterpret_cast<sockaddr*>(&target), sizeof target) != 0)
            raise("connect");
        break;
    }
}

SilentListener::~SilentListener()
{
    for (const qintptr socket : {filler_, listener_})
        if (socket != noSocket)
            closeSocket(socket);
}
