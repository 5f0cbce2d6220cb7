/*
 * Computes unions, intersections and containment of corner-plus-size boxes, tests whether drawn
 * segments form a rectangle or a closed shape, and keeps the boxes of a text tree in step with its
 * words. The measuring, moving and combining functions descend from a line through its children to
 * the words, join boxes with UnionRect on the way back and leave the results in m_layout, where
 * later calls read them. Whole and resumed passes over a child list share one loop, so both follow
 * the same joining rules. CBoxBands stands apart from the tree and maps vertical positions to the
 * indices of nearby boxes.
 */
#include "PdfLib/Geometry/LayoutGeometry.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <iterator>
#include <string>

#include "Common/CommonFunction.h"
#include "Common/Subpaths.h"

using nsPDFData::CGraphicsLine;
using nsPDFData::CLayout;
using nsPDFData::CLineObject;
using nsPDFData::CTextBase;
using nsPDFData::CTextLine;
using nsPDFData::CTextWord;
using nsPDFData::sGraphics;

namespace {

// Null when the node is no CTextLine. IsEmptyNode answers true for such a node, so once it has
// answered false the result can be used without a null check.
CTextLine* AsLine(CTextBase* node) { return dynamic_cast<CTextLine*>(node); }

// A node without children and without words; tables are such nodes.
bool IsEmptyNode(const CTextBase* node) {
    const auto* line = dynamic_cast<const CTextLine*>(node);
    return line == nullptr || (line->m_lstChildren.empty() && line->m_lstTextWords.empty());
}

bool IsTable(const CTextBase* node) { return node->m_type == CTextBase::emTable; }

}  // namespace

// No rectangle is neutral here: joining a default one with a box at (50, 60) stretches the result
// to the origin. The loops below therefore carry a first flag and start from a real box.
CLayout UnionRect(const CLayout& a, const CLayout& b) {
    CLayout r;
    r.pos.x = std::min(a.pos.x, b.pos.x);
    r.pos.y = std::min(a.pos.y, b.pos.y);
    r.siz.sx = std::max(Right(a), Right(b)) - r.pos.x;
    r.siz.sy = std::max(Bottom(a), Bottom(b)) - r.pos.y;
    return r;
}

// Spans 0 to 10 and 15 to 20 give position 15 and width 10 - 15 = -5, so a negative size tells how
// wide the gap is.
CLayout CommonRect(const CLayout& a, const CLayout& b) {
    CLayout r;
    r.pos.x = std::max(a.pos.x, b.pos.x);
    r.pos.y = std::max(a.pos.y, b.pos.y);
    r.siz.sx = std::min(Right(a), Right(b)) - r.pos.x;
    r.siz.sy = std::min(Bottom(a), Bottom(b)) - r.pos.y;
    return r;
}

bool HasCommonRect(const CLayout& a, const CLayout& b) {
    CLayout c = CommonRect(a, b);
    return c.siz.sx > 0 && c.siz.sy > 0;
}

CLayout CommonRectOffset(const CLayout& a, const CLayout& b, float offset) {
    CLayout c = CommonRect(a, b);
    // A positive offset lets near misses count: a gap of 5 gives width -5, and an offset of 6
    // turns that into 1.
    c.siz.sx += offset;
    c.siz.sy += offset;
    return c;
}

bool ContainRect(const CLayout& outer, const CLayout& inner) {
    return outer.pos.x <= inner.pos.x && outer.pos.y <= inner.pos.y && Right(inner) <= Right(outer) &&
           Bottom(inner) <= Bottom(outer);
}

bool ContainRectOffset(const CLayout& outer, const CLayout& inner, float tolerance) {
    // Each test is a negated <=, so a NaN coordinate answers false, as it does in ContainRect.
    if (!(outer.pos.x <= inner.pos.x + tolerance)) return false;
    if (!(outer.pos.y <= inner.pos.y + tolerance)) return false;
    if (!(Right(inner) <= Right(outer) + tolerance)) return false;
    return Bottom(inner) <= Bottom(outer) + tolerance;
}

