/*
 * Builds one RTF document in memory and writes it to disk. Separate strings collect the font
 * table, the colour table, the page settings and the content, while three lookup lists give each
 * distinct colour, page size and font name a stable position. A lookup only registers a value; its
 * control words arrive through a separate setter, so table text must be added in the order the
 * positions were given. CombineRTFStr then nests all the strings inside the outer group once, and
 * WriteInFile puts the result on disk.
 */
#include "RtfLib/RTFConvert.h"

#include <cerrno>
#include <cstdio>
#include <cstdlib>

#include <fcntl.h>
#include <unistd.h>

#include "Common/CommonFunction.h"

using namespace nsPDFData;

namespace {

const char kStyleSheet[] =
    "{\\stylesheet{\\sqformat\\spriority1 Normal}{\\s1\\sbasedon0\\sqformat\\spriority1 Body Text}"
    "{\\s2\\sbasedon0\\sqformat\\spriority1 List Paragraph}{\\s3\\sbasedon0\\sqformat\\spriority1 Table Paragraph}}";

// One byte per character; anything beyond ASCII (which escaping never lets
// through) becomes "?" rather than a byte of another encoding.
void AppendAscii(const std::wstring& text, std::string& out) {
    out.reserve(out.size() + text.size());
    // The test against 0 matters where wchar_t is signed: a negative value would otherwise pass as
    // ASCII.
    for (wchar_t c : text) out += (c >= 0 && c < 0x80) ? static_cast<char>(c) : '?';
}

// Adds text as the last thing inside a group. With "{\\fonttbl }" and "{\\f0 A;}" the result is
// "{\\fonttbl {\\f0 A;}}", so successive entries keep their order. Text without a closing brace is
// simply extended.
void InsertBeforeLastBrace(std::string& group, const std::string& text) {
    const size_t at = group.rfind('}');
    group.insert(at == std::string::npos ? group.size() : at, text);
}

// A single write may take only part of the data, so the loop resumes at done. An interrupted call
// is retried; a result of 0 counts as failure, which keeps the loop from spinning.
bool WriteAll(int fd, const std::string& data) {
    size_t done = 0;
    while (done < data.size()) {
        ssize_t n = ::write(fd, data.data() + done, data.size() - done);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) return false;
        done += static_cast<size_t>(n);
    }
    return true;
}

}  // namespace

// The lone ";" in the colour table is entry 0, the reader's default colour, so the colour at
// position 0 here is entry 1 in the document.
RTFConvert::RTFConvert()
    : m_strRtfHead("{\\rtf1\\ansi\\ansicpg936 }"),
      m_strFileName(L" "),
      m_strFontTbl("{\\fonttbl }"),
      m_strColorTbl("{\\colortbl ;}"),
      m_strContent(" "),
      m_strPagerInfo("\\jexpand\\dntblnsbdb\\viewkind1") {}

RTFConvert::~RTFConvert() {
    ReleaseStructColorTablesInfo();
    ReleaseStructPagersTablesInfo();
}

void RTFConvert::ReleaseStructColorTablesInfo() {
    for (ColorTable* entry : m_vecColorTables) delete entry;
    m_vecColorTables.clear();
}

void RTFConvert::ReleaseStructPagersTablesInfo() {
    for (PagerInfo* entry : m_vecPagerInfos) delete entry;
    m_vecPagerInfos.clear();
}

// Components are compared exactly after scaling: 0.5 with scale and 127.5 without it both give
// 127.5 and share one entry.
int RTFConvert::GetColorInTblIndex(double r, double g, double b, bool& found, bool scale) {
    const double k = scale ? 255 : 1;
    const double sr = k * r, sg = k * g, sb = k * b;
    for (size_t i = 0; i < m_vecColorTables.size(); ++i) {
        const ColorTable* e = m_vecColorTables[i];
        if (e->r == sr && e->g == sg && e->b == sb) {
            found = true;
            return static_cast<int>(i);
        }
    }
    auto* entry = new ColorTable{sr, sg, sb};
    m_vecColorTables.push_back(entry);
    found = false;
    return static_cast<int>(m_vecColorTables.size() - 1);
}

