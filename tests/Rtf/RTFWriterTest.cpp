/*
 * Builds small page trees by hand, runs them through CRTFWriter and compares the RTF it produces
 * with exact strings or fragments. Text is nested as flow, block, paragraph, line, word, while
 * pictures, graphics and text boxes hang on the page beside it. Most tests pass their pages to a
 * helper that runs initConvert, writePage per page and writeRTFFile in that order, frees the pages
 * and returns the document; the tab stop tests call a static method on a lone paragraph instead.
 * Layout values are in points and the RTF mostly in twips, so an expected number is usually the
 * input times 20.
 */
#include "RtfLib/RTFWriter.h"

#include <gtest/gtest.h>

#include <cmath>

#include "Common/CommonFunction.h"
#include "tests/Support/TempDir.h"
#include "tests/Support/PageBuilders.h"
#include "tests/Support/TestSupport.h"

using namespace nsPDFData;
using filtertest::Line;
using filtertest::Node;

namespace {

// A word as the layout leaves it: Arial 12, black, no blank after it.
CTextWord* Word(const std::wstring& text, float x = 72, float y = 72) {
    CTextWord* word = filtertest::MeasuredWord(text, x, y, 12);
    word->m_font.m_familyName = L"Arial";
    word->m_spaceCount = 0;
    return word;
}

// The node type for a paragraph is emSection, which is not an RTF section: it is each emFlow that
// the writer turns into a \sectd. Paragraphs must sit in a block and blocks in a flow, or the text
// takes another path, as the box holding a bare line shows further down.
CTextLine* Paragraph(std::initializer_list<CTextLine*> lines) { return Node(CTextBase::emSection, lines); }
CTextLine* Block(std::initializer_list<CTextLine*> paragraphs) { return Node(CTextBase::emBlock, paragraphs); }
CTextLine* Flow(std::initializer_list<CTextLine*> blocks) { return Node(CTextBase::emFlow, blocks); }

// The default size gives \paperw12240 and \paperh15840 (612 x 20 and 792 x 20). The page is a raw
// pointer; whoever builds one hands it to Job or deletes it.
CTextPage* Page(float w = 612, float h = 792) {
    auto* page = new CTextPage();
    page->m_layout.siz = {w, h};
    return page;
}

// m_dataSize has to match the length of the array. These four bytes are enough for the writer to
// give the picture a frame, whereas the two-byte buffer in the shapes test gets none.
CImage* Jpeg(float x, float y, float w, float h) {
    auto* image = new CImage();
    image->m_dataSize = 4;
    image->m_pData = new unsigned char[4]{0xFF, 0xD8, 0xFF, 0xD9};
    image->m_layout = filtertest::Rect(x, y, w, h);
    return image;
}

// A horizontal stroke 100 pt long. Both control points lie on the start point, so the object
// describes a straight line, and the layout gives it a height of 1 although the line itself has
// none.
CGraphicsLine* Rule(float x, float y) {
    auto* g = new CGraphicsLine();
    auto* s = new CLineObject();
    s->m_ptStart = s->m_ptCtrl1 = s->m_ptCtrl2 = {x, y};
    s->m_ptEnd = {x + 100, y};
    s->m_bStroked = true;
    g->m_vecLines.push_back(s);
    g->m_bFilled = false;
    g->m_layout = filtertest::Rect(x, y, 100, 1);
    return g;
}

// The angle is in radians and fills the matrix as a plain rotation: 0 gives the identity, a
// quarter turn gives a and d near 0, b near 1 and c near -1. The layout rectangle stays the same
// whatever the angle.
CTextBox* Box(CTextBase* text, float angle) {
    auto* box = new CTextBox();
    box->m_pText = text;
    box->m_layout = filtertest::Rect(100, 100, 50, 20);
    box->m_matrix.a = std::cos(angle);
    box->m_matrix.b = std::sin(angle);
    box->m_matrix.c = -std::sin(angle);
    box->m_matrix.d = std::cos(angle);
    return box;
}

// Writes the pages as one job and returns the document.
std::string Job(std::initializer_list<CTextPage*> pages) {
    // Declared before the writer, so it is destroyed after it and the folder outlives the object
    // that writes into it.
    TempDir dir;
    CRTFWriter writer;
    writer.initConvert(static_cast<int>(pages.size()), woFlow, Utf8ToWide(dir.path() + "/job.rtf"), L"", L"",
                       filtertest::FakeMeasure);
    int k = 0;
    // Page numbers start at 1 and reach the output as PageMark1, PageMark2 and so on, which Mark()
    // expects.
    for (CTextPage* page : pages) writer.writePage(*page, ++k);
    // The file is read back from the path given to initConvert; the folder passed here does not
    // name it.
    EXPECT_TRUE(writer.writeRTFFile(dir.wpath()));
    // Job takes over the pages. A test must not touch a page, or anything it hung on it, after
    // this call.
    for (CTextPage* page : pages) delete page;
    const std::string file = testsupport::ReadAll(dir.path() + "/job.rtf");
    // The bytes on disk must equal the document in memory, so a test that checks the returned
    // string checks the file as well.
    EXPECT_EQ(file, writer.document());
    return file;
}

// The content of the document: what follows the first page's paper size.
std::string Content(const std::string& document) {
    // The search takes the first \paperh because later pages may write their own. The blank that
    // follows its number ends the document's preamble.
    const size_t at = document.find("\\paperh");
    const size_t blank = document.find(' ', at);
    // The length drops two characters more than the blank's offset: the blank itself and the brace
    // that closes the whole document. Expected strings therefore carry no final brace.
    return document.substr(blank + 1, document.size() - blank - 2);
}

// Stands between the font table and the colour table. The text does not depend on the page's
// content, so a change to the writer's styles has to be repeated here.
const char kStyleSheet[] =
    "{\\stylesheet{\\sqformat\\spriority1 Normal}{\\s1\\sbasedon0\\sqformat\\spriority1 Body Text}"
    "{\\s2\\sbasedon0\\sqformat\\spriority1 List Paragraph}{\\s3\\sbasedon0\\sqformat\\spriority1 Table Paragraph}}";

}  // namespace

