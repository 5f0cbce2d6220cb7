#include "IWorkLib/IWorkGenerate/TableXml.h"

#include <gtest/gtest.h>

#include <memory>

using namespace nsPDFData;
using nsIWork::CTableXml;

namespace {

std::unique_ptr<CLogicUnitCell> Cell(int firstRow, int firstCol, int lastRow, int lastCol) {
    auto c = std::make_unique<CLogicUnitCell>();
    c->m_firstRow = firstRow;
    c->m_firstCol = firstCol;
    c->m_lastRow = lastRow;
    c->m_lastCol = lastCol;
    return c;
}

std::unique_ptr<CLogicTable> Grid(int rows, int cols) {
    std::vector<float> r, c;
    for (int i = 0; i <= rows; ++i) r.push_back(10.0f * i);
    for (int i = 0; i <= cols; ++i) c.push_back(20.0f * i);
    auto table = std::make_unique<CLogicTable>(r, c);
    table->m_layout.pos = {5, 6};
    table->m_layout.siz = {100.75f, 10.0f * rows};
    return table;
}

// The text between the datasource tags.
std::wstring DataSource(const std::wstring& xml) {
    const size_t from = xml.find(L"<sf:datasource>") + 15;
    return xml.substr(from, xml.find(L"</sf:datasource>") - from);
}

}  // namespace

TEST(CTableXmlTest, WritesOneCellWithContent) {
    auto table = Grid(1, 1);
    CTableXml t(1, 1);
    t.AddRowCocCount(0);
    t.AnalysizeUnitCell(*Cell(1, 1, 1, 1), L"cs", true, L"<sf:p/>", 12.5f, 8);
    const std::wstring xml = t.GetTableFlagStr(*table, 2, 65535);
    EXPECT_EQ(DataSource(xml),
              L"<sf:t sf:s=\"cs\" sf:w=\"12.5\" sf:h=\"8\" sf:ct=\"0\"><sf:ct><sf:so><sf:text-body><sf:p/>"
              L"</sf:text-body></sf:so></sf:ct></sf:t>");
    EXPECT_NE(xml.find(L"<sf:grid sf:ocnt=\"1\" sf:numcols=\"1\" sf:numrows=\"1\""), std::wstring::npos);
    EXPECT_NE(xml.find(L"<sf:grid-row sf:height=\"10\" sf:nc=\"1\" sf:ncoc=\"1\"/>"), std::wstring::npos);
    EXPECT_EQ(xml.find(L"sf:nsc"), std::wstring::npos);
    EXPECT_EQ(xml.find(L"<sf:tabular-info sl:order=\"65537\">"), 0u);
    EXPECT_NE(xml.find(L"<sf:naturalSize sfa:w=\"100\" sfa:h=\"10\"/><sf:size sfa:w=\"100.75\""), std::wstring::npos);
    EXPECT_NE(xml.find(L"<sf:vertical-gridline-styles sf:array-size=\"0\"/>"), std::wstring::npos);
    EXPECT_NE(xml.find(L"<sf:horizontal-gridline-styles sf:array-size=\"0\"/>"), std::wstring::npos);
}

