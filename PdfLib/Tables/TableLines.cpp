#include "PdfLib/Tables/TableLines.h"

#include <algorithm>
#include <cmath>
#include <iostream>
#include <limits>

#include "PdfLib/Tables/TableGeometry.h"

using nsPDFData::CGraphicsLine;
using nsPDFData::CGrid;
using nsPDFData::CImage;
using nsPDFData::CLayout;
using nsPDFData::CLineObject;
using nsPDFData::sLineObjects;

using nsPDFData::CColor;

namespace {

// Lines whose ends lie this close count as touching or as the same position.
constexpr float kNear = 3.5f;

const CLayout& Rect(const CLineObject* line) { return line->m_tableLine.m_layout; }

float Pos(const CLineObject* line, bool horizontal) { return horizontal ? Rect(line).pos.y : Rect(line).pos.x; }
float Start(const CLineObject* line, bool horizontal) { return horizontal ? Rect(line).pos.x : Rect(line).pos.y; }
float Length(const CLineObject* line, bool horizontal) { return horizontal ? Rect(line).siz.sx : Rect(line).siz.sy; }

bool SortAlongX(const CLineObject* a, const CLineObject* b) { return Rect(a).pos.x < Rect(b).pos.x; }
bool SortAlongY(const CLineObject* a, const CLineObject* b) { return Rect(a).pos.y < Rect(b).pos.y; }

// A filled rectangle this thin is a ruling line painted as a filled bar, as
// many producers draw table borders; its first side stands for the bar.
constexpr float kBarThickness = 3.0f;

bool IsFilledBar(const CGraphicsLine* graphic) {
    if (!graphic->m_bFilled || graphic->m_fillColor.a == 0 || !IsRectangle(const_cast<CGraphicsLine*>(graphic)))
        return false;
    const CLayout& box = graphic->m_layout;
    return (box.siz.sy <= kBarThickness && box.siz.sx > box.siz.sy) || box.siz.sx <= kBarThickness;
}

// Records the bar as one ruling line: the bar's box is the line, its fill
// colour and thickness are the border's colour and width.
void AddFilledBar(CGraphicsLine* graphic, std::list<CLineObject*>& hori, std::list<CLineObject*>& vert) {
    CLineObject* line = graphic->m_vecLines.front();
    const CLayout& box = graphic->m_layout;
    bool horizontal = box.siz.sy <= kBarThickness && box.siz.sx > box.siz.sy;
    line->m_tableLine.m_bHorizontal = horizontal;
    line->m_tableLine.m_bFlag1 = true;
    line->m_tableLine.m_layout = box;
    line->m_color = graphic->m_fillColor;
    line->m_color.a = 255;
    line->m_width = horizontal ? box.siz.sy : box.siz.sx;
    line->m_dashType = 0;
    line->m_seqNum = graphic->m_seqNum;
    (horizontal ? hori : vert).push_back(line);
}

// A segment that is neither horizontal nor vertical by more than this runs
// aslant: the same bound that decides which segments can be ruling lines.
constexpr float kAxisSlack = 3.0f;

// A chain of at least this many segments that only ever moves forward along
// one axis is a plotted step line: a ruled frame drawn as one path turns
// back to close, and a corner or a single step has three segments at most.
constexpr size_t kStairSegments = 4;

// One segment ends where the next begins when their points lie this close.
constexpr float kChainGap = 0.5f;

bool Joins(const nsPDFData::CPoint& a, const nsPDFData::CPoint& b) {
    return std::fabs(a.x - b.x) <= kChainGap && std::fabs(a.y - b.y) <= kChainGap;
}

// An open chain of connected segments that never turns back along x, or
// never along y: a step plot's data line, square steps rising and falling
// while the line runs on across the plot.
bool IsStaircase(const CGraphicsLine* graphic) {
    const std::vector<CLineObject*>& segments = graphic->m_vecLines;
    if (segments.size() < kStairSegments || Joins(segments.back()->m_ptEnd, segments.front()->m_ptStart))
        return false;
    bool forwardX = true, backwardX = true, forwardY = true, backwardY = true;
    for (size_t i = 0; i < segments.size(); ++i) {
        const CLineObject* s = segments[i];
        if (i > 0 && !Joins(segments[i - 1]->m_ptEnd, s->m_ptStart)) return false;
        const float dx = s->m_ptEnd.x - s->m_ptStart.x, dy = s->m_ptEnd.y - s->m_ptStart.y;
        if (dx > kChainGap) backwardX = false;
        if (dx < -kChainGap) forwardX = false;
        if (dy > kChainGap) backwardY = false;
        if (dy < -kChainGap) forwardY = false;
    }
    return forwardX || backwardX || forwardY || backwardY;
}

// A path of more than two segments that runs aslant somewhere (a plotted
// curve, a polygon), or a step line, is a drawing: none of its segments is
// a ruling line, so the flat stretches of a curve stay in it, and lines
// around it draw no table.
bool IsDrawnPath(const CGraphicsLine* graphic) {
    if (graphic->m_vecLines.size() <= 2) return false;
    for (const CLineObject* line : graphic->m_vecLines) {
        if (line->m_bCurve) return true;
        const float dx = std::fabs(line->m_ptStart.x - line->m_ptEnd.x);
        const float dy = std::fabs(line->m_ptStart.y - line->m_ptEnd.y);
        if (dx > kAxisSlack && dy > kAxisSlack) return true;
    }
    return IsStaircase(graphic);
}

// Whether a segment passes through the inside of the rectangle: a straight
// one is clipped to it, a curve is judged by the box of its control points.
bool SegmentEnters(const CLineObject* s, const CLayout& inside) {
    const float left = inside.pos.x, right = inside.pos.x + inside.siz.sx;
    const float top = inside.pos.y, bottom = inside.pos.y + inside.siz.sy;
    if (!(right > left) || !(bottom > top)) return false;
    if (s->m_bCurve) {
        const float xs[] = {s->m_ptStart.x, s->m_ptCtrl1.x, s->m_ptCtrl2.x, s->m_ptEnd.x};
        const float ys[] = {s->m_ptStart.y, s->m_ptCtrl1.y, s->m_ptCtrl2.y, s->m_ptEnd.y};
        return *std::max_element(xs, xs + 4) > left && *std::min_element(xs, xs + 4) < right &&
               *std::max_element(ys, ys + 4) > top && *std::min_element(ys, ys + 4) < bottom;
    }
    // Liang-Barsky: the part of the segment between t0 and t1 lies inside.
    const float x0 = s->m_ptStart.x, y0 = s->m_ptStart.y;
    const float dx = s->m_ptEnd.x - x0, dy = s->m_ptEnd.y - y0;
    float t0 = 0, t1 = 1;
    const float p[] = {-dx, dx, -dy, dy};
    const float q[] = {x0 - left, right - x0, y0 - top, bottom - y0};
    for (int i = 0; i < 4; ++i) {
        if (p[i] == 0) {
            if (q[i] <= 0) return false;
            continue;
        }
        const float t = q[i] / p[i];
        if (p[i] < 0)
            t0 = std::max(t0, t);
        else
            t1 = std::min(t1, t);
        if (t0 >= t1) return false;
    }
    return true;
}

// The area less kNear on every side: what runs only along its edges (a frame
// around the grid, a rule at its side) stays out of it.
CLayout Inside(const CLayout& area) {
    return {{area.pos.x + kNear, area.pos.y + kNear}, {area.siz.sx - 2 * kNear, area.siz.sy - 2 * kNear}};
}

// Whether some ruling line of the lists, painted before paint order
// `before`, runs through the inside of the box.
bool RuleCrosses(const CLayout& box, const std::list<CLineObject*>& horis, const std::list<CLineObject*>& verts,
                 int before) {
    const CLayout inside = Inside(box);
    auto crosses = [&](const CLineObject* line) {
        return line->m_seqNum < before && HasCommonRect(Rect(line), inside);
    };
    return std::any_of(horis.begin(), horis.end(), crosses) || std::any_of(verts.begin(), verts.end(), crosses);
}

// Whether pos lies on one of the lines (their position across their
// direction) or on one of the area's two sides.
bool OnARule(float pos, const std::list<CLineObject*>& lines, bool horizontal, float low, float high) {
    if (std::fabs(pos - low) < kNear || std::fabs(pos - high) < kNear) return true;
    return std::any_of(lines.begin(), lines.end(), [&](const CLineObject* line) {
        const CLayout& r = Rect(line);
        const float from = horizontal ? r.pos.y : r.pos.x;
        const float to = from + (horizontal ? r.siz.sy : r.siz.sx);
        return pos > from - kNear && pos < to + kNear;
    });
}

// A filled rectangle whose four sides lie on rules of the grid (or on the
// area's sides) shades cells: a row's band, a header's fill.
bool IsCellFill(CGraphicsLine* shape, const CLayout& area, const std::list<CLineObject*>& horis,
                const std::list<CLineObject*>& verts) {
    if (!IsRectangle(shape)) return false;
    const CLayout& b = shape->m_layout;
    const float top = area.pos.y, bottom = area.pos.y + area.siz.sy;
    const float left = area.pos.x, right = area.pos.x + area.siz.sx;
    return OnARule(b.pos.y, horis, true, top, bottom) && OnARule(b.pos.y + b.siz.sy, horis, true, top, bottom) &&
           OnARule(b.pos.x, verts, false, left, right) && OnARule(b.pos.x + b.siz.sx, verts, false, left, right);
}

bool SegmentsOfSmallRectangle(CGraphicsLine* graphic) {
    return IsRectangle(graphic) && graphic->m_layout.siz.sx < 20 && graphic->m_layout.siz.sy < 20;
}

// Two rectangles touch when the gap between them along the tested direction
// is smaller than 2.
bool TouchInHeight(const CLayout& a, const CLayout& b) { return CommonRectOffset(a, b, 2).siz.sy > 0; }
bool TouchInWidth(const CLayout& a, const CLayout& b) { return CommonRectOffset(a, b, 2).siz.sx > 0; }

// Splits lines (already sorted) into runs of touching lines.
template <typename Touch>
std::list<sLineObjects*> SplitAreas(const std::list<CLineObject*>& lines, Touch touch) {
    std::list<sLineObjects*> areas;
    sLineObjects* current = nullptr;
    for (CLineObject* line : lines) {
        if (current && touch(current->m_layout, Rect(line))) {
            current->m_layout = UnionRect(current->m_layout, Rect(line));
        } else {
            current = new sLineObjects();
            current->m_layout = Rect(line);
            areas.push_back(current);
        }
        current->m_lstHoriLines.push_back(line);  // all lines of the run, both directions
    }
    return areas;
}

void AddMadeUp(std::list<CLineObject*>& list, const CLayout& r) {
    list.push_back(CreateFakeLineObject(r.pos.x, r.pos.y, r.siz.sx, r.siz.sy));
}

// The low and high ends of a segment along its direction, by coordinate:
// a drawn segment may run either way (the closing sides of a rectangle run
// backwards), so the trimmed end is chosen by where it lies, not by name.
nsPDFData::CPoint& LowEnd(CLineObject* s, bool horizontal) {
    float a = horizontal ? s->m_ptStart.x : s->m_ptStart.y;
    float b = horizontal ? s->m_ptEnd.x : s->m_ptEnd.y;
    return a <= b ? s->m_ptStart : s->m_ptEnd;
}
nsPDFData::CPoint& HighEnd(CLineObject* s, bool horizontal) {
    float a = horizontal ? s->m_ptStart.x : s->m_ptStart.y;
    float b = horizontal ? s->m_ptEnd.x : s->m_ptEnd.y;
    return a <= b ? s->m_ptEnd : s->m_ptStart;
}
void SetAlong(nsPDFData::CPoint& p, bool horizontal, float v) { (horizontal ? p.x : p.y) = v; }

// The part [from, to] of the segment's box along its direction.
void SetBoxSpan(CLineObject* s, bool horizontal, float from, float to) {
    if (horizontal) {
        s->m_bbox.pos.x = from;
        s->m_bbox.siz.sx = to - from;
    } else {
        s->m_bbox.pos.y = from;
        s->m_bbox.siz.sy = to - from;
    }
}

}  // namespace

