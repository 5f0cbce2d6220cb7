/*
 * Tests the edits a user makes to a table grid: finding the boundary under a point, removing,
 * moving and adding ruling lines, and merging or splitting selected cells. The edits work on the
 * grid's two line lists, while boundary numbers and cell positions come from its logic table.
 * Tests therefore compare the lines right after an edit, but call Rebuild before they look at new
 * positions or cells. A selection is made from two points, which GetSelectedCells turns into a
 * range of cells, and that range is what merging and splitting take.
 */
#include <gtest/gtest.h>

#include <tuple>

#include "PdfLib/Tables/GridEdit.h"
#include "PdfLib/Tables/PreviewTables.h"
#include "PdfLib/Tables/TableFilter.h"
#include "PdfLib/Tables/TableLines.h"
#include "TableTestSupport.h"

using namespace tabletest;
using nsPDFData::CBaseUnitCellNum;
using nsPDFData::CLogicUnitCell;
using nsPDFData::CPoint;
using nsPDFData::CSelectedCellInfo;

namespace {

// Four positions bound three columns, so boundaries 1 and 2 are interior and 0 and 3 are the
// table's edges. The same holds for the rows.
const std::vector<float> kGridEditCols{100, 200, 300, 400};
const std::vector<float> kGridEditRows{100, 130, 160, 190};

// A ruled 3 x 3 table recognised as a user grid on the page preview.
struct RuledGrid {
    CTextPage page;
    CGrid* grid = new CGrid();
    RuledGrid() {
        InitPage(page);
        AddRuledGrid(page, kGridEditCols, kGridEditRows);
        // The area is exactly the ruled table: 300 wide from x 100 and 90 high from y 100.
        grid->m_layout = Rect(100, 100, 300, 90);
        RecognizeTableArea(&page, grid);
    }
    // The grid records the page's lines: it goes before the page.
    ~RuledGrid() { delete grid; }
    // Derives the logic table anew from the grid's current lines. Null means that no table came
    // out, so tests assert on the result before reading m_pLogicTable.
    CLogicTable* Rebuild() { return RebuildTableArea(&page, grid); }
};

// Position, start and end along the line. Interior lines are made-up copies
// of drawn ones, which keep the stroke's thickening: they end one point out.
using Span = std::tuple<float, float, float>;
// Sorted by position, then start, then end, so that comparisons do not depend on the order of the
// list, which edits may change.
std::vector<Span> Spans(const std::list<CLineObject*>& lines, bool horizontal) {
    std::vector<Span> out;
    for (CLineObject* l : lines) {
        const CLayout& r = l->m_tableLine.m_layout;
        out.emplace_back(horizontal ? r.pos.y : r.pos.x, horizontal ? r.pos.x : r.pos.y,
                         horizontal ? r.pos.x + r.siz.sx : r.pos.y + r.siz.sy);
    }
    std::sort(out.begin(), out.end());
    return out;
}

// Runs the real selection code on two points, leaving the unit cell range and the logic cells in
// the result. Make a new selection after a rebuild, because the old one describes the former
// table.
CSelectedCellInfo Selection(CGrid* grid, CPoint a, CPoint b) {
    CSelectedCellInfo info;
    info.m_pGrid = grid;
    info.m_ptStart = a;
    info.m_ptEnd = b;
    GetSelectedCells(grid, &info);
    return info;
}

}  // namespace