// The bookmark at the top of a page, where page jumps land.
std::string Mark(int page) {
    // Start and end touch, so the bookmark covers no text and marks a mere position.
    const std::string name = "PageMark" + std::to_string(page);
    return "{\\*\\bkmkstart " + name + "}{\\*\\bkmkend " + name + "}";
}

TEST(CRTFWriterTest, WritesAOneWordDocumentByteForByte) {
    CTextPage* page = Page();
    page->m_lstTexts.push_back(Flow({Block({Paragraph({Line({Word(L"Hi")})})})}));
    // How the numbers arise: a 12 pt font is \fs24 because RTF counts font sizes in half-points,
    // and black is \cf1 because the colour table opens with an empty entry that takes index 0.
    EXPECT_EQ(Job({page}), std::string("{\\rtf1\\ansi\\ansicpg936 {\\fonttbl {\\f0\\fnil\\fcharset0 Arial;}}") +
                               kStyleSheet +
                               "{\\colortbl ;\\red0\\green0\\blue0;}\\jexpand\\dntblnsbdb\\viewkind1"
                               "\\margl0\\margr0\\margt0\\margb0\\paperw12240\\paperh15840 \\sectd\\sbknone"
                               "{\\*\\bkmkstart PageMark1}{\\*\\bkmkend PageMark1}\\pard"
                               "\\f0\\fs24\\cf1\\b0\\i0\\charscalex100\\expnd0\\expndtw0 Hi\\par}");
}

// The letters' and blanks' spacing that a scale carries is written as
// that scale alone.
TEST(CRTFWriterTest, WritesTheScalesThatCarrySpacing) {
    // Each call builds a fresh page, since Job frees the one it is given. Only the two scales
    // vary; the spacing of -0.25 pt for the letters and -0.5 pt for the blank stays set in both
    // calls.
    auto line = [](int letterScale, int blankScale) {
        CTextWord* first = Word(L"Hi");
        first->m_charSpacing = -0.25f;
        first->m_spaceCount = 1;
        first->m_spaceSpacing = -0.5f;
        first->m_letterScale = letterScale;
        first->m_blankScale = blankScale;
        CTextPage* page = Page();
        page->m_lstTexts.push_back(Flow({Block({Paragraph({Line({first, Word(L"Yo", 100)})})})}));
        return Content(Job({page}));
    };
    // A scale of 0 means none was chosen, so the spacing itself is written: -0.25 pt becomes
    // \expndtw-5 and -0.5 pt becomes \expndtw-10. Of the two blanks that end the expected string,
    // the first closes the control word and the second is the text.
    const std::string spaced = line(0, 0);
    EXPECT_NE(spaced.find("\\charscalex100\\expnd0\\expndtw-5 Hi\\charscalex100\\expnd-2\\expndtw-10  "),
              std::string::npos)
        << spaced;
    // The word still holds both spacings, yet each \expndtw is 0: writing them beside the scales
    // would tighten the text twice.
    const std::string scaled = line(95, 80);
    EXPECT_NE(scaled.find("\\charscalex95\\expnd0\\expndtw0 Hi\\charscalex80\\expnd0\\expndtw0  "),
              std::string::npos)
        << scaled;
}