// A 2 x 3 grid of 20 x 10 cells (the box 100.75 wide): a cell's text that
// needs more room widens its column or heightens its row; a cell over two
// columns gives what they lack to the second; the table grows by the same,
// to whole points, and moves left where it would pass the page's edge, but
// grows no wider than the page, its columns sharing what the page leaves;
// a text that fits changes nothing.
TEST(CTableXmlTest, ColumnsAndRowsGrowToTheRoomTheirTextsTake) {
    auto table = Grid(2, 3);
    CTableXml t(2, 3);
    t.NeedRoom(*Cell(1, 1, 1, 1), 26.5f, 8);   // column 1 by 6.5
    t.NeedRoom(*Cell(2, 1, 2, 1), 22, 13.25f);  // column 1 already wider; row 2 by 3.25
    t.NeedRoom(*Cell(1, 2, 1, 3), 45, 4);       // columns 2 and 3 hold 40: column 3 by 5
    t.NeedRoom(*Cell(2, 2, 2, 2), 3, 2);        // fits
    t.NeedRoom(*Cell(3, 1, 3, 1), 90, 90);      // outside the grid: nothing
    const std::wstring xml = t.GetTableFlagStr(*table, 0, 0);
    EXPECT_NE(xml.find(L"<sf:columns sf:count=\"3\"><sf:grid-column sf:width=\"26.5\" sf:nc=\"3\"/>"
                       L"<sf:grid-column sf:width=\"20\" sf:nc=\"3\"/><sf:grid-column sf:width=\"25\" sf:nc=\"3\"/>"
                       L"</sf:columns>"),
              std::wstring::npos)
        << std::string(xml.begin(), xml.end());
    EXPECT_NE(xml.find(L"<sf:rows sf:count=\"2\"><sf:grid-row sf:height=\"10\" sf:nc=\"2\"/>"
                       L"<sf:grid-row sf:height=\"13.25\" sf:nc=\"2\"/></sf:rows>"),
              std::wstring::npos);
    // 100.75 + 11.5 and 20 + 3.25, up to whole points.
    EXPECT_NE(xml.find(L"<sf:naturalSize sfa:w=\"113\" sfa:h=\"24\"/><sf:size sfa:w=\"113\" sfa:h=\"24\"/>"),
              std::wstring::npos);

    // On a page 116 wide the grown table (113) stands 2 further left, at 3.
    t.SetPageRight(116);
    EXPECT_NE(t.GetTableFlagStr(*table, 0, 0).find(L"<sf:position sfa:x=\"3\" sfa:y=\"6\"/>"), std::wstring::npos);
    // On a page 108 wide the table grows by 7 (to 108, at 0), not 11.5:
    // 6.5 and 5 times 7 / 11.5.
    t.SetPageRight(108);
    const std::wstring narrow = t.GetTableFlagStr(*table, 0, 0);
    EXPECT_NE(narrow.find(L"<sf:columns sf:count=\"3\"><sf:grid-column sf:width=\"23.9565\" sf:nc=\"3\"/>"
                          L"<sf:grid-column sf:width=\"20\" sf:nc=\"3\"/><sf:grid-column sf:width=\"23.0435\" "
                          L"sf:nc=\"3\"/></sf:columns>"),
              std::wstring::npos)
        << std::string(narrow.begin(), narrow.end());
    EXPECT_NE(narrow.find(L"<sf:size sfa:w=\"108\" sfa:h=\"24\"/><sf:position sfa:x=\"0\" sfa:y=\"6\"/>"),
              std::wstring::npos);
    // A page no wider than the table: no column grows, nor the table, which
    // stays where it stands.
    t.SetPageRight(100);
    const std::wstring none = t.GetTableFlagStr(*table, 0, 0);
    EXPECT_NE(none.find(L"<sf:grid-column sf:width=\"20\" sf:nc=\"3\"/><sf:grid-column sf:width=\"20\" "
                        L"sf:nc=\"3\"/><sf:grid-column sf:width=\"20\" sf:nc=\"3\"/>"),
              std::wstring::npos);
    EXPECT_NE(none.find(L"<sf:size sfa:w=\"100.75\" sfa:h=\"24\"/><sf:position sfa:x=\"5\" sfa:y=\"6\"/>"),
              std::wstring::npos);

    CTableXml roomy(2, 3);
    roomy.NeedRoom(*Cell(1, 1, 2, 3), 50, 15);
    const std::wstring same = roomy.GetTableFlagStr(*table, 0, 0, L"id");
    EXPECT_EQ(same, CTableXml(2, 3).GetTableFlagStr(*table, 0, 0, L"id"));
}

