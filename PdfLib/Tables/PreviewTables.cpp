/*
 * Builds the preview's tables by running the table builder with no fills, colours or shading map.
 * Detection goes from the page's graphics through its ruling lines to candidate grids, and a grid
 * that holds text and yields a table joins the page's list. The two other entry points work on a
 * caller's grid: one refills its lines from the page, the other keeps the lines the grid has. Each
 * build gathers the area's text into a local list, releases it right after, and hands the finished
 * table to the grid.
 */
#include "PdfLib/Tables/PreviewTables.h"

#include <list>
#include <vector>

#include "PdfLib/Tables/TableCellAttr.h"
#include "PdfLib/Tables/TableFilter.h"
#include "PdfLib/Tables/TableFrame.h"
#include "PdfLib/Tables/TableLines.h"

using nsPDFData::CColor;
using nsPDFData::CGraphicsLine;
using nsPDFData::CGrid;
using nsPDFData::CLineObject;
using nsPDFData::CLogicTable;
using nsPDFData::CTextBase;
using nsPDFData::CTextPage;

namespace {

// The preview builds without a shading map, so the shading size is unused;
// the column bound still follows the page width.
int MapWidth(const CTextPage* page) {
    const float w = page->m_layout.siz.sx;
    // The negated test also catches a NaN width, which a plain w <= 0 would let through to the
    // cast.
    if (!(w > 0)) return 1;
    if (w > 1e6f) return 1000001;
    return static_cast<int>(w) + 1;
}

// Without graphics the flag stays false, so a later call still extracts if the page has graphics
// by then.
void ExtractLinesOnce(CTextPage* page) {
    if (page->m_vecGraphics.empty() || page->m_bLinesExtracted) return;
    PreProcessLines(page->m_vecGraphics, page->m_lstHoriLines, page->m_lstVertLines, page->m_lstImages);
    page->m_bLinesExtracted = true;
}

// Sorting a std::list only relinks its nodes, so border pointers that name these lines stay valid.
void SortOwnLines(CGrid* grid) {
    grid->m_lstHoriLines.sort(SortHorilize);
    grid->m_lstVertLines.sort(SortVertical);
}

// The grid's own lines and its records of page lines go; the border
// pointers named own lines, so they go too.
void ForgetLines(CGrid* grid) {
    // Only the own lines are deleted. The real lists point at lines the page keeps, so they are
    // merely emptied.
    for (CLineObject* line : grid->m_lstHoriLines) delete line;
    for (CLineObject* line : grid->m_lstVertLines) delete line;
    grid->m_lstHoriLines.clear();
    grid->m_lstVertLines.clear();
    grid->m_lstRealHoriLines.clear();
    grid->m_lstRealVertLines.clear();
    grid->m_pLeftLine = grid->m_pTopLine = grid->m_pRightLine = grid->m_pBottomLine = nullptr;
}

// The pointer must be nulled at once: a rebuild that yields no table returns early and would
// otherwise leave the grid naming a deleted one.
void DropTable(CGrid* grid) {
    delete grid->m_pLogicTable;
    grid->m_pLogicTable = nullptr;
}

}  // namespace

void RecognizeTableFilter(CTextPage* page) {
    if (page->m_vecGraphics.empty()) return;
    ExtractLinesOnce(page);
    if (page->m_lstHoriLines.empty() || page->m_lstVertLines.empty()) return;
    std::list<CGrid*> grids;
    DivideLinesArea(grids, page->m_lstHoriLines, page->m_lstVertLines, page->m_vecGraphics, page->m_lstImages);
    std::vector<CGraphicsLine*> noFills;
    const std::vector<CColor> noColours;
    for (CGrid* grid : grids) {
        std::list<CTextBase*> texts;
        GetTableAreaText(texts, page, grid->m_layout);
        // Until the grid reaches the page's list it belongs to this loop, so each early exit has
        // to delete it.
        if (texts.empty()) {
            delete grid;
            continue;
        }
        CLogicTable* table = BuildTable(grid, texts, page->m_pGetStringWidth, page, noFills, nullptr, noColours,
                                        MapWidth(page), 0, false, false, false);
        ClearTexts(texts);
        if (!table) {
            delete grid;
            continue;
        }
        grid->m_pageNum = page->m_pageNum;
        grid->m_pLogicTable = table;
        SortOwnLines(grid);
        page->m_vecTableGrids.push_back(grid);
    }
}

// When the build gives null, the grid stays the caller's with no table and its lines are not
// sorted.
void RecognizeTableArea(CTextPage* page, CGrid* grid) {
    if (!page || !grid) return;
    DropTable(grid);
    ExtractLinesOnce(page);
    ForgetLines(grid);
    GetTableAreaLines(grid, page->m_lstHoriLines, page->m_lstVertLines);
    std::list<CTextBase*> texts;
    GetTableAreaText(texts, page, grid->m_layout);
    std::vector<CGraphicsLine*> noFills;
    const std::vector<CColor> noColours;
    CLogicTable* table = BuildTable(grid, texts, page->m_pGetStringWidth, page, noFills, nullptr, noColours,
                                    MapWidth(page), 0, false, false, true);
    ClearTexts(texts);
    if (!table) return;
    grid->m_pLogicTable = table;
    SortOwnLines(grid);
}

CLogicTable* RebuildTableArea(CTextPage* page, CGrid* grid) {
    if (!page || !grid) return nullptr;
    DropTable(grid);
    std::list<CTextBase*> texts;
    GetTableAreaText(texts, page, grid->m_layout);
    std::vector<CGraphicsLine*> noFills;
    const std::vector<CColor> noColours;
    CLogicTable* table = RebuildTable(grid, texts, page->m_pGetStringWidth, page, noFills, nullptr, noColours,
                                      MapWidth(page), 0, false);
    ClearTexts(texts);
    // Stored even when null, which matches the pointer DropTable left behind.
    grid->m_pLogicTable = table;
    return table;
}