TEST(CRTFWriterTest, PagesSectionsAndColumns) {
    // The blocks span 50 to 250 and 300 to 500, so each is \colw4000 (200 x 20) and the gap
    // between them is \colsr1000 (50 x 20). It is a lambda because every case needs its own tree:
    // Job frees the last one.
    auto twoColumns = [] {
        CTextLine* left = Block({Paragraph({Line({Word(L"L", 50)})})});
        CTextLine* right = Block({Paragraph({Line({Word(L"R", 300)})})});
        left->m_layout = filtertest::Rect(50, 72, 200, 20);
        right->m_layout = filtertest::Rect(300, 72, 200, 20);
        auto* flow = new CTextLine(CTextBase::emFlow);
        flow->m_lstChildren = {left, right};
        return flow;
    };
    // The character formatting expected before a word. Its closing blank ends the last control
    // word and is not part of the text.
    const std::string run = "\\f0\\fs24\\cf1\\b0\\i0\\charscalex100\\expnd0\\expndtw0 ";
    struct Case {
        const char* name;
        std::string expected;
        std::string content;
    };
    std::vector<Case> cases;
    {
        CTextPage* first = Page();
        CTextPage* second = Page();
        // A page with nothing on it still yields a bookmark and one empty paragraph, so the page
        // exists in the result. Here the second page's paper size comes before its bookmark; on a
        // page with text, as in the next case, it comes after.
        cases.push_back({"empty pages",
                         "\\sectd\\sbknone" + Mark(1) + "\\pard\\par\\sect\\sectd\\sbkpage\\paperw12240\\paperh15840" +
                             Mark(2) + "\\pard\\par",
                         Content(Job({first, second}))});
    }
    {
        CTextPage* page = Page();
        page->m_lstTexts.push_back(twoColumns());
        // After a page with two columns the first flow here must write \cols1 with the full width,
        // 595 x 20 = 11900. The flows that follow on the same page start with \sbknone and need no
        // reset, as the column count no longer changes.
        CTextPage* next = Page(595, 842);
        next->m_lstTexts.push_back(Flow({Block({Paragraph({Line({Word(L"A")})})})}));
        next->m_lstTexts.push_back(Flow({Block({Paragraph({Line({Word(L"B")})})})}));
        // A blank flow has no children. It becomes a section with one empty paragraph whose space
        // before is 6 x 20 = 120.
        auto* blank = new CTextLine(CTextBase::emFlow);
        blank->m_bBlank = true;
        blank->m_spaceBefore = 6;
        next->m_lstTexts.push_back(blank);
        cases.push_back({"columns, then three flows with a reset",
                         "\\sectd\\sbknone" + Mark(1) + "\\cols2\\colno1\\colw4000\\colsr1000\\colno2\\colw4000\\pard" + run +
                             "L\\par\\column\\pard" + run + "R\\par" +
                             "\\sect\\sectd\\sbkpage" + Mark(2) + "\\paperw11900\\paperh16840\\cols1\\colno1\\colw11900\\pard" + run +
                             "A\\par\\sect\\sectd\\sbknone\\pard" + run +
                             "B\\par\\sect\\sectd\\sbknone\\pard\\sb120\\par",
                         Content(Job({page, next}))});
    }
    {
        // The layout found the first column's paragraph running on into the
        // second, and set the columns inside margins around their text.
        CTextPage* page = Page();
        CTextLine* flow = twoColumns();
        // The two flags work as a pair: m_bRunsOn on the last paragraph of the left column leaves
        // out its \par before \column, and m_bContinues on the first paragraph of the right column
        // leaves out its \pard. The reader then sees one paragraph across the break.
        static_cast<CTextLine*>(static_cast<CTextLine*>(flow->m_lstChildren.front())->m_lstChildren.back())
            ->m_bRunsOn = true;
        static_cast<CTextLine*>(static_cast<CTextLine*>(flow->m_lstChildren.back())->m_lstChildren.front())
            ->m_bContinues = true;
        // The margins follow from the columns' outer edges: 50 pt on the left is 1000, and 612 -
        // 500 = 112 pt on the right is 2240.
        flow->m_bColumnsAtText = true;
        page->m_lstTexts.push_back(flow);
        // Every section of the page takes those margins.
        cases.push_back({"a paragraph that runs on into the next column",
                         "\\sectd\\marglsxn1000\\margrsxn2240\\sbknone" + Mark(1) +
                             "\\cols2\\colno1\\colw4000\\colsr1000\\colno2\\colw4000\\pard" +
                             run + "L\\column" + run + "R\\par",
                         Content(Job({page}))});
    }
    for (const Case& c : cases) EXPECT_EQ(c.content, c.expected) << c.name;
}

