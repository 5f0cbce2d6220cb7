/*
 * Holds the rules the slide writers share: which links get a relationship and under which id, how
 * page points become EMU at the current slide's scale, and how a folder tree is copied or cleared
 * of stray files. A link is checked before it enters the list, so an id handed back names an entry
 * that exists. The scale is kept per thread and set by a scope object, which has to be alive while
 * lengths are converted; without one they come out at scale 1. The folder walks recurse and go by
 * lstat, so symbolic links are passed over.
 */
#include "PptxLib/CommFunction.h"

#include <dirent.h>
#include <sys/stat.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <cwchar>
#include <cwctype>

#include "Common/CommonFunction.h"

using namespace nsPDFData;

namespace PptxWriter {

namespace {

// Only A to Z of text is folded, whatever the locale, so prefix has to be given in lower case.
bool StartsWithNoCase(const std::wstring& text, const wchar_t* prefix) {
    const size_t n = std::wcslen(prefix);
    if (text.size() < n) return false;
    for (size_t i = 0; i < n; ++i) {
        wchar_t c = text[i];
        if (c >= L'A' && c <= L'Z') c = c - L'A' + L'a';
        if (c != prefix[i]) return false;
    }
    return true;
}

// RFC 3986: ALPHA *( ALPHA / DIGIT / "+" / "-" / "." ) ":". A host with a
// port ("www.example.com:8080") also reads so; it is told apart by the dot
// and the missing "//".
bool HasScheme(const std::wstring& target) {
    if (target.empty() || !std::iswalpha(target[0]) || target[0] > 0x7f) return false;
    bool dotted = false;
    for (size_t i = 1; i < target.size(); ++i) {
        const wchar_t c = target[i];
        if (c == L':') return !dotted || target.compare(i, 3, L"://") == 0;
        if (c == L'.') {
            dotted = true;
            continue;
        }
        if (c > 0x7f || !(std::iswalnum(c) || c == L'+' || c == L'-')) return false;
    }
    return false;
}

// A jump target: a decimal slide position within the job.
bool IsSlideOfJob(const std::wstring& target, int slideCount) {
    // Nine digits at most keep value below 10^9, which fits even a 32-bit long. Leading zeros
    // pass: "007" names slide 7.
    if (target.empty() || target.size() > 9) return false;
    long value = 0;
    for (wchar_t c : target) {
        if (c < L'0' || c > L'9') return false;
        value = value * 10 + (c - L'0');
    }
    return value >= 1 && value <= slideCount;
}

bool IsRegularFile(const std::string& path) {
    struct stat st;
    return ::lstat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode);
}

bool IsFolder(const std::string& path) {
    struct stat st;
    return ::lstat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

}  // namespace

long LastRelationNumber(const SlideRelations& relations) { return static_cast<long>(relations.entries.size()) + 1; }

long AppendLinkRelation(SlideRelations& relations, const CHyperLink& link) {
    switch (link.m_linkType) {
        case 1:
        case 2:
            if (link.m_target.empty()) return 0;
            break;
        case 3:
            if (!IsSlideOfJob(link.m_target, relations.slideCount)) return 0;
            break;
        default: return 0;
    }
    // The link type serves as the relationship kind, the numbers being the same. Equal targets are
    // not merged: two links to one address get two entries and two ids.
    relations.entries.emplace_back(static_cast<unsigned long>(link.m_linkType), link.m_target);
    return LastRelationNumber(relations);
}

std::wstring WebTarget(const std::wstring& target) { return HasScheme(target) ? target : L"http://" + target; }

std::wstring MailTarget(const std::wstring& target) {
    return StartsWithNoCase(target, L"mailto:") ? target : L"mailto:" + target;
}

namespace {
// The scale of the slide being written; each thread writes its own job.
thread_local float g_slideScale = 1.0f;
}  // namespace

float SlideScale(float width, float height) {
    // A page of 8064 x 4032 points gets 0.5. If both sides are NaN, the negated comparison below
    // still gives 1.
    const float side = std::fmax(width, height);
    // A page of no size, or of none a float can say, is written as it is.
    if (!(side > kLargestSlideSide) || std::isinf(side)) return 1.0f;
    return kLargestSlideSide / side;
}

CSlideScaleScope::CSlideScaleScope(float scale) : m_previous(g_slideScale) {
    // An unusable scale falls back to 1, not to the enclosing scope's. The destructor puts back
    // what was found here, so scopes must end in reverse order and on the thread that opened them.
    g_slideScale = scale > 0 && std::isfinite(scale) ? scale : 1.0f;
}

CSlideScaleScope::~CSlideScaleScope() { g_slideScale = m_previous; }

float SlidePoints(float points) { return points * g_slideScale; }

long long PointsToEmu(float points) {
    // 72 points give 914400 at scale 1 and 457200 at scale 0.5. NaN is caught first because it
    // would fail both limit tests and reach the cast.
    const float emu = SlidePoints(points) * 12700.0f;
    if (std::isnan(emu)) return 0;
    // DrawingML's coordinates lie within about +-2.7 x 10^13 EMU; the clamp
    // keeps every written value valid and the conversion defined.
    const long long limit = 27273042316900LL;
    if (emu >= static_cast<float>(limit)) return limit;
    if (emu <= -static_cast<float>(limit)) return -limit;
    return static_cast<long long>(emu);
}

std::wstring POUNDS_TO_UNIT(float points) { return ConvertLongToWstring(static_cast<long>(PointsToEmu(points)), 10); }

bool InitialPptxRes(const char* source, const char* destination) {
    DIR* dir = ::opendir(source);
    if (!dir) return false;
    bool ok = true;
    while (struct dirent* entry = ::readdir(dir)) {
        const std::string name = entry->d_name;
        if (name == "." || name == "..") continue;
        const std::string from = std::string(source) + "/" + name;
        if (IsRegularFile(from)) {
            const std::string to = std::string(destination) + "/" + (name == "temp.rels" ? ".rels" : name);
            // A failed copy is remembered but does not stop the walk, so destination may be partly
            // filled when false is returned.
            if (!copyFile(Utf8ToWide(from), Utf8ToWide(to))) ok = false;
        } else if (IsFolder(from)) {
            const std::string to = std::string(destination) + "/" + name;
            // The subfolder must exist before the recursion copies into it; if it cannot be made,
            // its subtree is skipped.
            if (!CreatePathDir(Utf8ToWide(to)) || !InitialPptxRes(from.c_str(), to.c_str())) ok = false;
        }
        // Links and special files are not part of a skeleton: never followed.
    }
    ::closedir(dir);
    return ok;
}

bool InitialPptxResW(const std::wstring& source, const std::wstring& destination) {
    std::string from, to;
    WideStringToMultiBytesString(source, from);
    WideStringToMultiBytesString(destination, to);
    return InitialPptxRes(from.c_str(), to.c_str());
}

void deletePptDS_StoreFiles(const char* folder) {
    DIR* dir = ::opendir(folder);
    // A folder that cannot be opened is skipped silently, and the rest of the walk goes on.
    if (!dir) return;
    while (struct dirent* entry = ::readdir(dir)) {
        const std::string name = entry->d_name;
        if (name == "." || name == "..") continue;
        const std::string path = std::string(folder) + "/" + name;
        if (IsRegularFile(path)) {
            if (name == ".DS_Store") deleteFile(Utf8ToWide(path));
        } else if (IsFolder(path)) {
            deletePptDS_StoreFiles(path.c_str());
        }
    }
    ::closedir(dir);
}

void deletePptDS_StoreFilesW(std::wstring folder) {
    std::string path;
    WideStringToMultiBytesString(folder, path);
    deletePptDS_StoreFiles(path.c_str());
}

}  // namespace PptxWriter
