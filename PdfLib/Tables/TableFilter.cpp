/*
 * Turns a page's ruling lines, or the user's own grids, into logic tables appended to the page's
 * m_vecTableGrids. Each builder shapes the text copies into flows and column gaps, settles the row
 * and column positions, then lets FinishTable fill the cells, settle the shading and trim the
 * table to the page. The order is fixed, since each step reads what the one before left in the
 * grid, the texts or the table. One shading map is painted per filter run and shared by its grids,
 * and the m_bAbsorbed flags on the filled rectangles carry over from grid to grid.
 */
#include "PdfLib/Tables/TableFilter.h"

#include <algorithm>
#include <cmath>

#include "PdfLib/Tables/CellRules.h"
#include "PdfLib/Tables/LogicCells.h"
#include "PdfLib/Tables/TableCellAttr.h"
#include "PdfLib/Tables/TableFrame.h"
#include "PdfLib/Tables/TableGeometry.h"
#include "PdfLib/Tables/TableLines.h"

using nsPDFData::CColor;
using nsPDFData::CGraphicsLine;
using nsPDFData::CGrid;
using nsPDFData::CLayout;
using nsPDFData::CLogicTable;
using nsPDFData::CTextBase;
using nsPDFData::CTextPage;

using nsPDFData::CLineObject;

namespace {

// A lattice without a single row or column is no table: writers cannot
// write a table without cells.
CLogicTable* KeepIfCells(CLogicTable* table) {
    // n positions bound n - 1 rows or columns, so a single cell needs two of each. A rejected
    // table is freed here, and callers treat the null like any other failed build.
    if (table && (table->m_vecRowPos.size() < 2 || table->m_vecColPos.size() < 2)) {
        delete table;
        return nullptr;
    }
    return table;
}

// The order matters: flows are merged by height first, then the blocks inside each flow by width,
// and only then can CombineFlows measure the blanks between blocks. With no texts gaps stays
// empty. The caller frees the gaps with ClearWhiteSpace.
void PrepareTexts(std::list<CTextBase*>& texts, CGrid* grid, GetStringWidthFunc measure, std::vector<CLayout*>& gaps) {
    if (texts.empty()) return;
    DivideTextFlow(texts, measure);
    DivideTextBlock(texts);
    CombineFlows(texts, grid->m_layout, gaps);
}

// Grid lines past the page's edge are moved onto it. Office programs paint
// a table's fills a little beyond the page (a slide's full-height table
// ends at 541 pt of 540): what shows ends at the edge, and a table written
// any taller runs off its slide or pushes its last row to a page of its own.
// Only an outer line moves, and only while its row or column keeps a size.
void KeepGridOnPage(std::vector<float>& lines, float low, float high) {
    const size_t n = lines.size();
    if (n < 2 || !(high > low)) return;
    if (lines.front() < low && lines[1] > low) lines.front() = low;
    if (lines.back() > high && lines[n - 2] < high) lines.back() = high;
}

// Needs at least one position each way, which KeepIfCells has ensured before FinishTable runs. The
// table's area is set from the outer positions even when no line moved, so the two agree on
// return.
void KeepTableOnPage(CLogicTable* table, const CLayout& page) {
    if (!table || !(page.siz.sx > 0) || !(page.siz.sy > 0)) return;
    KeepGridOnPage(table->m_vecRowPos, page.pos.y, page.pos.y + page.siz.sy);
    KeepGridOnPage(table->m_vecColPos, page.pos.x, page.pos.x + page.siz.sx);
    const std::vector<float>& rows = table->m_vecRowPos;
    const std::vector<float>& cols = table->m_vecColPos;
    table->m_layout.pos.x = cols.front();
    table->m_layout.pos.y = rows.front();
    table->m_layout.siz.sx = cols.back() - cols.front();
    table->m_layout.siz.sy = rows.back() - rows.front();
}

// The common tail of every builder: cells, then the page's words.
CLogicTable* FinishTable(CLogicTable* table, CGrid* grid, std::list<CTextBase*>& texts, CTextPage* page,
                         std::vector<CGraphicsLine*>& filledRects, unsigned char* shadingMap,
                         const std::vector<CColor>& colours, int mapWidth, int mapHeight, bool withContent) {
    // Rectangles still free before the cells are built. Comparing with the flags afterwards gives
    // just the fills this table took, so a fill absorbed for an earlier grid is not judged again
    // here.
    std::vector<CGraphicsLine*> untaken;
    for (CGraphicsLine* rect : filledRects)
        if (!rect->m_bAbsorbed) untaken.push_back(rect);
    DivideLogicCells(table, texts, grid, page, filledRects, shadingMap, colours, mapWidth, mapHeight, withContent);
    std::vector<CGraphicsLine*> taken;
    for (CGraphicsLine* rect : untaken)
        if (rect->m_bAbsorbed) taken.push_back(rect);
    KeepLaterPaintVisible(table, grid, taken, page->m_vecGraphics);
    // Trimming waits until cells and fills are settled, so those steps work with the positions at
    // which the lines were found.
    KeepTableOnPage(table, page->m_layout);
    // This deletes the text copies, so the caller must not touch them after a successful build
    // with content. Without content they remain the caller's to free.
    if (withContent) ClearTextsForTable(texts, page->m_lstTexts);
    return table;
}

// Owns the painted map for the length of one filter run. Copying is forbidden because two owners
// would delete the same array. map stays null when there are no filled rectangles, which the
// destructor accepts.
struct ShadingMap {
    std::vector<CColor> colours;
    unsigned char* map = nullptr;
    int width = 0;
    int height = 0;
    ShadingMap(CTextPage* page, std::vector<CGraphicsLine*>& filledRects)
        : width(ShadingMapSize(page->m_layout.siz.sx)), height(ShadingMapSize(page->m_layout.siz.sy)) {
        // The sizes are already set by the initialiser list. A page 595.3 points wide gives 596
        // columns, 0 to 595.
        map = ProcessFilledRectangles(colours, filledRects, width, height);
    }
    ~ShadingMap() { delete[] map; }
    ShadingMap(const ShadingMap&) = delete;
    ShadingMap& operator=(const ShadingMap&) = delete;
};

// Converting a float beyond the int range is undefined in C++, so the value is limited first. The
// negated test also catches NaN, which comes out as the lower limit. Two results differ by at most
// 2,000,000,000, which still fits a 32-bit int.
int TruncToInt(float v) {
    constexpr float kLimit = 1e9f;
    if (!(v > -kLimit)) return static_cast<int>(-kLimit);
    if (v > kLimit) return static_cast<int>(kLimit);
    return static_cast<int>(v);
}

}  // namespace

