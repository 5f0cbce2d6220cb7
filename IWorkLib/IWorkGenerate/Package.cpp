#include "IWorkLib/IWorkGenerate/Package.h"

#include <stdlib.h>

#include <vector>

#include "Common/CommonFunction.h"

namespace nsIWork {

CPackage::~CPackage() { Discard(); }

bool CPackage::Start(const std::wstring& tempFolder) {
    Discard();
    m_ok = false;
    std::string base = WideToUtf8(tempFolder);
    if (base.empty()) return false;
    if (base.back() != '/') base += '/';
    std::vector<char> pattern(base.begin(), base.end());
    const char kName[] = "folvane-iwork-XXXXXX";
    pattern.insert(pattern.end(), kName, kName + sizeof kName);  // with the NUL
    if (!::mkdtemp(pattern.data())) return false;
    m_root = Utf8ToWide(pattern.data());
    m_workDir = m_root + L"/TempCreateDir";
    m_ok = CreatePathDir(m_workDir) && CreatePathDir(FragmentDir());
    return m_ok;
}

std::string CPackage::WriteFragment(const std::wstring& name, const std::wstring& text) {
    if (!m_ok || text.empty()) return std::string();
    const std::wstring path = FragmentDir() + L"/" + name;
    if (!fileFromString(path, text)) {
        m_ok = false;
        return std::string();
    }
    std::string narrow;
    WideStringToMultiBytesString(path, narrow);
    return narrow;
}

bool CPackage::CopyPicture(const std::wstring& source, const std::wstring& name) {
    if (!m_ok) return false;
    if (!copyFile(source, m_workDir + L"/" + name)) m_ok = false;
    return m_ok;
}

bool CPackage::WritePicture(const std::wstring& name, const unsigned char* data, size_t size) {
    if (!m_ok) return false;
    std::string path;
    WideStringToMultiBytesString(m_workDir + L"/" + name, path);
    std::FILE* out = std::fopen(path.c_str(), "wb");
    if (!out) {
        m_ok = false;
        return false;
    }
    if (std::fwrite(data, 1, size, out) != size) m_ok = false;
    if (std::fclose(out) != 0) m_ok = false;
    return m_ok;
}

bool CPackage::OpenMain(const std::wstring& name) {
    if (!m_ok) return false;
    std::string path;
    WideStringToMultiBytesString(m_workDir + L"/" + name, path);
    m_main = std::fopen(path.c_str(), "wb");
    if (!m_main) m_ok = false;
    return m_ok;
}

void CPackage::WriteMain(const std::wstring& text) {
    if (!m_main || !m_ok) return;
    std::string bytes;
    wstring_to_utf8string(text, bytes);
    if (std::fwrite(bytes.data(), 1, bytes.size(), m_main) != bytes.size()) m_ok = false;
}

void CPackage::WriteMain(const char* text) {
    if (!m_main || !m_ok) return;
    const size_t n = std::char_traits<char>::length(text);
    if (std::fwrite(text, 1, n, m_main) != n) m_ok = false;
}

void CPackage::AppendFragment(const std::string& path) {
    if (!m_main || !m_ok) return;
    std::FILE* in = std::fopen(path.c_str(), "rb");
    if (!in) {
        m_ok = false;
        return;
    }
    char buffer[65536];
    size_t n;
    while ((n = std::fread(buffer, 1, sizeof buffer, in)) > 0)
        if (std::fwrite(buffer, 1, n, m_main) != n) m_ok = false;
    if (std::ferror(in)) m_ok = false;
    std::fclose(in);
}

bool CPackage::CloseMain() {
    if (m_main) {
        if (std::fclose(m_main) != 0) m_ok = false;
        m_main = nullptr;
    } else {
        m_ok = false;
    }
    return m_ok;
}

bool CPackage::Pack(const std::wstring& destination) {
    if (m_main) CloseMain();
    if (m_ok && !deletePathDir(FragmentDir())) m_ok = false;
    if (m_ok && !writeZipFile(m_workDir, destination)) m_ok = false;
    const bool ok = m_ok;
    Discard();
    return ok;
}

void CPackage::Discard() {
    if (m_main) {
        std::fclose(m_main);
        m_main = nullptr;
    }
    if (!m_root.empty()) deletePathDir(m_root);
    m_root.clear();
    m_workDir.clear();
    m_ok = false;
}

}  // namespace nsIWork
