// Slides: stacking order, shape ids, pictures left out, relationship part.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <regex>

#include "Common/CommonFunction.h"
#include "Platform/TempFolder.h"
#include "PptxLib/SlideWriter.h"
#include "tests/Support/PageBuilders.h"
#include "tests/Support/TestSupport.h"

using namespace PptxWriter;
using namespace nsPDFData;

namespace {

// Checks the slides that CSlideWriter::getPageString puts on disk. SetUp gives each test a
// temporary folder laid out like the ppt part of a package and installs a stub for measuring text;
// a test then fills a CTextPage, has it written as slide n, and reads the slide and its
// relationships back through Slide and Rels. The picture and shape counters belong to the test and
// go in by reference, so one job can run over several slides.
class CSlideWriterTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The measuring function hangs on a process-wide singleton, so it has to be in place
        // before a page with text is written, and TearDown sets it back to null to keep it from
        // reaching the tests that follow.
        ConvertData::GetInstance()->m_pGetStringWidth = filtertest::FakeMeasure;
        std::string pattern = WideToUtf8(GetTemporaryFolder()) + "/pptx-slide-XXXXXX";
        // mkdtemp overwrites the six X's in the buffer it is given, hence the writable string and
        // &pattern[0]; folder takes the name once the directory exists.
        ASSERT_NE(::mkdtemp(&pattern[0]), nullptr);
        folder = pattern;
        // Parents stand before their children in the list, so each call has a single level to add.
        // The media folder is needed as soon as a page holds a JPEG picture.
        for (const char* sub : {"/ppt", "/ppt/slides", "/ppt/slides/_rels", "/ppt/media"})
            ASSERT_TRUE(CreatePathDir(Utf8ToWide(folder + sub)));
    }
    void TearDown() override {
        ConvertData::GetInstance()->m_pGetStringWidth = nullptr;
        deletePathDir(Utf8ToWide(folder));
    }

    std::string Slide(int n) { return testsupport::ReadAll(folder + "/ppt/slides/slide" + std::to_string(n) + ".xml"); }
    std::string Rels(int n) {
        return testsupport::ReadAll(folder + "/ppt/slides/_rels/slide" + std::to_string(n) + ".xml.rels");
    }

    std::string folder;
};

// Builds a drawing of one horizontal segment, 10 long, with the given fill and paint position. The
// layout is filled in by hand, as nothing here derives it from the segment. Callers push the
// pointer into a page and do not delete it themselves.
CGraphicsLine* Shape(int seq, const CColor& fill, bool stroked) {
    auto* g = new CGraphicsLine;
    auto* s = new CLineObject;
    s->m_ptStart = {0, 0};
    s->m_ptEnd = {10, 0};
    s->m_bStroked = stroked;
    g->m_vecLines.push_back(s);
    g->m_fillColor = fill;
    g->m_seqNum = seq;
    g->m_layout.siz = {10, 1};
    return g;
}

// Builds a picture of four bytes. With jpeg set they are FF D8 FF E0, the way a JPEG file starts;
// without it the first byte differs, and that alone makes the writer leave the picture out.
// m_dataSize has to match the length of the array.
CImage* Picture(int seq, bool jpeg) {
    auto* image = new CImage;
    image->m_seqNum = seq;
    image->m_dataSize = 4;
    image->m_pData = new unsigned char[4]{static_cast<unsigned char>(jpeg ? 0xff : 0x89), 0xd8, 0xff, 0xe0};
    return image;
}

// The (kind, id) of each shape of the slide, in order: "Freeform 2" etc.
std::vector<std::string> Shapes(const std::string& slide) {
    std::vector<std::string> names;
    // Matches names made of one word and a number, such as "Freeform 2", so an entry named
    // otherwise is passed over. The first group is the id, the second the kind, the third the
    // number in the name.
    const std::regex name("<p:cNvPr id=\"([0-9]+)\" name=\"([A-Za-z]+) ([0-9]+)\"");
    for (std::sregex_iterator it(slide.begin(), slide.end(), name), end; it != end; ++it) {
        // The number in the name has to repeat the id. A mismatch fails the running test but the
        // loop goes on, so the caller still gets the full list to compare.
        EXPECT_EQ((*it)[1], (*it)[3]);
        names.push_back((*it)[2].str() + " " + (*it)[1].str());
    }
    return names;
}

}  // namespace

