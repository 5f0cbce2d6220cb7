/*
 * Runs RunLayoutStages on hand-built pages and checks the shape of the text tree it leaves: how
 * many flows, whether paragraphs (sections) were built, and how many tables. LayoutOptionsOf turns
 * an output type, a Word option and the OCR flag into the stage options, and the tests go through
 * tables of such combinations. The stages change a page in place, so each combination gets a new
 * one. Widths come from FakeMeasure, so no installed font affects the result.
 */
#include <gtest/gtest.h>

#include "Convert/WriterRoad.h"
#include "tests/Support/PageBuilders.h"
#include "PdfLib/Layout/LayoutStages.h"
#include "PdfLib/Tables/TableLines.h"
#include "tests/Graphics/PageBuilder.h"

using namespace nsPDFData;
using namespace filtertest;

namespace {

// Two rows 14 points apart, each in a flow of its own, so a page that no grouping touched still
// shows two flows. The caller owns the page.
CTextPage* TwoLinePage() {
    auto* page = new CTextPage();
    page->m_layout = Rect(0, 0, 612, 792);
    page->m_pGetStringWidth = FakeMeasure;
    page->m_lstTexts.push_back(CapturedFlow({MeasuredWord(L"first", 72, 100, 10, 1)}));
    page->m_lstTexts.push_back(CapturedFlow({MeasuredWord(L"second", 72, 114, 10, 3)}));
    return page;
}

// Looks for sections at the top level and below the blocks of each flow, and counts blank ones
// too. Other top-level nodes and their children are cast unchecked, so it suits pages made of
// flows and blocks.
bool HasSections(const CTextPage& page) {
    for (CTextBase* n : page.m_lstTexts) {
        if (n->m_type == CTextBase::emSection) return true;
        auto* flow = static_cast<CTextLine*>(n);
        for (CTextBase* b : flow->m_lstChildren) {
            for (CTextBase* c : static_cast<CTextLine*>(b)->m_lstChildren)
                if (c->m_type == CTextBase::emSection) return true;
        }
    }
    return false;
}

}  // namespace

TEST(LayoutStagesTest, GroupingByOutputType) {
    struct {
        int type;
        int option;
        size_t flows;   // after the stages
        bool sections;  // paragraph building ran
    } cases[] = {
        {ftDocx, woFlow, 1, true},  {ftDocx, woBlack, 1, true}, {ftDocx, woTextBox, 2, false},
        {ftRtf, woFlow, 1, true},   {ftDoc, woFlow, 1, true},   {ftPages, woNone, 1, true},
        {ftTxt, woNone, 1, false},  {ftNumbers, woNone, 1, false}, {ftKeynote, woNone, 1, false},
        {ftPptx, woNone, 1, false}, {ftXlsx, woNone, 1, false}, {ftCsv, woNone, 1, false},
        {ftImage, woNone, 2, false}, {ftEpub, woNone, 2, false}, {ftHtml, woNone, 2, false},
    };
    for (const auto& c : cases) {
        // The flow count tells whether grouping ran and the sections whether paragraph building
        // did: Word flow output gives 1 and true, PowerPoint 1 and false, images 2 and false.
        std::unique_ptr<CTextPage> page(TwoLinePage());
        RunLayoutStages(page.get(), LayoutOptionsOf(c.type, c.option, false), false);
        // Grouping makes the two rows one flow (blank sections aside).
        size_t flows = 0;
        for (CTextBase* n : page->m_lstTexts) flows += n->m_type == CTextBase::emFlow ? 1 : 0;
        EXPECT_EQ(flows, c.flows) << c.type << " " << c.option;
        EXPECT_EQ(HasSections(*page), c.sections) << c.type << " " << c.option;
    }
}

TEST(LayoutStagesTest, OcrPagesGetTheOcrGrouping) {
    for (int type : {ftDocx, ftPptx, ftPages, ftTxt}) {
        std::unique_ptr<CTextPage> page(TwoLinePage());
        RunLayoutStages(page.get(), LayoutOptionsOf(type, woFlow, true), true);
        // Unlike a captured page, a recognised one gets no paragraphs even for Word flow output.
        // As this also rules out sections at the top level, the list size below counts flows
        // alone.
        EXPECT_FALSE(HasSections(*page)) << type;
        // Plain text has no grouping on the OCR road.
        EXPECT_EQ(page->m_lstTexts.size(), type == ftTxt ? 2u : 1u) << type;
    }
}

