// The Keynote forms of pictures, vector paths and tables, byte for byte.

#include "KeynoteLib/KeynoteGenerate/KeynoteDrawableHelpers.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <tuple>
#include <vector>

using namespace nsPDFData;
using nsKeynoteWriter::CKeynoteGraphicsHelper;
using nsKeynoteWriter::CKeynoteImageHelper;
using nsKeynoteWriter::CKeynoteTableHelper;

// The second case has unequal numbers throughout and so fixes the argument order: position x and
// y, natural width and height, drawn width and height, style, file name, picture number, geometry
// number. Picture number 12 comes back in the media, image-media, filtered-image, unfiltered and
// data identifiers, while the geometry takes its own number, 40.
TEST(CKeynoteImageHelperTest, WritesEveryIdentifierAndTheFileNameTwice) {
    const CKeynoteImageHelper images;
    struct Case {
        std::wstring got, expected;
    } cases[] = {
        // The first picture of a job, the job's first object.
        {images.GetImageElement(150, 100, 300, 200, 150, 100, L"SFDGraphicStyle-0-image", L"picture-0.jpeg", 0, 21),
         L"<sf:media sfa:ID=\"sf:media-0\"><sf:geometry sfa:ID=\"sf:geometry-21\"><sf:naturalSize sfa:w=\"300\" "
         L"sfa:h=\"200\"/><sf:size sfa:w=\"150\" sfa:h=\"100\"/><sf:position sfa:x=\"150\" sfa:y=\"100\"/></sf:geometry>"
         L"<sf:style><sf:graphic-style-ref sfa:IDREF=\"SFDGraphicStyle-0-image\"/></sf:style><sf:content>"
         L"<sf:image-media sfa:ID=\"sf:image-media-0\"><sf:filtered-image sfa:ID=\"sf:filtered-image-0\">"
         L"<sf:unfiltered sfa:ID=\"sf:unfiltered-0\"><sf:size sfa:w=\"300\" sfa:h=\"200\"/><sf:data sfa:ID=\"sf:data-0\" "
         L"sf:path=\"picture-0.jpeg\" sf:displayname=\"picture-0.jpeg\"/></sf:unfiltered></sf:filtered-image>"
         L"</sf:image-media></sf:content></sf:media>"},
        // A later picture on the third slide: fractions in six digits.
        {images.GetImageElement(-0.5f, 612, 640, 480, 66.666664f, 100.5f, L"SFDGraphicStyle-2-image", L"picture-12.jpeg",
                                12, 40),
         L"<sf:media sfa:ID=\"sf:media-12\"><sf:geometry sfa:ID=\"sf:geometry-40\"><sf:naturalSize sfa:w=\"640\" "
         L"sfa:h=\"480\"/><sf:size sfa:w=\"66.6667\" sfa:h=\"100.5\"/><sf:position sfa:x=\"-0.5\" sfa:y=\"612\"/>"
         L"</sf:geometry><sf:style><sf:graphic-style-ref sfa:IDREF=\"SFDGraphicStyle-2-image\"/></sf:style><sf:content>"
         L"<sf:image-media sfa:ID=\"sf:image-media-12\"><sf:filtered-image sfa:ID=\"sf:filtered-image-12\">"
         L"<sf:unfiltered sfa:ID=\"sf:unfiltered-12\"><sf:size sfa:w=\"640\" sfa:h=\"480\"/><sf:data sfa:ID=\"sf:data-12\" "
         L"sf:path=\"picture-12.jpeg\" sf:displayname=\"picture-12.jpeg\"/></sf:unfiltered></sf:filtered-image>"
         L"</sf:image-media></sf:content></sf:media>"},
    };
    // Whole texts are compared, so a changed attribute order fails as well. Fractions are kept,
    // unlike in table geometry: 66.666664 is written as 66.6667 and -0.5 stays -0.5.
    for (const Case& c : cases) EXPECT_EQ(c.got, c.expected);
}

