#include "PdfLib/Filters/ParagraphStarts.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "Common/Initials.h"
#include "PdfLib/Filters/LineFit.h"
#include "PdfLib/Filters/TextTree.h"
#include "PdfLib/Geometry/LayoutGeometry.h"

using nsPDFData::CLayout;
using nsPDFData::CTextBox;
using nsPDFData::CTextLine;
using nsPDFData::CTextPage;
using nsPDFData::CTextWord;
using namespace nsTextTree;
using namespace nsLineFit;

namespace {

// The initials of the page being formatted; the paragraph building runs on
// one page at a time.
std::vector<CLayout> g_initials;

bool IsDigit(wchar_t c) { return c >= L'0' && c <= L'9'; }
bool IsAsciiLetter(wchar_t c) { return (c >= L'a' && c <= L'z') || (c >= L'A' && c <= L'Z'); }
bool IsRoman(const std::wstring& s) {
    if (s.empty() || s.size() > 4) return false;
    const bool lower = s[0] >= L'a';
    for (wchar_t c : s) {
        const wchar_t u = lower ? c : static_cast<wchar_t>(c + (L'a' - L'A'));
        if (u != L'i' && u != L'v' && u != L'x') return false;
        if ((c >= L'a') != lower) return false;
    }
    return true;
}

bool IsBullet(wchar_t c) {
    switch (c) {
    case 0x2022:  // bullet
    case 0x2023:  // triangular bullet
    case 0x2043:  // hyphen bullet
    case 0x2219:  // bullet operator
    case 0x25AA:  // small black square
    case 0x25A0:  // black square
    case 0x25A1:  // white square
    case 0x25CF:  // black circle
    case 0x25CB:  // white circle
    case 0x25E6:  // white bullet
    case 0x25BA:  // black right-pointing pointer
    case 0x27A2:  // arrowhead
    case 0xF0B7:  // the Symbol font's bullet, as Word writes it
    case 0xF0A7:  // the Wingdings square
    case L'*':
        return true;
    default:
        return false;
    }
}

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

float BlockRight(const std::vector<CTextLine*>& lines) {
    float right = 0;
    for (const CTextLine* l : lines) right = std::max(right, Right(l));
    return right;
}

float BlockLeft(const std::vector<CTextLine*>& lines) {
    float left = 0;
    bool any = false;
    for (const CTextLine* l : lines) {
        if (IsTable(l) || l->m_lstTextWords.empty()) continue;
        left = any ? std::min(left, LeftBesideInitial(*l)) : LeftBesideInitial(*l);
        any = true;
    }
    return left;
}

// A line of Latin text is short when the next line's first word would have
// fitted after it within the block's widest line. The measured width stands
// for the page's width of the word only as far as the fonts agree; the
// word's own box says what it took on the page.
constexpr FitRule kShortLineRule{LeadWidth::MeasuredWithinBox, BlankBefore::Measured, 0};
// A line of CJK text ends its paragraph when the next line's first unit
// (no blank between) would have fitted by more than the producer's rounding.
constexpr FitRule kCjkEndRule{LeadWidth::UnitOfAdvances, BlankBefore::None, kPositionRounding};
// A first line runs on into the next when that line's first unit would not
// have fitted on it.
constexpr FitRule kRunOnRule{LeadWidth::UnitOfBox, BlankBefore::NoneAfterCjk, 0};

// A paragraph's first-line indent is an em or more; four fifths of one
// leave room for the side bearings of the letters at either edge.
constexpr float kFirstLineIndentEm = 0.8f;

CTextWord* SecondWord(const CTextLine& line) {
    if (line.m_lstTextWords.size() < 2) return nullptr;
    return AsWord(*std::next(line.m_lstTextWords.begin()));
}

}  // namespace

bool IsListMarker(const std::wstring& text) {
    if (text.size() == 1) return IsBullet(text[0]);
    if (text.size() < 2) return false;
    const wchar_t close = text.back();
    if (close != L'.' && close != L')') return false;
    std::wstring body = text.substr(0, text.size() - 1);
    if (close == L')' && !body.empty() && body.front() == L'(') body.erase(0, 1);
    if (body.empty()) return false;
    if (std::all_of(body.begin(), body.end(), IsDigit)) return body.size() <= 3;
    if (body.size() == 1) return IsAsciiLetter(body[0]);
    return IsRoman(body);
}

