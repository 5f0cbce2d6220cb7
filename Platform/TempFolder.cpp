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
#include <signal.h>
#include <sys/file.h>
#include <sys/prctl.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <atomic>
#include <climits>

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

// ---- A crash removes what this process holds ----
//
// A process that dies of a fault (a stack overflow on a hostile page, a
// failed assertion) would leave its empty placeholders under the final
// names until the next start, and its working folder with them. The fault's
// handler removes both with calls that are safe in a signal handler, then
// lets the fault take its course. A kill that runs no code is the guard's
// (below).

// The placeholders held, as the handler reads them: a slot is filled before
// it is marked used and unmarked before it is reused.
struct CCrashSlot {
    std::atomic<int> used{0};
    char path[PATH_MAX];
    unsigned long long device;
    unsigned long long inode;
    bool folder;
};
CCrashSlot g_crashSlots[256];
std::mutex g_crashMutex;
char g_crashFolder[PATH_MAX];  // the working folder, once made
const int kCrashSignals[] = {SIGSEGV, SIGBUS, SIGFPE, SIGILL, SIGABRT};
struct sigaction g_previous[sizeof(kCrashSignals) / sizeof(kCrashSignals[0])];

void HoldForCrash(const COutputPlaceholder& placeholder) {
    const std::string path = WideToUtf8(placeholder.path);
    if (path.empty() || path.size() >= PATH_MAX) return;
    std::lock_guard<std::mutex> lock(g_crashMutex);
    for (CCrashSlot& slot : g_crashSlots) {
        if (slot.used.load()) continue;
        std::memcpy(slot.path, path.c_str(), path.size() + 1);
        slot.device = placeholder.device;
        slot.inode = placeholder.inode;
        slot.folder = placeholder.folder;
        slot.used.store(1);
        return;
    }
}

void LetGoForCrash(const COutputPlaceholder& placeholder) {
    const std::string path = WideToUtf8(placeholder.path);
    std::lock_guard<std::mutex> lock(g_crashMutex);
    for (CCrashSlot& slot : g_crashSlots)
        if (slot.used.load() && slot.device == placeholder.device && slot.inode == placeholder.inode &&
            path == slot.path)
            slot.used.store(0);
}