bool ContainRectOffset(const CLayout& outer, const CLayout& inner) {
    if (outer.pos.x > inner.pos.x || Right(inner) > Right(outer)) return false;
    // Only the vertical edges may stick out: of an inner box 10 high, 9.5 covered passes and 8.5
    // fails.
    return CommonRect(outer, inner).siz.sy >= 0.9f * inner.siz.sy;
}

bool SortByXPos(const CTextBase* a, const CTextBase* b) { return a->m_layout.pos.x < b->m_layout.pos.x; }
bool SortByYPos(const CTextBase* a, const CTextBase* b) { return a->m_layout.pos.y < b->m_layout.pos.y; }
bool SortGraphByYPos(const CGraphicsLine* a, const CGraphicsLine* b) { return a->m_layout.pos.y < b->m_layout.pos.y; }
bool SortGraphicsLinesBySeqNum(const CGraphicsLine* a, const CGraphicsLine* b) { return a->m_seqNum < b->m_seqNum; }
bool SortLineByXPos(const sGraphics* a, const sGraphics* b) { return a->m_layout.pos.x < b->m_layout.pos.x; }
bool SortLineByYPos(const sGraphics* a, const sGraphics* b) { return a->m_layout.pos.y < b->m_layout.pos.y; }

void CalculateWordSize(CTextBase* node, float& width, float& height, GetStringWidthFunc measure) {
    auto* word = dynamic_cast<CTextWord*>(node);
    if (word == nullptr) return;
    // Only the width marks a filled cache. Text and font are not compared with those measured, so
    // whoever changes either must also reset m_textSize for the change to be seen.
    if (word->m_textSize.sx > 0) {
        width = word->m_textSize.sx;
        height = word->m_textSize.sy;
        return;
    }
    if (measure != nullptr) {
        measure(word->m_text, word->m_font.m_faceName, word->m_font.m_size, word->m_font.m_bBold,
                word->m_font.m_bItalic, width, height);
    }
    // Stores whatever the two references hold now, including the caller's own incoming values when
    // nothing was measured.
    word->m_textSize.sx = width;
    word->m_textSize.sy = height;
}

void CalculateWordSpaceSize(CTextBase* node, float& width, float& height, GetStringWidthFunc measure) {
    auto* word = dynamic_cast<CTextWord*>(node);
    if (word == nullptr) return;
    if (word->m_spaceSize.sx > 0) {
        width = word->m_spaceSize.sx;
        height = word->m_spaceSize.sy;
        return;
    }
    bool measured = false;
    if (measure != nullptr) {
        measured = measure(L" ", word->m_font.m_faceName, word->m_font.m_size, word->m_font.m_bBold,
                           word->m_font.m_bItalic, width, height);
    }
    // Also reached with a null callback, because measured then stays false. A bold, upright font
    // named F prints F10.
    if (!measured) {
        // Written as UTF-8 bytes so that the line does not depend on the
        // orientation of the standard output stream.
        std::string line = WideToUtf8(word->m_font.m_faceName);
        line += word->m_font.m_bBold ? '1' : '0';
        line += word->m_font.m_bItalic ? '1' : '0';
        line += '\n';
        std::fputs(line.c_str(), stdout);
    }
    word->m_spaceSize.sx = width;
    word->m_spaceSize.sy = height;
}

namespace {

// Re-measures node's children from `from` on, joining them to running, the
// rectangle of the children before (none when first).
CLayout ReCalculateChildren(CTextLine* node, std::list<CTextBase*>::iterator from, bool first, CLayout running,
                            GetStringWidthFunc measure) {
    for (auto it = from; it != node->m_lstChildren.end(); ++it) {
        CTextBase* child = *it;
        if (first) {
            // The first child seeds the rectangle even when it is empty, with its stored box.
            // Later empty children, tables among them, are skipped by the branch below, which
            // differs from CombineChildrenBy.
            running = IsEmptyNode(child) ? child->m_layout : ReCalculateTextLayout(AsLine(child), measure);
            first = false;
        } else if (!IsEmptyNode(child)) {
            running = UnionRect(running, ReCalculateTextLayout(AsLine(child), measure));
        }
    }
    node->m_layout = running;
    return running;
}

}  // namespace