bool IsCellRule(const CLineObject* line, const std::list<CLineObject*>& across, const CLayout& area) {
    const CLayout& r = Rect(line);
    const bool horizontal = line->m_tableLine.m_bHorizontal;
    const float at = horizontal ? r.pos.y + r.siz.sy / 2 : r.pos.x + r.siz.sx / 2;
    const float areaFrom = horizontal ? area.pos.y : area.pos.x;
    const float areaTo = areaFrom + (horizontal ? area.siz.sy : area.siz.sx);
    if (at < areaFrom + kNear || at > areaTo - kNear) return false;
    const float from = Start(line, horizontal), to = from + Length(line, horizontal);
    for (const CLineObject* other : across) {
        const CLayout& o = Rect(other);
        const float otherAt = horizontal ? o.pos.x + o.siz.sx / 2 : o.pos.y + o.siz.sy / 2;
        const float otherFrom = horizontal ? o.pos.y : o.pos.x;
        const float otherTo = otherFrom + (horizontal ? o.siz.sy : o.siz.sx);
        if (otherAt > from - kNear && otherAt < to + kNear && at > otherFrom - kNear && at < otherTo + kNear)
            return false;
    }
    return true;
}

bool SortHorilize(const CLineObject* a, const CLineObject* b) { return Rect(a).pos.y < Rect(b).pos.y; }
bool SortVertical(const CLineObject* a, const CLineObject* b) { return Rect(a).pos.x < Rect(b).pos.x; }
bool SortGraphHorilize(const CGraphicsLine* a, const CGraphicsLine* b) { return a->m_layout.pos.y < b->m_layout.pos.y; }

