/*
 * Drives the writer of recognised pages on small hand-built pages and checks the index.xml it
 * produces. Most tests build a page from words, shapes, pictures or tables, pass it to a Job, and
 * search the XML read back from the finished package; a few call a single step of the writer and
 * look at the string it returns or the style sheets it has gathered. A job is set up first, then
 * takes its pages in order, and is finished last, since numbering, shared styles and page size
 * carry over from page to page. Widths come from a fake measure, so the expected gaps can be
 * worked out by hand.
 */
#include "PagesLibOld/PagesGenerate/PagesWriterOld.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <memory>
#include <string>
#include <vector>

#include "Common/CommonFunction.h"
#include "tests/Support/PageBuilders.h"
#include "tests/Support/TempDir.h"
#include "tests/Support/TestSupport.h"

using namespace nsPDFData;
using namespace filtertest;
using nsPagesWriterOld::CPagesWriter;

namespace {

// A 10-pt word in "Body"; FakeMeasure gives it 5 pt a character, a blank 2.5.
CTextWord* W(const std::wstring& text, float x, float y, const std::wstring& face = L"Body", float size = 10) {
    // The width of 5 pt a character agrees with the fake measure, and the height of 12 fixes the
    // bottom of a line: a word at y = 72 ends at 84, which the expected gaps between lines build
    // on.
    CTextWord* w = Word(text, x, y, 5.0f * text.size(), 12, size);
    w->m_font.m_faceName = face;
    return w;
}

CTextLine* Block(std::initializer_list<CTextLine*> lines) { return Node(CTextBase::emBlock, lines); }
CTextLine* Flow(std::initializer_list<CTextLine*> blocks) { return Node(CTextBase::emFlow, blocks); }

// The default page is 612 x 792. Tests that need a different size for one page pass their own.
std::unique_ptr<CTextPage> Page(float w = 612, float h = 792) {
    auto page = std::make_unique<CTextPage>();
    page->m_layout = Rect(0, 0, w, h);
    return page;
}

size_t Count(const std::wstring& text, const std::wstring& part) {
    size_t n = 0;
    // The search moves on by one character only, so overlapping matches would count too. The parts
    // searched for here are tags and attributes, which cannot overlap themselves.
    for (size_t at = text.find(part); at != std::wstring::npos; at = text.find(part, at + 1)) ++n;
    return n;
}

// A writer in a job of pageCount pages, text boxes on or off.
struct Job {
    // The constructor seeds the random numbers before the writer is set up, so that a run can be
    // repeated. It also selects page 1, because some tests call GetLogicTable or GetPdfWords
    // directly and never go through WritePage.
    explicit Job(bool textBoxes = false, int pageCount = 2) {
        nsIWork::CXmlHelper::SeedRandomForTest(7);
        writer.InitPagesConvert(pageCount, ftPages, woFlow, Utf8ToWide(dir.path() + "/out.pages"), L"",
                                Utf8ToWide(dir.path()), FakeMeasure, textBoxes);
        writer.SetCurrentPage(1);
    }
    // Closes the job: writes the package and returns its index.xml as unzip prints it. Call it
    // after the last page. A failed write is reported here but does not stop the test, so the
    // searches that follow then run on whatever unzip gave.
    std::string Finish() {
        EXPECT_TRUE(writer.WritePagesFile(L""));
        std::string xml;
        testsupport::Shell("unzip -p " + testsupport::Quote(dir.path() + "/out.pages") + " index.xml", &xml);
        return xml;
    }
    // The folder is declared before the writer, so it is there when the constructor passes its
    // path on and is removed only after the writer is gone.
    TempDir dir;
    CPagesWriter writer;
};

// A gap is split into 10-pt paragraphs and one paragraph for the remainder: 25 gives two and one
// of 5, 72 gives seven and one of 2, and 10 gives exactly one with no remainder. A gap of 0 still
// gives one paragraph with spacing 0, whereas a negative gap or NaN gives none.
TEST(CPagesWriterOldTest, EmptyParagraphsRebuildTheGap) {
    struct Case {
        float gap;
        int tens;
        const wchar_t* rest;  // the spacing of the one other paragraph, or null
    } cases[] = {
        {25, 2, L"5"}, {72, 7, L"2"}, {0, 0, L"0"}, {-3, 0, nullptr},
        {std::numeric_limits<float>::quiet_NaN(), 0, nullptr}, {10, 1, nullptr},
        // A crafted page 10^8 points high: at most 1,000 per gap.
        {1e8f, kMostBlankParagraphs, nullptr}, {100005, kMostBlankParagraphs, L"5"},
    };
    for (const Case& c : cases) {
        // Each case gets a fresh job, so the styles looked up below can only come from its own
        // gap.
        Job job;
        const std::wstring xml = job.writer.GetEmptyParagraphElements(c.gap);
        EXPECT_EQ(Count(xml, L"sf:style=\"paragraph-style-emptyspace\""), static_cast<size_t>(c.tens)) << c.gap;
        // Counts the paragraphs of both kinds. For 100005 the full ones stop at the limit, but the
        // remainder of 5 is still written, which makes one more than the limit.
        EXPECT_EQ(Count(xml, L"<sf:p "), static_cast<size_t>(c.tens + (c.rest ? 1 : 0))) << c.gap;
        if (c.rest)
            EXPECT_NE(job.writer.EmptyLineStyles().find(L"sf:amt=\"" + std::wstring(c.rest) + L"\""), std::wstring::npos)
                << c.gap;
    }
}

// Short gaps in an ordinary face become whole blanks, rounded down: 1.5 blank widths give one and
// 3 give two. From 4 widths on, these cases expect a tab. In Wingdings3 the gap stays blanks
// however wide it is, and 10.5 widths become 11.
TEST(CPagesWriterOldTest, GapsBecomeBlanksOrATab) {
    nsIWork::CGapTextXml text(FakeMeasure);
    struct Case {
        float gap;  // in blank widths (2.5 pt)
        const wchar_t* face;
        std::wstring space;
        float written;  // in blank widths
        size_t tabs;
    } cases[] = {
        {1.5f, L"Body", L" ", 1, 0},     {3, L"Body", L"  ", 2, 0},          {5, L"Body", L"<sf:tab />", 5, 1},
        {4, L"Body", L"<sf:tab />", 4, 1}, {0, L"Body", L"", 0, 0},          {-1, L"Body", L"", 0, 0},
        {10.5f, L"Wingdings3", std::wstring(11, L' '), 11, 0}, {4, L"Wingdings3", L"    ", 4, 0},
    };
    for (const Case& c : cases) {
        std::unique_ptr<CTextWord> word(W(L"x", 100, 10, c.face));
        std::vector<float> tabs;
        float gap = c.gap * 2.5f;
        // The call changes the gap it is given to the width it really wrote, so that the caller
        // can keep track of where the line stands. A gap of 3 blanks goes in as 7.5 pt and comes
        // back as 5 pt, for two blanks.
        const std::wstring xml = text.GetTextWordsStr(*word, *word, L"c", L"", gap, tabs, false, 0);
        EXPECT_EQ(xml, L"<sf:span sf:style=\"c\">" + c.space + L"x</sf:span>") << c.gap;
        if (c.gap > 0 || std::wstring(c.face) == L"Body") EXPECT_FLOAT_EQ(gap, c.written * 2.5f) << c.gap;
        EXPECT_EQ(tabs.size(), c.tabs) << c.gap;
    }
}

TEST(CPagesWriterOldTest, FlowingLinesGetTheirGapsAndTheLastLineBreaksTheSection) {
    Job job(false, 2);
    auto page = Page();
    page->m_lstTexts.push_back(Flow({Block({Line({W(L"One", 72, 72)}), Line({W(L"Two", 72, 109)})})}));
    job.writer.WritePage(*page, 1);
    // The second page is empty and has another size, which tests both the page break and the
    // choice of one page size for the document.
    job.writer.WritePage(*Page(842, 595), 2);
    const std::string xml = job.Finish();
    // Line 1 at 72: seven 10-pt paragraphs and one of 2 pt; line 2 25 pt
    // below line 1's bottom (72 + 12): two and one of 5 pt.
    const size_t body = xml.rfind("<sf:text-storage sf:kind=\"body\"");
    // The searches below start at the body text. Without this check a missing body would make
    // substr throw instead of failing the test.
    ASSERT_NE(body, std::string::npos);
    const std::wstring text = Utf8ToWide(xml.substr(body));
    // The closing quote in the pattern limits the count to the full 10-pt paragraphs, seven above
    // the first line and two above the second. The remainders of 2 and 5 pt are checked by their
    // amounts below.
    EXPECT_EQ(Count(text, L"<sf:p sf:style=\"paragraph-style-emptyspace\">"), 9u);
    EXPECT_NE(xml.find("One</sf:span><sf:br/></sf:p>"), std::string::npos);
    // The last line of page 1 carries the section break in place of a line break, because another
    // page follows.
    EXPECT_NE(xml.find("Two</sf:span><sf:sectbr/></sf:p>"), std::string::npos) << xml;
    EXPECT_NE(xml.find("sf:amt=\"2\""), std::string::npos);
    EXPECT_NE(xml.find("sf:amt=\"5\""), std::string::npos);
    // The document has one page size, the largest width and the largest height taken separately:
    // 842 from page 2 and 792 from page 1.
    EXPECT_NE(xml.find("sl:page-width=\"842.000\" sl:page-height=\"792.000\""), std::string::npos);
    // The empty last page: one 20-pt paragraph, no section break.
    EXPECT_NE(xml.find("sf:amt=\"20\""), std::string::npos);
    EXPECT_EQ(xml.find("<sf:sectbr />"), std::string::npos);
    EXPECT_NE(xml.find("<sl:document xmlns:sfa=\"http://developer.apple.com/namespaces/sfa\" "
                       "xmlns:sf=\"http://developer.apple.com/namespaces/sf\" "
                       "xmlns:xsi=\"http://www.w3.org/2001/XMLSchema-instance\" "
                       "xmlns:sl=\"http://developer.apple.com/namespaces/sl\" sl:version=\"92008102400\" "
                       "sl:generator=\"slingshot\">"),
              std::string::npos);
    EXPECT_EQ(xml.find("<sl:drawables>"), std::string::npos);  // nothing floats
}

// Both pages use the same two words, so page 2 should reuse the styles made for page 1. The words
// keep separate styles although their sizes are written alike.
TEST(CPagesWriterOldTest, SharesCharacterStylesAcrossPagesAndCutsSizes) {
    Job job(false, 2);
    for (int p = 1; p <= 2; ++p) {
        auto page = Page();
        page->m_lstTexts.push_back(
            Flow({Block({Line({W(L"a", 72, 72, L"Body", 10.2f), W(L"b", 80, 72, L"Body", 10.7f)})})}));
        job.writer.WritePage(*page, p);
    }
    const std::string xml = job.Finish();
    // The two words take numbers 33 and 34. A number 35 would mean that page 2 had registered its
    // words again.
    EXPECT_EQ(testsupport::Collapse(xml).find("sfa:ID=\"character-new-style-35\""), std::string::npos);
    EXPECT_NE(xml.find("sfa:ID=\"character-new-style-34\""), std::string::npos);
    // Page 2 names the styles of page 1.
    const size_t page2 = xml.find("sf:page-index=\"1\"");
    ASSERT_NE(page2, std::string::npos);
    EXPECT_NE(xml.find("sf:style=\"character-new-style-33\"", page2), std::string::npos);
    const size_t second = xml.find("sfa:ID=\"character-new-style-34\"");
    // 10.7 is cut to 10 and not rounded up to 11.
    EXPECT_NE(xml.find("<sf:fontSize><sf:number sfa:number=\"10\"", second), std::string::npos);
    EXPECT_NE(xml.find("sfa:ID=\"character-style-for-space-0\""), std::string::npos);
    EXPECT_NE(xml.find("sfa:ID=\"character-style-for-space1\""), std::string::npos);
}

TEST(CPagesWriterOldTest, EscapesWordsFontNamesAndLinkTargets) {
    Job job(false, 1);
    auto page = Page();
    CTextWord* bullet = W(L"\u2022", 72, 72);
    // The face name ends up in an attribute value, so its quote has to be escaped as well as its
    // ampersand.
    CTextWord* amp = W(L"R&D", 80, 72, L"A&\"B");
    CTextWord* lt = W(L"<a>", 110, 72);
    lt->m_hyperLink.m_linkType = 1;
    lt->m_hyperLink.m_target = L"http://x/?a=1&b=\"2\"";
    // XML 1.0 does not allow U+0001 even as a character reference, so the writer has to drop it;
    // escaping would still give a file that xmllint rejects.
    CTextWord* quote = W(L"\"q\"\x01", 140, 72);
    page->m_lstTexts.push_back(Flow({Block({Line({bullet, amp, lt, quote})})}));
    job.writer.WritePage(*page, 1);
    const std::string xml = job.Finish();
    EXPECT_NE(xml.find("\xE2\x80\xA2"), std::string::npos);  // U+2022 as itself
    EXPECT_EQ(xml.find("&#183;"), std::string::npos);
    EXPECT_EQ(xml.find("\xC2\xB7"), std::string::npos);
    EXPECT_NE(xml.find("R&amp;D"), std::string::npos);
    EXPECT_NE(xml.find("&lt;a&gt;"), std::string::npos);
    EXPECT_NE(xml.find("sfa:string=\"A&amp;&quot;B\""), std::string::npos);
    EXPECT_NE(xml.find("href=\"http://x/?a=1&amp;b=&quot;2&quot;\""), std::string::npos);
    EXPECT_EQ(xml.find('\x01'), std::string::npos);
    std::string errors;
    EXPECT_EQ(testsupport::Shell("unzip -p " + testsupport::Quote(job.dir.path() + "/out.pages") +
                                     " index.xml | xmllint --noout - 2>&1",
                                 &errors),
              0)
        << errors;
}

TEST(CPagesWriterOldTest, GroupsLinkedWordsIntoRuns) {
    Job job;
    auto link = [](CTextWord* w, int kind, const wchar_t* target) {
        w->m_hyperLink.m_linkType = kind;
        w->m_hyperLink.m_target = target;
        return w;
    };
    // Words a, b and c share one target and should form a single link. The plain word d ends that
    // run and e opens another. The last word has the target of e but kind 3, and is expected as
    // plain text. The line is not added to a page, so the test frees it itself.
    std::unique_ptr<CTextLine> line(Line({link(W(L"a", 72, 72), 1, L"A"), link(W(L"b", 80, 72), 1, L"A"),
                                          link(W(L"c", 88, 72), 1, L"A"), W(L"d", 96, 72),
                                          link(W(L"e", 104, 72), 1, L"B"), link(W(L"f", 112, 72), 3, L"B")}));
    float height = 12, width = 0;
    std::vector<float> tabs;
    const std::wstring xml = job.writer.GetPdfWords(line.get(), height, width, 72, tabs, false);
    EXPECT_EQ(Count(xml, L"<sf:link href=\"A\">"), 1u);
    const size_t end = xml.find(L"</sf:link>");
    // Only the first closing tag is looked at: c lies before it and d after it, so the run ends
    // exactly between them.
    EXPECT_LT(xml.find(L"c</sf:span>"), end);
    EXPECT_GT(xml.find(L"d</sf:span>"), end);
    // The kind-3 word closes the run of B before its own plain span.
    EXPECT_LT(xml.find(L"</sf:link>", xml.find(L"e</sf:span>")), xml.find(L"f</sf:span>"));
}

TEST(CPagesWriterOldTest, TextBoxesTurnAndBlocksBecomeBoxes) {
    Job job(false, 1);
    auto page = Page();
    auto* box = new CTextBox;
    box->m_pText = Line({W(L"up", 300, 300)});
    box->m_layout = Rect(300, 300, 10, 20);
    // This matrix is a quarter turn, which the geometry below is expected to give as an angle of
    // 270.
    box->m_matrix = CMatrix{0, 1, -1, 0, 0, 0};
    page->m_vecTextBoxes.push_back(box);
    // Two blocks in one flow: two boxes although text boxes are off.
    page->m_lstTexts.push_back(Flow({Block({Line({W(L"x", 72, 72)})}), Block({Line({W(L"y", 72, 200)})})}));
    job.writer.WritePage(*page, 1);
    const std::string xml = job.Finish();
    EXPECT_NE(xml.find("<sf:geometry sf:angle=\"270\">"), std::string::npos);
    // One box comes from the page's own text box and one from each of the two blocks.
    EXPECT_EQ(Count(Utf8ToWide(xml), L"sf:kind=\"textbox\""), 3u);
    EXPECT_NE(xml.find("sfa:ID=\"textbox-style-1\""), std::string::npos);
    // The floating objects have to be written ahead of the body text.
    EXPECT_LT(xml.find("<sl:drawables>"), xml.rfind("<sf:text-storage sf:kind=\"body\""));
}

// A table of rows x cols cells of 20 x 10 points.
CLogicTable* Table(int rows, int cols) {
    // A grid needs one more boundary than it has rows or columns. Table(2, 3) has row lines at
    // 100, 110 and 120 and column lines at 72, 92, 112 and 132.
    std::vector<float> r, c;
    for (int i = 0; i <= rows; ++i) r.push_back(100 + 10.0f * i);
    for (int i = 0; i <= cols; ++i) c.push_back(72 + 20.0f * i);
    auto* table = new CLogicTable(r, c);
    table->m_layout = Rect(72, 100, 20.0f * cols, 10.0f * rows);
    return table;
}

// Rows and columns count from 1 and the last ones are included, so 1, 1, 2, 2 covers two rows and
// two columns. The cell is returned so that a test can change its borders after it has joined the
// table.
CLogicUnitCell* AddCell(CLogicTable* table, int r0, int c0, int r1, int c1) {
    auto* cell = new CLogicUnitCell;
    cell->m_firstRow = r0;
    cell->m_firstCol = c0;
    cell->m_lastRow = r1;
    cell->m_lastCol = c1;
    for (int s = 0; s < 4; ++s) cell->m_border.m_width[s] = 1;
    cell->m_border.m_color[0].a = 1;
    table->m_vecCells.push_back(cell);
    return cell;
}

// Tables and cells are numbered from 0 in the names of their styles, so the second cell of the
// second table is 1-1. Cell numbers start again with each table, while the table number runs on
// through the document.
TEST(CPagesWriterOldTest, NumbersTablesAndTheirCellsAcrossTheDocument) {
    Job job;
    std::unique_ptr<CLogicTable> first(Table(1, 1));
    AddCell(first.get(), 1, 1, 1, 1);
    std::unique_ptr<CLogicTable> second(Table(2, 3));
    AddCell(second.get(), 1, 1, 2, 2)->m_border.m_color[0].a = 0;  // a left edge that is not the default
    AddCell(second.get(), 1, 3, 1, 3);
    AddCell(second.get(), 2, 3, 2, 3)->m_border.m_color[3] = CColor{200, 200, 200, 255};
    AddCell(second.get(), 3, 1, 3, 1);  // outside the grid: skipped
    // A single row boundary encloses no row. Only two tables may therefore appear below, although
    // three were passed in.
    std::unique_ptr<CLogicTable> empty(new CLogicTable({100}, {72, 90}));
    job.writer.GetLogicTable(first.get());
    job.writer.GetLogicTable(second.get());
    job.writer.GetLogicTable(empty.get());  // no row: no table
    const std::wstring& drawables = job.writer.PageDrawables();
    EXPECT_EQ(Count(drawables, L"<sf:tabular-info "), 2u);
    EXPECT_NE(drawables.find(L"sl:order=\"65536\""), std::wstring::npos);
    EXPECT_NE(drawables.find(L"sf:row-span=\"2\" sf:col-span=\"2\""), std::wstring::npos);
    EXPECT_NE(drawables.find(L"<sf:s sf:s=\"table-cell-style-1-0\" sf:vo=\"1\" sf:ct=\"254\"/>"), std::wstring::npos);
    const std::wstring& styles = job.writer.ParagraphStyles();
    EXPECT_EQ(Count(styles, L"sfa:ID=\"SFTTableStyle-1\""), 1u);
    // The three cells inside the grid use the numbers 0 to 2. The one outside must not get a
    // style, so 1-3 has to be absent.
    EXPECT_NE(styles.find(L"sfa:ID=\"table-cell-style-1-2\""), std::wstring::npos);
    EXPECT_NE(styles.find(L"sfa:ID=\"table-border-ver-left-1-0\""), std::wstring::npos);
    EXPECT_NE(styles.find(L"sfa:ID=\"table-border-hor-bottom-1-2\""), std::wstring::npos);
    EXPECT_EQ(styles.find(L"table-cell-style-1-3"), std::wstring::npos);
    EXPECT_EQ(styles.find(L"table-border-ver-right-1-1"), std::wstring::npos);  // right edges default
    // Every table model has its own id.
    const size_t a = drawables.find(L"sf:id=\""), b = drawables.find(L"sf:id=\"", a + 1);
    EXPECT_NE(drawables.substr(a, 40), drawables.substr(b, 40));
}

// Both name a padding of 0, or LibreOffice pads every cell by its own default.
TEST(CPagesWriterOldTest, CellStylesCarryTheFillAndPaddingWhereThePagesWriterTurnsWrappingOn) {
    const std::wstring head = L"<sf:cell-style sf:parent-ident=\"tabular-default-body-cell-style-id\" sfa:ID=\"c\">"
                              L"<sf:property-map><sf:fill>";
    const std::wstring wrap = L"<sf:SFTCellTextWrapProperty><sf:number sfa:number=\"1\" sfa:type=\"i\"/>"
                              L"</sf:SFTCellTextWrapProperty>";
    const std::wstring padding =
        L"<sf:padding><sf:padding sf:top=\"0\" sf:left=\"0\" sf:bottom=\"0\" sf:right=\"0\"/></sf:padding>";
    // The same arguments go to both style sheets, so the comparison shows the one difference: the
    // wrapping property between fill and padding, which only the other writer's sheet adds.
    const std::wstring ocr = nsPagesWriterOld::CPageStyleSheetHeleprOld().GetTableCellStyle(L"c", false, 0, 0, 0, 0);
    const std::wstring pages = nsPagesWriter::CPageStyleSheetHelepr().GetTableCellStyle(L"c", false, 0, 0, 0, 0);
    EXPECT_EQ(ocr, head + L"<sf:null/></sf:fill>" + padding + L"</sf:property-map></sf:cell-style>");
    EXPECT_EQ(pages, head + L"<sf:null/></sf:fill>" + wrap + padding + L"</sf:property-map></sf:cell-style>");
}

TEST(CPagesWriterOldTest, WritesOnlyShapesWithSegmentsAndPicturesWithTheirJpeg) {
    Job job(true, 1);
    auto page = Page();
    // This shape has a fill but no segment, so there is no outline to draw and it must not take a
    // style number.
    auto* bare = new CGraphicsLine;
    bare->m_bFilled = true;
    bare->m_fillColor = CColor{10, 10, 10, 255};
    page->m_vecGraphics.push_back(bare);
    auto* line = new CGraphicsLine;
    line->m_layout = Rect(5, 5, 10, 0);
    auto* segment = new CLineObject;
    // Path points are written relative to the layout's corner: from (5, 5) to (15, 5) in a layout
    // at (5, 5) gives a path from 0 0 to 10 0.
    segment->m_ptStart = CPoint{5, 5};
    segment->m_ptEnd = CPoint{15, 5};
    segment->m_color = CColor{0, 0, 0, 255};
    segment->m_bStroked = true;
    line->m_vecLines.push_back(segment);
    page->m_vecGraphics.push_back(line);
    auto* missing = new CImage;
    // No file exists at this path, so the picture is left out. It must not use up a number either,
    // since the next one is expected as picture-0.
    missing->m_filePath = job.dir.path() + "/no-such.jpeg";
    page->m_lstImages.push_back(missing);
    auto* jpeg = new CImage;  // a picture held as bytes, as recognition crops it
    static const unsigned char kJpeg[] = {0xFF, 0xD8, 0xFF, 0xD9};
    jpeg->m_dataSize = sizeof kJpeg;
    jpeg->m_pData = new unsigned char[sizeof kJpeg];
    std::copy(kJpeg, kJpeg + sizeof kJpeg, jpeg->m_pData);
    jpeg->m_layout = Rect(10, 10, 2, 2);
    page->m_lstImages.push_back(jpeg);
    job.writer.WritePage(*page, 1);
    const std::string xml = job.Finish();
    std::string listing;
    testsupport::Shell("unzip -Z1 " + testsupport::Quote(job.dir.path() + "/out.pages"), &listing);
    EXPECT_EQ(listing, "index.xml\npicture-0.jpeg\n");
    EXPECT_NE(xml.find("sfa:path=\"M 0 0 L 10 0\""), std::string::npos);
    EXPECT_NE(xml.find("sfa:ID=\"shape-style-1\""), std::string::npos);
    // The filled shape without segments would have been the second style.
    EXPECT_EQ(xml.find("shape-style-2"), std::string::npos);
    EXPECT_EQ(Count(Utf8ToWide(xml), L"sfa:ID=\"image-style-1\""), 1u);
}

// A filled shape without a stroke whose every component is 250 or more is
// the page's paper: left out, blue 250 as much as 251.
TEST(CPagesWriterOldTest, NearWhiteShapesAreLeftOutFrom250InEveryComponent) {
    Job job(true, 1);
    // The first two fills have no component under 250 and are dropped. The other two each have a
    // single 249, in red or in blue, and must stay, which leaves two styles.
    auto page = Page();
    for (const CColor& fill : {CColor{250, 250, 250, 255}, CColor{250, 250, 251, 255}, CColor{249, 255, 255, 255},
                               CColor{255, 250, 249, 255}}) {
        auto* shape = new CGraphicsLine;
        shape->m_layout = Rect(5, 5, 10, 0);
        shape->m_bFilled = true;
        shape->m_fillColor = fill;
        // Each shape needs a segment here, or it would be left out for having no outline and the
        // test would say nothing about its colour.
        auto* segment = new CLineObject;
        segment->m_ptStart = CPoint{5, 5};
        segment->m_ptEnd = CPoint{15, 5};
        segment->m_color = CColor{0, 0, 0, 0};
        shape->m_vecLines.push_back(segment);
        page->m_vecGraphics.push_back(shape);
    }
    job.writer.WritePage(*page, 1);
    const std::wstring xml = Utf8ToWide(job.Finish());
    EXPECT_EQ(Count(xml, L"<sf:graphic-style sf:parent-ident=\"graphic-shape-style-default\""), 2u);
    // Components are written as parts of 255: 249 becomes 0.976471 and 250 becomes 0.980392.
    EXPECT_EQ(Count(xml, L"sfa:r=\"0.976471\" sfa:g=\"1\" sfa:b=\"1\""), 1u);
    EXPECT_EQ(Count(xml, L"sfa:r=\"1\" sfa:g=\"0.980392\" sfa:b=\"0.976471\""), 1u);
}

TEST(CPagesWriterOldTest, UnwritableDestinationFailsAndLeavesNothing) {
    TempDir dir;
    CPagesWriter writer;
    // The destination lies under /proc, where no folder can be created, while the working folder
    // is an ordinary one that can be inspected afterwards. Job is not used because its destination
    // can be written.
    writer.InitPagesConvert(1, ftPages, woFlow, L"/proc/no-such/out.pages", L"", Utf8ToWide(dir.path()), FakeMeasure,
                            true);
    writer.WritePage(*Page(), 1);
    EXPECT_FALSE(writer.WritePagesFile(L""));
    // Closing comes before the listing, so that whatever the writer still holds in its working
    // folder has been given up when the folder is checked.
    writer.Close();
    std::string left;
    testsupport::Shell("ls -A " + testsupport::Quote(dir.path()), &left);
    EXPECT_EQ(left, "");
}

}  // namespace
