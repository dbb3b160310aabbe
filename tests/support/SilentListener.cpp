#include "support/SilentListener.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>

#include <cerrno>
#include <cstring>
#include <stdexcept>
#include <string>

namespace {

[[noreturn]] void raise(const char* what)
{
    throw std::runtime_error(std::string("silent listener: ") + what + ": " + std::strerror(errno));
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

SilentListener::SilentListener(Kind kind) : listener_(::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0))
{
    if (listener_.get() < 0)
        raise("socket");
    sockaddr_in address = loopback(0);
    if (::bind(listener_.get(), reinterpret_cast<sockaddr*>(&address), sizeof address) != 0)
        raise("bind");
    socklen_t length = sizeof address;
    if (::getsockname(listener_.get(), reinterpret_cast<sockaddr*>(&address), &length) != 0)
        raise("getsockname");
    port_ = ntohs(address.sin_port);

    switch (kind) {
    case Kind::NeverReplies:
        if (::listen(listener_.get(), 16) != 0)
            raise("listen");
        break;
    case Kind::AcceptsNothing:
        // A backlog of 0 holds one connection; with it taken, Linux drops every
        // further SYN and the connecting side retries until its own limit.
        if (::listen(listener_.get(), 0) != 0)
            raise("listen");
        filler_.reset(::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0));
        sockaddr_in target = loopback(port_);
        if (filler_.get() < 0 || ::connect(filler_.get(), reinterpret_cast<sockaddr*>(&target), sizeof target) != 0)
            raise("connect");
        break;
    }
}
