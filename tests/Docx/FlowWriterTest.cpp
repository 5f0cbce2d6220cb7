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

CTextLine* TextBlock(float x, float width, const std::wstring& text) {
    return docxtest::Block(Rect(x, 100, width, 50),
                           {docxtest::Section({docxtest::Line({docxtest::Word(text, L"Arial", 12, 0)})})});
}

TEST_F(CFlowWriterTest, WritesBlocksAsColumnsThenSection) {
    std::unique_ptr<CTextLine> flow(
        docxtest::Flow({TextBlock(50, 150, L"A"), TextBlock(220, 150, L"B"), TextBlock(390, 150, L"C")}));
    const std::wstring text = CFlowWriter::writeFlow(*flow, false, true, 1, kFlowLetter, relations);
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
    const std::wstring text = CFlowWriter::writeFlow(*flow, true, false, 1, kFlowLetter, relations);
    EXPECT_EQ(text.find(kFlowColumnBreak), std::wstring::npos);
    EXPECT_EQ(text.find(L"w:cols"), std::wstring::npos);
    EXPECT_NE(text.find(L"<w:type w:val=\"continuous\"/>"), std::wstring::npos);
    EXPECT_TRUE(docxtest::EndsWith(text, L"\n\t\t\t</w:sectPr>"));  // bare: the document's last section
}

TEST_F(CFlowWriterTest, FlowWithoutBlocksOpensNoSection) {
    std::unique_ptr<CTextLine> flow(docxtest::Flow({}));
    EXPECT_EQ(CFlowWriter::writeFlow(*flow, false, true, 1, kFlowLetter, relations), L"");
}

}  // namespace