// For grids found from drawn lines: BuildTableLines prunes and completes the lines before
// DivideBaseCells reads positions from them. On null the texts still belong to the caller, but
// they and the grid have already been reshaped.
CLogicTable* BuildTable(CGrid* grid, std::list<CTextBase*>& texts, GetStringWidthFunc measure, CTextPage* page,
                        std::vector<CGraphicsLine*>& filledRects, unsigned char* shadingMap,
                        const std::vector<CColor>& colours, int mapWidth, int mapHeight, bool userLines,
                        bool withContent, bool anyCount) {
    std::vector<CLayout*> gaps;
    PrepareTexts(texts, grid, measure, gaps);
    BuildTableLines(grid);
    CLogicTable* table = KeepIfCells(DivideBaseCells(texts, grid, gaps, userLines, anyCount));
    if (table) {
        if (withContent) {
            grid->m_lstRealHoriLines.sort(SortHorilize);
            grid->m_lstRealVertLines.sort(SortVertical);
        }
        FinishTable(table, grid, texts, page, filledRects, shadingMap, colours, mapWidth, mapHeight, withContent);
    }
    ClearWhiteSpace(gaps);
    return table;
}

// The user's lines are taken as they stand: BuildTableLines is not run, and passing true for
// userLines skips the guessed rows and columns and the minimum counts. The lines must arrive
// sorted, because positions are read in list order.
CLogicTable* BuildTableCustomized(CGrid* grid, std::list<CTextBase*>& texts, GetStringWidthFunc measure,
                                  CTextPage* page, std::vector<CGraphicsLine*>& filledRects, unsigned char* shadingMap,
                                  const std::vector<CColor>& colours, int mapWidth, int mapHeight, bool withContent) {
    std::vector<CLayout*> gaps;
    PrepareTexts(texts, grid, measure, gaps);
    CLogicTable* table = nullptr;
    if (!texts.empty() || !grid->m_lstHoriLines.empty() || !grid->m_lstVertLines.empty())
        table = KeepIfCells(DivideBaseCells(texts, grid, gaps, true, false));
    if (table)
        FinishTable(table, grid, texts, page, filledRects, shadingMap, colours, mapWidth, mapHeight, withContent);
    ClearWhiteSpace(gaps);
    return table;
}

