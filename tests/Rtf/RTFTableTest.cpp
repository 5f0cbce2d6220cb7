/*
 * Checks how table rows and cells are written, first for one cell's borders and fill, then for a
 * grid with merged cells. The rows are set up from the table's line positions before any cell is
 * added; each cell then goes into the rows it covers, and the finished table is read at the end.
 * Positions are in points and come out as twips.
 */
#include "RtfLib/RTFTable.h"

#include <gtest/gtest.h>

using namespace nsPDFData;

namespace {

// Rows and columns count from 1 and the last ones are included, so (1, 1, 1, 2) covers both
// columns of the first row.
CLogicUnitCell* Cell(int firstRow, int firstCol, int lastRow, int lastCol) {
    auto* cell = new CLogicUnitCell();
    cell->m_firstRow = firstRow;
    cell->m_firstCol = firstCol;
    cell->m_lastRow = lastRow;
    cell->m_lastCol = lastCol;
    return cell;
}

// A 3 x 2 grid: rows at 100, 112.3, 130, 150; columns at 72, 144, 216.
struct Grid {
    // Row heights are the gaps between positions: 12.3, 17.7 and 20 points give 246, 354 and 400
    // twips, written negative because RTF reads that as an exact height.
    Grid() : table({100, 112.3f, 130, 150}, {72, 144, 216}) { table.m_layout.pos.x = 72; }
    std::wstring Write(bool relative, std::initializer_list<std::pair<CLogicUnitCell*, std::wstring>> cells) {
        RTFTable writer;
        writer.GetTableAllRowsStr(table, 0, relative);
        // In a relative table the left edge is taken off each cell's right edge: 144 - 72 gives
        // \\cellx1440 instead of \\cellx2880.
        const float x = relative ? table.m_layout.pos.x : 0;
        for (const auto& c : cells) {
            writer.GetLogicCellStr(*c.first, table.m_vecRowPos, table.m_vecColPos, 72, c.second, 2, 3, 4, 5,
                                   c.first->m_fill.m_color.a, 6, x);
            // Write deletes the cells it is given, so a cell can be passed to it once.
            delete c.first;
        }
        return writer.GetTableStr(2);
    }
    CLogicTable table;
};

const std::wstring kPlainCell = L"\n\\clvertalt\n\\cltxlrtb\\cellx";

}  // namespace

TEST(RTFTableTest, WritesABorderedFilledCell) {
    CLogicTable table({0, 10}, {0, 144});
    RTFTable writer;
    writer.GetTableAllRowsStr(table, 0, true);
    CLogicUnitCell cell;
    cell.m_firstRow = cell.m_lastRow = cell.m_firstCol = cell.m_lastCol = 1;
    // Index 0 is the left side, and its width of 1 point becomes \\brdrw20. The other sides write
    // nothing.
    cell.m_border.m_color[0].a = 255;
    cell.m_border.m_width[0] = 1;
    EXPECT_EQ(writer.GetCellStr(cell, 144, L"T", false, true, 2, 0, 0, 0, 1, 3),
              L"\n\\clvertalt\n\\clbrdrl\\brdrs\\brdrcf2\\brdrw20\n\n\\clcbpat3\n\\cltxlrtb\\cellx2880 T\\cell");
    cell.m_border.m_color[0].a = 0;
    // The sides run left, top, right, bottom and take colours 2 to 5 in that order. The fill
    // argument is now 0, so colour 6 is not written.
    for (int side = 0; side < 4; ++side) {
        cell.m_border.m_color[side].a = 255;
        cell.m_border.m_width[side] = 0.5f;
    }
    EXPECT_EQ(writer.GetCellStr(cell, 144, L"T", false, true, 2, 3, 4, 5, 0, 6),
              L"\n\\clvertalt\n\\clbrdrl\\brdrs\\brdrcf2\\brdrw10\n\\clbrdrt\\brdrs\\brdrcf3\\brdrw10\n"
              L"\\clbrdrr\\brdrs\\brdrcf4\\brdrw10\n\\clbrdrb\\brdrs\\brdrcf5\\brdrw10\n\\cltxlrtb\\cellx2880 T\\cell");
}

TEST(RTFTableTest, MergesSpansAndSkipsCellsOutsideTheGrid) {
    struct Case {
        const char* name;
        bool relative;
        std::wstring expected;
    };
    const std::wstring rows[] = {L"\n\\trowd\\irow0\\trgaph0\\trrh-246\\trql", L"\n\\trowd\\irow1\\trgaph0\\trrh-354\\trql",
                                 L"\n\\trowd\\irow2\\trgaph0\\trrh-400\\trql"};
    {
        // Row 1: one cell over both columns; rows 2-3: a cell merged down
        // column 1 and plain cells in column 2; cells outside the grid and
        // with reversed ranges write nothing.
        Grid grid;
        const std::wstring table = grid.Write(
            false, {{Cell(1, 1, 1, 2), L"wide"}, {Cell(2, 1, 3, 1), L"down"}, {Cell(2, 2, 2, 2), L"b"},
                    {Cell(3, 2, 3, 2), L"c"}, {Cell(3, 3, 3, 3), L"out"}, {Cell(0, 1, 1, 1), L"out"},
                    {Cell(3, 1, 2, 1), L"out"}, {Cell(1, 2, 1, 1), L"out"}});
        const std::wstring left = L"\\trleft1440";
        // A cell across columns is one cell ending at the last column's edge, 216 points or 4320
        // twips. A cell down rows appears in each row with its text repeated, marked \\clvmgf
        // first and \\clvmrg below.
        EXPECT_EQ(table, rows[0] + left + kPlainCell + L"4320 wide\\cell\\row" + rows[1] + left +
                             L"\n\\clvmgf" + kPlainCell + L"2880 down\\cell" + kPlainCell + L"4320 b\\cell\\row" +
                             rows[2] + left + L"\n\\clvmrg" + kPlainCell + L"2880 down\\cell" + kPlainCell +
                             L"4320 c\\cell\\row");
    }
    {
        Grid grid;
        // Rows that receive no cell are still written and closed.
        EXPECT_EQ(grid.Write(true, {{Cell(1, 1, 1, 1), L"a"}}),
                  rows[0] + kPlainCell + L"1440 a\\cell\\row" + rows[1] + L"\\row" + rows[2] + L"\\row");
    }
}
