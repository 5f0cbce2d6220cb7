// Text boxes and table frames of a slide, turned text included.
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <regex>

#include "PptxLib/TextboxWriter.h"
#include "tests/Support/PageBuilders.h"

using namespace PptxWriter;
using namespace nsPDFData;
using filtertest::Line;
using filtertest::Node;
using filtertest::Word;

namespace {

// Checks the shape XML that CTextboxWriter returns for text blocks, single lines, lone tables and
// turned boxes. The tests build small text trees by hand, pass them to writeTextbox or
// writeRotatedTextbox with a shape id and a SlideRelations, and search the returned string;
// nothing is written to disk. The fixture puts a stub for measuring text on the shared ConvertData
// and takes it off again afterwards.
class CTextboxWriterTest : public ::testing::Test {
protected:
    void SetUp() override { ConvertData::GetInstance()->m_pGetStringWidth = filtertest::FakeMeasure; }
    void TearDown() override { ConvertData::GetInstance()->m_pGetStringWidth = nullptr; }
};

// Gives a pure rotation without scale or shift: a and d hold the cosine, b the sine and c its
// negative. The values are narrowed to float, so an angle read back from them may be off by a
// fraction of a degree.
CMatrix Turned(double degrees) {
    const double r = degrees * 3.14159265358979 / 180.0;
    CMatrix m;
    m.a = static_cast<float>(std::cos(r));
    m.b = static_cast<float>(std::sin(r));
    m.c = static_cast<float>(-std::sin(r));
    m.d = static_cast<float>(std::cos(r));
    return m;
}

// Returns the whole of the first match, or an empty string where there is none, so a test can
// compare a missing attribute with L"" in the same check as one that is present.
std::wstring Match(const std::wstring& text, const wchar_t* pattern) {
    std::wsmatch m;
    return std::regex_search(text, m, std::wregex(pattern)) ? m.str() : std::wstring();
}

}  // namespace

TEST_F(CTextboxWriterTest, BlockBecomesAnUnfilledTextBoxAtItsRectangle) {
    std::unique_ptr<CTextLine> block(Node(CTextBase::emBlock, {Line({Word(L"two", 72, 100, 20, 14.5f),
                                                                     Word(L"words", 100, 100, 30, 14.5f)})}));
    // The layout is set by hand and is what the shape's position comes from. One point is 12700
    // EMU: 72 becomes 914400, 100 becomes 1270000, the width 200 becomes 2540000 and the height
    // 14.5 becomes 184150.
    block->m_layout = filtertest::Rect(72, 100, 200, 14.5f);
    SlideRelations relations;
    const std::wstring shape = CTextboxWriter::writeTextbox(block->m_layout, *block, 9, relations, 0, 0);
    // The head is compared character by character up to the opening of the first paragraph, the
    // tail from the end of the last run. What lies between depends on the runs, so there just one
    // word is looked for.
    const std::wstring head =
        L"\n\t\t\t<p:sp>\n\t\t\t\t<p:nvSpPr>\n\t\t\t\t\t<p:cNvPr id=\"9\" name=\"TextBox 9\"/>\n\t\t\t\t\t<p:cNvSpPr "
        L"txBox=\"1\"/>\n\t\t\t\t\t<p:nvPr/>\n\t\t\t\t</p:nvSpPr>\n\t\t\t\t<p:spPr>\n\t\t\t\t\t<a:xfrm>\n\t\t\t\t\t\t<a:off "
        L"x=\"914400\" y=\"1270000\"/>\n\t\t\t\t\t\t<a:ext cx=\"2540000\" cy=\"184150\"/>\n\t\t\t\t\t</a:xfrm>\n\t\t\t\t\t"
        L"<a:prstGeom prst=\"rect\">\n\t\t\t\t\t\t<a:avLst/>\n\t\t\t\t\t</a:prstGeom>\n\t\t\t\t\t<a:noFill/>\n\t\t\t\t"
        L"</p:spPr>\n\t\t\t\t<p:txBody>\n\t\t\t\t\t<a:bodyPr wrap=\"none\" lIns=\"0\" tIns=\"0\" rIns=\"0\" bIns=\"0\" "
        L"rtlCol=\"0\">\n\t\t\t\t\t</a:bodyPr>\n\t\t\t\t\t<a:lstStyle/>\n\t\t\t\t\t<a:p>";
    EXPECT_EQ(shape.compare(0, head.size(), head), 0) << shape;
    const std::wstring tail = L"</a:r>\n\t\t\t\t</a:p>\n\t\t\t\t</p:txBody>\n\t\t\t</p:sp>";
    // Sizes are unsigned: with a shape shorter than the tail the subtraction below would wrap
    // round and substr would throw, so the test stops here instead.
    ASSERT_GT(shape.size(), tail.size());
    EXPECT_EQ(shape.substr(shape.size() - tail.size()), tail);
    EXPECT_NE(shape.find(L"<a:t>words</a:t>"), std::wstring::npos);
}

