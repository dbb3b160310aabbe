#include "report/file/NativeFile.h"

#include <utility>

NativeFile::NativeFile(NativeFile&& other) noexcept : handle_(std::exchange(other.handle_, none)) {}

NativeFile& NativeFile::operator=(NativeFile&& other) noexcept
{
    if (this != &other) {
        close();
        handle_ = std::exchange(other.handle_, none);
    }
    return *this;
}

NativeFile::~NativeFile()
{
    close();
}

int NativeFile::write(const char* data, qsizetype size) noexcept
{
    while (size > 0) {
        qsizetype written = 0;
        if (const int error = writeSome(data, size, written); error != 0)
            return error;
        data += written;
        size -= written;
    }
    return 0;
}

QString NativeFile::failureText(int error)
{
    return isAccessDenied(error) ? QStringLiteral("File access denied") : QStringLiteral("I/O error %1").arg(error);
}
