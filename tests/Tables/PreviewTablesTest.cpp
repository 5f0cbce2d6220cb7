/*
 * Tests table recognition for the page preview. RecognizeTableFilter searches a whole page and
 * stores the grids it finds in the page; RecognizeTableArea works on a grid whose area the caller
 * has set; RebuildTableArea derives the logic table again after the grid's lines were edited. In
 * these tests recognition leaves the page's text in place. The ruling lines are extracted once per
 * page, marked by m_bLinesExtracted, and grids refer to them, so a grid must be gone before its
 * page.
 */
#include <gtest/gtest.h>

#include <algorithm>

#include "PdfLib/Tables/GridEdit.h"
#include "PdfLib/Tables/PreviewTables.h"
#include "PdfLib/Tables/TableFilter.h"
#include "PdfLib/Tables/TableLines.h"
#include "TableTestSupport.h"

using namespace tabletest;
using nsPDFData::CLogicUnitCell;

namespace {

// Four positions each way make a table of 3 x 3 cells.
const std::vector<float> kPreviewTablesCols{100, 200, 300, 400};
const std::vector<float> kPreviewTablesRows{100, 130, 160, 190};

// The destructor body runs before the base class is destroyed, so the lines still exist while the
// grids are deleted.
struct PreviewPage : CTextPage {
    PreviewPage() { InitPage(*this); }
    // Grids point into the page's ruling lines: they go first.
    ~PreviewPage() override { DeleteTableGrids(this); }
};

// Puts one word into each cell, named after its place: r1c1, r1c2 and so on. Each starts 10 points
// right of its column line and fills the row's height, and the sequence numbers follow reading
// order.
void AddCellWords(CTextPage& page) {
    int seq = 1;
    for (size_t r = 0; r + 1 < kPreviewTablesRows.size(); ++r)
        for (size_t c = 0; c + 1 < kPreviewTablesCols.size(); ++c)
            AddText(page, L"r" + std::to_wstring(r + 1) + L"c" + std::to_wstring(c + 1), kPreviewTablesCols[c] + 10,
                    kPreviewTablesRows[r], kPreviewTablesRows[r + 1], seq++);
}

}  // namespace

TEST(PreviewTablesTest, DetectsARuledTableWithoutTakingItsText) {
    PreviewPage page;
    page.m_pageNum = 4;
    AddRuledGrid(page, kPreviewTablesCols, kPreviewTablesRows);
    AddCellWords(page);
    // Compared again at the end, to show that detection took no words off the page.
    const std::wstring before = PageText(page);
    RecognizeTableFilter(&page);
    ASSERT_EQ(page.m_vecTableGrids.size(), 1u);
    CGrid* grid = page.m_vecTableGrids.front();
    EXPECT_EQ(grid->m_pageNum, 4);
    ASSERT_NE(grid->m_pLogicTable, nullptr);
    EXPECT_EQ(grid->m_pLogicTable->m_vecRowPos.size(), 4u);
    EXPECT_EQ(grid->m_pLogicTable->m_vecColPos.size(), 4u);
    for (int r = 1; r <= 3; ++r)
        for (int c = 1; c <= 3; ++c) {
            CLogicUnitCell* cell = CellAt(grid->m_pLogicTable, r, c);
            ASSERT_NE(cell, nullptr);
            // A preview cell has its place in the table only: no content, and alpha 0 for its four
            // borders and its fill.
            EXPECT_EQ(cell->m_pContent, nullptr);
            for (int side = 0; side < 4; ++side) EXPECT_DOUBLE_EQ(cell->m_border.m_color[side].a, 0);
            EXPECT_DOUBLE_EQ(cell->m_fill.m_color.a, 0);
        }
    EXPECT_EQ(PageText(page), before);
    EXPECT_TRUE(std::is_sorted(grid->m_lstHoriLines.begin(), grid->m_lstHoriLines.end(), SortHorilize));
    EXPECT_TRUE(std::is_sorted(grid->m_lstVertLines.begin(), grid->m_lstVertLines.end(), SortVertical));
}

