/*
 * Checks the WordprocessingML text that CSectionWriter makes from small trees of flows, blocks,
 * sections, lines and words built with the docxtest helpers. Most tests compare exact fragments,
 * tabs and line feeds included, so a change of layout in the output fails them just as a change of
 * value does. Lengths go in as points and come out as twips, 20 to the point: a page 612 wide is
 * written as 12240. The writer's margins are static and the word option sits in a singleton, so
 * the fixture puts both back after each test. Links met while writing are added to a relation list
 * that the caller passes in.
 */
#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "DocxLib/DocxGenerate/SectionWriter.h"
#include "DocxTestPages.h"

using namespace nsDocxWriter;
using namespace nsPDFData;
using docxtest::Count;
using docxtest::Rect;

namespace {

const CSize kLetter{612, 792};

// Sets the flow option before each test and clears the shared state afterwards. The four margin
// pairs outlive a test object, so without TearDown the values left by the margin test would still
// be there for whichever test runs next in the process.
class CSectionWriterTest : public ::testing::Test {
protected:
    void SetUp() override { ConvertData::GetInstance()->m_wordOption = woFlow; }
    void TearDown() override {
        ConvertData::GetInstance()->m_wordOption = woNone;
        CSectionWriter::m_pageMarginStart = CSectionWriter::m_pageMarginEnd = std::make_pair(0.0f, 0.0f);
        CSectionWriter::m_textMarginStart = CSectionWriter::m_textMarginEnd = std::make_pair(0.0f, 0.0f);
    }
    // Passed to the writers as the list of links. GoogleTest builds a new fixture object for each
    // test, so it starts empty every time.
    RelationVector relations;
};

// Column widths and gaps come from the blocks' boxes. The first block is 200 wide, hence 4000, and
// ends at 50 + 200 = 250; the second starts at 300, so the gap is 50, hence 1000. The last column
// has a width of 250, hence 5000, and no space attribute. With both flags false the result is the
// bare sectPr, with no paragraph around it and no section type.
TEST_F(CSectionWriterTest, WritesTwoUnequalColumns) {
    std::unique_ptr<CTextLine> flow(docxtest::Flow({docxtest::Block(Rect(50, 0, 200, 10), {}),
                                                    docxtest::Block(Rect(300, 0, 250, 10), {})}));
    EXPECT_EQ(CSectionWriter::writeSection(kLetter, *flow, false, false),
              L"\n\t\t\t<w:sectPr>"
              L"\n\t\t\t\t\t<w:pgSz w:w=\"12240\" w:h=\"15840\"/>"
              L"\n\t\t\t\t\t<w:pgMar w:header=\"0\" w:footer=\"0\" w:top=\"0\" w:bottom=\"0\" w:left=\"0\" w:right=\"0\"/>"
              L"\n\t\t\t\t<w:cols w:num=\"2\" w:equalWidth=\"0\">"
              L"\n\t\t\t\t\t<w:col w:w=\"4000\" w:space=\"1000\"/><w:col w:w=\"5000\"/>"
              L"\n\t\t\t\t</w:cols>"
              L"\n\t\t\t</w:sectPr>");
}

// With both flags true the section properties sit inside a paragraph of their own and carry the
// continuous type. In WordprocessingML a sectPr inside a paragraph's properties ends the section
// at that paragraph, while the document's last section stands directly in the body.
TEST_F(CSectionWriterTest, WritesContinuousSectionInParagraph) {
    std::unique_ptr<CTextLine> flow(docxtest::Flow({docxtest::Block(Rect(50, 0, 300, 10), {}),
                                                    docxtest::Block(Rect(300, 0, 250, 10), {})}));
    const std::wstring text = CSectionWriter::writeSection(kLetter, *flow, true, true);
    // The paragraph holds no text: it takes 1 pt of the flow, not a line.
    EXPECT_EQ(text.rfind(L"\n\t<w:p>\n\t\t<w:pPr>\n\t\t\t<w:spacing w:before=\"0\" w:after=\"0\" w:line=\"20\" "
                         L"w:lineRule=\"exact\"/>\n\t\t\t<w:sectPr>\n\t\t\t\t<w:type w:val=\"continuous\"/>",
                         0),
              0u);
    // The first block ends at 50 + 300 = 350 but the second starts at 300. The overlap of 50 is
    // written as a negative space of -1000, not cut to zero.
    EXPECT_NE(text.find(L"w:space=\"-1000\""), std::wstring::npos);
    EXPECT_TRUE(docxtest::EndsWith(text, L"\n\t\t\t</w:sectPr>\n\t\t</w:pPr>\n\t</w:p>"));
}

// The cols element needs at least two blocks. A flow with one block, or with none, still gets its
// section properties, just without columns.
TEST_F(CSectionWriterTest, OneOrNoBlockHasNoColumns) {
    std::unique_ptr<CTextLine> one(docxtest::Flow({docxtest::Block(Rect(50, 0, 300, 10), {})}));
    std::unique_ptr<CTextLine> none(docxtest::Flow({}));
    EXPECT_EQ(CSectionWriter::writeSection(kLetter, *one, false, false).find(L"w:cols"), std::wstring::npos);
    EXPECT_EQ(CSectionWriter::writeSection(kLetter, *none, false, false).find(L"w:cols"), std::wstring::npos);
}

// The bookmark's name carries the page number itself and its id is one less, so page 1 has id 0
// and page 3 has id 2. With the flag false the sectPr follows the closed paragraph as a bare
// element, in the form that the last page needs.
TEST_F(CSectionWriterTest, WritesPageBookmarkAndBareSectionForLastPage) {
    EXPECT_EQ(CSectionWriter::writeGraphSect(kLetter, false, 1),
              L"\n\t<w:p>\n\t\t<w:pPr>"
              L"\n\t\t\t<w:spacing w:before=\"0\" w:after=\"0\" w:line=\"240\" w:lineRule=\"exact\"/>"
              L"\n\t\t\t<w:ind w:left=\"2000\" w:right=\"0\"/>"
              L"\n\t\t</w:pPr>"
              L"\n\t\t<w:bookmarkStart w:id=\"0\" w:name=\"PageMark1\"/>"
              L"\n\t\t<w:bookmarkEnd w:id=\"0\"/></w:p>"
              L"\n\t\t\t<w:sectPr>"
              L"\n\t\t\t\t\t<w:pgSz w:w=\"12240\" w:h=\"15840\"/>"
              L"\n\t\t\t\t\t<w:pgMar w:header=\"0\" w:footer=\"0\" w:top=\"0\" w:bottom=\"0\" w:left=\"0\" w:right=\"0\"/>"
              L"\n\t\t\t</w:sectPr>");
    EXPECT_NE(CSectionWriter::writeGraphSect(kLetter, true, 3).find(L"w:id=\"2\" w:name=\"PageMark3\""),
              std::wstring::npos);
}

// The first two numbers are the height and the left indent in points: 10 and 5 become 200 and 100.
// A height of 0 still gives a whole paragraph, with an exact line of 0. The first flag adds a run
// with a column break after the paragraph's properties.
TEST_F(CSectionWriterTest, WritesBlankParagraphs) {
    EXPECT_EQ(CSectionWriter::writeBlackSection(0, 0, false, false, 1),
              L"\n\t<w:p>\n\t\t<w:pPr>"
              L"\n\t\t\t<w:spacing w:before=\"0\" w:after=\"0\" w:line=\"0\" w:lineRule=\"exact\"/>"
              L"\n\t\t\t<w:ind w:left=\"0\" w:right=\"0\"/>"
              L"\n\t\t</w:pPr>\n\t</w:p>");
    EXPECT_NE(CSectionWriter::writeBlackSection(10, 5, true, false, 1)
                  .find(L"w:line=\"200\" w:lineRule=\"exact\"/>\n\t\t\t<w:ind w:left=\"100\" w:right=\"0\"/>"
                        L"\n\t\t</w:pPr>\n\t\t<w:r>\n\t\t\t<w:br w:type=\"column\" /> \n\t\t</w:r>\n\t</w:p>"),
              std::wstring::npos);
}

// A heading, and the room below it, is kept with the paragraph after it:
// keepNext opens its properties.
TEST_F(CSectionWriterTest, HeadingAndTheRoomBelowItKeepWithTheNext) {
    std::unique_ptr<CTextLine> heading(docxtest::Section({docxtest::Line({docxtest::Word(L"Bugs", L"Arial", 9, 0)})}));
    heading->m_bKeepNext = true;
    const std::wstring text =
        CSectionWriter::writeParagraphLines(heading.get(), false, true, false, false, 1, false, relations);
    // The schema for paragraph properties fixes the order of their elements and puts keepNext
    // ahead of spacing, which is why the test pins it as the first child.
    EXPECT_EQ(text.rfind(L"\n\t<w:p>\n\t\t<w:pPr>\n\t\t\t<w:keepNext/>\n\t\t\t<w:spacing ", 0), 0u) << WideToUtf8(text);
    heading->m_bKeepNext = false;
    EXPECT_EQ(CSectionWriter::writeParagraphLines(heading.get(), false, true, false, false, 1, false, relations)
                  .find(L"keepNext"),
              std::wstring::npos);
    // This overload writes into the string it is given instead of returning one, and its last
    // argument asks for keepNext. The room must carry the mark as well: otherwise a page break
    // could fall between the room and the paragraph that the heading belongs to.
    std::wstring room;
    CSectionWriter::writeBlackSection(room, 10, 0, false, false, 1, true);
    EXPECT_EQ(room.rfind(L"\n\t<w:p>\n\t\t<w:pPr>\n\t\t\t<w:keepNext/>\n\t\t\t<w:spacing w:before=\"0\" w:after=\"0\" "
                         L"w:line=\"200\" w:lineRule=\"exact\"/>",
                         0),
              0u);
}

// The result is two parts in a row: the same blank paragraph that writeBlackSection gives for a
// height of 24 and no indent, then a continuous section break. The 36 points from the left
// therefore do not indent the paragraph but appear as the section's left margin, 36 * 20 = 720.
TEST_F(CSectionWriterTest, WhiteParagraphClosesSectionWithLeftMargin) {
    const std::wstring text = CSectionWriter::writeWhiteParagraph(24, 36, true, false, kLetter, 1);
    EXPECT_EQ(text.rfind(CSectionWriter::writeBlackSection(24, 0, false, false, 0), 0), 0u);
    EXPECT_NE(text.find(L"<w:type w:val=\"continuous\"/>"), std::wstring::npos);
    EXPECT_NE(text.find(L"w:left=\"720\" w:right=\"0\"/>\n\t\t\t</w:sectPr>\n\t\t</w:pPr>\n\t</w:p>"),
              std::wstring::npos);
}

// Each distance from the page's edge is shared out between a page margin and a text margin. The
// arguments are left, top, right and bottom; the Start pairs hold left and top, the End pairs
// right and bottom.
TEST_F(CSectionWriterTest, SetsPageAndTextMargins) {
    // A value set beforehand shows whether the call writes this margin. With the negative top of
    // -5 it does not: the 33 stays, and only the text margin is set, to 0.
    CSectionWriter::m_pageMarginStart.second = 33;
    CSectionWriter::setPageTextMargin(90, -5, 2, 50);
    EXPECT_FLOAT_EQ(CSectionWriter::m_textMarginStart.first, 5.9f);
    EXPECT_FLOAT_EQ(CSectionWriter::m_textMarginStart.second, 0);
    EXPECT_FLOAT_EQ(CSectionWriter::m_textMarginEnd.first, 2);
    EXPECT_FLOAT_EQ(CSectionWriter::m_textMarginEnd.second, 50);
    EXPECT_FLOAT_EQ(CSectionWriter::m_pageMarginStart.first, 84);
    EXPECT_FLOAT_EQ(CSectionWriter::m_pageMarginStart.second, 33);  // unchanged
    EXPECT_FLOAT_EQ(CSectionWriter::m_pageMarginEnd.first, 0);
    EXPECT_FLOAT_EQ(CSectionWriter::m_pageMarginEnd.second, 14);

    // Distances too small to be shared out go wholly to the text margin: left 5, right 3 and
    // bottom 20 are kept there as they are, and the matching page margins become 0.
    CSectionWriter::setPageTextMargin(5, 0, 3, 20);
    EXPECT_FLOAT_EQ(CSectionWriter::m_pageMarginStart.first, 0);
    EXPECT_FLOAT_EQ(CSectionWriter::m_pageMarginEnd.first, 0);
    EXPECT_FLOAT_EQ(CSectionWriter::m_pageMarginEnd.second, 0);
    EXPECT_FLOAT_EQ(CSectionWriter::m_textMarginStart.first, 5);
    EXPECT_FLOAT_EQ(CSectionWriter::m_textMarginEnd.first, 3);
    EXPECT_FLOAT_EQ(CSectionWriter::m_textMarginEnd.second, 20);

    // Here the left and right distances are large enough to be split. The left page margin is 30
    // less the 5.9 that the text margin takes, so 24.1, and the right one is 10 - 3.4 = 6.6.
    CSectionWriter::setPageTextMargin(30, 100, 10, 35);
    EXPECT_FLOAT_EQ(CSectionWriter::m_pageMarginStart.first, static_cast<float>(30.0 - 5.9));
    EXPECT_FLOAT_EQ(CSectionWriter::m_pageMarginStart.second, 79);
    EXPECT_FLOAT_EQ(CSectionWriter::m_pageMarginEnd.first, static_cast<float>(10.0 - 3.4));
    EXPECT_FLOAT_EQ(CSectionWriter::m_pageMarginEnd.second, 7);
}

// Traces each paragraph measure into its attribute: space before 6 gives 120, left indent 72 gives
// 1440, right indent 3 gives 60. The first-line indent of -18 stays a negative firstLine of -360;
// it is not turned into a hanging attribute. In single mode the line value is the fixed 240 with
// the auto rule, which means one line.
TEST_F(CSectionWriterTest, WritesParagraphOfSingleSpacedLines) {
    std::unique_ptr<CTextLine> section(docxtest::Section(
        {docxtest::Line({docxtest::Word(L"Hello", L"Arial", 12, 1), docxtest::Word(L"world", L"Arial", 12, 0)})}));
    section->m_spaceBefore = 6;
    section->m_lineSpacing = 99;  // not read in single mode
    section->m_leftIndent = 72;
    section->m_rightIndent = 3;
    section->m_firstIndent = -18;
    const std::wstring text = CSectionWriter::writeParagraphLines(section.get(), false, true, false, false, 1, false, relations);
    EXPECT_EQ(text.rfind(L"\n\t<w:p>\n\t\t<w:pPr>"
                         L"\n\t\t\t<w:spacing w:before=\"120\" w:after=\"0\" w:line=\"240\" w:lineRule=\"auto\"/>"
                         L"\n\t\t\t<w:ind w:left=\"1440\" w:right=\"60\" w:firstLine=\"-360\"/> \n\t\t</w:pPr>"
                         L"\n\t\t<w:r>",
                         0),
              0u);
    // Blanks are runs of their own, taken from the last argument of Word: the 1 on Hello gives one
    // blank after it, the 0 on world gives none.
    EXPECT_EQ(Count(text, L"<w:r>"), 3u);  // Hello, one blank, world
    EXPECT_NE(text.find(L"<w:t>Hello</w:t>"), std::wstring::npos);
    EXPECT_NE(text.find(L"<w:t> </w:t>"), std::wstring::npos);
    EXPECT_TRUE(docxtest::EndsWith(text, L"\n\t</w:p>"));
    EXPECT_EQ(text.find(L"<w:tabs>"), std::wstring::npos);
    // Neither tabs nor a break may appear by default: the words have no tab stop, and the flags do
    // not ask for a column break.
    EXPECT_EQ(text.find(L"w:type=\"column\""), std::wstring::npos);
}

// A right-to-left paragraph is marked so, and Word's left indent is where
// its lines start, on the right; a one-line paragraph may run on to the
// left margin.
TEST_F(CSectionWriterTest, RightToLeftParagraphStartsOnTheRight) {
    // Builds a new line on every call, so that no node is put into two sections.
    auto hebrew = [] { return docxtest::Line({docxtest::Word(L"\u05D0", L"Arial", 12, 0)}); };
    std::unique_ptr<CTextLine> one(docxtest::Section({hebrew()}));
    std::unique_ptr<CTextLine> two(docxtest::Section({hebrew(), hebrew()}));
    const struct {
        CTextLine* section;
        const wchar_t* ind;
    } cases[] = {{one.get(), L"<w:ind w:left=\"720\" w:right=\"0\""},
                 {two.get(), L"<w:ind w:left=\"720\" w:right=\"1440\""}};
    // The indents change sides: the section's right indent of 36 becomes w:left 720. Its left
    // indent of 72 becomes w:right 1440 when there are two lines, but 0 when there is only one,
    // which leaves a single line free to grow. The bidi mark must stand directly before the
    // spacing.
    for (const auto& c : cases) {
        c.section->m_bRightToLeft = true;
        c.section->m_leftIndent = 72;
        c.section->m_rightIndent = 36;
        const std::wstring text =
            CSectionWriter::writeParagraphLines(c.section, false, true, false, false, 1, false, relations);
        EXPECT_NE(text.find(L"\n\t\t\t<w:bidi/>\n\t\t\t<w:spacing"), std::wstring::npos) << text;
        EXPECT_NE(text.find(c.ind), std::wstring::npos) << text;
    }
}

// A rule above the paragraph is its top border, first in the paragraph's
// properties: width in eighths of a point, distance in whole points, colour.
TEST_F(CSectionWriterTest, WritesTopRuleAsParagraphBorder) {
    std::unique_ptr<CTextLine> section(docxtest::Section({docxtest::Line({docxtest::Word(L"Note", L"Arial", 9, 0)})}));
    // Both conversions drop the fraction: a width of 0.4 is 0.4 * 8 = 3.2 eighths, written as 3,
    // and a distance of 2.6 is written as 2.
    section->SetMarks().m_topRuleWidth = 0.4f;
    section->SetMarks().m_topRuleColor = CColor(255, 0, 0, 255);
    section->SetMarks().m_topRuleSpace = 2.6f;
    const std::wstring text =
        CSectionWriter::writeParagraphLines(section.get(), false, true, false, false, 1, false, relations);
    EXPECT_EQ(text.rfind(L"\n\t<w:p>\n\t\t<w:pPr>"
                         L"\n\t\t\t<w:pBdr><w:top w:val=\"single\" w:sz=\"3\" w:space=\"2\" w:color=\"ff0000\"/></w:pBdr>"
                         L"\n\t\t\t<w:spacing ",
                         0),
              0u)
        << WideToUtf8(text);
    // The width alone decides whether there is a rule. The colour and distance set above are still
    // there, yet a width of 0 leaves the border out.
    section->SetMarks().m_topRuleWidth = 0;
    EXPECT_EQ(CSectionWriter::writeParagraphLines(section.get(), false, true, false, false, 1, false, relations)
                  .find(L"w:pBdr"),
              std::wstring::npos);
}

// A rule shorter than its paragraph is a line of its own length in the
// paragraph's first run, placed against the paragraph's top (the space before
// the paragraph counted in), and no border.
TEST_F(CSectionWriterTest, WritesShortTopRuleAsLineAnchoredToTheParagraph) {
    std::unique_ptr<CTextLine> section(docxtest::Section({docxtest::Line({docxtest::Word(L"Note", L"Arial", 9, 0)})}));
    section->m_spaceBefore = 1.5f;
    section->SetMarks().m_topRuleWidth = 0.5f;
    section->SetMarks().m_topRuleColor = CColor(0, 0, 255, 255);
    section->SetMarks().m_topRuleSpace = 2.5f;
    // This flag chooses the drawn line over the border. Left and right are positions on the page,
    // not offsets from the paragraph, so 72 and 120 appear unchanged as the line's ends.
    section->SetMarks().m_topRuleAsLine = true;
    section->SetMarks().m_topRuleLeft = 72;
    section->SetMarks().m_topRuleRight = 120;
    const std::wstring text =
        CSectionWriter::writeParagraphLines(section.get(), false, true, false, false, 1, false, relations);
    EXPECT_EQ(text.find(L"w:pBdr"), std::wstring::npos);
    // The height of -1.25 is the space before, 1.5, less the distance of 2.5 and less half the
    // stroke of 0.5, so the stroke's middle lies on the coordinate. The values are in points with
    // three decimals here, not in twips.
    const std::wstring line =
        L"\n\t\t<w:r>\n\t\t\t<w:pict>\n\t\t\t\t<v:line style=\"position:absolute;z-index:1;"
        L"mso-position-horizontal-relative:page;mso-position-vertical-relative:text\" from=\"72.000pt,-1.250pt\" "
        L"to=\"120.000pt,-1.250pt\" strokeweight=\"0.500pt\" strokecolor=\"#0000ff\" />\n\t\t\t</w:pict>\n\t\t</w:r>";
    const size_t at = text.find(line);
    ASSERT_NE(at, std::wstring::npos) << WideToUtf8(text);
    // The line's run has to come after the paragraph's properties, which must be its first child,
    // and before the run with the text.
    EXPECT_LT(at, text.find(L"<w:t>Note</w:t>"));
    EXPECT_GT(at, text.find(L"</w:pPr>"));
}

// A negative space before is kept in single and multiple mode, so -3 gives -60, but becomes 0 in
// exact mode. Exact spacing is a height in twips, 14 * 20 = 280. In multiple mode the number
// counts 240ths of a line: 14.4 gives 288, which is 1.2 lines, and 12 gives 240, which is one.
TEST_F(CSectionWriterTest, WritesSpacingByLineMode) {
    struct Case {
        ELineMode mode;
        float before, spacing;
        const wchar_t* expected;
    } cases[] = {
        {lmSingle, -3, 0, L"<w:spacing w:before=\"-60\" w:after=\"0\" w:line=\"240\" w:lineRule=\"auto\"/>"},
        {lmExact, -3, 14, L"<w:spacing w:before=\"0\" w:after=\"0\" w:line=\"280\" w:lineRule=\"exact\"/>"},
        {lmExact, 2, 14, L"<w:spacing w:before=\"40\" w:after=\"0\" w:line=\"280\" w:lineRule=\"exact\"/>"},
        {lmMultiple, -3, 14.4f, L"<w:spacing w:before=\"-60\" w:after=\"0\" w:line=\"288\" w:lineRule=\"auto\"/>"},
        {lmMultiple, 0, 12, L"w:line=\"240\" w:lineRule=\"auto\"/>"},
    };
    for (const Case& c : cases) {
        std::unique_ptr<CTextLine> section(docxtest::Section({docxtest::Line({docxtest::Word(L"x")})}));
        section->m_lineMode = c.mode;
        section->m_spaceBefore = c.before;
        section->m_lineSpacing = c.spacing;
        EXPECT_NE(CSectionWriter::writeParagraphLines(section.get(), false, true, false, false, 1, false, relations)
                      .find(c.expected),
                  std::wstring::npos)
            << c.mode << " " << c.before;
    }
    // A mode value of 0 matches none of the modes above, and then no spacing element is written at
    // all.
    std::unique_ptr<CTextLine> odd(docxtest::Section({docxtest::Line({docxtest::Word(L"x")})}));
    odd->m_lineMode = static_cast<ELineMode>(0);
    EXPECT_EQ(CSectionWriter::writeParagraphLines(odd.get(), false, true, false, false, 1, false, relations)
                  .find(L"<w:spacing"),
              std::wstring::npos);
}

// Stops are neither sorted nor merged: two words that both stop at 100 give two equal entries of
// 2000, one for each word. A word with a last argument of -1 and a tab position is followed by a
// tab, even when it ends its line, as the second one does. The tabs element has to come before the
// spacing.
TEST_F(CSectionWriterTest, CollectsTabStopsInOrderMet) {
    CTextWord* first = docxtest::Word(L"a", L"Arial", 12, -1);
    first->m_tabPos = 100;
    CTextWord* second = docxtest::Word(L"b", L"Arial", 12, -1);
    second->m_tabPos = 100;
    std::unique_ptr<CTextLine> section(docxtest::Section(
        {docxtest::Line({first, docxtest::Word(L"c", L"Arial", 12, 0)}), docxtest::Line({second})}));
    const std::wstring text = CSectionWriter::writeParagraphLines(section.get(), false, true, false, false, 1, false, relations);
    EXPECT_NE(text.find(L"\n\t\t\t<w:tabs>"
                        L"\n\t\t\t\t<w:tab w:val=\"left\" w:pos=\"2000\"/>"
                        L"\n\t\t\t\t<w:tab w:val=\"left\" w:pos=\"2000\"/>"
                        L"\n\t\t\t</w:tabs>\n\t\t\t<w:spacing"),
              std::wstring::npos);
    EXPECT_EQ(Count(text, L"<w:tab/>"), 2u);
}

// A right-to-left paragraph's stops are measured from its right limit (its
// lines' right edge and its right indent), where its lines start.
TEST_F(CSectionWriterTest, RightToLeftStopsAreMeasuredFromTheRight) {
    CTextWord* number = docxtest::Word(L"\u05D0", L"Arial", 12, -1);
    number->m_tabPos = 400;
    std::unique_ptr<CTextLine> section(
        docxtest::Section({docxtest::Line({number, docxtest::Word(L"\u05D1", L"Arial", 12, 0)})}));
    section->m_bRightToLeft = true;
    section->m_layout = docxtest::Rect(100, 0, 400, 12);  // right edge at 500
    section->m_rightIndent = 40;
    const std::wstring text = CSectionWriter::writeParagraphLines(section.get(), false, true, false, false, 1, false, relations);
    // The right limit is 100 + 400 + 40 = 540. The stop at 400 is then 140 away from it, and 140 *
    // 20 = 2800.
    EXPECT_NE(text.find(L"\n\t\t\t\t<w:tab w:val=\"left\" w:pos=\"2800\"/>"), std::wstring::npos) << text;
}

// The kind of tab on the word picks the stop: tkRightDots gives a right stop with a dot leader,
// tkRight a right stop without one. The stops keep the order of the lines, so 6000 stands before
// 4000.
TEST_F(CSectionWriterTest, ContentsEntryEndsAtARightStopWithDotLeader) {
    // "Intro", its leader's dots (drawn by the stop, so not written), "7".
    CTextWord* title = docxtest::Word(L"Intro", L"Arial", 12, -1);
    title->m_tabPos = 300;
    title->m_tabKind = tkRightDots;
    CTextWord* dots = docxtest::Word(L"....", L"Arial", 12, 0);
    dots->m_bLeaderDots = true;
    CTextWord* gapped = docxtest::Word(L"Total", L"Arial", 12, -1);
    gapped->m_tabPos = 200;
    gapped->m_tabKind = tkRight;
    std::unique_ptr<CTextLine> section(docxtest::Section(
        {docxtest::Line({title, dots, docxtest::Word(L"7", L"Arial", 12, 0)}),
         docxtest::Line({gapped, docxtest::Word(L"12", L"Arial", 12, 0)})}));
    const std::wstring text = CSectionWriter::writeParagraphLines(section.get(), false, true, false, false, 1, false, relations);
    EXPECT_NE(text.find(L"\n\t\t\t<w:tabs>"
                        L"\n\t\t\t\t<w:tab w:val=\"right\" w:leader=\"dot\" w:pos=\"6000\"/>"
                        L"\n\t\t\t\t<w:tab w:val=\"right\" w:pos=\"4000\"/>"
                        L"\n\t\t\t</w:tabs>"),
              std::wstring::npos);
    // The dots must be gone from the text, or they would show twice, once as characters and once
    // as the stop's leader. The tab then stands between the title and its page number.
    EXPECT_EQ(text.find(L"...."), std::wstring::npos);
    EXPECT_EQ(Count(text, L"<w:tab/>"), 2u);
    EXPECT_LT(text.find(L"<w:tab/>"), text.find(L">7<"));
}

// The two flags after the section decide this together. True and false put a run with a column
// break at the start of the paragraph, before its text; true and true leave it out, so the first
// block of a flow does not jump to the next column.
TEST_F(CSectionWriterTest, WritesColumnBreakOnlyForLaterBlocks) {
    std::unique_ptr<CTextLine> section(docxtest::Section({docxtest::Line({docxtest::Word(L"x")})}));
    const std::wstring later = CSectionWriter::writeParagraphLines(section.get(), true, false, false, false, 1, false, relations);
    EXPECT_NE(later.find(L"\"/> \n\t\t</w:pPr>\n\t\t<w:r>\n\t\t\t<w:br w:type=\"column\" /> \n\t\t</w:r>"),
              std::wstring::npos);
    EXPECT_EQ(CSectionWriter::writeParagraphLines(section.get(), true, true, false, false, 1, false, relations)
                  .find(L"w:type=\"column\""),
              std::wstring::npos);
}

// No lines means an empty string, not an empty paragraph, for the plain and the rotated writer
// alike. An empty paragraph would take up height in the flow.
TEST_F(CSectionWriterTest, SectionWithoutLinesWritesNothing) {
    std::unique_ptr<CTextLine> section(docxtest::Section({}));
    EXPECT_EQ(CSectionWriter::writeParagraphLines(section.get(), false, true, false, false, 1, false, relations), L"");
    EXPECT_EQ(CSectionWriter::writeRotatedParagraphLines(section.get(), false, true, false, false, 1, true, relations),
              L"");
}

// Once a section has a line it is written as a paragraph, and a table among its children is passed
// over: one paragraph, one run for the word, and no table markup.
TEST_F(CSectionWriterTest, TableBesideLineContributesNoRuns) {
    std::unique_ptr<CTextLine> section(docxtest::Section({docxtest::Line({docxtest::Word(L"x", L"Arial", 12, 0)})}));
    section->m_lstChildren.push_back(new CLogicTable({0, 10, 20}, {0, 10, 20, 30}));
    const std::wstring text = CSectionWriter::writeParagraphLines(section.get(), false, true, false, false, 1, false, relations);
    EXPECT_EQ(Count(text, L"<w:p>"), 1u);
    EXPECT_EQ(Count(text, L"<w:r>"), 1u);
    EXPECT_EQ(text.find(L"w:tbl"), std::wstring::npos);
}

// With a table as its only child the section is written as the table itself, and the output starts
// with the tbl element instead of a paragraph.
TEST_F(CSectionWriterTest, SectionHoldingOnlyATableWritesTheTable) {
    std::unique_ptr<CTextLine> section(docxtest::Section({}));
    // The two lists are edges, not sizes: three row edges make two rows, and three column edges
    // make two columns.
    auto* table = new CLogicTable({100, 120, 140}, {72, 172, 272});
    // Each entry is first row, first column, last row, last column, counted from 1 with both ends
    // included. The first cell covers both columns of row 1 and so accounts for the one gridSpan
    // of 2; the other two share row 2, which makes three cells in two rows.
    const int spans[][4] = {{1, 1, 1, 2}, {2, 1, 2, 1}, {2, 2, 2, 2}};
    for (const auto& s : spans) {
        auto* cell = new CLogicUnitCell();
        cell->m_firstRow = s[0];
        cell->m_firstCol = s[1];
        cell->m_lastRow = s[2];
        cell->m_lastCol = s[3];
        table->m_vecCells.push_back(cell);
    }
    table->m_vecCells[0]->m_pContent = docxtest::Block(
        Rect(80, 105, 30, 10),
        {docxtest::Section({docxtest::Line({docxtest::Word(L"head", L"Arial", 10, 0)})})});
    section->m_lstChildren.push_back(table);
    const std::wstring text =
        CSectionWriter::writeParagraphLines(section.get(), false, true, false, false, 1, false, relations);
    EXPECT_EQ(text.rfind(L"<w:tbl><w:tblPr>", 0), 0u);
    EXPECT_EQ(Count(text, L"<w:tr>"), 2u);
    EXPECT_EQ(Count(text, L"<w:tc>"), 3u);
    EXPECT_EQ(Count(text, L"<w:gridSpan w:val=\"2\"/>"), 1u);
    EXPECT_NE(text.find(L"head"), std::wstring::npos);
    // The empty cells still hold their one paragraph.
    EXPECT_EQ(Count(text, L"<w:p><w:pPr/></w:p>"), 2u);
}

// A cell without content and a cell whose block has no children both give one empty paragraph.
// WordprocessingML requires a paragraph in every cell, and Word reports a file without it as
// damaged.
TEST_F(CSectionWriterTest, WritesCellContentThroughBlockWriter) {
    CLogicUnitCell empty;
    EXPECT_EQ(CSectionWriter::writeLogicUnitCell(&empty, 0, 0, 0, 0, 1, relations), L"<w:p><w:pPr/></w:p>");
    CLogicUnitCell childless;
    childless.m_pContent = docxtest::Block(Rect(0, 0, 10, 10), {});
    EXPECT_EQ(CSectionWriter::writeLogicUnitCell(&childless, 0, 0, 0, 0, 1, relations), L"<w:p><w:pPr/></w:p>");

    // Two links are already in the list, as if text before the table had added them. The cell must
    // append to this same list and not start one of its own, or its id would point to another
    // target.
    relations.assign(2, std::make_pair(1UL, std::wstring(L"http://earlier.example/")));
    CTextWord* linked = docxtest::Word(L"site", L"Arial", 12, 0);
    linked->m_hyperLink.m_linkType = 1;
    linked->m_hyperLink.m_target = L"http://cell.example/";
    CLogicUnitCell cell;
    cell.m_pContent = docxtest::Block(Rect(0, 0, 10, 10), {docxtest::Section({docxtest::Line({linked})})});
    const std::wstring text = CSectionWriter::writeLogicUnitCell(&cell, 0, 0, 0, 0, 1, relations);
    EXPECT_NE(text.find(L"r:id=\"rId9\""), std::wstring::npos);
    // The cell's link is entry 2, after the two that were there, and the id rId9 in the text
    // belongs to that entry.
    ASSERT_EQ(relations.size(), 3u);
    EXPECT_EQ(relations[2].second, L"http://cell.example/");
}

}  // namespace