TEST_F(CSlideWriterTest, EmptyPageGivesTheGroupAloneAndTheLayoutRelationship) {
    CTextPage page;
    // shapes holds the next free id, so the first shape of a job becomes number 2; pictures holds
    // how many image files the job has written so far.
    long pictures = 0, shapes = 2;
    ASSERT_TRUE(CSlideWriter::getPageString(page, Utf8ToWide(folder), pictures, shapes, 1, 1));
    // Comparing with SlideText of an empty body shows that the page adds nothing of its own; the
    // check after it pins the place where shapes would go, between the group's properties and the
    // end of the tree.
    EXPECT_EQ(Slide(1), WideToUtf8(CSlideWriter::SlideText(L"")));
    EXPECT_NE(Slide(1).find("\t\t\t</p:grpSpPr>\n\t\t</p:spTree>"), std::string::npos);
    EXPECT_EQ(Rels(1),
              "<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\"?>\n<Relationships "
              "xmlns=\"http://schemas.openxmlformats.org/package/2006/relationships\">\n\t<Relationship Id=\"rId1\" "
              "Type=\"http://schemas.openxmlformats.org/officeDocument/2006/relationships/slideLayout\" "
              "Target=\"../slideLayouts/slideLayout1.xml\"/>\n</Relationships>");
    // No shape was written, so the counter must not move.
    EXPECT_EQ(shapes, 2);
}

// Every drawable keeps paint order, a white fill too (one painted over a
// frame stays above it); every shape takes the next id of the job's
// counter, frames included.
TEST_F(CSlideWriterTest, StacksByPaintOrderAndNumbersEveryShapeOnce) {
    CTextPage page;
    // The shapes go in as 5, 9, 7, 8 and the picture as 6, so neither the order of insertion nor
    // the kind of object can yield the expected stacking by chance.
    page.m_vecGraphics.push_back(Shape(5, CColor(0, 0, 0, 255), true));
    page.m_vecGraphics.push_back(Shape(9, CColor(255, 255, 255, 255), false));   // white, no outline: painted last
    page.m_vecGraphics.push_back(Shape(7, CColor(255, 255, 254.9, 255), false));  // not white
    page.m_vecGraphics.push_back(Shape(8, CColor(255.7, 255, 255, 255), true));   // outlined
    page.m_lstImages.push_back(Picture(6, true));
    // Its paint number 3 would put it first. As the list below starts with "Freeform 2", a picture
    // that is left out takes no id.
    page.m_lstImages.push_back(Picture(3, false));  // no JPEG data: left out
    auto* flow = new CTextLine(CTextBase::emFlow);
    flow->m_lstChildren.push_back(filtertest::Node(
        CTextBase::emBlock, {filtertest::Line({filtertest::Word(L"hello", 10, 10, 20, 12)})}));
    auto* tableBlock = new CTextLine(CTextBase::emBlock);
    tableBlock->m_lstChildren.push_back(new CLogicTable({0, 10}, {0, 10}));
    flow->m_lstChildren.push_back(tableBlock);
    page.m_lstTexts.push_back(flow);

    long pictures = 0, shapes = 2;
    ASSERT_TRUE(CSlideWriter::getPageString(page, Utf8ToWide(folder), pictures, shapes, 1, 1));
    // By paint number: 5 is Freeform 2, 6 is Picture 3, 7 and 8 are Freeform 4 and 5, and the
    // white shape 9 is Freeform 6. The flow's text box and table follow with 7 and 8, which leaves
    // the counter at 9.
    EXPECT_EQ(Shapes(Slide(1)), (std::vector<std::string>{"Freeform 2", "Picture 3", "Freeform 4", "Freeform 5",
                                                           "Freeform 6", "TextBox 7", "object 8"}));
    EXPECT_EQ(shapes, 9);
    EXPECT_EQ(pictures, 1);
    EXPECT_TRUE(testsupport::Exists(folder + "/ppt/media/1image.jpeg"));
    EXPECT_FALSE(testsupport::Exists(folder + "/ppt/media/2image.jpeg"));

    // The counters run on into the next slide.
    CTextPage next;
    next.m_lstImages.push_back(Picture(1, true));
    // The last two arguments are the slide's number and the number of slides. Image files are
    // numbered over the whole job, so this slide's first picture is 2image.jpeg and cannot
    // overwrite the one from slide 1.
    ASSERT_TRUE(CSlideWriter::getPageString(next, Utf8ToWide(folder), pictures, shapes, 2, 2));
    EXPECT_EQ(Shapes(Slide(2)), (std::vector<std::string>{"Picture 9"}));
    EXPECT_TRUE(testsupport::Exists(folder + "/ppt/media/2image.jpeg"));
    EXPECT_NE(Rels(2).find("Target=\"../media/2image.jpeg\""), std::string::npos);
}