bool StartsWithListMarker(const CTextLine& line) {
    const CTextWord* first = FirstWord(&line);
    const CTextWord* second = SecondWord(line);
    // The marker stands apart: a word of its own, with text after it.
    if (first == nullptr || second == nullptr || !IsListMarker(first->m_text) || !(Left(second) > Right(first)))
        return false;
    // A letter and a full stop also end a sentence ("the array A. See"): a
    // lettered item's text stands further off than a blank, as a list sets
    // it (a tab, a label's width).
    const bool lettered = std::any_of(first->m_text.begin(), first->m_text.end(), IsAsciiLetter);
    return !lettered || Left(second) - Right(first) > 0.6f * first->m_font.m_size;
}

bool TabOnlyAfterListMarker(const CTextLine& line) {
    if (!StartsWithListMarker(line)) return false;
    bool first = true;
    for (nsPDFData::CTextBase* b : line.m_lstTextWords) {
        const CTextWord* w = AsWord(b);
        if (w != nullptr && !first && w->m_spaceCount < 0 && w != LastWord(&line)) return false;
        first = false;
    }
    return true;
}

namespace {

// The number a line starts with, standing apart from the text after it; -1
// for none.
long LineNumber(const CTextLine& line) {
    const CTextWord* first = FirstWord(&line);
    const CTextWord* second = SecondWord(line);
    if (first == nullptr || second == nullptr || !(Left(second) > Right(first))) return -1;
    const std::wstring& t = first->m_text;
    if (t.empty() || t.size() > 5 || !std::all_of(t.begin(), t.end(), IsDigit)) return -1;
    return std::stol(t);
}

}  // namespace

bool ContinuesLineNumbers(const CTextLine& prev, const CTextLine& q) {
    const long n = LineNumber(prev);
    return n >= 0 && LineNumber(q) == n + 1;
}

bool IsCapitalsWord(const std::wstring& text) {
    int capitals = 0;
    for (wchar_t c : text) {
        const int kind = LetterCase(c);
        if (kind < 0) return false;
        capitals += kind;
    }
    return capitals >= 2;
}

bool StartsItemAfterShortLine(const std::vector<CTextLine*>& lines, const CTextLine& prev, const CTextLine& q,
                              GetStringWidthFunc measure) {
    CTextWord* lead = FirstWord(&q);
    CTextWord* end = LastWord(&prev);
    if (lead == nullptr || end == nullptr) return false;
    if (!IsCapitalsWord(lead->m_text) && !(lead->m_font.m_bBold && !end->m_font.m_bBold)) return false;
    if (!AtSameEdge(LeftBesideInitial(q), BlockLeft(lines))) return false;
    const float width = LeadWidthOf(*lead, kShortLineRule.lead, measure);
    const float blank = BlankAfter(*end, kShortLineRule.blank, measure);
    // Two lines of justified text end together: prev is no short line then,
    // however far the block's widest line reaches.
    if (AtSameEdge(Right(&prev), Right(&q), blank)) return false;
    return NextWordFits(Right(&prev), blank, width, BlockRight(lines), kShortLineRule.slack);
}

namespace {

float SizeOf(const CTextLine& line) {
    const CTextWord* w = FirstWord(&line);
    return w != nullptr && w->m_font.m_size > 0 ? w->m_font.m_size : 10;
}

// q's first word would not have fitted on prev within right: prev is full.
bool FullBefore(const CTextLine& prev, const CTextLine& q, float right, GetStringWidthFunc measure) {
    CTextWord* end = LastWord(&prev);
    CTextWord* lead = FirstWord(&q);
    if (end == nullptr || lead == nullptr) return true;
    return !NextWordFits(Right(&prev), *end, *lead, right, kShortLineRule, measure);
}

bool Pairable(const CTextLine* a, const CTextLine* b) {
    return !IsTable(a) && !IsTable(b) && !a->m_lstTextWords.empty() && !b->m_lstTextWords.empty() &&
           Top(b) > Top(a) && std::fabs(SizeOf(*a) - SizeOf(*b)) < 0.1f * SizeOf(*a);
}

float Median(std::vector<float> v) {
    if (v.empty()) return 0;
    std::sort(v.begin(), v.end());
    return v[v.size() / 2];
}

}  // namespace