// A table reaching the page's foot is shortened, every row alike, to leave
// the page's first paragraph (1 pt), the paragraph after the table (1 pt)
// and its bottom border room; any other stays as the page has it.
TEST(CSectionWriterRowsOnPageTest, ShortensOnlyATableThatReachesThePageFoot) {
    // The edges are scaled so that the last one lands on the page height less 2 and less the
    // border. For 540 with a border of 2 that is 536, and the edge at 270 becomes 270 * 536 / 540
    // = 268. In the third case 270 * 538 / 538.5 gives 269.749. A page height of 0, a first edge
    // already past the foot or a single edge returns the rows unchanged.
    const struct {
        std::vector<float> rows;
        float page, border;
        std::vector<float> kept;
    } cases[] = {
        {{0, 270, 540}, 540, 0, {0, 269, 538}},             // full height: 1 pt for each paragraph
        {{0, 270, 540}, 540, 2, {0, 268, 536}},             // and 2 pt for a bottom border
        {{0, 270, 538.5f}, 540, 0, {0, 269.749f, 538}},     // 1.5 pt above the foot: still too low
        {{100, 300, 500}, 540, 2, {100, 300, 500}},         // ends above the foot's room
        {{0, 270, 540}, 0, 2, {0, 270, 540}},               // no page known
        {{600, 700}, 540, 0, {600, 700}},                   // wholly past the foot
        {{0}, 540, 0, {0}},                                 // no row
    };
    for (const auto& c : cases) {
        const std::vector<float> kept = CSectionWriter::RowsOnPage(c.rows, c.page, c.border);
        ASSERT_EQ(kept.size(), c.kept.size());
        for (size_t k = 0; k < kept.size(); ++k) EXPECT_NEAR(kept[k], c.kept[k], 0.001f) << c.rows.back() << " " << k;
    }
}
