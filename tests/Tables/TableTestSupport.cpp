/*
 * Builds the page objects that the table tests feed in, and reads text and cells back out.
 * Segments are gathered into paths, from which rectangles and ruled grids are made; words are
 * wrapped into flows that go on a page. Builders that return pointers make the objects with new,
 * so a test must delete them or hand them to an owner. Y grows downwards.
 */
#include "TableTestSupport.h"

#include <algorithm>
#include <cmath>

namespace tabletest {

using nsPDFData::CLogicTable;
using nsPDFData::CLogicUnitCell;
using nsPDFData::CTextBase;

CLayout Rect(float x, float y, float w, float h) {
    CLayout r;
    r.pos = {x, y};
    r.siz = {w, h};
    return r;
}

CLineObject* Segment(float x0, float y0, float x1, float y1, float width, CColor color, int dash) {
    auto* s = new CLineObject();
    s->m_ptStart = {x0, y0};
    s->m_ptEnd = {x1, y1};
    s->m_ptCtrl1 = s->m_ptStart;
    s->m_ptCtrl2 = s->m_ptEnd;
    s->m_color = color;
    s->m_width = width;
    // Leaves out the stroke width and the drawing direction: a line from 100 back to 0 still has
    // its box start at 0, and a horizontal one has height 0.
    s->m_bbox = Rect(std::min(x0, x1), std::min(y0, y1), std::fabs(x1 - x0), std::fabs(y1 - y0));
    s->m_bStroked = true;
    s->m_dashType = dash;
    return s;
}

static void FitBox(CGraphicsLine* g) {
    bool first = true;
    for (CLineObject* s : g->m_vecLines) {
        // The first box is taken as it is, so the union holds no corner that came from an unset
        // layout.
        if (first) {
            g->m_layout = s->m_bbox;
            first = false;
            continue;
        }
        float l = std::min(g->m_layout.pos.x, s->m_bbox.pos.x), t = std::min(g->m_layout.pos.y, s->m_bbox.pos.y);
        float r = std::max(g->m_layout.pos.x + g->m_layout.siz.sx, s->m_bbox.pos.x + s->m_bbox.siz.sx);
        float b = std::max(g->m_layout.pos.y + g->m_layout.siz.sy, s->m_bbox.pos.y + s->m_bbox.siz.sy);
        g->m_layout = Rect(l, t, r - l, b - t);
    }
}

CGraphicsLine* Path(std::initializer_list<CLineObject*> segments, int seq) {
    auto* g = new CGraphicsLine();
    // Keeps the pointers themselves, so a test can still mark a segment it passed in. The box is
    // fitted once: segments appended later do not widen it.
    g->m_vecLines.assign(segments.begin(), segments.end());
    g->m_bFilled = false;
    g->m_fillColor = CColor(0, 0, 0, 0);
    g->m_seqNum = seq;
    FitBox(g);
    return g;
}

CGraphicsLine* StrokedRect(float x, float y, float w, float h, bool anticlockwise, float width, CColor color, int seq) {
    float r = x + w, b = y + h;
    // Both directions begin at the top left corner, and each side starts where the last one ended.
    // Clockwise gives top, right, bottom, left, which matters to tests that pick sides by index.
    if (!anticlockwise)
        return Path({Segment(x, y, r, y, width, color), Segment(r, y, r, b, width, color),
                     Segment(r, b, x, b, width, color), Segment(x, b, x, y, width, color)},
                    seq);
    return Path({Segment(x, y, x, b, width, color), Segment(x, b, r, b, width, color),
                 Segment(r, b, r, y, width, color), Segment(r, y, x, y, width, color)},
                seq);
}

CGraphicsLine* FilledRect(float x, float y, float w, float h, CColor fill, int seq) {
    float r = x + w, b = y + h;
    CGraphicsLine* g = Path({Segment(x, y, r, y), Segment(r, y, r, b), Segment(r, b, x, b), Segment(x, b, x, y)}, seq);
    // Takes the stroke off again, leaving only the fill. The box stays w by h, so a bar 0.5 thick
    // measures 0.5.
    for (CLineObject* s : g->m_vecLines) {
        s->m_bStroked = false;
        s->m_color = CColor(0, 0, 0, 0);
        s->m_width = 0;
    }
    g->m_bFilled = true;
    g->m_fillColor = fill;
    return g;
}

void AddRuledGrid(CTextPage& page, const std::vector<float>& colPos, const std::vector<float>& rowPos, float width,
                  CColor color) {
    // The first and last entries serve as the outer edges, so neither vector may be empty. Two row
    // and three column positions give five separate paths.
    for (float y : rowPos)
        page.m_vecGraphics.push_back(Path({Segment(colPos.front(), y, colPos.back(), y, width, color)}, 500));
    for (float x : colPos)
        page.m_vecGraphics.push_back(Path({Segment(x, rowPos.front(), x, rowPos.back(), width, color)}, 500));
}

CTextWord* Word(const std::wstring& text, float x, float y, float w, float h, int seq) {
    auto* word = new CTextWord();
    word->m_text = text;
    word->m_layout = Rect(x, y, w, h);
    word->m_seqNum = seq;
    word->m_font.m_faceName = L"Body";
    word->m_font.m_size = 10;
    return word;
}

CTextLine* Flow(std::initializer_list<CTextWord*> words) {
    auto* line = new CTextLine(CTextBase::emLine);
    bool first = true;
    for (CTextWord* w : words) {
        line->m_lstTextWords.push_back(w);
        if (first) {
            line->m_layout = w->m_layout;
            first = false;
        } else {
            float l = std::min(line->m_layout.pos.x, w->m_layout.pos.x);
            float t = std::min(line->m_layout.pos.y, w->m_layout.pos.y);
            float r = std::max(line->m_layout.pos.x + line->m_layout.siz.sx, w->m_layout.pos.x + w->m_layout.siz.sx);
            float b = std::max(line->m_layout.pos.y + line->m_layout.siz.sy, w->m_layout.pos.y + w->m_layout.siz.sy);
            line->m_layout = Rect(l, t, r - l, b - t);
        }
    }
    auto* block = new CTextLine(CTextBase::emBlock);
    block->m_layout = line->m_layout;
    block->m_lstChildren.push_back(line);
    auto* flow = new CTextLine(CTextBase::emFlow);
    flow->m_layout = line->m_layout;
    flow->m_lstChildren.push_back(block);
    return flow;
}

void AddText(CTextPage& page, const std::wstring& text, float x, float top, float bottom, int seq) {
    // Centres a word 10 high: between 100 and 130 the middle is 115, so the word runs from 110 to
    // 120.
    float mid = top + (bottom - top) / 2;
    page.m_lstTexts.push_back(Flow({Word(text, x, mid - 5, 6.0f * static_cast<float>(text.size()), 10, seq)}));
}

void InitPage(CTextPage& page) { page.m_layout = Rect(0, 0, 612, 792); }

static void Collect(const CTextBase* node, std::wstring& out) {
    if (node->m_type == CTextBase::emWord) {
        if (!out.empty()) out += L" ";
        out += static_cast<const CTextWord*>(node)->m_text;
        return;
    }
    // Whatever is not a word is cast to CTextLine, so the tree must hold no other kind.
    auto* line = static_cast<const CTextLine*>(node);
    for (const CTextBase* w : line->m_lstTextWords) Collect(w, out);
    for (const CTextBase* c : line->m_lstChildren) Collect(c, out);
}

std::wstring ContentText(const CTextBase* content) {
    std::wstring out;
    if (content) Collect(content, out);
    return out;
}

std::wstring PageText(const CTextPage& page) {
    std::wstring out;
    for (const CTextBase* flow : page.m_lstTexts) Collect(flow, out);
    return out;
}

// Ranges include both ends, so a cell spanning rows 0 to 1 is found for either row. The first
// match wins, and a position that no cell covers gives null.
CLogicUnitCell* CellAt(const CLogicTable* table, int row, int col) {
    for (CLogicUnitCell* cell : table->m_vecCells)
        if (cell->m_firstRow <= row && row <= cell->m_lastRow && cell->m_firstCol <= col && col <= cell->m_lastCol)
            return cell;
    return nullptr;
}

}  // namespace tabletest