CLineObject* CreateFakeLineObject(float x, float y, float w, float h) {
    auto* line = new CLineObject();
    line->m_bbox.pos = {x, y};
    line->m_bbox.siz = {w, h};
    line->m_tableLine.m_layout = line->m_bbox;
    line->m_bFake = true;
    line->m_tableLine.m_bHorizontal = w > 2;
    return line;
}

bool PreProcessLines(std::vector<CGraphicsLine*>& graphics, std::list<CLineObject*>& hori,
                     std::list<CLineObject*>& vert, const std::list<CImage*>&) {
    for (CGraphicsLine* graphic : graphics) {
        if (graphic->m_bAbsorbed || graphic->m_vecLines.empty()) continue;
        if (graphic->m_bFilled) {
            if (IsFilledBar(graphic)) AddFilledBar(graphic, hori, vert);
            continue;
        }
        if (SegmentsOfSmallRectangle(graphic) || IsDrawnPath(graphic)) continue;
        for (CLineObject* line : graphic->m_vecLines) {
            if (line->m_bCurve) continue;
            float dx = std::fabs(line->m_ptStart.x - line->m_ptEnd.x);
            float dy = std::fabs(line->m_ptStart.y - line->m_ptEnd.y);
            bool horizontal;
            if (dy <= kAxisSlack && dx > dy)
                horizontal = true;
            else if (dx <= kAxisSlack)
                horizontal = false;
            else
                continue;
            line->m_tableLine.m_bHorizontal = horizontal;
            CLayout& r = line->m_tableLine.m_layout;
            r.pos.x = std::min(line->m_ptStart.x, line->m_ptEnd.x);
            r.pos.y = std::min(line->m_ptStart.y, line->m_ptEnd.y);
            r.siz.sx = dx + line->m_width;
            r.siz.sy = dy + line->m_width;
            line->m_seqNum = graphic->m_seqNum;
            (horizontal ? hori : vert).push_back(line);
        }
    }
    hori.sort(SortHorilize);
    vert.sort(SortVertical);
    MergeLines(hori, true);
    MergeLines(vert, false);
    hori.sort(SortHorilize);
    vert.sort(SortVertical);
    return !graphics.empty();
}

