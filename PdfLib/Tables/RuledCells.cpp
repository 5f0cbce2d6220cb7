#include "PdfLib/Tables/RuledCells.h"

#include <algorithm>
#include <list>

#include "PdfLib/Tables/PreviewTables.h"
#include "PdfLib/Tables/TableGeometry.h"

using nsPDFData::CGraphicsLine;
using nsPDFData::CGrid;
using nsPDFData::CLayout;
using nsPDFData::CLineObject;
using nsPDFData::CLogicTable;
using nsPDFData::CLogicUnitCell;
using nsPDFData::CTextPage;

namespace {

// How far a drawn line may stand from a cell's side and still be that side:
// the reach within which the table builder ends a line on another.
constexpr float kSideReach = 3.0f;

const CLayout& LineRect(const CLineObject* line) { return line->m_tableLine.m_layout; }

// The drawn lines of one direction: where each stands across it and the
// stretch it covers along it, by where it stands.
struct DrawnSide {
    float across, from, to;
    bool operator<(const DrawnSide& other) const { return across < other.across; }
};

std::vector<DrawnSide> SidesOf(const std::list<CLineObject*>& lines, bool horizontal) {
    std::vector<DrawnSide> sides;
    sides.reserve(lines.size());
    for (const CLineObject* line : lines) {
        const CLayout& r = LineRect(line);
        if (horizontal)
            sides.push_back({r.pos.y + r.siz.sy / 2, r.pos.x, r.pos.x + r.siz.sx});
        else
            sides.push_back({r.pos.x + r.siz.sx / 2, r.pos.y, r.pos.y + r.siz.sy});
    }
    std::sort(sides.begin(), sides.end());
    return sides;
}

// A filled rectangle of a colour shows its edges as a rule would: a sheet
// prints a shaded cell without the grid lines the shade covers. White, the
// paper's colour, shows none.
constexpr double kPaperWhite = 250;

void AddFillEdges(const std::vector<CGraphicsLine*>& graphics, std::vector<DrawnSide>& across, std::vector<DrawnSide>& down) {
    for (CGraphicsLine* graphic : graphics) {
        const nsPDFData::CColor& c = graphic->m_fillColor;
        if (!graphic->m_bFilled || c.a == 0 || (c.r >= kPaperWhite && c.g >= kPaperWhite && c.b >= kPaperWhite) ||
            !IsRectangle(graphic))
            continue;
        const CLayout& r = graphic->m_layout;
        across.push_back({r.pos.y, r.pos.x, Right(r)});
        across.push_back({Bottom(r), r.pos.x, Right(r)});
        down.push_back({r.pos.x, r.pos.y, Bottom(r)});
        down.push_back({Right(r), r.pos.y, Bottom(r)});
    }
    std::sort(across.begin(), across.end());
    std::sort(down.begin(), down.end());
}

// Whether a drawn line runs along the side at `at` (y of a horizontal side,
// x of a vertical one) through its middle.
bool SideDrawn(const std::vector<DrawnSide>& sides, float at, float middle) {
    for (auto it = std::lower_bound(sides.begin(), sides.end(), DrawnSide{at - kSideReach, 0, 0});
         it != sides.end() && it->across <= at + kSideReach; ++it)
        if (it->from < middle && middle < it->to) return true;
    return false;
}

}  // namespace

std::vector<CLayout> FindRuledCells(CTextPage* page) {
    std::vector<CLayout> cells;
    if (page == nullptr) return cells;
    // The recognition appends its grids to the page's list: the page's own
    // grids step aside meanwhile and come back unchanged.
    std::vector<CGrid*> own;
    own.swap(page->m_vecTableGrids);
    RecognizeTableFilter(page);
    std::vector<DrawnSide> across = SidesOf(page->m_lstHoriLines, true);
    std::vector<DrawnSide> down = SidesOf(page->m_lstVertLines, false);
    AddFillEdges(page->m_vecGraphics, across, down);
    // The rectangle is a ruled cell when its four sides are drawn.
    auto add = [&](float left, float top, float right, float bottom) {
        const float midX = left + (right - left) / 2, midY = top + (bottom - top) / 2;
        if (!SideDrawn(across, top, midX) || !SideDrawn(across, bottom, midX) || !SideDrawn(down, left, midY) ||
            !SideDrawn(down, right, midY))
            return;
        CLayout box;
        box.pos.x = left;
        box.pos.y = top;
        box.siz.sx = right - left;
        box.siz.sy = bottom - top;
        cells.push_back(box);
    };
    for (CGrid* grid : page->m_vecTableGrids) {
        const CLogicTable* table = grid->m_pLogicTable;
        if (table == nullptr) continue;
        const std::vector<float>& rows = table->m_vecRowPos;
        const std::vector<float>& cols = table->m_vecColPos;
        for (const CLogicUnitCell* cell : table->m_vecCells) {
            if (cell->m_firstRow < 1 || cell->m_firstCol < 1 || static_cast<size_t>(cell->m_lastRow) >= rows.size() ||
                static_cast<size_t>(cell->m_lastCol) >= cols.size())
                continue;
            // A merged cell is one cell when no side between its base cells
            // is drawn; else (text that ran on, a shade across a column)
            // its ruled base cells are the cells.
            bool inside = false;
            for (int r = cell->m_firstRow; r <= cell->m_lastRow && !inside; ++r)
                for (int k = cell->m_firstCol; k <= cell->m_lastCol && !inside; ++k) {
                    const float midX = cols[k - 1] + (cols[k] - cols[k - 1]) / 2;
                    const float midY = rows[r - 1] + (rows[r] - rows[r - 1]) / 2;
                    inside = (k < cell->m_lastCol && SideDrawn(down, cols[k], midY)) ||
                             (r < cell->m_lastRow && SideDrawn(across, rows[r], midX));
                }
            if (!inside) {
                add(cols[cell->m_firstCol - 1], rows[cell->m_firstRow - 1], cols[cell->m_lastCol], rows[cell->m_lastRow]);
                continue;
            }
            for (int r = cell->m_firstRow; r <= cell->m_lastRow; ++r)
                for (int k = cell->m_firstCol; k <= cell->m_lastCol; ++k) add(cols[k - 1], rows[r - 1], cols[k], rows[r]);
        }
    }
    for (CGrid* grid : page->m_vecTableGrids) delete grid;
    page->m_vecTableGrids.swap(own);
    return cells;
}
