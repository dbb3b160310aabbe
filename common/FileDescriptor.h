#pragma once

#include <unistd.h>

#include <utility>

// A POSIX file descriptor that closes itself; -1 holds nothing.
class FileDescriptor {
public:
    explicit FileDescriptor(int fd = -1) noexcept : fd_(fd) {}
    ~FileDescriptor()
    {
        if (fd_ >= 0)
            ::close(fd_);
    }
    FileDescriptor(const FileDescriptor&) = delete;
    FileDescriptor& operator=(const FileDescriptor&) = delete;
    FileDescriptor(FileDescriptor&& other) noexcept : fd_(other.release()) {}
    FileDescriptor& operator=(FileDescriptor&& other) noexcept
    {
        reset(other.release());
        return *this;
    }

    bool isOpen() const noexcept { return fd_ >= 0; }
    int get() const noexcept { return fd_; }
    // Hands the descriptor to the caller, who closes it from now on.
    int release() noexcept { return std::exchange(fd_, -1); }
    // Closes what is held and holds fd instead.
    void reset(int fd = -1) noexcept
    {
        FileDescriptor old(fd_);
        fd_ = fd;
    }

private:
    int fd_;
};
