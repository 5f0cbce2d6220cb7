#include "PdfLib/Filters/ListMarkers.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "PdfLib/Filters/LineFit.h"
#include "PdfLib/Filters/ParagraphStarts.h"
#include "PdfLib/Filters/TextTree.h"

using nsPDFData::CTextLine;
using nsPDFData::CTextWord;
using namespace nsTextTree;
using namespace nsLineFit;

namespace {

// A lettered item's text stands off its marker by more than a blank: six
// tenths of an em (a blank is a quarter to a third of one).
constexpr float kLetteredMarkerGapEm = 0.6f;
// A line number has five digits at most: listings run to 99,999 lines.
constexpr size_t kMostLineNumberDigits = 5;

// The number a line starts with, standing apart from the text after it; -1
// for none.
long LineNumber(const CTextLine& line) {
    const CTextWord* first = FirstWord(&line);
    const CTextWord* second = SecondWord(&line);
    if (first == nullptr || second == nullptr || !(Left(second) > Right(first))) return -1;
    const std::wstring& t = first->m_text;
    if (t.empty() || t.size() > kMostLineNumberDigits || !std::all_of(t.begin(), t.end(), IsDigit)) return -1;
    return std::stol(t);
}

}  // namespace

bool StartsWithListMarker(const CTextLine& line) {
    const CTextWord* first = FirstWord(&line);
    const CTextWord* second = SecondWord(&line);
    // The marker stands apart: a word of its own, with text after it.
    if (first == nullptr || second == nullptr || !IsListMarker(first->m_text) || !(Left(second) > Right(first)))
        return false;
    // A letter and a full stop also end a sentence ("the array A. See"): a
    // lettered item's text stands further off than a blank, as a list sets
    // it (a tab, a label's width).
    const bool lettered = std::any_of(first->m_text.begin(), first->m_text.end(), IsAsciiLetter);
    return !lettered || Left(second) - Right(first) > kLetteredMarkerGapEm * first->m_font.m_size;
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

bool ContinuesLineNumbers(const CTextLine& prev, const CTextLine& q) {
    const long n = LineNumber(prev);
    return n >= 0 && LineNumber(q) == n + 1;
}

bool StartsItemAfterShortLine(const std::vector<CTextLine*>& lines, const CTextLine& prev, const CTextLine& q,
                              GetStringWidthFunc measure, const CParagraphPage& page) {
    CTextWord* lead = FirstWord(&q);
    CTextWord* end = LastWord(&prev);
    if (lead == nullptr || end == nullptr) return false;
    if (!IsCapitalsWord(lead->m_text) && !(lead->m_font.m_bBold && !end->m_font.m_bBold)) return false;
    if (!AtSameEdge(LeftBesideInitial(q, page), BlockLeftBesideInitials(lines, page))) return false;
    const float width = LeadWidthOf(*lead, kShortLineRule.lead, measure);
    const float blank = BlankAfter(*end, kShortLineRule.blank, measure);
    // Two lines of justified text end together: prev is no short line then,
    // however far the block's widest line reaches.
    if (AtSameEdge(Right(&prev), Right(&q), blank)) return false;
    return NextWordFits(Right(&prev), blank, width, WidestRight(lines), kShortLineRule.slack);
}
