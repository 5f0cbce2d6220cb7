/*
 * Checks how a grid's lines and the texts inside it settle into row lines and column positions.
 * The cases build their CGrid or texts by hand, so no line detection runs first, and then call the
 * steps that part and combine texts, divide base cells, or close and drop loose lines. These steps
 * change the grid and lists they are given, so the checks read those as well as any returned
 * table.
 */
#include <gtest/gtest.h>

#include <memory>

#include "PdfLib/Tables/TableFrame.h"
#include "PdfLib/Tables/TableLines.h"
#include "TableTestSupport.h"

using namespace tabletest;
using nsPDFData::CTextBase;

namespace {

// A grid with four made-up borders around area, as detection makes it.
void Frame(CGrid& grid, const CLayout& a) {
    grid.m_layout = a;
    grid.m_pLeftLine = CreateFakeLineObject(a.pos.x, a.pos.y, 1, a.siz.sy);
    grid.m_pRightLine = CreateFakeLineObject(a.pos.x + a.siz.sx, a.pos.y, 1, a.siz.sy);
    grid.m_pTopLine = CreateFakeLineObject(a.pos.x, a.pos.y, a.siz.sx, 1);
    grid.m_pBottomLine = CreateFakeLineObject(a.pos.x, a.pos.y + a.siz.sy, a.siz.sx, 1);
    // The named pointers and the lists share the same four objects. Left comes before right and
    // top before bottom, so a test can look for a new line between them.
    grid.m_lstVertLines = {grid.m_pLeftLine, grid.m_pRightLine};
    grid.m_lstHoriLines = {grid.m_pTopLine, grid.m_pBottomLine};
}

struct Texts {
    std::list<CTextBase*> items;
    ~Texts() {
        for (auto* t : items) delete t;
    }
};

// Every text measures 6 points high, so re-measured words shrink from 10.
bool ShortMeasure(const std::wstring& text, const std::wstring&, float, bool, bool, float& width, float& height) {
    width = 5.0f * static_cast<float>(text.size());
    height = 6;
    return true;
}

struct Gaps {
    std::vector<CLayout*> items;
    ~Gaps() {
        for (auto* g : items) delete g;
    }
};

}  // namespace

TEST(TableFrameTest, ColumnPositionsWithinReachCollapse) {
    // In the first case 100 and 105 are 5 apart yet collapse, because 102 links them; 4 alone
    // keeps two positions, while 3.5 still joins.
    struct Case {
        std::vector<float> xs;
        size_t positions;
    } cases[] = {{{100, 102, 105}, 1}, {{100, 104}, 2}, {{100, 103.5f}, 1}};
    for (const Case& c : cases) {
        CGrid grid;
        for (float x : c.xs) grid.m_lstVertLines.push_back(CreateFakeLineObject(x, 0, 1, 100));
        Texts texts;
        Gaps gaps;
        // Declared last, so the table is destroyed before the gaps and flows it was built from.
        std::unique_ptr<CLogicTable> table(DivideBaseCells(texts.items, &grid, gaps.items, true, false));
        ASSERT_NE(table, nullptr);
        EXPECT_EQ(table->m_vecColPos.size(), c.positions);
    }
}

TEST(TableFrameTest, TwoTextRowsInAFrameGainARowLineButNoTableWithoutAColumn) {
    CGrid grid;
    Frame(grid, Rect(100, 100, 200, 60));
    Texts texts;
    texts.items.push_back(Flow({Word(L"one", 110, 105, 30)}));
    texts.items.push_back(Flow({Word(L"two", 110, 135, 30)}));
    Gaps gaps;
    std::unique_ptr<CLogicTable> table(DivideBaseCells(texts.items, &grid, gaps.items, false, false));
    // A null result does not undo the work on the grid: the row line added on the way stays in it.
    EXPECT_EQ(table, nullptr);
    ASSERT_EQ(grid.m_lstHoriLines.size(), 3u);
    EXPECT_FLOAT_EQ(grid.m_lstHoriLines.back()->m_tableLine.m_layout.pos.y, 125);  // halfway between 115 and 135
}