// The result is the index into the boundary positions, or -1 for none. The tolerance applies
// across the line and is strict: 133.4 is 3.4 away from 130 and matches, 133.5 does not. Along the
// line there is no tolerance: x = 400 still counts, 401 and 99 do not.
TEST(GridEditTest, BoundaryLookupFindsOnlyInteriorBoundariesCloserThanTheTolerance) {
    RuledGrid g;
    ASSERT_NE(g.grid->m_pLogicTable, nullptr);
    struct Case {
        float x, y;
        int row;
    } cases[] = {
        {150, 100, -1},      // top edge
        {150, 190, -1},      // bottom edge
        {150, 130, 1},       {150, 160, 2},
        {150, 133.4f, 1},    {150, 133.5f, -1},  // exactly 3.5 away is not near
        {150, 126.6f, 1},    {99, 130, -1},      // left of the table
        {401, 130, -1},      {400, 130, 1},
    };
    for (const Case& c : cases) EXPECT_EQ(GetHorilizeRowPos(g.grid, c.x, c.y), c.row) << c.x << "," << c.y;
    EXPECT_EQ(GetVerticalColPos(g.grid, 200, 150), 1);
    EXPECT_EQ(GetVerticalColPos(g.grid, 300, 150), 2);
    EXPECT_EQ(GetVerticalColPos(g.grid, 100, 150), -1);
    EXPECT_EQ(GetVerticalColPos(g.grid, 200, 191), -1);
    // A grid that has no logic table yet, and a null grid, both answer -1.
    CGrid bare;
    EXPECT_EQ(GetHorilizeRowPos(&bare, 150, 130), -1);
    EXPECT_EQ(GetHorilizeRowPos(nullptr, 150, 130), -1);
}

TEST(GridEditTest, RemoveRowTakesEveryLineNearTheBoundaryAndNothingElse) {
    RuledGrid g;
    // A short extra piece 3 points off the boundary, and one exactly 3.5 off.
    g.grid->m_lstHoriLines.push_back(CreateFakeLineObject(120, 133, 40, 1));
    // 130 - 126.5 is exactly 3.5, so this piece must survive, while the one at 133 is only 3 away
    // and goes with the boundary.
    g.grid->m_lstHoriLines.push_back(CreateFakeLineObject(120, 126.5f, 40, 1));
    RemoveRow(g.grid, 0);  // edges are no interior boundary
    RemoveRow(g.grid, 3);
    // Four ruled lines plus the two pieces: the calls for the edges 0 and 3 removed nothing.
    EXPECT_EQ(g.grid->m_lstHoriLines.size(), 6u);
    RemoveRow(g.grid, 1);
    EXPECT_EQ(Spans(g.grid->m_lstHoriLines, true),
              (std::vector<Span>{{100, 100, 400}, {126.5f, 120, 160}, {160, 100, 401}, {190, 100, 400}}));
    // No rebuild is needed between the two edits: index 2 still means x = 300, as the logic table
    // has not changed yet.
    RemoveColumn(g.grid, 2);
    ASSERT_NE(g.Rebuild(), nullptr);
    EXPECT_EQ(g.grid->m_pLogicTable->m_vecColPos, (std::vector<float>{100, 200, 400}));
}

TEST(GridEditTest, MoveKeepsTheListOrderAndWithoutATableNothingChanges) {
    RuledGrid g;
    // Boundary 1 moves from 130 to 175, beyond the one at 160. The line keeps its second place in
    // the list, so the list is no longer sorted by position afterwards.
    MoveHorilizeLine(g.grid, 1, 175);  // past the next boundary
    std::vector<float> ys;
    for (CLineObject* l : g.grid->m_lstHoriLines) ys.push_back(l->m_tableLine.m_layout.pos.y);
    EXPECT_EQ(ys, (std::vector<float>{100, 175, 160, 190}));
    MoveVerticalLine(g.grid, 2, 250);
    ASSERT_NE(g.Rebuild(), nullptr);
    EXPECT_EQ(g.grid->m_pLogicTable->m_vecColPos, (std::vector<float>{100, 200, 250, 400}));

    // Without a logic table, adding and moving do nothing. Deleting a null line is accepted as
    // well.
    CGrid bare;
    AddGridLine(&bare, 0, 10, 100, 1);
    EXPECT_TRUE(bare.m_lstHoriLines.empty());
    MoveHorilizeLine(&bare, 1, 5);
    DeleteGridLine(g.grid, nullptr);
}

