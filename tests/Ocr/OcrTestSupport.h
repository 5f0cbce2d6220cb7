#pragma once
// Shared by the recognition tests: the fixtures' source words, the
// matching of recognised words against them, and the user's grids on the
// scans.

#include <dirent.h>
#include <stdlib.h>

#include <cmath>
#include <cstdlib>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "Common/BaseData.h"
#include "Common/CommonFunction.h"
#include "PdfLib/Tables/TableLines.h"
#include "Platform/TempFolder.h"

namespace ocrtest {

inline std::string Fixture(const std::string& name) { return std::string(FOLVANE_OCR_FIXTURES) + "/" + name; }

// A new folder under the temporary folder, ending in "/"; empty on failure.
inline std::string MakeFolder(const char* name) {
    std::string pattern = WideToUtf8(GetTemporaryFolder()) + "/" + name + "-XXXXXX";
    return ::mkdtemp(&pattern[0]) ? pattern + "/" : std::string();
}

// The number of entries of a folder.
inline size_t FilesIn(const std::string& folder) {
    size_t n = 0;
    if (DIR* dir = ::opendir(folder.c_str())) {
        while (dirent* entry = ::readdir(dir))
            if (std::string(entry->d_name) != "." && std::string(entry->d_name) != "..") ++n;
        ::closedir(dir);
    }
    return n;
}

// One word of a fixture's source page, in points from the upright page's
// top-left corner.
struct SourceWord {
    int page = 0;
    std::string text;
    float x = 0, baseline = 0, size = 0;
    std::string font;
};

inline std::vector<SourceWord> SourceWords(const std::string& name, int page) {
    std::vector<SourceWord> words;
    std::ifstream in(Fixture(name + ".words.tsv"));
    std::string line;
    while (std::getline(in, line)) {
        std::istringstream fields(line);
        SourceWord w;
        std::string x, baseline, size;
        std::getline(fields, x, '\t');
        w.page = std::atoi(x.c_str());
        std::getline(fields, w.text, '\t');
        std::getline(fields, x, '\t');
        std::getline(fields, baseline, '\t');
        std::getline(fields, size, '\t');
        std::getline(fields, w.font, '\t');
        w.x = std::strtof(x.c_str(), nullptr);
        w.baseline = std::strtof(baseline.c_str(), nullptr);
        w.size = std::strtof(size.c_str(), nullptr);
        if (w.page == page) words.push_back(w);
    }
    return words;
}

// Letters and digits only, so that "rain." matches "rain".
inline std::string Bare(const std::string& text) {
    std::string out;
    for (unsigned char c : text)
        if (std::isalnum(c) || c >= 0x80) out += static_cast<char>(c);
    return out;
}

inline std::string Bare(const std::wstring& text) { return Bare(WideToUtf8(text)); }

// The share of words of expected found in found, in order, each found word
// used once (a longest common subsequence over bare words).
inline double Recall(const std::vector<std::string>& expected, const std::vector<std::string>& found) {
    if (expected.empty()) return 1;
    std::vector<std::vector<int>> t(expected.size() + 1, std::vector<int>(found.size() + 1, 0));
    for (size_t i = 1; i <= expected.size(); ++i)
        for (size_t j = 1; j <= found.size(); ++j)
            t[i][j] = Bare(expected[i - 1]) == Bare(found[j - 1]) ? t[i - 1][j - 1] + 1
                                                                 : std::max(t[i - 1][j], t[i][j - 1]);
    return static_cast<double>(t[expected.size()][found.size()]) / expected.size();
}

// The share of expected words found, each found word used once, in any
// order: text boxes and sheets do not come back in reading order.
inline double BagRecall(const std::vector<std::string>& expected, const std::vector<std::string>& found) {
    std::map<std::string, int> printed;
    for (const std::string& w : found) ++printed[Bare(w)];
    int hits = 0;
    for (const std::string& w : expected)
        if (printed[Bare(w)]-- > 0) ++hits;
    return expected.empty() ? 1 : static_cast<double>(hits) / expected.size();
}

// The words of the ruled 3 x 3 table on page 5 of the scans, by row.
const char* const kTableWords[3][3] = {{"Name", "Colour", "Count"}, {"Apple", "Green", "Seven"},
                                       {"Plum", "Purple", "Twelve"}};

// The user's grid of that table: its frame and inner lines at the source's
// ruling positions. Caller owns the result.
inline nsPDFData::CGrid* TableGrid() {
    nsPDFData::CGrid* grid = new nsPDFData::CGrid();
    grid->m_pageNum = 5;
    grid->m_gridType = 1;
    grid->m_layout.pos = nsPDFData::CPoint{100, 120};
    grid->m_layout.siz = nsPDFData::CSize{450, 120};
    for (float y : {120.0f, 160.0f, 200.0f, 240.0f}) grid->m_lstHoriLines.push_back(CreateFakeLineObject(100, y, 450, 1));
    for (float x : {100.0f, 250.0f, 400.0f, 550.0f}) grid->m_lstVertLines.push_back(CreateFakeLineObject(x, 120, 1, 120));
    grid->m_pTopLine = grid->m_lstHoriLines.front();
    grid->m_pBottomLine = grid->m_lstHoriLines.back();
    grid->m_pLeftLine = grid->m_lstVertLines.front();
    grid->m_pRightLine = grid->m_lstVertLines.back();
    return grid;
}

// The picture area of the sideways scan's page 2, on the unturned
// (landscape) page: the upright area (360, 380, 150, 100) turned back a
// quarter. Caller owns the result.
inline nsPDFData::CGrid* PictureArea() {
    nsPDFData::CGrid* grid = new nsPDFData::CGrid();
    grid->m_pageNum = 2;
    grid->m_gridType = 2;
    grid->m_layout.pos = nsPDFData::CPoint{380, 102};
    grid->m_layout.siz = nsPDFData::CSize{100, 150};
    return grid;
}

}  // namespace ocrtest
