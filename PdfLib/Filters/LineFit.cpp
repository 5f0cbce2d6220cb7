/*
 * Works out where the next line's first word would have ended had it been set after the line's
 * last word, and compares that with a right edge. A FitRule chooses how the word's width and the
 * blank before it are found; the header's inline helpers then do the sum and the comparison. The
 * other functions supply the edge or text size, or tell whether two lines or words match in
 * position, face, letter spacing or size.
 */
#include "PdfLib/Filters/LineFit.h"

#include <algorithm>
#include <cmath>

#include "PdfLib/Filters/ParagraphStarts.h"
#include "PdfLib/Filters/TextTree.h"
#include "PdfLib/Geometry/LayoutGeometry.h"

using nsPDFData::CTextLine;
using nsPDFData::CTextWord;
using namespace nsTextTree;

namespace nsLineFit {

namespace {

// A line without words, or with an unsized first word, is taken at ten
// points, the size most body text is set in.
constexpr float kUnknownSize = 10.0f;

float MeasuredWidth(CTextWord& word, GetStringWidthFunc measure) {
    float width = 0, height = 0;
    CalculateWordSize(&word, width, height, measure);
    return width;
}

}  // namespace

// The search starts at 0, so an empty list gives 0, never a negative right.
float WidestRight(const std::vector<CTextLine*>& lines) {
    float right = 0;
    for (const CTextLine* l : lines) right = std::max(right, Right(l));
    return right;
}

float TextSizeOf(const CTextLine& line) {
    const CTextWord* w = FirstWord(&line);
    return w != nullptr && w->m_font.m_size > 0 ? w->m_font.m_size : kUnknownSize;
}

float LeadWidthOf(CTextWord& lead, LeadWidth source, GetStringWidthFunc measure) {
    switch (source) {
    case LeadWidth::MeasuredWithinBox:
        // A word measured at 32 points in a box of 30 counts as 30.
        return std::min(MeasuredWidth(lead, measure), Width(&lead));
    case LeadWidth::UnitOfBox:
        return LeadingUnitShare(lead) * Width(&lead);
    case LeadWidth::UnitOfAdvances:
        return LeadingUnitAdvance(lead);
    case LeadWidth::UnitOfMeasured:
        return LeadingUnitShare(lead) * MeasuredWidth(lead, measure);
    }
    return 0;
}

float BlankAfter(CTextWord& word, BlankBefore kind, GetStringWidthFunc measure) {
    if (kind == BlankBefore::None || (kind == BlankBefore::NoneAfterCjk && EndsCjkText(word))) return 0;
    float blank = 0, height = 0;
    CalculateWordSpaceSize(&word, blank, height, measure);
    return blank;
}

bool NextWordFits(float lineEnd, CTextWord& end, CTextWord& lead, float right, const FitRule& rule,
                  GetStringWidthFunc measure) {
    const float blank = BlankAfter(end, rule.blank, measure);
    // With lineEnd 480, blank 3, width 20 and right 503, slack 0 gives 503 < 503, no fit; slack
    // -0.5 gives 502.5, a fit.
    return NextWordFits(lineEnd, blank, LeadWidthOf(lead, rule.lead, measure), right, rule.slack);
}

bool AtSameEdge(float a, float b, float tolerance) { return std::fabs(a - b) <= tolerance; }

bool AtSameEdge(const CTextLine& line, float edge) {
    // Ten-point text may start up to 2 points either side of edge.
    return AtSameEdge(Left(&line), edge, kSideBearingsEm * TextSizeOf(line));
}

bool SameFace(const CTextWord* a, const CTextWord* b) {
    static const std::wstring none;
    // A null word compares as an empty face name, so two nulls match.
    return (a == nullptr ? none : a->m_font.m_faceName.str()) == (b == nullptr ? none : b->m_font.m_faceName.str());
}

bool SameTracking(const CTextWord* a, const CTextWord* b) {
    // Tracking repeats evenly to this share of an em: more apart is other
    // letter spacing.
    constexpr float kSameTrackingEm = 0.04f;
    const float ta = a == nullptr ? 0 : a->m_tracking, tb = b == nullptr ? 0 : b->m_tracking;
    return std::fabs(ta - tb) <= kSameTrackingEm;
}

bool SameFaceAndSize(const CTextWord* a, const CTextWord* b) {
    // Unlike in SameFace, two null words do not match here.
    return a != nullptr && b != nullptr && SameFace(a, b) && std::fabs(a->m_font.m_size - b->m_font.m_size) < kSameSize;
}

bool IsParagraphSign(wchar_t c) {
    return c == L'&' || c == L'-' || c == L'.' || c == L'<' || c == L'>' || c == 0x2022;
}

}  // namespace nsLineFit
