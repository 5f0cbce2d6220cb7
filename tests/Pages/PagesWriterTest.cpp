#include "PagesLib/PagesGenerate/PagesWriter.h"

#include <dirent.h>
#include <gtest/gtest.h>
#include <stdlib.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "Common/CommonFunction.h"
#include "tests/Support/PageBuilders.h"
#include "tests/Support/TestSupport.h"

using namespace nsPDFData;
using namespace filtertest;
using nsPagesWriter::CPagesWriter;

namespace {

// A word of the given measured height.
CTextWord* W(const std::wstring& text, float x, float y, float h = 12) {
    CTextWord* w = Word(text, x, y, 6.0f * text.size(), h, 10);
    w->m_textSize = {6.0f * text.size(), h};
    w->m_font.m_psName = L"Body";
    return w;
}

CTextLine* Section(std::initializer_list<CTextLine*> lines) { return Node(CTextBase::emSection, lines); }
CTextLine* Block(std::initializer_list<CTextLine*> sections) { return Node(CTextBase::emBlock, sections); }
CTextLine* Flow(std::initializer_list<CTextLine*> blocks) { return Node(CTextBase::emFlow, blocks); }

std::unique_ptr<CTextPage> Page(float w = 612, float h = 792) {
    auto page = std::make_unique<CTextPage>();
    page->m_layout = Rect(0, 0, w, h);
    return page;
}

std::unique_ptr<CTextPage> TextPage(const std::wstring& text) {
    auto page = Page();
    page->m_lstTexts.push_back(Flow({Block({Section({Line({W(text, 72, 72)})})})}));
    return page;
}

// A table of rows x cols unit cells of 20 x 10 points, no cells yet.
CLogicTable* Table(int rows, int cols) {
    std::vector<float> r, c;
    for (int i = 0; i <= rows; ++i) r.push_back(100 + 10.0f * i);
    for (int i = 0; i <= cols; ++i) c.push_back(72 + 20.0f * i);
    auto* table = new CLogicTable(r, c);
    table->m_layout = Rect(72, 100, 20.0f * cols, 10.0f * rows);
    return table;
}

CLogicUnitCell* AddCell(CLogicTable* table, int r0, int c0, int r1, int c1, const std::wstring& text = L"") {
    auto* cell = new CLogicUnitCell;
    cell->m_firstRow = r0;
    cell->m_firstCol = c0;
    cell->m_lastRow = r1;
    cell->m_lastCol = c1;
    // Default sides: left opaque black, the others clear; width 1.
    for (int s = 0; s < 4; ++s) cell->m_border.m_width[s] = 1;
    cell->m_border.m_color[0].a = 1;
    if (!text.empty()) cell->m_pContent = Block({Section({Line({W(text, 74, 101)})})});
    table->m_vecCells.push_back(cell);
    return cell;
}

// A page whose one flow holds the table in a section.
std::unique_ptr<CTextPage> TablePage(CLogicTable* table) {
    auto page = Page();
    auto* section = new CTextLine(CTextBase::emSection);
    section->m_lstChildren.push_back(table);
    auto* block = new CTextLine(CTextBase::emBlock);
    block->m_lstChildren.push_back(section);
    auto* flow = new CTextLine(CTextBase::emFlow);
    flow->m_lstChildren.push_back(block);
    flow->m_layout = block->m_layout = section->m_layout = table->m_layout;
    page->m_lstTexts.push_back(flow);
    return page;
}

size_t Count(const std::string& text, const std::string& part) {
    size_t n = 0;
    for (size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + part.size())) ++n;
    return n;
}

class CPagesWriterTest : public ::testing::Test {
protected:
    void SetUp() override {
        char pattern[] = "/tmp/folvane-pages-test-XXXXXX";
        ASSERT_NE(::mkdtemp(pattern), nullptr);
        m_dir = pattern;
    }
    void TearDown() override { deletePathDir(Utf8ToWide(m_dir)); }

    // Runs one job over the pages; the index.xml of the package, empty when
    // the job failed.
    std::string Convert(const std::vector<CTextPage*>& pages, bool textBoxes, bool* written = nullptr,
                        const std::string& out = "") {
        const std::string path = out.empty() ? m_dir + "/out.pages" : out;
        m_writer.InitPagesConvert(static_cast<int>(pages.size()), ftPages, woNone, Utf8ToWide(path), L"",
                                  Utf8ToWide(m_dir + "/tmp/"), FakeMeasure, textBoxes);
        for (size_t i = 0; i < pages.size(); ++i) m_writer.WritePage(*pages[i], static_cast<int>(i + 1));
        const bool ok = m_writer.WritePagesFile(Utf8ToWide(m_dir));
        m_writer.Close();
        if (written) *written = ok;
        std::string xml;
        if (ok) testsupport::Shell("unzip -p " + testsupport::Quote(path) + " index.xml", &xml);
        return xml;
    }
    // Whether the temporary folder holds nothing.
    bool TempIsEmpty() {
        DIR* dir = ::opendir((m_dir + "/tmp").c_str());
        if (!dir) return false;
        int entries = 0;
        while (dirent* e = ::readdir(dir))
            if (std::string(e->d_name) != "." && std::string(e->d_name) != "..") ++entries;
        ::closedir(dir);
        return entries == 0;
    }

    void SetUpTemp() { ::mkdir((m_dir + "/tmp").c_str(), 0700); }

    std::string m_dir;
    CPagesWriter m_writer;
};

}  // namespace

TEST_F(CPagesWriterTest, TwoFlowingPagesBreakTheSectionAfterTheFirstOnly) {
    SetUpTemp();
    auto a = TextPage(L"first"), b = TextPage(L"second");
    const std::string xml = Convert({a.get(), b.get()}, false);
    ASSERT_FALSE(xml.empty());
    const size_t page0 = xml.find("<sf:page-start sf:page-index=\"0\"/>");
    const size_t page1 = xml.find("<sf:page-start sf:page-index=\"1\"/>");
    ASSERT_NE(page0, std::string::npos);
    ASSERT_NE(page1, std::string::npos);
    EXPECT_EQ(Count(xml, "<sf:sectbr />"), 1u);
    const size_t sectbr = xml.find("<sf:sectbr />");
    EXPECT_TRUE(page0 < sectbr && sectbr < page1);
    EXPECT_NE(xml.find("<sl:slprint-info sl:page-width=\"612.000\" sl:page-height=\"792.000\""), std::string::npos);
    EXPECT_EQ(xml.find("<sl:drawables>"), std::string::npos);  // nothing placed
    EXPECT_EQ(xml.compare(xml.size() - 14, 14, "</sl:document>"), 0);
    EXPECT_TRUE(TempIsEmpty());
}

