#include "PdfLib/Filters/RightToLeft.h"

#include <unordered_map>
#include <vector>

#include "Common/Bidi.h"
#include "Common/JobStop.h"
#include "PdfLib/Filters/TextTree.h"

using namespace nsPDFData;
using namespace nsTextTree;

namespace nsRightToLeft {

namespace {

// What stands after a word on its line: blanks or a tab, and how they are
// spaced; it goes with the gap when the words change order.
struct CGapAfter {
    int spaceCount = 1;
    float tabPos = 0;
    int tabKind = 0;
    float spaceSpacing = 0;
    int blankScale = 0;
};

CGapAfter GapOf(const CTextWord& word) {
    return CGapAfter{word.m_spaceCount, word.m_tabPos, word.m_tabKind, word.m_spaceSpacing, word.m_blankScale};
}

void SetGap(CTextWord& word, const CGapAfter& gap) {
    word.m_spaceCount = gap.spaceCount;
    word.m_tabPos = gap.tabPos;
    word.m_tabKind = gap.tabKind;
    word.m_spaceSpacing = gap.spaceSpacing;
    word.m_blankScale = gap.blankScale;
}

// The presentation forms of a word's text as their letters, each letter
// taking an even share of its form's box.
void ToBaseLetters(CTextWord& word) {
    const bool sized = word.m_vecCharSizes.size() == word.m_text.size();
    std::wstring text;
    std::vector<CSize> sizes;
    for (size_t i = 0; i < word.m_text.size(); ++i) {
        const std::wstring letters = nsBidi::BaseLetters(word.m_text[i]);
        text += letters;
        if (!sized) continue;
        CSize share = word.m_vecCharSizes[i];
        share.sx /= static_cast<float>(letters.size());
        sizes.insert(sizes.end(), letters.size(), share);
    }
    word.m_text.swap(text);
    if (sized) word.m_vecCharSizes.swap(sizes);
}

}  // namespace

void ReadLine(CTextLine& line, CReadWords& read) {
    if (!line.m_lstTextWords.empty()) {
        // A copy of a line shares its words: they are read once.
        const auto first = read.find(line.m_lstTextWords.front());
        if (first != read.end()) {
            line.m_bRightToLeft = first->second;
            return;
        }
    }
    std::vector<CTextWord*> words;
    bool any = false;
    for (CTextBase* node : line.m_lstTextWords) {
        CTextWord* word = dynamic_cast<CTextWord*>(node);
        // Only a line of words is read again.
        if (word == nullptr) return;
        words.push_back(word);
        any = any || nsBidi::HasRightToLeft(word->m_text);
    }
    if (!any) {
        for (CTextWord* word : words) read[word] = false;
        return;
    }

    // The line's characters as placed, with one blank or tab for the gap
    // after each word but the last; the last word's gap is the line's end
    // and goes to the word read last. owner says whose each character is:
    // a word's, or (from words.size() on) the gap after a word.
    std::wstring placed;
    std::vector<size_t> owner;
    for (size_t w = 0; w < words.size(); ++w) {
        placed += words[w]->m_text;
        owner.insert(owner.end(), words[w]->m_text.size(), w);
        if (w + 1 == words.size() || words[w]->m_spaceCount == 0) continue;
        placed += words[w]->m_spaceCount < 0 ? L'\t' : L' ';
        owner.push_back(words.size() + w);
    }
    bool rightToLeft = false;
    std::vector<unsigned char> levels;
    const std::vector<size_t> order = nsBidi::ReadingOrder(placed, &rightToLeft, &levels);

    // Where each word's characters sit in placed.
    std::vector<size_t> start(words.size(), 0);
    for (size_t p = placed.size(); p-- > 0;)
        if (owner[p] < words.size()) start[owner[p]] = p;

    // The words in the order their first character is read, each with its
    // characters as read; the gap read after a word is its gap.
    std::vector<CGapAfter> gaps(words.size());
    for (size_t w = 0; w < words.size(); ++w) gaps[w] = GapOf(*words[w]);
    std::vector<size_t> readOrder;
    std::vector<bool> met(words.size(), false);
    std::vector<std::wstring> texts(words.size());
    std::vector<std::vector<CSize>> sizes(words.size());
    std::vector<bool> rtlWord(words.size(), false);
    std::vector<CGapAfter> gapAfter(words.size(), CGapAfter{0});
    for (size_t k = 0; k < order.size(); ++k) {
        const size_t p = order[k];
        const size_t who = owner[p];
        if (who >= words.size()) {
            if (!readOrder.empty()) gapAfter[readOrder.back()] = gaps[who - words.size()];
            continue;
        }
        if (!met[who]) {
            met[who] = true;
            readOrder.push_back(who);
        }
        CTextWord& word = *words[who];
        const size_t index = p - start[who];
        texts[who] += word.m_text[index];
        if (word.m_vecCharSizes.size() == word.m_text.size()) sizes[who].push_back(word.m_vecCharSizes[index]);
        if (levels[p] % 2 == 1) rtlWord[who] = true;
    }
    // A word without characters stays on the line, after the words read.
    for (size_t w = 0; w < words.size(); ++w)
        if (!met[w]) readOrder.push_back(w);
    gapAfter[readOrder.back()] = gaps[words.size() - 1];

    line.m_lstTextWords.clear();
    for (size_t who : readOrder) {
        CTextWord& word = *words[who];
        word.m_text.swap(texts[who]);
        if (word.m_vecCharSizes.size() == word.m_text.size()) word.m_vecCharSizes.swap(sizes[who]);
        SetGap(word, gapAfter[who]);
        word.m_bRightToLeft = rtlWord[who];
        ToBaseLetters(word);
        line.m_lstTextWords.push_back(&word);
        read[&word] = rightToLeft;
    }
    line.m_bRightToLeft = rightToLeft;
}

}  // namespace nsRightToLeft

namespace {

void ReadNode(CTextBase* node, nsRightToLeft::CReadWords& read);

void ReadTable(CLogicTable* table, nsRightToLeft::CReadWords& read) {
    for (CLogicUnitCell* cell : table->m_vecCells)
        if (cell != nullptr) ReadNode(cell->m_pContent, read);
}

// A node with lines reads right to left when more of them do than not.
void ReadNode(CTextBase* node, nsRightToLeft::CReadWords& read) {
    if (node == nullptr) return;
    if (IsTable(node)) {
        if (CLogicTable* table = dynamic_cast<CLogicTable*>(node)) ReadTable(table, read);
        return;
    }
    CTextLine* line = AsLine(node);
    if (line == nullptr) return;
    if (!line->m_lstTextWords.empty()) nsRightToLeft::ReadLine(*line, read);
    if (line->m_lstChildren.empty()) return;
    size_t rightToLeft = 0, others = 0;
    for (CTextBase* child : line->m_lstChildren) {
        ReadNode(child, read);
        const CTextLine* inner = AsLine(child);
        if (inner == nullptr || IsTable(child)) continue;
        if (inner->m_bRightToLeft)
            ++rightToLeft;
        else
            ++others;
    }
    line->m_bRightToLeft = rightToLeft > others;
}

}  // namespace

void PutRightToLeftInReadingOrder(CTextPage* page) {
    // A cancelled job's page is thrown away.
    if (page == nullptr || StopRequested()) return;
    nsRightToLeft::CReadWords read;
    for (CTextBase* node : page->m_lstTexts) ReadNode(node, read);
    for (CTextBox* box : page->m_vecTextBoxes)
        if (box != nullptr && !box->m_bVerticalWriting) ReadNode(box->m_pText, read);
}
