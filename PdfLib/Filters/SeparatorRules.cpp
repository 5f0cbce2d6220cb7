#include "PdfLib/Filters/SeparatorRules.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "Common/JobStop.h"
#include "PdfLib/Filters/TextTree.h"

using nsPDFData::CColor;
using nsPDFData::CGraphicsLine;
using nsPDFData::CLineObject;
using nsPDFData::CTextBase;
using nsPDFData::CSectionMarks;
using nsPDFData::CTextLine;
using nsPDFData::CTextPage;
using nsPDFData::CTextWord;
using namespace nsTextTree;

namespace {

struct Rule {
    float left = 0, right = 0, y = 0, width = 0;
    CColor color;
};

constexpr float kMinLength = 15;    // shorter strokes are marks, not rules
constexpr float kMaxThickness = 2;  // thicker ones are bars or boxes
// A stroke drawn as a rule is level: its ends differ by less than rounding.
constexpr float kLevelSlack = 0.5f;

// Where a rule stands to the paragraph below it, in that paragraph's first
// line height: a rule this far into the line's top still stands above it
// (the line's box holds the font's ascent, above the letters).
constexpr float kTopEdgeShare = 0.3f;
// The rule spans at least this share of its length over the paragraph, or
// it belongs to something else beside it.
constexpr float kMinSpanShare = 0.5f;
// A rule stands at most this far above the paragraph it borders: the
// larger of a fixed distance and a share of the first line height, so that
// a large heading keeps its rule.
constexpr float kMaxDistance = 12.0f;
constexpr float kMaxDistanceShare = 1.5f;
// Points of rounding at a paragraph's edge: a rule on the last line's
// bottom runs under the text, not through it, and a paragraph that ends on
// the other's top stands between.
constexpr float kEdgeSlack = 1;

// Word draws a top border across the width between the indents; it draws
// the rule when both ends are within this share of that width, and at
// least this many points.
constexpr float kBorderEndShare = 0.02f;
constexpr float kBorderEndSlack = 3.0f;
// The largest distance between a border and its text Word keeps, in points.
constexpr float kMaxBorderSpace = 31.0f;
// The gap above must hold the border's room to within this rounding.
constexpr float kRoomSlack = 0.5f;

// A path across a rule meets it when it reaches within this many points of
// the rule's middle line (beyond half the rule's width): plotting programs
// end a grid line on the axis it meets, and a frame's sides on its top.
constexpr float kMeetSlack = 1.0f;

// A filled square's sides are straight within this much of a point, and
// its width and height differ by at most this share of the larger.
constexpr float kSideSlack = 0.1f;
constexpr float kSquareShare = 0.25f;
// A square that ends a line stands over at least this share of its height
// on the line, is between these shares of the last word's size wide (a dot
// is smaller, a box larger), and follows the last word within this many
// sizes (from a point of overlap on).
constexpr float kMarkOnLineShare = 0.6f;
constexpr float kMarkMinSize = 0.25f;
constexpr float kMarkMaxSize = 1.2f;
constexpr float kMarkOverlap = 1;
constexpr float kMarkMaxGap = 2;

// A single straight horizontal stroke, or a filled bar as thin as one.
bool AsRule(const CGraphicsLine& g, Rule& rule) {
    if (g.m_vecLines.empty() || g.m_hyperLink.m_linkType != -1) return false;
    if (!g.m_bFilled) {
        if (g.m_vecLines.size() != 1) return false;
        const CLineObject& s = *g.m_vecLines.front();
        if (!s.m_bStroked || s.m_bCurve || s.m_dashType != 0) return false;
        if (std::fabs(s.m_ptStart.y - s.m_ptEnd.y) > kLevelSlack) return false;
        rule.left = std::min(s.m_ptStart.x, s.m_ptEnd.x);
        rule.right = std::max(s.m_ptStart.x, s.m_ptEnd.x);
        rule.y = (s.m_ptStart.y + s.m_ptEnd.y) / 2;
        rule.width = s.m_width;
        rule.color = s.m_color;
    } else {
        for (const CLineObject* s : g.m_vecLines) {
            if (s->m_bStroked || s->m_bCurve) return false;
        }
        float top = g.m_vecLines.front()->m_ptStart.y, bottom = top;
        rule.left = rule.right = g.m_vecLines.front()->m_ptStart.x;
        for (const CLineObject* s : g.m_vecLines) {
            for (const auto& p : {s->m_ptStart, s->m_ptEnd}) {
                top = std::min(top, p.y);
                bottom = std::max(bottom, p.y);
                rule.left = std::min(rule.left, p.x);
                rule.right = std::max(rule.right, p.x);
            }
        }
        rule.y = (top + bottom) / 2;
        rule.width = bottom - top;
        rule.color = g.m_fillColor;
    }
    return rule.right - rule.left >= kMinLength && rule.width > 0 && rule.width <= kMaxThickness;
}

// A paragraph of the page's flows and the blank gap section just before it
// in its column, if any.
struct Paragraph {
    CTextLine* section = nullptr;
    CTextLine* gapBefore = nullptr;
    const CTextLine* column = nullptr;  // the block the paragraph stands in
};

void CollectSections(CTextPage* page, std::vector<Paragraph>& sections) {
    for (CTextBase* f : page->m_lstTexts) {
        CTextLine* flow = AsLine(f);
        if (flow == nullptr || flow->m_type != CTextBase::emFlow) continue;
        for (CTextBase* b : flow->m_lstChildren) {
            CTextLine* block = AsLine(b);
            if (block == nullptr) continue;
            CTextLine* gap = nullptr;
            for (CTextBase* s : block->m_lstChildren) {
                CTextLine* section = AsLine(s);
                if (section == nullptr) continue;
                if (section->m_bBlank) {
                    gap = section;
                    continue;
                }
                if (!section->m_lstChildren.empty() && !IsTable(section->m_lstChildren.front()))
                    sections.push_back({section, gap, block});
                gap = nullptr;
            }
        }
    }
}

float FirstLineHeight(const CTextLine* section) { return Height(section->m_lstChildren.front()); }

float Overlap(const Rule& rule, const CTextLine* section) {
    return std::min(rule.right, Right(section)) - std::max(rule.left, Left(section));
}

// The paragraph the rule stands above: the nearest one below it (or whose
// top edge it touches) that it spans for at least half its length, unless
// the rule runs through some paragraph's text, or another paragraph under it
// stands between the two: the rule under a running head, above a short
// kicker line, is not the border of the headline below the kicker. A note's
// mark beside its text is no paragraph between.
const Paragraph* ParagraphBelow(const Rule& rule, const std::vector<Paragraph>& sections) {
    const Paragraph* best = nullptr;
    float bestDistance = 0;
    for (const Paragraph& p : sections) {
        const CTextLine* s = p.section;
        if (Overlap(rule, s) < kMinSpanShare * (rule.right - rule.left)) continue;
        const float edge = kTopEdgeShare * FirstLineHeight(s);
        if (rule.y > Top(s) + edge && rule.y < Bottom(s) - kEdgeSlack) return nullptr;  // through the text
        const float distance = Top(s) - rule.y;
        if (distance < -edge || distance > std::max(kMaxDistance, kMaxDistanceShare * FirstLineHeight(s))) continue;
        if (best == nullptr || distance < bestDistance) {
            best = &p;
            bestDistance = distance;
        }
    }
    if (best == nullptr) return nullptr;
    for (const Paragraph& p : sections) {
        const CTextLine* s = p.section;
        if (&p == best || Overlap(rule, s) <= 0) continue;
        if (Top(s) >= rule.y - kTopEdgeShare * FirstLineHeight(s) && Bottom(s) <= Top(best->section) + kEdgeSlack)
            return nullptr;
    }
    return best;
}

// Whether another shape's segment runs across the rule or ends on it (a
// chart's grid line or data line, an axis, a frame's side): the rule is then
// a part of that drawing and stays with its other shapes where the page
// places them, not with the text below it. Segments along the rule (a
// dashed line's pieces, a box's top edge over it) do not count.
bool MeetsShapeAcross(const Rule& rule, const CGraphicsLine* self, const std::vector<CGraphicsLine*>& graphics) {
    const float reach = rule.width / 2 + kMeetSlack;
    for (const CGraphicsLine* g : graphics) {
        if (g == nullptr || g == self || g->m_bAbsorbed) continue;
        for (const CLineObject* s : g->m_vecLines) {
            const float top = std::min(s->m_ptStart.y, s->m_ptEnd.y);
            const float bottom = std::max(s->m_ptStart.y, s->m_ptEnd.y);
            if (bottom - top <= kLevelSlack || top > rule.y + reach || bottom < rule.y - reach) continue;
            // Where the segment stands at the rule's height (its nearer end
            // when it stops short of it).
            const float y = std::clamp(rule.y, top, bottom);
            const float t = (y - s->m_ptStart.y) / (s->m_ptEnd.y - s->m_ptStart.y);
            const float x = s->m_ptStart.x + t * (s->m_ptEnd.x - s->m_ptStart.x);
            if (x >= rule.left - reach && x <= rule.right + reach) return true;
        }
    }
    return false;
}

// Whether a top border of the paragraph, which Word draws across the whole
// width between its indents, draws this rule: both ends near the rule's.
bool BorderDrawsRule(const Rule& rule, const Paragraph& p) {
    const float left = Left(p.column) + p.section->m_leftIndent;
    const float right = Right(p.column) - p.section->m_rightIndent;
    const float slack = std::max(kBorderEndSlack, kBorderEndShare * (right - left));
    return std::fabs(rule.left - left) <= slack && std::fabs(rule.right - right) <= slack;
}

}  // namespace