HangingIndent FindHangingIndent(const std::vector<CTextLine*>& lines, GetStringWidthFunc measure) {
    HangingIndent out;
    if (lines.size() < 4) return out;
    const float outer = BlockLeft(lines);
    // Where full lines end: a line that overshoots the measure (a long word
    // or address set out into the margin) does not say where the others end.
    std::vector<float> rights;
    for (const CTextLine* l : lines)
        if (!IsTable(l) && !l->m_lstTextWords.empty()) rights.push_back(Right(l));
    if (rights.size() < 4) return out;
    std::sort(rights.begin(), rights.end());
    const float right = rights[(rights.size() - 1) * 9 / 10];
    // The hang: the indent most lines after an outer line take.
    std::vector<float> indents;
    for (size_t k = 0; k + 1 < lines.size(); ++k) {
        const CTextLine* a = lines[k];
        const CTextLine* b = lines[k + 1];
        if (!Pairable(a, b) || !AtSameEdge(*a, outer)) continue;
        const float d = Left(b) - outer;
        if (d >= 0.5f * SizeOf(*a) && d <= 6 * SizeOf(*a)) indents.push_back(d);
    }
    if (indents.size() < 3) return out;
    const float hang = outer + Median(indents);
    int runs = 0, against = 0;
    std::vector<float> pitches;
    for (size_t k = 0; k + 1 < lines.size(); ++k) {
        const CTextLine* a = lines[k];
        const CTextLine* b = lines[k + 1];
        if (!Pairable(a, b) || !AtSameEdge(*a, outer)) continue;
        const bool full = FullBefore(*a, *b, right, measure);
        if (AtSameEdge(*b, hang)) {
            if (full) {
                ++runs;
                pitches.push_back(Top(b) - Top(a));
            } else {
                ++against;
            }
        } else if (AtSameEdge(*b, outer) && full) {
            ++against;
        }
    }
    if (runs < 3 || runs < 3 * against) return out;
    out.found = true;
    out.outer = outer;
    out.hang = hang;
    out.right = right;
    out.pitch = Median(pitches);
    return out;
}

bool StandsAtHang(const HangingIndent& hang, const CTextLine& line) { return hang.found && AtSameEdge(line, hang.hang); }

HangPlace PlaceInHangingBlock(const HangingIndent& hang, const CTextLine& prev, const CTextLine& q,
                              GetStringWidthFunc measure) {
    if (!hang.found || IsTable(&prev) || IsTable(&q) || q.m_lstTextWords.empty()) return HangPlace::Undecided;
    if (AtSameEdge(q, hang.hang)) {
        // An item's own list at the hang sets its marker off further than
        // a blank: half an em or more.
        const CTextWord* first = FirstWord(&q);
        const CTextWord* second = SecondWord(q);
        if (StartsWithListMarker(q) && second != nullptr && Left(second) - Right(first) >= 0.45f * SizeOf(q))
            return HangPlace::Begins;
        return HangPlace::Continues;
    }
    if (AtSameEdge(q, hang.outer) && AtSameEdge(prev, hang.outer) && FullBefore(prev, q, hang.right, measure) &&
        std::fabs(Top(&q) - Top(&prev) - hang.pitch) <= 0.15f * SizeOf(q))
        return HangPlace::Undecided;
    return HangPlace::Begins;
}

bool IsCjkChar(wchar_t c) {
    return (c >= 0x3000 && c <= 0x30FF) ||  // CJK punctuation, kana
           (c >= 0x3400 && c <= 0x4DBF) || (c >= 0x4E00 && c <= 0x9FFF) || (c >= 0xF900 && c <= 0xFAFF) ||
           (c >= 0xFF00 && c <= 0xFF60) ||  // full-width forms
           (c >= 0x20000 && c <= 0x3FFFF);
}

float LeadingUnitAdvance(const CTextWord& word) {
    const std::wstring& text = word.m_text;
    if (text.empty() || word.m_vecCharSizes.size() != text.size()) return 0;
    float unit = word.m_vecCharSizes[0].sx;
    for (size_t n = 1; n < text.size() && NoLineStart(text[n]); ++n) unit += word.m_vecCharSizes[n].sx;
    return unit;
}

float LeadingUnitShare(const CTextWord& word) {
    const std::wstring& text = word.m_text;
    if (text.size() < 2 || !IsCjkChar(text[0]) || word.m_vecCharSizes.size() != text.size()) return 1;
    size_t n = 1;
    while (n < text.size() && NoLineStart(text[n])) ++n;
    float unit = 0, all = 0;
    for (size_t k = 0; k < text.size(); ++k) {
        all += word.m_vecCharSizes[k].sx;
        if (k < n) unit += word.m_vecCharSizes[k].sx;
    }
    return all > 0 ? unit / all : 1;
}

bool EndsCjkText(const CTextWord& word) { return !word.m_text.empty() && IsCjkChar(word.m_text.back()); }

