#pragma once
// Shared by the recognition tests: the fixtures' source words and the
// matching of recognised words against them.

#include <cmath>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "Common/BaseData.h"
#include "Common/CommonFunction.h"

namespace ocrtest {

inline std::string Fixture(const std::string& name) { return std::string(FOLVANE_OCR_FIXTURES) + "/" + name; }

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

}  // namespace ocrtest
