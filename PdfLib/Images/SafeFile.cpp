#include "PdfLib/Images/SafeFile.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace nsImages {

FILE* OpenReplacing(const std::string& path) {
    if (path.empty()) return nullptr;
    struct stat st;
    if (::lstat(path.c_str(), &st) == 0) {
        // Only a regular file or a link is replaced; folders, devices and
        // sockets under the name are left alone.
        if (!S_ISREG(st.st_mode) && !S_ISLNK(st.st_mode)) return nullptr;
        if (::unlink(path.c_str()) != 0) return nullptr;
    }
    const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
    if (fd < 0) return nullptr;
    FILE* file = ::fdopen(fd, "wb");
    if (!file) ::close(fd);
    return file;
}

bool WriteReplacing(const std::string& path, const unsigned char* data, size_t length) {
    FILE* file = OpenReplacing(path);
    if (!file) return false;
    bool ok = length == 0 || std::fwrite(data, 1, length, file) == length;
    if (std::fclose(file) != 0) ok = false;
    if (!ok) ::unlink(path.c_str());
    return ok;
}

}  // namespace nsImages
