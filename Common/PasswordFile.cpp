/*
 * Gathers bytes into a fixed stack buffer until a newline, the end of the file or a full buffer,
 * then cuts the first line out of it. Both outputs are cleared first, so a failure leaves the
 * password empty and a message in error. Once reading has begun, success and failure both pass
 * through the wipe.
 */
#include "Common/PasswordFile.h"

#include <cerrno>
#include <cstring>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

void Wipe(char* bytes, size_t size) {
    // Writes through volatile may not be optimised away, though the buffer is not read again.
    volatile char* p = bytes;
    for (size_t i = 0; i < size; ++i) p[i] = 0;
}

}  // namespace

bool ReadPasswordFile(const std::string& path, std::string& password, std::string& error) {
    password.clear();
    error.clear();
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) {
        error = errno == ENOENT ? "there is no such file" : std::strerror(errno);
        return false;
    }
    struct stat info;
    // A folder opens read-only without an error, so it is told apart here.
    if (::fstat(fd, &info) == 0 && S_ISDIR(info.st_mode)) {
        ::close(fd);
        error = "it is a folder";
        return false;
    }
    char buffer[kPasswordFileReadMax];
    size_t filled = 0;
    bool failed = false;
    while (filled < sizeof(buffer)) {
        const ssize_t got = ::read(fd, buffer + filled, sizeof(buffer) - filled);
        if (got < 0 && errno == EINTR) continue;
        if (got < 0) {
            failed = true;
            error = std::strerror(errno);
            break;
        }
        if (got == 0) break;
        // Stop at the first line ending: nothing after it is needed.
        const bool lineEnds = std::memchr(buffer + filled, '\n', static_cast<size_t>(got)) != nullptr;
        filled += static_cast<size_t>(got);
        if (lineEnds) break;
    }
    ::close(fd);
    if (!failed) {
        const void* end = std::memchr(buffer, '\n', filled);
        size_t length = end ? static_cast<size_t>(static_cast<const char*>(end) - buffer) : filled;
        // 1023 bytes and a newline fit; 1024 bytes without one are refused.
        if (!end && filled == sizeof(buffer)) {
            failed = true;
            error = "its first line is longer than " + std::to_string(kPasswordFileReadMax - 1) + " bytes";
        } else {
            // "abc\r\n" has length 4 up to the newline, 3 without the '\r'.
            if (length > 0 && buffer[length - 1] == '\r') --length;
            password.assign(buffer, length);
        }
    }
    Wipe(buffer, sizeof(buffer));
    return !failed;
}