CLayout ReCalculateTextLayout(CTextLine* node, GetStringWidthFunc measure) {
    if (measure == nullptr) return node->m_layout;
    if (!node->m_lstChildren.empty())
        return ReCalculateChildren(node, node->m_lstChildren.begin(), true, CLayout(), measure);
    CLayout running;
    // Recursion skips empty nodes, so only a direct call gets here with neither children nor
    // words. A table then keeps its box, while another node is given the default rectangle.
    if (IsTable(node)) running = node->m_layout;
    bool first = true;
    for (CTextBase* word : node->m_lstTextWords) {
        float w = 0, h = 0;
        CalculateWordSize(word, w, h, measure);
        // Only the height is taken over. The measured width goes into the cache and the word's box
        // keeps its width. This must precede the union, which would otherwise join the old height.
        word->m_layout.siz.sy = h;
        running = first ? word->m_layout : UnionRect(running, word->m_layout);
        first = false;
    }
    node->m_layout = running;
    return running;
}

CLayout ReCalculateTextLayoutAfter(CTextLine* node, std::list<CTextBase*>::iterator lastMeasured,
                                   const CLayout& measured, GetStringWidthFunc measure) {
    if (measure == nullptr) return node->m_layout;
    // lastMeasured must point at a real child, not at end(). If it is the last child, the loop
    // runs zero times and measured itself is stored in the node.
    return ReCalculateChildren(node, std::next(lastMeasured), false, measured, measure);
}

CLayout SetLayoutOffset(CTextLine* node, float dx, float dy) {
    CLayout running;
    if (node->m_lstChildren.empty()) {
        bool first = true;
        for (CTextBase* word : node->m_lstTextWords) {
            word->m_layout.pos.x += dx;
            word->m_layout.pos.y += dy;
            // The word has already been moved, so the union comes out in the new position. The
            // node's box is rebuilt from its content, not shifted, and parents receive it through
            // the return value.
            running = first ? word->m_layout : UnionRect(running, word->m_layout);
            first = false;
        }
    } else {
        bool first = true;
        for (CTextBase* child : node->m_lstChildren) {
            CTextLine* line = AsLine(child);
            if (first) {
                running = IsEmptyNode(child) ? child->m_layout : SetLayoutOffset(line, dx, dy);
                first = false;
            } else if (!IsEmptyNode(child)) {
                running = UnionRect(running, SetLayoutOffset(line, dx, dy));
            }
        }
    }
    node->m_layout = running;
    return running;
}

void modifyFlowLayout(CTextLine* node, float dy, float dh) {
    if (!node->m_lstTextWords.empty()) {
        for (CTextBase* word : node->m_lstTextWords) {
            // With dy and dh both 2, a word at 100 with height 12 becomes 102 with height 10, and
            // its bottom stays at 112.
            word->m_layout.pos.y += dy;
            word->m_layout.siz.sy -= dh;
        }
    } else {
        for (CTextBase* child : node->m_lstChildren) {
            if (CTextLine* line = AsLine(child)) {
                // The recursive call adjusts the child's own box at its end, so it must not be
                // adjusted here too. The other branch does that for nodes that are no lines. Empty
                // children are moved as well.
                modifyFlowLayout(line, dy, dh);
            } else {
                child->m_layout.pos.y += dy;
                child->m_layout.siz.sy -= dh;
            }
        }
    }
    node->m_layout.pos.y += dy;
    node->m_layout.siz.sy -= dh;
}

CLayout NoSubRect() {
    // The width of -1 is the mark that the test in CombineChildrenBy looks for. Changing it means
    // changing that threshold too.
    CLayout r;
    r.siz.sx = -1;
    return r;
}

