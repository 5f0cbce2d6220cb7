/*
 * Converts wide text to UTF-8 as it arrives and holds it in memory or in a file open for both
 * writing and reading back. Open must succeed first: until then Append does nothing and nothing
 * can be read. A failed write clears m_ok until the next Open, so a caller may append freely and
 * check once at the end.
 */
#include "Common/TextSpool.h"

#include <unistd.h>

#include "Common/CommonFunction.h"

CTextSpool::~CTextSpool() { Close(); }

bool CTextSpool::Open(const std::wstring& path) {
    Close();
    if (path.empty()) {
        m_ok = true;
        return true;
    }
    m_path = WideToUtf8(path);
    m_file = m_path.empty() ? nullptr : std::fopen(m_path.c_str(), "w+b");
    // Close unlinks whatever m_path names, so a path that did not open must not stay in it.
    if (!m_file) m_path.clear();
    m_ok = m_file != nullptr;
    return m_ok;
}

void CTextSpool::Append(const std::wstring& text) {
    if (!m_ok || text.empty()) return;
    if (!m_file) {
        AppendAsUtf8(text.data(), text.size(), m_held);
        return;
    }
    m_buffer.clear();
    AppendAsUtf8(text.data(), text.size(), m_buffer);
    if (std::fwrite(m_buffer.data(), 1, m_buffer.size(), m_file) != m_buffer.size()) m_ok = false;
}

template <typename Put>
bool CTextSpool::ForEachChunk(Put put) {
    if (!m_ok) return false;
    if (!m_file) return put(m_held.data(), m_held.size());
    // A stream open for update needs a flush or a seek between writing and reading.
    if (std::fflush(m_file) != 0 || std::fseek(m_file, 0, SEEK_SET) != 0) return m_ok = false;
    bool ok = true;
    char chunk[65536];
    size_t n;
    while (ok && (n = std::fread(chunk, 1, sizeof chunk, m_file)) > 0) ok = put(chunk, n);
    // fread gives 0 at the end and on an error alike; ferror tells them apart.
    if (std::ferror(m_file)) ok = false;
    // Later appends go on at the end.
    if (std::fseek(m_file, 0, SEEK_END) != 0) m_ok = false;
    return ok && m_ok;
}

bool CTextSpool::WritePart(const std::wstring& path, const std::wstring& head, const std::wstring& tail) {
    if (!m_ok) return false;
    const std::string narrow = WideToUtf8(path);
    std::FILE* out = narrow.empty() ? nullptr : std::fopen(narrow.c_str(), "wb");
    if (!out) return false;
    auto put = [out](const char* data, size_t size) { return std::fwrite(data, 1, size, out) == size; };
    m_buffer.clear();
    AppendAsUtf8(head.data(), head.size(), m_buffer);
    bool ok = put(m_buffer.data(), m_buffer.size());
    ok = ok && ForEachChunk(put);
    m_buffer.clear();
    AppendAsUtf8(tail.data(), tail.size(), m_buffer);
    ok = ok && put(m_buffer.data(), m_buffer.size());
    // Closing writes out the last buffered bytes, so a full disk may show only here.
    if (std::fclose(out) != 0) ok = false;
    return ok;
}

std::string CTextSpool::Contents() {
    std::string text;
    ForEachChunk([&text](const char* data, size_t size) {
        text.append(data, size);
        return true;
    });
    return text;
}

void CTextSpool::Close() {
    if (m_file) std::fclose(m_file);
    m_file = nullptr;
    if (!m_path.empty()) ::unlink(m_path.c_str());
    m_path.clear();
    // Swapping with a temporary gives the memory back, where clear() may keep the capacity.
    std::string().swap(m_held);
    std::string().swap(m_buffer);
    m_ok = false;
}

bool CTextSpool::Keep() {
    // A spool held in memory has no file to leave, so the answer is false.
    bool ok = m_ok && m_file;
    if (m_file && std::fclose(m_file) != 0) ok = false;
    m_file = nullptr;
    m_path.clear();  // the file stays
    Close();
    return ok;
}
