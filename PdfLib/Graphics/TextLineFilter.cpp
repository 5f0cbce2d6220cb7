#include "PdfLib/Graphics/TextLineFilter.h"

#include <algorithm>
#include <cmath>

#include "PdfLib/Geometry/LayoutGeometry.h"

using nsPDFData::CGraphicsLine;
using nsPDFData::CLayout;
using nsPDFData::CLineObject;
using nsPDFData::CTextBase;
using nsPDFData::CTextLine;
using nsPDFData::CTextPage;
using nsPDFData::CTextWord;

namespace {

float Left(const CLayout& r) { return r.pos.x; }
float Top(const CLayout& r) { return r.pos.y; }
float Width(const CLayout& r) { return r.siz.sx; }
float Height(const CLayout& r) { return r.siz.sy; }

CTextLine* AsLine(CTextBase* node) { return dynamic_cast<CTextLine*>(node); }

// Where a face's capital letters reach above the baseline, in ems, at the
// least: text faces run from 0.65 to 0.75, and a strike stands near 0.3.
const float kLeastCapHeight = 0.6f;

// Whether a rule whose top is at ruleTop stands at the word's cap height or
// above it: an overline, which Word has no form for, so it stays drawn over
// the word rather than taken for a strike through it. Unknown without the
// word's baseline.
bool IsOverline(const CTextWord& word, float ruleTop) {
    if (std::isnan(word.m_baseline) || !(word.m_font.m_size > 0)) return false;
    return ruleTop <= word.m_baseline - kLeastCapHeight * word.m_font.m_size;
}

bool IsLineCandidate(const CGraphicsLine* shape) {
    const CLineObject* segment = shape->m_vecLines[0];
    return !segment->m_bCurve && segment->m_bStroked && segment->m_color.a != 0 && Width(segment->m_bbox) >= 3;
}

// Underline or strike-through from the segment box b onto the words of line.
// True when some word took it.
bool ApplyLineToWords(CTextLine* line, const CLineObject* segment) {
    const CLayout& b = segment->m_bbox;
    bool used = false;
    for (CTextBase* node : line->m_lstTextWords) {
        CTextWord* word = dynamic_cast<CTextWord*>(node);
        if (!word) continue;
        const CLayout& w = word->m_layout;
        if (Left(b) > Right(w)) continue;
        if (Left(w) > Right(b)) break;
        if (Top(b) <= Top(w)) continue;
        if (static_cast<double>(Width(CommonRect(w, b))) <= 0.6 * Width(w)) continue;
        const float middle = static_cast<float>(Top(w) + 0.6 * Height(w));
        if (IsOverline(*word, Top(b))) continue;
        if (Top(b) < middle) {
            nsPDFData::CFont& font = word->m_font;
            if (font.m_bStrike) {
                font.m_strikeType = 2;
            } else {
                font.m_bStrike = true;
                font.m_strikeType = 1;
            }
            used = true;
        } else if (Top(b) < Bottom(w)) {
            nsPDFData::CFont& font = word->m_font;
            if (font.m_bUnderline) {
                font.m_underlineType = 2;
            } else {
                font.m_bUnderline = true;
                font.m_underlineType = segment->m_dashType != 0 ? 3 : 1;
            }
            font.m_underlineColor = segment->m_color;
            used = true;
        }
    }
    return used;
}

bool ApplyRectangleToWords(CTextLine* line, const CGraphicsLine* shape) {
    const CLayout& r = shape->m_layout;
    bool used = false;
    for (CTextBase* node : line->m_lstTextWords) {
        CTextWord* word = dynamic_cast<CTextWord*>(node);
        if (!word) continue;
        const CLayout& w = word->m_layout;
        if (Left(r) > Right(w)) continue;
        if (Left(w) > Right(r)) break;
        if (static_cast<double>(Width(CommonRect(w, r))) <= 0.6 * Width(w)) continue;
        // Nearly white fills are page backgrounds or cell fills, not highlights.
        const nsPDFData::CColor& fill = shape->m_fillColor;
        if (fill.r < 240 && fill.g < 240 && fill.b < 240) {
            word->m_bHighlight = true;
            word->m_highlightColor = fill;
            used = true;
        }
    }
    return used;
}

}  // namespace

