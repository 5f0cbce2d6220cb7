/*
 * Checks how links of a PDF page reach the words and pictures captured from it. GetLinks turns the
 * page's links into typed targets, 1 for web, 2 for mail and 3 for a page jump, and SetLinks gives
 * them to words first and then to images, with -1 meaning no link. LinkCoversWord and ClassifyUri,
 * the geometric and address rules, are tested on plain values. The other tests load pages of one
 * fixture through MuPDF and place words by hand at the spots where its links lie.
 */
#include <memory>
#include <string>

#include <gtest/gtest.h>

#include "Common/CommonFunction.h"
#include "PdfLib/Images/LinkFilter.h"

using namespace nsPDFData;

namespace {

// Left, top, width and height in points, with y growing downwards as on the captured page.
CLayout Rect(float x, float y, float w, float h) {
    CLayout r;
    r.pos = {x, y};
    r.siz = {w, h};
    return r;
}

// One flow, one block, one line per word, as capture makes them.
CTextWord* AddWord(CTextPage* page, float x, float y, float w, float h) {
    // Each level gets the word's own box, so the outer boxes never hide a word from a link that
    // reaches it. The word belongs to the page's tree afterwards; the returned pointer is only for
    // checking it.
    CTextWord* word = new CTextWord;
    word->m_layout = Rect(x, y, w, h);
    CTextLine* line = new CTextLine(CTextBase::emLine);
    line->m_layout = word->m_layout;
    line->m_lstTextWords.push_back(word);
    CTextLine* block = new CTextLine(CTextBase::emBlock);
    block->m_layout = word->m_layout;
    block->m_lstChildren.push_back(line);
    CTextLine* flow = new CTextLine(CTextBase::emFlow);
    flow->m_layout = word->m_layout;
    flow->m_lstChildren.push_back(block);
    page->m_lstTexts.push_back(flow);
    return word;
}

// Opens the fixture afresh for each test and keeps every page it loads until TearDown, so tests
// can pass Page(n) straight into a call without dropping it.
class CLinkFilterTest : public ::testing::Test {
protected:
    void SetUp() override {
        ctx = fz_new_context(nullptr, nullptr, FZ_STORE_DEFAULT);
        // MuPDF opens a document through its registered handlers, so this has to come before the
        // open call.
        fz_register_document_handlers(ctx);
        doc = fz_open_document(ctx, FOLVANE_IMAGE_FIXTURES "/links.pdf");
    }
    void TearDown() override {
        // Pages go before the document and the context goes last, since every drop call still
        // needs it.
        for (fz_page* page : pages) fz_drop_page(ctx, page);
        fz_drop_document(ctx, doc);
        fz_drop_context(ctx);
    }
    // The index counts from 0, whereas link targets and selections count pages from 1: Page(2) is
    // the page they call 3.
    fz_page* Page(int index) {
        pages.push_back(fz_load_page(ctx, doc, index));
        return pages.back();
    }
    fz_context* ctx = nullptr;
    fz_document* doc = nullptr;
    std::vector<fz_page*> pages;
};

}  // namespace

// The cases pin down two conditions: the link must hold the word's centre inside its edges, and
// must cover more than half of its area. A link 8.5 high covers 53 % of the 16-point word and
// takes it, one 7.9 high covers 49 % and doesn't. An exact half that has the centre on its edge is
// refused as well.
TEST(CLinkCoverTest, WordsInsideOrHuggedTakeTheLink) {
    // A 12-point word's captured box runs 16 points from descender to
    // ascender; the link boxes PDF makers draw around it are tighter.
    const CLayout word = Rect(100, 100, 40, 16);
    const struct {
        const char* name;
        CLayout link;
        bool takes;
    } cases[] = {
        {"inside with room to spare", Rect(98, 98, 44, 20), true},
        {"90 % of the height, whole width", Rect(100, 101.6f, 40, 14.4f), true},
        {"tight: 87 % of the height", Rect(100, 102, 40, 13.9f), true},
        {"tight and a little narrower", Rect(100.5f, 102, 39, 13.9f), true},
        {"half the height around the centre", Rect(100, 104, 40, 8.5f), true},
        {"under half the area", Rect(100, 104, 40, 7.9f), false},
        {"left half: centre on the edge", Rect(90, 90, 30, 36), false},
        {"left 45 %", Rect(100, 100, 18, 16), false},
        {"upper half: centre on the edge", Rect(100, 100, 40, 8), false},
        {"beside the word", Rect(141, 100, 40, 16), false},
    };
    for (const auto& c : cases) EXPECT_EQ(c.takes, LinkCoversWord(c.link, word)) << c.name;
    // A word without area takes a link only from the containment rule.
    EXPECT_FALSE(LinkCoversWord(Rect(0, 0, 10, 10), Rect(20, 5, 0, 0)));
}