TEST_F(CPagesWriterTest, PrintsTheLargestWidthAndHeight) {
    SetUpTemp();
    auto a = Page(612, 792), b = Page(842, 595);
    const std::string xml = Convert({a.get(), b.get()}, true);
    EXPECT_NE(xml.find("sl:page-width=\"842.000\" sl:page-height=\"792.000\" sl:page-scale=\"1\""), std::string::npos);
}

TEST_F(CPagesWriterTest, EmptyPageGetsA20PointParagraph) {
    SetUpTemp();
    auto page = Page();
    const std::string xml = Convert({page.get()}, true);
    EXPECT_NE(xml.find("sfa:ID=\"paragraph-empty-new-style-1\"><sf:property-map><sf:lineSpacing><sf:linespacing "
                       "sf:amt=\"20\" sf:mode=\"absolute\"/>"),
              std::string::npos);
    EXPECT_NE(xml.find("<sf:p sf:style=\"paragraph-empty-new-style-1\"><sf:br/></sf:p>"), std::string::npos);
}

TEST_F(CPagesWriterTest, BlankFlowIsCutToTenthsAndTheRestCarried) {
    SetUpTemp();
    auto page = Page();
    auto* blank = new CTextLine(CTextBase::emFlow);
    blank->m_bBlank = true;
    blank->m_lineSpacing = 23.46f;
    page->m_lstTexts.push_back(blank);
    const std::string xml = Convert({page.get()}, false);
    EXPECT_NE(xml.find("sf:amt=\"23.4\""), std::string::npos);
    EXPECT_NEAR(m_writer.SpacingCarry(), 0.06f, 0.002f);
    // The next paragraph takes the whole hundredths of the carry as space after.
    auto carried = Page();
    auto* blank1 = new CTextLine(CTextBase::emFlow);
    blank1->m_bBlank = true;
    blank1->m_lineSpacing = 23.46f;
    carried->m_lstTexts.push_back(blank1);
    carried->m_lstTexts.push_back(Flow({Block({Section({Line({W(L"after", 72, 120)})})})}));
    EXPECT_NE(Convert({carried.get()}, false).find("<sf:spaceAfter><sf:number sfa:number=\"0.05\""), std::string::npos);
    EXPECT_NEAR(m_writer.SpacingCarry(), 0.01f, 0.002f);
    // In text boxes a blank flow adds nothing.
    auto again = Page();
    auto* blank2 = new CTextLine(CTextBase::emFlow);
    blank2->m_bBlank = true;
    blank2->m_lineSpacing = 23.46f;
    again->m_lstTexts.push_back(blank2);
    again->m_lstTexts.push_back(Flow({Block({Section({Line({W(L"after", 72, 120)})})})}));
    EXPECT_EQ(Convert({again.get()}, true).find("sf:amt=\"23.4\""), std::string::npos);
}

// A crafted page 10^8 points high asked for 10^7 empty paragraphs of 10 pt
// for one gap; a gap gets at most 1,000.
TEST_F(CPagesWriterTest, HugeGapGetsAtMostTheMostEmptyParagraphs) {
    SetUpTemp();
    m_writer.InitPagesConvert(1, ftPages, woNone, Utf8ToWide(m_dir + "/out.pages"), L"", Utf8ToWide(m_dir + "/tmp/"),
                              FakeMeasure, false);
    const std::wstring xml = m_writer.GetEmptyParagraphElements(1e8f);
    size_t paragraphs = 0;
    for (size_t at = xml.find(L"<sf:p "); at != std::wstring::npos; at = xml.find(L"<sf:p ", at + 1)) ++paragraphs;
    EXPECT_EQ(paragraphs, static_cast<size_t>(kMostBlankParagraphs));
    m_writer.Close();
}

TEST_F(CPagesWriterTest, NumberingStartsAgainWithTheNextJob) {
    SetUpTemp();
    for (int job = 0; job < 2; ++job) {
        auto page = TextPage(L"word");
        const std::string xml = Convert({page.get()}, true);
        EXPECT_NE(xml.find("sfa:ID=\"character-new-style-33\""), std::string::npos) << job;
        EXPECT_EQ(xml.find("character-new-style-34"), std::string::npos) << job;
        EXPECT_NE(xml.find("sfa:ID=\"paragraph-new-style-33\""), std::string::npos) << job;
        EXPECT_NE(xml.find("sfa:ID=\"character-style-for-space-0\""), std::string::npos) << job;
    }
}

TEST_F(CPagesWriterTest, SplitsParagraphsWhereTheLineHeightChanges) {
    SetUpTemp();
    auto page = Page();
    CTextLine* section = Section({Line({W(L"one", 72, 72, 12)}), Line({W(L"two", 72, 86, 12.005f)}),
                                 Line({W(L"three", 72, 100, 14)})});
    section->m_spaceBefore = 6;
    section->m_firstIndent = 10;
    section->m_leftIndent = 4;
    page->m_lstTexts.push_back(Flow({Block({section})}));
    const std::string xml = Convert({page.get()}, false);
    EXPECT_NE(xml.find("<sf:p sf:style=\"paragraph-new-style-33\"><sf:span sf:style=\"character-new-style-33\">one "
                       "</sf:span><sf:span sf:style=\"character-new-style-34\">two </sf:span><sf:br/></sf:p>"
                       "<sf:p sf:style=\"paragraph-new-style-34\">"),
              std::string::npos);
    const size_t first = xml.find("sfa:ID=\"paragraph-new-style-33\"");
    const size_t second = xml.find("sfa:ID=\"paragraph-new-style-34\"");
    ASSERT_NE(first, std::string::npos);
    ASSERT_NE(second, std::string::npos);
    const std::string a = xml.substr(first, second - first), b = xml.substr(second, 900);
    EXPECT_NE(a.find("sf:amt=\"12\""), std::string::npos);
    // The left indent is the margin of the layout the paragraphs stand in,
    // and the first line's indent is measured from it.
    EXPECT_NE(xml.find("<sf:layout sf:style=\"layout-style-body-1\"><sf:p sf:style=\"paragraph-new-style-33\">"),
              std::string::npos);
    EXPECT_NE(xml.find("sf:left=\"4\""), std::string::npos);
    EXPECT_NE(a.find("<sf:leftIndent><sf:number sfa:number=\"0\""), std::string::npos);
    EXPECT_NE(a.find("<sf:firstLineIndent><sf:number sfa:number=\"10\""), std::string::npos);
    EXPECT_NE(a.find("<sf:spaceBefore><sf:number sfa:number=\"6\""), std::string::npos);
    EXPECT_NE(a.find("<sf:spaceAfter><sf:number sfa:number=\"0\""), std::string::npos);
    EXPECT_NE(b.find("sf:amt=\"14\""), std::string::npos);
    EXPECT_NE(b.find("<sf:firstLineIndent><sf:number sfa:number=\"0\""), std::string::npos);
    EXPECT_NE(b.find("<sf:spaceBefore><sf:number sfa:number=\"0\""), std::string::npos);
}