TEST(TableFrameTest, ThreeTextColumnsGainTwoColumnPositions) {
    CGrid grid;
    Frame(grid, Rect(100, 100, 300, 60));
    grid.m_lstHoriLines.push_back(CreateFakeLineObject(100, 130, 300, 1));
    Texts texts;
    texts.items.push_back(Flow({Word(L"a", 110, 105, 30, 10, 1)}));
    texts.items.push_back(Flow({Word(L"b", 210, 105, 30, 10, 2)}));
    texts.items.push_back(Flow({Word(L"c", 310, 105, 30, 10, 3)}));
    texts.items.push_back(Flow({Word(L"d", 110, 135, 30, 10, 4)}));
    texts.items.push_back(Flow({Word(L"e", 210, 135, 30, 10, 5)}));
    texts.items.push_back(Flow({Word(L"f", 310, 135, 30, 10, 6)}));
    // Six flows of one word each must first become two, one per text row, before CombineFlows can
    // find the gaps between columns.
    DivideTextFlow(texts.items, nullptr);
    DivideTextBlock(texts.items);
    ASSERT_EQ(texts.items.size(), 2u);
    Gaps gaps;
    CombineFlows(texts.items, grid.m_layout, gaps.items);
    EXPECT_EQ(gaps.items.size(), 4u);
    std::unique_ptr<CLogicTable> table(DivideBaseCells(texts.items, &grid, gaps.items, false, false));
    ASSERT_NE(table, nullptr);
    // The two borders count as positions too. The inner ones lie halfway between neighbouring
    // words: (140 + 210) / 2 = 175 and (240 + 310) / 2 = 275.
    ASSERT_EQ(table->m_vecColPos.size(), 4u);
    EXPECT_FLOAT_EQ(table->m_vecColPos[1], 175);
    EXPECT_FLOAT_EQ(table->m_vecColPos[2], 275);
}

TEST(TableFrameTest, FlowsOverlappingMostlyMergeOthersArePartedToTouch) {
    for (float overlap : {7.1f, 6.9f}) {
        Texts texts;
        texts.items.push_back(Flow({Word(L"a", 100, 100, 30)}));
        // Both boxes are 10 high and the first ends at 110, so this one starts at 102.9 in the
        // merging case and at 103.1 in the parted one.
        texts.items.push_back(Flow({Word(L"b", 200, 110 - overlap, 30)}));
        DivideTextFlow(texts.items, ShortMeasure);
        if (overlap > 7) {
            EXPECT_EQ(texts.items.size(), 1u);
            continue;
        }
        ASSERT_EQ(texts.items.size(), 2u);
        const CLayout& upper = texts.items.front()->m_layout;
        const CLayout& lower = texts.items.back()->m_layout;
        EXPECT_FLOAT_EQ(upper.pos.y + upper.siz.sy, lower.pos.y);
    }
}

TEST(TableFrameTest, LineWithOneFreeEndGetsAMadeUpCloser) {
    CGrid grid;
    Frame(grid, Rect(100, 100, 200, 100));
    // Touches the left border only; its right end at x = 200 is free.
    grid.m_lstHoriLines.push_back(CreateFakeLineObject(100, 150, 100, 1));
    BuildTableLines(&grid);
    ASSERT_EQ(grid.m_lstVertLines.size(), 3u);
    const CLayout& closer = (*std::next(grid.m_lstVertLines.begin()))->m_tableLine.m_layout;
    EXPECT_FLOAT_EQ(closer.pos.x, 200);
    EXPECT_FLOAT_EQ(closer.pos.y, 100);
    EXPECT_FLOAT_EQ(closer.siz.sy, 100);
}

TEST(TableFrameTest, LineTouchingNothingLeavesTheGrid) {
    CGrid grid;
    Frame(grid, Rect(100, 100, 200, 100));
    // Runs from 150 to 250, clear of the borders at 100 and 300, so neither end is held and no
    // closer may be added.
    grid.m_lstHoriLines.push_back(CreateFakeLineObject(150, 150, 100, 1));
    BuildTableLines(&grid);
    EXPECT_EQ(grid.m_lstHoriLines.size(), 2u);
    EXPECT_EQ(grid.m_lstVertLines.size(), 2u);
}
