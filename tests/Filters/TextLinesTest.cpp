/*
 * Checks how the TextLines functions join, split and order captured text, mostly with pairs of
 * cases on either side of a limit. The trees run from page to flow (a row) to block to line to
 * word, with a table standing where a line could; y grows downward, so a bottom is pos.y plus
 * siz.sy. Builders return raw pointers, and trees that are not put on a page are held by a
 * unique_ptr at their root. The later tests run MergeBlock and CountWhiteWidth beside plain local
 * versions of the same rules and compare TreeDump output. Since merging moves nodes between trees,
 * both sides of such a comparison get input built separately.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <iterator>
#include <list>
#include <memory>
#include <vector>

#include "tests/Support/PageBuilders.h"
#include "PdfLib/Geometry/LayoutGeometry.h"
#include "PdfLib/Filters/TextLines.h"

using namespace nsPDFData;
using namespace filtertest;

namespace {

// Wraps one table in a block and a flow. The children are pushed in directly, so the table's box
// is copied up by hand; without that the block and flow would not carry the extent that the row
// sweeps compare. The table takes its horizontal lines first and its vertical ones second.
CTextLine* TableFlow(float top, float bottom, float left, float right) {
    auto* table = new CLogicTable({top, bottom}, {left, right});
    auto* block = new CTextLine(CTextBase::emBlock);
    block->m_lstChildren.push_back(table);
    block->m_layout = table->m_layout;
    auto* flow = new CTextLine(CTextBase::emFlow);
    flow->m_lstChildren.push_back(block);
    flow->m_layout = table->m_layout;
    return flow;
}

// A block of one line of one word, width w, height h.
CTextLine* OneWordBlock(const std::wstring& text, float x, float y, float w, float h, int seq = 0) {
    // The fixed 10 is the font size, independent of the box height h. seq is the sequence number
    // that the continuity tests read back.
    return Node(CTextBase::emBlock, {Line({Word(text, x, y, w, h, 10, seq)})});
}

// A word whose glyphs reach from inkTop to inkBottom, as capture gives them.
CTextWord* InkedWord(const std::wstring& text, float x, float y, float w, float h, float inkTop, float inkBottom) {
    // Word sets the box; the ink range is added afterwards and may be shorter than the box.
    // Passing 0, 0 marks the ink as unknown.
    CTextWord* word = Word(text, x, y, w, h);
    word->m_inkTop = inkTop;
    word->m_inkBottom = inkBottom;
    return word;
}

}  // namespace

// Boxes of 14 points on baselines 10 apart overlap by more than the
// descenders' share; the glyphs tell lines set close together from text
// printed over text. Without ink (recognised text) the boxes decide.
TEST(TextLinesTest, SubLineByYPosKeepsCloseSetRowsApartByTheirGlyphs) {
    // The first row's box is 100 to 114 and the second's 110 to 124, so the boxes share 4 of 14
    // points, about 29 %. The first row's ink ends at 110.5. Ink from 111 is clear of it, ink from
    // 109.5 shares 1 of 9.5 points and still stays apart, and ink from 105 shares 5.5 and joins.
    struct {
        float inkTop, inkBottom;  // of the second row; 0, 0: not known
        size_t rows;
    } cases[] = {{111, 120.5f, 2}, {109.5f, 119, 2}, {105, 114.5f, 1}, {0, 0, 1}};
    for (const auto& c : cases) {
        CTextPage page;
        page.m_pGetStringWidth = FakeMeasure;
        page.m_lstTexts.push_back(CapturedFlow({InkedWord(L"aa", 72, 100, 10, 14, 101, 110.5f)}));
        page.m_lstTexts.push_back(CapturedFlow({InkedWord(L"bb", 72, 110, 10, 14, c.inkTop, c.inkBottom)}));
        SubLineByYPos(&page);
        ASSERT_EQ(page.m_lstTexts.size(), c.rows) << c.inkTop;
        // For ink starting at 111 the rows meet at 110.75, for 109.5 at 110. Only the facing edges
        // move: the second row still ends at 124, so the shared strip is divided without shifting
        // any text.
        if (c.rows == 2) {
            // The boxes meet between the first row's glyphs and the second's.
            const float meet = 0.5f * (110.5f + c.inkTop);
            EXPECT_FLOAT_EQ(Flow(page, 0)->m_layout.pos.y + Flow(page, 0)->m_layout.siz.sy, meet);
            EXPECT_FLOAT_EQ(Flow(page, 1)->m_layout.pos.y, meet);
            EXPECT_FLOAT_EQ(Flow(page, 1)->m_layout.pos.y + Flow(page, 1)->m_layout.siz.sy, 124);
        }
    }
}

// A row whose glyphs were measured (against the row above) and that then
// took in another knows the glyphs of both: the second word of the row
// reaches down into the next row's glyphs, or stays clear of them.
TEST(TextLinesTest, SubLineByYPosKnowsTheGlyphsOfARowItTookIn) {
    // Both cases end with "cc" in the row of "aa", since their boxes are level. Ink down to 110.5
    // is clear of the last row's ink at 111, leaving three rows. Ink down to 113 reaches 2 points
    // into it, so the last row joins too and two rows are left.
    struct {
        float inkBottom;  // of the middle row's second word
        size_t rows;
    } cases[] = {{110.5f, 3}, {113, 2}};
    for (const auto& c : cases) {
        CTextPage page;
        page.m_pGetStringWidth = FakeMeasure;
        // This row exists to make the sweep measure the glyphs of the "aa" row before "cc" joins
        // it. Ink remembered from that first comparison would end at 110.5 and miss the deeper ink
        // of "cc".
        page.m_lstTexts.push_back(CapturedFlow({InkedWord(L"zz", 72, 90, 10, 14, 91, 99)}));
        page.m_lstTexts.push_back(CapturedFlow({InkedWord(L"aa", 72, 100, 10, 14, 101, 110.5f)}));
        page.m_lstTexts.push_back(CapturedFlow({InkedWord(L"cc", 200, 100, 10, 14, 101, c.inkBottom)}));
        page.m_lstTexts.push_back(CapturedFlow({InkedWord(L"bb", 72, 110, 10, 14, 111, 120.5f)}));
        SubLineByYPos(&page);
        EXPECT_EQ(page.m_lstTexts.size(), c.rows) << c.inkBottom;
    }
}

TEST(TextLinesTest, SubColumnKeepsCloseSetLinesAndSetsApartOverprintedOnes) {
    // The boxes, 100 to 114 and 108 to 122, share 6 of 14 points in every case. The first line's
    // ink ends at 108.5: ink from 109 is clear of it, while ink from 103 runs through it for 5.5
    // points. With no ink known, the shared box height alone sets a line apart.
    struct {
        float inkTop, inkBottom;  // of the second line
        bool textBox;
    } cases[] = {{109, 118, false}, {103, 112, true}, {0, 0, true}};
    for (const auto& c : cases) {
        CTextPage page;
        page.m_pGetStringWidth = FakeMeasure;
        // The block pointer is kept because the sweep edits this block in place; the line that is
        // set apart leaves its list and turns up in m_vecTextBoxes.
        auto* block = Node(CTextBase::emBlock, {Line({InkedWord(L"first", 72, 100, 50, 14, 101, 108.5f)}),
                                                Line({InkedWord(L"second", 72, 108, 60, 14, c.inkTop, c.inkBottom)})});
        page.m_lstTexts.push_back(Node(CTextBase::emFlow, {block}));
        SubColumnByYPos(&page);
        EXPECT_EQ(page.m_vecTextBoxes.size(), c.textBox ? 1u : 0u) << c.inkTop;
        EXPECT_EQ(block->m_lstChildren.size(), c.textBox ? 1u : 2u) << c.inkTop;
        // Lines that stay together must also come out with boxes that no longer overlap, although
        // they went in sharing 6 points.
        if (!c.textBox) {
            EXPECT_LE(Child(block, 0)->m_layout.pos.y + Child(block, 0)->m_layout.siz.sy, Child(block, 1)->m_layout.pos.y);
        }
    }
}

TEST(TextLinesTest, SubLineByYPosMergesOutrightAboveSeventyPercent) {
    // Against a first row from 100 to 110, a top of 103 shares exactly 7 of 10 points, which is
    // not above 70 %, so the rows are measured before they join. A top of 102.9 shares 7.1 and
    // joins at once.
    struct {
        float y;
        bool remeasured;
    } cases[] = {{103, true}, {102.9f, false}};
    for (const auto& c : cases) {
        CTextPage page;
        page.m_pGetStringWidth = FakeMeasure;
        page.m_lstTexts.push_back(CapturedFlow({Word(L"aa", 72, 100, 10, 10)}));
        page.m_lstTexts.push_back(CapturedFlow({Word(L"bb", 200, c.y, 10, 10)}));
        SubLineByYPos(&page);
        ASSERT_EQ(page.m_lstTexts.size(), 1u);
        CTextLine* firstLine = Child(Child(Flow(page, 0), 0), 0);
        // The word's height tells which path was taken, since both cases end in one flow:
        // measuring replaces the captured 10 by 12, and the direct merge leaves 10.
        EXPECT_FLOAT_EQ(WordAt(firstLine, 0)->m_layout.siz.sy, c.remeasured ? 12 : 10) << c.y;
        // Joining rows puts their blocks side by side in one flow; the words are not yet poured
        // into a common line.
        EXPECT_EQ(Flow(page, 0)->m_lstChildren.size(), 2u);
    }
}

// The first row ends at 110, exactly where the second begins. An overlap of zero must not trigger
// measuring, which the unchanged height of 10 shows.
TEST(TextLinesTest, SubLineByYPosLeavesTouchingFlowsAlone) {
    CTextPage page;
    page.m_pGetStringWidth = FakeMeasure;
    page.m_lstTexts.push_back(CapturedFlow({Word(L"aa", 72, 100, 10, 10)}));
    page.m_lstTexts.push_back(CapturedFlow({Word(L"bb", 72, 110, 10, 10)}));
    SubLineByYPos(&page);
    ASSERT_EQ(page.m_lstTexts.size(), 2u);
    EXPECT_FLOAT_EQ(WordAt(Child(Child(Flow(page, 0), 0), 0), 0)->m_layout.siz.sy, 10);
}

TEST(TextLinesTest, SubLineByYPosSplitsASmallOverlap) {
    // After measuring (height 24) the rows overlap by 2 points, less than
    // 15 % of 24: each gives up half of it.
    CTextPage page;
    page.m_pGetStringWidth = FakeMeasure;
    // Captured as 100 to 123 and measured as 100 to 124, against a second row from 122 to 146. The
    // limit is 3.6 points, so an overlap of 2 is split at 123, and the second row's bottom stays
    // at 146.
    page.m_lstTexts.push_back(CapturedFlow({Word(L"aa", 72, 100, 20, 23, 20)}));
    page.m_lstTexts.push_back(CapturedFlow({Word(L"bb", 72, 122, 20, 24, 20)}));
    SubLineByYPos(&page);
    ASSERT_EQ(page.m_lstTexts.size(), 2u);
    EXPECT_FLOAT_EQ(Flow(page, 0)->m_layout.pos.y + Flow(page, 0)->m_layout.siz.sy, 123);
    EXPECT_FLOAT_EQ(Flow(page, 1)->m_layout.pos.y, 123);
    EXPECT_FLOAT_EQ(Flow(page, 1)->m_layout.pos.y + Flow(page, 1)->m_layout.siz.sy, 146);
}

// Rows that each reach 60 % into the row above join one by one after being
// measured (height 12); the row built so far must keep measuring as all of
// its blocks, or a later row that reaches only its last block stays apart.
TEST(TextLinesTest, SubLineByYPosJoinsAStairOfRowsIntoOne) {
    // Five rows have their tops at 100, 104, 108, 112 and 116. Measured, the last of them ends at
    // 128, so a row at 125 shares 3 of 12 points, a quarter, and joins; the joined flow then ends
    // at 125 plus 12. The expected bottom of 126 is the fifth row's captured bottom, 116 plus 10,
    // and 110 is that of a single row.
    struct {
        int rows;
        float lastY;     // the top of a last row of captured height 10
        size_t flows;    // flows after the sweep
        float bottom;    // bottom of the first flow
    } cases[] = {
        {5, 125, 1, 137},  // reaches 3 pt into the measured stair: joins
        {5, 128, 2, 126},  // stays apart: the two split the little they share
        {1, 125, 2, 110},  // reaches nothing of the single row, never measured
    };
    for (const auto& c : cases) {
        CTextPage page;
        page.m_pGetStringWidth = FakeMeasure;
        for (int i = 0; i < c.rows; ++i)
            page.m_lstTexts.push_back(CapturedFlow({Word(L"w" + std::to_wstring(i), 72.0f + 30 * i, 100.0f + 4 * i, 10, 10)}));
        // The last row lies at x 40, left of the stair that starts at 72, so the first flow's left
        // edge shows whether it was taken in, as does the count of blocks.
        page.m_lstTexts.push_back(CapturedFlow({Word(L"last", 40, c.lastY, 10, 10)}));
        SubLineByYPos(&page);
        ASSERT_EQ(page.m_lstTexts.size(), c.flows) << c.lastY;
        const CLayout& first = Flow(page, 0)->m_layout;
        EXPECT_FLOAT_EQ(first.pos.y + first.siz.sy, c.bottom) << c.lastY;
        EXPECT_FLOAT_EQ(first.pos.x, c.flows == 1 ? 40 : 72) << c.lastY;
        EXPECT_EQ(Flow(page, 0)->m_lstChildren.size(), static_cast<size_t>(c.rows) + (c.flows == 1 ? 1 : 0));
    }
}

TEST(TextLinesTest, TableFlowsJoinRows) {
    {
        // Text above a table it overlaps by 1 point takes the table in.
        CTextPage page;
        page.m_pGetStringWidth = FakeMeasure;
        // The order of the two flows matters. With the text first, a single point of overlap is
        // enough to bring text and table into one flow; the cases below put the table first and
        // ask for far more.
        page.m_lstTexts.push_back(CapturedFlow({Word(L"aa", 72, 100, 10, 10)}));
        page.m_lstTexts.push_back(TableFlow(109, 159, 72, 300));
        SubLineByYPos(&page);
        EXPECT_EQ(page.m_lstTexts.size(), 1u);
    }
    // The table ends at 150 and the text is 10 points high. Text at 149 shares 1 point, or 10 %,
    // and stays a flow of its own; text at 142.9 shares 7.1 points, or 71 %, and joins.
    struct {
        float y;
        size_t flows;
    } cases[] = {{149, 2}, {142.9f, 1}};
    for (const auto& c : cases) {
        // A table above text takes it in only beyond 70 % of the smaller height.
        CTextPage page;
        page.m_pGetStringWidth = FakeMeasure;
        page.m_lstTexts.push_back(TableFlow(100, 150, 72, 300));
        page.m_lstTexts.push_back(CapturedFlow({Word(L"aa", 72, c.y, 10, 10)}));
        SubLineByYPos(&page);
        EXPECT_EQ(page.m_lstTexts.size(), c.flows) << c.y;
    }
}

TEST(TextLinesTest, SubLineByXPosJoinsOverlappingBlocks) {
    // The block "a" covers 72 to 82. A block starting at 82 merely touches it and stays apart, one
    // at 81.9 overlaps it and is merged.
    struct {
        float x;
        size_t blocks;
    } cases[] = {{82, 2}, {81.9f, 1}};
    for (const auto& c : cases) {
        // The right-hand block is listed first, so the function has to order the blocks by x
        // itself. The words are on rows that touch at 110, so a merged block holds two lines
        // instead of one.
        std::unique_ptr<CTextLine> flow(Node(CTextBase::emFlow, {OneWordBlock(L"b", c.x, 110, 10, 10),
                                                                 OneWordBlock(L"a", 72, 100, 10, 10)}));
        SubLineByXPos(flow.get());
        EXPECT_EQ(flow->m_lstChildren.size(), c.blocks) << c.x;
        // Two lines exist in total: one merged block holds both (3 - 1), and two blocks leave one
        // line in the first (3 - 2).
        EXPECT_EQ(Child(flow.get(), 0)->m_lstChildren.size(), 3u - c.blocks);
    }
}

// A word placed by an object of its own, on its baseline (the box's
// bottom), at size 20.
CTextWord* PlacedWord(const std::wstring& text, float x, float baseline, float w, float size = 20) {
    // The top is worked out from the baseline, so words of different sizes given the same baseline
    // still end at the same y. A word of size 19.5 on baseline 100 covers 80.5 to 100.
    CTextWord* word = Word(text, x, baseline - size, w, size, size);
    word->m_baseline = baseline;
    return word;
}

// Pieces of one line stand on one baseline a word space apart in one size,
// whatever order they came in; a gutter, another baseline, another size or
// a block of two lines keeps them apart.
TEST(TextLinesTest, JoinLinePiecesJoinsWordsOfOneLine) {
    // The first word ends at 100, so the gap is the whole distance to the second. At size 20 a gap
    // of 9.5 joins and 10.5 does not, which places the limit around half the size. A size of 19.5
    // beside 20 still counts as equal, 18 does not.
    struct {
        const char* what;
        float gap;       // after the first word, in points at size 20
        float baseline;  // of the second word
        bool twoLines;   // the second block holds a second line
        bool turned;     // the second word is turned
        float size;      // of the first word
        size_t blocks;
    } cases[] = {
        {"a word space", 5.6f, 100, false, false, 20, 1},
        {"a stretched space", 9.5f, 100, false, false, 20, 1},
        {"kerned close", -1, 100, false, false, 20, 1},
        {"sizes rounded apart", 5.6f, 100, false, false, 19.5f, 1},
        {"a gutter", 10.5f, 100, false, false, 20, 2},
        {"another baseline", 5.6f, 102, false, false, 20, 2},
        {"a block of two lines", 5.6f, 100, true, false, 20, 2},
        {"a turned word", 5.6f, 100, false, true, 20, 2},
        {"a smaller note in the margin", 5.6f, 100, false, false, 18, 2},
    };
    for (const auto& c : cases) {
        CTextLine* second = Line({PlacedWord(L"Text", 100 + c.gap, c.baseline, 40)});
        // The angle is set before the line goes into its block. m_lstTextWords holds base
        // pointers, hence the cast.
        if (c.turned) static_cast<CTextWord*>(second->m_lstTextWords.front())->m_angle = 90;
        CTextLine* right = c.twoLines ? Node(CTextBase::emBlock, {second, Line({PlacedWord(L"below", 100, 130, 40)})})
                                      : Node(CTextBase::emBlock, {second});
        std::unique_ptr<CTextLine> flow(
            Node(CTextBase::emFlow, {Node(CTextBase::emBlock, {Line({PlacedWord(L"Big", 60, 100, 40, c.size)})}), right}));
        JoinLinePieces(flow.get());
        ASSERT_EQ(flow->m_lstChildren.size(), c.blocks) << c.what;
        if (c.blocks == 1) {
            EXPECT_EQ(LineText(Child(Child(flow.get(), 0), 0)), L"Big Text") << c.what;
            // The joined block runs from 60 to the second word's end at 140 plus the gap, so its
            // width is 80 plus the gap; the kerned case gives 79.
            EXPECT_FLOAT_EQ(Child(flow.get(), 0)->m_layout.siz.sx, 80 + c.gap) << c.what;
        }
    }
}

TEST(TextLinesTest, SubColumnRemovesRepeatedAndContainedLines) {
    CTextPage page;
    // The second line repeats the first at an offset of 0.4 points both ways, so recognising a
    // repeat has to allow for small differences in position.
    auto* block = Node(CTextBase::emBlock, {Line({Word(L"hello", 72, 100, 25, 12), Word(L"world", 102, 100, 25, 12)}),
                                            Line({Word(L"hello", 72.4f, 100.4f, 25, 12),
                                                  Word(L"world", 102.4f, 100.4f, 25, 12)})});
    page.m_lstTexts.push_back(Node(CTextBase::emFlow, {block}));
    SubColumnByYPos(&page);
    ASSERT_EQ(block->m_lstChildren.size(), 1u);
    EXPECT_EQ(LineText(Child(block, 0)), L"hello world");

    CTextPage page2;
    // Here the shorter line comes first and is contained in the longer one after it. The longer
    // one must survive whatever the order, or "hello" would be lost.
    auto* block2 = Node(CTextBase::emBlock,
                        {Line({Word(L"world", 102.4f, 100.4f, 25, 12)}),
                         Line({Word(L"hello", 72, 100, 25, 12), Word(L"world", 102, 100, 25, 12)})});
    page2.m_lstTexts.push_back(Node(CTextBase::emFlow, {block2}));
    SubColumnByYPos(&page2);
    ASSERT_EQ(block2->m_lstChildren.size(), 1u);
    EXPECT_EQ(LineText(Child(block2, 0)), L"hello world");
}

TEST(TextLinesTest, SubColumnSetsApartAMuchTallerLine) {
    CTextPage page;
    // Heights of 30 and 10 give a ratio of 3, and the small line, 119 to 129, lies inside the tall
    // one's band of 100 to 130. Pouring them together would make one line of two unrelated texts,
    // so the tall line goes to a text box and the small one stays in the block.
    auto* block = Node(CTextBase::emBlock, {Line({Word(L"Big", 72, 100, 30, 30, 25)}),
                                            Line({Word(L"small", 110, 119, 25, 10)})});
    page.m_lstTexts.push_back(Node(CTextBase::emFlow, {block}));
    SubColumnByYPos(&page);
    ASSERT_EQ(page.m_vecTextBoxes.size(), 1u);
    EXPECT_EQ(LineText(static_cast<CTextLine*>(page.m_vecTextBoxes[0]->m_pText)), L"Big");
    ASSERT_EQ(block->m_lstChildren.size(), 1u);
    EXPECT_EQ(LineText(Child(block, 0)), L"small");
}

TEST(TextLinesTest, SubColumnJoinsPiecesOfOneLine) {
    CTextPage page;
    // The pieces share 9 of their 10 points of height and have equal heights, so they are one
    // line. The right-hand piece comes first and starts lower; the expected text shows that the
    // words end up ordered by x.
    auto* block = Node(CTextBase::emBlock, {Line({Word(L"right", 150, 101, 25, 10)}),
                                            Line({Word(L"left", 72, 100, 20, 10)})});
    page.m_lstTexts.push_back(Node(CTextBase::emFlow, {block}));
    SubColumnByYPos(&page);
    ASSERT_EQ(block->m_lstChildren.size(), 1u);
    EXPECT_EQ(LineText(Child(block, 0)), L"left right");
    EXPECT_TRUE(page.m_vecTextBoxes.empty());
}

TEST(TextLinesTest, CountWhiteWidthJoinsBlocksAtMostOnePointApart) {
    // The first block ends at 72 + 128 = 200, so the gaps are 0.5, 1 and 1.5 points. A gap of
    // exactly 1 still merges.
    struct {
        float secondLeft;
        size_t blocks;
    } cases[] = {{200.5f, 1}, {201, 1}, {201.5f, 2}};
    for (const auto& c : cases) {
        std::unique_ptr<CTextLine> flow(Node(CTextBase::emFlow, {OneWordBlock(L"a", 72, 100, 128, 10),
                                                                 OneWordBlock(L"b", c.secondLeft, 100, 50, 10)}));
        CountWhiteWidth(flow.get(), 612);
        EXPECT_EQ(flow->m_lstChildren.size(), c.blocks) << c.secondLeft;
        // A row has a left margin, a right margin and one gutter between each pair of neighbouring
        // blocks, which makes one more than its blocks. Index 1 is therefore the gap between the
        // two blocks.
        EXPECT_EQ(flow->m_vecWhiteSpaces.size(), c.blocks + 1);
        if (c.blocks == 2) {
            EXPECT_FLOAT_EQ(flow->m_vecWhiteSpaces[1]->pos.x, 200);
            EXPECT_FLOAT_EQ(flow->m_vecWhiteSpaces[1]->siz.sx, 1.5f);
        } else {
            EXPECT_EQ(LineText(Child(Child(flow.get(), 0), 0)), L"a b");
        }
    }
}

TEST(TextLinesTest, CountWhiteWidthMargins) {
    // The left margin starts at -10 and reaches the text at 72, so it is 82 wide. The right one
    // starts at 72 + 468 = 540 and runs 100 points past the page width: 612 - 540 + 100 = 172.
    std::unique_ptr<CTextLine> flow(Node(CTextBase::emFlow, {OneWordBlock(L"a", 72, 100, 468, 10)}));
    CountWhiteWidth(flow.get(), 612);
    ASSERT_EQ(flow->m_vecWhiteSpaces.size(), 2u);
    EXPECT_FLOAT_EQ(flow->m_vecWhiteSpaces[0]->pos.x, -10);
    EXPECT_FLOAT_EQ(flow->m_vecWhiteSpaces[0]->siz.sx, 82);
    EXPECT_FLOAT_EQ(flow->m_vecWhiteSpaces[1]->pos.x, 540);
    EXPECT_FLOAT_EQ(flow->m_vecWhiteSpaces[1]->siz.sx, 172);
    // A row past the page's right edge gets an empty last gutter.
    std::unique_ptr<CTextLine> wide(Node(CTextBase::emFlow, {OneWordBlock(L"a", 72, 100, 700, 10)}));
    CountWhiteWidth(wide.get(), 612);
    // The row ends at 772, so the same sum gives 612 - 772 + 100 = -60, which is raised to 0; a
    // negative width would break later comparisons of gutters.
    EXPECT_FLOAT_EQ(wide->m_vecWhiteSpaces[1]->siz.sx, 0);
}

TEST(TextLinesTest, MergeBlockPlacesLinesByHeight) {
    // "more" (101 to 111) shares 9 of 10 points with "one" and gives its words to that line. "two"
    // (115 to 125) overlaps neither target line and is inserted between them as a line.
    std::unique_ptr<CTextLine> target(
        Node(CTextBase::emBlock, {Line({Word(L"one", 72, 100, 15, 10)}), Line({Word(L"three", 72, 130, 25, 10)})}));
    std::unique_ptr<CTextLine> source(
        Node(CTextBase::emBlock, {Line({Word(L"more", 100, 101, 20, 10)}), Line({Word(L"two", 72, 115, 15, 10)})}));
    MergeBlock(target.get(), source.get());
    ASSERT_EQ(target->m_lstChildren.size(), 3u);
    EXPECT_EQ(LineText(Child(target.get(), 0)), L"one more");
    EXPECT_EQ(LineText(Child(target.get(), 1)), L"two");
    EXPECT_EQ(LineText(Child(target.get(), 2)), L"three");
    // The emptied line stays in the source.
    ASSERT_EQ(source->m_lstChildren.size(), 1u);
    // Pouring moves the words and not the line, so the source still owns an empty line. "two" was
    // moved as a node and is gone from the source.
    EXPECT_TRUE(Child(source.get(), 0)->m_lstTextWords.empty());
}

TEST(TextLinesTest, MergeBlockNeverPoursWordsIntoATable) {
    auto* target = new CTextLine(CTextBase::emBlock);
    // The word's band, 110 to 120, lies wholly within the table's 100 to 150, an overlap that
    // would pour words into an ordinary line. Beside a table the line is inserted whole instead,
    // after the table because its top is lower.
    target->m_lstChildren.push_back(new CLogicTable({100, 150}, {72, 300}));
    std::unique_ptr<CTextLine> owner(target);
    std::unique_ptr<CTextLine> source(Node(CTextBase::emBlock, {Line({Word(L"in", 80, 110, 10, 10)})}));
    MergeBlock(target, source.get());
    ASSERT_EQ(target->m_lstChildren.size(), 2u);
    EXPECT_EQ(Child(target, 0)->m_type, CTextBase::emTable);
    EXPECT_EQ(LineText(Child(target, 1)), L"in");
    EXPECT_TRUE(source->m_lstChildren.empty());
}

TEST(TextLinesTest, RemoveSingleFlowBlocksFlattensOnlySingleLineRows) {
    std::unique_ptr<CTextLine> flow(Node(CTextBase::emFlow, {OneWordBlock(L"left", 72, 100, 20, 10),
                                                             OneWordBlock(L"right", 300, 100, 25, 10)}));
    // The flattened block spans from the left word's start at 72 to the right word's end at 325,
    // hence the width of 253. In the second flow one block has two lines, and joining across the
    // row would mix them, so both blocks stay.
    RemoveSingleFlowBlocks(flow.get());
    ASSERT_EQ(flow->m_lstChildren.size(), 1u);
    ASSERT_EQ(Child(flow.get(), 0)->m_lstChildren.size(), 1u);
    EXPECT_EQ(LineText(Child(Child(flow.get(), 0), 0)), L"left right");
    EXPECT_FLOAT_EQ(Child(flow.get(), 0)->m_layout.siz.sx, 253);

    std::unique_ptr<CTextLine> mixed(Node(
        CTextBase::emFlow,
        {Node(CTextBase::emBlock, {Line({Word(L"a", 72, 100, 5, 10)}), Line({Word(L"b", 72, 112, 5, 10)})}),
         OneWordBlock(L"c", 300, 100, 5, 10)}));
    RemoveSingleFlowBlocks(mixed.get());
    EXPECT_EQ(mixed->m_lstChildren.size(), 2u);
}

TEST(TextLinesTest, SequenceRanges) {
    std::unique_ptr<CTextLine> flow(Node(
        CTextBase::emFlow, {OneWordBlock(L"a", 72, 100, 5, 10, 7), OneWordBlock(L"b", 300, 100, 5, 10, 3)}));
    // The block without words must not affect the range, and it gets no entry in blockMax either:
    // three blocks yield two values.
    flow->m_lstChildren.push_back(new CTextLine(CTextBase::emBlock));
    int smallest = 0, largest = 0;
    GetMinMaxSeq(flow.get(), smallest, largest);
    EXPECT_EQ(smallest, 3);
    EXPECT_EQ(largest, 7);
    // The old entry 99 shows that the vector is replaced and not added to. The values follow the
    // order of the blocks, not of the numbers.
    std::vector<int> blockMax{99};
    GetMinMaxSeqWithBlockMax(flow.get(), smallest, largest, blockMax);
    EXPECT_EQ(blockMax, (std::vector<int>{7, 3}));
    int hi = 0, lo = 0;
    // The largest number comes first here, the reverse of GetMinMaxSeq. A block without words
    // leaves the starting values, -1 and 65535, so a caller can tell it by the largest being below
    // the smallest.
    GetBlockMinMaxSeqNum(Child(flow.get(), 2), hi, lo);
    EXPECT_EQ(hi, -1);
    EXPECT_EQ(lo, 65535);
}

TEST(TextLinesTest, BlockSeqNumContinuityPerColumn) {
    // Gutters of a two-column row: margins and the gap 250..300.
    std::vector<CLayout*> gutters{new CLayout(Rect(-10, 0, 82, 0)), new CLayout(Rect(250, 0, 50, 0)),
                                  new CLayout(Rect(500, 0, 212, 0))};
    // Three gutters bound two columns, 72 to 250 and 300 to 500. The row's last numbers are 1 on
    // the left and 10 on the right.
    std::unique_ptr<CTextLine> row1(Node(CTextBase::emFlow, {OneWordBlock(L"a", 72, 100, 100, 10, 1),
                                                             OneWordBlock(L"b", 300, 100, 100, 10, 10)}));
    // A following row continues the columns if each column goes on with its own next number: 2
    // after 1 and 11 after 10. A jump in one column, 12 on the right or 3 on the left, is enough
    // to refuse it.
    struct {
        int left, right;
        bool continuous;
    } cases[] = {{2, 11, true}, {2, 12, false}, {3, 11, false}};
    for (const auto& c : cases) {
        std::unique_ptr<CTextLine> row2(Node(CTextBase::emFlow, {OneWordBlock(L"c", 72, 112, 100, 10, c.left),
                                                                 OneWordBlock(L"d", 300, 112, 100, 10, c.right)}));
        EXPECT_EQ(IsBlockSeqNumContinuous(3, {row1.get()}, gutters, row2.get()), c.continuous) << c.left << c.right;
    }
    // A single gutter bounds no column, so there is nothing that could be continuous.
    EXPECT_FALSE(IsBlockSeqNumContinuous(1, {row1.get()}, gutters, row1.get()));
    std::vector<int> columnMax;
    UpdateBlockMaxSeqNum(columnMax, gutters, 3, row1.get(), nullptr);
    EXPECT_EQ(columnMax, (std::vector<int>{1, 10}));
    // The gutters are raw pointers in a plain vector, so they have to be cleared by hand.
    ClearWhiteSpace(gutters);
}

TEST(TextLinesTest, ResetBlocksForFlowsBuildsOneBlockPerColumn) {
    std::list<CTextBase*> flows;
    flows.push_back(Node(CTextBase::emFlow, {OneWordBlock(L"a1", 72, 100, 100, 10), OneWordBlock(L"b1", 300, 100, 100, 10)}));
    flows.push_back(Node(CTextBase::emFlow, {OneWordBlock(L"a2", 72, 112, 100, 10), OneWordBlock(L"b2", 300, 112, 100, 10)}));
    // A block that fits no column keeps its text in the nearest one.
    flows.push_back(Node(CTextBase::emFlow, {OneWordBlock(L"wide", 200, 124, 80, 10)}));
    // The columns are 72 to 250 and 300 to 500. The block "wide" covers 200 to 280: it shares 50
    // points with the left column and none with the right, so it becomes the left column's third
    // line.
    std::vector<CLayout*> gutters{new CLayout(Rect(-10, 0, 82, 0)), new CLayout(Rect(250, 0, 50, 0)),
                                  new CLayout(Rect(500, 0, 212, 0))};
    ResetBlocksForFlows(flows.begin(), flows.end(), gutters, false);
    // The first flow takes over the lines of the others, whose list entries are left as null
    // pointers. The caller must erase these entries before walking the list again.
    EXPECT_EQ(*std::next(flows.begin()), nullptr);
    flows.erase(std::next(flows.begin()), flows.end());
    std::unique_ptr<CTextLine> flow(static_cast<CTextLine*>(flows.front()));
    ASSERT_EQ(flow->m_lstChildren.size(), 2u);
    ASSERT_EQ(Child(flow.get(), 0)->m_lstChildren.size(), 3u);
    EXPECT_EQ(LineText(Child(Child(flow.get(), 0), 2)), L"wide");
    ASSERT_EQ(Child(flow.get(), 1)->m_lstChildren.size(), 2u);
    EXPECT_EQ(LineText(Child(Child(flow.get(), 1), 1)), L"b2");
    // The flow's box now covers the rows it took in, from 100 to the last one's bottom at 134.
    EXPECT_FLOAT_EQ(flow->m_layout.siz.sy, 34);
    ClearWhiteSpace(gutters);
}

TEST(TextLinesTest, WhiteSpaceListHelpers) {
    std::vector<CLayout*> a{new CLayout(Rect(0, 0, 10, 0)), new CLayout(Rect(20, 0, 10, 0))};
    std::vector<CLayout*> b, c, d;
    // This copy allocates new layouts, so a and b must both be cleared. CopyWhiteSpace below hands
    // over the pointers and empties its source, which is why b is missing from the clean-up at the
    // end.
    CopyWhiteSpaceRenew(a, b);
    ASSERT_EQ(b.size(), 2u);
    EXPECT_NE(a[0], b[0]);
    CopyWhiteSpace(b, c);
    EXPECT_TRUE(b.empty());
    ASSERT_EQ(c.size(), 2u);
    std::vector<CLayout*> h{new CLayout(Rect(5, 0, 20, 0))};
    // The two index lists pair up gutters: a[0] with h[0], then a[1] with h[0]. The gutter h
    // covers 5 to 25, so it shares 5 to 10 with the first and 20 to 25 with the second, and each
    // common part becomes a new gutter.
    MergeCommonWhiteSpace(a, h, d, 2, {0, 1}, {0, 0});
    ASSERT_EQ(d.size(), 2u);
    EXPECT_FLOAT_EQ(d[0]->pos.x, 5);
    EXPECT_FLOAT_EQ(d[0]->siz.sx, 5);
    EXPECT_FLOAT_EQ(d[1]->siz.sx, 5);
    for (auto* v : {&a, &c, &d, &h}) ClearWhiteSpace(*v);
}

TEST(TextLinesTest, SubColumnSetsApartOnlyBeyondTwoAndAHalfTimesTheHeight) {
    // The small line is 10 high. A height of 25 is exactly 2.5 times that and is still joined;
    // 25.1 is beyond it and goes to a text box.
    struct {
        float tallHeight;
        bool box;
    } cases[] = {{25, false}, {25.1f, true}};
    for (const auto& c : cases) {
        CTextPage page;
        // The small line lies wholly inside the tall one's band, well apart
        // horizontally.
        auto* block = Node(CTextBase::emBlock, {Line({Word(L"Tall", 72, 100, 30, c.tallHeight, 20)}),
                                                Line({Word(L"small", 150, 110, 25, 10)})});
        page.m_lstTexts.push_back(Node(CTextBase::emFlow, {block}));
        SubColumnByYPos(&page);
        EXPECT_EQ(page.m_vecTextBoxes.size(), c.box ? 1u : 0u) << c.tallHeight;
        // One line is left either way: the joined one, or the small one alone. The text tells the
        // two apart only when no box was made.
        EXPECT_EQ(block->m_lstChildren.size(), 1u) << c.tallHeight;
        if (!c.box) {
            EXPECT_EQ(LineText(Child(block, 0)), L"Tall small");
        }
    }
}

namespace {

// CountWhiteWidth as it was defined before merges remembered their target:
// every merge sorts, scans and recomputes the whole target.
void CountWhiteWidthAfresh(CTextLine* flow, float pageWidth) {
    std::list<CTextBase*>& blocks = flow->m_lstChildren;
    if (blocks.empty()) return;
    // Gutters from an earlier run are dropped first, since the new ones are appended.
    ClearWhiteSpace(flow->m_vecWhiteSpaces);
    // list::sort keeps blocks with equal x in their given order. Several sequences start all their
    // blocks at one x, so this order decides which of them is the target.
    blocks.sort(SortByXPos);
    auto cur = blocks.begin();
    auto gutter = [&](float left, float width) {
        auto* g = new CLayout();
        g->pos.x = left;
        g->siz.sx = width;
        flow->m_vecWhiteSpaces.push_back(g);
    };
    auto right = [](const CTextBase* n) { return n->m_layout.pos.x + n->m_layout.siz.sx; };
    gutter(-10, (*cur)->m_layout.pos.x + 10);
    for (auto next = std::next(cur); next != blocks.end();) {
        // The right edge is read anew each time because a merge can widen the current block.
        // Blocks that overlap give a negative distance and merge as well.
        float d = (*next)->m_layout.pos.x - right(*cur);
        if (d <= 1) {
            MergeBlock(static_cast<CTextLine*>(*cur), static_cast<CTextLine*>(*next));
            // Lines whose words were poured out are still in this block and go with it; lines that
            // were moved into the target have already left it.
            delete *next;
            next = blocks.erase(next);
        } else {
            gutter(right(*cur), d);
            cur = next;
            ++next;
        }
    }
    gutter(right(*cur), std::max(pageWidth - right(*cur) + 100, 0.0f));
}

CTextLine* WordLine(const wchar_t* text, float x, float y, float w, float h) { return Line({Word(text, x, y, w, h)}); }

CTextLine* Block(std::initializer_list<CTextLine*> lines) { return Node(CTextBase::emBlock, lines); }

// Rows of lines merged into one block one after the other: words stacked at
// one point; lines each below the last, then one that overlaps, then more
// below; a line that only touches the lowest bottom and one of equal top;
// a line inside another; unsorted sources; a negative height; a table;
// a line without words.
std::vector<std::vector<CTextLine* (*)()>> MergeSequences() {
    // Entries are functions and not finished blocks, because merging takes its source apart and
    // each side of a comparison needs its own copy. The lambdas capture nothing, so they convert
    // to plain function pointers. The first entry of a sequence is the target, the rest are merged
    // into it in turn.
    return {
        {[] { return Block({WordLine(L"w0", 0, 0, 0, 0)}); }, [] { return Block({WordLine(L"w1", 0, 0, 0, 0)}); },
         [] { return Block({WordLine(L"w2", 0, 0, 0, 0)}); }, [] { return Block({WordLine(L"w3", 0, 0, 0, 0)}); },
         [] { return Block({WordLine(L"w4", 0, 0, 0, 0), WordLine(L"w5", 0, 0, 0, 0)}); }},
        {[] { return Block({WordLine(L"a", 72, 100, 20, 10)}); }, [] { return Block({WordLine(L"b", 72, 112, 20, 10)}); },
         [] { return Block({WordLine(L"c", 80, 124, 20, 10)}); }, [] { return Block({WordLine(L"d", 75, 105, 5, 10)}); },
         [] { return Block({WordLine(L"e", 72, 150, 20, 10)}); }, [] { return Block({WordLine(L"f", 72, 170, 20, 10)}); }},
        {[] { return Block({WordLine(L"a", 72, 100, 20, 10)}); }, [] { return Block({WordLine(L"b", 72, 110, 20, 10)}); },
         [] { return Block({WordLine(L"c", 90, 110, 20, 10)}); }, [] { return Block({WordLine(L"d", 72, 120, 0, 0)}); },
         [] { return Block({WordLine(L"e", 72, 120, 0, 0)}); }},
        {[] { return Block({WordLine(L"outer", 50, 50, 200, 40)}); },
         [] { return Block({WordLine(L"inner", 60, 60, 20, 5)}); },
         [] { return Block({WordLine(L"below", 60, 95, 20, 5)}); },
         [] { return Block({WordLine(L"in below", 61, 96, 2, 2)}); }},
        {[] { return Block({WordLine(L"a", 72, 100, 20, 10)}); },
         [] { return Block({WordLine(L"d", 72, 160, 20, 10), WordLine(L"b", 72, 120, 20, 10), WordLine(L"c", 72, 140, 20, 10)}); },
         [] { return Block({WordLine(L"e", 72, 200, 20, 10), WordLine(L"z", 72, 90, 20, 10)}); }},
        {[] { return Block({WordLine(L"a", 72, 100, 20, -5)}); }, [] { return Block({WordLine(L"b", 72, 112, 20, 10)}); },
         [] { return Block({WordLine(L"c", 72, 124, 20, 10)}); }, [] { return Block({WordLine(L"d", 72, 90, 20, -20)}); },
         [] { return Block({WordLine(L"e", 72, 200, 20, 10)}); }},
        {[] {
             auto* block = Block({WordLine(L"a", 72, 100, 20, 10)});
             // The table is appended after the block was built, so the block's own box is still
             // the one Block gave it, without the table.
             block->m_lstChildren.push_back(new CLogicTable({120, 150}, {72, 300}));
             return block;
         },
         [] { return Block({WordLine(L"b", 80, 160, 20, 10)}); }, [] { return Block({WordLine(L"in", 80, 130, 5, 10)}); },
         [] {
             auto* block = new CTextLine(CTextBase::emBlock);
             block->m_lstChildren.push_back(new CLogicTable({200, 250}, {72, 300}));
             return block;
         },
         [] { return Block({WordLine(L"c", 80, 260, 20, 10)}); }},
        {[] { return Block({WordLine(L"a", 72, 100, 20, 10)}); },
         [] {
             auto* empty = new CTextLine(CTextBase::emLine);
             // No word can give this line an extent, so it gets its box directly and takes part in
             // the placing by height alone.
             empty->m_layout = Rect(72, 130, 20, 10);
             return Block({empty});
         },
         [] { return Block({WordLine(L"b", 72, 150, 20, 10)}); }},
    };
}

}  // namespace

// Merges each sequence twice, once with the plain MergeBlock and once with a CMergeTarget carried
// along. Comparing after every block shows the step at which the two part, and comparing the
// sources as well checks that the same lines were left behind emptied.
TEST(TextLinesTest, MergingIntoARememberedTargetGivesWhatMergingAfreshGives) {
    int index = 0;
    for (const auto& sequence : MergeSequences()) {
        std::unique_ptr<CTextLine> afresh(sequence[0]()), remembered(sequence[0]());
        // One CMergeTarget belongs to one target for the whole sequence. It must outlive the
        // single merge, or nothing would be remembered from one block to the next.
        CMergeTarget merged;
        for (size_t k = 1; k < sequence.size(); ++k) {
            std::unique_ptr<CTextLine> a(sequence[k]()), b(sequence[k]());
            MergeBlock(afresh.get(), a.get());
            MergeBlock(remembered.get(), b.get(), merged);
            EXPECT_EQ(TreeDump(remembered.get()), TreeDump(afresh.get())) << "sequence " << index << " block " << k;
            EXPECT_EQ(TreeDump(b.get()), TreeDump(a.get())) << "sequence " << index << " block " << k;
        }
        ++index;
    }
}

TEST(TextLinesTest, CountWhiteWidthGivesWhatMergingAfreshGives) {
    int index = 0;
    for (const auto& sequence : MergeSequences()) {
        // The same blocks side by side in one row, every one at most a point
        // from the next, and then spread out so that none merges.
        for (float spread : {0.0f, 0.5f, 40.0f}) {
            std::unique_ptr<CTextLine> afresh(new CTextLine(CTextBase::emFlow)), counted(new CTextLine(CTextBase::emFlow));
            for (size_t k = 0; k < sequence.size(); ++k) {
                for (CTextLine* flow : {afresh.get(), counted.get()}) {
                    CTextLine* block = sequence[k]();
                    // The block at index k moves right by k times the spread: with 40, the third
                    // one by 80 points. With spread 0 the blocks keep the positions they were
                    // built with.
                    if (spread > 0) SetLayoutOffset(block, spread * k, 0);
                    flow->m_lstChildren.push_back(block);
                }
            }
            CountWhiteWidthAfresh(afresh.get(), 612);
            CountWhiteWidth(counted.get(), 612);
            EXPECT_EQ(TreeDump(counted.get()), TreeDump(afresh.get())) << "sequence " << index << " spread " << spread;
        }
        ++index;
    }
}

namespace {

// MergeBlock as it was before its look down the target began past the lines
// that end above the line being placed: each line looks from the target's
// top.
void MergeBlockFromTheTop(CTextLine* target, CTextLine* source) {
    // The plain form of the placing rules: each source line walks the target's lines in pairs, the
    // current one and the next, until it is poured into one of them or inserted.
    auto& lines = target->m_lstChildren;
    auto top = [](const CTextBase* n) { return n->m_layout.pos.y; };
    auto bottom = [](const CTextBase* n) { return n->m_layout.pos.y + n->m_layout.siz.sy; };
    auto smaller = [](const CTextBase* a, const CTextBase* b) { return std::min(a->m_layout.siz.sy, b->m_layout.siz.sy); };
    auto isTable = [](const CTextBase* n) { return n->m_type == CTextBase::emTable; };
    // Returns true if r itself was linked into the target, so that the caller must unlink it from
    // the source, and false if only its words were moved.
    auto place = [&](CTextLine* r) {
        // Pours r's words into the receiver, or inserts r whole if either is a table. The
        // insertion goes before the first line with a strictly greater top, so r comes after lines
        // of equal top. With grow set, the receiver's box is widened to cover r, which affects the
        // lines placed after it.
        auto takeWords = [&](CTextLine* receiver, bool grow) {
            if (isTable(receiver) || isTable(r)) {
                auto it = std::find_if(lines.begin(), lines.end(), [&](CTextBase* c) { return top(c) > top(r); });
                lines.insert(it, r);
                return true;
            }
            receiver->m_lstTextWords.splice(receiver->m_lstTextWords.end(), r->m_lstTextWords);
            if (grow) receiver->m_layout = UnionRect(receiver->m_layout, r->m_layout);
            return false;
        };
        // The header has no step because the step depends on the case. The walk ends at the last
        // line, which has no successor and is judged by its own rule.
        for (auto s = lines.begin(); s != lines.end();) {
            auto* sl = static_cast<CTextLine*>(*s);
            auto p = std::next(s);
            if (p == lines.end()) {
                // The last line takes the words only above 60 % of the smaller height, twice the
                // share asked of a line with a successor, and its box is not widened.
                if (CommonRect(sl->m_layout, r->m_layout).siz.sy > 0.6 * static_cast<double>(smaller(r, sl)))
                    return takeWords(sl, false);
                if (top(sl) > bottom(r)) {
                    lines.insert(s, r);
                } else {
                    lines.push_back(r);
                }
                return true;
            }
            auto* pl = static_cast<CTextLine*>(*p);
            float a = CommonRect(sl->m_layout, r->m_layout).siz.sy;
            float b = CommonRect(pl->m_layout, r->m_layout).siz.sy;
            // Above 30 % the words go to whichever of the two lines shares more with r, the
            // current one on a tie. With lines at 100 to 110 and 108 to 118 and r at 105 to 115,
            // the shares are 5 and 7, so the next line gets them.
            if (a > 0.3f * smaller(r, sl)) return takeWords(a < b ? pl : sl, true);
            // Held as double, while the test above works in float. The types decide results right
            // at a limit, so they belong to the rule being compared.
            double m = smaller(r, pl);
            if (b > 0.6 * m) return takeWords(pl, true);
            // Between 30 % and 60 % the decision waits until the next line is the current one,
            // when the line after it can be weighed too. For r at 105 to 115 and a next line at
            // 110 to 120 the share is 50 %: enough there if another line follows, too little if it
            // is the last.
            if (b > 0.3 * m) {
                s = p;
                continue;
            }
            // r starts above the current line's bottom, which includes lying wholly above it, and
            // shares too little to be poured, so it goes before that line.
            if (bottom(sl) > top(r)) {
                lines.insert(s, r);
                return true;
            }
            // r starts below the current line and above the next one's bottom, so it goes between
            // them. With lines at 100 to 110 and 130 to 140, a line at 115 to 125 ends up here.
            if (bottom(pl) > top(r)) {
                lines.insert(p, r);
                return true;
            }
            s = p;
        }
        lines.push_back(r);
        return true;
    };
    if (source->m_lstChildren.empty()) return;
    // An empty target takes over the source's lines in the order they have, without sorting.
    if (lines.empty()) {
        lines.splice(lines.end(), source->m_lstChildren);
        CombineSubRect(target);
        return;
    }
    // The walk relies on the target being in y order. Sorting the source too means that its lines
    // arrive from top to bottom.
    lines.sort(SortByYPos);
    source->m_lstChildren.sort(SortByYPos);
    for (auto it = source->m_lstChildren.begin(); it != source->m_lstChildren.end();) {
        if (place(static_cast<CTextLine*>(*it))) {
            // A placed line is in both lists until this erase, which drops the pointer and not the
            // line. Left in, it would belong to two trees.
            it = source->m_lstChildren.erase(it);
        } else {
            ++it;
        }
    }
    CombineSubRect(target);
}

// Two columns' lines poured into one block at once, as a page of many lines
// in one block is joined: lines of the source between, over, at the tops
// of and below the target's; tall lines reaching past the next ones; lines
// of no height and of a negative one; and the sequences above merged at
// once.
std::vector<std::pair<CTextLine* (*)(), CTextLine* (*)()>> LargeMerges() {
    return {
        {[] {
             auto* block = new CTextLine(CTextBase::emBlock);
             for (int i = 0; i < 200; ++i) block->m_lstChildren.push_back(WordLine(L"t", 72, 100 + 12.0f * i, 20, 10));
             return block;
         },
         [] {
             auto* block = new CTextLine(CTextBase::emBlock);
             for (int i = 0; i < 200; ++i)
                 block->m_lstChildren.push_back(WordLine(L"s", 90, 96 + 12.0f * i + (i % 7), 20, (i % 5) * 3.0f));
             return block;
         }},
        {[] {
             auto* block = new CTextLine(CTextBase::emBlock);
             // Every ninth line is 40 high while the tops are 6 apart, so the first, 100 to 140,
             // reaches past the tops of the next six. Bottoms therefore do not rise along with the
             // tops, which matters to a search that skips lines ending above the one being placed.
             for (int i = 0; i < 120; ++i)
                 block->m_lstChildren.push_back(WordLine(L"t", 72, 100 + 6.0f * i, 20, i % 9 == 0 ? 40.0f : 5.0f));
             return block;
         },
         [] {
             auto* block = new CTextLine(CTextBase::emBlock);
             // Multiples of 11, 0 among them, get the height -3; the remaining multiples of 13 get
             // 0, and the others 4.
             for (int i = 0; i < 120; ++i)
                 block->m_lstChildren.push_back(
                     WordLine(L"s", 90, 99 + 6.0f * i, 20, i % 11 == 0 ? -3.0f : (i % 13 == 0 ? 0.0f : 4.0f)));
             return block;
         }},
    };
}

}  // namespace

TEST(TextLinesTest, MergingManyLinesAtOnceGivesWhatLookingFromTheTopGives) {
    int index = 0;
    for (const auto& merge : LargeMerges()) {
        std::unique_ptr<CTextLine> top(merge.first()), merged(merge.first());
        std::unique_ptr<CTextLine> a(merge.second()), b(merge.second());
        // Both versions start from equal trees, and the sources are compared too, since which
        // lines stay behind emptied is part of the result.
        MergeBlockFromTheTop(top.get(), a.get());
        MergeBlock(merged.get(), b.get());
        EXPECT_EQ(TreeDump(merged.get()), TreeDump(top.get())) << "merge " << index;
        EXPECT_EQ(TreeDump(b.get()), TreeDump(a.get())) << "merge " << index;
        ++index;
    }
    // The sequences again, now with the lines of all later blocks poured in by one call. That
    // gives a single sort over lines from several blocks, where the stepwise test sorts each
    // block's lines by themselves.
    index = 0;
    for (const auto& sequence : MergeSequences()) {
        std::unique_ptr<CTextLine> top(sequence[0]()), merged(sequence[0]());
        std::unique_ptr<CTextLine> a(new CTextLine(CTextBase::emBlock)), b(new CTextLine(CTextBase::emBlock));
        for (size_t k = 1; k < sequence.size(); ++k) {
            std::unique_ptr<CTextLine> one(sequence[k]()), two(sequence[k]());
            // Splicing moves the lines without copying them, so one and two are empty when they
            // are released at the end of each round.
            a->m_lstChildren.splice(a->m_lstChildren.end(), one->m_lstChildren);
            b->m_lstChildren.splice(b->m_lstChildren.end(), two->m_lstChildren);
        }
        MergeBlockFromTheTop(top.get(), a.get());
        MergeBlock(merged.get(), b.get());
        EXPECT_EQ(TreeDump(merged.get()), TreeDump(top.get())) << "sequence " << index;
        ++index;
    }
}