// The lines beside a drop capital and those below it are one paragraph in
// the body, in the style of those below and in a layout at their indent, so
// no left indent is added beside the initial's box. Another paragraph at
// another indent stands in a layout of its own; one at the page's edge in
// the body's own.
TEST_F(CPagesWriterTest, LinesBesideADropCapitalAndBelowItAreOneParagraph) {
    SetUpTemp();
    auto page = Page();
    CTextBox initial;
    CTextWord* letter = W(L"Q", 72, 72, 30);
    CTextLine* beside = Section({Line({W(L"uick", 110, 72)}), Line({W(L"brown", 110, 86)})});
    beside->m_leftIndent = 110;
    beside->SetMarks().m_pInitialBox = &initial;
    beside->SetMarks().m_pInitialWord = letter;
    CTextLine* below = Section({Line({W(L"fox", 72, 100)})});
    below->m_leftIndent = 72;
    below->SetMarks().m_bBelowInitial = true;
    CTextLine* indented = Section({Line({W(L"next", 90, 120)})});
    indented->m_leftIndent = 80;
    indented->m_firstIndent = 10;
    CTextLine* edge = Section({Line({W(L"edge", 0, 140)})});
    page->m_lstTexts.push_back(Flow({Block({beside, below, indented, edge})}));
    const std::string xml = Convert({page.get()}, false);
    delete letter;
    ASSERT_FALSE(xml.empty());
    const size_t body = xml.rfind("<sf:text-storage sf:kind=\"body\">");
    const std::string text = xml.substr(body);
    const size_t uick = text.find(">uick "), fox = text.find(">fox ");
    ASSERT_NE(uick, std::string::npos);
    ASSERT_NE(fox, std::string::npos);
    EXPECT_EQ(text.rfind("<sf:p ", fox), text.rfind("<sf:p ", uick)) << text;
    EXPECT_EQ(Count(text.substr(uick, fox - uick), "</sf:p>"), 0u);
    EXPECT_EQ(text.rfind("<sf:layout sf:style=\"layout-style-body-1\">", uick), text.rfind("<sf:layout ", uick));
    EXPECT_LT(text.find("<sf:layout sf:style=\"layout-style-body-2\">"), text.find(">next "));
    EXPECT_LT(text.find(">next "), text.find("<sf:layout sf:style=\"layout-style-20\">", text.find(">next ")));
    EXPECT_GT(text.find(">edge "), text.find("<sf:layout sf:style=\"layout-style-20\">", text.find(">next ")));
    EXPECT_NE(xml.find("sf:left=\"72\""), std::string::npos);
    EXPECT_NE(xml.find("sf:left=\"80\""), std::string::npos);
    // No paragraph keeps a left indent; the indented one's first line is
    // measured from its layout's margin.
    EXPECT_EQ(xml.find("<sf:leftIndent><sf:number sfa:number=\"72\""), std::string::npos);
    EXPECT_EQ(xml.find("<sf:leftIndent><sf:number sfa:number=\"110\""), std::string::npos);
    EXPECT_NE(xml.find("<sf:firstLineIndent><sf:number sfa:number=\"10\""), std::string::npos);
}

// A raised initial, one letter set taller on the first line, keeps its line
// in the paragraph: the line takes the spacing of the lines after it, and
// the room the letter rises above them goes before the paragraph.
TEST_F(CPagesWriterTest, ARaisedInitialKeepsItsLineInTheParagraph) {
    for (const bool raised : {true, false}) {
        SetUpTemp();
        auto page = Page();
        // Not raised: the taller word is not one letter, and most of the
        // line's letters are taller.
        CTextLine* section =
            Section({Line({W(raised ? L"M" : L"Mortorfen", 72, 72, 24), W(raised ? L"ortorfen" : L"o", 90, 84)}),
                     Line({W(L"venbel", 72, 98)}), Line({W(L"pel", 72, 110)})});
        section->m_spaceBefore = 2;
        page->m_lstTexts.push_back(Flow({Block({section})}));
        const std::string xml = Convert({page.get()}, false);
        const size_t body = xml.rfind("<sf:text-storage sf:kind=\"body\">");
        ASSERT_NE(body, std::string::npos);
        EXPECT_EQ(Count(xml.substr(body), "<sf:p sf:style=\"paragraph-new-style"), raised ? 1u : 2u) << raised;
        if (!raised) continue;
        const size_t style = xml.find("sfa:ID=\"paragraph-new-style-33\"");
        ASSERT_NE(style, std::string::npos);
        const std::string map = xml.substr(style, xml.find("</sf:paragraphstyle>", style) - style);
        EXPECT_NE(map.find("sf:amt=\"12\""), std::string::npos) << map;
        EXPECT_NE(map.find("<sf:spaceBefore><sf:number sfa:number=\"14\""), std::string::npos) << map;
    }
}

// A line made taller by a few of its words (a logo, a superscript) keeps the
// spacing of most of its letters, and so its paragraph; a line whose words
// are mostly taller is a paragraph of its own.
TEST_F(CPagesWriterTest, AFewTallerWordsKeepTheirLineInTheParagraph) {
    struct Case {
        const wchar_t* tall;  // the taller word of the second line
        size_t paragraphs;
    };
    for (const Case& c : {Case{L"2e", 1}, Case{L"tallerwordsthanthe", 3}}) {
        SetUpTemp();
        auto page = Page();
        CTextLine* section = Section({Line({W(L"first", 72, 72), W(L"line", 110, 72)}),
                                      Line({W(L"second", 72, 86), W(c.tall, 120, 84, 15), W(L"line", 250, 86)}),
                                      Line({W(L"third", 72, 100)})});
        page->m_lstTexts.push_back(Flow({Block({section})}));
        const std::string xml = Convert({page.get()}, false);
        const size_t body = xml.rfind("<sf:text-storage sf:kind=\"body\">");
        ASSERT_NE(body, std::string::npos);
        EXPECT_EQ(Count(xml.substr(body), "<sf:p sf:style=\"paragraph-new-style"), c.paragraphs) << c.paragraphs;
        if (c.paragraphs == 1) EXPECT_EQ(xml.find("sf:amt=\"15\""), std::string::npos);
    }
}