TEST(CLinkUriTest, ClassifiesAddresses) {
    struct Case {
        const wchar_t* uri;
        int type;
        const wchar_t* target;
    } cases[] = {
        {L"mailto:someone@example.com", 2, L"someone@example.com"},
        {L"www.example.com", 1, L"http://www.example.com"},
        {L"https://example.org/a", 1, L"https://example.org/a"},
        {L"http://example.org/b", 1, L"http://example.org/b"},
        {L"redirect?to=http://example.net/x", 1, L"http://example.net/x"},
        {L"ftp://files.example.com", 1, L"ftp://files.example.com"},
        {L"a:b", 1, L"http://a:b"},
    };
    for (const Case& c : cases) {
        // Type 0 is none of the expected values, so a call that set nothing would be noticed.
        int type = 0;
        std::wstring target;
        ClassifyUri(c.uri, type, target);
        EXPECT_EQ(c.type, type) << WideToUtf8(c.uri);
        EXPECT_EQ(std::wstring(c.target), target);
    }
}

// The second call appends to the list of the first, so the expected order is that of both pages,
// one after the other. Page jumps carry the number of the target page as text, and the launch link
// leaves no entry.
TEST_F(CLinkFilterTest, ReadsWebMailAndPageLinksAndSkipsLaunch) {
    std::list<ZirvoLink*> links;
    GetLinks(ctx, nullptr, Page(0), links);
    GetLinks(ctx, nullptr, Page(2), links);
    std::vector<std::pair<int, std::wstring>> got;
    for (ZirvoLink* link : links) {
        got.emplace_back(link->m_linkType, link->m_target);
    }
    const std::vector<std::pair<int, std::wstring>> expected = {
        {2, L"someone@example.com"},        {1, L"http://www.example.com"}, {1, L"https://example.org/secure"},
        {1, L"http://example.net/middle"}, {1, L"http://example.com/half"}, {1, L"http://example.com/picture"},
        {3, L"2"},                          {3, L"1"},
    };
    EXPECT_EQ(expected, got);
    // The first link's rectangle in page points, origin top-left.
    EXPECT_NEAR(70, links.front()->m_layout.pos.x, 1e-3);
    // The rectangle spans 70 to 140 across and 78 to 98 down. The tests below put their mail word
    // at 72, 80 with a size of 60 by 14 to lie inside it.
    EXPECT_NEAR(78, links.front()->m_layout.pos.y, 1e-3);
    EXPECT_NEAR(70, links.front()->m_layout.siz.sx, 1e-3);
    EXPECT_NEAR(20, links.front()->m_layout.siz.sy, 1e-3);
    // GetLinks hands the links over to the caller, who has to delete them.
    for (ZirvoLink* link : links) delete link;
}

// The word named half meets a link that covers too little of it and stays without one. The small
// image lies at 135, right of the mail word's end at 132 but still inside the mail link, so only
// the rule that a word has already taken that link keeps it unlinked.
TEST_F(CLinkFilterTest, WordsTakeLinksImagesOnlyUntakenOnes) {
    std::unique_ptr<CTextPage> page(new CTextPage);
    CTextWord* mail = AddWord(page.get(), 72, 80, 60, 14);
    CTextWord* launch = AddWord(page.get(), 72, 200, 60, 14);
    CTextWord* half = AddWord(page.get(), 72, 230, 50, 14);
    CImage* picture = new CImage;
    picture->m_layout = Rect(300, 300, 100, 60);
    page->m_lstImages.push_back(picture);
    CImage* underWord = new CImage;  // inside the mail link, which a word took
    underWord->m_layout = Rect(135, 80, 4, 4);
    page->m_lstImages.push_back(underWord);
    SetLinks(ctx, Page(0), page.get());

    EXPECT_EQ(2, mail->m_hyperLink.m_linkType);
    EXPECT_EQ(L"someone@example.com", mail->m_hyperLink.m_target);
    EXPECT_EQ(-1, launch->m_hyperLink.m_linkType);
    EXPECT_EQ(-1, half->m_hyperLink.m_linkType);
    EXPECT_EQ(1, picture->m_hyperLink.m_linkType);
    EXPECT_EQ(L"http://example.com/picture", picture->m_hyperLink.m_target);
    EXPECT_EQ(-1, underWord->m_hyperLink.m_linkType);
    // Walks from flow to block to line. The mail word was added first, so the front of each list
    // leads to its line, which must be marked along with the word.
    auto* line = static_cast<CTextLine*>(
        static_cast<CTextLine*>(static_cast<CTextLine*>(page->m_lstTexts.front())->m_lstChildren.front())
            ->m_lstChildren.front());
    EXPECT_TRUE(line->m_bHasLink);
}