void MergeLines(std::list<CLineObject*>& lines, bool horizontal) {
    auto it = lines.begin();
    while (it != lines.end()) {
        CLineObject* first = *it;
        float limit = Pos(first, horizontal) + first->m_width + 3;
        std::list<CLineObject*> group;
        auto next = it;
        while (next != lines.end() && Pos(*next, horizontal) <= limit) group.push_back(*next++);
        if (group.size() >= 2) MergeFlowLines(group, horizontal);
        it = next;
    }
    lines.remove_if(
        [horizontal](CLineObject* line) { return line->m_tableLine.m_bMerged || Length(line, horizontal) <= 6; });
}

void MergeFlowLines(std::list<CLineObject*>& group, bool horizontal) {
    group.sort(horizontal ? SortAlongX : SortAlongY);
    auto it = group.begin();
    if (it == group.end()) return;
    CLineObject* head = *it;
    for (++it; it != group.end(); ++it) {
        CLineObject* next = *it;
        float headStart = Start(head, horizontal);
        float headEnd = headStart + Length(head, horizontal);
        if (headEnd >= Start(next, horizontal) - kNear) {
            float length = std::max(Start(next, horizontal) + Length(next, horizontal), headEnd) - headStart;
            (horizontal ? head->m_tableLine.m_layout.siz.sx : head->m_tableLine.m_layout.siz.sy) = length;
            head->m_tableLine.m_vecSubLines.push_back(next);
            next->m_tableLine.m_bMerged = true;
        } else {
            head = next;
        }
    }
}