namespace {

// Combines node's children from `from` on into running, the value the
// children before them gave (none when first). A child that is not empty
// gives rectOf(child, its line).
template <class RectOf>
CLayout CombineChildrenBy(CTextLine* node, std::list<CTextBase*>::iterator from, bool first, CLayout running,
                          RectOf rectOf) {
    for (auto it = from; it != node->m_lstChildren.end(); ++it) {
        CTextBase* child = *it;
        CTextLine* line = AsLine(child);
        bool empty = IsEmptyNode(child);
        if (first) {
            first = false;
            if (empty) {
                // A table has a box of its own although it counts as empty. Any other empty first
                // child supplies the marker, which can stay as the result if nothing after it has
                // a box.
                running = IsTable(child) ? child->m_layout : NoSubRect();
            } else {
                running = rectOf(child, line);
            }
        } else if (!empty) {
            running = UnionRect(running, rectOf(child, line));
        } else if (IsTable(child)) {
            // A table after a no-rectangle seed replaces it rather than being
            // pulled to the origin by it.
            running = running.siz.sx > -0.9f ? UnionRect(running, child->m_layout) : child->m_layout;
        }
    }
    node->m_layout = running;
    return running;
}

// The same, a child equal to known taken as knownRect without being
// combined again.
CLayout CombineChildren(CTextLine* node, std::list<CTextBase*>::iterator from, bool first, CLayout running,
                        const CTextBase* known, const CLayout& knownRect) {
    return CombineChildrenBy(node, from, first, running, [&](CTextBase* child, CTextLine* line) {
        // known is compared by address, so a null known matches no child and all the non-empty
        // ones are combined. CombineSubRect leads back here for each child with children of its
        // own, until lines with words are reached.
        return child == known ? knownRect : CombineSubRect(line);
    });
}

}  // namespace

CLayout CombineSubRect(CTextLine* node) { return CombineSubRectKnowing(node, nullptr, CLayout()); }

CLayout CombineSubRectBy(CTextLine* node, const std::function<CLayout(CTextLine*)>& childRect) {
    // childRect answers for children only, so a node without any is worked out from its own words.
    if (node->m_lstChildren.empty()) return CombineSubRect(node);
    return CombineChildrenBy(node, node->m_lstChildren.begin(), true, NoSubRect(),
                             [&](CTextBase*, CTextLine* line) { return childRect(line); });
}

CLayout CombineSubRectKnowing(CTextLine* node, const CTextBase* known, const CLayout& knownRect) {
    if (node->m_lstChildren.empty()) {
        // The table test comes before the word test, since a table without words would otherwise
        // answer the marker. Neither early return writes to m_layout.
        if (IsTable(node)) return node->m_layout;
        if (node->m_lstTextWords.empty()) return NoSubRect();
        CLayout running;
        bool first = true;
        for (CTextBase* word : node->m_lstTextWords) {
            running = first ? word->m_layout : UnionRect(running, word->m_layout);
            first = false;
        }
        node->m_layout = running;
        return running;
    }
    return CombineChildren(node, node->m_lstChildren.begin(), true, NoSubRect(), known, knownRect);
}

CLayout CombineSubRectAfter(CTextLine* node, std::list<CTextBase*>::iterator lastCombined, const CLayout& combined) {
    // combined may itself be the marker. Since first is false, it goes through the same joining
    // branches as in a whole pass.
    return CombineChildren(node, std::next(lastCombined), false, combined, nullptr, CLayout());
}

// --- Drawn shapes ------------------------------------------------------------

namespace {

float Left(const CLayout& r) { return r.pos.x; }
float Top(const CLayout& r) { return r.pos.y; }
float Width(const CLayout& r) { return r.siz.sx; }
float Height(const CLayout& r) { return r.siz.sy; }

}  // namespace

