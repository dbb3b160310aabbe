#include "support/ScriptedPostgres.h"

#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cerrno>
#include <cstdint>
#include <cstring>
#include <stdexcept>
#include <string>
#include <vector>

namespace {

// The request codes of PostgreSQL's first packets (protocol 3).
constexpr std::uint32_t sslRequest = 80877103;
constexpr std::uint32_t gssRequest = 80877104;
constexpr std::uint32_t cancelRequest = 80877102;
constexpr std::uint32_t protocol3 = 196608;

std::uint32_t readUint32(const char* bytes)
{
    std::uint32_t value = 0;
    std::memcpy(&value, bytes, 4);
    return ntohl(value);
}

void appendUint32(std::string& to, std::uint32_t value)
{
    const std::uint32_t network = htonl(value);
    to.append(reinterpret_cast<const char*>(&network), 4);
}

// A backend message: its type, its length, its body.
std::string message(char type, const std::string& body)
{
    std::string bytes(1, type);
    appendUint32(bytes, std::uint32_t(body.size() + 4));
    return bytes + body;
}

std::string parameterStatus(const char* name, const char* value)
{
    return message('S', std::string(name) + '\0' + value + '\0');
}

// What a server that trusts the client sends after the start-up message: the
// authentication's end, the parameters libpq reads, the cancel key, ready.
std::string welcome()
{
    std::string key;
    appendUint32(key, 4242);
    appendUint32(key, 0x5eed);
    return message('R', std::string(4, '\0')) + parameterStatus("server_version", "15.0")
        + parameterStatus("server_encoding", "UTF8") + parameterStatus("client_encoding", "UTF8")
        + parameterStatus("DateStyle", "ISO, MDY") + parameterStatus("integer_datetimes", "on")
        + parameterStatus("standard_conforming_strings", "on") + message('K', key) + message('Z', "I");
}

bool sendAll(int socket, const std::string& bytes)
{
    std::size_t sent = 0;
    while (sent < bytes.size()) {
        const ssize_t n = ::send(socket, bytes.data() + sent, bytes.size() - sent, MSG_NOSIGNAL);
        if (n <= 0)
            return false;
        sent += std::size_t(n);
    }
    return true;
}

struct Client {
    int socket;
    // Until the start-up is through, the bytes of the packet being read.
    bool started = false;
    std::string pending;
};

} // namespace

ScriptedPostgres::ScriptedPostgres(Cancels cancels) : answersCancels_(cancels)
{
    listener_ = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t length = sizeof address;
    int wake[2] = {-1, -1};
    if (listener_ < 0 || ::bind(listener_, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0
        || ::listen(listener_, 16) != 0
        || ::getsockname(listener_, reinterpret_cast<sockaddr*>(&address), &length) != 0
        || ::pipe2(wake, O_CLOEXEC) != 0) {
        const std::string why = std::strerror(errno);
        if (listener_ >= 0)
            ::close(listener_);
        throw std::runtime_error("scripted PostgreSQL peer: " + why);
    }
    wakeRead_ = wake[0];
    wakeWrite_ = wake[1];
    port_ = ntohs(address.sin_port);
    server_ = std::thread([this] { serve(); });
}

ScriptedPostgres::~ScriptedPostgres()
{
    const char stop = 's';
    (void)!::write(wakeWrite_, &stop, 1);
    server_.join();
    ::close(wakeRead_);
    ::close(wakeWrite_);
    ::close(listener_);
}

void ScriptedPostgres::serve()
{
    std::vector<Client> clients;
    for (;;) {
        std::vector<pollfd> watched{{wakeRead_, POLLIN, 0}, {listener_, POLLIN, 0}};
        for (const Client& client : clients)
            watched.push_back({client.socket, POLLIN, 0});
        if (::poll(watched.data(), watched.size(), -1) < 0 && errno != EINTR)
            break;
        if (watched[0].revents != 0)
            break;
        // A client accepted in this round is read in the next.
        const std::size_t polled = clients.size();
        if (watched[1].revents & POLLIN) {
            const int accepted = ::accept4(listener_, nullptr, nullptr, SOCK_CLOEXEC);
            if (accepted >= 0)
                clients.push_back(Client{accepted, false, {}});
        }
        for (std::size_t i = polled; i-- > 0;) {
            if (watched[i + 2].revents == 0)
                continue;
            Client& client = clients[i];
            char chunk[4096];
            const ssize_t n = ::recv(client.socket, chunk, sizeof chunk, 0);
            bool keep = n > 0;
            if (keep && !client.started) {
                client.pending.append(chunk, std::size_t(n));
                while (keep && !client.started && client.pending.size() >= 8
                       && client.pending.size() >= readUint32(client.pending.data())) {
                    const std::uint32_t code = readUint32(client.pending.data() + 4);
                    client.pending.erase(0, readUint32(client.pending.data()));
                    if (code == sslRequest || code == gssRequest) {
                        keep = sendAll(client.socket, "N");
                    } else if (code == cancelRequest) {
                        ++cancelsReceived_;
                        keep = answersCancels_ == Cancels::Unanswered;
                        client.started = true; // nothing more is read from it
                    } else if (code == protocol3) {
                        keep = sendAll(client.socket, welcome());
                        client.started = true;
                        ++sessions_;
                    } else {
                        keep = false;
                    }
                }
            }
            // After the start-up, whatever comes is taken and never answered.
            if (!keep) {
                ::close(client.socket);
                clients.erase(clients.begin() + std::ptrdiff_t(i));
            }
        }
    }
    for (const Client& client : clients)
        ::close(client.socket);
}
