/*
 * Finds which grid the pointer is on and which part of it, and separately lists the entries of the
 * context menu. Both grid tests take engine coordinates and reach 4 points past the grid's edges,
 * so the outer half of a corner or edge region still belongs to its grid. A hit also carries the
 * offset and the opposite corner that resizing works from.
 */
#include "App/Core/PreviewHitTest.h"

#include <cmath>

namespace preview {

using nsPDFData::CGrid;
using nsPDFData::CPoint;

bool rectContains(const PageRect& r, double px, double py) {
    if (r.w <= 0 || r.h <= 0) return false;
    return r.x <= px && px < r.x + r.w && r.y <= py && py < r.y + r.h;
}

PageRect pointRegion(const CPoint& p) { return {p.x - 4.0, p.y - 4.0, 8, 8}; }

PageRect lineRegion(const CPoint& a, const CPoint& b) {
    // The length is b minus a, so a must be the end with the smaller coordinate; otherwise the
    // size is negative and rectContains finds nothing.
    if (std::fabs(a.x - b.x) < 0.1f) return {a.x - 4.0, a.y, 8, static_cast<double>(b.y) - a.y};
    return {a.x, a.y - 4.0, static_cast<double>(b.x) - a.x, 8};
}

GridHit hitPosition(const CGrid& grid, int pageUnderPointer, const CPoint& e) {
    GridHit hit;
    if (pageUnderPointer < 0 || pageUnderPointer != grid.m_pageNum) return hit;
    const float x = grid.m_layout.pos.x, y = grid.m_layout.pos.y;
    const float w = grid.m_layout.siz.sx, h = grid.m_layout.siz.sy;
    const CPoint c1{x, y}, c3{x, y + h}, c7{x + w, y}, c9{x + w, y + h};
    struct Candidate {
        int position;
        PageRect region;
        CPoint offset;
        CPoint stable;
    };
    // Corners come before edges because their regions overlap and the first match wins. On a 100 x
    // 50 grid at the origin, (2, 1) lies in corner 1 and in edges 2 and 4, and gives 1. At (98,
    // 20) the result is edge 8 with offset (2, 0), which leaves y free, and c1 as the stable
    // corner.
    const Candidate candidates[] = {
        {1, pointRegion(c1), {x - e.x, y - e.y}, c9},
        {3, pointRegion(c3), {x - e.x, y + h - e.y}, c7},
        {7, pointRegion(c7), {x + w - e.x, y - e.y}, c3},
        {9, pointRegion(c9), {x + w - e.x, y + h - e.y}, c1},
        {2, lineRegion(c1, c3), {x - e.x, 0}, c9},
        {4, lineRegion(c1, c7), {0, y - e.y}, c9},
        {8, lineRegion(c7, c9), {x + w - e.x, 0}, c1},
        {6, lineRegion(c3, c9), {0, y + h - e.y}, c1},
    };
    for (const Candidate& c : candidates) {
        if (!rectContains(c.region, e.x, e.y)) continue;
        hit.position = c.position;
        hit.setsOffset = hit.setsStable = true;
        hit.offset = c.offset;
        hit.stable = c.stable;
        return hit;
    }
    // Reached only when no corner or edge matched, so the inner 4 points along the border never
    // count as inside.
    if (rectContains({x, y, w, h}, e.x, e.y)) {
        hit.position = 5;
        hit.setsOffset = true;
        hit.offset = {0, 0};
    }
    return hit;
}

CGrid* gridUnderPoint(const std::list<CGrid*>& grids, int page, const CPoint& e) {
    for (CGrid* g : grids) {
        if (!g || g->m_pageNum != page) continue;
        const auto& l = g->m_layout;
        // Where grown rectangles overlap, the grid earlier in the list wins.
        if (rectContains({l.pos.x - 4.0, l.pos.y - 4.0, l.siz.sx + 8.0, l.siz.sy + 8.0}, e.x, e.y)) return g;
    }
    return nullptr;
}

std::vector<MenuEntry> contextMenuEntries(const ToolState (&tools)[13]) {
    std::vector<MenuEntry> menu;
    auto add = [&](Tool t) {
        // The array is indexed by the enum's value, so the states must be stored in the order of
        // Tool.
        const ToolState& s = tools[static_cast<int>(t)];
        MenuEntry e;
        e.tool = t;
        e.enabled = s.enabled;
        e.checked = s.selected && (t == Tool::DrawTable || t == Tool::DrawImage || t == Tool::AddHoriLine ||
                                   t == Tool::AddVertLine || t == Tool::DeleteLine);
        menu.push_back(e);
    };
    auto separator = [&] {
        MenuEntry e;
        e.separator = true;
        menu.push_back(e);
    };
    add(Tool::Detect);
    separator();
    add(Tool::DrawTable);
    add(Tool::DrawImage);
    add(Tool::AddHoriLine);
    add(Tool::AddVertLine);
    add(Tool::DeleteLine);
    separator();
    add(Tool::Split);
    add(Tool::Merge);
    separator();
    add(Tool::Delete);
    // Only the hidden flag of RotateLeft is read; RotateRight appears and disappears with it.
    if (!tools[static_cast<int>(Tool::RotateLeft)].hidden) {
        separator();
        add(Tool::RotateLeft);
        add(Tool::RotateRight);
    }
    return menu;
}

}  // namespace preview