// Regression: with autofit LibreOffice wrapped long lines at the box width.
TEST_F(CTextboxWriterTest, TextBoxesAskForNoAutofit) {
    std::unique_ptr<CTextLine> line(Line({Word(L"long", 10, 10, 400, 12)}));
    SlideRelations relations;
    EXPECT_EQ(CTextboxWriter::writeTextbox(line->m_layout, *line, 4, relations, 1, 0).find(L"AutoFit"),
              std::wstring::npos);
}

TEST_F(CTextboxWriterTest, EveryTextBodyHoldsAParagraph) {
    // A block without lines has no text to write, but DrawingML requires at least one paragraph in
    // a text body, so an empty one has to be opened all the same.
    CTextLine block(CTextBase::emBlock);
    SlideRelations relations;
    const std::wstring shape = CTextboxWriter::writeTextbox(block.m_layout, block, 3, relations, 0, 0);
    EXPECT_NE(shape.find(L"<a:lstStyle/>\n\t\t\t\t\t<a:p>"), std::wstring::npos) << shape;
}

TEST_F(CTextboxWriterTest, LoneTableIsAFrameWithTheIdGiven) {
    // Two different ids show that the frame takes the number passed in for both its id and its
    // name, and not a fixed one.
    for (long id : {2L, 7L}) {
        auto* table = new CLogicTable({0, 20}, {0, 50});
        table->m_layout = filtertest::Rect(10, 20, 50, 20);
        CTextLine block(CTextBase::emBlock);
        block.m_lstChildren.push_back(table);
        // A block whose single child is a table comes out as a table frame rather than a text box.
        // Its offset comes from the rectangle: 10 pt gives 127000 and 20 pt gives 254000.
        block.m_layout = table->m_layout;
        SlideRelations relations;
        const std::wstring frame = CTextboxWriter::writeTextbox(block.m_layout, block, id, relations, 0, 0);
        const std::wstring n = std::to_wstring(id);
        EXPECT_NE(frame.find(L"<p:cNvPr id=\"" + n + L"\" name=\"object " + n + L"\"/>"), std::wstring::npos) << frame;
        EXPECT_NE(frame.find(L"<a:off x=\"127000\" y=\"254000\"/>"), std::wstring::npos);
        EXPECT_NE(frame.find(L"<a:graphicData uri=\"http://schemas.openxmlformats.org/drawingml/2006/table\"><a:tbl>"),
                  std::wstring::npos);
    }
}

TEST_F(CTextboxWriterTest, BoxAnglesSnapToQuarterTurns) {
    // Angles within one degree of a quarter turn snap to it: 89 and 91 become 90, 1 and 359 become
    // 0, while 2 and 358 stay. The attribute turns the other way, (360 - snapped) * 60000, so 330
    // gives 30 * 60000 = 1800000 and 2 gives 358 * 60000 = 21480000.
    const struct {
        double degrees;  // the box's angle before snapping
        int snapped;
        const wchar_t* rotation;  // "" when no attribute
    } cases[] = {{89, 90, L"16200000"}, {90, 90, L"16200000"}, {91, 90, L"16200000"}, {180, 180, L"10800000"},
                 {270, 270, L"5400000"}, {330, 330, L"1800000"},  {2, 2, L"21480000"},   {358, 358, L"120000"},
                 {1, 0, L""},            {359, 0, L""},           {45, 45, L"18900000"}};
    for (const auto& c : cases) {
        // The matrix turns the other way: 360 - d, and a matrix of floats
        // lands a little short of d (a 30-degree label came out at 29.99,
        // written as 29 while it was truncated): the nearest degree is d.
        const int degrees = CTextboxWriter::RotationDegrees(Turned(360 - c.degrees + 0.4));
        EXPECT_EQ(degrees, c.snapped) << c.degrees;
        std::unique_ptr<CTextLine> line(Line({Word(L"up", 10, 10, 20, 12)}));
        SlideRelations relations;
        const std::wstring shape = CTextboxWriter::writeTextbox(line->m_layout, *line, 4, relations, 1, degrees);
        const std::wstring rot = Match(shape, L"<a:xfrm rot=\"[0-9]+\">");
        EXPECT_EQ(rot, *c.rotation ? L"<a:xfrm rot=\"" + std::wstring(c.rotation) + L"\">" : L"") << c.degrees;
        // At 0 degrees the attribute is dropped, but the element itself has to stay, since it
        // carries the box's position and size.
        if (!*c.rotation) EXPECT_NE(shape.find(L"\n\t\t\t\t\t<a:xfrm>"), std::wstring::npos);
    }
    // A matrix that nobody has set counts as unturned.
    EXPECT_EQ(CTextboxWriter::RotationDegrees(CMatrix()), 0);
}