void SeparatorRulesToBorders(CTextPage* page) {
    if (StopRequested()) return;  // the job was cancelled: the page is thrown away
    std::vector<Paragraph> sections;
    CollectSections(page, sections);
    if (sections.empty()) return;
    auto& graphics = page->m_vecGraphics;
    for (auto it = graphics.begin(); it != graphics.end();) {
        Rule rule;
        const Paragraph* target = nullptr;
        if (*it != nullptr && AsRule(**it, rule)) target = ParagraphBelow(rule, sections);
        if (target != nullptr && MeetsShapeAcross(rule, *it, graphics)) target = nullptr;
        if (target == nullptr || target->section->Marks().m_topRuleWidth > 0) {
            ++it;
            continue;
        }
        CTextLine* below = target->section;
        CSectionMarks& marks = below->SetMarks();
        marks.m_topRuleWidth = rule.width;
        marks.m_topRuleColor = rule.color;
        marks.m_topRuleSpace = std::max(0.0f, Top(below) - rule.y - rule.width / 2);
        marks.m_topRuleLeft = rule.left;
        marks.m_topRuleRight = rule.right;
        // The border adds its width and distance to the paragraph's height:
        // the gap above gives that room back, so the column keeps its length.
        // Where the gap is too small for it, a line, which takes no room of
        // its own, keeps the column's length instead.
        float room = rule.width + std::trunc(std::min(marks.m_topRuleSpace, kMaxBorderSpace));
        const float roomAbove = std::max(0.0f, below->m_spaceBefore) +
                                (target->gapBefore != nullptr ? std::max(0.0f, target->gapBefore->m_lineSpacing) : 0.0f);
        marks.m_topRuleAsLine = !BorderDrawsRule(rule, *target) || room > roomAbove + kRoomSlack;
        delete *it;
        it = graphics.erase(it);
        if (marks.m_topRuleAsLine) continue;
        const float fromSpace = std::min(room, std::max(0.0f, below->m_spaceBefore));
        below->m_spaceBefore -= fromSpace;
        room -= fromSpace;
        if (room > 0 && target->gapBefore != nullptr)
            target->gapBefore->m_lineSpacing = std::max(0.0f, target->gapBefore->m_lineSpacing - room);
    }
}