// Takes the positions straight from the grid's current lines, with no guessing and no minimum
// beyond one cell. The texts are still prepared, since FinishTable expects them in flows and
// blocks.
CLogicTable* RebuildTable(CGrid* grid, std::list<CTextBase*>& texts, GetStringWidthFunc measure, CTextPage* page,
                          std::vector<CGraphicsLine*>& filledRects, unsigned char* shadingMap,
                          const std::vector<CColor>& colours, int mapWidth, int mapHeight, bool withContent) {
    std::vector<CLayout*> gaps;
    PrepareTexts(texts, grid, measure, gaps);
    CLogicTable* table = nullptr;
    if (!texts.empty() || !grid->m_lstHoriLines.empty() || !grid->m_lstVertLines.empty())
        table = KeepIfCells(ReDivideBaseCells(texts, grid));
    if (table)
        FinishTable(table, grid, texts, page, filledRects, shadingMap, colours, mapWidth, mapHeight, withContent);
    ClearWhiteSpace(gaps);
    return table;
}

void TableFilter(CTextPage* page, std::vector<CGraphicsLine*>& filledRects) {
    if (page->m_vecGraphics.empty()) return;
    std::list<CLineObject*> hori, vert;
    PreProcessLines(page->m_vecGraphics, hori, vert, page->m_lstImages);
    if (hori.empty() || vert.empty()) return;
    std::list<CGrid*> grids;
    DivideLinesArea(grids, hori, vert, page->m_vecGraphics, page->m_lstImages);
    if (grids.empty()) return;
    // Painted only once grids exist, as it covers the whole page; this also sorts filledRects by
    // top.
    ShadingMap shading(page, filledRects);
    for (CGrid* grid : grids) {
        KeepCellRules(page, grid, hori, page->m_pGetStringWidth);
        std::list<CTextBase*> texts;
        GetTableAreaText(texts, page, grid->m_layout);
        // Lines with no text starting between them are a drawing, not a table. The grid has not
        // reached m_vecTableGrids, so it must be deleted here.
        if (texts.empty()) {
            delete grid;
            continue;
        }
        CLogicTable* table = BuildTable(grid, texts, page->m_pGetStringWidth, page, filledRects, shading.map,
                                        shading.colours, shading.width, shading.height, false, true, false);
        // FinishTable did not run, so the text copies are still alive and are freed here. After a
        // successful build they are already gone.
        if (!table) {
            ClearTexts(texts);
            delete grid;
            continue;
        }
        grid->m_pLogicTable = table;
        page->m_vecTableGrids.push_back(grid);
        // Lines are marked only once the table stands, so a rejected grid's lines are not claimed
        // here.
        for (CLineObject* line : grid->m_lstRealHoriLines) MarkTableLine(line, true);
        for (CLineObject* line : grid->m_lstRealVertLines) MarkTableLine(line, true);
    }
}