TEST_F(CPagesWriterTest, LineSpacingIsCutToTenths) {
    SetUpTemp();
    auto page = Page();
    page->m_lstTexts.push_back(Flow({Block({Section({Line({W(L"one", 72, 72, 12.34f)})})})}));
    const std::string xml = Convert({page.get()}, true);
    EXPECT_NE(xml.find("sf:amt=\"12.3\""), std::string::npos);
}

// LibreOffice reads no text-box columns: three blocks are three boxes, each
// at its block, and a table among them lies above every box of the page.
TEST_F(CPagesWriterTest, ThreeBlocksMakeThreeTextBoxesUnderTheirTables) {
    SetUpTemp();
    auto page = Page();
    CTextLine* middle = Block({Section({Line({W(L"middle", 250, 72)})})});
    CLogicTable* table = Table(2, 2);
    table->m_layout.pos.x = 250;
    middle->m_lstChildren.push_back(table);
    CTextLine* right = Block({Section({Line({W(L"right", 430, 72)})})});
    right->m_layout.pos.x = 430;
    page->m_lstTexts.push_back(Flow({Block({Section({Line({W(L"left", 72, 72)})})}), middle, right}));
    const std::string xml = Convert({page.get()}, false);
    EXPECT_EQ(xml.find("SFWPLayoutStyle-24"), std::string::npos);
    EXPECT_EQ(Count(xml, "<sf:contbr/>"), 0u);
    EXPECT_EQ(Count(xml, "<sf:text-storage sf:kind=\"textbox\">"), 3u);
    EXPECT_NE(xml.find("<sf:position sfa:x=\"250\""), std::string::npos);
    EXPECT_NE(xml.find("<sf:position sfa:x=\"430\""), std::string::npos);
    EXPECT_LT(xml.find(">left "), xml.find(">middle "));
    EXPECT_LT(xml.find(">middle "), xml.find(">right "));
    EXPECT_EQ(Count(xml, "<sf:tabular-info"), 1u);
    EXPECT_GT(xml.find("<sf:tabular-info"), xml.rfind("<sf:text-storage sf:kind=\"textbox\">"));
    // The page groups stand before the body: readers drop them after it.
    EXPECT_LT(xml.find("<sl:drawables><sl:page-group sl:page=\"1\">"), xml.rfind("<sf:text-storage sf:kind=\"body\">"));
}

// Columns of one width that a paragraph runs through: the text boxes would
// cut it in two, so in flowing layout the flow becomes a layout of the body
// with balanced columns. Each column but the last takes the gap after it,
// which every paragraph leaves free at its right, since LibreOffice reads no
// column spacing. The paragraph that runs on is one; a column that ends
// with its paragraph breaks to the next there.
TEST_F(CPagesWriterTest, ColumnsARunOnParagraphRunsThroughAreColumnsOfTheBody) {
    SetUpTemp();
    auto page = Page();
    CTextLine* first = Section({Line({W(L"alpha", 72, 72)}), Line({W(L"beta", 72, 86)})});
    first->m_bRunsOn = true;
    CTextLine* second = Section({Line({W(L"gamma", 252, 72)})});
    second->m_bContinues = true;
    CTextLine* third = Section({Line({W(L"delta", 432, 72)})});
    CTextLine* left = Block({first});
    CTextLine* middle = Block({second});
    CTextLine* right = Block({third});
    page->m_lstTexts.push_back(Flow({left, middle, right}));
    for (CTextLine* block : {left, middle, right}) block->m_layout.siz.sx = 160;
    const std::string xml = Convert({page.get()}, false);
    ASSERT_FALSE(xml.empty());

    EXPECT_EQ(Count(xml, "<sf:text-storage sf:kind=\"textbox\">"), 0u);
    // Columns 180, 180 and 160 + the gap of 20: shares of 540; the layout
    // starts at the first column and ends 20 short of the last one's gap.
    const size_t style =
        xml.find("<sf:layoutstyle sf:parent-ident=\"layout-style-20\" sfa:ID=\"layout-style-body-1\">");
    ASSERT_NE(style, std::string::npos);
    const std::string layout = xml.substr(style, xml.find("</sf:layoutstyle>", style) - style);
    EXPECT_NE(layout.find("<sf:columns sf:equal-columns=\"true\">"), std::string::npos);
    EXPECT_EQ(Count(layout, "<sf:column sf:index="), 3u);
    EXPECT_EQ(Count(layout, "sf:width=\"0.333333\""), 3u) << layout;
    EXPECT_NE(layout.find("sf:left=\"72\""), std::string::npos) << layout;
    EXPECT_NE(layout.find("sf:right=\"0\""), std::string::npos) << layout;
    EXPECT_NE(xml.find("<sf:rightIndent><sf:number sfa:number=\"20\""), std::string::npos);

    const size_t body = xml.rfind("<sf:text-storage sf:kind=\"body\">");
    const size_t open = xml.find("<sf:layout sf:style=\"layout-style-body-1\">", body);
    ASSERT_NE(open, std::string::npos);
    const size_t close = xml.find("</sf:layout>", open);
    const std::string columns = xml.substr(open, close - open);
    EXPECT_EQ(Count(columns, "<sf:p "), 2u) << columns;
    // alpha, beta and gamma are one paragraph; delta opens the last column.
    const size_t gamma = columns.find(">gamma ");
    ASSERT_NE(gamma, std::string::npos);
    EXPECT_EQ(columns.rfind("<sf:p ", gamma), columns.find("<sf:p "));
    EXPECT_LT(columns.find("<sf:contbr/></sf:p>"), columns.find(">delta "));
    EXPECT_EQ(Count(columns, "<sf:contbr/>"), 1u);
    // The body goes on in its own layout after the columns.
    const std::string back = "</sf:layout><sf:layout sf:style=\"layout-style-20\">";
    EXPECT_EQ(xml.compare(close, back.size(), back), 0);
}

