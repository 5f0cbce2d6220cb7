#pragma once
// Output names are taken the moment they are chosen: an empty file, or an
// empty folder for the types that write a folder, is created exclusively
// under the name, and only the finished output of the same job may replace
// it. So two jobs that pick a name at the same time, or one that starts while
// another runs, never write over each other's result.
//
// A placeholder is known by its device and inode: a file or folder that has
// since been replaced or filled by someone else is no longer the placeholder,
// and nothing here removes or replaces it.

#include <string>

struct COutputPlaceholder {
    std::wstring path;  // empty: no placeholder held
    bool folder = false;
    unsigned long long device = 0;
    unsigned long long inode = 0;

    bool held() const { return !path.empty(); }
};

enum class EReserveResult {
    Reserved,  // the placeholder is ours
    Taken,     // something (a file, a folder, a link) is already there
    Failed,    // the name cannot be created (missing or unwritable folder ...)
};

// Creates the placeholder at path with an exclusive create (an empty file,
// or an empty folder when folder is set). error receives the system's reason
// on Failed.
EReserveResult reservePlaceholder(const std::wstring& path, bool folder, COutputPlaceholder& placeholder,
                                  std::string& error);
// Takes an existing placeholder over: an empty regular file (or an empty
// folder) of this user, not a link. False when what is there is anything
// else, or nothing.
bool adoptPlaceholder(const std::wstring& path, bool folder, COutputPlaceholder& placeholder);
// Whether the placeholder is still at its path, the same file or folder, and
// still empty.
bool placeholderIntact(const COutputPlaceholder& placeholder);
// Removes the placeholder when it is intact, and forgets it either way.
void releasePlaceholder(COutputPlaceholder& placeholder);
// Moves the finished output (a file, or a folder for folder placeholders)
// onto the placeholder, replacing nothing else: when the placeholder is no
// longer intact the move is refused. Across file systems the output is first
// copied under a hidden name beside the placeholder, so the final name only
// ever shows a complete output. On success the placeholder is forgotten (the
// output is now there) and finished is gone; on failure finished stays, the
// placeholder is untouched, and error says why.
bool moveOntoPlaceholder(const std::wstring& finished, COutputPlaceholder& placeholder, std::string& error);