TEST(PreviewTablesTest, PageWithoutGraphicsOrTextGivesNoTable) {
    // Words without any drawing: the search ends before line extraction, which is why the flag
    // stays false. The second page is the reverse, rules without words, and gives no table either.
    PreviewPage bare;
    AddCellWords(bare);
    RecognizeTableFilter(&bare);
    EXPECT_TRUE(bare.m_vecTableGrids.empty());
    EXPECT_FALSE(bare.m_bLinesExtracted);
    PreviewPage ruledOnly;
    AddRuledGrid(ruledOnly, kPreviewTablesCols, kPreviewTablesRows);
    RecognizeTableFilter(&ruledOnly);
    EXPECT_TRUE(ruledOnly.m_vecTableGrids.empty());
}

TEST(PreviewTablesTest, RepeatedAreaRecognitionExtractsTheRulingLinesOnce) {
    PreviewPage page;
    AddRuledGrid(page, kPreviewTablesCols, kPreviewTablesRows);
    AddCellWords(page);
    // Declared after the page, so it is destroyed first, as its recorded lines belong to the page.
    CGrid grid;
    grid.m_layout = Rect(100, 100, 300, 90);
    RecognizeTableArea(&page, &grid);
    ASSERT_TRUE(page.m_bLinesExtracted);
    // Copies of the pointers. Equal lists after the second run mean the very same line objects,
    // neither extracted again nor added twice.
    const std::list<CLineObject*> hori = page.m_lstHoriLines, vert = page.m_lstVertLines;
    ASSERT_FALSE(hori.empty());
    RecognizeTableArea(&page, &grid);
    EXPECT_EQ(page.m_lstHoriLines, hori);
    EXPECT_EQ(page.m_lstVertLines, vert);
    ASSERT_NE(grid.m_pLogicTable, nullptr);
    EXPECT_EQ(grid.m_pLogicTable->m_vecRowPos.size(), 4u);
    EXPECT_EQ(grid.m_pLogicTable->m_vecColPos.size(), 4u);
    // The recorded page lines are the page's own.
    for (CLineObject* line : grid.m_lstRealHoriLines)
        EXPECT_NE(std::find(hori.begin(), hori.end(), line), hori.end());
}

TEST(PreviewTablesTest, UserGridOverTwoRowsOfTextInfersTheRowLine) {
    PreviewPage page;
    // Nothing is drawn here, so the row line can come only from the gap between the words, 120 to
    // 140.
    AddText(page, L"alpha", 110, 100, 120, 1);
    AddText(page, L"beta", 200, 140, 160, 2);
    CGrid grid;
    // The area runs from 95 to 165, and these edges become the first and last row positions. With
    // the inferred line that makes three.
    grid.m_layout = Rect(100, 95, 200, 70);
    RecognizeTableArea(&page, &grid);
    ASSERT_NE(grid.m_pLogicTable, nullptr);
    const std::vector<float>& rows = grid.m_pLogicTable->m_vecRowPos;
    ASSERT_EQ(rows.size(), 3u);
    EXPECT_FLOAT_EQ(rows.front(), 95);
    EXPECT_FLOAT_EQ(rows.back(), 165);
    // Halfway between the bottom of the first row's words and the top of the second's.
    EXPECT_GT(rows[1], 115);
    EXPECT_LT(rows[1], 145);
    EXPECT_EQ(PageText(page), L"alpha beta");
}

TEST(PreviewTablesTest, RebuildFollowsAnAddedLineAndGivesNothingForAnEmptyGrid) {
    PreviewPage page;
    AddRuledGrid(page, kPreviewTablesCols, kPreviewTablesRows);
    AddCellWords(page);
    CGrid grid;
    grid.m_layout = Rect(100, 100, 300, 90);
    RecognizeTableArea(&page, &grid);
    ASSERT_NE(grid.m_pLogicTable, nullptr);
    // 1 wide and 90 high, so it is a column line that divides the last column at 350.
    AddGridLine(&grid, 350, 100, 1, 90);
    CLogicTable* table = RebuildTableArea(&page, &grid);
    ASSERT_NE(table, nullptr);
    // The grid keeps the returned table, so the caller must not delete it.
    EXPECT_EQ(grid.m_pLogicTable, table);
    EXPECT_EQ(table->m_vecColPos, (std::vector<float>{100, 200, 300, 350, 400}));

    PreviewPage empty;
    CGrid bare;
    bare.m_layout = Rect(10, 10, 50, 50);
    // With no lines and no text there is nothing to build, and the grid is left without a table.
    EXPECT_EQ(RebuildTableArea(&empty, &bare), nullptr);
    EXPECT_EQ(bare.m_pLogicTable, nullptr);
}