void DivideLinesArea(std::list<CGrid*>& grids, std::list<CLineObject*>& hori, std::list<CLineObject*>& vert,
                     std::vector<CGraphicsLine*>& graphics, const std::list<CImage*>& images) {
    std::list<CLineObject*> all(hori);
    all.insert(all.end(), vert.begin(), vert.end());
    all.sort(SortHorilize);
    std::list<sLineObjects*> bands = SplitAreas(all, TouchInHeight);
    for (sLineObjects* band : bands) {
        band->m_lstHoriLines.sort(SortVertical);
        band->m_lstChildren = SplitAreas(band->m_lstHoriLines, TouchInWidth);
        for (sLineObjects* sub : band->m_lstChildren) {
            sub->m_lstHoriLines.sort(SortHorilize);
            std::list<CLineObject*> lines;
            lines.swap(sub->m_lstHoriLines);
            sLineObjects group;
            bool open = false;
            auto finish = [&]() {
                if (CGrid* grid = FitTableRule(&group, graphics, images)) grids.push_back(grid);
                group.m_lstHoriLines.clear();
                group.m_lstVertLines.clear();
            };
            for (CLineObject* line : lines) {
                if (open && !TouchInHeight(group.m_layout, Rect(line))) {
                    finish();
                    open = false;
                }
                group.m_layout = open ? UnionRect(group.m_layout, Rect(line)) : Rect(line);
                open = true;
                (line->m_tableLine.m_bHorizontal ? group.m_lstHoriLines : group.m_lstVertLines).push_back(line);
            }
            if (open) finish();
        }
    }
    for (sLineObjects* band : bands) delete band;
}

CGrid* FitTableRule(sLineObjects* area, std::vector<CGraphicsLine*>& graphics, const std::list<CImage*>& images) {
    const CLayout a = area->m_layout;
    std::list<CLineObject*> horis, verts;
    horis.swap(area->m_lstHoriLines);
    verts.swap(area->m_lstVertLines);
    // A rule that meets no line across it is drawn inside a cell (the blank
    // to sign on of a form): the cell's content, not a rule of the grid.
    const std::list<CLineObject*> allHoris = horis, allVerts = verts;
    horis.remove_if([&](const CLineObject* h) { return IsCellRule(h, allVerts, a); });
    verts.remove_if([&](const CLineObject* v) { return IsCellRule(v, allHoris, a); });
    if (horis.empty() || verts.empty() || horis.size() + verts.size() < 3 || a.siz.sx < 20 || a.siz.sy < 20)
        return nullptr;
    auto* grid = new CGrid();
    grid->m_layout = a;
    horis.sort(SortHorilize);
    verts.sort(SortVertical);

    AddMadeUp(grid->m_lstVertLines, {{a.pos.x, a.pos.y}, {1, a.siz.sy}});
    grid->m_pLeftLine = grid->m_lstVertLines.back();
    AddMadeUp(grid->m_lstVertLines, {{a.pos.x + a.siz.sx, a.pos.y}, {1, a.siz.sy}});
    grid->m_pRightLine = grid->m_lstVertLines.back();
    for (CLineObject* v : verts) {
        const CLayout& r = Rect(v);
        if (!(std::fabs(r.pos.x - a.pos.x) < kNear || std::fabs(r.pos.x + r.siz.sx - (a.pos.x + a.siz.sx)) < kNear))
            AddMadeUp(grid->m_lstVertLines, r);
        grid->m_lstRealVertLines.push_back(v);
    }

    AddMadeUp(grid->m_lstHoriLines, {{a.pos.x, a.pos.y}, {a.siz.sx, 1}});
    grid->m_pTopLine = grid->m_lstHoriLines.back();
    AddMadeUp(grid->m_lstHoriLines, {{a.pos.x, a.pos.y + a.siz.sy}, {a.siz.sx, 1}});
    grid->m_pBottomLine = grid->m_lstHoriLines.back();
    for (CLineObject* h : horis) {
        const CLayout& r = Rect(h);
        if (!(std::fabs(r.pos.y - a.pos.y) < kNear || std::fabs(r.pos.y + r.siz.sy - (a.pos.y + a.siz.sy)) < kNear))
            AddMadeUp(grid->m_lstHoriLines, r);
        grid->m_lstRealHoriLines.push_back(h);
    }

    if (FindDrawing(a, allHoris, allVerts, graphics) || FindImage(a, images)) {
        delete grid;
        return nullptr;
    }
    return grid;
}