// A heading, and the blank room below it, keeps with the next paragraph.
TEST(CRTFWriterTest, HeadingAndTheRoomBelowItKeepWithTheNext) {
    CTextLine* heading = Paragraph({Line({Word(L"Bugs")})});
    heading->m_bKeepNext = true;
    // A paragraph without lines that stands for empty height. Its exact spacing of 10 pt is
    // written as \sl-200, where the minus sign marks an exact height.
    auto* room = new CTextLine(CTextBase::emSection);
    room->m_bBlank = true;
    room->m_bKeepNext = true;
    room->m_lineMode = lmExact;
    room->m_lineSpacing = 10;
    CTextPage* page = Page();
    page->m_lstTexts.push_back(Flow({Block({heading, room, Paragraph({Line({Word(L"Report")})})})}));
    const std::string content = Content(Job({page}));
    const std::string run = "\\f0\\fs24\\cf1\\b0\\i0\\charscalex100\\expnd0\\expndtw0 ";
    // Both the heading and the room carry \keepn. With it on the heading alone, a page break could
    // fall between the room and "Report". The last paragraph starts from a plain \pard, so the
    // setting does not spread further.
    EXPECT_NE(content.find("\\pard\\keepn" + run + "Bugs\\par\\pard\\sl-200\\slmult0\\keepn\\par\\pard" + run + "Report"),
              std::string::npos)
        << content;
}

TEST(CRTFWriterTest, ShapesStandBehindTheBreakAndNumberOnFromTheGraphics) {
    CTextPage* first = Page();
    first->m_lstImages.push_back(Jpeg(10, 10, 100, 50));
    // This picture must leave no trace: the check on page 1 finds exactly one shape.
    auto* noJpeg = new CImage();
    noJpeg->m_dataSize = 2;
    noJpeg->m_pData = new unsigned char[2]{1, 2};
    first->m_lstImages.push_back(noJpeg);
    CTextPage* second = Page();
    for (int i = 0; i < 3; ++i) second->m_vecGraphics.push_back(Rule(10, 100 + 10 * i));
    second->m_lstImages.push_back(Jpeg(10, 10, 100, 50));
    second->m_lstImages.push_back(Jpeg(10, 70, 100, 50));
    // Its text is a block, which the writer sets inside the frame; the next box holds a bare line,
    // whose word is left out while the frame remains.
    second->m_vecTextBoxes.push_back(Box(Block({Paragraph({Line({Word(L"Up")})})}), 3.14159265f / 2));
    second->m_vecTextBoxes.push_back(Box(Line({Word(L"Lost")}), 0));
    second->m_lstTexts.push_back(Flow({Block({Paragraph({Line({Word(L"Text")})})})}));
    const std::string content = Content(Job({first, second}));

    // Page 1 has pictures and no text: its break, then the one JPEG frame.
    EXPECT_EQ(content.rfind("\\sectd\\sbknone\n{\\shp{\\*\\shpinst", 0), 0u) << content.substr(0, 200);
    const size_t page2 = content.find("\\sect\\sectd\\sbkpage");
    ASSERT_NE(page2, std::string::npos);
    // The first and the last match being at the same place proves there is only one shape on the
    // page.
    EXPECT_EQ(content.substr(0, page2).find("{\\shp{"), content.substr(0, page2).rfind("{\\shp{"));
    // A picture alone fills the page, so the empty paragraph that a page with nothing on it
    // receives is not written here.
    EXPECT_EQ(content.substr(0, page2).find("\\pard\\par"), std::string::npos);
    // Page 2: the shapes between "\sbkpage" and "\paperw".
    EXPECT_EQ(content.compare(page2, 26, "\\sect\\sectd\\sbkpage\n{\\shp "), 0) << content.substr(page2, 60);
    const std::string rest = content.substr(page2);
    const size_t paper = rest.find("\\paperw12240");
    // Numbers run through the page's graphics (0 to 2), then its pictures (3 and 4), then its text
    // boxes (5 and 6), starting at 0 again on this page. The line break after each number keeps
    // \shpz1 from matching a longer one. A missing number gives npos, which fails the comparison
    // too.
    for (const char* z : {"\\shpz0\n", "\\shpz2\n", "\\shpz3\n", "\\shpz4\n", "\\shpz5\n", "\\shpz6\n"})
        EXPECT_LT(rest.find(z), paper) << z;
    // The upright text of a quarter-turned box reads top to bottom; a box
    // whose text is no block is an empty frame.
    const size_t up = rest.find("\\shpz5\n");
    const size_t lost = rest.find("\\shpz6\n");
    EXPECT_NE(rest.substr(up, lost - up).find("{\\sn txflTextFlow}{\\sv 3}"), std::string::npos);
    EXPECT_NE(rest.substr(up, lost - up).find(" Up\\par}}}"), std::string::npos);
    EXPECT_EQ(rest.find("Lost"), std::string::npos);
    // Searching from the last shape's number shows that this frame closes straight after its
    // paragraph settings, with no text in between.
    EXPECT_NE(rest.find("\\itap0 }}}", lost), std::string::npos);
}