TEST_F(CLinkFilterTest, PageWithoutLinksIsUnchanged) {
    std::unique_ptr<CTextPage> page(new CTextPage);
    CTextWord* word = AddWord(page.get(), 72, 80, 60, 14);
    SetLinks(ctx, Page(1), page.get());
    EXPECT_EQ(-1, word->m_hyperLink.m_linkType);
    // Without a page to read there are no links either, and the call must leave the text as it is.
    SetLinks(ctx, nullptr, page.get());
    EXPECT_EQ(-1, word->m_hyperLink.m_linkType);
}

// The selection lists source pages in output order, and a jump is renumbered to its target's place
// in it. With {2, 3} page 2 becomes target 1, and the jump to page 1 is dropped because that page
// isn't written. With {3, 1} the jump to page 1 survives, though it now comes second.
TEST_F(CLinkFilterTest, PageJumpsFollowTheSelection) {
    struct Case {
        std::vector<int> selection;
        int backType;
        const wchar_t* backTarget;
        int firstType;
    } cases[] = {
        {{2, 3}, 3, L"1", -1},     // page 2 comes first; page 1 is left out
        {{1, 2, 3}, 3, L"2", 3},   // every page, in order
        {{3, 1}, -1, L"", 3},      // page 2 is left out
    };
    for (const Case& c : cases) {
        std::unique_ptr<CTextPage> page(new CTextPage);
        CTextWord* back = AddWord(page.get(), 72, 80, 60, 14);
        CTextWord* first = AddWord(page.get(), 72, 110, 60, 14);
        SetLinks(ctx, Page(2), page.get(), &c.selection);
        EXPECT_EQ(c.backType, back->m_hyperLink.m_linkType);
        EXPECT_EQ(std::wstring(c.backTarget), back->m_hyperLink.m_target);
        EXPECT_EQ(c.firstType, first->m_hyperLink.m_linkType);
    }
}

// Words of a detected table's cells are not in the flows while links are
// given out; they take them all the same.
TEST_F(CLinkFilterTest, WordsInTableCellsTakeLinks) {
    std::unique_ptr<CTextPage> page(new CTextPage);
    std::unique_ptr<CGrid> grid(new CGrid);
    grid->m_layout = Rect(60, 70, 200, 60);
    // Row edges at 70, 100 and 130 and column edges at 60 and 260 give two rows and one column.
    // Cells count from 1, so the word at 80 to 94 lies in row 1, column 1.
    grid->m_pLogicTable = new CLogicTable({70, 100, 130}, {60, 260});
    auto* cellWord = new CTextWord;
    cellWord->m_layout = Rect(72, 80, 60, 14);
    auto* line = new CTextLine(CTextBase::emLine);
    line->m_layout = cellWord->m_layout;
    line->m_lstTextWords.push_back(cellWord);
    auto* content = new CTextLine(CTextBase::emBlock);
    content->m_layout = line->m_layout;
    content->m_lstChildren.push_back(line);
    auto* cell = new CLogicUnitCell;
    cell->m_firstRow = cell->m_lastRow = 1;
    cell->m_firstCol = cell->m_lastCol = 1;
    cell->m_pContent = content;
    grid->m_pLogicTable->m_vecCells.push_back(cell);
    // It has no content set, and SetLinks has to step over it while looking for words.
    grid->m_pLogicTable->m_vecCells.push_back(new CLogicUnitCell);  // an empty cell
    page->m_vecTableGrids.push_back(grid.get());
    CTextWord* outside = AddWord(page.get(), 72, 200, 60, 14);
    SetLinks(ctx, Page(0), page.get());
    EXPECT_EQ(2, cellWord->m_hyperLink.m_linkType);
    EXPECT_EQ(L"someone@example.com", cellWord->m_hyperLink.m_target);
    EXPECT_TRUE(line->m_bHasLink);
    EXPECT_EQ(-1, outside->m_hyperLink.m_linkType);
    // The grid belongs to the unique_ptr above, which is destroyed before the page because it was
    // declared later. The page must not be left with a pointer to it.
    page->m_vecTableGrids.clear();
}