// A watermark painted before the text stands behind it, a stamp painted
// after it above it; turned text of a right angle keeps its place before it.
TEST_F(CSlideWriterTest, AslantTextStandsWhereItWasPainted) {
    // Makes a box with one word, turned by the given angle. The paint number sits on the word, not
    // on the box, so that is where the writer has to look for it.
    auto boxOf = [](const wchar_t* text, int seq, float degrees) {
        CTextWord* word = filtertest::Word(text, 100, 100, 40, 12);
        word->m_seqNum = seq;
        auto* box = new CTextBox;
        box->m_pText = filtertest::Line({word});
        const float radians = degrees / 180.0f * 3.14159265f;
        box->m_matrix.a = std::cos(radians);
        box->m_matrix.b = std::sin(radians);
        box->m_matrix.c = -std::sin(radians);
        box->m_matrix.d = std::cos(radians);
        return box;
    };
    CTextPage page;
    CTextWord* body = filtertest::Word(L"body", 10, 10, 20, 12);
    body->m_seqNum = 5;
    auto* flow = new CTextLine(CTextBase::emFlow);
    flow->m_lstChildren.push_back(filtertest::Node(CTextBase::emBlock, {filtertest::Line({body})}));
    page.m_lstTexts.push_back(flow);
    page.m_vecTextBoxes.push_back(boxOf(L"stamp", 9, 315.5f));
    page.m_vecTextBoxes.push_back(boxOf(L"watermark", 2, 315.5f));
    // Painted last of all, at 10, but a right angle is not aslant: the box is written ahead of the
    // flow whatever its number. The stamp at 9 and the watermark at 2 are placed against the
    // body's 5.
    page.m_vecTextBoxes.push_back(boxOf(L"sideways", 10, 90));
    long pictures = 0, shapes = 2;
    ASSERT_TRUE(CSlideWriter::getPageString(page, Utf8ToWide(folder), pictures, shapes, 1, 1));
    const std::string slide = Slide(1);
    std::vector<size_t> at;
    for (const char* text : {"watermark", "sideways", "body", "stamp"}) {
        at.push_back(slide.find(std::string("<a:t>") + text + "</a:t>"));
        ASSERT_NE(at.back(), std::string::npos) << text;
    }
    EXPECT_TRUE(std::is_sorted(at.begin(), at.end()));
    // The attribute counts in 60000ths of a degree: 315 gives 18900000 and 316 gives 18960000, so
    // the prefix holds whichever way the half degree is rounded.
    EXPECT_NE(slide.find("rot=\"189"), std::string::npos);  // 315 or 316 degrees clockwise: rising
}

