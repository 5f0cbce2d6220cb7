/*
 * Builds the page model by hand, so that the filter tests need no PDF. Rect makes the boxes,
 * Segment makes the straight pieces, and the shape builders put those pieces together and set the
 * box and fill that go with them. Words are nested by Flow in a line, a block and a flow. The
 * builders return raw pointers from new, which the caller must hand to a page or hold itself.
 */
#pragma once
// Small page models for the graphics filter tests.

#include <algorithm>
#include <cmath>
#include <initializer_list>

#include "Common/BaseData.h"

namespace testpage {

using namespace nsPDFData;

// Takes a corner and a size, not two corners: the right edge is x + w and the bottom edge y + h.
inline CLayout Rect(float x, float y, float w, float h) {
    CLayout r;
    r.pos.x = x;
    r.pos.y = y;
    r.siz.sx = w;
    r.siz.sy = h;
    return r;
}

inline CTextWord* Word(float x, float y, float w, float h) {
    CTextWord* word = new CTextWord;
    word->m_text = L"word";
    word->m_layout = Rect(x, y, w, h);
    return word;
}

// A flow holding one block holding one line with the words, as capture makes them.
inline CTextLine* Flow(std::initializer_list<CTextWord*> words) {
    CTextLine* line = new CTextLine(CTextBase::emLine);
    bool first = true;
    CLayout box;
    for (CTextWord* w : words) {
        line->m_lstTextWords.push_back(w);
        if (first) {
            box = w->m_layout;
            first = false;
        } else {
            // Right and bottom are worked out before the position moves, since the old size counts
            // from the old corner. Words at 100 to 140 and 145 to 185 give a box at 100 that is 85
            // wide.
            const float right = std::max(box.pos.x + box.siz.sx, w->m_layout.pos.x + w->m_layout.siz.sx);
            const float bottom = std::max(box.pos.y + box.siz.sy, w->m_layout.pos.y + w->m_layout.siz.sy);
            box.pos.x = std::min(box.pos.x, w->m_layout.pos.x);
            box.pos.y = std::min(box.pos.y, w->m_layout.pos.y);
            box.siz.sx = right - box.pos.x;
            box.siz.sy = bottom - box.pos.y;
        }
    }
    line->m_layout = box;
    CTextLine* block = new CTextLine(CTextBase::emBlock);
    block->m_layout = box;
    block->m_lstChildren.push_back(line);
    CTextLine* flow = new CTextLine(CTextBase::emFlow);
    flow->m_layout = box;
    flow->m_lstChildren.push_back(block);
    return flow;
}

inline CLineObject* Segment(float x0, float y0, float x1, float y1) {
    CLineObject* s = new CLineObject;
    s->m_ptStart = {x0, y0};
    s->m_ptEnd = {x1, y1};
    // Control points on the ends keep the piece straight if it is read as a curve.
    s->m_ptCtrl1 = s->m_ptStart;
    s->m_ptCtrl2 = s->m_ptEnd;
    // Minimum and absolute value give a box with no negative side, whichever way the segment runs.
    s->m_bbox = Rect(std::min(x0, x1), std::min(y0, y1), std::fabs(x1 - x0), std::fabs(y1 - y0));
    s->m_bStroked = true;
    s->m_width = 1;
    s->m_color = CColor(0, 0, 0, 255);
    return s;
}

// A stroked horizontal line whose box starts at top y.
inline CGraphicsLine* HLine(float x0, float y, float x1, int dash = 0, CColor color = CColor(0, 0, 0, 255)) {
    CGraphicsLine* shape = new CGraphicsLine;
    CLineObject* s = Segment(x0, y, x1, y);
    // Segment gives a horizontal line a box of no height; it is made 1 high before the shape
    // copies it.
    s->m_bbox.siz.sy = 1;
    s->m_dashType = dash;
    s->m_color = color;
    shape->m_vecLines.push_back(s);
    shape->m_layout = s->m_bbox;
    shape->m_bFilled = false;
    shape->m_fillColor = CColor(0, 0, 0, 0);
    return shape;
}

// A filled rectangle drawn as four sides; shrinkBottom shortens the bottom side.
inline CGraphicsLine* FilledRect(CLayout r, CColor fill, float shrinkBottom = 0) {
    const float x0 = r.pos.x, y0 = r.pos.y, x1 = r.pos.x + r.siz.sx, y1 = r.pos.y + r.siz.sy;
    CGraphicsLine* shape = new CGraphicsLine;
    // The sides run round the rectangle. With shrinkBottom the bottom side starts short of the
    // right side's end, leaving a gap, while the shape's box stays whole.
    shape->m_vecLines = {Segment(x0, y0, x1, y0), Segment(x1, y0, x1, y1), Segment(x1 - shrinkBottom, y1, x0, y1),
                         Segment(x0, y1, x0, y0)};
    // Segment marks its pieces as stroked; here only the fill paints.
    for (CLineObject* s : shape->m_vecLines) s->m_bStroked = false;
    shape->m_layout = r;
    shape->m_bFilled = true;
    shape->m_fillColor = fill;
    return shape;
}

// A shape of n short segments spread over the rectangle.
inline CGraphicsLine* Polyline(CLayout r, int n, int seq = 0, bool filled = false, float width = 1) {
    CGraphicsLine* shape = new CGraphicsLine;
    for (int i = 0; i < n; ++i) {
        // The cast keeps the division from being done in integers. The pieces follow each other
        // along the diagonal: four over a 3 × 3 box cover 0.75 points each way.
        const float t0 = static_cast<float>(i) / n, t1 = static_cast<float>(i + 1) / n;
        CLineObject* s = Segment(r.pos.x + t0 * r.siz.sx, r.pos.y + t0 * r.siz.sy, r.pos.x + t1 * r.siz.sx,
                                 r.pos.y + t1 * r.siz.sy);
        s->m_width = width;
        shape->m_vecLines.push_back(s);
    }
    shape->m_layout = r;
    shape->m_bFilled = filled;
    shape->m_seqNum = seq;
    return shape;
}

inline CImage* Image(CLayout r, int seq = 0) {
    CImage* image = new CImage;
    image->m_layout = r;
    image->m_seqNum = seq;
    return image;
}

inline CTextPage* Page() {
    CTextPage* page = new CTextPage;
    page->m_layout = Rect(0, 0, 612, 792);
    return page;
}

}  // namespace testpage