namespace {

// A filled square of straight unstroked sides: its box, or false.
bool AsSquare(const CGraphicsLine& g, nsPDFData::CLayout& box) {
    if (!g.m_bFilled || g.m_vecLines.size() < 3 || g.m_hyperLink.m_linkType != -1) return false;
    float left = g.m_vecLines.front()->m_ptStart.x, right = left;
    float top = g.m_vecLines.front()->m_ptStart.y, bottom = top;
    for (const CLineObject* s : g.m_vecLines) {
        if (s->m_bStroked || s->m_bCurve) return false;
        // Sides only: a slanted segment makes another shape.
        if (std::fabs(s->m_ptStart.x - s->m_ptEnd.x) > kSideSlack &&
            std::fabs(s->m_ptStart.y - s->m_ptEnd.y) > kSideSlack)
            return false;
        for (const auto& p : {s->m_ptStart, s->m_ptEnd}) {
            left = std::min(left, p.x);
            right = std::max(right, p.x);
            top = std::min(top, p.y);
            bottom = std::max(bottom, p.y);
        }
    }
    const float w = right - left, h = bottom - top;
    if (!(w > 0 && h > 0) || std::fabs(w - h) > kSquareShare * std::max(w, h)) return false;
    box.pos.x = left;
    box.pos.y = top;
    box.siz.sx = w;
    box.siz.sy = h;
    return true;
}

// The line whose last word the square follows closely at the line's height,
// sized like the line's text.
CTextLine* LineEndingAt(CTextPage* page, const nsPDFData::CLayout& square) {
    for (CTextBase* f : page->m_lstTexts) {
        CTextLine* flow = AsLine(f);
        if (flow == nullptr) continue;
        for (CTextBase* b : flow->m_lstChildren) {
            CTextLine* block = AsLine(b);
            if (block == nullptr) continue;
            for (CTextBase* c : block->m_lstChildren) {
                CTextLine* line = AsLine(c);
                if (line == nullptr || IsTable(line) || line->m_lstTextWords.empty()) continue;
                const CTextWord* last = AsWord(line->m_lstTextWords.back());
                if (last == nullptr) continue;
                const float size = last->m_font.m_size;
                const float common = std::min(Bottom(line), square.pos.y + square.siz.sy) -
                                     std::max(Top(line), square.pos.y);
                if (common < kMarkOnLineShare * square.siz.sy) continue;
                if (square.siz.sx < kMarkMinSize * size || square.siz.sx > kMarkMaxSize * size) continue;
                const float gap = square.pos.x - Right(last);
                if (gap < -kMarkOverlap || gap > kMarkMaxGap * size) continue;
                return line;
            }
        }
    }
    return nullptr;
}

}  // namespace