// Columns of other widths or pitches, or a flow no paragraph runs through,
// keep their text boxes: unbalanced columns would fill down to the paper's
// edge. The last column may end short.
TEST_F(CPagesWriterTest, OtherColumnsKeepTheirTextBoxes) {
    struct Case {
        std::vector<float> x, width;
        bool runsOn, boxes;
    };
    const Case cases[] = {
        {{72, 252}, {160, 100}, true, false},            // the last column ends short
        {{72, 252}, {100, 160}, true, true},             // a narrower first column
        {{72, 252, 400}, {160, 140, 140}, true, true},   // another pitch
        {{72, 252, 432}, {160, 160, 160}, false, true},  // no paragraph runs on
    };
    for (const Case& c : cases) {
        SetUpTemp();
        auto page = Page();
        auto* flow = new CTextLine(CTextBase::emFlow);
        for (size_t k = 0; k < c.x.size(); ++k) {
            CTextLine* section = Section({Line({W(L"w" + std::to_wstring(k), c.x[k], 72)})});
            section->m_bRunsOn = c.runsOn && k + 1 < c.x.size();
            section->m_bContinues = c.runsOn && k > 0;
            CTextLine* block = Block({section});
            block->m_layout.siz.sx = c.width[k];
            flow->m_lstChildren.push_back(block);
        }
        page->m_lstTexts.push_back(flow);
        const std::string xml = Convert({page.get()}, false);
        const std::string name = std::to_string(c.x.size()) + " columns, first " + std::to_string(c.width[0]);
        EXPECT_EQ(Count(xml, "<sf:text-storage sf:kind=\"textbox\">"), c.boxes ? c.x.size() : 0u) << name;
        EXPECT_EQ(xml.find("layout-style-body-") == std::string::npos, c.boxes) << name;
    }
}

// A block's paragraphs go into one text box per run of sections with one
// left indent, the box standing at that indent, so no paragraph keeps a left
// indent for LibreOffice to add the first-line one to; a gap or a table ends
// a run, so no box reaches over a table's place.
TEST_F(CPagesWriterTest, IndentedRunsStandInTextBoxesAtTheirIndent) {
    SetUpTemp();
    auto page = Page();
    CTextLine* hanging = Section({Line({W(L"first", 82, 72)}), Line({W(L"second", 72, 86)})});
    hanging->m_firstIndent = 10;
    auto* gap = new CTextLine(CTextBase::emSection);
    gap->m_bBlank = true;
    gap->m_lineSpacing = 20;
    CTextLine* indented = Section({Line({W(L"indented", 102, 130)})});
    indented->m_leftIndent = 30;
    CLogicTable* table = Table(2, 2);
    table->m_layout.pos.y = 160;
    auto* tableSection = new CTextLine(CTextBase::emSection);
    tableSection->m_lstChildren.push_back(table);
    tableSection->m_lstChildren.push_back(Line({W(L"beside", 140, 165)}));
    tableSection->m_layout = table->m_layout;
    CTextLine* after = Section({Line({W(L"after", 102, 200)})});
    after->m_leftIndent = 30;
    CTextLine* left = Block({hanging});
    for (CTextLine* child : {gap, indented, tableSection, after}) left->m_lstChildren.push_back(child);
    page->m_lstTexts.push_back(Flow({left, Block({Section({Line({W(L"right", 400, 72)})})})}));
    const std::string xml = Convert({page.get()}, false);

    // A line beside the table, in its section, keeps a box of its own.
    EXPECT_EQ(Count(xml, "<sf:text-storage sf:kind=\"textbox\">"), 5u);
    EXPECT_NE(xml.find(">beside"), std::string::npos);
    EXPECT_NE(xml.find("<sf:position sfa:x=\"72\" sfa:y=\"72\"/>"), std::string::npos);
    EXPECT_NE(xml.find("<sf:position sfa:x=\"102\" sfa:y=\"130\"/>"), std::string::npos);
    EXPECT_NE(xml.find("<sf:position sfa:x=\"102\" sfa:y=\"200\"/>"), std::string::npos);
    EXPECT_NE(xml.find("<sf:position sfa:x=\"400\" sfa:y=\"72\"/>"), std::string::npos);
    // A box keeps the block's right edge (x 176, where "beside" ends): 104
    // wide at 72, 74 at 102.
    EXPECT_NE(xml.find("<sf:size sfa:w=\"74\" sfa:h=\"13\"/><sf:position sfa:x=\"102\""), std::string::npos);
    // Indents are the box's: the hanging run's first line alone is indented.
    EXPECT_EQ(xml.find("<sf:leftIndent><sf:number sfa:number=\"30\""), std::string::npos);
    EXPECT_NE(xml.find("<sf:firstLineIndent><sf:number sfa:number=\"10\""), std::string::npos);
    // The gap is where the boxes stand, not empty paragraphs in one of them:
    // the one empty paragraph is the body's page start.
    EXPECT_EQ(Count(xml, "<sf:p sf:style=\"paragraph-empty-new-style"), 1u);
    // The first box ends above the second: two lines of 12 from y 72.
    EXPECT_NE(xml.find("<sf:size sfa:w=\"104\" sfa:h=\"27\"/><sf:position sfa:x=\"72\" sfa:y=\"72\"/>"),
              std::string::npos);
}

TEST_F(CPagesWriterTest, JoinsWordsOfOneLinkIntoOneLinkElement) {
    SetUpTemp();
    auto page = Page();
    CTextWord* a1 = W(L"a1", 72, 72);
    CTextWord* a2 = W(L"a2", 90, 72);
    CTextWord* b = W(L"b", 110, 72);
    CTextWord* jump = W(L"jump", 130, 72);
    for (CTextWord* w : {a1, a2}) w->m_hyperLink = {1, L"http://a.org/?x=1&y=\"2\""};
    b->m_hyperLink = {1, L"http://b.org"};
    jump->m_hyperLink = {3, L"2"};
    page->m_lstTexts.push_back(Flow({Block({Section({Line({a1, a2, b, jump})})})}));
    const std::string xml = Convert({page.get()}, true);
    EXPECT_EQ(Count(xml, "<sf:link "), 2u);
    EXPECT_NE(xml.find("<sf:link href=\"http://a.org/?x=1&amp;y=&quot;2&quot;\"><sf:span sf:style=\"character-new-style-33\">"
                       "a1 </sf:span><sf:span sf:style=\"character-new-style-34\">a2 </sf:span></sf:link><sf:link "
                       "href=\"http://b.org\">"),
              std::string::npos);
    EXPECT_NE(xml.find("</sf:link><sf:span sf:style=\"character-new-style-36\">jump"), std::string::npos);
}

TEST_F(CPagesWriterTest, TabStopsStandWhereTheWordAfterATabBegins) {
    SetUpTemp();
    auto page = Page();
    CTextWord* a = W(L"a", 72, 72);
    CTextWord* b = W(L"b", 144, 72);
    CTextWord* c = W(L"c", 216, 72);
    a->m_tabPos = 144;
    a->m_spaceCount = -1;
    b->m_tabPos = 216;
    b->m_spaceCount = -1;
    page->m_lstTexts.push_back(Flow({Block({Section({Line({a, b, c})})})}));
    const std::string xml = Convert({page.get()}, true);
    EXPECT_NE(xml.find("<sf:tabstop sf:pos=\"72\" sf:align=\"left\"/><sf:tabstop sf:pos=\"144\" sf:align=\"left\"/>"),
              std::string::npos);
    EXPECT_EQ(Count(xml, "<sf:tab />"), 2u);
}