void GetTextAttrGraphics(CTextPage* page, std::list<CGraphicsLine*>& lines, std::vector<CGraphicsLine*>& rectangles,
                         bool linesOnly) {
    for (CGraphicsLine* shape : page->m_vecGraphics) {
        if (shape->m_vecLines.size() == 1) {
            if (IsLineCandidate(shape)) lines.push_back(shape);
        } else if (!linesOnly && shape->m_bFilled && shape->m_fillColor.a != 0 && IsRectangle(shape)) {
            rectangles.push_back(shape);
        }
    }
}

void SetLinesForTexts(std::list<CGraphicsLine*>& lines, CTextPage* page) {
    for (CGraphicsLine* shape : lines) {
        const CLineObject* segment = shape->m_vecLines[0];
        const CLayout& b = segment->m_bbox;
        bool used = false;
        for (CTextBase* flowNode : page->m_lstTexts) {
            const CLayout& f = flowNode->m_layout;
            if (Top(b) > Bottom(f)) continue;
            if (Top(f) > Top(b)) break;
            CTextLine* flow = AsLine(flowNode);
            if (!flow) continue;
            for (CTextBase* blockNode : flow->m_lstChildren) {
                const CLayout& k = blockNode->m_layout;
                if (Left(b) > Right(k)) continue;
                if (Left(k) > Right(b)) break;
                CTextLine* block = AsLine(blockNode);
                if (!block) continue;
                for (CTextBase* lineNode : block->m_lstChildren) {
                    const CLayout& l = lineNode->m_layout;
                    if (Top(b) > Bottom(l)) continue;
                    if (Top(l) > Top(b)) break;
                    CTextLine* line = AsLine(lineNode);
                    if (!line) continue;
                    // A line in the top fifth of the text, starting well right
                    // of it or running far past its end belongs to no word.
                    if (Top(l) + 0.2f * Height(l) > Top(b)) continue;
                    if (Left(l) > Left(b) + 3) continue;
                    if (Right(b) - 6 > Right(l)) continue;
                    if (line->m_lstTextWords.empty()) continue;
                    if (ApplyLineToWords(line, segment)) used = true;
                }
            }
        }
        if (used) shape->m_bAbsorbed = true;
    }
}

void SetRectanglesForTexts(std::vector<CGraphicsLine*>& rectangles, CTextPage* page) {
    for (CGraphicsLine* shape : rectangles) {
        const CLayout& r = shape->m_layout;
        bool used = false;
        for (CTextBase* flowNode : page->m_lstTexts) {
            const CLayout& f = flowNode->m_layout;
            if (Top(r) > Top(f) + 0.5f * Height(f)) continue;
            if (Top(f) > Bottom(r)) break;
            CTextLine* flow = AsLine(flowNode);
            if (!flow) continue;
            for (CTextBase* blockNode : flow->m_lstChildren) {
                const CLayout& k = blockNode->m_layout;
                if (Left(r) > Right(k)) continue;
                if (Left(k) > Right(r)) break;
                CTextLine* block = AsLine(blockNode);
                if (!block) continue;
                for (CTextBase* lineNode : block->m_lstChildren) {
                    const CLayout& l = lineNode->m_layout;
                    if (Top(r) > Top(l) + 0.5f * Height(l)) continue;
                    if (Top(l) > Bottom(r)) break;
                    CTextLine* line = AsLine(lineNode);
                    if (!line) continue;
                    const double common = Height(CommonRect(l, r));
                    if (common < 0.6 * std::max(Height(r), Height(l))) continue;
                    if (Left(l) > Left(r) + 3) continue;
                    if (Right(r) - 6 > Right(l)) continue;
                    if (line->m_lstTextWords.empty()) continue;
                    if (ApplyRectangleToWords(line, shape)) used = true;
                }
            }
        }
        if (used) shape->m_bAbsorbed = true;
    }
}

void TextLineFilter(CTextPage* page, std::vector<CGraphicsLine*>& rectangles, bool linesOnly) {
    if (!page) return;
    page->m_lstTexts.sort([](const CTextBase* a, const CTextBase* b) { return SortByYPos(a, b); });
    std::list<CGraphicsLine*> lines;
    GetTextAttrGraphics(page, lines, rectangles, linesOnly);
    if (!linesOnly && !rectangles.empty())
        std::sort(rectangles.begin(), rectangles.end(),
                  [](const CGraphicsLine* a, const CGraphicsLine* b) { return SortGraphByYPos(a, b); });
    SetLinesForTexts(lines, page);
    if (!linesOnly) SetRectanglesForTexts(rectangles, page);
}
