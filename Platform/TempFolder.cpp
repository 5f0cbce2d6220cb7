#include "Platform/TempFolder.h"

#include <cstdlib>
#include <mutex>
#include <string>

#include "Common/CommonFunction.h"

namespace {

std::string g_folder;

void RemoveTemporaryFolder() {
    if (!g_folder.empty()) deletePathDir(Utf8ToWide(g_folder));
}

void MakeTemporaryFolder() {
    const char* base = std::getenv("TMPDIR");
    std::string root = (base && base[0] == '/') ? base : "/tmp";
    while (root.size() > 1 && root.back() == '/') root.pop_back();
    std::string templ = root + "/folvane-XXXXXX";
    if (!::mkdtemp(&templ[0])) return;  // mkdtemp creates it with mode 0700
    g_folder = templ;
    std::atexit(RemoveTemporaryFolder);
}

}  // namespace

std::wstring GetTemporaryFolder() {
    static std::once_flag once;
    std::call_once(once, MakeTemporaryFolder);
    return Utf8ToWide(g_folder);
}