TEST_F(CTextboxWriterTest, QuarterTurnedBoxTurnsAboutItsCentre) {
    // The frame is stored unturned and the reader turns it about its centre, so a quarter turn
    // needs the sides swapped round the same centre. The box of 200 x 14.5 at (72, 100) has its
    // centre at (172, 107.25); swapped, it starts at 172 - 7.25 = 164.75 and 107.25 - 100 = 7.25,
    // that is 2092325 and 92075. At 180 and 45 degrees the rectangle is kept.
    const struct {
        int angle;
        const wchar_t* off;
        const wchar_t* ext;
    } cases[] = {{90, L"<a:off x=\"2092325\" y=\"92075\"/>", L"<a:ext cx=\"184150\" cy=\"2540000\"/>"},
                 {270, L"<a:off x=\"2092325\" y=\"92075\"/>", L"<a:ext cx=\"184150\" cy=\"2540000\"/>"},
                 {180, L"<a:off x=\"914400\" y=\"1270000\"/>", L"<a:ext cx=\"2540000\" cy=\"184150\"/>"},
                 {45, L"<a:off x=\"914400\" y=\"1270000\"/>", L"<a:ext cx=\"2540000\" cy=\"184150\"/>"}};
    for (const auto& c : cases) {
        std::unique_ptr<CTextLine> line(Line({Word(L"up", 72, 100, 200, 14.5f)}));
        SlideRelations relations;
        const std::wstring shape = CTextboxWriter::writeTextbox(line->m_layout, *line, 4, relations, 1, c.angle);
        EXPECT_NE(shape.find(c.off), std::wstring::npos) << c.angle << shape;
        EXPECT_NE(shape.find(c.ext), std::wstring::npos) << c.angle;
    }
}

// A turned box may hold a whole block or a table: neither loses its text.
TEST_F(CTextboxWriterTest, TurnedBlocksAndTablesKeepTheirContent) {
    auto* box = new CTextBox;
    // Read the other way round this is 270.5 degrees, which lands on 270 whether it is rounded up
    // or down. The attribute is then (360 - 270) * 60000 = 5400000.
    box->m_matrix = Turned(89.5);  // 270 degrees once snapped
    // Two lines in one block: both words are looked for below, so a writer that took just the
    // first line of the box would fail.
    box->m_pText = Node(CTextBase::emBlock, {Line({Word(L"first", 10, 10, 12, 30)}), Line({Word(L"second", 30, 10, 12, 30)})});
    SlideRelations relations;
    const std::wstring shape = CTextboxWriter::writeRotatedTextbox(*box, 5, relations);
    EXPECT_NE(shape.find(L"<a:t>first</a:t>"), std::wstring::npos) << shape;
    EXPECT_NE(shape.find(L"<a:t>second</a:t>"), std::wstring::npos);
    EXPECT_NE(shape.find(L"rot=\"5400000\""), std::wstring::npos);
    delete box;

    auto* tableBox = new CTextBox;
    auto* table = new CLogicTable({0, 20}, {0, 50});
    table->m_layout = filtertest::Rect(0, 0, 50, 20);
    // The table is the box's content directly, with no block around it, and the matrix stays at
    // its default. The result has to be a graphic frame, as a text box cannot hold a table.
    tableBox->m_pText = table;
    const std::wstring frame = CTextboxWriter::writeRotatedTextbox(*tableBox, 6, relations);
    EXPECT_NE(frame.find(L"<p:graphicFrame>"), std::wstring::npos) << frame;
    EXPECT_NE(frame.find(L"<a:tbl>"), std::wstring::npos);
    delete tableBox;
}