// The RTF writer takes paragraphs of recognised pages, as the Word writer of
// recognised pages does not: each line becomes one, where it stood.
TEST(LayoutStagesTest, RecognisedRtfPagesTakeOneParagraphPerLine) {
    for (int type : {ftRtf, ftDoc}) {
        for (int option : {woFlow, woTextBox}) {
            std::unique_ptr<CTextPage> page(TwoLinePage());
            RunLayoutStages(page.get(), LayoutOptionsOf(type, option, true), true);
            // Blank sections are left out, so the count is that of the paragraphs holding the two
            // lines. Both options must give the same result here.
            size_t sections = 0;
            for (CTextBase* flow : page->m_lstTexts)
                for (CTextBase* block : static_cast<CTextLine*>(flow)->m_lstChildren)
                    for (CTextBase* s : static_cast<CTextLine*>(block)->m_lstChildren)
                        sections += s->m_type == CTextBase::emSection && !static_cast<CTextLine*>(s)->m_bBlank;
            EXPECT_EQ(sections, 2u) << type << " " << option;
        }
    }
}

// There is no result to look at: the test passes if the call returns.
TEST(LayoutStagesTest, NullPageIsIgnored) { RunLayoutStages(nullptr, LayoutOptionsOf(ftDocx, woFlow, false), false); }

TEST(LayoutStagesTest, TextLineAttributesForEveryTypeButPlainText) {
    for (int type : {ftDocx, ftPptx, ftPages, ftTxt}) {
        std::unique_ptr<CTextPage> page(TwoLinePage());
        // Fetched before the stages run, because they may regroup the tree and the path from flow
        // to block to line would then lead elsewhere. The stages must keep this word object alive
        // for the check at the end.
        CTextWord* word = WordAt(Child(Child(Flow(*page, 0), 0), 0), 0);  // "first": 72..97, 100..112
        // A rule as wide as the word and at y 109, low in its box of 100..112, reads as an
        // underline.
        page->m_vecGraphics.push_back(testpage::HLine(72, 109, 97));
        RunLayoutStages(page.get(), LayoutOptionsOf(type, woFlow, false), false);
        EXPECT_EQ(word->m_font.m_bUnderline, type != ftTxt) << type;
    }
}

namespace {

// Two rows of two words inside a ruled 2 × 2 grid at (100, 100)-(300, 160).
CTextPage* RuledPage() {
    auto* page = new CTextPage();
    page->m_layout = Rect(0, 0, 612, 792);
    page->m_pGetStringWidth = FakeMeasure;
    int seq = 1;
    // Each cell's word is a flow of its own, 10 points in from the cell's left and top rules.
    for (float y : {110.0f, 140.0f})
        for (float x : {110.0f, 210.0f}) page->m_lstTexts.push_back(CapturedFlow({MeasuredWord(L"cell", x, y, 10, seq++)}));
    for (float y : {100.0f, 130.0f, 160.0f}) page->m_vecGraphics.push_back(testpage::HLine(100, y, 300));
    for (float x : {100.0f, 200.0f, 300.0f}) {
        // HLine makes a line of no length at (x, 100); moving its end to y 160 turns it into a
        // vertical rule. The boxes of the side and of the shape still describe the old line and
        // must be set again to match.
        CGraphicsLine* v = testpage::HLine(x, 100, x);
        v->m_vecLines[0]->m_ptEnd.y = 160;
        v->m_vecLines[0]->m_bbox = Rect(x, 100, 0, 60);
        v->m_layout = v->m_vecLines[0]->m_bbox;
        page->m_vecGraphics.push_back(v);
    }
    return page;
}

size_t TablesBelow(const CTextBase* node) {
    // Stops at a table, so one nested inside another would not be counted.
    if (node->m_type == CTextBase::emTable) return 1;
    const auto* line = dynamic_cast<const CTextLine*>(node);
    size_t n = 0;
    if (line)
        for (const CTextBase* c : line->m_lstChildren) n += TablesBelow(c);
    return n;
}

// The words of a node and everything below it.
size_t FlowWordCount(const CTextBase* node) {
    // A node that is not a text line adds nothing, so the count covers words held by lines and
    // their children.
    const auto* line = dynamic_cast<const CTextLine*>(node);
    if (!line) return 0;
    size_t n = line->m_lstTextWords.size();
    for (const CTextBase* c : line->m_lstChildren) n += FlowWordCount(c);
    return n;
}

// Tables in the text tree, wherever the grouping put them.
size_t TablesInTree(const CTextPage& page) {
    size_t n = 0;
    for (const CTextBase* f : page.m_lstTexts) n += TablesBelow(f);
    return n;
}

}  // namespace