TEST_F(CPagesWriterTest, TurnsAVerticalTextBox) {
    SetUpTemp();
    struct Case {
        float height;  // of the words
        const char* amt;
    } cases[] = {{10, "30"}, {0, "15"}};  // 20 wide over 10 high: factor 2; unmeasured: factor 1
    for (const Case& c : cases) {
        auto page = Page();
        auto* box = new CTextBox;
        CTextLine* section = Section({Line({W(L"up", 100, 100, c.height)})});
        section->m_lineMode = lmExact;  // lines 15 high, times the factor
        section->m_lineSpacing = 15;
        CTextLine* block = Block({section});
        block->m_layout = Rect(100, 100, 20, 200);
        box->m_pText = block;
        box->m_matrix = {0, -1, 1, 0, 0, 0};
        page->m_vecTextBoxes.push_back(box);
        const std::string xml = Convert({page.get()}, true);
        EXPECT_NE(xml.find("<sf:geometry sf:angle=\"90\"><sf:naturalSize sfa:w=\"200\" sfa:h=\"21\"/><sf:size sfa:w=\"200\" "
                           "sfa:h=\"21\"/><sf:position sfa:x=\"100\" sfa:y=\"100\"/>"),
                  std::string::npos);
        EXPECT_NE(xml.find(std::string("sf:amt=\"") + c.amt + "\""), std::string::npos) << c.height;
    }
}

TEST_F(CPagesWriterTest, NamesBorderStylesByTableAndCell) {
    SetUpTemp();
    std::vector<std::unique_ptr<CTextPage>> pages;
    for (int t = 0; t < 3; ++t) {
        CLogicTable* table = Table(1, 5);
        for (int k = 0; k < 5; ++k) AddCell(table, 1, k + 1, 1, k + 1, L"x");
        if (t == 2) table->m_vecCells[4]->m_border.m_width[0] = 0.5f;
        pages.push_back(TablePage(table));
    }
    const std::string xml = Convert({pages[0].get(), pages[1].get(), pages[2].get()}, true);
    EXPECT_NE(xml.find("sfa:ID=\"table-border-ver-left-2-4\""), std::string::npos);
    EXPECT_EQ(Count(xml, "sfa:ID=\"table-border"), 1u);  // default sides write nothing
    EXPECT_EQ(Count(xml, "sfa:ID=\"SFTTableStyle-1\""), 1u);
    EXPECT_NE(xml.find("<sf:vector-style-ref sfa:IDREF=\"table-border-ver-left-2-4\" sf:start-index=\"0\" "
                       "sf:stop-index=\"1\"/>"),
              std::string::npos);
    EXPECT_EQ(Count(xml, "<sf:tabular-info "), 3u);
}

TEST_F(CPagesWriterTest, SharedSegmentBelongsToTheFirstCell) {
    SetUpTemp();
    CLogicTable* table = Table(1, 2);
    CLogicUnitCell* a = AddCell(table, 1, 1, 1, 1, L"a");
    CLogicUnitCell* b = AddCell(table, 1, 2, 1, 2, L"b");
    a->m_border.m_color[1] = CColor(255, 0, 0, 255);
    a->m_border.m_width[1] = 2;
    b->m_border.m_color[0] = CColor(255, 0, 0, 255);
    b->m_border.m_width[0] = 2;
    b->m_fill.m_color = CColor(0, 0, 0, 255);  // black counts as no fill
    auto page = TablePage(table);
    const std::string xml = Convert({page.get()}, true);
    EXPECT_NE(xml.find("sfa:ID=\"table-border-ver-right-0-0\""), std::string::npos);
    EXPECT_EQ(xml.find("table-border-ver-left-0-1"), std::string::npos);
    const size_t cell = xml.find("sfa:ID=\"table-cell-style-0-1\"");
    ASSERT_NE(cell, std::string::npos);
    EXPECT_EQ(xml.compare(cell + 29, 51, "><sf:property-map><sf:fill><sf:null/></sf:fill><sf:"), 0);
}

// Measures a bold run wider, as its face sets it.
bool StyledMeasure(const std::wstring& text, const std::wstring& font, float size, bool bold, bool italic,
                   float& width, float& height) {
    FakeMeasure(text, font, size, bold, italic, width, height);
    if (bold) width *= 1.4f;
    return true;
}

// A bold "Code" indented 5 in a cell of 20 x 10, its line 12 high, inside
// drawn borders of 0.5 (left) and 1.5 (right, bottom): the column holds the
// word in its bold face after the indent LibreOffice sets twice (written 3
// each, less the cell's 2) and inside the borders, with a point to spare,
// the row holds the line above the bottom border, the table grows by both,
// and the cells name no padding but 0. The text that fits its cell changes
// nothing.
TEST_F(CPagesWriterTest, ATableGrowsForTheTextOfItsCellsInTheFacesTheyName) {
    SetUpTemp();
    CLogicTable* table = Table(1, 2);
    CLogicUnitCell* code = AddCell(table, 1, 1, 1, 1);
    CTextWord* word = W(L"Code", 77, 101);
    word->m_font.m_bBold = true;
    CTextLine* section = Section({Line({word})});
    section->m_leftIndent = 5;
    code->m_pContent = Block({section});
    const float borders[4] = {0.5f, 1.5f, 1, 1.5f};  // the top one clear
    for (int side = 0; side < 4; ++side) {
        code->m_border.m_width[side] = borders[side];
        code->m_border.m_color[side].a = side == 2 ? 0 : 255;
    }
    AddCell(table, 1, 2, 1, 2, L"ab");
    auto page = TablePage(table);
    const std::string path = m_dir + "/out.pages";
    m_writer.InitPagesConvert(1, ftPages, woNone, Utf8ToWide(path), L"", Utf8ToWide(m_dir + "/tmp/"), FakeMeasure,
                              true, StyledMeasure);
    m_writer.WritePage(*page, 1);
    ASSERT_TRUE(m_writer.WritePagesFile(Utf8ToWide(m_dir)));
    m_writer.Close();
    std::string xml;
    testsupport::Shell("unzip -p " + testsupport::Quote(path) + " index.xml", &xml);
    // 3 + 3 + 4 x 5 x 1.4 + 0.5 + 1.5 + 1, and 12 + 1.5.
    EXPECT_NE(xml.find("<sf:grid-column sf:width=\"37\" sf:nc=\"2\"/><sf:grid-column sf:width=\"20\" sf:nc=\"2\"/>"),
              std::string::npos);
    EXPECT_NE(xml.find("<sf:grid-row sf:height=\"13.5\" sf:nc=\"1\" sf:ncoc=\"2\"/>"), std::string::npos);
    EXPECT_NE(xml.find("<sf:naturalSize sfa:w=\"57\" sfa:h=\"14\"/><sf:size sfa:w=\"57\" sfa:h=\"14\"/>"),
              std::string::npos);
    const size_t style = xml.find("sfa:ID=\"table-cell-style-0-0\"");
    ASSERT_NE(style, std::string::npos);
    EXPECT_EQ(xml.find("<sf:padding><sf:padding sf:top=\"0\" sf:left=\"0\" sf:bottom=\"0\" sf:right=\"0\"/>", style),
              xml.find("<sf:padding>", style));
    EXPECT_LT(xml.find("<sf:padding>", style), xml.find("</sf:cell-style>", style));
}

