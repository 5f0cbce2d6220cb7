#include "Platform/TempFolder.h"

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <map>
#include <mutex>
#include <string>
#include <vector>

#include <dirent.h>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include "Common/CommonFunction.h"

namespace {

const char kPrefix[] = "folvane-";
const char kOwnerFile[] = ".owner";
const char kJournalFile[] = "placeholders";
// A folder whose owner never wrote its pid is taken for one being made, until
// it has been left alone this long.
const time_t kUnownedGrace = 24 * 60 * 60;
// A journal is two short records per job; anything larger is not ours to read.
const off_t kJournalMax = 16 << 20;

std::string g_folder;
int g_ownerFd = -1;
std::mutex g_journalMutex;

// "folvane-" and the six letters or digits mkdtemp puts in place of XXXXXX.
bool IsWorkingFolderName(const char* name) {
    const size_t prefix = sizeof(kPrefix) - 1;
    if (std::strncmp(name, kPrefix, prefix) != 0 || std::strlen(name) != prefix + 6) return false;
    for (const char* c = name + prefix; *c; ++c)
        if (!((*c >= 'a' && *c <= 'z') || (*c >= 'A' && *c <= 'Z') || (*c >= '0' && *c <= '9'))) return false;
    return true;
}

bool OlderThanGrace(const struct stat& info) { return std::time(nullptr) - info.st_mtime > kUnownedGrace; }

// Reads a file of at most kJournalMax bytes relative to an open folder,
// without following a link.
bool ReadSmallFile(int dirFd, const char* name, std::string& text) {
    const int fd = ::openat(dirFd, name, O_RDONLY | O_NOFOLLOW | O_CLOEXEC);
    if (fd < 0) return false;
    struct stat info;
    bool ok = ::fstat(fd, &info) == 0 && S_ISREG(info.st_mode) && info.st_size <= kJournalMax;
    if (ok) {
        text.resize(static_cast<size_t>(info.st_size));
        ssize_t got = text.empty() ? 0 : ::read(fd, &text[0], text.size());
        ok = got >= 0;
        text.resize(ok ? static_cast<size_t>(got) : 0);
    }
    ::close(fd);
    return ok;
}

// Removes the placeholders a dead process noted and left empty. Each record
// is "F" (a file) or "D" (a folder) for a reservation, or "R" for one that is
// done with, then the device, the inode and the path, ended by a NUL.
void ReleaseNotedPlaceholders(int folderFd) {
    std::string journal;
    if (!ReadSmallFile(folderFd, kJournalFile, journal)) return;
    std::map<std::string, COutputPlaceholder> open;  // by "device inode path"
    size_t start = 0;
    for (size_t end; (end = journal.find('\0', start)) != std::string::npos; start = end + 1) {
        const std::string record = journal.substr(start, end - start);
        char kind = 0;
        unsigned long long device = 0, inode = 0;
        int pathStart = 0;
        if (std::sscanf(record.c_str(), "%c %llu %llu %n", &kind, &device, &inode, &pathStart) < 3 || pathStart <= 0)
            continue;
        const std::string key = record.substr(2);
        if (kind == 'R') {
            open.erase(key);
            continue;
        }
        COutputPlaceholder& placeholder = open[key];
        placeholder.path = Utf8ToWide(record.substr(static_cast<size_t>(pathStart)));
        placeholder.folder = kind == 'D';
        placeholder.device = device;
        placeholder.inode = inode;
    }
    for (auto& entry : open) releasePlaceholder(entry.second);  // only when still empty and the same
}

// Appends one record to this process's journal.
void NoteInJournal(char kind, const COutputPlaceholder& placeholder) {
    const std::string working = WideToUtf8(GetTemporaryFolder());
    if (working.empty()) return;
    std::string record = std::string(1, kind) + " " + std::to_string(placeholder.device) + " " +
                         std::to_string(placeholder.inode) + " " + WideToUtf8(placeholder.path);
    record.push_back('\0');
    std::lock_guard<std::mutex> lock(g_journalMutex);
    const std::string journal = working + "/" + kJournalFile;
    const int fd = ::open(journal.c_str(), O_WRONLY | O_CREAT | O_APPEND | O_NOFOLLOW | O_CLOEXEC, 0600);
    if (fd < 0) return;
    ssize_t ignored = ::write(fd, record.data(), record.size());  // one write: records never interleave
    (void)ignored;
    ::close(fd);
}

// Whether the working folder open at folderFd belongs to a process that is
// gone.
bool OwnerIsGone(int folderFd, const struct stat& folderInfo) {
    const int owner = ::openat(folderFd, kOwnerFile, O_RDONLY | O_NOFOLLOW | O_CLOEXEC);
    if (owner < 0) return errno == ENOENT && OlderThanGrace(folderInfo);
    struct stat info;
    bool gone = false;
    if (::fstat(owner, &info) == 0 && S_ISREG(info.st_mode) && info.st_uid == ::geteuid() &&
        ::flock(owner, LOCK_SH | LOCK_NB) == 0) {
        // Nobody holds the lock. An owner file still without its pid is one
        // whose process has not locked it yet.
        char pid[32];
        const ssize_t got = ::read(owner, pid, sizeof(pid));
        gone = got > 0 || OlderThanGrace(info);
        ::flock(owner, LOCK_UN);
    }
    ::close(owner);
    return gone;
}

void RemoveTemporaryFolder() {
    if (g_folder.empty()) return;
    deletePathDir(Utf8ToWide(g_folder));
    if (g_ownerFd >= 0) ::close(g_ownerFd);
    g_ownerFd = -1;
}

void MakeTemporaryFolder() {
    const char* base = std::getenv("TMPDIR");
    std::string root = (base && base[0] == '/') ? base : "/tmp";
    while (root.size() > 1 && root.back() == '/') root.pop_back();
    RemoveStaleWorkingFolders(root);
    std::string templ = root + "/" + kPrefix + "XXXXXX";
    if (!::mkdtemp(&templ[0])) return;  // mkdtemp creates it with mode 0700
    // The lock is taken before the pid is written, so a folder with a pid
    // and a free lock is certainly left over.
    const std::string ownerPath = templ + "/" + kOwnerFile;
    const int fd = ::open(ownerPath.c_str(), O_RDWR | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
    if (fd >= 0) {
        if (::flock(fd, LOCK_EX) == 0) {
            const std::string pid = std::to_string(::getpid()) + "\n";
            ssize_t ignored = ::write(fd, pid.data(), pid.size());
            (void)ignored;
        }
        g_ownerFd = fd;  // held for the life of the process, and the lock with it
    }
    g_folder = templ;
    std::atexit(RemoveTemporaryFolder);
}

}  // namespace

std::wstring GetTemporaryFolder() {
    static std::once_flag once;
    std::call_once(once, MakeTemporaryFolder);
    return Utf8ToWide(g_folder);
}

int RemoveStaleWorkingFolders(const std::string& root) {
    const int rootFd = ::open(root.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (rootFd < 0) return 0;
    DIR* dir = ::fdopendir(::dup(rootFd));
    std::vector<std::string> names;
    if (dir) {
        while (struct dirent* entry = ::readdir(dir))
            if (IsWorkingFolderName(entry->d_name)) names.emplace_back(entry->d_name);
        ::closedir(dir);
    }
    int removed = 0;
    for (const std::string& name : names) {
        struct stat info;
        if (::fstatat(rootFd, name.c_str(), &info, AT_SYMLINK_NOFOLLOW) != 0) continue;
        if (!S_ISDIR(info.st_mode) || info.st_uid != ::geteuid()) continue;
        const int folderFd = ::openat(rootFd, name.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
        if (folderFd < 0) continue;
        struct stat opened;
        // The same folder as the one looked at, not one swapped in since.
        const bool same = ::fstat(folderFd, &opened) == 0 && opened.st_dev == info.st_dev &&
                          opened.st_ino == info.st_ino && opened.st_uid == ::geteuid();
        if (same && OwnerIsGone(folderFd, opened)) {
            ReleaseNotedPlaceholders(folderFd);
            if (deletePathDir(Utf8ToWide(root + "/" + name))) ++removed;
        }
        ::close(folderFd);
    }
    ::close(rootFd);
    return removed;
}

EReserveResult ReserveOutputPlaceholder(const std::wstring& path, bool folder, COutputPlaceholder& placeholder,
                                        std::string& error) {
    const EReserveResult result = reservePlaceholder(path, folder, placeholder, error);
    if (result == EReserveResult::Reserved) NoteInJournal(folder ? 'D' : 'F', placeholder);
    return result;
}

void ForgetOutputPlaceholder(const COutputPlaceholder& placeholder) {
    if (placeholder.held()) NoteInJournal('R', placeholder);
}