bool FindDrawing(const CLayout& area, const std::list<CLineObject*>& horis, const std::list<CLineObject*>& verts,
                 std::vector<CGraphicsLine*>& graphics) {
    const CLayout inside = Inside(area);
    for (CGraphicsLine* graphic : graphics) {
        if (graphic->m_bAbsorbed || graphic->m_vecLines.empty()) continue;
        const std::vector<CLineObject*>& segments = graphic->m_vecLines;
        // A stroked polyline that runs aslant is drawn as a curve is: a
        // plot's data line, not a cell's content. Clipped to the plot, it may
        // reach past the frame; it is the plot's as soon as it runs through.
        const bool stroked = !graphic->m_bFilled;
        const bool curve =
            std::any_of(segments.begin(), segments.end(), [](const CLineObject* line) { return line->m_bCurve; }) ||
            (stroked && IsDrawnPath(graphic));
        if (curve && ContainRectOffset(area, graphic->m_layout, 6)) return true;
        if (curve && stroked &&
            std::any_of(segments.begin(), segments.end(),
                        [&](const CLineObject* s) { return SegmentEnters(s, inside); }))
            return true;
        // A fill inside the area painted over the rules that run across it
        // hides them: they are a chart's grid under its bars. A cell's
        // shading lies under its rules, or between them: a fill that rules
        // cross, and whose sides are not the grid's, is a bar too.
        if (graphic->m_bFilled && !IsFilledBar(graphic) && ContainRectOffset(area, graphic->m_layout, kNear) &&
            (RuleCrosses(graphic->m_layout, horis, verts, graphic->m_seqNum) ||
             (!IsCellFill(graphic, area, horis, verts) &&
              RuleCrosses(graphic->m_layout, horis, verts, std::numeric_limits<int>::max()))))
            return true;
    }
    return false;
}

bool FindImage(const CLayout& area, const std::list<CImage*>& images) {
    for (const CImage* image : images)
        if (ContainRectOffset(area, image->m_layout, 6)) return true;
    return false;
}

void GetTableAreaLines(CGrid* grid, std::list<CLineObject*>& hori, std::list<CLineObject*>& vert) {
    const CLayout g = grid->m_layout;
    CLineObject* left = CreateFakeLineObject(g.pos.x, g.pos.y, 1, g.siz.sy);
    CLineObject* right = CreateFakeLineObject(g.pos.x + g.siz.sx, g.pos.y, 1, g.siz.sy);
    CLineObject* top = CreateFakeLineObject(g.pos.x, g.pos.y, g.siz.sx, 1);
    CLineObject* bottom = CreateFakeLineObject(g.pos.x, g.pos.y + g.siz.sy, g.siz.sx, 1);
    grid->m_pLeftLine = left;
    grid->m_pRightLine = right;
    grid->m_pTopLine = top;
    grid->m_pBottomLine = bottom;
    grid->m_lstHoriLines.push_back(top);
    grid->m_lstVertLines.push_back(left);

    const float gTop = g.pos.y, gBottom = g.pos.y + g.siz.sy, gLeft = g.pos.x, gRight = g.pos.x + g.siz.sx;
    for (CLineObject* h : hori) {
        const CLayout& r = Rect(h);
        bool atBorder = std::fabs(r.pos.y - gTop) < kNear || std::fabs(r.pos.y - gBottom) < kNear;
        if (ContainRectOffset(g, r, 3)) {
            if (!atBorder) AddMadeUp(grid->m_lstHoriLines, r);
            grid->m_lstRealHoriLines.push_back(h);
        } else if (r.pos.y > gTop - kNear && r.pos.y + r.siz.sy < gBottom + kNear) {
            if (r.pos.x < gLeft && gLeft < r.pos.x + r.siz.sx) {
                if (!atBorder)
                    AddMadeUp(grid->m_lstHoriLines,
                              {{gLeft, r.pos.y}, {std::min(g.siz.sx, r.pos.x + r.siz.sx - gLeft), 1}});
                grid->m_lstRealHoriLines.push_back(h);
            } else if (r.pos.x < gRight && gRight < r.pos.x + r.siz.sx) {
                if (!atBorder)
                    AddMadeUp(grid->m_lstHoriLines, {{h->m_bbox.pos.x, h->m_bbox.pos.y}, {gRight - r.pos.x, 1}});
                grid->m_lstRealHoriLines.push_back(h);
            }
        }
    }
    for (CLineObject* v : vert) {
        const CLayout& r = Rect(v);
        bool atBorder = std::fabs(r.pos.x - gLeft) < kNear || std::fabs(r.pos.x - gRight) < kNear;
        if (ContainRectOffset(g, r, 3)) {
            if (!atBorder) AddMadeUp(grid->m_lstVertLines, r);
            grid->m_lstRealVertLines.push_back(v);
        } else if (r.pos.x > gLeft - kNear && r.pos.x + r.siz.sx < gRight + kNear) {
            if (r.pos.y < gTop && gTop < r.pos.y + r.siz.sy) {
                if (!atBorder)
                    AddMadeUp(grid->m_lstVertLines,
                              {{r.pos.x, gTop}, {1, std::min(g.siz.sy, r.pos.y + r.siz.sy - gTop)}});
                grid->m_lstRealVertLines.push_back(v);
            } else if (r.pos.y < gBottom && gBottom < r.pos.y + r.siz.sy) {
                if (!atBorder)
                    AddMadeUp(grid->m_lstVertLines, {{v->m_bbox.pos.x, v->m_bbox.pos.y}, {1, gBottom - r.pos.y}});
                grid->m_lstRealVertLines.push_back(v);
            }
        }
    }
    grid->m_lstHoriLines.push_back(bottom);
    grid->m_lstVertLines.push_back(right);
}

