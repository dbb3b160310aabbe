#pragma once

#include <QString>

#include <sys/types.h>

#include <condition_variable>
#include <mutex>
#include <thread>

// Linux only. Stops a server backend (SIGSTOP) for the object's lifetime and resumes it
// at the end in any case. Should the test wait on the backend, a watchdog resumes it
// after a minute, so the test fails (isStopped() is false) instead of hanging.
class FrozenBackend {
public:
    // pid: the backend's process id, as pg_backend_pid() gives it.
    explicit FrozenBackend(const QString& pid);
    ~FrozenBackend();
    FrozenBackend(const FrozenBackend&) = delete;
    FrozenBackend& operator=(const FrozenBackend&) = delete;

    // The state letter of /proc/<pid>/stat is T (stopped); waits a little for the
    // signal to take effect.
    bool isStopped() const;

private:
    pid_t pid_;
    std::mutex mutex_;
    std::condition_variable released_;
    bool done_ = false;
    std::thread watchdog_;
};
