#pragma once

#include <QtGlobal>

#include <atomic>
#include <thread>

// Linux only. A peer on 127.0.0.1 that speaks just enough of PostgreSQL's protocol to
// let a client in (no TLS, no password: the start-up of a server that trusts the
// client) and then takes every statement without ever answering, as a backend that
// hangs with it would. A cancel request reaches it on a new connection, as it reaches a
// postmaster; the peer answers it as `cancels` says. It serves on a thread of its own,
// since the code under test blocks the test's thread.
class ScriptedPostgres {
public:
    enum class Cancels {
        // Closes the cancel's connection at once, as a postmaster does (the statement
        // still gets no answer).
        Answered,
        // Holds the cancel's connection open and says nothing, until the peer ends.
        Unanswered,
    };

    // Raises std::runtime_error when the sockets cannot be set up.
    explicit ScriptedPostgres(Cancels cancels);
    ~ScriptedPostgres();
    ScriptedPostgres(const ScriptedPostgres&) = delete;
    ScriptedPostgres& operator=(const ScriptedPostgres&) = delete;

    quint16 port() const noexcept { return port_; }
    // Connections let in, and cancel requests received, so far.
    int sessions() const noexcept { return sessions_.load(); }
    int cancels() const noexcept { return cancelsReceived_.load(); }

private:
    void serve();

    const Cancels answersCancels_;
    int listener_ = -1;
    int wakeRead_ = -1;
    int wakeWrite_ = -1;
    quint16 port_ = 0;
    std::atomic<int> sessions_{0};
    std::atomic<int> cancelsReceived_{0};
    std::thread server_;
};