void GetTableRealLines(const std::list<CLineObject*>& hori, const std::list<CLineObject*>& vert, const CGrid* userGrid,
                       CGrid* copy) {
    for (CLineObject* h : hori)
        if (CommonRectOffset(Rect(h), copy->m_layout, kNear).siz.sy > 0 && FindLineInGrid(h, userGrid))
            copy->m_lstRealHoriLines.push_back(h);
    for (CLineObject* v : vert)
        if (CommonRectOffset(Rect(v), copy->m_layout, kNear).siz.sy > 0 && FindLineInGrid(v, userGrid))
            copy->m_lstRealVertLines.push_back(v);
}

bool FindLineInGrid(CLineObject* line, const CGrid* grid) {
    const auto& recorded = line->m_tableLine.m_bHorizontal ? grid->m_lstRealHoriLines : grid->m_lstRealVertLines;
    return std::any_of(recorded.begin(), recorded.end(),
                       [line](CLineObject* other) { return IsSameLineObject(line, other); });
}

bool IsSameLineObject(CLineObject* a, CLineObject* b) {
    const CLayout& ra = Rect(a);
    const CLayout& rb = Rect(b);
    return std::fabs(ra.pos.x - rb.pos.x) < 1 && std::fabs(ra.pos.y - rb.pos.y) < 1 &&
           std::fabs(ra.siz.sx - rb.siz.sx) < 1 && std::fabs(ra.siz.sy - rb.siz.sy) < 1;
}

void MarkTableLine(CLineObject* line, bool mark) {
    line->m_bTableBorder = mark;
    for (CLineObject* sub : line->m_tableLine.m_vecSubLines) {
        if (sub->m_tableLine.m_vecSubLines.empty() || sub->m_bTableBorder == mark)
            sub->m_bTableBorder = mark;
        else
            MarkTableLine(sub, mark);
    }
}

void MarkTableLineCustomized(CLineObject* line, const CLayout& area) {
    for (CLineObject* sub : line->m_tableLine.m_vecSubLines) MarkTableLineCustomized(sub, area);
    bool horizontal = line->m_tableLine.m_bHorizontal;
    float s = horizontal ? line->m_bbox.pos.x : line->m_bbox.pos.y;
    float e = s + (horizontal ? line->m_bbox.siz.sx : line->m_bbox.siz.sy);
    float a = horizontal ? area.pos.x : area.pos.y;
    float b = a + (horizontal ? area.siz.sx : area.siz.sy);
    if (s > a - kNear && e < b + kNear) {
        line->m_bTableBorder = true;
    } else if (s > a - kNear) {
        if (s < b) AddDeleteRangeToLine(line, s, b);
    } else if (e < b + kNear) {
        if (e > a) AddDeleteRangeToLine(line, a, e);
    } else {
        AddDeleteRangeToLine(line, a, b);
    }
}

void AddDeleteRangeToLine(CLineObject* line, float start, float end) {
    auto& ranges = line->m_lstDeletedRanges;
    if (ranges.empty()) {
        ranges.emplace_back(start, end);
        return;
    }
    std::cout << "table line already has " << ranges.size() << " deletion ranges\n";
    for (auto it = ranges.begin(); it != ranges.end(); ++it) {
        if (start > it->second + kNear) continue;
        if (it->first > end + kNear) {
            ranges.insert(it, {start, end});
            return;
        }
        it->first = std::min(start, it->first);
        it->second = std::max(end, it->second);
        auto next = std::next(it);
        while (next != ranges.end() && next->first < it->second + kNear) {
            it->second = std::max(it->second, next->second);
            next = ranges.erase(next);
        }
        return;
    }
    ranges.emplace_back(start, end);
}

