#pragma once
// Shared by the cancel tests: the page made slow on purpose, and the files a
// job may have left.

#include <dirent.h>
#include <sys/stat.h>

#include <string>
#include <vector>

namespace cancel {

// A million words stacked at one point (tests/fixtures/cancel), written when
// the tests are built.
inline const std::string kSlowPage = std::string(FOLVANE_CANCEL_FIXTURES) + "/stacked-words.pdf";

// The files under folder, at any depth.
inline void FilesUnder(const std::string& folder, std::vector<std::string>& files) {
    DIR* dir = ::opendir(folder.c_str());
    if (!dir) return;
    while (const dirent* entry = ::readdir(dir)) {
        const std::string name = entry->d_name;
        if (name == "." || name == "..") continue;
        const std::string path = folder + "/" + name;
        struct stat info;
        if (::lstat(path.c_str(), &info) != 0) continue;
        if (S_ISDIR(info.st_mode))
            FilesUnder(path, files);
        else
            files.push_back(path);
    }
    ::closedir(dir);
}

inline std::vector<std::string> FilesUnder(const std::string& folder) {
    std::vector<std::string> files;
    FilesUnder(folder, files);
    return files;
}

}  // namespace cancel