TEST(CRTFWriterTest, TablesInFlowsAndCells) {
    // The lists are boundaries, not sizes: three row edges make two rows of 20 pt (\trrh-400), and
    // three column edges make two columns, the first from \trleft1440 to \cellx2880.
    auto* table = new CLogicTable({100, 120, 140}, {72, 144, 216});
    table->m_layout = filtertest::Rect(72, 100, 144, 40);
    auto* cell = new CLogicUnitCell();
    // Row and column indices count from 1 and include the last one, so this cell is merged over
    // both rows. The writer marks it \clvmgf in the first row and \clvmrg in the second.
    cell->m_firstRow = 1;
    cell->m_lastRow = 2;
    cell->m_firstCol = cell->m_lastCol = 1;
    // Index 2 of the border arrays is the top edge, written as \clbrdrt. A width of 1 pt becomes
    // \brdrw20.
    cell->m_border.m_color[2] = CColor(255, 0, 0, 255);
    cell->m_border.m_width[2] = 1;
    cell->m_pContent = Block({Paragraph({Line({Word(L"one")}), Line({Word(L"two")})}),
                              Paragraph({Line({Word(L"three")})})});
    table->m_vecCells.push_back(cell);
    // Row 3 lies past the table's two rows, so the cell is dropped and "gone" appears nowhere in
    // the expected text.
    auto* outside = new CLogicUnitCell();
    outside->m_firstRow = outside->m_lastRow = 3;
    outside->m_firstCol = outside->m_lastCol = 1;
    outside->m_pContent = Block({Paragraph({Line({Word(L"gone")})})});
    table->m_vecCells.push_back(outside);
    // A single row edge encloses no row. The table adds no \trowd, only the closing paragraph
    // settings that follow any table here, which is why they stand twice at the end of the
    // expected string.
    auto* flat = new CLogicTable({100}, {72, 144});

    auto* paragraph = new CTextLine(CTextBase::emSection);
    paragraph->m_lstChildren = {table, flat};
    CTextPage* page = Page();
    page->m_lstTexts.push_back(Flow({Block({paragraph})}));
    const std::string document = Job({page});
    const std::string content = Content(document);
    const std::string run = "\\f0\\fs24\\cf1\\b0\\i0\\charscalex100\\expnd0\\expndtw0 ";
    // Inside a cell the lines of a paragraph are kept apart by \par, and the last line ends in
    // \cell instead. The merged cell's text is repeated in its second row.
    EXPECT_EQ(content,
              "\\sectd\\sbknone" + Mark(1) + "\\pard\\sl-20\\slmult0\\par\\pard"
              "\n\\trowd\\irow0\\trgaph0\\trrh-400\\trql\\trleft1440"
              "\n\\clvmgf\n\\clvertalt\\clbrdrt\\brdrs\\brdrcf2\\brdrw20\n\n\\cltxlrtb\\cellx2880 \\pard\\intbl" +
                  run + "one\\par" + run + "two\\par\\pard\\intbl" + run + "three\\cell\\row" +
                  "\n\\trowd\\irow1\\trgaph0\\trrh-400\\trql\\trleft1440"
                  "\n\\clvmrg\n\\clvertalt\\clbrdrt\\brdrs\\brdrcf2\\brdrw20\n\n\\cltxlrtb\\cellx2880 \\pard\\intbl" +
                  run + "one\\par" + run + "two\\par\\pard\\intbl" + run + "three\\cell\\row" +
                  "\\pard\\pard\\sl-20\\slmult0\\pard\\pard\\sl-20\\slmult0");
    // The border's red is the second colour in the table, matching \brdrcf2. This looks at the
    // whole document because Content() cuts the colour table off.
    EXPECT_NE(document.find("{\\colortbl ;\\red0\\green0\\blue0;\\red255\\green0\\blue0;}"), std::string::npos);
}

