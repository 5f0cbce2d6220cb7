/*
 * Builds small tables with CDocxTable and compares the Word XML it returns. In the table tests a
 * cell first gets its row and column span, then SetLogicCellStrInVec stores its inner markup along
 * with the column and row positions, and GetLogicTableStr finally joins what was stored into one
 * string. Positions are in points and the XML carries twentieths of a point, so the expected
 * numbers are position differences times 20. The second argument of GetLogicTableStr tells whether
 * the table sits in a text box.
 */
#include <gtest/gtest.h>

#include "DocxLib/DocxGenerate/DocxTable.h"
#include "DocxLib/DocxGenerate/SectionWriter.h"

using nsDocxWriter::CDocxTable;
using nsPDFData::CColor;
using nsPDFData::CLogicUnitCell;

namespace {

// The doubled spaces belong to the expected output, because the first test compares the whole
// string character by character.
const std::wstring kMargins =
    L"<w:tblCellMar><w:left  w:type=\"dxa\" w:w=\"0\"/><w:top  w:type=\"dxa\" w:w=\"0\"/>"
    L"<w:right  w:type=\"dxa\" w:w=\"0\"/><w:bottom  w:type=\"dxa\" w:w=\"0\"/></w:tblCellMar>";
// What a cell with untouched borders writes: each side is still present, as nil. The sides go out
// as left, top, right, bottom, which is not the index order of the m_border arrays, where 1 is the
// right side.
const std::wstring kNoBorders =
    L"<w:tcBorders><w:left w:space=\"0\" w:color=\"auto\" w:val=\"nil\" w:sz=\"0\"/>"
    L"<w:top w:space=\"0\" w:color=\"auto\" w:val=\"nil\" w:sz=\"0\"/>"
    L"<w:right w:space=\"0\" w:color=\"auto\" w:val=\"nil\" w:sz=\"0\"/>"
    L"<w:bottom w:space=\"0\" w:color=\"auto\" w:val=\"nil\" w:sz=\"0\"/></w:tcBorders>";

// Rows and columns count from 1 and the last ones are included, so 1, 1, 1, 1 is a single cell.
void Span(CLogicUnitCell& cell, int r0, int c0, int r1, int c1) {
    cell.m_firstRow = r0;
    cell.m_firstCol = c0;
    cell.m_lastRow = r1;
    cell.m_lastCol = c1;
}

size_t Count(const std::wstring& text, const std::wstring& what) {
    size_t n = 0;
    for (size_t at = text.find(what); at != std::wstring::npos; at = text.find(what, at + 1)) ++n;
    return n;
}

}  // namespace

TEST(CDocxTableTest, WritesOneCellTableInATextBox) {
    CDocxTable table(1, 1);
    CLogicUnitCell cell;
    Span(cell, 1, 1, 1, 1);
    // The column runs from 72 to 272, so its width is 200 * 20 = 4000, and the row from 100 to 120
    // gives the height 20 * 20 = 400.
    table.SetLogicCellStrInVec(&cell, L"T", {72, 272}, {100, 120});
    std::wstring expected =
        L"<w:tbl><w:tblPr><w:tblW  w:w=\"0\" w:type=\"auto\"/><w:jc w:val=\"left\"/><w:tblLayout w:type=\"fixed\"/>"
        L"<w:tblLook w:val=\"01E0\"/>" +
        kMargins +
        L"</w:tblPr><w:tblGrid><w:gridCol w:w=\"4000\"/></w:tblGrid><w:tr><w:trPr><w:trHeight  w:val=\"400\" "
        L"w:hRule=\"exact\"/></w:trPr><w:tc><w:tcPr><w:tcW  w:w=\"4000\" w:type=\"dxa\"/>" +
        kNoBorders + L"</w:tcPr>T</w:tc></w:tr></w:tbl>";
    EXPECT_EQ(table.GetLogicTableStr({72, 272}, true), expected);
}

TEST(CDocxTableTest, WritesTheIndentOutsideATextBox) {
    CDocxTable table(1, 1);
    CLogicUnitCell cell;
    Span(cell, 1, 1, 1, 1);
    table.SetLogicCellStrInVec(&cell, L"T", {72, 272}, {100, 120});
    // Outside a text box the table is placed by an indent taken from the first column position: 72
    // * 20 = 1440.
    std::wstring text = table.GetLogicTableStr({72, 272}, false);
    EXPECT_NE(text.find(L"<w:jc w:val=\"left\"/><w:tblInd  w:w=\"1440\" w:type=\"dxa\"/><w:tblLayout"),
              std::wstring::npos);
}

