/*
 * Turns the dots or wide gap before a line's closing page number into one right-aligned tab stop,
 * in two steps over the same line. MarkLeader comes first, flagging the dot words and leaving
 * tkRightDots on the word before them. Once the gaps between the other words are counted,
 * SetLeaderTab reads those marks, or the negative m_spaceCount of a tab, and places the stop. The
 * character tests also serve readers that accept fewer kinds of dots.
 */
#include "PdfLib/Filters/LeaderTab.h"

#include <vector>

#include "Common/Script.h"
#include "PdfLib/Filters/TextTree.h"

using nsPDFData::CTextBase;
using nsPDFData::CTextLine;
using nsPDFData::CTextWord;
using namespace nsTextTree;

namespace nsLeaderTab {

namespace {

// One character that is no dot makes the whole count 0, as does an empty text; two full stops and
// an ellipsis give 5.
int DotCount(const std::wstring& text) {
    int dots = 0;
    for (wchar_t c : text) {
        const int d = DotsOf(c);
        if (d == 0) return 0;
        dots += d;
    }
    return dots;
}

std::vector<CTextWord*> AllWords(CTextLine& line) {
    std::vector<CTextWord*> words;
    for (CTextBase* b : line.m_lstTextWords) {
        if (CTextWord* w = AsWord(b)) words.push_back(w);
    }
    return words;
}

// A leader has at least this many dots: fewer are an ellipsis in the text.
constexpr int kLeaderDots = 3;

}  // namespace

int DotsOf(wchar_t c) {
    switch (c) {
        case L'.':
        case 0x00B7:  // middle dot
        case 0x2024:  // one dot leader
        case 0x22C5:  // dot operator
            return 1;
        case 0x2025:  // two dot leader
            return 2;
        case 0x2026:  // ellipsis
            return 3;
        default:
            return 0;
    }
}

bool IsLeaderChar(wchar_t c, LeaderReader reader) {
    if (DotsOf(c) == 0) return false;
    switch (reader) {
        case LeaderReader::Tab:
            return true;
        case LeaderReader::LineGaps:
            return c == L'.' || c == 0x00B7 || c == 0x2026;
        case LeaderReader::RunOn:
            return c == L'.' || c == 0x2026;
    }
    return false;
}

bool IsLeaderWord(const std::wstring& text, LeaderReader reader) {
    if (text.empty()) return false;
    for (wchar_t c : text)
        if (!IsLeaderChar(c, reader)) return false;
    return true;
}

bool IsLeaderDots(const std::wstring& text) { return DotCount(text) > 0; }

bool IsPageNumber(const std::wstring& text) {
    if (text.empty()) return false;
    bool digits = text.size() <= 5;
    for (wchar_t c : text) digits = digits && c >= L'0' && c <= L'9';
    if (digits) return true;
    return nsScript::IsRoman(text, nsScript::RomanUse::PageNumber);
}

void MarkLeader(CTextLine& line) {
    std::vector<CTextWord*> words = AllWords(line);
    for (CTextWord* w : words) {
        w->m_bLeaderDots = false;
        if (w->m_tabKind == nsPDFData::tkRightDots) w->m_tabKind = nsPDFData::tkLeft;
    }
    // An entry needs a title, dots and a number, so at least three words.
    if (words.size() < 3 || !IsPageNumber(words.back()->m_text)) return;
    size_t first = words.size() - 1;
    int dots = 0;
    // Walks back from the number: for "Intro", ".", "..", "12", first goes from 3 to 1 and dots
    // reaches 3, so "Intro" takes the tab.
    while (first > 0 && DotCount(words[first - 1]->m_text) > 0) {
        --first;
        dots += DotCount(words[first]->m_text);
    }
    // Only dots before the number, or too few for a leader: no entry.
    if (first == 0 || dots < kLeaderDots) return;
    for (size_t i = first; i + 1 < words.size(); ++i) words[i]->m_bLeaderDots = true;
    words[first - 1]->m_tabKind = nsPDFData::tkRightDots;
}

bool SetLeaderTab(CTextLine& line, float tabOrigin) {
    std::vector<CTextWord*> words;
    for (CTextWord* w : AllWords(line)) {
        // Only tkRight is reset; tkRightDots is MarkLeader's result and is still needed below.
        if (w->m_tabKind == nsPDFData::tkRight) w->m_tabKind = nsPDFData::tkLeft;
        if (!w->m_bLeaderDots) words.push_back(w);
    }
    if (words.size() < 2) return false;
    CTextWord* number = words.back();
    CTextWord* before = words[words.size() - 2];
    if (!IsPageNumber(number->m_text)) return false;
    if (before->m_tabKind != nsPDFData::tkRightDots) {
        // Without a leader, blanks or touching words (a count of 0 or more) leave the number as
        // plain text.
        if (before->m_spaceCount >= 0) return false;
        before->m_tabKind = nsPDFData::tkRight;
    }
    // A leader forces the tab even if its gap was counted as blanks.
    before->m_spaceCount = -1;
    // With the number's right at 500 and an origin of 72, the stop is at 428.
    before->m_tabPos = Right(number) - tabOrigin;
    return true;
}

}  // namespace nsLeaderTab
