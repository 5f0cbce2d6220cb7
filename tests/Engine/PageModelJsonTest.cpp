/*
 * Pins down the JSON that AppendPageJson, JsonString and JsonNumber write for page models built by
 * hand, without a PDF or an engine. The page tests link words into lines and lines into flows or
 * sections, hang these on a CTextPage and let AppendPageJson add to a string. One test compares
 * the whole text, so key order and left-out keys count; the paragraph test searches for fragments.
 */
#include <gtest/gtest.h>

#include <limits>

#include "PdfLib/Engine/PageModelJson.h"

using namespace nsPDFData;

TEST(PageModelJsonTest, WritesFlowsTextBoxesGraphicsAndImages) {
    CTextPage page;
    page.m_layout.siz = CSize{612, 792};
    CTextWord* word = new CTextWord();
    word->m_text = L"Caf\u00e9 \"1\"\n";
    word->m_layout = CLayout{{10.5f, 20}, {30.25f, 12}};
    word->m_font.m_faceName = L"Arial";
    word->m_font.m_size = 10.5f;
    word->m_font.m_bBold = true;
    word->m_color = CColor(0, 0, 0, 255);
    word->m_seqNum = 3;
    CTextLine* line = new CTextLine(CTextBase::emLine);
    line->m_lstTextWords.push_back(word);
    CTextLine* flow = new CTextLine(CTextBase::emFlow);
    // The line hangs directly under the flow with no block between them; the writer takes the tree
    // as it finds it.
    flow->m_lstChildren.push_back(line);
    page.m_lstTexts.push_back(flow);
    CGraphicsLine* shape = new CGraphicsLine();
    CLineObject* segment = new CLineObject();
    segment->m_ptEnd = CPoint{5, 0.1f};
    shape->m_vecLines.push_back(segment);
    page.m_vecGraphics.push_back(shape);
    CImage* image = new CImage();
    // JSON has no NaN, so the width must come out as null in the image's box.
    image->m_layout.siz.sx = std::numeric_limits<float>::quiet_NaN();
    page.m_lstImages.push_back(image);

    std::string out;
    AppendPageJson(page, 4, out);
    // Fields not set above appear with their defaults, such as the shape's fill. The line has no
    // compress key and the word no tab or scale key; the paragraph test sets those fields and gets
    // the keys.
    EXPECT_EQ(
        "{\"page\":4,\"box\":[0,0,612,792],\"flows\":[{\"type\":\"flow\",\"box\":[0,0,0,0],\"seq\":0,"
        "\"children\":[{\"type\":\"line\",\"box\":[0,0,0,0],\"seq\":0,\"words\":[{\"type\":\"word\","
        "\"text\":\"Caf\xC3\xA9 \\\"1\\\"\\u000a\",\"box\":[10.5,20,30.25,12],\"seq\":3,\"font\":{\"face\":\"Arial\","
        "\"family\":\"\",\"ps\":\"\",\"size\":10.5,\"bold\":true,\"italic\":false},\"color\":[0,0,0,255]}]}]}],"
        "\"textBoxes\":[],\"tables\":[],\"graphics\":[{\"box\":[0,0,0,0],\"seq\":0,\"filled\":true,"
        "\"fill\":[0,0,0,1],\"segments\":[{\"from\":[0,0],\"to\":[5,0.1],\"curve\":false,\"stroked\":false,"
        "\"color\":[0,0,0,0],\"width\":0,\"dash\":0}]}],\"images\":[{\"box\":[0,0,null,0],\"seq\":0,"
        "\"pixels\":[0,0],\"dataSize\":0}]}",
        out);
}

TEST(PageModelJsonTest, StringsAndNumbersStayValidJson) {
    EXPECT_EQ("\"a\\\\b\\u0001\xEF\xBF\xBD\"", JsonString(std::wstring(L"a\\b\x01") + static_cast<wchar_t>(0xD800)));
    EXPECT_EQ("\"\xF0\x9F\x98\x80\"", JsonString(std::wstring(1, static_cast<wchar_t>(0x1F600))));
    // Negative zero loses its sign.
    EXPECT_EQ("0", JsonNumber(-0.0f));
    EXPECT_EQ("-1.5", JsonNumber(-1.5f));
    EXPECT_EQ("null", JsonNumber(std::numeric_limits<float>::infinity()));
    // The float nearest to 0.1 is about 0.1000000015; the short form is expected, not those
    // digits.
    EXPECT_EQ("0.1", JsonNumber(0.1f));
}

TEST(PageModelJsonTest, WritesParagraphFormatAndCompression) {
    CTextPage page;
    CTextWord* word = new CTextWord();
    word->m_text = L"a";
    word->m_spaceCount = -1;
    word->m_tabPos = 40;
    word->m_charSpacing = 0.05f;
    word->m_scale = word->m_spaceScale = 90;
    CTextLine* line = new CTextLine(CTextBase::emLine);
    line->m_bCompressLine = true;
    line->m_lstTextWords.push_back(word);
    CTextLine* section = new CTextLine(CTextBase::emSection);
    section->m_spaceBefore = 2.5f;
    section->m_leftIndent = 18;
    section->m_firstIndent = -18;
    // The mode is written as a number: lmMultiple as 3 and lmExact as 2. Renumbering the
    // enumerators would change the JSON.
    section->m_lineMode = lmMultiple;
    section->m_lineSpacing = 13.5f;
    section->m_lstChildren.push_back(line);
    CTextLine* blank = new CTextLine(CTextBase::emSection);
    blank->m_bBlank = true;
    blank->m_lineMode = lmExact;
    blank->m_lineSpacing = 10;
    page.m_lstTexts.push_back(blank);
    page.m_lstTexts.push_back(section);

    std::string out;
    AppendPageJson(page, 1, out);
    // The closing brace right after lineSpacing shows that a section without lines gets no
    // children key.
    EXPECT_NE(out.find("{\"type\":\"section\",\"box\":[0,0,0,0],\"seq\":0,\"blank\":true,\"spaceBefore\":0,"
                       "\"leftIndent\":0,\"rightIndent\":0,\"firstIndent\":0,\"lineMode\":2,\"lineSpacing\":10}"),
              std::string::npos)
        << out;
    EXPECT_NE(out.find("\"spaceBefore\":2.5,\"leftIndent\":18,\"rightIndent\":0,\"firstIndent\":-18,\"lineMode\":3,"
                       "\"lineSpacing\":13.5,\"children\":[{\"type\":\"line\",\"box\":[0,0,0,0],\"seq\":0,"
                       "\"compress\":true"),
              std::string::npos)
        << out;
    EXPECT_NE(out.find("\"spaces\":-1,\"tab\":40,\"charSpacing\":0.05,\"scale\":90,\"spaceScale\":90}"),
              std::string::npos)
        << out;
}