TEST(CDocxTableTest, WritesGridSpanForMergedCells) {
    CDocxTable table(1, 4);
    CLogicUnitCell first;
    Span(first, 1, 1, 1, 1);
    CLogicUnitCell wide;
    // Covers columns 2 to 4, from 10 to 40 points: 30 * 20 = 600 wide with a gridSpan of 3. The
    // covered positions write no cells of their own, so the row holds two w:tc elements for four
    // columns.
    Span(wide, 1, 2, 1, 4);
    const std::vector<float> cols{0, 10, 20, 30, 40}, rows{0, 10};
    table.SetLogicCellStrInVec(&first, L"<w:p/>", cols, rows);
    table.SetLogicCellStrInVec(&wide, L"<w:p/>", cols, rows);
    std::wstring text = table.GetLogicTableStr(cols, true);
    EXPECT_EQ(Count(text, L"<w:tc>"), 2u);
    EXPECT_NE(text.find(L"<w:tcW  w:w=\"600\" w:type=\"dxa\"/><w:gridSpan w:val=\"3\"/><w:tcBorders>"),
              std::wstring::npos);
}

TEST(CDocxTableTest, WritesVerticalMergeOverTheRowsACellSpans) {
    CDocxTable table(3, 1);
    CLogicUnitCell top;
    Span(top, 1, 1, 1, 1);
    CLogicUnitCell tall;
    // Unlike a column span, a row span needs a cell in each row it covers. Row 2 opens the merge
    // with "restart" and carries the text; row 3 continues it with a bare vMerge and an empty
    // paragraph, since Word requires a paragraph in every table cell.
    Span(tall, 2, 1, 3, 1);
    const std::vector<float> cols{0, 50}, rows{0, 10, 20, 30};
    table.SetLogicCellStrInVec(&top, L"<w:p>a</w:p>", cols, rows);
    table.SetLogicCellStrInVec(&tall, L"<w:p>b</w:p>", cols, rows);
    std::wstring text = table.GetLogicTableStr(cols, true);
    EXPECT_EQ(Count(text, L"<w:tr>"), 3u);
    EXPECT_NE(text.find(L"<w:vMerge w:val=\"restart\"/><w:tcBorders>"), std::wstring::npos);
    EXPECT_NE(text.find(L"<w:vMerge /><w:tcBorders>"), std::wstring::npos);
    EXPECT_NE(text.find(L"</w:tcPr><w:p>b</w:p></w:tc>"), std::wstring::npos);
    EXPECT_NE(text.find(L"</w:tcPr><w:p><w:pPr /></w:p></w:tc>"), std::wstring::npos);
}

TEST(CDocxTableTest, WritesBorderKindsWidthsAndColours) {
    CDocxTable table(1, 1);
    // The expected size is ten times the width as a whole number: 1.5 gives 15 and 0.25 gives 2.
    // The last case has a colour with alpha 0, which turns the side into nil with colour auto
    // whatever its style, while its size is still written.
    struct Case {
        float width;
        int style;
        CColor colour;
        std::wstring expected;
    } cases[] = {
        {1.5f, 0, CColor(0, 0, 0, 255), L"<w:x w:space=\"0\" w:color=\"000000\" w:val=\"single\" w:sz=\"15\"/>"},
        {0.25f, 1, CColor(255, 128, 0, 255),
         L"<w:x w:space=\"0\" w:color=\"FF8000\" w:val=\"dashSmallGap\" w:sz=\"2\"/>"},
        {1, 3, CColor(0, 0, 255, 255), L"<w:x w:space=\"0\" w:color=\"0000FF\" w:val=\"dotDash\" w:sz=\"10\"/>"},
        {2, 4, CColor(0, 0, 0, 0), L"<w:x w:space=\"0\" w:color=\"auto\" w:val=\"nil\" w:sz=\"20\"/>"},
    };
    for (const Case& c : cases) {
        CLogicUnitCell cell;
        Span(cell, 1, 1, 1, 1);
        cell.m_border.m_width[1] = c.width;
        cell.m_border.m_style[1] = c.style;
        cell.m_border.m_color[1] = c.colour;
        CDocxTable one(1, 1);
        one.SetLogicCellStrInVec(&cell, L"", {0, 10}, {0, 10});
        std::wstring text = one.GetLogicTableStr({0, 10}, true);
        std::wstring expected = c.expected;
        // Turns the placeholder w:x into w:right, the side that index 1 of the border arrays
        // stands for.
        expected.replace(1, 3, L"w:right");
        EXPECT_NE(text.find(expected), std::wstring::npos) << c.style;
    }
}

