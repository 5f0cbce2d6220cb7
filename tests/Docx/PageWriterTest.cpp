#include <gtest/gtest.h>

#include <iterator>
#include <memory>

#include "DocxLib/DocxGenerate/DocxWriter.h"
#include "DocxLib/DocxGenerate/PageWriter.h"
#include "DocxLib/DocxGenerate/SectionWriter.h"
#include "DocxTestPages.h"

using namespace nsDocxWriter;
using namespace nsPDFData;
using docxtest::Count;
using docxtest::Rect;

namespace {

class CPageWriterTest : public ::testing::Test {
protected:
    void SetUp() override { ConvertData::GetInstance()->m_wordOption = woFlow; }
    void TearDown() override {
        ConvertData::GetInstance()->m_wordOption = woNone;
        CSectionWriter::m_pageMarginStart = CSectionWriter::m_pageMarginEnd = std::make_pair(0.0f, 0.0f);
        CSectionWriter::m_textMarginStart = CSectionWriter::m_textMarginEnd = std::make_pair(0.0f, 0.0f);
        CDocxWriter::setWritePageNumber(false);
    }
    std::wstring Write(const CTextPage& page, bool lastPage, int pageNumber, EWordOption option = woFlow) {
        return CPageWriter::getPageString(page, relations, L"/nonexistent", imageNumber, lastPage, pageNumber, option);
    }
    RelationVector relations;
    int imageNumber = 0;
};

CTextLine* TextFlow(const std::wstring& text, float y = 100) {
    return docxtest::Flow({docxtest::Block(
        Rect(72, y, 468, 20), {docxtest::Section({docxtest::Line({docxtest::Word(text, L"Arial", 12, 0)})})})});
}

CGraphicsLine* Shape(int seqNum, CColor fill, bool stroked, const CLayout& layout) {
    auto* shape = new CGraphicsLine;
    shape->m_seqNum = seqNum;
    shape->m_fillColor = fill;
    shape->m_layout = layout;
    auto* segment = new CLineObject;
    segment->m_bStroked = stroked;
    shape->m_vecLines.push_back(segment);
    return shape;
}

TEST_F(CPageWriterTest, CrossesOnlyOnPositiveOverlap) {
    EXPECT_FALSE(isCross(Rect(0, 0, 10, 10), Rect(10, 0, 5, 5)));
    EXPECT_TRUE(isCross(Rect(0, 0, 10, 10), Rect(9.5f, 9.5f, 1, 1)));
    EXPECT_FALSE(isCross(Rect(0, 0, 10, 10), Rect(0, 10, 10, 10)));
    EXPECT_FALSE(isCross(Rect(0, 0, 10, 10), Rect(2, 2, 0, 5)));
    EXPECT_TRUE(isCross(Rect(0, 0, 10, 10), Rect(0, 0, 10, 10)));
    EXPECT_FALSE(isCrossText(Rect(0, 0, 10, 10), {}));
    EXPECT_TRUE(isCrossText(Rect(0, 0, 10, 10), {Rect(50, 50, 1, 1), Rect(5, 5, 1, 1)}));
}

// Drawables stand in the order the page paints them: a white fill painted
// over a black frame (a tcolorbox title) stays above it. White fills
// without a stroke are marked, for the text-box layout.
TEST_F(CPageWriterTest, OrdersDrawablesAsPaintedWhiteFillsToo) {
    auto page = docxtest::Page({});
    page->m_vecGraphics.push_back(Shape(40, CColor(255, 255, 255, 255), false, Rect(0, 0, 10, 10)));
    page->m_vecGraphics.push_back(Shape(30, CColor(254.9, 255, 255, 255), false, Rect(0, 0, 10, 10)));
    auto* segmentless = new CGraphicsLine;
    segmentless->m_fillColor = CColor(255, 255, 255, 255);
    segmentless->m_seqNum = 50;
    page->m_vecGraphics.push_back(segmentless);
    page->m_vecGraphics.push_back(Shape(20, CColor(255, 255, 255, 255), true, Rect(0, 0, 10, 10)));
    auto* image = new CImage;
    image->m_seqNum = 2;
    page->m_lstImages.push_back(image);
    const std::vector<GraphicsImageObject> objects = CPageWriter::getDrawables(*page);
    ASSERT_EQ(objects.size(), 5u);
    EXPECT_FALSE(objects[0].m_bGraphic);
    EXPECT_EQ(objects[0].m_order, 2);
    EXPECT_EQ(objects[1].m_order, 20);
    EXPECT_FALSE(objects[1].m_bWhiteFill);  // stroked
    EXPECT_EQ(objects[2].m_order, 30);
    EXPECT_FALSE(objects[2].m_bWhiteFill);  // 254.9 truncates to 254
    EXPECT_EQ(objects[3].m_order, 40);
    EXPECT_EQ(objects[3].m_pGraphic, page->m_vecGraphics[0]);
    EXPECT_TRUE(objects[3].m_bWhiteFill);
    EXPECT_EQ(objects[4].m_order, 50);
    EXPECT_FALSE(objects[4].m_bWhiteFill);  // no segment
}

TEST_F(CPageWriterTest, DecidesWhatGoesBehindText) {
    CGraphicsLine shape;
    shape.m_layout = Rect(0, 0, 10, 10);
    CImage image;
    image.m_layout = Rect(200, 200, 10, 10);
    const std::vector<CLayout> text = {Rect(10, 0, 50, 10)};
    GraphicsImageObject background;
    background.m_bGraphic = true;
    background.m_pGraphic = &shape;
    background.m_order = 1;
    background.m_bWhiteFill = true;
    GraphicsImageObject picture;
    picture.m_pImage = &image;
    picture.m_order = 5;
    EXPECT_TRUE(CPageWriter::isBehindText(background, woTextBox, text));
    EXPECT_FALSE(CPageWriter::isBehindText(background, woFlow, text));  // only touches the text
    shape.m_layout = Rect(0, 0, 10.5f, 10);
    EXPECT_TRUE(CPageWriter::isBehindText(background, woFlow, text));
    EXPECT_TRUE(CPageWriter::isBehindText(picture, woTextBox, text));
    EXPECT_FALSE(CPageWriter::isBehindText(picture, woFlow, text));
}

// A beamer slide: a page-size white shape, the title banner picture painted
// on it, a rule beside the text, then a logo over the text. Behind the text
// each stands above what was painted before it.
TEST_F(CPageWriterTest, StacksBehindTheTextInPaintingOrder) {
    CGraphicsLine background, rule;
    background.m_layout = Rect(0, 0, 360, 270);
    rule.m_layout = Rect(0, 250, 360, 1);
    CImage banner, logo;
    banner.m_layout = Rect(0, 0, 360, 40);
    logo.m_layout = Rect(300, 5, 30, 30);
    const std::vector<CLayout> text = {Rect(20, 10, 200, 20)};
    std::vector<GraphicsImageObject> drawables(4);
    drawables[0].m_bGraphic = true;
    drawables[0].m_pGraphic = &background;
    drawables[0].m_order = 1;
    drawables[0].m_bWhiteFill = true;
    drawables[1].m_pImage = &banner;
    drawables[1].m_order = 3;
    drawables[2].m_bGraphic = true;
    drawables[2].m_pGraphic = &rule;
    drawables[2].m_order = 4;
    drawables[3].m_pImage = &logo;
    drawables[3].m_order = 5;
    EXPECT_EQ(CPageWriter::getStackingValues(drawables, woFlow, text), (std::vector<int>{-11, -10, 0, 0}));
    // As text boxes every picture is behind the text, and the page-size shape too.
    EXPECT_EQ(CPageWriter::getStackingValues(drawables, woTextBox, text), (std::vector<int>{-12, -11, 0, -10}));
    EXPECT_TRUE(CPageWriter::getStackingValues({}, woFlow, text).empty());
}

// A marker beside the text, then a white fill over it that crosses the
// text: the fill goes behind the text, and the marker under it goes behind
// too, so that the fill still hides it as on the page. A mark elsewhere
// stays in front.
TEST_F(CPageWriterTest, WhatLiesUnderAShapeBehindTheTextGoesBehindToo) {
    CGraphicsLine marker, fill, mark;
    marker.m_layout = Rect(100, 100, 10, 10);
    fill.m_layout = Rect(0, 90, 200, 40);
    mark.m_layout = Rect(300, 300, 10, 10);
    const std::vector<CLayout> text = {Rect(10, 95, 50, 10)};
    std::vector<GraphicsImageObject> drawables(3);
    const CGraphicsLine* shapes[3] = {&mark, &marker, &fill};
    for (int k = 0; k < 3; ++k) {
        drawables[k].m_bGraphic = true;
        drawables[k].m_pGraphic = const_cast<CGraphicsLine*>(shapes[k]);
        drawables[k].m_order = k + 1;
    }
    EXPECT_EQ(CPageWriter::getStackingValues(drawables, woFlow, text), (std::vector<int>{0, -11, -10}));
}

TEST_F(CPageWriterTest, OptionTwoWritesNothingAndKeepsMargins) {
    CSectionWriter::m_pageMarginStart.first = 12;
    auto page = docxtest::Page({TextFlow(L"x")});
    EXPECT_EQ(Write(*page, true, 1, woBlack), L"");
    EXPECT_FLOAT_EQ(CSectionWriter::m_pageMarginStart.first, 12);
}

TEST_F(CPageWriterTest, SetsMarginsFromContentBox) {
    auto page = docxtest::Page({TextFlow(L"x")});
    Write(*page, true, 1);
    EXPECT_FLOAT_EQ(CSectionWriter::m_textMarginStart.first, 5.9f);
    EXPECT_FLOAT_EQ(CSectionWriter::m_pageMarginStart.first, static_cast<float>(72.0 - 5.9));
    EXPECT_FLOAT_EQ(CSectionWriter::m_pageMarginStart.second, 72);
    EXPECT_FLOAT_EQ(CSectionWriter::m_textMarginEnd.second, 72);
}

TEST_F(CPageWriterTest, FlowsOpenSectionsOnNewPageThenContinue) {
    auto page = docxtest::Page({TextFlow(L"first", 100), TextFlow(L"second", 200), TextFlow(L"third", 300)});
    const std::wstring last = Write(*page, true, 2);
    EXPECT_EQ(Count(last, L"<w:sectPr>"), 3u);
    EXPECT_EQ(Count(last, L"<w:type w:val=\"continuous\"/>"), 2u);
    EXPECT_EQ(Count(last, L"w:lineRule=\"exact\"/>\n\t\t\t<w:sectPr>"), 2u);
    EXPECT_TRUE(docxtest::EndsWith(last, L"\n\t\t\t</w:sectPr>"));
    const std::wstring middle = Write(*page, false, 2);
    EXPECT_EQ(Count(middle, L"w:lineRule=\"exact\"/>\n\t\t\t<w:sectPr>"), 3u);
    EXPECT_LT(last.find(L"first"), last.find(L"second"));
    EXPECT_LT(last.find(L"second"), last.find(L"third"));
}

TEST_F(CPageWriterTest, StartsPageWithItsBookmark) {
    auto page = docxtest::Page({TextFlow(L"body")});
    const std::wstring text = Write(*page, false, 3);
    EXPECT_EQ(text.rfind(L"\n\t<w:p>\n\t\t<w:pPr>\n\t\t\t<w:spacing w:before=\"0\" w:after=\"0\" w:line=\"20\" "
                         L"w:lineRule=\"exact\"/>\n\t\t</w:pPr>"
                         L"\n\t\t<w:bookmarkStart w:id=\"2\" w:name=\"PageMark3\"/>\n\t\t<w:bookmarkEnd w:id=\"2\"/>"
                         L"\n\t</w:p>",
                         0),
              0u);
    EXPECT_EQ(Count(text, L"PageMark3"), 1u);
}

// The first blank room of the page gives the page's first paragraph (1 pt)
// its height, so the flow below ends where the page's does; later room is
// written whole.
TEST_F(CPageWriterTest, BlankFlowBecomesWhiteSpaceSection) {
    CTextLine* blank = docxtest::Flow({});
    blank->m_bBlank = true;
    blank->m_lineSpacing = 30;
    blank->m_leftIndent = 10;
    CTextLine* later = docxtest::Flow({});
    later->m_bBlank = true;
    later->m_lineSpacing = 30;
    auto page = docxtest::Page({TextFlow(L"a"), blank, TextFlow(L"below", 200), later});
    const std::wstring text = Write(*page, true, 1);
    const size_t first = text.find(L"w:line=\"580\" w:lineRule=\"exact\"/>");
    ASSERT_NE(first, std::wstring::npos);
    EXPECT_GT(text.find(L"w:line=\"600\" w:lineRule=\"exact\"/>"), text.find(L"below"));
    EXPECT_EQ(Count(text, L"w:line=\"580\""), 1u);
    EXPECT_NE(text.find(L"w:left=\"200\" w:right=\"0\"/>\n\t\t\t</w:sectPr>\n\t\t</w:pPr>\n\t</w:p>", first),
              std::wstring::npos);
    EXPECT_EQ(Count(text, L"<w:type w:val=\"continuous\"/>"), 3u);
}

TEST_F(CPageWriterTest, PageWithoutFlowsEndsItsOwnSection) {
    auto page = docxtest::Page({});
    const std::wstring text = Write(*page, false, 4);
    EXPECT_EQ(text, CSectionWriter::writeGraphSect(CSize{612, 792}, true, 4));
    EXPECT_EQ(Write(*page, true, 4), CSectionWriter::writeGraphSect(CSize{612, 792}, false, 4));
}

TEST_F(CPageWriterTest, FlowWithoutBlocksWritesNoSection) {
    auto page = docxtest::Page({docxtest::Flow({})});
    EXPECT_EQ(Count(Write(*page, true, 1), L"<w:sectPr>"), 0u);
}

// A text box standing directly in the body is dropped by word processors:
// it must be run content.
TEST_F(CPageWriterTest, PutsRotatedTextBoxesIntoAnchorParagraphRuns) {
    auto page = docxtest::Page({TextFlow(L"body")});
    auto* box = new CTextBox;
    box->m_pText = docxtest::Block(Rect(20, 300, 12, 80), {docxtest::Section({docxtest::Line({docxtest::Word(L"side")})})});
    box->m_layout = Rect(20, 300, 12, 80);
    box->m_matrix.a = 0;
    box->m_matrix.b = 1;
    box->m_matrix.c = -1;
    box->m_matrix.d = 0;
    page->m_vecTextBoxes.push_back(box);
    const std::wstring text = Write(*page, true, 1);
    const size_t pict = text.find(L"<w:pict>");
    ASSERT_NE(pict, std::wstring::npos);
    EXPECT_NE(text.find(L"<w:bookmarkEnd w:id=\"0\"/>\n\t\t<w:r>\n\t<w:pict>"), std::wstring::npos);
    EXPECT_NE(text.find(L"</w:pict>\n\t\t</w:r>\n\t</w:p>"), std::wstring::npos);
    EXPECT_LT(text.find(L"side"), text.find(L"body"));
}

TEST_F(CPageWriterTest, OptionThreeWritesEveryBlockAsTextBox) {
    auto page = docxtest::Page({TextFlow(L"one", 100), TextFlow(L"two", 200)});
    const std::wstring text = Write(*page, true, 1, woTextBox);
    EXPECT_EQ(Count(text, L"<w:pict>"), 2u);
    EXPECT_EQ(Count(text, L"<w:sectPr>"), 1u);
    EXPECT_EQ(Count(text, L"PageMark1"), 1u);
    EXPECT_LT(text.find(L"</w:pict>"), text.find(L"<w:bookmarkStart"));
    EXPECT_EQ(text.find(L"<w:r>\n\t<w:pict>", 0) != std::wstring::npos, true);
}

TEST_F(CPageWriterTest, WritesPlainText) {
    CDocxWriter::setWritePageNumber(true);
    CTextLine* flow = docxtest::Flow({docxtest::Block(
        Rect(0, 0, 10, 10), {docxtest::Line({docxtest::Word(L"one"), docxtest::Word(L"two")}),
                             docxtest::Line({docxtest::Word(L"three")})})});
    auto page = docxtest::Page({flow});
    const std::wstring stars(28, L'*');
    EXPECT_EQ(CPageWriter::getPageTextString(*page, 3), stars + L" Page 3" + stars + L"\r\none two three\r\n\r\n");
}

// Plain text of a paragraph with an initial set apart (a drop capital's
// text box) and a raised initial in its line: each starts its word, and
// only a real gap between two words is a blank.
TEST_F(CPageWriterTest, WritesInitialsAsTheStartOfTheirWords) {
    CDocxWriter::setWritePageNumber(false);
    auto placed = [](CTextWord* word, float x, float y, float w, float h) {
        word->m_layout = Rect(x, y, w, h);
        return word;
    };
    auto line = [](std::initializer_list<CTextWord*> words) {
        CTextLine* l = docxtest::Line(words);
        const CLayout first = (*words.begin())->m_layout, last = (*(words.end() - 1))->m_layout;
        l->m_layout = Rect(first.pos.x, first.pos.y, last.pos.x + last.siz.sx - first.pos.x, first.siz.sy);
        return l;
    };
    CTextLine* beside = line({placed(docxtest::Word(L"uivohul", L"Liberation Serif", 10), 90, 40, 30, 11),
                              placed(docxtest::Word(L"hul", L"Liberation Serif", 10), 123, 40, 13, 11)});
    CTextLine* below = line({placed(docxtest::Word(L"M", L"Liberation Serif", 20), 57, 90, 18, 22),
                             placed(docxtest::Word(L"ortorfen", L"Liberation Serif", 10), 75.3f, 101, 35, 11),
                             placed(docxtest::Word(L"mi", L"Liberation Serif", 10), 113, 101, 9, 11)});
    auto page = docxtest::Page({docxtest::Flow({docxtest::Block(Rect(57, 40, 300, 72), {beside, below})})});
    auto* box = new CTextBox;
    box->m_pText = docxtest::Line({placed(docxtest::Word(L"Q", L"Liberation Serif", 40), 57, 33, 29, 45)});
    box->m_pText->m_layout = Rect(57, 33, 29, 45);
    page->m_vecTextBoxes.push_back(box);
    EXPECT_EQ(CPageWriter::getPageTextString(*page, 1), L"Quivohul hul Mortorfen mi\r\n\r\n");
}

// A block whose lines differ in text size (a slide's title over its
// subtitle) gives a line of plain text to each; lines of one size, or with
// only a larger initial, are one paragraph.
TEST_F(CPageWriterTest, WritesATitleAndItsSubtitleOnLinesOfTheirOwn) {
    CDocxWriter::setWritePageNumber(false);
    struct {
        float subtitleSize;
        const wchar_t* text;
    } cases[] = {{36, L"Big Text\r\nTwo words\r\n\r\n"}, {80, L"Big Text Two words\r\n\r\n"}};
    for (const auto& c : cases) {
        auto* flow = docxtest::Flow({docxtest::Block(
            Rect(300, 250, 360, 200),
            {docxtest::Line({docxtest::Word(L"Big", L"Arial", 96), docxtest::Word(L"Text", L"Arial", 96)}),
             docxtest::Line({docxtest::Word(L"Two", L"Arial", c.subtitleSize),
                             docxtest::Word(L"words", L"Arial", c.subtitleSize)})})});
        auto page = docxtest::Page({flow});
        EXPECT_EQ(CPageWriter::getPageTextString(*page, 1), c.text) << c.subtitleSize;
    }
}

CTextLine* Child(CTextLine* node, int k) {
    auto it = node->m_lstChildren.begin();
    std::advance(it, k);
    return static_cast<CTextLine*>(*it);
}

// Covered text stands behind the shapes painted after it and in front of
// those painted before, all of them behind the text of the flows.
TEST_F(CPageWriterTest, StacksCoveredTextByPaintingOrder) {
    auto page = docxtest::Page({TextFlow(L"body", 100)});
    // The flow's paragraph under the shapes, so that they stand behind the text.
    Child(Child(static_cast<CTextLine*>(page->m_lstTexts.front()), 0), 0)->m_layout = Rect(72, 100, 468, 20);
    const int orders[3] = {1, 5, 7};
    for (int k = 0; k < 3; ++k) {
        CGraphicsLine* shape = Shape(k + 1, CColor(200, 200, 250, 255), false, Rect(60, 90, 480, 40));
        shape->m_paintOrder = orders[k];
        page->m_vecGraphics.push_back(shape);
    }
    auto* box = new CTextBox;
    CTextWord* word = docxtest::Word(L"hidden", L"Arial", 40, 0);
    word->m_paintOrder = 3;
    box->m_pText = docxtest::Line({word});
    box->m_pText->m_layout = Rect(80, 95, 200, 45);
    box->m_layout = box->m_pText->m_layout;
    box->m_bCovered = true;
    page->m_vecTextBoxes.push_back(box);

    const std::wstring text = Write(*page, true, 1);
    // Shapes in painting order (-13, -11, -10), the box between the first two.
    const size_t hidden = text.find(L">hidden<");
    ASSERT_NE(hidden, std::wstring::npos);
    const size_t boxStart = text.rfind(L"<v:shape ", hidden);
    EXPECT_NE(text.substr(boxStart, text.find(L'>', boxStart) - boxStart).find(L"z-index:-12\""), std::wstring::npos);
    EXPECT_EQ(Count(text, L"z-index:-13"), 1u);
    EXPECT_EQ(Count(text, L"z-index:-11"), 1u);
    EXPECT_EQ(Count(text, L"z-index:-10"), 1u);
    EXPECT_LT(text.find(L"z-index:-13"), text.find(L"z-index:-11"));
    // Out of the flow: the body's paragraph holds only the flow's word.
    EXPECT_GT(text.find(L">body<"), text.find(L"</w:pict>", hidden));
}

}  // namespace
