/*
 * Checks the WordprocessingML text that CBlockWriter returns for small blocks built in memory.
 * Each test puts text and blank sections into a block, calls writeBlock or writeRotatedBlock, and
 * searches the returned string for tags, their number and their order. The fixture keeps the
 * shared word option in flow mode during a test and supplies the relations object that the writers
 * take.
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

const wchar_t kColumnBreak[] = L"<w:br w:type=\"column\" />";

// The word option lives in a singleton, so TearDown puts woNone back and no later test in the same
// process inherits woFlow.
class CBlockWriterTest : public ::testing::Test {
protected:
    void SetUp() override { ConvertData::GetInstance()->m_wordOption = woFlow; }
    void TearDown() override { ConvertData::GetInstance()->m_wordOption = woNone; }
    RelationVector relations;
};

CTextLine* TextSection(const std::wstring& text) {
    return docxtest::Section({docxtest::Line({docxtest::Word(text, L"Arial", 12, 0)})});
}

TEST_F(CBlockWriterTest, BlankFirstChildOfLaterBlockCarriesColumnBreak) {
    std::unique_ptr<CTextLine> block(docxtest::Block(Rect(0, 0, 10, 10), {docxtest::BlankSection(18, 4), TextSection(L"after")}));
    const std::wstring text = CBlockWriter::writeBlock(*block, true, false, 1, false, relations);
    EXPECT_EQ(Count(text, kColumnBreak), 1u);
    EXPECT_EQ(text.rfind(L"\n\t<w:p>\n\t\t<w:pPr>\n\t\t\t<w:spacing w:before=\"0\" w:after=\"0\" w:line=\"360\" "
                         L"w:lineRule=\"exact\"/>\n\t\t\t<w:ind w:left=\"80\" w:right=\"0\"/>\n\t\t</w:pPr>\n\t\t<w:r>",
                         0),
              0u);
    EXPECT_LT(text.find(kColumnBreak), text.find(L"<w:t>after</w:t>"));
}

TEST_F(CBlockWriterTest, TextFirstChildOfLaterBlockCarriesColumnBreak) {
    std::unique_ptr<CTextLine> block(docxtest::Block(Rect(0, 0, 10, 10), {TextSection(L"one"), TextSection(L"two")}));
    const std::wstring text = CBlockWriter::writeBlock(*block, true, false, 1, false, relations);
    EXPECT_EQ(Count(text, kColumnBreak), 1u);
    EXPECT_LT(text.find(kColumnBreak), text.find(L"one"));
    // With the third argument true the break is gone, whether the second is true or false.
    EXPECT_EQ(CBlockWriter::writeBlock(*block, true, true, 1, false, relations).find(kColumnBreak), std::wstring::npos);
    EXPECT_EQ(CBlockWriter::writeBlock(*block, false, true, 1, false, relations).find(kColumnBreak), std::wstring::npos);
}

TEST_F(CBlockWriterTest, BlankChildInMiddleIsEmptyParagraph) {
    std::unique_ptr<CTextLine> block(
        docxtest::Block(Rect(0, 0, 10, 10), {TextSection(L"one"), docxtest::BlankSection(12), TextSection(L"two")}));
    const std::wstring text = CBlockWriter::writeBlock(*block, true, false, 1, false, relations);
    // The closing bracket in the search text keeps w:pPr tags out of the count.
    EXPECT_EQ(Count(text, L"<w:p>"), 3u);
    EXPECT_EQ(Count(text, kColumnBreak), 1u);
    EXPECT_NE(text.find(L"w:line=\"240\" w:lineRule=\"exact\"/>"), std::wstring::npos);
}

TEST_F(CBlockWriterTest, BlockWithoutChildrenWritesNothing) {
    std::unique_ptr<CTextLine> block(docxtest::Block(Rect(0, 0, 10, 10), {}));
    EXPECT_EQ(CBlockWriter::writeBlock(*block, true, false, 1, false, relations), L"");
    EXPECT_EQ(CBlockWriter::writeRotatedBlock(*block, true, 1, true, relations), L"");
}

TEST_F(CBlockWriterTest, RotatedBlockWritesBlankChildAsParagraph) {
    CTextLine* blank = TextSection(L"kept");
    // The section keeps its word although it is flagged blank, so the test can tell that
    // writeRotatedBlock still writes that word and sets no exact line height.
    blank->m_bBlank = true;
    std::unique_ptr<CTextLine> block(docxtest::Block(Rect(0, 0, 10, 10), {blank, TextSection(L"next")}));
    const std::wstring text = CBlockWriter::writeRotatedBlock(*block, true, 1, true, relations);
    EXPECT_NE(text.find(L"<w:t>kept</w:t>"), std::wstring::npos);
    EXPECT_EQ(Count(text, L"<w:p>"), 2u);
    EXPECT_EQ(text.find(L"w:lineRule=\"exact\""), std::wstring::npos);
}

}  // namespace