TEST(CDocxTableTest, WritesShadingOnlyForAFill) {
    CLogicUnitCell plain;
    Span(plain, 1, 1, 1, 1);
    CLogicUnitCell filled;
    Span(filled, 1, 1, 1, 1);
    // The plain cell keeps its default fill and must write no w:shd at all. Here the colour comes
    // out as upper-case hex, and the shading is the last element of the cell properties.
    filled.m_fill.m_color = CColor(255, 255, 0, 255);
    CDocxTable a(1, 1), b(1, 1);
    a.SetLogicCellStrInVec(&plain, L"", {0, 10}, {0, 10});
    b.SetLogicCellStrInVec(&filled, L"", {0, 10}, {0, 10});
    EXPECT_EQ(a.GetLogicTableStr({0, 10}, true).find(L"<w:shd"), std::wstring::npos);
    EXPECT_NE(b.GetLogicTableStr({0, 10}, true)
                  .find(L"<w:shd  w:val=\"clear\" w:color=\"auto\" w:fill=\"FFFF00\"/></w:tcPr>"),
              std::wstring::npos);
}

TEST(CDocxTableTest, WritesExactRowHeights) {
    CDocxTable table(1, 1);
    // 12.5 * 20 = 250. A height of 0 is written as an exact 0 too, not left out.
    EXPECT_EQ(table.GetRowPositionPropertiyStr(12.5f),
              L"<w:trPr><w:trHeight  w:val=\"250\" w:hRule=\"exact\"/></w:trPr>");
    EXPECT_EQ(table.GetRowPositionPropertiyStr(0), L"<w:trPr><w:trHeight  w:val=\"0\" w:hRule=\"exact\"/></w:trPr>");
}

TEST(CDocxTableTest, LeavesOutARowNoFirstColumnCellCovers) {
    CDocxTable table(2, 2);
    CLogicUnitCell a, b, c;
    Span(a, 1, 1, 1, 1);
    Span(b, 1, 2, 1, 2);
    // The only cell of row 2 starts in column 2, so nothing covers position (2, 1). The whole row
    // is then dropped, and the text of this cell with it.
    Span(c, 2, 2, 2, 2);
    const std::vector<float> cols{0, 10, 20}, rows{0, 10, 20};
    table.SetLogicCellStrInVec(&a, L"a", cols, rows);
    table.SetLogicCellStrInVec(&b, L"b", cols, rows);
    table.SetLogicCellStrInVec(&c, L"c", cols, rows);
    std::wstring text = table.GetLogicTableStr(cols, true);
    EXPECT_EQ(Count(text, L"<w:tr>"), 1u);
    EXPECT_EQ(text.find(L">c</w:tc>"), std::wstring::npos);
}

TEST(CDocxTableTest, IgnoresCellsOutsideTheGrid) {
    CDocxTable table(1, 1);
    const std::vector<float> cols{0, 10}, rows{0, 10};
    // Each span breaks one bound or more: row 0, column 0, a row past the end, a column past the
    // end, and all negative. None may be stored, so the table ends up without even a row.
    const int spans[][4] = {{0, 1, 1, 1}, {1, 0, 1, 1}, {1, 1, 2, 1}, {1, 1, 1, 5}, {-3, -3, -1, -1}};
    for (const auto& s : spans) {
        CLogicUnitCell cell;
        Span(cell, s[0], s[1], s[2], s[3]);
        table.SetLogicCellStrInVec(&cell, L"x", cols, rows);
    }
    // Positions shorter than the counts claim: nothing is read past them.
    CDocxTable liar(3, 3);
    CLogicUnitCell big;
    Span(big, 1, 1, 3, 3);
    liar.SetLogicCellStrInVec(&big, L"x", cols, rows);
    EXPECT_EQ(table.GetLogicTableStr(cols, true).find(L"<w:tr>"), std::wstring::npos);
    EXPECT_EQ(liar.GetLogicTableStr(cols, true).find(L"<w:tc>"), std::wstring::npos);
}