// Path coordinates are relative to the corner of the shape's box: with the corner at (10, 20), a
// line from (12, 20) to (30, 20) becomes M 2 0 L 20 0. A segment whose start equals its end would
// have no length that way, so its path starts at the corner instead, and the point (15, 25) gives
// M 0 0 L 5 5. When the point lies on the corner itself, the path still has no length.
TEST(CKeynoteGraphicsHelperTest, DrawsAPointFromTheBoxCorner) {
    struct Case {
        CPoint corner, start, end;
        const wchar_t* expected;
    } cases[] = {
        {{0, 0}, {2, 2}, {2, 2}, L"M 0 0 L 2 2"},
        {{10, 20}, {15, 25}, {15, 25}, L"M 0 0 L 5 5"},
        {{15, 25}, {15, 25}, {15, 25}, L"M 0 0 L 0 0"},
        // Not a point: from its start, as before.
        {{10, 20}, {12, 20}, {30, 20}, L"M 2 0 L 20 0"},
    };
    for (const Case& c : cases) {
        CGraphicsLine shape;
        shape.m_layout.pos = c.corner;
        auto* segment = new CLineObject;  // the shape owns it
        segment->m_ptStart = segment->m_ptCtrl1 = segment->m_ptCtrl2 = c.start;
        segment->m_ptEnd = c.end;
        shape.m_vecLines.push_back(segment);
        EXPECT_EQ(CKeynoteGraphicsHelper().GetGraphicsPath(shape), c.expected);
    }
}

namespace {

// A cell over rows r0 to r1 and columns c0 to c1 (1-based, inclusive).
std::unique_ptr<CLogicUnitCell> Cell(int r0, int c0, int r1, int c1) {
    // std::tie on both sides assigns through references in order, so the two lists must name row,
    // column, row, column alike. Cell(2, 1, 3, 2) covers rows 2 to 3 and columns 1 to 2.
    auto c = std::make_unique<CLogicUnitCell>();
    std::tie(c->m_firstRow, c->m_firstCol, c->m_lastRow, c->m_lastCol) = std::tie(r0, c0, r1, c1);
    // Callers dereference the returned pointer inside a call, so the cell lives until the end of
    // that statement and is then freed.
    return c;
}

}  // namespace