void TableFilterCustomized(CTextPage* page, std::vector<CGraphicsLine*>& filledRects, std::vector<CGrid*>& userGrids,
                           int rotation) {
    if (userGrids.empty()) return;
    std::list<CLineObject*> hori, vert;
    PreProcessLines(page->m_vecGraphics, hori, vert, page->m_lstImages);
    std::list<CGrid*> copies;
    for (CGrid* userGrid : userGrids) {
        if (!userGrid || userGrid->m_gridType != 1) continue;  // image areas are no tables
        // Rotation and table building change the lines and the area, so they work on a copy and
        // leave the user's grid untouched.
        auto* copy = new CGrid(userGrid);
        if (rotation != 0) TransformTableLayout(page->m_layout, rotation, copy);
        // Sorting must follow the rotation, which moves the lines, reverses their order or
        // exchanges the two lists.
        copy->m_lstHoriLines.sort(SortHorilize);
        copy->m_lstVertLines.sort(SortVertical);
        GetTableRealLines(hori, vert, userGrid, copy);
        copies.push_back(copy);
    }
    ShadingMap shading(page, filledRects);
    for (CGrid* copy : copies) {
        // Unlike in TableFilter, an empty text list is no reason to stop: a user's grid with lines
        // but no words still gives a table of empty cells.
        std::list<CTextBase*> texts;
        GetTableAreaText(texts, page, copy->m_layout);
        CLogicTable* table = BuildTableCustomized(copy, texts, page->m_pGetStringWidth, page, filledRects, shading.map,
                                                  shading.colours, shading.width, shading.height, true);
        if (!table) {
            ClearTexts(texts);
            delete copy;
            continue;
        }
        copy->m_pLogicTable = table;
        page->m_vecTableGrids.push_back(copy);
        for (CLineObject* line : copy->m_lstRealHoriLines) MarkTableLineCustomized(line, copy->m_layout);
        for (CLineObject* line : copy->m_lstRealVertLines) MarkTableLineCustomized(line, copy->m_layout);
    }
}

void DeleteTableGrids(CTextPage* page) {
    for (CGrid* grid : page->m_vecTableGrids) delete grid;
    page->m_vecTableGrids.clear();
}

// If the rotation is not 90, 180 or 270, or the cut rectangle has a negative extent, the outputs
// hold the unrotated whole-point corners.
void TransformRectangle(const CLayout& frame, int rotation, CLayout rect, int& x0, int& y0, int& x1, int& y1) {
    x0 = TruncToInt(rect.pos.x);
    y0 = TruncToInt(rect.pos.y);
    x1 = TruncToInt(rect.pos.x + rect.siz.sx);
    y1 = TruncToInt(rect.pos.y + rect.siz.sy);
    if (x1 < x0 || y1 < y0) return;
    const int fw = TruncToInt(frame.siz.sx), fh = TruncToInt(frame.siz.sy);
    int ax, ay, bx, by;
    switch (rotation) {
        case 90:
            ax = fh - y0, ay = x0, bx = fh - y1, by = x1;
            break;
        case 180:
            ax = fw - x0, ay = fh - y0, bx = fw - x1, by = fh - y1;
            break;
        case 270:
            ax = y0, ay = fw - x0, bx = y1, by = fw - x1;
            break;
        default:
            return;
    }
    // Rotation can swap which corner comes first, so the corners are put in order again. In a
    // frame 842 × 595 turned by 90, corners (100, 50) and (300, 80) give (545, 100) and (515,
    // 300), ordered as (515, 100) and (545, 300).
    x0 = std::min(ax, bx);
    x1 = std::max(ax, bx);
    y0 = std::min(ay, by);
    y1 = std::max(ay, by);
}

void TransformTableLayout(const CLayout& page, int rotation, CGrid* grid) {
    if (rotation != 90 && rotation != 180 && rotation != 270) return;
    CLayout frame = page;
    // At a quarter turn the image the user drew on has the page's width and height exchanged: a
    // page 595 × 842 is seen as 842 × 595.
    if (rotation == 90 || rotation == 270) std::swap(frame.siz.sx, frame.siz.sy);
    auto transform = [&](CLayout& r) {
        int x0, y0, x1, y1;
        TransformRectangle(frame, rotation, r, x0, y0, x1, y1);
        r.pos = {static_cast<float>(x0), static_cast<float>(y0)};
        r.siz = {static_cast<float>(x1 - x0), static_cast<float>(y1 - y0)};
    };
    transform(grid->m_layout);
    for (CLineObject* line : grid->m_lstHoriLines) transform(line->m_tableLine.m_layout);
    for (CLineObject* line : grid->m_lstVertLines) transform(line->m_tableLine.m_layout);
    // A quarter turn makes horizontal lines vertical and the reverse, so the lists change places.
    // A half turn keeps the directions.
    if (rotation == 90 || rotation == 270) grid->m_lstHoriLines.swap(grid->m_lstVertLines);
}