TEST(GridEditTest, AddAndDeleteLinesChooseTheListByWidth) {
    RuledGrid g;
    AddGridLine(g.grid, 100, 145, 300, 1);
    AddGridLine(g.grid, 250, 100, 1, 90);
    ASSERT_NE(g.Rebuild(), nullptr);
    EXPECT_EQ(g.grid->m_pLogicTable->m_vecRowPos, (std::vector<float>{100, 130, 145, 160, 190}));
    EXPECT_EQ(g.grid->m_pLogicTable->m_vecColPos, (std::vector<float>{100, 200, 250, 300, 400}));
    // After the rebuild the second vertical line is the one at 200, as the positions left after
    // its deletion show.
    CLineObject* second = *std::next(g.grid->m_lstVertLines.begin());
    DeleteGridLine(g.grid, second);
    ASSERT_NE(g.Rebuild(), nullptr);
    EXPECT_EQ(g.grid->m_pLogicTable->m_vecColPos, (std::vector<float>{100, 250, 300, 400}));
}

// Rows and columns count from 1. A point on the right or bottom edge still belongs to the last
// cell, and a point before the table falls into the first. Beyond the right or bottom edge both
// numbers are -1, even if only one coordinate is out: (150, 191) lies within column 1 but gives no
// column.
TEST(GridEditTest, FindUnitCellCases) {
    RuledGrid g;
    struct Case {
        float x, y;
        int row, col;
    } cases[] = {
        {150, 115, 1, 1}, {250, 145, 2, 2}, {399, 189, 3, 3}, {400, 190, 3, 3},
        {50, 50, 1, 1},   // above and left fall into row and column 1
        {150, 191, -1, -1}, {401, 150, -1, -1},
    };
    for (const Case& c : cases) {
        CBaseUnitCellNum cell = FindUnitCell(g.grid->m_pLogicTable, {c.x, c.y});
        EXPECT_EQ(cell.m_iRowNum, c.row) << c.x << "," << c.y;
        EXPECT_EQ(cell.m_iColNum, c.col) << c.x << "," << c.y;
    }
    // The row positions come first. A single one bounds no row, so no cell can be found.
    CLogicTable tiny({10}, {10, 20});
    EXPECT_EQ(FindUnitCell(&tiny, {15, 5}).m_iRowNum, -1);
}

TEST(GridEditTest, MergeTwoByTwoThenSplitRestoresTheLines) {
    RuledGrid g;
    // Kept to show later that splitting brings back the exact lines, including the ends at 401.
    const auto hori = Spans(g.grid->m_lstHoriLines, true), vert = Spans(g.grid->m_lstVertLines, false);
    // The points pick rows 1 to 2 and columns 1 to 2, the area from 100 to 300 across and from 100
    // to 160 down. The row line at 130 must then begin at 300 and the column line at 200 must
    // begin at 160.
    CSelectedCellInfo info = Selection(g.grid, {150, 115}, {250, 145});
    ASSERT_EQ(info.m_endUnitCell.m_iRowNum, 2);
    ASSERT_EQ(info.m_endUnitCell.m_iColNum, 2);
    MergeSelectedCells(g.grid, &info);
    // The interior lines inside the selection are cut at its edges.
    EXPECT_EQ(Spans(g.grid->m_lstHoriLines, true),
              (std::vector<Span>{{100, 100, 400}, {130, 300, 401}, {160, 100, 401}, {190, 100, 400}}));
    EXPECT_EQ(Spans(g.grid->m_lstVertLines, false),
              (std::vector<Span>{{100, 100, 190}, {200, 160, 191}, {300, 100, 191}, {400, 100, 190}}));
    ASSERT_NE(g.Rebuild(), nullptr);
    CLogicUnitCell* merged = CellAt(g.grid->m_pLogicTable, 1, 1);
    ASSERT_NE(merged, nullptr);
    EXPECT_EQ(merged->m_lastRow, 2);
    EXPECT_EQ(merged->m_lastCol, 2);
    // Nine cells less the four merged, plus the one that replaces them.
    EXPECT_EQ(g.grid->m_pLogicTable->m_vecCells.size(), 6u);

    info = Selection(g.grid, {150, 115}, {150, 115});  // widens to the merged cell
    EXPECT_EQ(info.m_endUnitCell.m_iRowNum, 2);
    EXPECT_EQ(info.m_endUnitCell.m_iColNum, 2);
    SplitSelectedCells(g.grid, &info);
    EXPECT_EQ(Spans(g.grid->m_lstHoriLines, true), hori);
    EXPECT_EQ(Spans(g.grid->m_lstVertLines, false), vert);
    ASSERT_NE(g.Rebuild(), nullptr);
    EXPECT_EQ(g.grid->m_pLogicTable->m_vecCells.size(), 9u);
}