TEST(CTableXmlTest, WritesMergedCellsWithSpansOffsetsAndCounts) {
    auto table = Grid(3, 3);
    CTableXml t(3, 3);
    for (int r = 1; r <= 3; ++r)
        for (int c = 1; c <= 3; ++c)
            if (!(r >= 2 && c <= 2)) t.AnalysizeUnitCell(*Cell(r, c, r, c), L"s", false, L"", 0, 0);
    t.AnalysizeUnitCell(*Cell(2, 1, 3, 2), L"m", false, L"", 0, 0);
    const std::wstring ds = DataSource(t.GetTableFlagStr(*table, 0, 0));
    EXPECT_EQ(ds,
              L"<sf:g sf:s=\"s\" sf:ct=\"0\"/><sf:g sf:s=\"s\"/><sf:g sf:s=\"s\"/>"
              L"<sf:g sf:s=\"m\" sf:row-span=\"2\" sf:col-span=\"2\" sf:ct=\"254\"/><sf:s sf:s=\"m\" sf:ho=\"1\"/>"
              L"<sf:g sf:s=\"s\"/>"
              L"<sf:s sf:s=\"m\" sf:vo=\"1\" sf:ct=\"254\"/><sf:s sf:s=\"m\" sf:vo=\"1\" sf:ho=\"1\"/><sf:g sf:s=\"s\"/>");
    const std::wstring xml = t.GetTableFlagStr(*table, 0, 0);
    EXPECT_NE(xml.find(L"<sf:grid-column sf:width=\"20\" sf:nc=\"3\" sf:nsc=\"1\"/><sf:grid-column sf:width=\"20\" "
                       L"sf:nc=\"3\" sf:nsc=\"2\"/><sf:grid-column sf:width=\"20\" sf:nc=\"3\"/>"),
              std::wstring::npos);
    EXPECT_NE(xml.find(L"<sf:grid-row sf:height=\"10\" sf:nc=\"3\"/><sf:grid-row sf:height=\"10\" sf:nc=\"3\" "
                       L"sf:nsc=\"1\"/><sf:grid-row sf:height=\"10\" sf:nc=\"3\" sf:nsc=\"2\"/>"),
              std::wstring::npos);
}

TEST(CTableXmlTest, CountsCtFromTheColumnCount) {
    struct Case {
        int cols, expected;
    } cases[] = {{3, 254}, {4, 253}, {256, 1}, {257, 0}};
    for (const Case& c : cases) {
        CTableXml t(2, c.cols);
        EXPECT_EQ(t.GetCTVal(1, 1), 0);
        EXPECT_EQ(t.GetCTVal(2, 1), c.expected) << c.cols;
        EXPECT_EQ(t.GetCTVal(2, 2), -1);
    }
}

TEST(CTableXmlTest, GroupsBorderSegmentsByGridline) {
    auto table = Grid(2, 2);
    CTableXml t(2, 2);
    t.SetCellBorderVerLineStyleInVec(1, 0, L"v");
    t.SetCellBorderVerLineStyleInVec(2, 0, L"v");
    t.SetCellBorderVerLineStyleInVec(1, 2, L"");  // no style: nothing
    t.SetCellBorderHorLineStyleInVec(2, 2, L"h");
    const std::wstring xml = t.GetTableFlagStr(*table, 0, 0);
    EXPECT_NE(xml.find(L"<sf:vertical-gridline-styles sf:array-size=\"1\"><sf:style-run sf:gridline-index=\"0\" "
                       L"sf:count=\"2\"><sf:vector-style-ref sfa:IDREF=\"v\" sf:start-index=\"0\" sf:stop-index=\"1\"/>"
                       L"<sf:vector-style-ref sfa:IDREF=\"v\" sf:start-index=\"1\" sf:stop-index=\"2\"/></sf:style-run>"
                       L"</sf:vertical-gridline-styles>"),
              std::wstring::npos);
    EXPECT_NE(xml.find(L"<sf:style-run sf:gridline-index=\"2\" sf:count=\"1\"><sf:vector-style-ref sfa:IDREF=\"h\" "
                       L"sf:start-index=\"1\" sf:stop-index=\"2\"/>"),
              std::wstring::npos);
}

