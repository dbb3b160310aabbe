#pragma once

#include <unistd.h>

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

    int get() const noexcept { return fd_; }
    // Hands the descriptor to the caller, who closes it from now on.
    int release() noexcept
    {
        const int fd = fd_;
        fd_ = -1;
        return fd;
    }
    // Closes what is held and holds fd instead.
    void reset(int fd) noexcept
    {
        FileDescriptor old(fd_);
        fd_ = fd;
    }

private:
    int fd_;
};
