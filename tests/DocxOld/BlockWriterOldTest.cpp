// Blocks, flows, text boxes and pages of recognised pages: where the gaps
// between lines go, and where floating content is anchored.

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "Common/CommonFunction.h"
#include "DocxLibOld/DocxGenerate/BlockWriterOld.h"
#include "DocxLibOld/DocxGenerate/DocxWriterOld.h"
#include "DocxLibOld/DocxGenerate/PageWriterOld.h"
#include "DocxLibOld/DocxGenerate/TextboxWriterOld.h"
#include "tests/Support/PageBuilders.h"

using namespace nsPDFData;
using namespace nsDocxWriterOld;
using filtertest::Line;
using filtertest::Node;
using filtertest::Rect;
using filtertest::Word;

namespace {

const CSize kBlockLetter{612, 792};

class BlockWriterOldTest : public ::testing::Test {
protected:
    void SetUp() override {
        ConvertData::GetInstance()->m_pGetStringWidth = filtertest::FakeMeasure;
        CDocxWriter::setUseLessWhitespace(true);
    }
    void TearDown() override { CDocxWriter::setUseLessWhitespace(false); }
};

// A 10-point line at y: FakeMeasure gives it a height of 12.
CTextLine* TextLine(float y, const wchar_t* text = L"word") { return Line({Word(text, 72, y, 20, 12)}); }

size_t CountOf(const std::wstring& text, const std::wstring& part) {
    size_t n = 0;
    for (size_t at = text.find(part); at != std::wstring::npos; at = text.find(part, at + 1)) ++n;
    return n;
}

}  // namespace

TEST_F(BlockWriterOldTest, GapsBetweenLinesBecomeSpaceBeforeOrBlankParagraphs) {
    // The first line ends at 112.05 (12.05 points exact); the second follows
    // after the gap.
    struct Case {
        float gap;
        const wchar_t* expected;
        size_t blanks;
    } cases[] = {
        {3, L"<w:spacing w:before=\"61\" w:after=\"0\"", 0},
        {4.5f, L"w:line=\"91\" w:lineRule=\"exact\"/>\n\t\t\t<w:ind w:left=\"0\"", 1},
        {25, L"w:line=\"301\" w:lineRule=\"exact\"/>", 2},
        {1e8f, L"w:line=\"200\"", static_cast<size_t>(kMostBlankParagraphs)},  // a crafted page: capped
    };
    for (const Case& c : cases) {
        std::unique_ptr<CTextLine> block(Node(CTextBase::emBlock, {TextLine(100), TextLine(112.05f + c.gap)}));
        block->m_layout.pos.x = 72;
        float end = 0;
        nsDocxWriter::RelationVector relations;
        const std::wstring text =
            CBlockWriter::writeBlock(*block, 72, 100, 612, 792, end, 0, true, relations, false, 1, false, false);
        EXPECT_NE(text.find(c.expected), std::wstring::npos) << c.gap << text;
        // Blank paragraphs have no runs; line paragraphs have one.
        EXPECT_EQ(CountOf(text, L"<w:p>") - CountOf(text, L"<w:r>"), c.blanks) << c.gap;
        if (c.blanks == 2) EXPECT_NE(text.find(L"w:line=\"200\""), std::wstring::npos);
    }
}

TEST_F(BlockWriterOldTest, OverlappingLineMovesDownAndTallBoxesAreCut) {
    std::unique_ptr<CTextLine> block(Node(CTextBase::emBlock, {TextLine(100), TextLine(108)}));
    // The second box is 20 points tall, its words measure 12.
    CTextLine* second = filtertest::Child(block.get(), 1);
    second->m_layout = Rect(72, 108, 20, 20);
    float end = 0;
    nsDocxWriter::RelationVector relations;
    CBlockWriter::writeBlock(*block, 0, 100, 612, 792, end, 0, true, relations, true, 1, false, false);
    // Cut to 12 points at its bottom (y 116), 3.95 points below the first
    // line's end: that gap becomes its space before.
    EXPECT_NEAR(second->m_layout.pos.y, 116, 0.01);
    EXPECT_NEAR(second->m_layout.siz.sy, 12, 0.01);
    EXPECT_NEAR(end, 116 + 12.05f, 0.01);
    // A line 5 points below its predecessor leaves that one its face's
    // normal line (1.15 em of 10 points, never squeezed below it, or the two
    // would print over each other), and starts where it ends, shortened by
    // the overlap.
    std::unique_ptr<CTextLine> overlap(Node(CTextBase::emBlock, {TextLine(100), TextLine(105)}));
    const std::wstring text =
        CBlockWriter::writeBlock(*overlap, 0, 100, 612, 792, end, 0, true, relations, false, 1, false, false);
    EXPECT_NE(text.find(L"w:line=\"231\" w:lineRule=\"exact\"/>"), std::wstring::npos) << text;
    EXPECT_EQ(text.find(L"w:lineRule=\"auto\""), std::wstring::npos) << text;
    EXPECT_NEAR(filtertest::Child(overlap.get(), 1)->m_layout.pos.y, 111.55f, 0.01);
    EXPECT_NEAR(filtertest::Child(overlap.get(), 1)->m_layout.siz.sy, 5.45f, 0.01);
}