void EndMarksToCharacters(CTextPage* page) {
    auto& graphics = page->m_vecGraphics;
    for (auto it = graphics.begin(); it != graphics.end();) {
        nsPDFData::CLayout square;
        CTextLine* line = nullptr;
        if (*it != nullptr && AsSquare(**it, square)) line = LineEndingAt(page, square);
        if (line == nullptr) {
            ++it;
            continue;
        }
        const CTextWord* last = AsWord(line->m_lstTextWords.back());
        auto* mark = new CTextWord();
        mark->m_text = L"\u25A0";
        mark->m_font = last->m_font;
        mark->m_seqNum = last->m_seqNum;
        const CColor& fill = (*it)->m_fillColor;
        mark->m_color = CColor(fill.r / 255, fill.g / 255, fill.b / 255, 1);
        // At the line's height, so that the line keeps its box.
        mark->m_layout = last->m_layout;
        mark->m_layout.pos.x = square.pos.x;
        mark->m_layout.siz.sx = square.siz.sx;
        mark->m_inkTop = square.pos.y;
        mark->m_inkBottom = square.pos.y + square.siz.sy;
        mark->m_vecCharSizes.push_back(square.siz);
        line->m_lstTextWords.push_back(mark);
        line->m_layout.siz.sx = std::max(Right(line), Right(mark)) - Left(line);
        delete *it;
        it = graphics.erase(it);
    }
}
