/*
 * Takes an output name by creating an empty file or folder there, and later renames the finished
 * output over it. Reserving and adopting both record the device and inode that lstat reports, and
 * releasing and moving compare against that record through placeholderIntact before they touch the
 * path. A move tries a plain rename first and falls back to a copy beside the placeholder when the
 * two paths lie on different file systems. The copy helpers pass the system's reason up through
 * their error argument and return false at the first failure.
 */
#include "Common/OutputPlaceholder.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <vector>

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include "Common/CommonFunction.h"

namespace {

// Callers turn errno into text before any further system call, such as a close, can overwrite it.
std::string Reason(int error) { return std::strerror(error); }

// Stops at the first entry other than "." and "..". A folder that cannot be opened counts as not
// empty, so it is not taken for a placeholder.
bool FolderIsEmpty(const std::string& path) {
    DIR* dir = ::opendir(path.c_str());
    if (!dir) return false;
    bool empty = true;
    while (struct dirent* entry = ::readdir(dir)) {
        if (std::strcmp(entry->d_name, ".") != 0 && std::strcmp(entry->d_name, "..") != 0) {
            empty = false;
            break;
        }
    }
    ::closedir(dir);
    return empty;
}

// What an untouched placeholder looks like: a file or folder of the right
// kind, of this user, empty, and not a link.
bool LooksLikePlaceholder(const std::string& path, const struct stat& info, bool folder) {
    // info must come from lstat: a link then shows as a link and fails both kind tests below,
    // whatever it points to.
    if (info.st_uid != ::geteuid()) return false;
    if (folder) return S_ISDIR(info.st_mode) && FolderIsEmpty(path);
    return S_ISREG(info.st_mode) && info.st_size == 0;
}

// "/a/b.docx" gives "/a", "/b.docx" gives "/", and a bare "b.docx" gives ".", so the result can
// always be followed by a slash and a name.
std::string ParentOf(const std::string& path) {
    const size_t slash = path.find_last_of('/');
    if (slash == std::string::npos) return ".";
    if (slash == 0) return "/";
    return path.substr(0, slash);
}

std::string NameOf(const std::string& path) {
    const size_t slash = path.find_last_of('/');
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

// Copies the content of the file source into the open file out, closing out.
// Every write is checked: a full disk fails the copy.
bool CopyData(const std::string& source, int out, std::string& error) {
    // out belongs to this function from the call on, so it is closed on this early return too;
    // callers must not close it again.
    const int in = ::open(source.c_str(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW);
    if (in < 0) {
        error = Reason(errno);
        ::close(out);
        return false;
    }
    std::vector<char> buffer(1 << 16);
    bool ok = true;
    while (ok) {
        const ssize_t got = ::read(in, buffer.data(), buffer.size());
        if (got == 0) break;
        if (got < 0) {
            // A signal interrupted the read before any data arrived, so the same read is simply
            // repeated.
            if (errno == EINTR) continue;
            error = Reason(errno);
            ok = false;
            break;
        }
        if (!writeAllBytes(out, buffer.data(), static_cast<size_t>(got))) {
            error = Reason(errno);
            ok = false;
        }
    }
    ::close(in);
    // Some file systems report a failed write only at close, so its result counts as well. An
    // earlier error keeps its own text, since ok is already false then.
    if (::close(out) != 0 && ok) {
        error = Reason(errno);
        ok = false;
    }
    return ok;
}

// Copies one regular file into a new file at target with the source's
// permissions.
bool CopyFileContent(const std::string& source, const std::string& target, mode_t mode, std::string& error) {
    // The mask drops the file type bits from st_mode and keeps the permissions, which the
    // process's umask may narrow further. O_EXCL makes an existing target an error instead of
    // overwriting it.
    const int out = ::open(target.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC | O_NOFOLLOW, mode & 07777);
    if (out < 0) {
        error = Reason(errno);
        return false;
    }
    return CopyData(source, out, error);
}

// Copies the folder tree at source into the existing folder target: files
// and folders only, since a finished output holds nothing else.
bool CopyFolderContent(const std::string& source, const std::string& target, std::string& error) {
    DIR* dir = ::opendir(source.c_str());
    if (!dir) {
        error = Reason(errno);
        return false;
    }
    // The names are gathered and the folder closed before any recursion, so a deep tree does not
    // hold one open folder handle per level.
    std::vector<std::string> names;
    while (struct dirent* entry = ::readdir(dir))
        if (std::strcmp(entry->d_name, ".") != 0 && std::strcmp(entry->d_name, "..") != 0)
            names.emplace_back(entry->d_name);
    ::closedir(dir);
    for (const std::string& name : names) {
        const std::string from = source + "/" + name, to = target + "/" + name;
        struct stat info;
        // lstat does not follow links, so a link inside the output reaches the last branch and
        // fails the copy.
        if (::lstat(from.c_str(), &info) != 0) {
            error = Reason(errno);
            return false;
        }
        if (S_ISDIR(info.st_mode)) {
            if (::mkdir(to.c_str(), info.st_mode & 07777) != 0) {
                error = Reason(errno);
                return false;
            }
            // A failure leaves the part copied so far in place; CopyBeside removes the whole tree
            // from its top.
            if (!CopyFolderContent(from, to, error)) return false;
        } else if (S_ISREG(info.st_mode)) {
            if (!CopyFileContent(from, to, info.st_mode, error)) return false;
        } else {
            error = "the output holds something that is neither a file nor a folder";
            return false;
        }
    }
    return true;
}

// Copies finished beside the placeholder under a hidden name; the copy's path
// on success.
bool CopyBeside(const std::string& finished, const struct stat& info, const std::string& placeholder, bool folder,
                std::string& copy, std::string& error) {
    // The copy goes into the placeholder's own folder so that the final rename stays within one
    // file system. mkdtemp and mkstemp replace the six X's in place, after which templ holds the
    // real path.
    std::string templ = ParentOf(placeholder) + "/." + NameOf(placeholder) + ".folvane-XXXXXX";
    if (folder) {
        if (!::mkdtemp(&templ[0])) {
            error = Reason(errno);
            return false;
        }
        ::chmod(templ.c_str(), info.st_mode & 07777);
        if (!CopyFolderContent(finished, templ, error)) {
            deletePathDir(Utf8ToWide(templ));
            return false;
        }
    } else {
        const int fd = ::mkstemp(&templ[0]);
        if (fd < 0) {
            error = Reason(errno);
            return false;
        }
        // mkstemp makes the file private; the output keeps the finished file's mode.
        ::fchmod(fd, info.st_mode & 07777);
        // CopyData has closed fd even when it fails, so only the name is left to remove.
        if (!CopyData(finished, fd, error)) {
            ::unlink(templ.c_str());
            return false;
        }
    }
    copy = templ;
    return true;
}

void RemovePath(const std::string& path, bool folder) {
    if (folder)
        deletePathDir(Utf8ToWide(path));
    else
        ::unlink(path.c_str());
}

}  // namespace

EReserveResult reservePlaceholder(const std::wstring& path, bool folder, COutputPlaceholder& placeholder,
                                  std::string& error) {
    // Cleared first, so that a result other than Reserved leaves held() false.
    placeholder = COutputPlaceholder();
    const std::string narrow = WideToUtf8(path);
    if (narrow.empty()) {
        error = "the name cannot be written as UTF-8";
        return EReserveResult::Failed;
    }
    if (folder) {
        if (::mkdir(narrow.c_str(), 0777) != 0) {
            if (errno == EEXIST) return EReserveResult::Taken;
            error = Reason(errno);
            return EReserveResult::Failed;
        }
    } else {
        // O_EXCL also refuses a link, even one that points nowhere.
        const int fd = ::open(narrow.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC | O_NOFOLLOW, 0666);
        if (fd < 0) {
            if (errno == EEXIST) return EReserveResult::Taken;
            error = Reason(errno);
            return EReserveResult::Failed;
        }
        ::close(fd);
    }
    struct stat info;
    if (::lstat(narrow.c_str(), &info) != 0) {
        error = Reason(errno);
        return EReserveResult::Failed;
    }
    // Filled only after every step has succeeded, because a path that is not empty is what marks
    // the placeholder as held.
    placeholder.path = path;
    placeholder.folder = folder;
    placeholder.device = static_cast<unsigned long long>(info.st_dev);
    placeholder.inode = static_cast<unsigned long long>(info.st_ino);
    return EReserveResult::Reserved;
}

bool adoptPlaceholder(const std::wstring& path, bool folder, COutputPlaceholder& placeholder) {
    placeholder = COutputPlaceholder();
    const std::string narrow = WideToUtf8(path);
    struct stat info;
    if (narrow.empty() || ::lstat(narrow.c_str(), &info) != 0) return false;
    if (!LooksLikePlaceholder(narrow, info, folder)) return false;
    placeholder.path = path;
    placeholder.folder = folder;
    placeholder.device = static_cast<unsigned long long>(info.st_dev);
    placeholder.inode = static_cast<unsigned long long>(info.st_ino);
    return true;
}

bool placeholderIntact(const COutputPlaceholder& placeholder) {
    if (!placeholder.held()) return false;
    const std::string narrow = WideToUtf8(placeholder.path);
    struct stat info;
    if (narrow.empty() || ::lstat(narrow.c_str(), &info) != 0) return false;
    // Identity alone is not enough: if another program writes one byte into the file, the inode
    // stays the same but st_size is 1, and the placeholder no longer counts as intact.
    return static_cast<unsigned long long>(info.st_dev) == placeholder.device &&
           static_cast<unsigned long long>(info.st_ino) == placeholder.inode &&
           LooksLikePlaceholder(narrow, info, placeholder.folder);
}

void releasePlaceholder(COutputPlaceholder& placeholder) {
    if (placeholderIntact(placeholder)) {
        const std::string narrow = WideToUtf8(placeholder.path);
        if (placeholder.folder)
            ::rmdir(narrow.c_str());  // an empty folder only: never what someone put in it
        else
            ::unlink(narrow.c_str());
    }
    placeholder = COutputPlaceholder();
}

bool moveOntoPlaceholder(const std::wstring& finished, COutputPlaceholder& placeholder, std::string& error) {
    const std::string from = WideToUtf8(finished);
    const std::string to = WideToUtf8(placeholder.path);
    struct stat info;
    if (from.empty() || ::lstat(from.c_str(), &info) != 0) {
        error = "the finished output is missing";
        return false;
    }
    if (placeholder.folder ? !S_ISDIR(info.st_mode) : !S_ISREG(info.st_mode)) {
        error = "the finished output is of the wrong kind";
        return false;
    }
    // This also refuses a placeholder that is not held, whose path is empty.
    if (!placeholderIntact(placeholder)) {
        error = "its reserved name was taken over by something else";
        return false;
    }
    // A folder replaces an empty folder in one step, as a file replaces a file.
    if (::rename(from.c_str(), to.c_str()) == 0) {
        placeholder = COutputPlaceholder();
        return true;
    }
    // Only a rename across file systems can be cured by copying; any other reason is final.
    if (errno != EXDEV) {
        error = Reason(errno);
        return false;
    }
    std::string copy;
    if (!CopyBeside(from, info, to, placeholder.folder, copy, error)) return false;
    // Checked again: the copy may have taken a while.
    if (!placeholderIntact(placeholder)) {
        RemovePath(copy, placeholder.folder);
        error = "its reserved name was taken over by something else";
        return false;
    }
    // Until this rename succeeds the copy exists only under its hidden name, so a failure has to
    // remove it.
    if (::rename(copy.c_str(), to.c_str()) != 0) {
        error = Reason(errno);
        RemovePath(copy, placeholder.folder);
        return false;
    }
    // The source goes last, once the copy has taken the final name, so a failure before this point
    // still leaves the finished output where it was.
    RemovePath(from, placeholder.folder);
    placeholder = COutputPlaceholder();
    return true;
}
