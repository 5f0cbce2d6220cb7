/*
 * Checks the markup CFlowWriter makes of a flow: its blocks become columns parted by column
 * breaks, followed by the section properties that describe them. Each test builds a small flow,
 * calls writeFlow once and compares positions and counts in the returned text. The later tests set
 * marks on the paragraphs, as the layout would, to see pieces joined over a column break or beside
 * a large initial. Lengths go in as points and come out in twentieths of a point.
 */
#include <gtest/gtest.h>

#include <memory>

#include "DocxLib/DocxGenerate/BlockWriter.h"
#include "DocxTestPages.h"

using namespace nsDocxWriter;
using namespace nsPDFData;
using docxtest::Count;
using docxtest::Rect;

namespace {

const CSize kFlowLetter{612, 792};
const wchar_t kFlowColumnBreak[] = L"<w:br w:type=\"column\" />";

class CFlowWriterTest : public ::testing::Test {
protected:
    void SetUp() override { ConvertData::GetInstance()->m_wordOption = woFlow; }
    void TearDown() override { ConvertData::GetInstance()->m_wordOption = woNone; }
    RelationVector relations;
};

// One word per block and no blank after it, so each text run holds exactly the given string and
// can be searched for by its full tag.
CTextLine* TextBlock(float x, float width, const std::wstring& text) {
    return docxtest::Block(Rect(x, 100, width, 50),
                           {docxtest::Section({docxtest::Line({docxtest::Word(text, L"Arial", 12, 0)})})});
}

TEST_F(CFlowWriterTest, WritesBlocksAsColumnsThenSection) {
    std::unique_ptr<CTextLine> flow(
        docxtest::Flow({TextBlock(50, 150, L"A"), TextBlock(220, 150, L"B"), TextBlock(390, 150, L"C")}));
    const std::wstring text = CFlowWriter::writeFlow(*flow, false, true, 1, kFlowLetter, relations);
    // Breaks stand between columns only, so three blocks give 3 - 1 = 2. The first break is then
    // checked to lie between A and B and the last one before C.
    EXPECT_EQ(Count(text, kFlowColumnBreak), 2u);
    EXPECT_LT(text.find(L"<w:t>A</w:t>"), text.find(kFlowColumnBreak));
    EXPECT_LT(text.find(kFlowColumnBreak), text.find(L"<w:t>B</w:t>"));
    EXPECT_LT(text.rfind(kFlowColumnBreak), text.find(L"<w:t>C</w:t>"));
    EXPECT_NE(text.find(L"<w:cols w:num=\"3\" w:equalWidth=\"0\">"), std::wstring::npos);
    EXPECT_GT(text.find(L"<w:sectPr>"), text.find(L"<w:t>C</w:t>"));
    EXPECT_EQ(text.find(L"w:type w:val=\"continuous\""), std::wstring::npos);
    EXPECT_TRUE(docxtest::EndsWith(text, L"\n\t</w:p>"));
}

TEST_F(CFlowWriterTest, OneBlockHasNoColumnsOrBreaks) {
    std::unique_ptr<CTextLine> flow(docxtest::Flow({TextBlock(72, 468, L"only")}));
    // The flags are the reverse of the test above: the section becomes continuous, and its
    // properties come bare instead of inside a closing paragraph.
    const std::wstring text = CFlowWriter::writeFlow(*flow, true, false, 1, kFlowLetter, relations);
    EXPECT_EQ(text.find(kFlowColumnBreak), std::wstring::npos);
    EXPECT_EQ(text.find(L"w:cols"), std::wstring::npos);
    EXPECT_NE(text.find(L"<w:type w:val=\"continuous\"/>"), std::wstring::npos);
    EXPECT_TRUE(docxtest::EndsWith(text, L"\n\t\t\t</w:sectPr>"));  // bare: the document's last section
}

// The last paragraph of the first column runs on at the top of the second:
// one paragraph holds the column break, and the columns stand inside the
// margins the layout set around their text.
TEST_F(CFlowWriterTest, WritesParagraphThatRunsOnAsOneWithColumnBreak) {
    CTextLine* first = TextBlock(50, 150, L"A");
    CTextLine* second = TextBlock(220, 150, L"B");
    // Joining takes both marks, one on the paragraph that runs on and one on the paragraph that
    // continues it; the next test sets just the first and gets two paragraphs.
    static_cast<CTextLine*>(first->m_lstChildren.back())->m_bRunsOn = true;
    static_cast<CTextLine*>(second->m_lstChildren.front())->m_bContinues = true;
    std::unique_ptr<CTextLine> flow(docxtest::Flow({first, second}));
    flow->m_bColumnsAtText = true;
    const std::wstring text = CFlowWriter::writeFlow(*flow, false, true, 1, kFlowLetter, relations);
    const size_t a = text.find(L"<w:t>A</w:t>");
    const size_t b = text.find(L"<w:t>B</w:t>");
    ASSERT_LT(a, b);
    const std::wstring between = text.substr(a, b - a);
    EXPECT_EQ(Count(between, kFlowColumnBreak), 1u);
    EXPECT_EQ(between.find(L"</w:p>"), std::wstring::npos);
    EXPECT_EQ(between.find(L"<w:pPr>"), std::wstring::npos);
    // The left margin is 50 * 20 = 1000. The second column ends at 220 + 150 = 370, which leaves
    // 612 - 370 = 242 on the right, and 242 * 20 = 4840.
    EXPECT_NE(text.find(L"w:left=\"1000\" w:right=\"4840\"/>"), std::wstring::npos);
}

// Without the layout's marks each block's paragraphs stay its own and the
// columns span the page.
TEST_F(CFlowWriterTest, ParagraphsOfColumnsStayApartUnlessMarked) {
    CTextLine* first = TextBlock(50, 150, L"A");
    static_cast<CTextLine*>(first->m_lstChildren.back())->m_bRunsOn = true;  // the next does not continue it
    std::unique_ptr<CTextLine> flow(docxtest::Flow({first, TextBlock(220, 150, L"B")}));
    const std::wstring text = CFlowWriter::writeFlow(*flow, false, true, 1, kFlowLetter, relations);
    const size_t a = text.find(L"<w:t>A</w:t>");
    const std::wstring between = text.substr(a, text.find(L"<w:t>B</w:t>") - a);
    EXPECT_NE(between.find(L"</w:p>"), std::wstring::npos);
    // m_bColumnsAtText was not set, so both margins are 0 although the blocks are the same as
    // before.
    EXPECT_NE(text.find(L"w:left=\"0\" w:right=\"0\"/>"), std::wstring::npos);
}

// Lines beside an initial and those below it: the initial's frame paragraph
// drops it over the lines beside it, then one paragraph holds both pieces
// with the indents of the piece below.
TEST_F(CFlowWriterTest, WritesInitialAsDropCapOfItsParagraph) {
    // The marks hold plain pointers to the box and its letter, so the box is declared before the
    // flow and outlives it.
    CTextBox box;
    CTextWord* letter = docxtest::Word(L"Q", L"Arial", 36, 0);
    box.m_pText = docxtest::Line({letter});
    CTextLine* beside = docxtest::Section({docxtest::Line({docxtest::Word(L"uick", L"Arial", 12, 0)}),
                                           docxtest::Line({docxtest::Word(L"side", L"Arial", 12, 0)})});
    CTextLine* below = docxtest::Section({docxtest::Line({docxtest::Word(L"under", L"Arial", 12, 0)})});
    beside->SetMarks().m_pInitialBox = &box;
    beside->SetMarks().m_pInitialWord = letter;
    beside->m_leftIndent = 40;
    below->SetMarks().m_bBelowInitial = true;
    below->m_leftIndent = 10;
    std::unique_ptr<CTextLine> flow(docxtest::Flow({docxtest::Block(Rect(0, 100, 300, 60), {beside, below})}));
    const std::wstring text = CFlowWriter::writeFlow(*flow, false, true, 1, kFlowLetter, relations);
    // The drop spans 2 lines because the piece beside the initial has two lines.
    const size_t frame = text.find(L"<w:framePr w:dropCap=\"drop\" w:lines=\"2\"");
    const size_t q = text.find(L"<w:t>Q</w:t>");
    const size_t side = text.find(L"<w:t>uick</w:t>");
    const size_t under = text.find(L"<w:t>under</w:t>");
    ASSERT_NE(frame, std::wstring::npos);
    EXPECT_LT(frame, q);
    EXPECT_LT(q, side);
    EXPECT_LT(side, under);
    EXPECT_EQ(Count(text.substr(q, side - q), L"</w:p>"), 1u);
    EXPECT_EQ(text.substr(side, under - side).find(L"</w:p>"), std::wstring::npos);
    // The indent of 10 below the initial gives 10 * 20 = 200. The 40 beside it, which would give
    // 800, must not appear, since the frame itself pushes those lines aside.
    EXPECT_EQ(Count(text, L"w:left=\"200\""), 2u);  // the frame and the paragraph: the piece below's
    EXPECT_EQ(text.find(L"w:left=\"800\""), std::wstring::npos);
}

TEST_F(CFlowWriterTest, FlowWithoutBlocksOpensNoSection) {
    // A flow without blocks must give no text at all, not even section properties, or an empty
    // section would enter the document.
    std::unique_ptr<CTextLine> flow(docxtest::Flow({}));
    EXPECT_EQ(CFlowWriter::writeFlow(*flow, false, true, 1, kFlowLetter, relations), L"");
}

}  // namespace