bool BeginsCjkParagraph(const std::vector<CTextLine*>& lines, const CTextLine& first, const CTextLine& prev,
                        const CTextLine& q) {
    const CTextWord* end = LastWord(&prev);
    const CTextWord* lead = FirstWord(&q);
    if (end == nullptr || lead == nullptr || end->m_text.empty() || lead->m_text.empty()) return false;
    if (!IsCjkChar(end->m_text.back()) || !IsCjkChar(lead->m_text.front())) return false;
    if (lead->m_vecCharSizes.size() != lead->m_text.size()) return false;
    if (NextWordFits(Right(&prev), 0, LeadingUnitAdvance(*lead), BlockRight(lines), kCjkEndRule.slack)) return true;
    if (&prev != &first) return false;
    const float left = LeftBesideInitial(first);
    return left > BlockLeft(lines) + kSameEdge && std::fabs(LeftBesideInitial(q) - left) < kSameEdge;
}

bool BeginsAtFirstLineIndent(const std::vector<CTextLine*>& lines, size_t j, GetStringWidthFunc measure) {
    if (j == 0 || j + 1 >= lines.size()) return false;
    const CTextLine* first = lines[j - 1];
    const CTextLine* q = lines[j];
    const CTextLine* next = lines[j + 1];
    if (IsTable(first) || IsTable(q) || IsTable(next) || !(Top(next) > Top(q))) return false;
    const float left = LeftBesideInitial(*first);
    if (!(LeftBesideInitial(*q) > left + kSameEdge) || !(std::fabs(LeftBesideInitial(*next) - left) < kSameEdge))
        return false;
    // A list item's first line (a marker, or a leading dash or bullet) and
    // its continuation set with a small hanging indent look the same; a
    // paragraph's first-line indent is an em or more.
    const CTextWord* start = FirstWord(first);
    const CTextWord* indented = FirstWord(q);
    // Only CJK text: Latin lists set their items' continuation lines with a
    // hanging indent of an em as often, without any marker on the page.
    if (indented == nullptr || indented->m_text.empty() || !IsCjkChar(indented->m_text[0])) return false;
    if (start == nullptr || indented == nullptr || start->m_text.empty() || IsListMarker(start->m_text) ||
        IsBullet(start->m_text[0]) || start->m_text[0] == L'-')
        return false;
    if (LeftBesideInitial(*q) - left < kFirstLineIndentEm * indented->m_font.m_size) return false;
    // q runs on into next: next's first word would not have fitted on q.
    // Otherwise q may be the last line of an item set with a hanging
    // indent, or a line of a listing.
    CTextWord* end = LastWord(q);
    CTextWord* lead = FirstWord(next);
    if (end == nullptr || lead == nullptr) return false;
    return !NextWordFits(Right(q), *end, *lead, BlockRight(lines), kRunOnRule, measure);
}

void SetPageInitials(const std::vector<CLayout>& initials) { g_initials = initials; }

std::vector<CLayout> InitialsOf(const CTextPage& page) {
    std::vector<CLayout> out;
    for (const CTextBox* box : page.m_vecTextBoxes)
        if (box != nullptr && InitialOf(*box) != nullptr) out.push_back(box->m_pText->m_layout);
    return out;
}

float LeftBesideInitial(const CTextLine& line) {
    for (const CLayout& initial : g_initials)
        if (StandsBesideInitial(line.m_layout, initial)) return initial.pos.x;
    return Left(&line);
}

bool BeginsAtSharedIndent(const std::vector<CTextLine*>& lines, size_t j, GetStringWidthFunc measure) {
    if (j == 0 || j >= lines.size()) return false;
    const CTextLine* first = lines[j - 1];
    const CTextLine* q = lines[j];
    if (IsTable(first) || IsTable(q)) return false;
    CTextWord* end = LastWord(first);
    CTextWord* lead = FirstWord(q);
    if (end == nullptr || lead == nullptr) return false;
    const float bodyLeft = BlockLeft(lines);
    const float left = LeftBesideInitial(*first);
    if (left - bodyLeft < kFirstLineIndentEm * SizeOf(*q) || !AtSameEdge(LeftBesideInitial(*q), left)) return false;
    // first is short: q's first word would have fitted on it.
    const float right = BlockRight(lines);
    if (NextWordFits(Right(first), *end, *lead, right, kShortLineRule, measure)) return true;
    // q is full and goes on at the block's left: its own paragraph's first
    // line.
    if (j + 1 >= lines.size()) return false;
    const CTextLine* next = lines[j + 1];
    if (IsTable(next) || !(Top(next) > Top(q)) || !AtSameEdge(LeftBesideInitial(*next), bodyLeft)) return false;
    CTextWord* qEnd = LastWord(q);
    CTextWord* nextLead = FirstWord(next);
    return qEnd != nullptr && nextLead != nullptr && !NextWordFits(Right(q), *qEnd, *nextLead, right, kRunOnRule, measure);
}
