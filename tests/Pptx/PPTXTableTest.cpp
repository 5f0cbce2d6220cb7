// DrawingML tables: grid, rows, merged cells, borders and fills.
#include <gtest/gtest.h>

#include <array>
#include <regex>

#include "PptxLib/BlockWriter.h"
#include "PptxLib/PPTXTable.h"

using namespace PptxWriter;
using namespace nsPDFData;

namespace {

// Checks table XML at two levels: CPptxTable's own methods for borders, fills, grid and a spanning
// cell, and CBlockWriter::writeTable for whole tables built from logic cells. Cell builds the
// input, while CellTags and RowHeights reduce the long output to the start tags and heights under
// test. Positions are in points and come out as EMU, 12700 to the point.
const std::wstring kNoBorders = L"<a:tcPr marL=\"0\" marR=\"0\" marT=\"0\" marB=\"0\"></a:tcPr >";

// Rows and columns count from 1 and both ends are included, so (1, 1, 1, 2) spans two columns. The
// cell comes from new and the caller decides who frees it.
CLogicUnitCell* Cell(int r1, int c1, int r2, int c2) {
    auto* cell = new CLogicUnitCell;
    cell->m_firstRow = r1;
    cell->m_firstCol = c1;
    cell->m_lastRow = r2;
    cell->m_lastCol = c2;
    return cell;
}

// The start tags of the table's cells, in order.
std::vector<std::wstring> CellTags(const std::wstring& table) {
    std::vector<std::wstring> tags;
    // After the name there must be a space or the closing bracket, which keeps a:tcPr from
    // counting as a cell.
    const std::wregex tag(L"<a:tc( [^>]*)?>");
    for (std::wsregex_iterator it(table.begin(), table.end(), tag), end; it != end; ++it) tags.push_back(it->str());
    return tags;
}

std::vector<std::wstring> RowHeights(const std::wstring& table) {
    std::vector<std::wstring> heights;
    const std::wregex tag(L"<a:tr h=\"([0-9]+)\">");
    for (std::wsregex_iterator it(table.begin(), table.end(), tag), end; it != end; ++it) heights.push_back((*it)[1]);
    return heights;
}

}  // namespace

TEST(CPptxTableTest, BordersGiveWidthColourAndDash) {
    CPptxTable table(1, 1);
    // Half a point is 6350 EMU, and style 2 comes out as a dotted line. The last argument is the
    // alpha: at 0, as in the second check, no border is written.
    EXPECT_EQ(table.GetColumnsBorderPropertiyStr(L"a:lnT", 0.5f, 2, 255, 0, 0, 255),
              L"<a:lnT w=\"6350\"><a:solidFill><a:srgbClr val=\"FF0000\"/></a:solidFill><a:prstDash val=\"dot\"/>"
              L"</a:lnT>");
    EXPECT_EQ(table.GetColumnsBorderPropertiyStr(L"a:lnT", 0.5f, 2, 255, 0, 0, 0), L"");
}

TEST(CPptxTableTest, OnlyFillsDarkerThanNearWhiteAreWritten) {
    // One channel at 225 is enough for a fill, while 230 in all three gives none. Alpha 0 also
    // gives none, and channels are clamped to 0..255, so 300, -5, 10 becomes FF000A.
    const struct {
        double r, g, b, a;
        const wchar_t* fill;
    } cases[] = {{230, 230, 230, 255, L""},
                 {225, 240, 240, 255, L"<a:solidFill><a:srgbClr val=\"E1F0F0\"/></a:solidFill>"},
                 {0, 0, 0, 0, L""},
                 {300, -5, 10, 255, L"<a:solidFill><a:srgbClr val=\"FF000A\"/></a:solidFill>"}};
    CPptxTable table(1, 1);
    for (const auto& c : cases) EXPECT_EQ(table.GetFillColorStr(c.r, c.g, c.b, c.a), c.fill) << c.r;
}

TEST(CPptxTableTest, GridColumnsAreTheGapsBetweenColumnLines) {
    CPptxTable table(1, 2);
    // Three lines bound two columns: 150 - 50 = 100 points is 1270000 and 175 - 150 = 25 points is
    // 317500. The first line's own offset of 50 does not count.
    EXPECT_EQ(table.GetGridColumnWidthStr({50, 150, 175}),
              L"<a:tblGrid><a:gridCol w=\"1270000\"/><a:gridCol w=\"317500\"/></a:tblGrid>");
}