TEST_F(CPagesWriterTest, WritesATableInsideACellAndKeepsTheOuterOne) {
    SetUpTemp();
    CLogicTable* outer = Table(2, 2);
    AddCell(outer, 1, 1, 1, 1, L"o1");
    CLogicUnitCell* host = AddCell(outer, 1, 2, 1, 2);
    CLogicTable* inner = Table(1, 1);
    AddCell(inner, 1, 1, 1, 1, L"inner");
    auto* section = new CTextLine(CTextBase::emSection);
    section->m_lstChildren.push_back(inner);
    host->m_pContent = Node(CTextBase::emBlock, {section});
    AddCell(outer, 2, 1, 2, 2, L"o2");
    AddCell(outer, 3, 1, 3, 1, L"outside");  // below the grid: skipped
    auto page = TablePage(outer);
    const std::string xml = Convert({page.get()}, true);
    EXPECT_EQ(Count(xml, "<sf:tabular-info "), 2u);
    EXPECT_NE(xml.find(">inner </sf:span>"), std::string::npos);
    EXPECT_NE(xml.find(">o2 </sf:span>"), std::string::npos);
    EXPECT_EQ(xml.find("outside"), std::string::npos);
    EXPECT_NE(xml.find("sf:numcols=\"2\" sf:numrows=\"2\""), std::string::npos);
    EXPECT_NE(xml.find("sf:numcols=\"1\" sf:numrows=\"1\""), std::string::npos);
}

TEST_F(CPagesWriterTest, WritesNoTableWithoutRowsOrColumns) {
    SetUpTemp();
    auto* table = new CLogicTable({100}, {72, 100});
    auto page = TablePage(table);
    const std::string xml = Convert({page.get()}, true);
    EXPECT_EQ(xml.find("<sf:tabular-info "), std::string::npos);
    EXPECT_EQ(xml.find("SFTTableStyle-1"), std::string::npos);
}

TEST_F(CPagesWriterTest, SkipsShapesWithoutSegmentsAndPicturesWithoutFiles) {
    SetUpTemp();
    fileFromString(Utf8ToWide(m_dir + "/a.jpg"), "JPEG", 4);
    auto page = Page();
    auto* empty = new CGraphicsLine;
    empty->m_fillColor = CColor(10, 10, 10, 255);
    page->m_vecGraphics.push_back(empty);
    auto* shape = new CGraphicsLine;
    auto* line = new CLineObject;
    line->m_ptEnd = {10, 0};
    line->m_color = CColor(0, 0, 0, 255);
    line->m_bStroked = true;
    line->m_width = 1;
    shape->m_vecLines.push_back(line);
    shape->m_bFilled = false;
    page->m_vecGraphics.push_back(shape);
    for (const std::string& file : {m_dir + "/missing.jpg", m_dir + "/a.jpg"}) {
        auto* image = new CImage;
        image->m_filePath = file;
        image->m_layout = Rect(10, 10, 50, 50);
        page->m_lstImages.push_back(image);
    }
    bool written = false;
    const std::string xml = Convert({page.get()}, true, &written);
    ASSERT_TRUE(written);
    EXPECT_EQ(Count(xml, "<sf:media "), 1u);
    EXPECT_NE(xml.find("sf:path=\"picture-0.jpeg\""), std::string::npos);
    EXPECT_EQ(Count(xml, "sfa:ID=\"shape-style-"), 1u);
    EXPECT_NE(xml.find("sfa:ID=\"shape-style-1\""), std::string::npos);
    EXPECT_EQ(Count(xml, "sfa:ID=\"image-style-1\""), 1u);
    std::string listing;
    testsupport::Shell("unzip -Z1 " + testsupport::Quote(m_dir + "/out.pages"), &listing);
    EXPECT_EQ(listing, "index.xml\npicture-0.jpeg\n");
}

TEST_F(CPagesWriterTest, UnwritableDestinationFailsAndLeavesNothing) {
    SetUpTemp();
    auto page = TextPage(L"word");
    bool written = true;
    Convert({page.get()}, true, &written, m_dir + "/no/such/out.pages");
    EXPECT_FALSE(written);
    EXPECT_TRUE(TempIsEmpty());
}

TEST_F(CPagesWriterTest, StoppedJobLeavesNoWorkingFolder) {
    SetUpTemp();
    auto page = TextPage(L"word");
    m_writer.InitPagesConvert(5, ftPages, woNone, Utf8ToWide(m_dir + "/out.pages"), L"", Utf8ToWide(m_dir + "/tmp/"),
                              FakeMeasure, true);
    m_writer.WritePage(*page, 1);
    m_writer.WritePage(*page, 2);
    EXPECT_FALSE(TempIsEmpty());
    m_writer.Close();  // what the driver does on cancel
    EXPECT_TRUE(TempIsEmpty());
    // A stopped job's leftovers go with the next job's start too.
    m_writer.InitPagesConvert(1, ftPages, woNone, Utf8ToWide(m_dir + "/out.pages"), L"", Utf8ToWide(m_dir + "/tmp/"),
                              FakeMeasure, true);
    m_writer.WritePage(*page, 1);
    m_writer.InitPagesConvert(1, ftPages, woNone, Utf8ToWide(m_dir + "/out.pages"), L"", Utf8ToWide(m_dir + "/tmp/"),
                              FakeMeasure, true);
    m_writer.Close();
    EXPECT_TRUE(TempIsEmpty());
    EXPECT_FALSE(testsupport::Exists(m_dir + "/out.pages"));
}

