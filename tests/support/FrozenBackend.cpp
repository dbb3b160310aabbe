/*
 * Stops a process with a signal and starts a thread that sleeps until the destructor sets done_ or
 * the time is up. The mutex guards done_, the one value both threads share after construction.
 */
#include "support/FrozenBackend.h"

#include <chrono>
#include <csignal>
#include <fstream>
#include <string>

FrozenBackend::FrozenBackend(const QString& pid) : pid_(pid.toInt())
{
    ::kill(pid_, SIGSTOP);
    watchdog_ = std::thread([this] {
        std::unique_lock<std::mutex> lock(mutex_);
        // wait_for gives back the predicate's result, so it is false only when the time ran out
        // with done_ still unset.
        if (!released_.wait_for(lock, std::chrono::minutes(1), [this] { return done_; }))
            ::kill(pid_, SIGCONT);
    });
}

FrozenBackend::~FrozenBackend()
{
    {
        std::lock_guard<std::mutex> lock(mutex_);
        done_ = true;
    }
    released_.notify_all();
    // A thread that is still joinable when destroyed would end the whole program.
    watchdog_.join();
    ::kill(pid_, SIGCONT);
}

bool FrozenBackend::isStopped() const
{
    // At most 100 tries 20 ms apart, about two seconds.
    for (int attempt = 0; attempt < 100; ++attempt) {
        std::ifstream stat("/proc/" + std::to_string(pid_) + "/stat");
        std::string line;
        std::getline(stat, line);
        // The process name stands in parentheses and may itself hold spaces or ")", so the last
        // ")" is sought. In "123 (postgres) T 1", the state is two characters after it.
        const auto end = line.rfind(')');
        if (end != std::string::npos && end + 2 < line.size() && line[end + 2] == 'T')
            return true;
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    return false;
}
