// Slide runs: size, colour, typeface, text and the click action of links.
#include <gtest/gtest.h>

#include <memory>

#include "PptxLib/WordWriter.h"

using namespace PptxWriter;
using nsPDFData::CTextWord;

namespace {

std::unique_ptr<CTextWord> MakeWord(const std::wstring& text, float size, double r, double g, double b) {
    auto word = std::make_unique<CTextWord>();
    word->m_text = text;
    word->m_font.m_faceName = L"Arial";
    word->m_font.m_size = size;
    word->m_color = {r, g, b, 1};
    return word;
}

std::wstring Expected(const std::wstring& size, const std::wstring& colour, const std::wstring& face,
                      const std::wstring& click, const std::wstring& text) {
    return L"\n\t\t\t\t\t\t<a:r>\n\t\t\t\t\t\t\t<a:rPr lang=\"en-US\" altLang=\"zh-CN\" sz=\"" + size +
           L"\" dirty=\"0\" smtClean=\"0\">\n\t\t\t\t\t\t\t\t<a:solidFill>\n\t\t\t\t\t\t\t\t\t<a:srgbClr val=\"" + colour +
           L"\"/>\n\t\t\t\t\t\t\t\t</a:solidFill>\n\t\t\t\t\t\t\t\t<a:latin typeface=\"" + face +
           L"\" charset=\"0\"/>\n\t\t\t\t\t\t\t\t<a:cs typeface=\"" + face + L"\" charset=\"0\"/>" + click +
           L"\n\t\t\t\t\t\t\t</a:rPr>\n\t\t\t\t\t\t\t<a:t>" + text + L"</a:t>\n\t\t\t\t\t\t</a:r>";
}

}  // namespace

TEST(CWordWriterTest, WritesEscapedTextInItsSizeColourAndFace) {
    SlideRelations relations;
    EXPECT_EQ(CWordWriter::letsGetWordDocxString(*MakeWord(L"R&D", 12, 0, 0, 0), relations),
              Expected(L"1200", L"000000", L"Arial", L"", L"R&amp;D"));
    EXPECT_TRUE(relations.entries.empty());
}

TEST(CWordWriterTest, SizesAndColoursAreTruncatedAndClamped) {
    const struct {
        float size;
        double r, g, b;
        const wchar_t* sz;
        const wchar_t* colour;
    } cases[] = {{10.5f, 1, 0, 0, L"1050", L"ff0000"},   {12, 0.5, 0.5, 0.5, L"1200", L"7f7f7f"},
                 {12, 0.2, 0.2, 0.2, L"1200", L"333333"}, {0, 2, -1, 0, L"100", L"ff0000"},
                 {0.5f, 0, 0, 0, L"100", L"000000"},      {9000, 0, 0, 0, L"400000", L"000000"}};
    for (const auto& c : cases) {
        SlideRelations relations;
        EXPECT_EQ(CWordWriter::letsGetWordDocxString(*MakeWord(L"x", c.size, c.r, c.g, c.b), relations),
                  Expected(c.sz, c.colour, L"Arial", L"", L"x"))
            << c.size;
    }
}

TEST(CWordWriterTest, FaceNamesAreEscapedForTheAttribute) {
    std::unique_ptr<CTextWord> wordPtr = MakeWord(L"x", 12, 0, 0, 0);
    CTextWord& word = *wordPtr;
    word.m_font.m_faceName = L"A&B \"C\"";
    EXPECT_EQ(CWordWriter::letsGetNullString(word, 0),
              Expected(L"1200", L"000000", L"A&amp;B &quot;C&quot;", L"", L""));
}

TEST(CWordWriterTest, LinkedWordsReferToTheirNewRelationship) {
    const struct {
        int type;
        size_t before;
        const wchar_t* click;
    } cases[] = {{1, 0, L"\n\t\t\t\t\t\t\t\t<a:hlinkClick r:id=\"rId2\"/>"},
                 {1, 3, L"\n\t\t\t\t\t\t\t\t<a:hlinkClick r:id=\"rId5\"/>"},
                 {3, 0, L"\n\t\t\t\t\t\t\t\t<a:hlinkClick r:id=\"rId2\" action=\"ppaction://hlinksldjump\"/>"}};
    for (const auto& c : cases) {
        SlideRelations relations;
        relations.slideCount = 5;
        relations.entries.assign(c.before, {0UL, L"1image"});
        std::unique_ptr<CTextWord> wordPtr = MakeWord(L"go", 12, 0, 0, 0);
        CTextWord& word = *wordPtr;
        word.m_hyperLink.m_linkType = c.type;
        word.m_hyperLink.m_target = L"4";
        EXPECT_EQ(CWordWriter::letsGetWordDocxString(word, relations), Expected(L"1200", L"000000", L"Arial", c.click, L"go"));
        ASSERT_EQ(relations.entries.size(), c.before + 1);
        EXPECT_EQ(relations.entries.back().first, static_cast<unsigned long>(c.type));
        EXPECT_EQ(relations.entries.back().second, L"4");
    }
}

TEST(CWordWriterTest, BlankRunsAreNeverLinked) {
    std::unique_ptr<CTextWord> wordPtr = MakeWord(L"go", 12, 0, 0, 0);
    CTextWord& word = *wordPtr;
    word.m_hyperLink.m_linkType = 1;
    word.m_hyperLink.m_target = L"a.com";
    EXPECT_EQ(CWordWriter::letsGetNullString(word, 3), Expected(L"1200", L"000000", L"Arial", L"", L"   "));
    EXPECT_EQ(CWordWriter::letsGetNullString(word, -2), Expected(L"1200", L"000000", L"Arial", L"", L""));
}
