#include "PdfLib/Filters/FirstLines.h"

#include <cmath>
#include <vector>

#include "Common/Script.h"
#include "PdfLib/Filters/LineFit.h"
#include "PdfLib/Filters/ParagraphStarts.h"
#include "PdfLib/Filters/TextTree.h"

using nsPDFData::CTextLine;
using nsPDFData::CTextWord;
using namespace nsTextTree;
using namespace nsLineFit;
using nsScript::IsBullet;
using nsScript::IsCjk;

namespace {

// A line of CJK text ends its paragraph when the next line's first unit
// (no blank between) would have fitted by more than the producer's rounding.
constexpr FitRule kCjkEndRule{LeadWidth::UnitOfAdvances, BlankBefore::None, kPositionRounding};

}  // namespace

bool BeginsCjkParagraph(const std::vector<CTextLine*>& lines, const CTextLine& first, const CTextLine& prev,
                        const CTextLine& q, const CParagraphPage& page) {
    const CTextWord* end = LastWord(&prev);
    const CTextWord* lead = FirstWord(&q);
    if (end == nullptr || lead == nullptr || end->m_text.empty() || lead->m_text.empty()) return false;
    if (!IsCjk(end->m_text.back()) || !IsCjk(lead->m_text.front())) return false;
    if (lead->m_vecCharSizes.size() != lead->m_text.size()) return false;
    if (NextWordFits(Right(&prev), 0, LeadingUnitAdvance(*lead), WidestRight(lines), kCjkEndRule.slack)) return true;
    if (&prev != &first) return false;
    const float left = LeftBesideInitial(first, page);
    return left > BlockLeftBesideInitials(lines, page) + kSameEdge &&
           std::fabs(LeftBesideInitial(q, page) - left) < kSameEdge;
}

bool BeginsAtFirstLineIndent(const std::vector<CTextLine*>& lines, size_t j, GetStringWidthFunc measure,
                             const CParagraphPage& page) {
    if (j == 0 || j + 1 >= lines.size()) return false;
    const CTextLine* first = lines[j - 1];
    const CTextLine* q = lines[j];
    const CTextLine* next = lines[j + 1];
    if (IsTable(first) || IsTable(q) || IsTable(next) || !(Top(next) > Top(q))) return false;
    const float left = LeftBesideInitial(*first, page);
    if (!(LeftBesideInitial(*q, page) > left + kSameEdge) ||
        !(std::fabs(LeftBesideInitial(*next, page) - left) < kSameEdge))
        return false;
    // A list item's first line (a marker, or a leading dash or bullet) and
    // its continuation set with a small hanging indent look the same; a
    // paragraph's first-line indent is an em or more.
    const CTextWord* start = FirstWord(first);
    const CTextWord* indented = FirstWord(q);
    // Only CJK text: Latin lists set their items' continuation lines with a
    // hanging indent of an em as often, without any marker on the page.
    if (indented == nullptr || indented->m_text.empty() || !IsCjk(indented->m_text[0])) return false;
    if (start == nullptr || indented == nullptr || start->m_text.empty() || IsListMarker(start->m_text) ||
        IsBullet(start->m_text[0]) || start->m_text[0] == L'-')
        return false;
    if (LeftBesideInitial(*q, page) - left < kFirstLineIndentEm * indented->m_font.m_size) return false;
    // q runs on into next: next's first word would not have fitted on q.
    // Otherwise q may be the last line of an item set with a hanging
    // indent, or a line of a listing.
    CTextWord* end = LastWord(q);
    CTextWord* lead = FirstWord(next);
    if (end == nullptr || lead == nullptr) return false;
    return !NextWordFits(Right(q), *end, *lead, WidestRight(lines), kRunOnRule, measure);
}

bool BeginsAtSharedIndent(const std::vector<CTextLine*>& lines, size_t j, GetStringWidthFunc measure,
                          const CParagraphPage& page) {
    if (j == 0 || j >= lines.size()) return false;
    const CTextLine* first = lines[j - 1];
    const CTextLine* q = lines[j];
    if (IsTable(first) || IsTable(q)) return false;
    CTextWord* end = LastWord(first);
    CTextWord* lead = FirstWord(q);
    if (end == nullptr || lead == nullptr) return false;
    const float bodyLeft = BlockLeftBesideInitials(lines, page);
    const float left = LeftBesideInitial(*first, page);
    if (left - bodyLeft < kFirstLineIndentEm * TextSizeOf(*q) || !AtSameEdge(LeftBesideInitial(*q, page), left))
        return false;
    // first itself stands at a first-line indent: the line before it is at
    // the block's left or at that indent too. A term of a list, wrapped at
    // its own indent below a line set further in, does not.
    if (j < 2 || IsTable(lines[j - 2])) return false;
    const float above = LeftBesideInitial(*lines[j - 2], page);
    if (!AtSameEdge(above, bodyLeft) && !AtSameEdge(above, left)) return false;
    // first is short: q's first word would have fitted on it.
    const float right = WidestRight(lines);
    if (NextWordFits(Right(first), *end, *lead, right, kShortLineRule, measure)) return true;
    // q is full and goes on at the block's left: its own paragraph's first
    // line.
    if (j + 1 >= lines.size()) return false;
    const CTextLine* next = lines[j + 1];
    if (IsTable(next) || !(Top(next) > Top(q)) || !AtSameEdge(LeftBesideInitial(*next, page), bodyLeft)) return false;
    CTextWord* qEnd = LastWord(q);
    CTextWord* nextLead = FirstWord(next);
    return qEnd != nullptr && nextLead != nullptr && !NextWordFits(Right(q), *qEnd, *nextLead, right, kRunOnRule, measure);
}