// A table that starts a section stands below a paragraph of 1 pt (not
// the default line LibreOffice would set there), the paragraph after it,
// which carries the section's break, takes 1 pt too, and a table reaching
// the page's foot is shortened, every row alike, to leave those two points
// and its bottom border on the page; a table that ends above the foot keeps
// its rows, and one after a paragraph has no paragraph of its own above it.
TEST(CRTFWriterTest, ATableAtThePageFootKeepsItsLastRowOnThePage) {
    // Builds a paragraph holding a table of two equal rows with one merged cell. Index 3 of the
    // border arrays is the bottom edge, whose width counts towards the height that must fit.
    auto table = [](float top, float bottom, float border) {
        auto* t = new CLogicTable({top, (top + bottom) / 2, bottom}, {72, 144});
        t->m_layout = filtertest::Rect(72, top, 72, bottom - top);
        auto* cell = new CLogicUnitCell();
        cell->m_firstRow = 1;
        cell->m_lastRow = 2;
        cell->m_firstCol = cell->m_lastCol = 1;
        cell->m_border.m_color[3] = CColor(0, 0, 0, 255);
        cell->m_border.m_width[3] = border;
        t->m_vecCells.push_back(cell);
        auto* paragraph = new CTextLine(CTextBase::emSection);
        paragraph->m_lstChildren = {t};
        return paragraph;
    };
    const std::string mark = "\\pard\\sl-20\\slmult0";
    // In the third case the border is 0, so 92 pt lose only 2 pt: 90 pt over two rows is 45 pt
    // each, or 900 twips. The second case ends 12 pt above the foot and keeps its 90 pt rows, 1800
    // twips.
    const struct {
        const char* name;
        float top, bottom, border;
        bool first;
        const char* rows;
    } cases[] = {
        // 92 pt of rows end at the foot: 88 pt are kept, 1 pt for each
        // paragraph and 2 pt for the border.
        {"at the foot", 700, 792, 2, true, "\\trrh-880\\trrh-880"},
        {"above the foot", 600, 780, 2, true, "\\trrh-1800\\trrh-1800"},
        {"after a paragraph", 700, 792, 0, false, "\\trrh-900\\trrh-900"},
    };
    for (const auto& c : cases) {
        CTextPage* page = Page();
        CTextLine* block = c.first ? Block({table(c.top, c.bottom, c.border)})
                                   : Block({Paragraph({Line({Word(L"Form")})}), table(c.top, c.bottom, c.border)});
        page->m_lstTexts.push_back(Flow({block}));
        // A second flow is needed so that a section break follows the table; the checks below look
        // for the 1 pt paragraph that carries it.
        page->m_lstTexts.push_back(Flow({Block({Paragraph({Line({Word(L"next")})})})}));
        const std::string content = Content(Job({page}));
        std::string rows;
        // Collects the row heights in order. The cut runs to the next backslash, searched from one
        // past the match so that it does not stop at the control word's own.
        for (size_t at = content.find("\\trrh-"); at != std::string::npos; at = content.find("\\trrh-", at + 1))
            rows += content.substr(at, content.find('\\', at + 1) - at);
        EXPECT_EQ(rows, c.rows) << c.name;
        // The result is compared with c.first, so the 1 pt paragraph must be there when the table
        // starts the section and must be absent when "Form" stands above it.
        EXPECT_EQ(content.find("\\sbknone" + Mark(1) + mark + "\\par\\pard\n\\trowd") != std::string::npos, c.first)
            << c.name << ": " << content;
        EXPECT_NE(content.find("\\row\\pard" + mark + "\\sect\\sectd\\sbknone"), std::string::npos)
            << c.name << ": " << content;
    }
}

