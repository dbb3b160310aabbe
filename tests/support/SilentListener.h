#pragma once

#include <QtGlobal>

// A loopback port (127.0.0.1) behind which nobody ever answers, as a firewall that drops
// packets or a hung server would present it. Plain system sockets (Winsock on Windows):
// no event loop can accept on its behalf while the code under test blocks the thread.
class SilentListener {
public:
    enum class Kind {
        // The accept queue is full, so the system drops further connection requests:
        // connecting never completes.
        AcceptsNothing,
        // Connecting completes; no byte is ever read or sent.
        NeverReplies,
    };

    // Raises std::runtime_error when the sockets cannot be set up.
    explicit SilentListener(Kind kind);
    ~SilentListener();
    SilentListener(const SilentListener&) = delete;
    SilentListener& operator=(const SilentListener&) = delete;

    quint16 port() const noexcept { return port_; }

private:
    // The system's socket handles; noSocket when not open.
    static constexpr qintptr noSocket = -1;
    qintptr listener_ = noSocket;
    // The connection that fills the accept queue of AcceptsNothing.
    qintptr filler_ = noSocket;
    quint16 port_ = 0;
};