TEST_F(BlockWriterOldTest, FlowOfThreeBlocksBreaksColumnsAndReportsItsLowestEnd) {
    CTextLine* a = Node(CTextBase::emBlock, {TextLine(100), TextLine(114)});
    CTextLine* b = Node(CTextBase::emBlock, {Line({Word(L"b", 250, 100, 20, 12)})});
    CTextLine* c = Node(CTextBase::emBlock, {Line({Word(L"c", 420, 100, 20, 12)})});
    std::unique_ptr<CTextLine> flow(Node(CTextBase::emFlow, {a, b, c}));
    float pageEnd = 0;
    nsDocxWriter::RelationVector relations;
    const std::wstring text =
        CFlowWriter::writeFlow(*flow, 100, 792, pageEnd, false, true, true, 1, kBlockLetter, relations);
    EXPECT_EQ(CountOf(text, L"<w:br w:type=\"column\" />"), 2u);
    EXPECT_NE(text.find(L"<w:cols w:num=\"3\""), std::wstring::npos);
    EXPECT_EQ(CountOf(text, L"PageMark1"), 1u);
    // Block a ends at 114 + 12.05, plus the column break's 0.95.
    EXPECT_NEAR(pageEnd, 127, 0.01);
    std::unique_ptr<CTextLine> empty(new CTextLine(CTextBase::emFlow));
    EXPECT_EQ(CFlowWriter::writeFlow(*empty, 0, 792, pageEnd, false, true, true, 1, kBlockLetter, relations), L"");
}

TEST_F(BlockWriterOldTest, DropCapitalBoxIsCutToItsLetter) {
    struct Case {
        float boxHeight;
        float top, height;
    } cases[] = {{40, 110, 31}, {31, 100, 31}};
    for (const Case& c : cases) {
        // A 25-point letter measures 30 points high.
        CTextBox box;
        CTextLine* node = Line({Word(L"T", 72, 100, 20, c.boxHeight, 25)});
        box.m_pText = node;
        box.m_layout = node->m_layout;
        nsDocxWriter::RelationVector relations;
        const std::wstring text = CTextboxWriter::writeRotatedTextbox(relations, box, 1);
        EXPECT_FLOAT_EQ(box.m_layout.pos.y, c.top) << c.boxHeight;
        EXPECT_FLOAT_EQ(box.m_layout.siz.sy, c.height) << c.boxHeight;
        EXPECT_NE(text.find(L"margin-top:" + ConvertFloatToWstring(c.top) + L"pt"), std::wstring::npos) << text;
        EXPECT_NE(text.find(L"height:" + ConvertFloatToWstring(c.height * 1.1f) + L"pt"), std::wstring::npos);
        EXPECT_NE(text.find(L">T</w:t>"), std::wstring::npos);
    }
}

TEST_F(BlockWriterOldTest, FloatingContentGoesIntoTheFirstParagraphOfThePage) {
    CTextPage page;
    page.m_layout = Rect(0, 0, 612, 792);
    page.m_lstTexts.push_back(Node(CTextBase::emFlow, {Node(CTextBase::emBlock, {TextLine(11)})}));
    CTextBox* box = new CTextBox();
    box->m_pText = Line({Word(L"O", 40, 5, 20, 12)});
    box->m_layout = box->m_pText->m_layout;
    page.m_vecTextBoxes.push_back(box);
    nsDocxWriter::RelationVector relations;
    int images = 0;
    const std::wstring text =
        CPageWriter::getPageString(page, relations, L"/nonexistent", images, true, true, 1, woFlow);
    // A w:pict never stands in the body itself: it is run content of a 1-pt
    // paragraph at the page start.
    const std::wstring anchor =
        L"\n\t<w:p>\n\t\t<w:pPr>\n\t\t\t<w:spacing w:before=\"0\" w:after=\"0\" w:line=\"20\" "
        L"w:lineRule=\"exact\"/>\n\t\t</w:pPr>\n\t\t<w:r>";
    EXPECT_EQ(text.compare(0, anchor.size(), anchor), 0) << text;
    EXPECT_LT(text.find(L"<w:pict>"), text.find(L"\n\t<w:p>", 1));
    // The flow's gap counts from that paragraph's end: 10 points, written
    // as one blank paragraph of 10.05 points (201 twips) before the line.
    EXPECT_NE(text.find(L"w:line=\"201\""), std::wstring::npos) << text;
    // The last section of the document stands bare at the end.
    EXPECT_EQ(text.substr(text.size() - 15), L"\n\t\t\t</w:sectPr>");
}

TEST_F(BlockWriterOldTest, PageWithoutFlowsGetsItsOwnSection) {
    CTextPage page;
    page.m_layout = Rect(0, 0, 300, 400);
    nsDocxWriter::RelationVector relations;
    int images = 0;
    const std::wstring text = CPageWriter::getPageString(page, relations, L"", images, false, false, 2, woFlow);
    EXPECT_EQ(text.compare(0, 7, L"\n\t<w:p>"), 0);
    EXPECT_NE(text.find(L"PageMark2"), std::wstring::npos);
    EXPECT_NE(text.find(L"<w:pgSz w:w=\"6000\" w:h=\"8000\"/>"), std::wstring::npos);
    EXPECT_EQ(CPageWriter::getPageString(page, relations, L"", images, false, false, 2, woBlack), L"");
}