TEST(CRTFWriterTest, OutsideTextCannotInjectControlWords) {
    CTextPage* page = Page();
    // Each piece of text is treated by where it goes: word text has its braces and backslash
    // escaped, the font name also loses its semicolon, which would end the entry in the font
    // table, and the link target is percent-encoded, for example } as %7D.
    CTextWord* word = Word(L"a{b}c\\par");
    word->m_font.m_familyName = L"X;}{\\rtf1 Evil";
    word->m_hyperLink.m_linkType = 1;
    word->m_hyperLink.m_target = L"http://example.org/a}{b\\c\"d e";
    CTextWord* greek = Word(L"\u03b1\U0001F600");
    greek->m_font.m_familyName = L"\u03a6ont";
    page->m_lstTexts.push_back(Flow({Block({Paragraph({Line({word}), Line({greek})})})}));
    const std::string document = Job({page});
    EXPECT_NE(document.find("{\\fonttbl {\\f0\\fnil\\fcharset0 X\\}\\{\\\\rtf1 Evil;}{\\f1\\fnil\\fcharset0 \\u934?ont;}}"),
              std::string::npos)
        << document;
    EXPECT_NE(document.find("{\\field {\\fldinst { HYPERLINK \"http://example.org/a%7D%7Bb%5Cc%22d%20e\" }}"
                            "{\\fldrslt \\charscalex100\\expnd0\\expndtw0 a\\{b\\}c\\\\par}}"),
              std::string::npos)
        << document;
    EXPECT_NE(document.find(" \\u945?\\u-10179?\\u-8704?"), std::string::npos);
    for (unsigned char c : document) ASSERT_LT(c, 0x80);
    int depth = 0;
    for (size_t i = 0; i < document.size(); ++i) {
        // The character after a backslash is skipped, so an escaped brace does not count as a
        // group.
        if (document[i] == '\\') {
            ++i;
            continue;
        }
        depth += document[i] == '{' ? 1 : document[i] == '}' ? -1 : 0;
        // The depth must stay above 0 up to the last character and may reach 0 only there;
        // otherwise the document's outer group would have closed early.
        ASSERT_GT(depth, i + 1 < document.size() ? 0 : -1) << i;
    }
    EXPECT_EQ(depth, 0);
}

TEST(CRTFWriterTest, AnUnfinishedJobIsFreedByTheNext) {
    TempDir dir;
    CRTFWriter writer;
    writer.initConvert(1, woFlow, Utf8ToWide(dir.path() + "/a.rtf"), L"", L"", filtertest::FakeMeasure);
    CTextPage* page = Page();
    page->m_vecGraphics.push_back(Rule(10, 10));
    page->m_lstImages.push_back(Jpeg(10, 10, 10, 10));
    writer.writePage(*page, 1);
    // The page goes while its job is still open, so the writer may not lean on it from here on.
    delete page;
    // No finish: the next job starts afresh (LeakSanitizer sees the rest).
    writer.initConvert(1, woFlow, Utf8ToWide(dir.path() + "/b.rtf"), L"", L"", filtertest::FakeMeasure);
    EXPECT_TRUE(writer.writeRTFFile(L""));
    // The output file comes from writeRTFFile: starting a job and writing a page to it leave
    // nothing on disk.
    EXPECT_FALSE(testsupport::Exists(dir.path() + "/a.rtf"));
    const std::string b = testsupport::ReadAll(dir.path() + "/b.rtf");
    // The second job received no page, so the document ends right after the preamble's \viewkind1,
    // with no paper size and nothing of the first job's shapes. The tail compared is 12 characters
    // long.
    EXPECT_EQ(b.substr(b.size() - 12), "\\viewkind1 }");
}

TEST(CRTFWriterTest, ContentsEntriesDefineTheirRightStopsInTheParagraph) {
    // "Intro", its leader's dots, "7"; and a left tab that stays inline.
    CTextWord* title = Word(L"Intro");
    // A space count of -1 says that a tab follows the word, and m_tabPos is its stop. Only the
    // right stop with dots is reported: 300 x 20 = 6000. The other word's stop at 100 does not
    // appear.
    title->m_spaceCount = -1;
    title->m_tabPos = 300;
    title->m_tabKind = tkRightDots;
    CTextWord* dots = Word(L"....", 120);
    dots->m_bLeaderDots = true;
    CTextWord* left = Word(L"Name", 72, 90);
    left->m_spaceCount = -1;
    left->m_tabPos = 100;
    // This paragraph never reaches a page or Job, so the test has to own it.
    std::unique_ptr<CTextLine> paragraph(
        Paragraph({filtertest::Line({title, dots, Word(L"7", 370)}), filtertest::Line({left, Word(L"x", 172, 90)})}));
    EXPECT_EQ(CRTFWriter::GetRightTabStopsStr(*paragraph), L"\\tqr\\tldot\\tx6000");
}