std::vector<CLineObject*>::iterator RemoveDeletedLineRange(std::vector<CLineObject*>::iterator segment,
                                                           CGraphicsLine* graphic,
                                                           std::vector<CGraphicsLine*>& pieces) {
    CLineObject* line = *segment;
    bool horizontal = line->m_tableLine.m_bHorizontal;
    float s = horizontal ? line->m_bbox.pos.x : line->m_bbox.pos.y;
    float len = horizontal ? line->m_bbox.siz.sx : line->m_bbox.siz.sy;
    float e = s + len;
    // Ranges come from the segment's own box; clamping keeps a stray one from
    // growing the segment or looping forever.
    float r0 = std::max(line->m_lstDeletedRanges.front().first, s);
    float r1 = std::min(line->m_lstDeletedRanges.front().second, e);
    bool fromStart = std::fabs(r0 - s) <= 0.1f;
    bool toEnd = std::fabs(r1 - e) <= 0.1f;
    if (r1 <= r0 && !(fromStart && toEnd)) {
        line->m_lstDeletedRanges.pop_front();
        return graphic->m_vecLines.end();
    }
    if (fromStart && toEnd) {
        delete line;
        return graphic->m_vecLines.erase(segment);
    }
    if (toEnd) {
        SetAlong(HighEnd(line, horizontal), horizontal, r0);
        SetBoxSpan(line, horizontal, s, r0);
        line->m_lstDeletedRanges.clear();
        return segment;
    }
    if (!fromStart) {
        auto* piece = new CLineObject(line);
        SetAlong(HighEnd(piece, horizontal), horizontal, r0);
        SetAlong(piece->m_ptCtrl1, horizontal, r0);
        SetAlong(piece->m_ptCtrl2, horizontal, r0);
        SetBoxSpan(piece, horizontal, s, r0);
        auto* graphic2 = new CGraphicsLine();
        graphic2->m_vecLines.push_back(piece);
        graphic2->m_layout = piece->m_bbox;
        graphic2->m_bFilled = false;
        graphic2->m_fillColor = CColor(0, 0, 0, 0);
        graphic2->m_seqNum = line->m_seqNum;
        pieces.push_back(graphic2);
    }
    SetAlong(LowEnd(line, horizontal), horizontal, r1);
    SetAlong(line->m_ptCtrl1, horizontal, r1);
    SetAlong(line->m_ptCtrl2, horizontal, r1);
    SetBoxSpan(line, horizontal, r1, e);
    line->m_lstDeletedRanges.pop_front();
    return graphic->m_vecLines.end();
}

void UpdateGraphLayout(CGraphicsLine* graphic) {
    bool first = true;
    for (const CLineObject* line : graphic->m_vecLines) {
        graphic->m_layout = first ? line->m_bbox : UnionRect(graphic->m_layout, line->m_bbox);
        first = false;
    }
}

void ClearGraphicsLinesForTable(std::vector<CGraphicsLine*>& graphics) {
    std::vector<CGraphicsLine*> pieces;
    std::vector<CGraphicsLine*> kept;
    kept.reserve(graphics.size());
    for (CGraphicsLine* graphic : graphics) {
        if (graphic->m_bAbsorbed) {
            delete graphic;
            continue;
        }
        auto& segments = graphic->m_vecLines;
        if (graphic->m_bFilled) {
            // A filled bar that became a border goes as a whole; a bar is
            // never trimmed, since cutting a filled outline would leave a
            // broken shape.
            bool border = std::any_of(segments.begin(), segments.end(),
                                      [](const CLineObject* line) { return line->m_bTableBorder; });
            if (border) {
                delete graphic;
                continue;
            }
            for (CLineObject* line : segments) line->m_lstDeletedRanges.clear();
            kept.push_back(graphic);
            continue;
        }
        bool changed = false;
        for (size_t i = 0; i < segments.size();) {
            CLineObject* line = segments[i];
            if (line->m_bTableBorder) {
                delete line;
                segments.erase(segments.begin() + static_cast<long>(i));
                changed = true;
                continue;
            }
            bool gone = false;
            while (!line->m_lstDeletedRanges.empty()) {
                changed = true;
                size_t before = segments.size();
                RemoveDeletedLineRange(segments.begin() + static_cast<long>(i), graphic, pieces);
                if (segments.size() != before) {
                    gone = true;
                    break;
                }
            }
            if (!gone) ++i;
        }
        if (segments.empty()) {
            delete graphic;
            continue;
        }
        if (changed) UpdateGraphLayout(graphic);
        kept.push_back(graphic);
    }
    kept.insert(kept.end(), pieces.begin(), pieces.end());
    graphics.swap(kept);
}
