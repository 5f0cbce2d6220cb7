/*
 * Builds a destination name from the source path, the output type and an optional folder, and
 * numbers it until a test accepts it. Both public ways to get a name share ChooseDestination and
 * differ in that test: makeDestinationPath only looks whether the name exists, while
 * reserveDestinationPath creates a placeholder under it.
 */
#include "App/Core/DestinationName.h"

#include <cerrno>
#include <sys/stat.h>

#include "Common/CommonFunction.h"
#include "Convert/ConvertModule.h"
#include "Platform/TempFolder.h"

std::wstring getOutputFormat(int fileType) {
    switch (fileType) {
        case 1: return L".docx";
        case 2: return L".pptx";
        case 3: return L".xlsx";
        case 5: return L".txt";
        case 6: return L".epub";
        case 9: return L".rtf";
        case 10: return L".doc";
        case 11: return L".pages";
        case 12: return L".numbers";
        case 13: return L".key";
        default: return std::wstring();  // 4 CSV, 7 HTML, 8 images: a folder
    }
}

std::wstring lastPathComponent(const std::wstring& path) {
    std::wstring trimmed = path;
    while (trimmed.size() > 1 && trimmed.back() == L'/') trimmed.pop_back();
    size_t slash = trimmed.rfind(L'/');
    // "/" has no component after its slash and comes back whole instead of empty.
    if (slash == std::wstring::npos || trimmed.size() == 1) return trimmed;
    return trimmed.substr(slash + 1);
}

std::wstring deleteLastPathComponent(const std::wstring& path) {
    std::wstring trimmed = path;
    while (trimmed.size() > 1 && trimmed.back() == L'/') trimmed.pop_back();
    size_t slash = trimmed.rfind(L'/');
    if (slash == std::wstring::npos) return std::wstring();
    // For "/a.pdf" the folder is the root; cutting at the slash would give an empty string, which
    // stands for no folder.
    if (slash == 0) return L"/";
    return trimmed.substr(0, slash);
}

std::wstring deletePathExtension(const std::wstring& path) {
    size_t slash = path.rfind(L'/');
    size_t nameStart = (slash == std::wstring::npos) ? 0 : slash + 1;
    size_t dot = path.rfind(L'.');
    // In "/x/.profile" the dot is where the name starts, and in "/x.y/file" it comes before the
    // name, so both paths stay whole.
    if (dot == std::wstring::npos || dot <= nameStart) return path;
    return path.substr(0, dot);
}

bool pathExists(const std::wstring& path) {
    struct stat info;
    return ::lstat(WideToUtf8(path).c_str(), &info) == 0;
}

std::wstring makeDestinationPath(const std::wstring& sourcePath, int fileType, const std::wstring& outputFolder) {
    return makeDestinationPath(sourcePath, fileType, outputFolder, pathExists);
}

namespace {

// The names "base" + extension, then "base(k)" + extension for k = 1, 2 ...,
// until take accepts one.
std::wstring ChooseDestination(const std::wstring& sourcePath, int fileType, const std::wstring& outputFolder,
                               const std::function<bool(const std::wstring&)>& take) {
    std::wstring base;
    if (outputFolder.empty()) {
        base = deletePathExtension(sourcePath);
    } else {
        std::wstring folder = outputFolder;
        while (folder.size() > 1 && folder.back() == L'/') folder.pop_back();
        base = folder + L"/" + deletePathExtension(lastPathComponent(sourcePath));
    }
    const std::wstring extension = getOutputFormat(fileType);
    std::wstring destination = base + extension;
    // With "/x/report.pdf", type 1 and folder "/out", the tries are "/out/report.docx",
    // "/out/report(1).docx", "/out/report(2).docx". There is no upper limit, so take has to accept
    // some name.
    for (long k = 1; !take(destination); ++k)
        destination = base + L"(" + ConvertLongToWstring(k, 10) + L")" + extension;
    return destination;
}

}  // namespace

std::wstring makeDestinationPath(const std::wstring& sourcePath, int fileType, const std::wstring& outputFolder,
                                 const std::function<bool(const std::wstring&)>& exists) {
    return ChooseDestination(sourcePath, fileType, outputFolder,
                             [&](const std::wstring& path) { return !exists(path); });
}

std::wstring reserveDestinationPath(const std::wstring& sourcePath, int fileType, const std::wstring& outputFolder,
                                    const std::function<bool(const std::wstring&)>& taken) {
    const bool folder = ConvertModule::destinationIsFolder(fileType);
    bool parentsMade = false;
    return ChooseDestination(sourcePath, fileType, outputFolder, [&](const std::wstring& path) {
        // Asked before anything is created, so a name refused here leaves nothing on disk.
        if (taken && taken(path)) return false;
        // The candidates differ only in their last component, so making the parents once serves
        // them all.
        if (folder && !parentsMade) {
            createFolderWithParents(deleteLastPathComponent(path));
            parentsMade = true;
        }
        COutputPlaceholder placeholder;
        std::string error;
        // The job adopts the placeholder; a name that cannot be made is
        // left for the job to fail on with its reason.
        return ReserveOutputPlaceholder(path, folder, placeholder, error) != EReserveResult::Taken;
    });
}

bool createFolderWithParents(const std::wstring& path) {
    const std::string utf8 = WideToUtf8(path);
    if (utf8.empty()) return false;
    // Starts at 1 so that a leading slash gives no empty prefix: "/a/b" makes "/a", then "/a/b".
    for (size_t i = 1; i <= utf8.size(); ++i) {
        if (i < utf8.size() && utf8[i] != '/') continue;
        std::string prefix = utf8.substr(0, i);
        if (::mkdir(prefix.c_str(), 0777) != 0 && errno != EEXIST) return false;
    }
    // mkdir also reports EEXIST when a plain file has the name, so the last step checks that a
    // folder is there; a link to a folder counts.
    struct stat info;
    return ::stat(utf8.c_str(), &info) == 0 && S_ISDIR(info.st_mode);
}
