#include "Common/FixedPitch.h"

#include <algorithm>
#include <cmath>

namespace nsFixedPitch {

namespace {

// More blanks than a line of a listing holds stand for a gap that is no run
// of blanks (a tab to a far column, a misplaced word).
constexpr int kMostBlanks = 200;

// How far a word may stand past the widest line, in advances, and still be
// taken to fit: a glyph's side bearings and the rounding of positions.
constexpr float kFitSlack = 0.5f;
// A gap this many advances wide or wider holds two blanks or more.
constexpr float kTwoBlanks = 1.5f;
// The room between two lines of one run, in heights of the upper line.
constexpr float kRunRoom = 0.5f;

std::vector<const nsPDFData::CTextWord*> WordsOf(const nsPDFData::CTextLine& line) {
    std::vector<const nsPDFData::CTextWord*> words;
    for (const nsPDFData::CTextBase* node : line.m_lstTextWords)
        if (const auto* word = dynamic_cast<const nsPDFData::CTextWord*>(node)) words.push_back(word);
    return words;
}

float RightOf(const nsPDFData::CLayout& layout) { return layout.pos.x + layout.siz.sx; }

// The lines [first, end) of one run: whether they are a listing.
bool IsListing(const std::vector<const nsPDFData::CTextLine*>& lines, size_t first, size_t end) {
    float widest = 0;
    for (size_t k = first; k < end; ++k) widest = std::max(widest, RightOf(lines[k]->m_layout));
    for (size_t k = first; k < end; ++k) {
        const std::vector<const nsPDFData::CTextWord*> words = WordsOf(*lines[k]);
        for (size_t w = 1; w < words.size(); ++w) {
            const float advance = Advance(*words[w]);
            if (advance > 0 && words[w]->m_layout.pos.x - RightOf(words[w - 1]->m_layout) >= kTwoBlanks * advance)
                return true;
        }
        if (k + 1 == end) break;
        const std::vector<const nsPDFData::CTextWord*> next = WordsOf(*lines[k + 1]);
        if (next.empty()) continue;
        const float advance = Advance(*next.front());
        if (!(advance > 0)) continue;
        const float wanted = advance * static_cast<float>(1 + next.front()->m_text.size());
        if (RightOf(lines[k]->m_layout) + wanted <= widest + kFitSlack * advance) return true;
    }
    return false;
}

}  // namespace

std::vector<bool> ListingLines(const std::vector<const nsPDFData::CTextLine*>& lines) {
    std::vector<bool> listing(lines.size(), false);
    for (size_t first = 0; first < lines.size();) {
        if (!IsFixedPitchLine(*lines[first])) {
            ++first;
            continue;
        }
        size_t end = first + 1;
        while (end < lines.size() && IsFixedPitchLine(*lines[end])) {
            const nsPDFData::CLayout& above = lines[end - 1]->m_layout;
            const nsPDFData::CLayout& below = lines[end]->m_layout;
            if (!(below.pos.y > above.pos.y) || below.pos.y - (above.pos.y + above.siz.sy) > kRunRoom * above.siz.sy)
                break;
            ++end;
        }
        if (IsListing(lines, first, end))
            for (size_t k = first; k < end; ++k) listing[k] = true;
        first = end;
    }
    return listing;
}

bool IsFixedPitchWord(const nsPDFData::CTextWord& word) { return word.m_font.m_psName == L"CourierNewPSMT"; }

bool IsFixedPitchLine(const nsPDFData::CTextLine& line) {
    bool any = false;
    for (const nsPDFData::CTextBase* node : line.m_lstTextWords) {
        const auto* word = dynamic_cast<const nsPDFData::CTextWord*>(node);
        if (!word) continue;
        if (!IsFixedPitchWord(*word)) return false;
        any = true;
    }
    return any;
}

float Advance(const nsPDFData::CTextWord& word) {
    if (word.m_text.empty() || !(word.m_layout.siz.sx > 0) || !std::isfinite(word.m_layout.siz.sx)) return 0;
    return word.m_layout.siz.sx / static_cast<float>(word.m_text.size());
}

int Blanks(float gap, float advance) {
    if (!(advance > 0) || !(gap > 0) || !std::isfinite(gap)) return 1;
    const float blanks = std::round(gap / advance);
    if (!(blanks >= 1)) return 1;
    return blanks > kMostBlanks ? kMostBlanks : static_cast<int>(blanks);
}

}  // namespace nsFixedPitch
