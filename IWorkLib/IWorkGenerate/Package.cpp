#include "IWorkLib/IWorkGenerate/Package.h"

#include <stdlib.h>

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

int CPackage::OpenSpool(const std::wstring& name) {
    if (!m_ok) return -1;
    std::string path;
    WideStringToMultiBytesString(FragmentDir() + L"/" + name, path);
    Spool spool;
    spool.file = std::fopen(path.c_str(), "w+b");
    if (!spool.file) {
        m_ok = false;
        return -1;
    }
    m_spools.push_back(spool);
    return static_cast<int>(m_spools.size()) - 1;
}

void CPackage::AppendSpool(int spool, const std::wstring& text) {
    if (!m_ok || text.empty()) return;
    if (spool < 0 || static_cast<size_t>(spool) >= m_spools.size()) {
        m_ok = false;
        return;
    }
    Spool& s = m_spools[static_cast<size_t>(spool)];
    m_utf8.clear();
    AppendAsUtf8(text.data(), text.size(), m_utf8);
    if (std::fwrite(m_utf8.data(), 1, m_utf8.size(), s.file) != m_utf8.size()) m_ok = false;
    s.written = true;
}

bool CPackage::SpoolHasData(int spool) const {
    return spool >= 0 && static_cast<size_t>(spool) < m_spools.size() && m_spools[static_cast<size_t>(spool)].written;
}

void CPackage::CopyToMain(std::FILE* in) {
    char buffer[65536];
    size_t n;
    while ((n = std::fread(buffer, 1, sizeof buffer, in)) > 0)
        if (std::fwrite(buffer, 1, n, m_main) != n) m_ok = false;
    if (std::ferror(in)) m_ok = false;
}

void CPackage::AppendSpoolToMain(int spool) {
    if (!m_main || !m_ok) return;
    if (spool < 0 || static_cast<size_t>(spool) >= m_spools.size()) {
        m_ok = false;
        return;
    }
    std::FILE* in = m_spools[static_cast<size_t>(spool)].file;
    if (std::fflush(in) != 0 || std::fseek(in, 0, SEEK_SET) != 0) {
        m_ok = false;
        return;
    }
    CopyToMain(in);
    // Later appends go on at the end.
    if (std::fseek(in, 0, SEEK_END) != 0) m_ok = false;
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
    // A character with no UTF-8 form is left out, as in the fragments: it
    // must not take the whole piece (a document's body) with it.
    m_utf8.clear();
    AppendAsUtf8(text.data(), text.size(), m_utf8);
    if (std::fwrite(m_utf8.data(), 1, m_utf8.size(), m_main) != m_utf8.size()) m_ok = false;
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
    CopyToMain(in);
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

void CPackage::CloseSpools() {
    for (Spool& spool : m_spools)
        if (spool.file && std::fclose(spool.file) != 0) m_ok = false;
    m_spools.clear();
}

bool CPackage::Pack(const std::wstring& destination) {
    if (m_main) CloseMain();
    CloseSpools();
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
    CloseSpools();
    std::string().swap(m_utf8);
    if (!m_root.empty()) deletePathDir(m_root);
    m_root.clear();
    m_workDir.clear();
    m_ok = false;
}

}  // namespace nsIWork