// The helper collects borders, counts and cells through its setters, and GetTableFlagStr then
// writes them out together, so the setters have to run first.
TEST(CKeynoteTableHelperTest, WritesTheTabularInfoWithItsIdentifiersAndWholeGeometry) {
    // Columns of 60.25 in a box 100 wide: the geometry takes the columns'
    // 120.5, cut to 120; the box's y of 50.7 is cut to 50.
    CLogicTable table({50.5f, 70.5f}, {72, 132.25f, 192.5f});
    // The constructor took the row boundaries first and the column boundaries second: 70.5 - 50.5
    // gives one row of 20, and 132.25 - 72 and 192.5 - 132.25 give two columns of 60.25.
    table.m_layout.pos = {72, 50.7f};
    // The box is smaller than the grid both ways, and the expected size follows the grid: the
    // height is 20 rather than 10.
    table.m_layout.siz = {100, 10};
    CKeynoteTableHelper t(1, 2);
    // A single vertical segment, written as gridline 0 from index 0 to 1. No horizontal side is
    // recorded, so that list comes out with array-size 0.
    t.SetCellBorderVerLineStyleInVec(1, 0, L"left");
    // This index counts from 0, unlike the rows of the cells: it gives the table's first row its
    // ncoc of 1.
    t.AddRowCocCount(0);
    t.AnalysizeUnitCell(*Cell(1, 1, 1, 1), L"c0", true, L"<sf:p/>", 30, 12);
    // A cell without text or size shrinks to an sf:g with its style name, where the one before
    // became an sf:t around its paragraph. The datasource lists them in the order of these two
    // calls.
    t.AnalysizeUnitCell(*Cell(1, 2, 1, 2), L"c1", false, L"", 0, 0);
    // Table number 3 goes into the tabular-info, grid and datasource identifiers, while the
    // tabular-model gets that number plus 7, here 10. The geometry number 21 is passed separately,
    // the 0 is the downward shift, and the 2 ends up in SFTTableStyle-2-15.
    EXPECT_EQ(
        t.GetTableFlagStr(table, 3, 21, 0, 2, L"0123456789ABCDEF0123456789ABCDEF"),
        L"<sf:tabular-info sfa:ID=\"sf:tabular-info-3\"><sf:geometry sf:sizesLocked=\"true\" sfa:ID=\"sf:geometry-21\">"
        L"<sf:naturalSize sfa:w=\"120\" sfa:h=\"20\"/><sf:size sfa:w=\"120\" sfa:h=\"20\"/><sf:position sfa:x=\"72\" "
        L"sfa:y=\"50\"/></sf:geometry><sf:style><sf:tabular-style-ref sfa:IDREF=\"SFTTableStyle-2-15\"/></sf:style>"
        L"<sf:tabular-model sfa:ID=\"sf:tabular-model-10\" sf:name=\"Unnamed Table\" sf:id=\"0123456789ABCDEF0123456789ABCDEF\" "
        L"sf:num-header-rows=\"0\" sf:num-footer-rows=\"0\" sf:num-header-columns=\"0\" sf:name-is-visible=\"false\" "
        L"sf:grouping-enabled=\"false\" sf:header-rows-frozen=\"false\" sf:header-columns-frozen=\"false\">"
        L"<sf:tabular-style-ref sfa:IDREF=\"SFTTableStyle-2-15\"/><sf:grid sfa:ID=\"sf:grid-3\" sf:ocnt=\"2\" "
        L"sf:numcols=\"2\" sf:numrows=\"1\" sf:hiddennumcols=\"0\" sf:hiddennumrows=\"0\" sf:ncc=\"true\">"
        L"<sf:columns sf:count=\"2\"><sf:grid-column sf:width=\"60.25\" sf:preferred-width=\"60.25\" sf:fitting-width=\"0\" "
        L"sf:nc=\"2\"/><sf:grid-column sf:width=\"60.25\" sf:preferred-width=\"60.25\" sf:fitting-width=\"0\" sf:nc=\"2\"/>"
        L"</sf:columns><sf:vertical-gridline-styles sf:array-size=\"1\"><sf:style-run sf:gridline-index=\"0\" "
        L"sf:count=\"1\"><sf:vector-style-ref sfa:IDREF=\"left\" sf:start-index=\"0\" sf:stop-index=\"1\"/></sf:style-run>"
        L"</sf:vertical-gridline-styles><sf:rows sf:count=\"1\"><sf:grid-row sf:height=\"20\" sf:fitting-height=\"20\" "
        L"sf:nc=\"1\" sf:ncoc=\"1\"/></sf:rows><sf:horizontal-gridline-styles sf:array-size=\"0\"/>"
        L"<sf:datasource sfa:ID=\"sf:datasource-3\"><sf:t sf:s=\"c0\" sf:w=\"30\" sf:h=\"12\" sf:ct=\"0\"><sf:ct><sf:so>"
        L"<sf:text-body><sf:p/></sf:text-body></sf:so></sf:ct></sf:t><sf:g sf:s=\"c1\"/></sf:datasource></sf:grid>"
        L"</sf:tabular-model></sf:tabular-info>");
}

