/*
 * Tests and measures that help tell where a paragraph starts. The text tests judge a single word
 * by its characters: whether it is a list marker, is set in capitals or ends in CJK script. The
 * width functions measure how much of a word has to stay together at the start of a line. The rest
 * find the left edge of a line or block, taking a line beside an initial to start where the
 * initial does. They read the initials from the page state, where the block's edge is also
 * remembered between calls.
 */
#include "PdfLib/Filters/ParagraphStarts.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "Common/Initials.h"
#include "Common/Script.h"
#include "PdfLib/Filters/TextTree.h"
#include "PdfLib/Geometry/LayoutGeometry.h"

using nsPDFData::CLayout;
using nsPDFData::CTextBox;
using nsPDFData::CTextLine;
using nsPDFData::CTextPage;
using nsPDFData::CTextWord;
using namespace nsTextTree;
using nsScript::IsBullet;
using nsScript::IsCjk;
using nsScript::IsRoman;
using nsScript::RomanUse;

bool IsDigit(wchar_t c) { return c >= L'0' && c <= L'9'; }
bool IsAsciiLetter(wchar_t c) { return (c >= L'a' && c <= L'z') || (c >= L'A' && c <= L'Z'); }

namespace {

// 1 for a capital, -1 for a small letter, 0 for anything else, over the
// scripts that have both (Latin, Greek, Cyrillic); the process runs in the
// "C" locale, whose case tables know ASCII only.
int LetterCase(wchar_t c) {
    if (c >= L'A' && c <= L'Z') return 1;
    if (c >= L'a' && c <= L'z') return -1;
    if (c >= 0xC0 && c <= 0xDE) return c == 0xD7 ? 0 : 1;
    if (c >= 0xDF && c <= 0xFF) return c == 0xF7 ? 0 : -1;
    if (c >= 0x100 && c <= 0x17F) {
        if (c == 0x138 || c == 0x149 || c == 0x17F) return -1;
        const bool oddUpper = (c >= 0x139 && c <= 0x148) || (c >= 0x179 && c <= 0x17E);
        // Pairs alternate here, and which parity is the capital depends on the range: 0x100 is
        // even outside the odd ranges, so a capital; 0x141 is odd inside one, so also a capital.
        return ((c & 1) != 0) == oddUpper ? 1 : -1;
    }
    if (c >= 0x391 && c <= 0x3A9) return 1;
    if (c >= 0x3B1 && c <= 0x3C9) return -1;
    if (c >= 0x400 && c <= 0x42F) return 1;
    if (c >= 0x430 && c <= 0x45F) return -1;
    return 0;
}

// Punctuation that CJK typesetting never puts at the start of a line: the
// character before it moves down with it.
bool NoLineStart(wchar_t c) {
    switch (c) {
    case 0x3001: case 0x3002: case 0xFF0C: case 0xFF0E: case 0xFF1A: case 0xFF1B: case 0xFF01: case 0xFF1F:
    case 0xFF09: case 0x300D: case 0x300F: case 0x3011: case 0x300B: case 0x3009: case 0x201D: case 0x2019:
    case 0x30FC: case 0x2026: case 0x30FB:
        return true;
    default:
        return false;
    }
}

// A numbered item counts to 999 at most: a longer number is a year, a page
// or a quantity.
constexpr size_t kMostMarkerDigits = 3;
// A word in capitals has two of them at least: one alone is a word ("I",
// "A") or an initial.
constexpr int kLeastCapitals = 2;

}  // namespace

// A lone character must be a bullet; anything longer must close with a full stop or bracket. "12."
// and "(12)" pass, "1999." has too many digits, and "()" leaves nothing to number.
bool IsListMarker(const std::wstring& text) {
    if (text.size() == 1) return IsBullet(text[0]);
    if (text.size() < 2) return false;
    const wchar_t close = text.back();
    if (close != L'.' && close != L')') return false;
    std::wstring body = text.substr(0, text.size() - 1);
    // An opening bracket is dropped only when a closing one matches it, so "(a." keeps its bracket
    // and fails the single-letter test.
    if (close == L')' && !body.empty() && body.front() == L'(') body.erase(0, 1);
    if (body.empty()) return false;
    if (std::all_of(body.begin(), body.end(), IsDigit)) return body.size() <= kMostMarkerDigits;
    if (body.size() == 1) return IsAsciiLetter(body[0]);
    return IsRoman(body, RomanUse::ItemNumber);
}

// One small letter rules the word out, while digits and signs count for nothing: "B2B" has two
// capitals and passes, "A4" has one and does not.
bool IsCapitalsWord(const std::wstring& text) {
    int capitals = 0;
    for (wchar_t c : text) {
        const int kind = LetterCase(c);
        if (kind < 0) return false;
        capitals += kind;
    }
    return capitals >= kLeastCapitals;
}

// Answers 0 when the character widths do not match the text one to one.
float LeadingUnitAdvance(const CTextWord& word) {
    const std::wstring& text = word.m_text;
    if (text.empty() || word.m_vecCharSizes.size() != text.size()) return 0;
    float unit = word.m_vecCharSizes[0].sx;
    for (size_t n = 1; n < text.size() && NoLineStart(text[n]); ++n) unit += word.m_vecCharSizes[n].sx;
    return unit;
}

// The share is 1, the whole word, unless it starts with a CJK character. Three characters each 10
// wide, the second a 0x3002, give 20 / 30, about 0.67.
float LeadingUnitShare(const CTextWord& word) {
    const std::wstring& text = word.m_text;
    if (text.size() < 2 || !IsCjk(text[0]) || word.m_vecCharSizes.size() != text.size()) return 1;
    size_t n = 1;
    while (n < text.size() && NoLineStart(text[n])) ++n;
    float unit = 0, all = 0;
    for (size_t k = 0; k < text.size(); ++k) {
        all += word.m_vecCharSizes[k].sx;
        if (k < n) unit += word.m_vecCharSizes[k].sx;
    }
    return all > 0 ? unit / all : 1;
}

bool EndsCjkText(const CTextWord& word) { return !word.m_text.empty() && IsCjk(word.m_text.back()); }

std::vector<CLayout> InitialsOf(const CTextPage& page) {
    std::vector<CLayout> out;
    for (const CTextBox* box : page.m_vecTextBoxes)
        if (box != nullptr && InitialOf(*box) != nullptr) out.push_back(box->m_pText->m_layout);
    return out;
}

// The first initial that matches wins; without one the line's own left edge stands.
float LeftBesideInitial(const CTextLine& line, const CParagraphPage& page) {
    for (const CLayout& initial : page.initials)
        if (StandsBesideInitial(line.m_layout, initial)) return initial.pos.x;
    return Left(&line);
}

// The remembered edge is recognised by the list's storage, its length and its end lines, not by
// positions, so it holds only while the block's lines stay where they are.
float BlockLeftBesideInitials(const std::vector<CTextLine*>& lines, const CParagraphPage& page) {
    CParagraphPage::CBlockLeft& known = page.blockLeft;
    if (!lines.empty() && known.lines == lines.data() && known.count == lines.size() &&
        known.front == lines.front() && known.back == lines.back())
        return known.left;
    float left = 0;
    // Tells the first measured line from the rest; otherwise the starting 0 would win every
    // minimum.
    bool any = false;
    for (const CTextLine* l : lines) {
        if (IsTable(l) || l->m_lstTextWords.empty()) continue;
        left = any ? std::min(left, LeftBesideInitial(*l, page)) : LeftBesideInitial(*l, page);
        any = true;
    }
    if (!lines.empty()) known = {lines.data(), lines.size(), lines.front(), lines.back(), left};
    return left;
}