// A right-to-left paragraph's stops are measured from its right limit (its
// lines' right edge and its right indent) and the right margin.
TEST(CRTFWriterTest, RightToLeftStopsAreMeasuredFromTheRight) {
    CTextWord* title = Word(L"\u05D0");
    title->m_spaceCount = -1;
    title->m_tabPos = 200;
    title->m_tabKind = tkRightDots;
    std::unique_ptr<CTextLine> paragraph(Paragraph({filtertest::Line({title, Word(L"7", 190)})}));
    paragraph->m_bRightToLeft = true;
    paragraph->m_layout.pos.x = 100;
    paragraph->m_layout.siz.sx = 400;  // right edge at 500
    paragraph->m_rightIndent = 40;
    // The right limit is 500 + 40 = 540. From there to the stop at 200 is 340 pt, and less the
    // right margin of 40, passed as the second argument, 300 pt remain, or \tx6000.
    EXPECT_EQ(CRTFWriter::GetRightTabStopsStr(*paragraph, 40), L"\\tqr\\tldot\\tx6000");
}

// A page whose drop capital's paragraph goes on below the initial: the page's
// sections stand at the indent of the lines below, the paragraph is one, at
// no indent of its own, and the initial's frame is wrapped round on its
// right. LibreOffice adds a paragraph's indent again beside a wrapped frame,
// and takes a page's margin from all its sections. A page with columns
// keeps its frame over the text and its paragraphs apart.
TEST(CRTFWriterTest, ADropCapitalsParagraphIsOneBesideAndBelowTheInitial) {
    for (const bool columns : {false, true}) {
        CTextPage* page = Page();
        auto* initial = new CTextBox();
        CTextWord* letter = Word(L"Q", 72, 72);
        initial->m_pText = Block({Paragraph({Line({letter})})});
        initial->m_layout = filtertest::Rect(72, 72, 30, 40);
        page->m_vecTextBoxes.push_back(initial);
        CTextLine* beside = Paragraph({Line({Word(L"uick", 110, 72)}), Line({Word(L"brown", 110, 86)})});
        beside->m_leftIndent = 110;
        // The marks point at the box and the word that already belong to the page; they tie the
        // paragraph to its initial and must refer to objects of the same page.
        beside->SetMarks().m_pInitialBox = initial;
        beside->SetMarks().m_pInitialWord = letter;
        CTextLine* below = Paragraph({Line({Word(L"fox", 72, 100)})});
        below->m_leftIndent = 72;
        below->SetMarks().m_bBelowInitial = true;
        CTextLine* next = Paragraph({Line({Word(L"jumps", 82, 130)})});
        next->m_leftIndent = 72;
        next->m_firstIndent = 10;
        // With columns, the third paragraph moves to a block of its own, and that alone switches
        // the writer to the other treatment.
        CTextLine* flow =
            columns ? Flow({Block({beside, below}), Block({next})}) : Flow({Block({beside, below, next})});
        page->m_lstTexts.push_back(flow);
        const std::string rtf = Job({page});
        const size_t uick = rtf.find("uick"), fox = rtf.find("fox");
        ASSERT_NE(uick, std::string::npos);
        ASSERT_NE(fox, std::string::npos);
        // Whatever stands between the last piece beside the initial and the first below it shows
        // whether the paragraph was split.
        const std::string between = rtf.substr(uick, fox - uick);
        if (columns) {
            EXPECT_NE(between.find("\\par"), std::string::npos) << columns;
            EXPECT_EQ(rtf.find("\\shpwr2"), std::string::npos);
            continue;
        }
        EXPECT_EQ(between.find("\\par"), std::string::npos) << between;
        EXPECT_EQ(between.find("\\pard"), std::string::npos) << between;
        // The margin is the indent of the lines below, 72 x 20 = 1440. Measured from it, the
        // paragraphs at 72 need no indent, which is why neither \li1440 nor the initial's offset
        // \li760 (110 - 72 = 38 pt) may appear.
        EXPECT_NE(rtf.find("\\sectd\\marglsxn1440\\sbknone"), std::string::npos) << rtf;
        EXPECT_NE(rtf.find("\\shpwr2\\shpwrk2\\shpfblwtxt0"), std::string::npos);
        EXPECT_NE(rtf.find("{\\sp{\\sn fBehindDocument}{\\sv 0}}"), std::string::npos);
        // The paragraph beside the initial takes the indents of the lines
        // below it, from the margin; the next one keeps its first-line indent.
        for (const char* indent : {"\\li2200", "\\li1440", "\\li760"})
            EXPECT_EQ(rtf.find(indent), std::string::npos) << indent;
        // The first-line indent of 10 pt is relative to the paragraph, so moving the margin leaves
        // it at 200.
        EXPECT_NE(rtf.find("\\fi200"), std::string::npos);
    }
}