TEST(CPptxTableTest, SpanningCellWritesItsContentOnceWithItsBorder) {
    // Row lines come first, then column lines: row gaps of 20 points give heights of 254000,
    // column gaps of 40 give widths of 508000.
    CLogicTable source({10, 30, 50}, {0, 40, 80});
    CLogicUnitCell* cell = Cell(1, 1, 1, 2);
    // Index 0 is the left side, which appears as a:lnL. The covered position repeats this border
    // but has an empty paragraph in place of the content.
    cell->m_border.m_width[0] = 1;
    cell->m_border.m_color[0] = CColor(0, 0, 0, 255);
    CPptxTable table(2, 2);
    table.SetLogicCellStrInVec(cell, L"C", 2, source.m_vecRowPos);
    const std::wstring text = table.GetTableStr(source.m_vecColPos);
    const std::wstring first =
        L"<a:tc gridSpan=\"2\"><a:txBody><a:bodyPr /><a:lstStyle />C</a:txBody><a:tcPr marL=\"0\" marR=\"0\" "
        L"marT=\"0\" marB=\"0\"><a:lnL w=\"12700\"><a:solidFill><a:srgbClr val=\"000000\"/></a:solidFill>"
        L"<a:prstDash val=\"solid\"/></a:lnL></a:tcPr ></a:tc>";
    const std::wstring empty = L"<a:tc><a:txBody><a:bodyPr /><a:lstStyle /><a:p><a:pPr/></a:p></a:txBody>" + kNoBorders + L"</a:tc>";
    EXPECT_EQ(text,
              L"<a:tbl><a:tblPr firstRow=\"1\" bandRow=\"1\"><a:tableStyleId>{2D5ABB26-0587-4C30-8999-92F81FD0307C}"
              L"</a:tableStyleId></a:tblPr><a:tblGrid><a:gridCol w=\"508000\"/><a:gridCol w=\"508000\"/></a:tblGrid>"
              L"<a:tr h=\"254000\">" + first +
                  L"<a:tc hMerge=\"1\"><a:txBody><a:bodyPr /><a:lstStyle /><a:p><a:pPr/></a:p></a:txBody><a:tcPr "
                  L"marL=\"0\" marR=\"0\" marT=\"0\" marB=\"0\"><a:lnL w=\"12700\"><a:solidFill><a:srgbClr "
                  L"val=\"000000\"/></a:solidFill><a:prstDash val=\"solid\"/></a:lnL></a:tcPr ></a:tc></a:tr >"
                  // Row 2 has no cell: it is written all the same, with empty cells.
                  L"<a:tr h=\"254000\">" + empty + empty + L"</a:tr ></a:tbl>");
    // The cell was never put into source.m_vecCells, so the test frees it itself.
    delete cell;
}

TEST(CPptxTableTest, MergedPositionsCarrySpansAndMergeMarks) {
    // Each range is first row, first column, last row, last column, and the tags run row by row
    // over a 2x2 grid with covered positions included. In the clipping case rows 0..9 shrink to
    // 1..2, giving rowSpan 2, and columns 2..7 shrink to column 2, giving no span.
    const struct {
        std::vector<std::array<int, 4>> cells;
        std::vector<std::wstring> tags;
    } cases[] = {
        {{{1, 1, 1, 2}, {2, 1, 2, 1}, {2, 2, 2, 2}},
         {L"<a:tc gridSpan=\"2\">", L"<a:tc hMerge=\"1\">", L"<a:tc>", L"<a:tc>"}},
        {{{1, 1, 2, 1}, {1, 2, 1, 2}, {2, 2, 2, 2}},
         {L"<a:tc rowSpan=\"2\">", L"<a:tc>", L"<a:tc vMerge=\"1\">", L"<a:tc>"}},
        {{{1, 1, 2, 2}},
         {L"<a:tc rowSpan=\"2\" gridSpan=\"2\">", L"<a:tc rowSpan=\"2\" hMerge=\"1\">",
          L"<a:tc vMerge=\"1\" gridSpan=\"2\">", L"<a:tc vMerge=\"1\" hMerge=\"1\">"}},
        // Cells reaching past the grid are clipped to it; what lies outside
        // never indexes past the table.
        {{{0, 1, 9, 1}, {1, 2, 1, 7}, {-3, -3, -1, -1}},
         {L"<a:tc rowSpan=\"2\">", L"<a:tc>", L"<a:tc vMerge=\"1\">", L"<a:tc>"}},
        // Two cells claim one position: the first keeps it.
        {{{1, 1, 1, 1}, {1, 1, 2, 2}},
         {L"<a:tc>", L"<a:tc rowSpan=\"2\" hMerge=\"1\">", L"<a:tc vMerge=\"1\" gridSpan=\"2\">",
          L"<a:tc vMerge=\"1\" hMerge=\"1\">"}},
    };
    for (const auto& c : cases) {
        CLogicTable source({0, 20, 45}, {0, 50, 100});
        for (const auto& range : c.cells) source.m_vecCells.push_back(Cell(range[0], range[1], range[2], range[3]));
        SlideRelations relations;
        const std::wstring text = CBlockWriter::writeTable(source, relations);
        EXPECT_EQ(CellTags(text), c.tags) << c.cells.size();
        // Row lines at 0, 20 and 45 give gaps of 20 and 25 points, whatever cells lie on them.
        EXPECT_EQ(RowHeights(text), (std::vector<std::wstring>{L"254000", L"317500"}));
    }
}

TEST(CPptxTableTest, TableWithoutAGridWritesNothing) {
    // A single row line encloses no row, so the result is empty although there is one column.
    CLogicTable source({0}, {0, 50});
    SlideRelations relations;
    EXPECT_EQ(CBlockWriter::writeTable(source, relations), L"");
}
