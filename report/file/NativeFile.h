#pragma once

#include <QString>
#include <QtGlobal>

#include <utility>

// A file the system opened for the report, owned: closed by close() or, quietly, when
// this object goes. A HANDLE on Windows, a descriptor elsewhere; only the report
// file's platform code (ReportFile_win.cpp, ReportFile_posix.cpp) makes one from what
// the system returned, or reaches what it holds.
class NativeFile {
public:
#if defined(Q_OS_WIN)
    using Handle = void*; // HANDLE, without <windows.h> in this header
    static constexpr Handle none = nullptr;
#else
    using Handle = int;
    static constexpr Handle none = -1;
#endif

    NativeFile() noexcept = default;
    // Takes an open file; none stands for no file.
    explicit NativeFile(Handle handle) noexcept : handle_(handle) {}
    ~NativeFile();
    NativeFile(NativeFile&& other) noexcept;
    NativeFile& operator=(NativeFile&& other) noexcept;
    NativeFile(const NativeFile&) = delete;
    NativeFile& operator=(const NativeFile&) = delete;

    bool isOpen() const noexcept { return handle_ != none; }
    Handle native() const noexcept { return handle_; }
    // Hands the file to the caller, who closes it from now on.
    Handle release() noexcept { return std::exchange(handle_, none); }

    // Writes all size bytes of data. Returns 0, or the system's error number when not
    // all of them were written.
    int write(const char* data, qsizetype size) noexcept;

    // Closes the file and returns 0 or the system's error number; the file is released
    // either way. A file not open gives 0.
    int close() noexcept;

    // What a failure of the file says to the user: "File access denied" for the
    // system's denied access, "I/O error <number>" for every other error number. A
    // read-only file system is not denied access (Windows reports a write-protected
    // medium by a number of its own, too).
    static QString failureText(int error);

private:
    // One system write of up to size bytes; 0 with the bytes written, or the error.
    int writeSome(const char* data, qsizetype size, qsizetype& written) noexcept;
    static bool isAccessDenied(int error) noexcept;

    Handle handle_ = none;
};