// Removes what the open folder holds, a few levels deep, with system calls
// only. Each level reads its entries into a buffer of its own.
void EmptyFolderForCrash(int folderFd, int depth) {
    static char buffers[16][4096];
    if (depth >= 16) return;
    for (;;) {
        const long got = ::syscall(SYS_getdents64, folderFd, buffers[depth], sizeof(buffers[depth]));
        if (got <= 0) return;
        bool removed = false;
        for (long at = 0; at < got;) {
            const struct linux_dirent {
                unsigned long long ino;
                long long off;
                unsigned short reclen;
                unsigned char type;
                char name[1];
            }* entry = reinterpret_cast<const linux_dirent*>(buffers[depth] + at);
            at += entry->reclen;
            const char* name = entry->name;
            if (!std::strcmp(name, ".") || !std::strcmp(name, "..")) continue;
            if (entry->type == DT_DIR) {
                const int child = ::openat(folderFd, name, O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
                if (child >= 0) {
                    EmptyFolderForCrash(child, depth + 1);
                    ::close(child);
                }
                removed = ::unlinkat(folderFd, name, AT_REMOVEDIR) == 0 || removed;
            } else {
                removed = ::unlinkat(folderFd, name, 0) == 0 || removed;
            }
        }
        // Entries removed shift the folder's listing: read it again from
        // its start until a pass removes nothing.
        if (removed) ::lseek(folderFd, 0, SEEK_SET);
    }
}

extern "C" void OnCrash(int signal) {
    for (CCrashSlot& slot : g_crashSlots) {
        if (!slot.used.load()) continue;
        struct stat info;
        if (::lstat(slot.path, &info) != 0 || static_cast<unsigned long long>(info.st_dev) != slot.device ||
            static_cast<unsigned long long>(info.st_ino) != slot.inode)
            continue;
        // Only while it is still the empty placeholder: a folder that was
        // filled refuses rmdir.
        if (slot.folder && S_ISDIR(info.st_mode))
            ::rmdir(slot.path);
        else if (!slot.folder && S_ISREG(info.st_mode) && info.st_size == 0)
            ::unlink(slot.path);
    }
    if (g_crashFolder[0]) {
        const int folder = ::open(g_crashFolder, O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
        if (folder >= 0) {
            EmptyFolderForCrash(folder, 0);
            ::close(folder);
        }
        ::rmdir(g_crashFolder);
    }
    // The handler that was there before (the default, or a sanitizer's)
    // takes the signal from here, sent or raised by a fault alike.
    for (size_t i = 0; i < sizeof(kCrashSignals) / sizeof(kCrashSignals[0]); ++i)
        if (kCrashSignals[i] == signal) ::sigaction(signal, &g_previous[i], nullptr);
    ::raise(signal);
}

void InstallCrashCleanup(const std::string& folder) {
    if (folder.size() < sizeof(g_crashFolder)) std::memcpy(g_crashFolder, folder.c_str(), folder.size() + 1);
    PrepareCrashStack();
    struct sigaction action;
    std::memset(&action, 0, sizeof(action));
    action.sa_handler = OnCrash;
    sigemptyset(&action.sa_mask);
    action.sa_flags = SA_ONSTACK | SA_NODEFER;
    for (size_t i = 0; i < sizeof(kCrashSignals) / sizeof(kCrashSignals[0]); ++i)
        ::sigaction(kCrashSignals[i], &action, &g_previous[i]);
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
    InstallCrashCleanup(templ);
}

// Removes the working folder name under root, with the placeholders its
// journal holds open, when it is ours and its owner is gone.
bool RemoveIfLeftOver(int rootFd, const std::string& root, const std::string& name) {
    struct stat info;
    if (::fstatat(rootFd, name.c_str(), &info, AT_SYMLINK_NOFOLLOW) != 0) return false;
    if (!S_ISDIR(info.st_mode) || info.st_uid != ::geteuid()) return false;
    const int folderFd = ::openat(rootFd, name.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
    if (folderFd < 0) return false;
    struct stat opened;
    // The same folder as the one looked at, not one swapped in since.
    const bool same = ::fstat(folderFd, &opened) == 0 && opened.st_dev == info.st_dev && opened.st_ino == info.st_ino &&
                      opened.st_uid == ::geteuid();
    bool removed = false;
    if (same && OwnerIsGone(folderFd, opened)) {
        ReleaseNotedPlaceholders(folderFd);
        removed = deletePathDir(Utf8ToWide(root + "/" + name));
    }
    ::close(folderFd);
    return removed;
}

// ---- A kill that runs no code ----
//
// SIGKILL (a user's kill -9, the out-of-memory killer) gives the crash
// handler no chance, and the empty placeholders would stand under their
// final names until the next start. So the first reservation forks a small
// guard that waits for this process to end, seen as the end of a pipe that
// only this process holds open, and then clears what it left exactly as the
// next start would: nothing when the process ended in order (its working
// folder is gone by then), else its placeholders still empty and its working
// folder. Only a kill of the guard with it (a kill of the whole process
// group, a power cut) still leaves them to the next start.
//
// The guard is forked from a process that may run other threads, whose locks
// it inherits held: until the end it waits for, it makes system calls only,
// and by then those threads are gone with their process. It keeps no
// descriptor of this process's but its end of the pipe, so that it holds
// neither the working folder's lock nor an output a caller reads to its end.
[[noreturn]] void RunGuard(int readEnd, pid_t parent) {
    ::prctl(PR_SET_NAME, "folvane-guard", 0, 0, 0);
    // A Ctrl-C or a SIGTERM meant for the converter reaches the guard too
    // when they share a process group; the guard ends after the converter.
    struct sigaction ignore;
    std::memset(&ignore, 0, sizeof(ignore));
    ignore.sa_handler = SIG_IGN;
    for (int signal : {SIGINT, SIGTERM, SIGHUP, SIGQUIT, SIGPIPE, SIGUSR1, SIGUSR2})
        ::sigaction(signal, &ignore, nullptr);
    struct sigaction standard;
    std::memset(&standard, 0, sizeof(standard));
    standard.sa_handler = SIG_DFL;
    for (int signal : kCrashSignals) ::sigaction(signal, &standard, nullptr);
    const int quiet = ::open("/dev/null", O_RDWR);
    for (int fd = 0; fd < 3; ++fd)
        if (quiet >= 0 && quiet != fd) ::dup2(quiet, fd);
    const int kEnd = 3;
    if (readEnd != kEnd) {
        ::dup2(readEnd, kEnd);
        ::close(readEnd);
    }
    if (::syscall(SYS_close_range, kEnd + 1, ~0U, 0) != 0) {
        struct rlimit limit;
        const bool known = ::getrlimit(RLIMIT_NOFILE, &limit) == 0 && limit.rlim_cur < (1u << 20);
        const int last = known ? static_cast<int>(limit.rlim_cur) : 1 << 16;
        for (int fd = kEnd + 1; fd < last; ++fd) ::close(fd);
    }
    for (;;) {
        char byte;
        const ssize_t got = ::read(kEnd, &byte, 1);
        if (got == 0 || (got < 0 && errno != EINTR)) break;
    }
    // The pipe ends while the process closes its descriptors, the working
    // folder's lock perhaps not yet among them; it is gone once the guard
    // has another parent.
    const struct timespec pause = {0, 2 * 1000 * 1000};
    for (int wait = 0; wait < 5000 && ::getppid() == parent; ++wait) ::nanosleep(&pause, nullptr);
    // Its threads are gone with it: ordinary code from here.
    const size_t slash = g_folder.find_last_of('/');
    if (slash != std::string::npos && slash > 0) {
        const std::string root = g_folder.substr(0, slash);
        const int rootFd = ::open(root.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
        if (rootFd >= 0) {
            RemoveIfLeftOver(rootFd, root, g_folder.substr(slash + 1));
            ::close(rootFd);
        }
    }
    ::_exit(0);
}

int g_guardEnd = -1;  // this process's end of the guard's pipe, open for its life

void StartGuard() {
    if (g_folder.empty()) return;
    int ends[2];
    if (::pipe2(ends, O_CLOEXEC) != 0) return;
    const pid_t parent = ::getpid();
    const pid_t pid = ::fork();
    if (pid == 0) RunGuard(ends[0], parent);
    ::close(ends[0]);
    if (pid < 0) {
        ::close(ends[1]);
        return;
    }
    g_guardEnd = ends[1];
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
    for (const std::string& name : names)
        if (RemoveIfLeftOver(rootFd, root, name)) ++removed;
    ::close(rootFd);
    return removed;
}

EReserveResult ReserveOutputPlaceholder(const std::wstring& path, bool folder, COutputPlaceholder& placeholder,
                                        std::string& error) {
    // The guard first, so that no placeholder is ever held without one.
    static std::once_flag guard;
    GetTemporaryFolder();
    std::call_once(guard, StartGuard);
    const EReserveResult result = reservePlaceholder(path, folder, placeholder, error);
    if (result == EReserveResult::Reserved) {
        HoldForCrash(placeholder);
        NoteInJournal(folder ? 'D' : 'F', placeholder);
    }
    return result;
}

void ForgetOutputPlaceholder(const COutputPlaceholder& placeholder) {
    if (!placeholder.held()) return;
    NoteInJournal('R', placeholder);
    LetGoForCrash(placeholder);
}

void PrepareCrashStack() {
    stack_t current;
    if (::sigaltstack(nullptr, &current) == 0 && !(current.ss_flags & SS_DISABLE)) return;  // one is there
    // Kept for the thread's life, and taken out of use before it goes.
    struct CCrashStack {
        std::vector<char> memory;
        ~CCrashStack() {
            if (memory.empty()) return;
            stack_t off;
            std::memset(&off, 0, sizeof(off));
            off.ss_flags = SS_DISABLE;
            ::sigaltstack(&off, nullptr);
        }
    };
    static thread_local CCrashStack stack;
    stack.memory.resize(64 * 1024);
    stack_t own;
    own.ss_sp = stack.memory.data();
    own.ss_size = stack.memory.size();
    own.ss_flags = 0;
    ::sigaltstack(&own, nullptr);
}