TEST(LayoutStagesTest, TablesOnlyWhenAskedAndNotForPlainText) {
    // The text-box layout of Word output writes no tables: its words stay
    // on the page as lines.
    struct {
        int type;
        EWordOption option;
        bool detect;
        size_t tables;
    } cases[] = {{ftDocx, woFlow, true, 1}, {ftDocx, woFlow, false, 0}, {ftPptx, woFlow, true, 1},
                 {ftTxt, woFlow, true, 0},  {ftDocx, woTextBox, true, 0}, {ftRtf, woTextBox, true, 0}};
    // Detection is needed but not enough: Word flow output goes from 1 table to 0 when it is off,
    // while plain text and the text-box layout give 0 with it on.
    for (const auto& c : cases) {
        std::unique_ptr<CTextPage> page(RuledPage());
        CTableStageOptions tables;
        tables.detectTables = c.detect;
        RunLayoutStages(page.get(), LayoutOptionsOf(c.type, c.option, false), false, nullptr, nullptr, tables);
        EXPECT_EQ(TablesInTree(*page), c.tables) << c.type << " " << c.option << " " << c.detect;
        // Grids found on the way must be gone from the page afterwards, whether or not they became
        // a table.
        EXPECT_TRUE(page->m_vecTableGrids.empty());
        // The ruling lines leave the drawing only with a table.
        EXPECT_EQ(page->m_vecGraphics.empty(), c.tables == 1) << c.type << " " << c.option << " " << c.detect;
        if (c.option == woTextBox) {
            // With no table made, all four cell words must still be in the flows; a lower count
            // means that some were lost on the way.
            size_t words = 0;
            for (const CTextBase* flow : page->m_lstTexts) words += FlowWordCount(flow);
            EXPECT_EQ(words, 4u) << c.type;
        }
    }
}

TEST(LayoutStagesTest, UserGridsMakeTheTablesWhenChosen) {
    // The user's grid as the preview leaves it: its frame lines.
    CGrid user;
    // With no ruling lines to add, the grid gets just its frame; the check on two horizontal lines
    // below counts its top and bottom.
    user.m_layout = Rect(100, 100, 200, 60);
    std::list<CLineObject*> none;
    GetTableAreaLines(&user, none, none);
    // The vector holds a pointer to a local object that both runs share, so the stages must
    // neither delete nor alter it.
    std::vector<CGrid*> grids{&user};
    for (bool ocr : {false, true}) {
        std::unique_ptr<CTextPage> page(RuledPage());
        if (ocr) {
            // Without drawn rules the table can come from the user's grid alone. The vector holds
            // plain pointers, so the shapes are deleted before it is cleared.
            for (CGraphicsLine* g : page->m_vecGraphics) delete g;
            page->m_vecGraphics.clear();
        }
        CTableStageOptions tables;
        tables.detectTables = true;
        tables.customized = true;
        tables.userGrids = &grids;
        RunLayoutStages(page.get(), LayoutOptionsOf(ftDocx, woFlow, ocr), ocr, nullptr, nullptr, tables);
        EXPECT_EQ(TablesInTree(*page), 1u) << ocr;
        // The user's grid is only read.
        EXPECT_EQ(user.m_lstHoriLines.size(), 2u);
        // A table hung on the user's grid by the first run would still be there in the second.
        EXPECT_EQ(user.m_pLogicTable, nullptr);
    }
}