int RTFConvert::GetPaperInfoInTblIndex(float width, float height, bool& found) {
    for (size_t i = 0; i < m_vecPagerInfos.size(); ++i) {
        if (m_vecPagerInfos[i]->width == width && m_vecPagerInfos[i]->height == height) {
            found = true;
            return static_cast<int>(i);
        }
    }
    m_vecPagerInfos.push_back(new PagerInfo{width, height});
    found = false;
    return static_cast<int>(m_vecPagerInfos.size() - 1);
}

int RTFConvert::GetFontNamesIndex(const std::wstring& name, bool& found) {
    for (size_t i = 0; i < m_vecFontNames.size(); ++i) {
        if (m_vecFontNames[i] == name) {
            found = true;
            return static_cast<int>(i);
        }
    }
    m_vecFontNames.push_back(name);
    found = false;
    return static_cast<int>(m_vecFontNames.size() - 1);
}

void RTFConvert::SetFontTableStr(const std::wstring& entry) {
    std::string ascii;
    AppendAscii(entry, ascii);
    InsertBeforeLastBrace(m_strFontTbl, ascii);
}

void RTFConvert::SetColorTableStr(const std::wstring& entry) {
    std::string ascii;
    AppendAscii(entry, ascii);
    InsertBeforeLastBrace(m_strColorTbl, ascii);
    // Until a colour is added, the table is left out of the document.
    m_bUseColorTbl = true;
}

void RTFConvert::SetContentStr(const std::wstring& text) { AppendAscii(text, m_strContent); }

void RTFConvert::SetPagerInfoStr(const std::wstring& text) { AppendAscii(text, m_strPagerInfo); }

// Text set after the first call no longer reaches the document, since later calls return the
// finished string.
const std::string& RTFConvert::CombineRTFStr() {
    if (m_bCombined) return m_strRtfHead;
    std::string s;
    s.reserve(m_strFontTbl.size() + sizeof kStyleSheet + m_strColorTbl.size() + m_strPagerInfo.size() +
              m_strContent.size());
    s += m_strFontTbl;
    s += kStyleSheet;
    if (m_bUseColorTbl) s += m_strColorTbl;
    s += m_strPagerInfo;
    s += m_strContent;
    // The pages are no longer needed on their own; keep one copy only.
    std::string().swap(m_strContent);
    // The brace is looked up in the head before s goes in, so braces within s don't affect the
    // position.
    InsertBeforeLastBrace(m_strRtfHead, s);
    m_bCombined = true;
    return m_strRtfHead;
}

bool RTFConvert::WriteInFile() {
    const std::string& document = CombineRTFStr();
    std::string path;
    WideStringToMultiBytesString(m_strFileName, path);
    // A single blank is the constructor's initial name and means no output path was set.
    if (path.empty() || path == " ") return false;
    // Written under a private name beside the destination and renamed when
    // complete and closed, so a failure never leaves a partial file that
    // looks like a finished document.
    const size_t slash = path.rfind('/');
    const std::string folder = slash == std::string::npos ? "." : slash == 0 ? "/" : path.substr(0, slash);
    std::string scratch = folder + "/.folvane-rtf-XXXXXX";
    // mkdtemp replaces the six X's in place, so scratch holds the real folder name from here on.
    if (!::mkdtemp(&scratch[0])) return false;
    const std::string temporary = scratch + "/document.rtf";
    bool ok = false;
    const int fd = ::open(temporary.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0666);
    if (fd >= 0) {
        ok = WriteAll(fd, document);
        // A failed close can be the first report of a write error, so it also blocks the rename.
        if (::close(fd) != 0) ok = false;
    }
    // Both paths lie under the same folder, which lets the rename replace an existing file in one
    // step. After success the unlink finds nothing; after failure it empties the scratch folder so
    // that rmdir can remove it.
    if (ok) ok = std::rename(temporary.c_str(), path.c_str()) == 0;
    ::unlink(temporary.c_str());
    ::rmdir(scratch.c_str());
    return ok;
}
