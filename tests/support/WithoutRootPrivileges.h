#pragma once

#include <QString>

#include <cstdint>

// For its lifetime, makes file permissions apply to the calling thread even when it
// runs as root, by taking CAP_DAC_OVERRIDE and CAP_DAC_READ_SEARCH out of the
// thread's effective capabilities (Linux only); restores them afterwards.
//
//     WithoutRootPrivileges unprivileged;
//     if (!unprivileged.failure().isEmpty())
//         GTEST_SKIP() << qPrintable(unprivileged.failure());
class WithoutRootPrivileges {
public:
    WithoutRootPrivileges();
    ~WithoutRootPrivileges();
    WithoutRootPrivileges(const WithoutRootPrivileges&) = delete;
    WithoutRootPrivileges& operator=(const WithoutRootPrivileges&) = delete;

    // Empty when permissions apply now; otherwise why they do not.
    const QString& failure() const noexcept { return failure_; }

private:
    QString failure_;
    bool dropped_ = false;
    std::uint32_t savedEffective_[2] = {0, 0};
};