TEST_F(CSlideWriterTest, ShapeWithoutSegmentsSortsBySequenceNumber) {
    CTextPage page;
    auto* empty = new CGraphicsLine;
    empty->m_seqNum = 4;
    page.m_vecGraphics.push_back(empty);
    page.m_vecGraphics.push_back(Shape(2, CColor(0, 0, 0, 255), true));
    long pictures = 0, shapes = 2;
    ASSERT_TRUE(CSlideWriter::getPageString(page, Utf8ToWide(folder), pictures, shapes, 1, 1));
    // The drawn shape has the lower number, 2, and so gets the first id. Had the shape without
    // segments been sorted ahead of it, this would read "Freeform 3".
    EXPECT_EQ(Shapes(Slide(1)), (std::vector<std::string>{"Freeform 2"}));
    EXPECT_EQ(shapes, 4);  // the empty shape used up its id
}

TEST_F(CSlideWriterTest, RelationshipTargetsAreCompletedAndEscaped) {
    const RelationVector entries = {{1UL, L"www.example.com/a?b=1&c=\"2\""},
                                    {1UL, L"https://example.com"},
                                    {2UL, L"someone@example.com"},
                                    {3UL, L"7"},
                                    {9UL, L"odd"},
                                    {0UL, L"3image"}};
    const std::wstring text = CSlideWriter::RelationshipsText(entries);
    const std::wstring rel = L"Type=\"http://schemas.openxmlformats.org/officeDocument/2006/relationships/";
    for (const std::wstring& expected :
         {L"<Relationship Id=\"rId2\" " + rel + L"hyperlink\" Target=\"http://www.example.com/a?b=1&amp;c=&quot;2&quot;\" "
                                             L"TargetMode=\"External\"/>",
          L"<Relationship Id=\"rId3\" " + rel + L"hyperlink\" Target=\"https://example.com\" TargetMode=\"External\"/>",
          L"<Relationship Id=\"rId4\" " + rel + L"hyperlink\" Target=\"mailto:someone@example.com\" "
                                             L"TargetMode=\"External\"/>",
          L"<Relationship Id=\"rId5\" " + rel + L"slide\" Target=\"slide7.xml\"/>",
          L"<Relationship Id=\"rId7\" " + rel + L"image\" Target=\"../media/3image.jpeg\"/>"}) {
        EXPECT_NE(text.find(expected), std::wstring::npos) << WideToUtf8(expected);
    }
    // Entry i, counted from 0, is rId(i + 2), as rId1 is the layout. The unknown kind 9 at index 4
    // writes nothing yet keeps its number, so the image after it is still rId7 and references to
    // it hold.
    EXPECT_EQ(text.find(L"rId6"), std::wstring::npos);
}

TEST_F(CSlideWriterTest, JumpsOutsideTheJobStayUnlinked) {
    CTextPage page;
    CTextWord* in = filtertest::Word(L"in", 10, 10, 10, 12);
    in->m_hyperLink = {3, L"2"};
    CTextWord* out = filtertest::Word(L"out", 30, 10, 10, 12);
    out->m_hyperLink = {3, L"3"};
    auto* flow = new CTextLine(CTextBase::emFlow);
    flow->m_lstChildren.push_back(filtertest::Node(CTextBase::emBlock, {filtertest::Line({in, out})}));
    page.m_lstTexts.push_back(flow);
    long pictures = 0, shapes = 2;
    // Slide 1 of a job of 2: the jump to slide 2 has a target, the jump to slide 3 has none. The
    // second word must stay as plain text, without a click action and without a relationship to a
    // slide that is not in the package.
    ASSERT_TRUE(CSlideWriter::getPageString(page, Utf8ToWide(folder), pictures, shapes, 1, 2));
    const std::string slide = Slide(1);
    size_t clicks = 0;
    for (size_t at = slide.find("hlinkClick"); at != std::string::npos; at = slide.find("hlinkClick", at + 1)) ++clicks;
    EXPECT_EQ(clicks, 1u);
    EXPECT_NE(Rels(1).find("Id=\"rId2\""), std::string::npos);
    EXPECT_NE(Rels(1).find("Target=\"slide2.xml\""), std::string::npos);
    EXPECT_EQ(Rels(1).find("slide3.xml"), std::string::npos);
}