// Pages dense enough that their character styles are handed on in several
// slices: every style the text names is defined once, before the body, in
// the order the words were written, page after page; the drawables and the
// paragraph styles of every page are all there.
TEST_F(CPagesWriterTest, DensePagesKeepEveryStyleInOrder) {
    SetUpTemp();
    const int kWords = 120;  // two styles a word: a few slices a page
    std::vector<std::unique_ptr<CTextPage>> pages;
    for (int p = 0; p < 2; ++p) {
        auto page = Page();
        auto* line = new CTextLine(CTextBase::emLine);
        for (int i = 0; i < kWords; ++i) line->m_lstTextWords.push_back(W(L"w" + std::to_wstring(i), 72, 72));
        auto* section = new CTextLine(CTextBase::emSection);
        section->m_lstChildren.push_back(line);
        page->m_lstTexts.push_back(Flow({Block({section})}));
        auto* table = Table(1, 1);
        AddCell(table, 0, 0, 0, 0, L"cell");
        auto* tableFlow = TablePage(table).release();
        page->m_lstTexts.splice(page->m_lstTexts.end(), tableFlow->m_lstTexts);
        delete tableFlow;
        pages.push_back(std::move(page));
    }
    const std::string xml = Convert({pages[0].get(), pages[1].get()}, true);
    ASSERT_FALSE(xml.empty());
    const size_t body = xml.rfind("<sf:text-storage sf:kind=\"body\"");  // the templates hold one too
    ASSERT_NE(body, std::string::npos);
    // Definitions: 0, 1, 2, ... in order, all before the body.
    size_t at = 0;
    int next = 33;
    for (;;) {
        at = xml.find("sfa:ID=\"character-new-style-", at);
        if (at == std::string::npos) break;
        EXPECT_EQ(std::stoi(xml.substr(at + 28, 12)), next) << "at " << at;
        EXPECT_LT(at, body);
        ++next;
        ++at;
    }
    EXPECT_GE(next - 33, 2 * kWords);
    EXPECT_EQ(Count(xml, "sfa:ID=\"character-style-for-space"), Count(xml, "sfa:ID=\"character-new-style-"));
    // Each page's group, and its table's styles before the body.
    EXPECT_EQ(Count(xml, "<sl:page-group "), 2u);
    EXPECT_EQ(Count(xml, "<sf:p sf:style=\"paragraph-new-style-"),
              Count(xml, "<sf:paragraphstyle sf:parent-ident=\"paragraph-style-32\" sfa:ID=\"paragraph-new-style-"));
    const size_t cellStyle = xml.rfind("<sf:cell-style ");
    ASSERT_NE(cellStyle, std::string::npos);
    EXPECT_LT(cellStyle, body);
    EXPECT_NE(xml.find("w119"), std::string::npos);
}

namespace {

// Two flowing pages: the first's body ends in a paragraph of two lines whose
// last may run on (footRunsOn), over a footer; the second's opens with a
// running head over a paragraph of two lines that carries it on when
// headContinues says so.
std::vector<std::unique_ptr<CTextPage>> RunOnPages(bool footRunsOn, bool headContinues) {
    std::vector<std::unique_ptr<CTextPage>> pages;
    auto first = Page();
    CTextLine* foot = Section({Line({W(L"footone", 72, 700)}), Line({W(L"foottwo", 72, 712)})});
    foot->m_bRunsOnPage = footRunsOn;
    first->m_lstTexts.push_back(Flow({Block({foot, Section({Line({W(L"zqfooter", 290, 740)})})})}));
    pages.push_back(std::move(first));
    auto second = Page();
    CTextLine* head = Section({Line({W(L"carryone", 72, 80)}), Line({W(L"carrytwo", 72, 92)})});
    head->m_bContinuesPage = headContinues;
    second->m_lstTexts.push_back(Flow({Block({Section({Line({W(L"zqrunning", 280, 50)})}), head})}));
    pages.push_back(std::move(second));
    return pages;
}

}  // namespace

TEST_F(CPagesWriterTest, ParagraphRunningOnIntoTheNextPageIsOnePastItsFurniture) {
    SetUpTemp();
    auto pages = RunOnPages(true, true);
    const std::string xml = Convert({pages[0].get(), pages[1].get()}, false);
    ASSERT_FALSE(xml.empty());
    const size_t body = xml.rfind("<sf:text-storage sf:kind=\"body\"");
    ASSERT_NE(body, std::string::npos);
    const std::string text = xml.substr(body);
    // Both pages in one section, the paragraph one across them: the room
    // below its first page's last line (5 lines of 12 to the foot of 792)
    // and above its next (7 lines down to 80), one line break more.
    EXPECT_EQ(Count(text, "<sf:page-start "), 1u);
    EXPECT_EQ(Count(text, "<sf:section "), 1u);
    const size_t from = text.find("foottwo"), to = text.find("carryone");
    ASSERT_NE(from, std::string::npos);
    ASSERT_NE(to, std::string::npos);
    const std::string join = text.substr(from, to - from);
    EXPECT_EQ(join.find("</sf:p>"), std::string::npos) << join;
    EXPECT_EQ(Count(join, "<sf:lnbr/>"), 13u) << join;
    EXPECT_EQ(text.find("<sf:sectbr"), std::string::npos);
    // The footer and the running head stand in text boxes of their pages.
    const size_t group1 = xml.find("<sl:page-group sl:page=\"1\">"), group2 = xml.find("<sl:page-group sl:page=\"2\">");
    ASSERT_NE(group1, std::string::npos);
    ASSERT_NE(group2, std::string::npos);
    const size_t footer = xml.find(">zqfooter"), running = xml.find(">zqrunning");
    EXPECT_TRUE(group1 < footer && footer < group2) << footer;
    EXPECT_TRUE(group2 < running && running < body) << running;
    EXPECT_EQ(Count(xml, "zqfooter"), 1u);
    EXPECT_EQ(Count(xml, "zqrunning"), 1u);
}

TEST_F(CPagesWriterTest, FootThatTheNextPageDoesNotCarryOnClosesItsPageAsBefore) {
    SetUpTemp();
    // A foot that may run on, on a page that is the job's last or before a
    // page that carries nothing on, writes the bytes it writes unmarked.
    auto plain = RunOnPages(false, false);
    const std::string expected = Convert({plain[0].get(), plain[1].get()}, false);
    ASSERT_FALSE(expected.empty());
    auto held = RunOnPages(true, false);
    EXPECT_EQ(Convert({held[0].get(), held[1].get()}, false), expected);
    const std::string expectedOne = Convert({plain[0].get()}, false);
    EXPECT_EQ(Convert({held[0].get()}, false), expectedOne);
    // A page that says it carries on a paragraph no foot held open starts
    // as every page does.
    auto unheld = RunOnPages(false, true);
    EXPECT_EQ(Convert({unheld[0].get(), unheld[1].get()}, false), expected);
}
