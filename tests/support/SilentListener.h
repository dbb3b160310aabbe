#pragma once

#include "common/FileDescriptor.h"

#include <QtGlobal>

// A loopback port (127.0.0.1) behind which nobody ever answers, as a firewall that drops
// packets or a hung server would present it. Plain POSIX sockets: no event loop can
// accept on its behalf while the code under test blocks the thread.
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

    quint16 port() const noexcept { return port_; }

private:
    FileDescriptor listener_;
    // The connection that fills the accept queue of AcceptsNothing.
    FileDescriptor filler_;
    quint16 port_ = 0;
};