bool IsRectangle(CGraphicsLine* shape) {
    const std::vector<CLineObject*>& s = shape->m_vecLines;
    // This must precede the indexing of the first four segments below. A fifth segment is allowed
    // but not looked at.
    if (s.size() != 4 && s.size() != 5) return false;
    // Rejected only when both sides are under 6, so a bar 200 wide and 4 high goes on to the side
    // tests.
    if (Width(shape->m_layout) < 6 && Height(shape->m_layout) < 6) return false;
    for (int i = 0; i < 4; ++i) {
        if (s[i]->m_bCurve) return false;
    }
    const CLayout& b0 = s[0]->m_bbox;
    const CLayout& b1 = s[1]->m_bbox;
    const CLayout& b2 = s[2]->m_bbox;
    const CLayout& b3 = s[3]->m_bbox;
    // The first segment decides the orientation. For a 100 by 50 rectangle begun along its top,
    // the long sides lie at 0 and 50 and the upright ones are 50 high, so the last term is |50 -
    // 50| = 0. That term ties the distance between the sides to the length of those joining them.
    if (Width(b0) > Height(b0)) {
        return std::fabs(Width(b0) - Width(b2)) <= 3 && std::fabs(Height(b1) - Height(b3)) <= 3 && Height(b0) <= 3 &&
               Height(b2) <= 3 && Width(b1) <= 3 && Width(b3) <= 3 &&
               std::fabs(static_cast<double>(std::fabs(Top(b0) - Top(b2))) - Height(b1)) <= 3;
    }
    // The mirrored case, for an outline that begins with an upright side.
    return std::fabs(Height(b0) - Height(b2)) <= 3 && std::fabs(Width(b1) - Width(b3)) <= 3 && Width(b0) <= 3 &&
           Width(b2) <= 3 && Height(b1) <= 3 && Height(b3) <= 3 &&
           std::fabs(static_cast<double>(std::fabs(Left(b0) - Left(b2))) - Width(b1)) <= 3;
}

namespace {
// How far a stroked outline may end from its start and still close: the
// rounding of a path written with a few decimals.
constexpr float kClosingGap = 0.5f;
// A shape's box is cut to whole points, and a line's box reaches a little
// past its letters: text this far past the box still lies inside.
constexpr float kShapeBoxSlack = 1.0f;
}  // namespace

bool IsClosedShape(const CGraphicsLine& shape) {
    const std::vector<CLineObject*>& s = shape.m_vecLines;
    // The empty test must come first, because front() and back() need at least one segment.
    if (s.empty() || nsPDFData::HasHoles(shape)) return false;
    // One straight segment encloses nothing; a curve and its chord do.
    if (s.size() == 1 && !s.front()->m_bCurve) return false;
    if (shape.m_bFilled) return true;
    // Each axis is tested alone, so ends 0.4 apart in both x and y still close.
    return std::fabs(s.front()->m_ptStart.x - s.back()->m_ptEnd.x) <= kClosingGap &&
           std::fabs(s.front()->m_ptStart.y - s.back()->m_ptEnd.y) <= kClosingGap;
}

bool LiesInShape(const CGraphicsLine& shape, const CLayout& text) {
    return ContainRectOffset(shape.m_layout, text, kShapeBoxSlack);
}

namespace {
// Height of a band: about a line of body text, so a line's lookup visits
// one or two bands.
constexpr float kBand = 16.0f;
// The most bands a page of any height takes.
constexpr float kMostBands = 4096;
}  // namespace

CBoxBands::CBoxBands(float pageHeight) {
    const float bands = std::isfinite(pageHeight) && pageHeight > 0 ? std::ceil(pageHeight / kBand) : 1;
    // The extra band takes positions on the bottom edge: a height of 800 gives 50 + 1 bands, and y
    // = 800 falls in band 50. There are always at least two bands, so size() - 1 in Band cannot
    // wrap around.
    m_bands.resize(static_cast<size_t>(std::min(bands, kMostBands)) + 1);
}

void CBoxBands::Add(size_t index, float top, float bottom) {
    const size_t last = Band(bottom);
    // A box from 30 to 50 is filed under bands 1, 2 and 3. A lookup across several bands can
    // therefore meet the same index more than once.
    for (size_t band = Band(top); band <= last; ++band) m_bands[band].push_back(index);
}

size_t CBoxBands::Band(float y) const {
    const float band = std::floor(y / kBand);
    // The negated test sends NaN to band 0 along with zero and negative positions.
    if (!(band > 0)) return 0;
    // The cap is applied while the value is still a float, because converting a huge or infinite
    // float to size_t is undefined. The second limit then fits it to this page's bands.
    return std::min(static_cast<size_t>(std::min(band, kMostBands)), m_bands.size() - 1);
}
