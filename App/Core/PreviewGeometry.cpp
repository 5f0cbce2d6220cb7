/*
 * Converts points and rectangles between engine space, page space and the displayed page, and
 * builds on these maps the lines, handles and areas of the preview. The two engine maps are
 * inverses of each other, so a change to one rotation case needs the matching change in the other.
 * Rectangles are mapped by two opposite corners and then put in order, because a rotation can
 * change which corner is the lower one. No state is kept between calls, and the grid functions
 * only read their grid.
 */
#include "App/Core/PreviewGeometry.h"

#include <algorithm>
#include <cmath>

namespace preview {

using nsPDFData::CGrid;
using nsPDFData::CLayout;
using nsPDFData::CLineObject;
using nsPDFData::CPoint;
using nsPDFData::CSelectedCellInfo;

namespace {
// A grid line within this distance of a table position is drawn on it.
const float kLineSnap = 3.5f;
}  // namespace

int normalizeRotation(int degrees) {
    degrees %= 360;
    // The remainder keeps the sign of the dividend: -90 stays -90 and becomes 270 here.
    if (degrees < 0) degrees += 360;
    return degrees;
}

int displayedRotation(int own, int extra) { return normalizeRotation(own + extra); }

int ownRotation(int displayed, int extra) {
    int r = displayed - extra;
    // One addition is enough only while both arguments lie in 0..359; 0 shown with an extra 90
    // gives 270.
    if (r < 0) r += 360;
    return r;
}

int rotateLeft(int degrees) {
    int turned = degrees - 90;
    return turned < 0 ? turned + 360 : turned;
}

int rotateRight(int degrees) {
    int turned = degrees + 90;
    // 270 + 90 wraps to 0. As in rotateLeft, a single correction relies on the input already being
    // in 0..359.
    return turned > 359 ? turned - 360 : turned;
}

// On a 600 x 800 box at the origin, engine point (100, 50) becomes (100, 750) at rotation 0, (50,
// 100) at 90, (500, 50) at 180 and (550, 700) at 270. For 90 and 270 the engine's x runs along the
// page's y.
PagePoint engineToPage(const CPoint& e, const PageBox& b, int r) {
    const double ex = e.x, ey = e.y;
    switch (normalizeRotation(r)) {
        case 90: return {b.x0 + ey, b.y0 + ex};
        case 180: return {b.x0 + b.w - ex, b.y0 + ey};
        case 270: return {b.x0 + b.w - ey, b.y0 + b.h - ex};
        default: return {b.x0 + ex, b.y0 + b.h - ey};
    }
}

CPoint pageToEngine(const PagePoint& p, const PageBox& b, int r) {
    double ex, ey;
    switch (normalizeRotation(r)) {
        case 90: ex = p.y - b.y0; ey = p.x - b.x0; break;
        case 180: ex = b.x0 + b.w - p.x; ey = p.y - b.y0; break;
        case 270: ex = b.y0 + b.h - p.y; ey = b.x0 + b.w - p.x; break;
        default: ex = p.x - b.x0; ey = b.y0 + b.h - p.y; break;
    }
    return {static_cast<float>(ex), static_cast<float>(ey)};
}

PageRect spanRect(const PagePoint& a, const PagePoint& b) {
    return {std::min(a.x, b.x), std::min(a.y, b.y), std::fabs(a.x - b.x), std::fabs(a.y - b.y)};
}

CLayout spanLayout(const CPoint& a, const CPoint& b) {
    CLayout l;
    l.pos = {std::min(a.x, b.x), std::min(a.y, b.y)};
    l.siz = {std::fabs(a.x - b.x), std::fabs(a.y - b.y)};
    return l;
}

PageRect engineRectToPage(const CLayout& e, const PageBox& box, int r) {
    // Engine y grows downward, so the lower corner is at pos.y plus the height. spanRect sorts the
    // mapped corners again, which keeps the size from going negative after a turn.
    const CPoint lowLeft{e.pos.x, e.pos.y + e.siz.sy};
    const CPoint topRight{e.pos.x + e.siz.sx, e.pos.y};
    return spanRect(engineToPage(lowLeft, box, r), engineToPage(topRight, box, r));
}

CLayout pageRectToEngine(const PageRect& p, const PageBox& box, int r) {
    return spanLayout(pageToEngine({p.x, p.y}, box, r), pageToEngine({p.x + p.w, p.y + p.h}, box, r));
}

PagePoint pageToDisplayed(const PagePoint& p, const PageBox& b, int displayed) {
    const double u = p.x - b.x0, v = p.y - b.y0;
    switch (normalizeRotation(displayed)) {
        // The box keeps its unrotated size, so at 90 and 270 the displayed page is b.h wide and
        // b.w high. On a 600 x 800 box, (100, 750) is shown at (750, 500) for 90.
        case 90: return {v, b.w - u};
        case 180: return {b.w - u, b.h - v};
        case 270: return {b.h - v, u};
        default: return {u, v};
    }
}

PageRect rectPlusScale(const PageRect& rect, float s) {
    const float x = static_cast<float>(rect.x), y = static_cast<float>(rect.y);
    const float w = static_cast<float>(rect.w), h = static_cast<float>(rect.h);
    // Rounding outward first keeps the whole rectangle covered: x 10.5 with width 20 at scale 1
    // gives 5 to 36.
    const float left = std::floor(x) - s - 4, right = std::ceil(x + w) + s + 4;
    const float low = std::floor(y) - s - 6, high = std::ceil(y + h) + s + 6;
    return {left, low, right - left, high - low};
}

std::vector<PagePoint> handlePoints(const PageRect& v) {
    return {{v.x, v.y},           {v.x + v.w / 2, v.y},           {v.x + v.w, v.y},
            {v.x, v.y + v.h / 2}, {v.x + v.w, v.y + v.h / 2},     {v.x, v.y + v.h},
            {v.x + v.w / 2, v.y + v.h}, {v.x + v.w, v.y + v.h}};
}

namespace {
// Lines of one direction on the interior positions of one axis. `along`
// reads a line's position across the axis (y for rows, x for columns).
void walkInterior(const CGrid& grid, bool rows, std::vector<GridSegment>& out) {
    const std::vector<float>& pos = rows ? grid.m_pLogicTable->m_vecRowPos : grid.m_pLogicTable->m_vecColPos;
    const std::list<CLineObject*>& lines = rows ? grid.m_lstHoriLines : grid.m_lstVertLines;
    const CLayout& g = grid.m_layout;
    // Skips the first and last positions, which are the table's outer borders. Writing i + 1 <
    // size, not i < size - 1, keeps an empty list from wrapping around.
    for (size_t i = 1; i + 1 < pos.size(); ++i) {
        const float p = pos[i];
        if (rows)
            out.push_back({{g.pos.x, p}, {g.pos.x + g.siz.sx, p}, true});
        else
            out.push_back({{p, g.pos.y}, {p, g.pos.y + g.siz.sy}, true});
        for (const CLineObject* line : lines) {
            if (!line) continue;
            const CLayout& l = line->m_tableLine.m_layout;
            const float at = rows ? l.pos.y : l.pos.x;
            // Lines that come too early are skipped, and the first one too far on ends the search,
            // which is why the lists must be sorted. For p = 100, a line at 96 is skipped, one at
            // 98 is drawn and one at 104 stops the loop.
            if (p > at + kLineSnap) continue;
            if (at > p + kLineSnap) break;
            if (std::fabs(at - p) < kLineSnap) {
                if (rows)
                    out.push_back({{l.pos.x, p}, {l.pos.x + l.siz.sx, p}, false});
                else
                    out.push_back({{p, l.pos.y}, {p, l.pos.y + l.siz.sy}, false});
            }
        }
    }
}
}  // namespace

std::vector<GridSegment> interiorLineSegments(const CGrid& grid) {
    std::vector<GridSegment> out;
    if (grid.m_gridType != 1 || !grid.m_pLogicTable) return out;
    walkInterior(grid, true, out);
    walkInterior(grid, false, out);
    return out;
}

bool selectionArea(const CSelectedCellInfo& s, CLayout& area) {
    if (!s.m_pGrid || !s.m_pGrid->m_pLogicTable) return false;
    const auto& rows = s.m_pGrid->m_pLogicTable->m_vecRowPos;
    const auto& cols = s.m_pGrid->m_pLogicTable->m_vecColPos;
    const int sr = s.m_startUnitCell.m_iRowNum, sc = s.m_startUnitCell.m_iColNum;
    const int er = s.m_endUnitCell.m_iRowNum, ec = s.m_endUnitCell.m_iColNum;
    if (sr < 1 || sc < 1 || er < 0 || ec < 0) return false;
    const int rowCount = static_cast<int>(rows.size()), colCount = static_cast<int>(cols.size());
    // A start number is used minus one as an index and may equal the count; an end number is used
    // as it is and must stay below it.
    if (sr > rowCount || er >= rowCount || sc > colCount || ec >= colCount) return false;
    // A unit n lies between positions n - 1 and n. With columns at 0, 20, 45 and 70, units 1 to 2
    // span 0 to 45.
    area = spanLayout({cols[sc - 1], rows[sr - 1]}, {cols[ec], rows[er]});
    return true;
}

bool canMergeCells(const CSelectedCellInfo& s) { return s.m_pGrid && s.m_vecLogicCells.size() > 1; }

bool canSplitCells(const CSelectedCellInfo& s) {
    if (!s.m_pGrid) return false;
    for (const auto* cell : s.m_vecLogicCells)
        if (cell && (cell->m_firstRow != cell->m_lastRow || cell->m_firstCol != cell->m_lastCol)) return true;
    return false;
}

bool linePreview(const CGrid& g, const LinePreviewInput& in, PagePoint& from, PagePoint& to) {
    if (in.mode == 5) return false;
    // Two of the border lines bound the mouse and one of them gives the preview its length, so a
    // grid lacking any of the four has no preview.
    if (!g.m_pLeftLine || !g.m_pTopLine || !g.m_pRightLine || !g.m_pBottomLine) return false;
    const bool adding = in.mode == 3 || in.mode == 4;
    bool horizontal;
    if (adding) {
        if (in.mouseOnLine) return false;
        // At an extra rotation of 90 or 270 the two add modes swap: mode 3 then yields a line that
        // is vertical in engine space, and mode 4 a horizontal one.
        const bool upright = in.extraRotation == 0 || in.extraRotation == 180;
        // The extra rotation turns the screen's axes against engine space.
        horizontal = (in.mode == 3) == upright;
    } else {
        if (!in.mouseOnLine || !in.mouseDragged) return false;
        horizontal = in.moveHorizontal;
    }
    const CPoint q = pageToEngine(in.mouse, in.box, in.r);
    // An added line must stay 3.5 points clear of the borders, while a moved one may reach them.
    // With the top at 100, y = 102 is refused when adding and accepted when moving.
    const float margin = adding ? kLineSnap : 0.0f;
    CPoint a, b;
    if (horizontal) {
        const CLayout& t = g.m_pTopLine->m_tableLine.m_layout;
        const CLayout& bt = g.m_pBottomLine->m_tableLine.m_layout;
        if (q.y < t.pos.y + margin || q.y > bt.pos.y - margin) return false;
        a = t.pos;
        b = {t.pos.x + t.siz.sx, t.pos.y};
    } else {
        const CLayout& lf = g.m_pLeftLine->m_tableLine.m_layout;
        const CLayout& rt = g.m_pRightLine->m_tableLine.m_layout;
        if (q.x < lf.pos.x + margin || q.x > rt.pos.x - margin) return false;
        a = lf.pos;
        b = {lf.pos.x, lf.pos.y + lf.siz.sy};
    }
    const PagePoint pa = engineToPage(a, in.box, in.r), pb = engineToPage(b, in.box, in.r);
    // Tells whether the line runs along the page's x axis, which an engine-horizontal line does
    // only at 0 and 180. The rotation is compared as it stands, so it must already be in 0..359.
    const bool acrossX = (horizontal && (in.r == 0 || in.r == 180)) || (!horizontal && (in.r == 90 || in.r == 270));
    if (acrossX) {
        // The border supplies only the two ends; the position across the line comes straight from
        // the mouse.
        from = {pa.x, in.mouse.y};
        to = {pb.x, in.mouse.y};
    } else {
        from = {in.mouse.x, pa.y};
        to = {in.mouse.x, pb.y};
    }
    return true;
}

}  // namespace preview