TEST(CTableXmlTest, SkipsWhatLiesOutsideTheGrid) {
    auto table = Grid(2, 2);
    CTableXml t(2, 2);
    // Each would index past the helper's vectors.
    t.AnalysizeUnitCell(*Cell(2, 2, 3, 3), L"out", true, L"x", 1, 1);
    t.AnalysizeUnitCell(*Cell(0, 1, 1, 1), L"out", true, L"x", 1, 1);
    t.SetCellBorderVerLineStyleInVec(3, 0, L"out");
    t.SetCellBorderVerLineStyleInVec(1, 3, L"out");
    t.SetCellBorderHorLineStyleInVec(3, 0, L"out");
    t.SetCellBorderHorLineStyleInVec(1, -1, L"out");
    t.AddRowCocCount(2);
    EXPECT_EQ(t.GetTableFlagStr(*table, 0, 0).find(L"out"), std::wstring::npos);
    EXPECT_FALSE(t.CellInGrid(*Cell(2, 1, 1, 1)));
    EXPECT_TRUE(t.CellInGrid(*Cell(1, 1, 2, 2)));
}

TEST(CBorderClaimsTest, EachSegmentGoesToTheFirstSideThatClaimsIt) {
    // A 3 x 3 grid: A at row 1, column 1; B beside it; C merged over
    // columns 2-3 of row 2; D merged over rows 2-3 of column 1.
    nsIWork::CBorderClaims claims(3, 3);
    auto a = Cell(1, 1, 1, 1), b = Cell(1, 2, 1, 2), c = Cell(2, 2, 2, 3), d = Cell(2, 1, 3, 1);
    for (CLogicUnitCell* cell : {a.get(), b.get(), c.get(), d.get()})
        for (int side = 0; side < 4; ++side) cell->m_border.m_width[side] = 0.5f;  // all drawn
    const struct {
        CLogicUnitCell* cell;
        int side;
        int gridline;
        std::vector<int> segments;
    } cases[] = {
        {a.get(), 1, 1, {1}},     // A's right: the line between A and B
        {b.get(), 0, 1, {}},      // B's left: already A's, nothing claimed
        {a.get(), 3, 1, {1}},     // A's bottom over column 1
        {c.get(), 1, 3, {2}},     // merged over columns 2-3: right on gridline 3
        {c.get(), 2, 1, {2, 3}},  // C's top over both its columns
        {b.get(), 3, 1, {}},      // B's bottom is C's top over column 2
        {d.get(), 2, 1, {}},      // D's top is A's bottom
        {d.get(), 3, 3, {1}},     // merged over rows 2-3: bottom on gridline 3
        {d.get(), 1, 1, {3}},     // D's right: row 2 is C's left, row 3 free
    };
    // C's left claims row 2 of gridline 1 before D's right asks for it.
    EXPECT_EQ(claims.Claim(*c, 0), std::vector<int>{2});
    for (const auto& k : cases) {
        EXPECT_EQ(nsIWork::CBorderClaims::Gridline(*k.cell, k.side), k.gridline);
        EXPECT_EQ(claims.Claim(*k.cell, k.side), k.segments) << k.side << " of " << k.cell->m_firstRow << ","
                                                             << k.cell->m_firstCol;
    }
}

TEST(CBorderClaimsTest, DefaultSidesClaimNothing) {
    const struct {
        int side;
        CColor color;
        float width;
        int style;
        bool claims;
    } cases[] = {
        {0, {0, 0, 0, 1}, 1, 0, false},  // the left side's default: opaque black
        {0, {0, 0, 0, 0}, 1, 0, true},
        {1, {0, 0, 0, 0}, 1, 0, false},  // the other sides' default: clear
        {2, {0, 0, 0, 1}, 1, 0, true},
        {3, {0, 0, 0, 0}, 1, 1, true},   // dashed is drawn
        {3, {0, 0, 0, 0}, 0, 0, true},   // a cell's initial side: width 0 is not the default
    };
    for (const auto& k : cases) {
        nsIWork::CBorderClaims claims(1, 1);
        auto cell = Cell(1, 1, 1, 1);
        cell->m_border.m_color[k.side] = k.color;
        cell->m_border.m_width[k.side] = k.width;
        cell->m_border.m_style[k.side] = k.style;
        EXPECT_EQ(!claims.Claim(*cell, k.side).empty(), k.claims) << k.side << " " << k.width << " " << k.style;
    }
}