TEST(GridEditTest, MergeInTheMiddleCutsCrossingLinesAndSplitJoinsThePieces) {
    RuledGrid g;
    const auto hori = Spans(g.grid->m_lstHoriLines, true);
    // The selection is 200 to 300 wide, in the middle of the lines at 130 and 160, so each of them
    // falls into two pieces. Splitting has to join the pieces again, not just lay a new line into
    // the gap.
    CSelectedCellInfo info = Selection(g.grid, {250, 115}, {250, 175});  // column 2, rows 1..3
    MergeSelectedCells(g.grid, &info);
    EXPECT_EQ(Spans(g.grid->m_lstHoriLines, true),
              (std::vector<Span>{{100, 100, 400}, {130, 100, 200}, {130, 300, 401}, {160, 100, 200}, {160, 300, 401},
                                 {190, 100, 400}}));
    SplitSelectedCells(g.grid, &info);
    EXPECT_EQ(Spans(g.grid->m_lstHoriLines, true), hori);
}

TEST(GridEditTest, SelectionAcrossAMergedCellWidensUntilStable) {
    RuledGrid g;
    // Merges the lower right block, which the next selection will touch only in part.
    CSelectedCellInfo info = Selection(g.grid, {250, 145}, {350, 175});  // rows 2..3, columns 2..3
    MergeSelectedCells(g.grid, &info);
    ASSERT_NE(g.Rebuild(), nullptr);
    // From (1, 2) down into the merged block: the range takes the whole block.
    info = Selection(g.grid, {250, 115}, {250, 145});
    EXPECT_EQ(info.m_startUnitCell.m_iRowNum, 1);
    EXPECT_EQ(info.m_startUnitCell.m_iColNum, 2);
    EXPECT_EQ(info.m_endUnitCell.m_iRowNum, 3);
    EXPECT_EQ(info.m_endUnitCell.m_iColNum, 3);
    EXPECT_EQ(info.m_vecLogicCells.size(), 3u);  // (1,2), (1,3) and the block
}

TEST(GridEditTest, AbortedSelectionAndMergeRowsChangeNothing) {
    RuledGrid g;
    const auto hori = Spans(g.grid->m_lstHoriLines, true), vert = Spans(g.grid->m_lstVertLines, false);
    // The second point lies below the last row at 190, so no end cell is found. The selection
    // stays empty, and merging or splitting with it must leave the lines alone.
    CSelectedCellInfo info = Selection(g.grid, {150, 115}, {250, 300});  // ends below the table
    EXPECT_LT(info.m_endUnitCell.m_iRowNum, 0);
    EXPECT_TRUE(info.m_vecLogicCells.empty());
    MergeSelectedCells(g.grid, &info);
    SplitSelectedCells(g.grid, &info);
    // A stale selection from a larger table must not read past the positions.
    CSelectedCellInfo stale;
    stale.m_startUnitCell = {1, 1};
    // Row 7 and column 9 do not exist in this 3 x 3 table.
    stale.m_endUnitCell = {7, 9};
    MergeSelectedCells(g.grid, &stale);
    SplitSelectedCells(g.grid, &stale);
    info = Selection(g.grid, {150, 115}, {350, 175});
    // MergeSelectedRows leaves the lines as they are even for a valid selection of the whole
    // table.
    MergeSelectedRows(g.grid, &info);
    EXPECT_EQ(Spans(g.grid->m_lstHoriLines, true), hori);
    EXPECT_EQ(Spans(g.grid->m_lstVertLines, false), vert);
}