TEST(CKeynoteTableHelperTest, BuildersAndCountersWriteTheKeynoteForms) {
    // Three rows and four columns, which need the four row boundaries and five column boundaries
    // given below.
    CKeynoteTableHelper t(3, 4);
    // A cell over rows 2 to 3 and columns 1 to 2, counted in bulk.
    t.SetRowsAndColumnsNscInVec(*Cell(2, 1, 3, 2));
    // A right side over rows 1 to 2 recorded on every segment.
    t.SetCellBorderStyleStrInVec(*Cell(1, 3, 2, 3), 1, L"r");
    CLogicTable table({0, 20, 40, 60}, {0, 72.5f, 80, 90, 100});
    // Cutting goes toward zero rather than down, so the x of -0.5 is written as 0, not -1. The y
    // of 10.9 plus the shift of 40 makes 50.9, written as 50.
    table.m_layout.pos = {-0.5f, 10.9f};
    table.m_layout.siz = {130.9f, 60};
    // Where a slice of this text ends with a closing tag, the number added to find is the length
    // of that tag: 14 for the geometry, 13 for the columns, 10 for the rows. Change tag and number
    // together.
    const std::wstring xml = t.GetTableFlagStr(table, 0, 5, 40, 0, L"X");
    // Counts of 0 are left out of a column or row entry: the one with 0 and 0 has neither nsc nor
    // ncoc, the one with 1 and 2 has both. An empty gridline list closes itself, while empty rows
    // and an empty datasource keep a pair of tags. The right side recorded over rows 1 to 2 of
    // column 3 becomes gridline 3 with two separate references, 0 to 1 and 1 to 2, although both
    // name the same style.
    struct Case {
        std::wstring got, expected;
    } cases[] = {
        {t.GetOneColumnOrRowInfoStr(true, 72.5f, 4, 0, 0),
         L"<sf:grid-column sf:width=\"72.5\" sf:preferred-width=\"72.5\" sf:fitting-width=\"0\" sf:nc=\"4\"/>"},
        {t.GetOneColumnOrRowInfoStr(false, 20, 3, 1, 2),
         L"<sf:grid-row sf:height=\"20\" sf:fitting-height=\"20\" sf:nc=\"3\" sf:nsc=\"1\" sf:ncoc=\"2\"/>"},
        {t.GetTableColumnsInfoStr(false, 0, L""), L"<sf:rows sf:count=\"0\"></sf:rows>"},
        {t.GetGridLinesStyleRunStr(3, 1, L"<r/>"), L"<sf:style-run sf:gridline-index=\"3\" sf:count=\"1\"><r/></sf:style-run>"},
        {t.GetGridlineStyleStr(true, 0, L""), L"<sf:vertical-gridline-styles sf:array-size=\"0\"/>"},
        {t.GetGridlineStyleStr(false, 2, L"<a/><b/>"),
         L"<sf:horizontal-gridline-styles sf:array-size=\"2\"><a/><b/></sf:horizontal-gridline-styles>"},
        {t.GetDataSource(L"", 4), L"<sf:datasource sfa:ID=\"sf:datasource-4\"></sf:datasource>"},
        {t.GetGridInfo(12, 4, 3, L"<c/>", 4),
         L"<sf:grid sfa:ID=\"sf:grid-4\" sf:ocnt=\"12\" sf:numcols=\"4\" sf:numrows=\"3\" sf:hiddennumcols=\"0\" "
         L"sf:hiddennumrows=\"0\" sf:ncc=\"true\"><c/></sf:grid>"},
        {t.GetTableModelStr(L"M", L"<g/>", 4),
         L"<sf:tabular-model sfa:ID=\"sf:tabular-model-11\" sf:name=\"Unnamed Table\" sf:id=\"M\" sf:num-header-rows=\"0\" "
         L"sf:num-footer-rows=\"0\" sf:num-header-columns=\"0\" sf:name-is-visible=\"false\" sf:grouping-enabled=\"false\" "
         L"sf:header-rows-frozen=\"false\" sf:header-columns-frozen=\"false\"><g/></sf:tabular-model>"},
        {t.GetTableGeometryStr(-0.5f, 50.7f, 130.9f, 20.2f, 9),
         L"<sf:geometry sf:sizesLocked=\"true\" sfa:ID=\"sf:geometry-9\"><sf:naturalSize sfa:w=\"130\" sfa:h=\"20\"/>"
         L"<sf:size sfa:w=\"130\" sfa:h=\"20\"/><sf:position sfa:x=\"0\" sfa:y=\"50\"/></sf:geometry>"},
        {t.GetTableStyleRefStr(L"s"), L"<sf:style><sf:tabular-style-ref sfa:IDREF=\"s\"/></sf:style>"},
        {t.GetTabularStyleRef(L"s"), L"<sf:tabular-style-ref sfa:IDREF=\"s\"/>"},
        {t.GetCellTxtInfoStr(L"cs"), L"<sf:ct sfa:s=\"cs\"/>"},
        {t.GetCellNodeNameStr(true, false, true), L"sf:s"},
        {t.GetCellNodeNameStr(false, true, false), L"sf:g"},
        {t.GetCellNodeNameStr(false, true, true), L"sf:t"},
        // The box is wider than the columns (130.9 > 100); moved down by 40.
        {xml.substr(xml.find(L"<sf:geometry"), xml.find(L"</sf:geometry>") + 14 - xml.find(L"<sf:geometry")),
         L"<sf:geometry sf:sizesLocked=\"true\" sfa:ID=\"sf:geometry-5\"><sf:naturalSize sfa:w=\"130\" sfa:h=\"60\"/>"
         L"<sf:size sfa:w=\"130\" sfa:h=\"60\"/><sf:position sfa:x=\"0\" sfa:y=\"50\"/></sf:geometry>"},
        // The bulk counts: columns 1 and 2 count 1 and 2, rows 2 and 3 too.
        {xml.substr(xml.find(L"<sf:columns"), xml.find(L"</sf:columns>") + 13 - xml.find(L"<sf:columns")),
         L"<sf:columns sf:count=\"4\"><sf:grid-column sf:width=\"72.5\" sf:preferred-width=\"72.5\" sf:fitting-width=\"0\" "
         L"sf:nc=\"4\" sf:nsc=\"1\"/><sf:grid-column sf:width=\"7.5\" sf:preferred-width=\"7.5\" sf:fitting-width=\"0\" "
         L"sf:nc=\"4\" sf:nsc=\"2\"/><sf:grid-column sf:width=\"10\" sf:preferred-width=\"10\" sf:fitting-width=\"0\" "
         L"sf:nc=\"4\"/><sf:grid-column sf:width=\"10\" sf:preferred-width=\"10\" sf:fitting-width=\"0\" sf:nc=\"4\"/>"
         L"</sf:columns>"},
        {xml.substr(xml.find(L"<sf:vertical"), xml.find(L"<sf:rows") - xml.find(L"<sf:vertical")),
         L"<sf:vertical-gridline-styles sf:array-size=\"1\"><sf:style-run sf:gridline-index=\"3\" sf:count=\"2\">"
         L"<sf:vector-style-ref sfa:IDREF=\"r\" sf:start-index=\"0\" sf:stop-index=\"1\"/><sf:vector-style-ref "
         L"sfa:IDREF=\"r\" sf:start-index=\"1\" sf:stop-index=\"2\"/></sf:style-run></sf:vertical-gridline-styles>"},
        {xml.substr(xml.find(L"<sf:rows"), xml.find(L"</sf:rows>") + 10 - xml.find(L"<sf:rows")),
         L"<sf:rows sf:count=\"3\"><sf:grid-row sf:height=\"20\" sf:fitting-height=\"20\" sf:nc=\"3\"/><sf:grid-row "
         L"sf:height=\"20\" sf:fitting-height=\"20\" sf:nc=\"3\" sf:nsc=\"1\"/><sf:grid-row sf:height=\"20\" "
         L"sf:fitting-height=\"20\" sf:nc=\"3\" sf:nsc=\"2\"/></sf:rows>"},
    };
    for (const Case& c : cases) EXPECT_EQ(c.got, c.expected);
    // Segment numbers: row by row across the 5 vertical gridlines, line by
    // line across the 4 columns.
    EXPECT_EQ(CKeynoteTableHelper::GetVerBorderLineNum(1, 5, 1), 1);
    // The last gridline of row 3: two full rows of 5 come before it, and 2 * 5 + 5 = 15. The
    // gridline is the first argument and the row the last, both counted from 1.
    EXPECT_EQ(CKeynoteTableHelper::GetVerBorderLineNum(5, 5, 3), 15);
    // Three rows have four horizontal lines, so this is the last segment of the last line: 3 * 4 +
    // 4 = 16.
    EXPECT_EQ(CKeynoteTableHelper::GetHorBorderLineNum(4, 4, 4), 16);
    // A place counts as the first when its row and its column both equal the merged cell's own
    // first ones; being one column off is enough to fail.
    EXPECT_TRUE(CKeynoteTableHelper::IsFirstCellInUnitCell(2, 1, 2, 1));
    EXPECT_FALSE(CKeynoteTableHelper::IsFirstCellInUnitCell(2, 2, 2, 1));
    EXPECT_TRUE(CKeynoteTableHelper::IsVerMergeCell(*Cell(2, 1, 3, 1)));
    EXPECT_FALSE(CKeynoteTableHelper::IsHorMergeCell(*Cell(2, 1, 3, 1)));
}
