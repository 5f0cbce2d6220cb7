/*
 * Tests how table cells get their fill and borders from the page's drawings.
 * ProcessFilledRectangles paints the filled rectangles into a map of bytes, each a number into the
 * list of colours. SetLogicUnitCellAttr then reads the map behind a cell for its fill, and the
 * lines recorded in the grid for its borders. Afterwards KeepLaterPaintVisible can withdraw a fill
 * that later drawings lie on, and ClearTextsForTable takes words held by cells off the page. A
 * rectangle used as a fill is marked absorbed.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <memory>

#include "PdfLib/Tables/TableCellAttr.h"
#include "TableTestSupport.h"

using namespace tabletest;
using nsPDFData::CLogicUnitCell;

namespace {

const CColor kGrey(128, 128, 128, 255);
const CColor kWhite(255, 255, 255, 255);

// Owns the rectangles, so it has to outlive the calls that mark them.
struct Rects {
    std::vector<CGraphicsLine*> items;
    ~Rects() {
        for (auto* g : items) delete g;
    }
    // The sequence number is the painting order, independent of the order in the vector.
    void Add(float x, float y, float w, float h, CColor c, int seq) { items.push_back(FilledRect(x, y, w, h, c, seq)); }
};

// A drawn ruling line with its table rectangle set, as line extraction
// leaves it.
CLineObject* Ruling(float x, float y, float w, float h, float width = 1, int dash = 0, int seq = 0) {
    // The caller owns the line. Direction follows from the size alone: wider than high is
    // horizontal.
    auto* line = new CLineObject();
    line->m_tableLine.m_layout = Rect(x, y, w, h);
    line->m_tableLine.m_bHorizontal = w > h;
    line->m_bbox = line->m_tableLine.m_layout;
    line->m_bStroked = true;
    line->m_color = CColor(0, 0, 0, 255);
    line->m_width = width;
    line->m_dashType = dash;
    line->m_seqNum = seq;
    return line;
}

// A one-cell table (left, top, right, bottom) with 1-point ruling lines on
// all four sides recorded in the grid.
struct OneCell {
    CGrid grid;
    std::unique_ptr<CLogicTable> table;
    CLogicUnitCell cell;
    std::vector<CLineObject*> owned;
    // The table takes rows first, hence {t, b} before {l, r}. Passing false for lines leaves the
    // grid without any drawn line.
    OneCell(float l, float t, float r, float b, bool lines = true) : table(new CLogicTable({t, b}, {l, r})) {
        cell.m_firstRow = cell.m_lastRow = 1;
        cell.m_firstCol = cell.m_lastCol = 1;
        if (!lines) return;
        // Order is left, right, top, bottom, the same as in the m_border arrays, so tests can use
        // one index for both. Each line is one point longer than its side and so covers the
        // corner.
        owned = {Ruling(l, t, 1, b - t + 1), Ruling(r, t, 1, b - t + 1), Ruling(l, t, r - l + 1, 1),
                 Ruling(l, b, r - l + 1, 1)};
        grid.m_lstRealVertLines = {owned[0], owned[1]};
        grid.m_lstRealHoriLines = {owned[2], owned[3]};
    }
    // The lists are emptied first so that the grid, destroyed after this body, does not hold freed
    // lines.
    ~OneCell() {
        grid.m_lstRealHoriLines.clear();
        grid.m_lstRealVertLines.clear();
        for (auto* l : owned) delete l;
    }
    // Runs both steps for a page of 612 x 792 points. The map, the colour list and the two sizes
    // belong together: reading the map with other sizes would find the wrong bytes.
    void Apply(Rects& rects) {
        std::vector<CColor> colours;
        const int w = ShadingMapSize(612), h = ShadingMapSize(792);
        std::unique_ptr<unsigned char[]> map(ProcessFilledRectangles(colours, rects.items, w, h));
        SetLogicUnitCellAttr(table.get(), &cell, &grid, rects.items, map.get(), colours, w, h);
    }
};

}  // namespace

TEST(TableCellAttrTest, OneColourBehindTheCellBecomesItsFill) {
    Rects rects;
    // Two halves that meet at 150. Since their colour is equal, they count as one background and
    // both are absorbed.
    rects.Add(100, 100, 50, 40, kGrey, 1);
    rects.Add(150, 100, 50, 40, kGrey, 2);
    OneCell cell(100, 100, 200, 140);
    cell.Apply(rects);
    EXPECT_DOUBLE_EQ(cell.cell.m_fill.m_color.a, 255);
    EXPECT_DOUBLE_EQ(cell.cell.m_fill.m_color.r, 128);
    EXPECT_TRUE(rects.items[0]->m_bAbsorbed);
    EXPECT_TRUE(rects.items[1]->m_bAbsorbed);
}

TEST(TableCellAttrTest, TwoColoursBehindTheCellGiveNoFill) {
    Rects rects;
    rects.Add(100, 100, 50, 40, kWhite, 1);
    rects.Add(150, 100, 50, 40, kGrey, 2);
    OneCell cell(100, 100, 200, 140);
    cell.Apply(rects);
    EXPECT_DOUBLE_EQ(cell.cell.m_fill.m_color.a, 0);
    // Without a fill on the cell, the rectangles have to remain drawings of the page.
    EXPECT_FALSE(rects.items[0]->m_bAbsorbed);
}

TEST(TableCellAttrTest, LaterPaintedRectangleWins) {
    Rects rects;
    // Listed first but painted last: a map filled in vector order would end up white.
    rects.Add(90, 90, 200, 100, kGrey, 5);  // painted after the white one
    rects.Add(90, 90, 200, 100, kWhite, 1);
    OneCell cell(100, 100, 200, 140);
    cell.Apply(rects);
    EXPECT_DOUBLE_EQ(cell.cell.m_fill.m_color.r, 128);
}

TEST(TableCellAttrTest, ScanStartsFourPointsInsideTheBorders) {
    // Grey lies behind both cells completely, so only the height matters. At 10 points the scan
    // finds no fill, at 11 it does, which pins the distance kept from the borders.
    for (float height : {10.0f, 11.0f}) {
        Rects rects;
        rects.Add(0, 0, 600, 700, kGrey, 1);
        OneCell cell(100, 100, 200, 100 + height);
        cell.Apply(rects);
        EXPECT_DOUBLE_EQ(cell.cell.m_fill.m_color.a, height < 11 ? 0 : 255) << height;
    }
}

TEST(TableCellAttrTest, BordersCopyTheDrawnLines) {
    OneCell cell(100, 100, 200, 140);
    // The left line gets its own dash and colour, the bottom one its own width. Each must turn up
    // at its own index, while the right side stays black.
    cell.owned[0]->m_dashType = 2;
    cell.owned[0]->m_color = CColor(0, 0, 255, 255);
    cell.owned[3]->m_width = 1.5f;
    Rects none;
    cell.Apply(none);
    EXPECT_EQ(cell.cell.m_border.m_style[0], 2);
    EXPECT_DOUBLE_EQ(cell.cell.m_border.m_color[0].b, 255);
    EXPECT_FLOAT_EQ(cell.cell.m_border.m_width[3], 1.5f);
    EXPECT_DOUBLE_EQ(cell.cell.m_border.m_color[1].a, 255);
}

TEST(TableCellAttrTest, CellWithoutDrawnLinesKeepsEmptyBorders) {
    OneCell cell(100, 100, 200, 140, false);
    Rects none;
    cell.Apply(none);
    for (int side = 0; side < 4; ++side) EXPECT_DOUBLE_EQ(cell.cell.m_border.m_color[side].a, 0);
}

TEST(TableCellAttrTest, ThickerLaterPieceOfAMergedLineGivesTheWidth) {
    // A vertical line from 50 to 200 with a piece from 60 to 160 merged into it. Position 100 lies
    // on both, and the piece, which is thicker as well as painted later, is the one returned.
    std::unique_ptr<CLineObject> head(Ruling(100, 50, 1, 150, 0.5f, 0, 1));
    std::unique_ptr<CLineObject> thick(Ruling(100, 60, 1, 100, 3, 0, 2));
    head->m_tableLine.m_vecSubLines.push_back(thick.get());
    CLineObject* found = FindHorilizeSubLine(head.get(), 100);
    EXPECT_EQ(found, thick.get());
    // A made-up line alone yields nothing.
    std::unique_ptr<CLineObject> fake(Ruling(100, 50, 1, 150));
    fake->m_bFake = true;
    EXPECT_EQ(FindHorilizeSubLine(fake.get(), 100), nullptr);
}

TEST(TableCellAttrTest, ShadingMapSizeIsCappedOnHugePages) {
    // The size is the whole part plus one: 612.7 gives 612 + 1. Not-a-number and negative values
    // count as 0 and give 1, and huge or infinite ones stop at the cap, so a page size from a file
    // cannot demand an enormous map.
    EXPECT_EQ(ShadingMapSize(612.7f), 613);
    EXPECT_EQ(ShadingMapSize(1e9f), kMaxShadingMapPoints + 1);
    EXPECT_EQ(ShadingMapSize(std::numeric_limits<float>::infinity()), kMaxShadingMapPoints + 1);
    EXPECT_EQ(ShadingMapSize(std::nanf("")), 1);
    EXPECT_EQ(ShadingMapSize(-5), 1);
    // A hostile rectangle far off any page paints nothing outside the map.
    Rects rects;
    rects.Add(-1e30f, -1e30f, 3e30f, 3e30f, kGrey, 1);
    rects.Add(1e20f, 5, 100, 100, kWhite, 2);
    std::vector<CColor> colours;
    // The width of two billion has to be cut down inside the call as well, or the map could not be
    // allocated.
    std::unique_ptr<unsigned char[]> map(ProcessFilledRectangles(colours, rects.items, 2000000000, 50));
    ASSERT_NE(map, nullptr);
    // The first rectangle reaches from -1e30 to 2e30 and so covers the corner of the map. Colour
    // numbers start at 1.
    EXPECT_EQ(map[0], 1);
}

TEST(TableCellAttrTest, ColoursPastTheByteLeaveNoFill) {
    Rects rects;
    // 256 different reds, one more than the 255 colours the list accepts.
    for (int i = 0; i < 256; ++i) rects.Add(0, static_cast<float>(i), 10, 1, CColor(i, 0, 0, 255), i);
    rects.Add(90, 90, 200, 100, CColor(1, 2, 3, 255), 300);  // the 257th colour, over the cell
    std::vector<CColor> colours;
    std::unique_ptr<unsigned char[]> map(ProcessFilledRectangles(colours, rects.items, 613, 793));
    EXPECT_EQ(colours.size(), 255u);
    OneCell cell(100, 100, 200, 140);
    SetLogicUnitCellAttr(cell.table.get(), &cell.cell, &cell.grid, rects.items, map.get(), colours, 613, 793);
    // The colour behind the cell has no number in the map, so the cell gets no fill instead of
    // some other colour's.
    EXPECT_DOUBLE_EQ(cell.cell.m_fill.m_color.a, 0);
}

TEST(TableCellAttrTest, CellOutsideTheLatticeIsLeftAlone) {
    OneCell cell(100, 100, 200, 140);
    // The table has one row and one column. A cell that claims to reach row 5 and column 9 must be
    // skipped before its positions are looked up, and then neither fill nor borders are set.
    cell.cell.m_lastRow = 5;
    cell.cell.m_lastCol = 9;
    Rects rects;
    rects.Add(0, 0, 600, 700, kGrey, 1);
    cell.Apply(rects);
    EXPECT_DOUBLE_EQ(cell.cell.m_fill.m_color.a, 0);
    EXPECT_DOUBLE_EQ(cell.cell.m_border.m_color[0].a, 0);
}

TEST(TableCellAttrTest, ClearingTakesCellWordsOffThePage) {
    CTextPage page;
    CTextWord* kept = Word(L"kept", 10, 10, 20);
    CTextWord* gone = Word(L"gone", 40, 10, 20);
    page.m_lstTexts.push_back(Flow({kept, gone}));
    CTextWord* alone = Word(L"alone", 10, 50, 20);
    page.m_lstTexts.push_back(Flow({alone}));
    // A sequence number of -1 marks a word as taken by a cell.
    gone->m_seqNum = -1;
    alone->m_seqNum = -1;
    std::list<nsPDFData::CTextBase*> tableTexts{
        new nsPDFData::CTextLineCopy(static_cast<CTextLine*>(page.m_lstTexts.back()))};
    // "gone" leaves a line that stays, whose width shrinks to the 20 points of "kept". "alone" was
    // the only word of its line, so that whole line goes. The words themselves are not freed,
    // which is why the test deletes them.
    ClearTextsForTable(tableTexts, page.m_lstTexts);
    EXPECT_TRUE(tableTexts.empty());
    ASSERT_EQ(page.m_lstTexts.size(), 1u);
    EXPECT_EQ(PageText(page), L"kept");
    EXPECT_FLOAT_EQ(page.m_lstTexts.front()->m_layout.siz.sx, 20);
    delete gone;  // owned by a cell in real use
    delete alone;
}

// A cell's shading never hides what the page paints after its fill: a
// later shape over the fill (a chart's line) takes the shading away and
// gives the fill back to the page's drawings. The cell's own rules, a
// shape painted before the fill, one beside it and one along its edge
// leave the shading as it is.
TEST(TableCellAttrTest, LaterPaintOverTheFillKeepsItAShape) {
    struct Case {
        const char* what;
        float x0, y0, x1, y1;
        int seq;
        bool border, shaded;
    } cases[] = {
        {"a later line across", 110, 130, 190, 110, 5, false, false},
        {"the cell's own rule", 100, 100, 200, 100, 5, true, true},
        {"a line painted before", 110, 130, 190, 110, 0, false, true},
        {"a later line beside", 210, 130, 290, 110, 5, false, true},
        {"a later line along the edge", 100, 140.5f, 200, 140.5f, 5, false, true},
    };
    for (const Case& c : cases) {
        Rects rects;
        // The fill has sequence number 1, so a shape with 0 lies beneath it and one with 5 on top.
        rects.Add(100, 100, 100, 40, kGrey, 1);
        OneCell cell(100, 100, 200, 140);
        cell.Apply(rects);
        ASSERT_DOUBLE_EQ(cell.cell.m_fill.m_color.a, 255) << c.what;
        // KeepLaterPaintVisible finds the cells through the table. This one is a member of the
        // fixture and not on the heap, so it is taken out again before the table is destroyed.
        cell.table->m_vecCells.push_back(&cell.cell);
        CGraphicsLine* later = Path({Segment(c.x0, c.y0, c.x1, c.y1)}, c.seq);
        if (c.border) {
            delete later->m_vecLines.front();
            // The path now holds the same line object that the grid recorded as the top rule,
            // which makes it the cell's own border and not a foreign shape.
            later->m_vecLines.front() = cell.owned[2];
        }
        KeepLaterPaintVisible(cell.table.get(), &cell.grid, rects.items, {rects.items[0], later});
        EXPECT_EQ(cell.cell.m_fill.m_color.a > 0, c.shaded) << c.what;
        // Fill and mark change together: when the shading is withdrawn, the rectangle is a drawing
        // of the page again.
        EXPECT_EQ(rects.items[0]->m_bAbsorbed, c.shaded) << c.what;
        cell.table->m_vecCells.clear();
        // The rule belongs to the fixture, so the path must let go of it before being deleted.
        if (c.border) later->m_vecLines.clear();
        delete later;
    }
}
