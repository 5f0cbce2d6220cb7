#include "PdfLib/Filters/RaisedWords.h"

#include <algorithm>
#include <cmath>
#include <map>
#include <vector>

#include "Common/JobStop.h"
#include "PdfLib/Filters/TextTree.h"

using namespace nsPDFData;
using namespace nsTextTree;

namespace nsRaisedWords {

namespace {

bool HasBaseline(const CTextWord& word) {
    return std::isfinite(word.m_baseline) && word.m_angle == 0 && word.m_font.m_size > 0;
}

// The size of the line's text: the size that most of its characters have;
// the larger on a tie, so that a line of a few long marks and one long word
// still measures against the word.
float TextSize(const std::vector<CTextWord*>& words) {
    std::map<float, size_t> characters;
    for (const CTextWord* w : words) characters[w->m_font.m_size] += std::max<size_t>(1, w->m_text.size());
    float best = 0;
    size_t bestCount = 0;
    for (const auto& entry : characters) {
        if (entry.second >= bestCount) {
            best = entry.first;
            bestCount = entry.second;
        }
    }
    return best;
}

// The baseline of the words of the text size: their middle value, which one
// raised word of that size does not move.
float TextBaseline(const std::vector<CTextWord*>& words, float size) {
    std::vector<float> baselines;
    for (const CTextWord* w : words)
        if (w->m_font.m_size == size) baselines.push_back(w->m_baseline);
    std::nth_element(baselines.begin(), baselines.begin() + baselines.size() / 2, baselines.end());
    return baselines[baselines.size() / 2];
}

}  // namespace

void MarkLine(CTextLine& line) {
    std::vector<CTextWord*> words;
    for (CTextBase* node : line.m_lstTextWords) {
        CTextWord* word = AsWord(node);
        if (word == nullptr) continue;
        word->m_script = 0;
        word->m_scriptSize = 0;
        word->m_baselineShift = 0;
        if (HasBaseline(*word)) words.push_back(word);
    }
    if (words.size() < 2) return;
    const float size = TextSize(words);
    if (!(size > 0)) return;
    const float baseline = TextBaseline(words, size);
    for (CTextWord* word : words) {
        // Up the page is up: baselines grow downward.
        const float shift = baseline - word->m_baseline;
        const float relative = shift / size;
        if (std::fabs(relative) > kMaxShift) continue;
        if (relative < kMinRaise && relative > -kMinLower) continue;
        if (word->m_font.m_size <= kScriptRatio * size) {
            word->m_script = shift > 0 ? 1 : 2;
            word->m_scriptSize = size;
        } else {
            word->m_baselineShift = shift;
        }
    }
}

}  // namespace nsRaisedWords

namespace {

void MarkNode(CTextBase* node);

void MarkTable(CLogicTable* table) {
    for (CLogicUnitCell* cell : table->m_vecCells)
        if (cell != nullptr) MarkNode(cell->m_pContent);
}

void MarkNode(CTextBase* node) {
    if (node == nullptr) return;
    if (IsTable(node)) {
        if (CLogicTable* table = dynamic_cast<CLogicTable*>(node)) MarkTable(table);
        return;
    }
    CTextLine* line = AsLine(node);
    if (line == nullptr) return;
    if (!line->m_lstTextWords.empty()) nsRaisedWords::MarkLine(*line);
    for (CTextBase* child : line->m_lstChildren) MarkNode(child);
}

}  // namespace

void MarkRaisedWords(CTextPage* page) {
    // A cancelled job's page is thrown away: no words are marked.
    if (page == nullptr || StopRequested()) return;
    for (CTextBase* node : page->m_lstTexts) MarkNode(node);
    for (CTextBox* box : page->m_vecTextBoxes)
        if (box != nullptr) MarkNode(box->m_pText);
}
