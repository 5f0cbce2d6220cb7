/*
 * Tests folders on disk and picks the default one; the fallback is returned unchecked.
 */
#include "App/Core/OutputFolder.h"

#include <sys/stat.h>
#include <unistd.h>

#include "App/Core/DestinationName.h"
#include "Common/CommonFunction.h"

bool isWritableFolder(const std::wstring& path) {
    const std::string utf8 = WideToUtf8(path);
    if (utf8.empty()) return false;
    struct stat info;
    // Creating a file in a folder takes both write and search permission.
    return ::stat(utf8.c_str(), &info) == 0 && S_ISDIR(info.st_mode) && ::access(utf8.c_str(), W_OK | X_OK) == 0;
}

std::wstring defaultOutputFolder(const std::wstring& home) {
    const std::wstring folder = home + L"/Documents/Folvane";
    // The creation result is ignored because the next test decides.
    if (!pathExists(folder)) createFolderWithParents(folder);
    if (isWritableFolder(folder)) return folder;
    return home + L"/Documents";
}
