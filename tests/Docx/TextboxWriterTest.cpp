/*
 * Checks the VML that CTextboxWriter produces for text lifted out of the page flow. The tests
 * build small trees of blocks, sections, lines and words, hand them to writeTextbox directly or to
 * writeRotatedTextbox inside a CTextBox, and search the returned string for positions, sizes and
 * runs. For a CTextBox, the text matrix and the shape of the tree decide between a plain box, a
 * box with vertical flow, a box turned about its centre and a text path. The expected numbers
 * include the room the writer adds around the text, so a change to those margins shows up in
 * several tests at once.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <memory>

#include "DocxLib/DocxGenerate/TextboxWriter.h"
#include "DocxTestPages.h"

using namespace nsDocxWriter;
using namespace nsPDFData;
using docxtest::Count;
using docxtest::Rect;

namespace {

// The writer runs under the word option held by the ConvertData singleton. That state outlives a
// test, so it is set before each one and put back to woNone afterwards; otherwise later tests in
// the same process would inherit woFlow.
class CTextboxWriterTest : public ::testing::Test {
protected:
    void SetUp() override { ConvertData::GetInstance()->m_wordOption = woFlow; }
    void TearDown() override { ConvertData::GetInstance()->m_wordOption = woNone; }
    // GoogleTest builds a new fixture object for each test, so every test starts with an empty
    // vector.
    RelationVector relations;
};

// A block holding one section holding one line, as formatting leaves rotated text.
CTextLine* WrappedLine(const CLayout& layout, const std::wstring& text) {
    // The last argument of Word is the number of blanks that follow the word, here none.
    CTextLine* block = docxtest::Block(layout, {docxtest::Section({docxtest::Line({docxtest::Word(text, L"Arial", 12, 0)})})});
    return block;
}

// A text matrix turned by degrees.
CMatrix Turned(float degrees) {
    // For 90 degrees this gives a and d near 0, b near 1 and c near -1. The values are float
    // results and not exact, so the writer has to recognise a quarter turn within a tolerance.
    const float radians = degrees / 180.0f * 3.14159265f;
    CMatrix m;
    m.a = std::cos(radians);
    m.b = std::sin(radians);
    m.c = -std::sin(radians);
    m.d = std::cos(radians);
    return m;
}

TEST_F(CTextboxWriterTest, WritesPlainTextBox) {
    // The rectangle is left, top, width, height. The box starts 2 points further left (100 - 2 =
    // 98), keeps its top, and grows to 1.2 times the width (50 to 60) and 1.1 times the height (20
    // to 22).
    std::unique_ptr<CTextLine> node(WrappedLine(Rect(100, 200, 50, 20), L"Box"));
    const std::wstring text = CTextboxWriter::writeTextbox(relations, node->m_layout, 1, *node, false);
    // Searching backwards from position 0 can match only at the very start, so a result of 0 means
    // that the text begins with this prefix.
    EXPECT_EQ(text.rfind(L"\n\t<w:pict>"
                         L"\n\t\t<w10:wrap type=\"none\"/>"
                         L"\n\t\t<v:shapetype id=\"_x0000_t202\" o:spt=\"202\" coordsize=\"21600,21600\" "
                         L"path=\"m,l,21600r21600,l21600,xe\">"
                         L"\n\t\t\t<v:stroke joinstyle=\"miter\"/>"
                         L"\n\t\t\t<v:path gradientshapeok=\"t\" o:connecttype=\"rect\"/>"
                         L"\n\t\t</v:shapetype>"
                         L"\n\t\t<v:shape style=\"position:absolute;margin-left:98.000pt;margin-top:200.000pt;"
                         L"width:60.000pt;height:22.000pt;mso-position-horizontal-relative:page;"
                         L"mso-position-vertical-relative:page;z-index:0\" type=\"#_x0000_t202\" filled=\"f\" "
                         L"stroked=\"f\">"
                         L"\n\t\t\t<v:textbox inset=\"0,0,0,0\">"
                         L"\n\t\t\t\t<w:txbxContent>"
                         L"\n\t<w:p>",
                         0),
              0u);
    EXPECT_NE(text.find(L"<w:t>Box</w:t>"), std::wstring::npos);
    EXPECT_TRUE(docxtest::EndsWith(text, L"\n\t</w:p>\n\t\t\t\t</w:txbxContent>\n\t\t\t</v:textbox>\n\t\t</v:shape>\n\t</w:pict>"));
    // The last argument changes nothing.
    RelationVector other;
    // A second vector keeps whatever the first call may have recorded out of this comparison.
    EXPECT_EQ(CTextboxWriter::writeTextbox(other, node->m_layout, 1, *node, true), text);
}

TEST_F(CTextboxWriterTest, BoxNearLeftEdgeGetsNegativeMargin) {
    // The 2 points are taken off without a clamp at the page edge: 1 - 2 = -1.
    std::unique_ptr<CTextLine> node(WrappedLine(Rect(1, 10, 10, 10), L"x"));
    EXPECT_NE(CTextboxWriter::writeTextbox(relations, node->m_layout, 1, *node, false).find(L"margin-left:-1.000pt;"),
              std::wstring::npos);
}

TEST_F(CTextboxWriterTest, TableBoxKeepsWidthAndGrowsHeightByOnePercent) {
    std::unique_ptr<CTextLine> node(docxtest::Block(Rect(10, 10, 100, 200), {}));
    CTextLine* section = docxtest::Section({});
    // A table as the only content switches off the usual room: the width stays 100 and the height
    // becomes 200 x 1.01 = 202. A wider box would no longer match the columns of the table.
    section->m_lstChildren.push_back(new CLogicTable({0, 10}, {0, 10}));
    node->m_lstChildren.push_back(section);
    const std::wstring text = CTextboxWriter::writeTextbox(relations, node->m_layout, 1, *node, false);
    EXPECT_NE(text.find(L"width:100.000pt;height:202.000pt;"), std::wstring::npos);
    // The box holds the table itself, without a text-box indent.
    EXPECT_NE(text.find(L"<w:txbxContent><w:tbl><w:tblPr>"), std::wstring::npos);
    EXPECT_EQ(text.find(L"<w:tblInd"), std::wstring::npos);

    // Counterpart with the same rectangle but two sections of text: the ordinary factors apply
    // again, 100 x 1.2 = 120 and 200 x 1.1 = 220.
    std::unique_ptr<CTextLine> twoSections(docxtest::Block(
        Rect(10, 10, 100, 200), {docxtest::Section({docxtest::Line({docxtest::Word(L"a")})}),
                                 docxtest::Section({docxtest::Line({docxtest::Word(L"b")})})}));
    EXPECT_NE(CTextboxWriter::writeTextbox(relations, twoSections->m_layout, 1, *twoSections, false)
                  .find(L"width:120.000pt;height:220.000pt;"),
              std::wstring::npos);
}

// The cases bracket the tolerance around each quarter turn, which is not symmetric: 1.5 degrees
// below 90 or 270 is already outside, 1.5 degrees above is still inside, and 2.5 above is outside.
// The angles just outside still get an ordinary text box, not the text path that a clearly slanted
// line gets.
TEST_F(CTextboxWriterTest, PicksFlowByAngle) {
    struct Case {
        float degrees;
        const wchar_t* textbox;
    } cases[] = {
        {90, L"style=\"layout-flow:vertical\">"},
        {89.5f, L"style=\"layout-flow:vertical\">"},
        {91.5f, L"style=\"layout-flow:vertical\">"},
        {270, L"style=\"layout-flow:vertical;mso-layout-flow-alt:bottom-to-top\">"},
        {269.5f, L"style=\"layout-flow:vertical;mso-layout-flow-alt:bottom-to-top\">"},
        {271.5f, L"style=\"layout-flow:vertical;mso-layout-flow-alt:bottom-to-top\">"},
        {0, L"<v:textbox inset=\"0,0,0,0\">"},
        {88.5f, L"<v:textbox inset=\"0,0,0,0\">"},
        {92.5f, L"<v:textbox inset=\"0,0,0,0\">"},
        {180, L"<v:textbox inset=\"0,0,0,0\">"},
        {268.5f, L"<v:textbox inset=\"0,0,0,0\">"},
        {272.5f, L"<v:textbox inset=\"0,0,0,0\">"},
    };
    for (const Case& c : cases) {
        CTextBox box;
        box.m_pText = WrappedLine(Rect(300, 400, 20, 100), L"up");
        box.m_layout = Rect(50, 60, 30, 200);
        box.m_matrix = Turned(c.degrees);
        const std::wstring text = CTextboxWriter::writeRotatedTextbox(relations, box, 1);
        // The closing bracket in the 90 degree pattern matters: without it the pattern would also
        // match the bottom-to-top style, which starts with the same words.
        EXPECT_NE(text.find(c.textbox), std::wstring::npos) << c.degrees;
        EXPECT_NE(text.find(L"<w:t>up</w:t>"), std::wstring::npos) << c.degrees;
    }
}

// Text read upward starts at its box's foot: the box's room beyond the
// text (a tenth of its length) lies above it, and never above the page;
// text read downward starts at the top and keeps the room below.
TEST_F(CTextboxWriterTest, TurnedBoxKeepsItsTextStartWhereThePageHasIt) {
    // The length of 200 grows to 220. At 270 degrees the 20 extra points go above, so 60 becomes
    // 40 and the foot stays at 260. With the top at 10 only 10 points fit: the top stops at 0, the
    // height is cut to 210, and the foot is still at 210. At 90 degrees the top stays at 60.
    struct Case {
        float degrees;
        float top;
        const wchar_t* place;
    } cases[] = {
        {270, 60, L"margin-left:50.000pt;margin-top:40.000pt;width:30.000pt;height:220.000pt;"},
        {270, 10, L"margin-left:50.000pt;margin-top:0.000pt;width:30.000pt;height:210.000pt;"},
        {90, 60, L"margin-left:50.000pt;margin-top:60.000pt;width:30.000pt;height:220.000pt;"},
    };
    for (const Case& c : cases) {
        CTextBox box;
        box.m_pText = WrappedLine(Rect(300, 400, 20, 100), L"up");
        box.m_layout = Rect(50, c.top, 30, 200);
        box.m_matrix = Turned(c.degrees);
        EXPECT_NE(CTextboxWriter::writeRotatedTextbox(relations, box, 1).find(c.place), std::wstring::npos)
            << c.degrees << " " << c.top;
    }
}

// A watermark rising at 45 degrees: a text path (which LibreOffice draws at
// its turn, where it prints a turned text box level) of the line's length
// and its letters' height (capitals, no descender: 0.72 of 12 points, the
// top at 250 - 4.32 in floats) about the line's centre, turned back
// (counter-clockwise: a negative VML rotation), behind the text when it was
// painted before it.
TEST_F(CTextboxWriterTest, AslantLineIsATextPathTurnedAboutItsCentre) {
    CTextBox box;
    box.m_pText = WrappedLine(Rect(100, 200, 400, 100), L"draft");
    box.m_layout = Rect(100, 200, 400, 100);
    // A turn past the half circle is written as the shorter negative one: 315 - 360 = -45. The 30
    // degrees further down stay positive.
    box.m_matrix = Turned(315);
    const std::wstring behind = CTextboxWriter::writeRotatedTextbox(relations, box, 1, true);
    EXPECT_NE(behind.find(L"<v:shape type=\"#_x0000_t136\" style=\"position:absolute;margin-left:100.000pt;"
                          L"margin-top:245.679pt;width:400.000pt;height:8.640pt;rotation:-45;"
                          L"mso-position-horizontal-relative:page;mso-position-vertical-relative:page;"
                          L"z-index:-9\" fillcolor=\"#000000\" stroked=\"f\">"
                          L"\n\t\t\t<v:textpath style=\"font-family:&quot;Arial&quot;;font-size:12.000pt\" "
                          L"string=\"draft\"/>"),
              std::wstring::npos)
        << behind;
    // The shape refers to its type by id, so the declaration has to come along in the same string.
    EXPECT_NE(behind.find(L"<v:shapetype id=\"_x0000_t136\""), std::wstring::npos);
    // The line must not be written a second time as a turned text box.
    EXPECT_EQ(behind.find(L"rotation:-45;mso-position-horizontal-relative:page;mso-position-vertical-relative:page;"
                          L"z-index:-9\" type=\"#_x0000_t202\""),
              std::wstring::npos);
    // Without the fourth argument the shape stays in front, at z-index 0 instead of -9.
    const std::wstring front = CTextboxWriter::writeRotatedTextbox(relations, box, 1);
    EXPECT_NE(front.find(L"rotation:-45;"), std::wstring::npos);
    EXPECT_NE(front.find(L"z-index:0\""), std::wstring::npos);
    box.m_matrix = Turned(30);
    EXPECT_NE(CTextboxWriter::writeRotatedTextbox(relations, box, 1).find(L"rotation:30;"), std::wstring::npos);
}

// A text path takes the words of its line with their gaps, its first
// word's face and colour, and escapes what it writes; a name cannot end the
// style value it stands in.
TEST_F(CTextboxWriterTest, TextPathCarriesTheLinesWordsAndFace) {
    // The quote and the semicolon would end the quoted name or the style entry, so both are
    // dropped from the face, leaving MyFont. In the text, by contrast, the ampersand and the angle
    // brackets are kept as entities. The count of 2 becomes the two blanks between the words.
    CTextWord* first = docxtest::Word(L"Q&A", L"My\"Font;", 10, 2);
    first->m_font.m_bBold = true;
    first->m_font.m_bItalic = true;
    // Colour components run from 0 to 1, so full red is written as ff0000.
    first->m_color = CColor{1, 0, 0, 1};
    CTextBox box;
    // This is a bare line with no block or section around it, and it still becomes a text path.
    // The second word's Arial does not appear, because the path has a single style for the whole
    // string.
    box.m_pText = docxtest::Line({first, docxtest::Word(L"<two>", L"Arial", 10, 0)});
    box.m_pText->m_layout = Rect(10, 10, 60, 12);
    box.m_layout = Rect(10, 10, 60, 12);
    box.m_matrix = Turned(30);
    const std::wstring text = CTextboxWriter::writeRotatedTextbox(relations, box, 1);
    EXPECT_NE(text.find(L"fillcolor=\"#ff0000\""), std::wstring::npos) << text;
    EXPECT_NE(text.find(L"style=\"font-family:&quot;MyFont&quot;;font-size:10.000pt;font-weight:bold;"
                        L"font-style:italic\" string=\"Q&amp;A  &lt;two&gt;\"/>"),
              std::wstring::npos)
        << text;
}

// A slanted line with no letters to write keeps the text box, which must
// hold a paragraph: an empty text path would draw nothing.
TEST_F(CTextboxWriterTest, EmptySlantedLineKeepsItsTextBox) {
    CTextBox box;
    box.m_pText = WrappedLine(Rect(100, 200, 40, 12), L"");
    box.m_layout = Rect(100, 200, 40, 12);
    // 45 degrees is as slanted as the turns that give a text path above, so only the missing
    // letters can select the text box here.
    box.m_matrix = Turned(45);
    const std::wstring text = CTextboxWriter::writeRotatedTextbox(relations, box, 1);
    EXPECT_EQ(text.find(L"_x0000_t136"), std::wstring::npos);
    EXPECT_NE(text.find(L"type=\"#_x0000_t202\""), std::wstring::npos);
}

// Aslant text of several lines keeps its turned text box: its upright
// frame, widened about its centre, turned back.
TEST_F(CTextboxWriterTest, AslantBlockIsABoxTurnedAboutItsCentre) {
    CTextBox box;
    box.m_pText = docxtest::Block(
        Rect(100, 200, 400, 100),
        {docxtest::Section({docxtest::Line({docxtest::Word(L"draft", L"Arial", 12, 0)}),
                            docxtest::Line({docxtest::Word(L"copy", L"Arial", 12, 0)})})});
    box.m_layout = Rect(100, 200, 400, 100);
    box.m_matrix = Turned(315);
    // Both directions grow about the centre at (300, 250): the width of 480 puts the left edge at
    // 60, and the height of 110 puts the top at 250 - 55 = 195. Growing from the top left corner
    // would shift the text once the box is turned.
    const std::wstring behind = CTextboxWriter::writeRotatedTextbox(relations, box, 1, true);
    // Left at 300 - 240 = 60 (59.999 as 1.2 x 400 comes out in floats).
    EXPECT_NE(behind.find(L"pt;margin-top:195.000pt;width:480.000pt;height:110.000pt;rotation:-45;"
                          L"mso-position-horizontal-relative:page;mso-position-vertical-relative:page;"
                          L"z-index:-9\" type=\"#_x0000_t202\""),
              std::wstring::npos)
        << behind;
    // Checked apart from the pattern above, which starts after the left margin, because only the
    // first digits of this value are pinned.
    EXPECT_NE(behind.find(L"margin-left:59.99"), std::wstring::npos);
    EXPECT_NE(behind.find(L"<w:t>draft</w:t>"), std::wstring::npos);
    EXPECT_NE(behind.find(L"<w:t>copy</w:t>"), std::wstring::npos);
    const std::wstring front = CTextboxWriter::writeRotatedTextbox(relations, box, 1);
    EXPECT_NE(front.find(L"rotation:-45;"), std::wstring::npos);
    EXPECT_NE(front.find(L"z-index:0\""), std::wstring::npos);
}

// The text node lies at 300, 400, but the place comes from the box's own m_layout. Its left edge
// is not moved and its width stays 30; only the length along the text grows, from 200 to 220.
TEST_F(CTextboxWriterTest, RotatedBoxUsesItsOwnRectangle) {
    CTextBox box;
    box.m_pText = WrappedLine(Rect(300, 400, 20, 100), L"up");
    box.m_layout = Rect(50, 60, 30, 200);
    box.m_matrix = Turned(90);
    EXPECT_NE(CTextboxWriter::writeRotatedTextbox(relations, box, 1)
                  .find(L"margin-left:50.000pt;margin-top:60.000pt;width:30.000pt;height:220.000pt;"),
              std::wstring::npos);
}

TEST_F(CTextboxWriterTest, DropCapIsPlainBoxAtNodeRectangle) {
    CTextBox box;
    box.m_pText = WrappedLine(Rect(72, 100, 30, 40), L"D");
    // With no matrix set, the box's rectangle is ignored and the node's is used with the ordinary
    // margins: 72 - 2 = 70, 30 x 1.2 = 36 and 40 x 1.1 = 44.
    box.m_layout = Rect(0, 0, 5, 5);
    const std::wstring text = CTextboxWriter::writeRotatedTextbox(relations, box, 1);
    EXPECT_NE(text.find(L"margin-left:70.000pt;margin-top:100.000pt;width:36.000pt;height:44.000pt;"),
              std::wstring::npos);
}

TEST_F(CTextboxWriterTest, BareLineGetsParagraphOfItsWords) {
    CTextBox box;
    box.m_pText = docxtest::Line({docxtest::Word(L"bare", L"Arial", 12, 1), docxtest::Word(L"line", L"Arial", 12, 0)});
    box.m_pText->m_layout = Rect(10, 10, 40, 12);
    box.m_matrix = Turned(270);
    box.m_layout = Rect(10, 10, 12, 40);
    const std::wstring text = CTextboxWriter::writeRotatedTextbox(relations, box, 1);
    EXPECT_NE(text.find(L"<w:t>bare</w:t>"), std::wstring::npos);
    EXPECT_NE(text.find(L"<w:t>line</w:t>"), std::wstring::npos);
    // Both words share one paragraph, although the tree has neither a block nor a section to open
    // it.
    EXPECT_EQ(Count(text, L"<w:p>"), 1u);
}

// The positioned layout leaves each line in a block of its own, with no
// section between: the line's words must still fill the box.
TEST_F(CTextboxWriterTest, BlockOfBareLinesGetsParagraphPerLine) {
    std::unique_ptr<CTextLine> block(docxtest::Block(
        Rect(72, 100, 200, 14),
        {docxtest::Line({docxtest::Word(L"first", L"Arial", 12, 1), docxtest::Word(L"line", L"Arial", 12, 0)}),
         docxtest::Line({docxtest::Word(L"second", L"Arial", 12, 0)})}));
    const std::wstring text = CTextboxWriter::writeTextbox(relations, block->m_layout, 1, *block, false);
    EXPECT_EQ(Count(text, L"<w:p>"), 2u) << text;
    const size_t first = text.find(L"<w:t>first</w:t>");
    // The single blank after the first word is written as a run of its own, between the two words.
    const size_t blank = text.find(L"<w:t> </w:t>");
    const size_t line = text.find(L"<w:t>line</w:t>");
    const size_t second = text.find(L"<w:t>second</w:t>");
    ASSERT_NE(first, std::wstring::npos);
    EXPECT_LT(first, blank);
    EXPECT_LT(blank, line);
    EXPECT_LT(line, second);
    // The search starts at the last word of the first line, so it finds the end of that paragraph
    // and shows that it closes before the second line begins.
    EXPECT_LT(text.find(L"\n\t</w:p>", line), second);
}

// Each call returns a self-contained picture: the writer does not skip the declaration because an
// earlier box has already written it, so joining two results gives two.
TEST_F(CTextboxWriterTest, EveryBoxDeclaresShapeType) {
    std::unique_ptr<CTextLine> node(WrappedLine(Rect(100, 200, 50, 20), L"Box"));
    const std::wstring two = CTextboxWriter::writeTextbox(relations, node->m_layout, 1, *node, false) +
                             CTextboxWriter::writeTextbox(relations, node->m_layout, 1, *node, false);
    EXPECT_EQ(Count(two, L"<v:shapetype id=\"_x0000_t202\""), 2u);
}

}  // namespace
