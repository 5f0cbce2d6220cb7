#include <gtest/gtest.h>

#include <memory>

#include "PdfLib/Tables/TableLines.h"
#include "TableTestSupport.h"

using namespace tabletest;
using nsPDFData::CGrid;

namespace {

struct Lines {
    std::list<CLineObject*> hori, vert;
};

Lines Extract(std::vector<CGraphicsLine*>& graphics) {
    Lines lines;
    std::list<nsPDFData::CImage*> images;
    PreProcessLines(graphics, lines.hori, lines.vert, images);
    return lines;
}

struct Graphics {
    std::vector<CGraphicsLine*> items;
    ~Graphics() {
        for (auto* g : items) delete g;
    }
};

}  // namespace

TEST(TableLinesTest, SmallDrawnRectangleGivesNoRulingLines) {
    Graphics small, wide;
    small.items.push_back(StrokedRect(100, 100, 10, 10));
    wide.items.push_back(StrokedRect(100, 100, 25, 10));
    Lines a = Extract(small.items);
    EXPECT_TRUE(a.hori.empty());
    EXPECT_TRUE(a.vert.empty());
    Lines b = Extract(wide.items);
    EXPECT_EQ(b.hori.size(), 2u);
    EXPECT_EQ(b.vert.size(), 2u);
}

TEST(TableLinesTest, ClassifiesSegmentsByDirection) {
    struct Case {
        float dx, dy;
        int expected;  // 1 horizontal, 2 vertical, 0 dropped
    } cases[] = {{2, 1, 1}, {1, 2, 2}, {2, 2, 2}, {5, 4, 0}, {40, 3, 1}, {3, 40, 2}};
    for (const Case& c : cases) {
        Graphics g;
        // Long enough along the line to survive the length rule: the
        // segment is stretched along x or y by a second collinear test.
        g.items.push_back(Path({Segment(100, 100, 100 + c.dx, 100 + c.dy, 5)}));
        Lines lines = Extract(g.items);
        int got = !lines.hori.empty() ? 1 : (!lines.vert.empty() ? 2 : 0);
        EXPECT_EQ(got, c.expected) << c.dx << "," << c.dy;
    }
}

// A plotted curve whose ends run flat gives no ruling lines: a path of
// more than two segments that runs aslant is a drawing. A path of two
// segments, or of straight sides only, still gives its lines.
TEST(TableLinesTest, FlatStretchesOfACurveAreNoRulingLines) {
    Graphics curve, corner, stairs;
    CGraphicsLine* plotted = Path({Segment(90, 100, 100, 100)});
    for (int i = 0; i < 20; ++i) plotted->m_vecLines.push_back(Segment(100 + 10 * i, 100, 110 + 10 * i, 100));
    plotted->m_vecLines.push_back(Segment(300, 100, 320, 150));
    for (int i = 0; i < 20; ++i) plotted->m_vecLines.push_back(Segment(320 + 10 * i, 150, 330 + 10 * i, 150));
    curve.items.push_back(plotted);
    Lines a = Extract(curve.items);
    EXPECT_TRUE(a.hori.empty());
    EXPECT_TRUE(a.vert.empty());
    corner.items.push_back(Path({Segment(100, 100, 200, 100), Segment(200, 100, 250, 150)}));
    EXPECT_EQ(Extract(corner.items).hori.size(), 1u);
    stairs.items.push_back(Path({Segment(100, 100, 200, 100), Segment(200, 100, 200, 150), Segment(200, 150, 300, 150)}));
    Lines c = Extract(stairs.items);
    EXPECT_EQ(c.hori.size(), 2u);
    EXPECT_EQ(c.vert.size(), 1u);
}

TEST(TableLinesTest, MergesCollinearPiecesWithinReach) {
    for (float gap : {3.5f, 3.6f}) {
        Graphics g;
        // Rectangles: segment 0..20 (width 1 → 21 wide), next starts at 21 + gap.
        g.items.push_back(Path({Segment(0, 50, 20, 50)}));
        g.items.push_back(Path({Segment(21 + gap, 50, 60, 50)}));
        Lines lines = Extract(g.items);
        EXPECT_EQ(lines.hori.size(), gap <= 3.5f ? 1u : 2u) << gap;
        if (gap <= 3.5f) {
            CLineObject* head = lines.hori.front();
            EXPECT_FLOAT_EQ(head->m_tableLine.m_layout.siz.sx, 61);
            ASSERT_EQ(head->m_tableLine.m_vecSubLines.size(), 1u);
            EXPECT_TRUE(head->m_tableLine.m_vecSubLines[0]->m_tableLine.m_bMerged);
        }
    }
}

TEST(TableLinesTest, DropsLinesSixPointsLongOrLess) {
    Graphics g;
    g.items.push_back(Path({Segment(0, 50, 5, 50)}));     // 5 + 1 = 6
    g.items.push_back(Path({Segment(0, 80, 5.1f, 80)}));  // 6.1
    Lines lines = Extract(g.items);
    ASSERT_EQ(lines.hori.size(), 1u);
    EXPECT_FLOAT_EQ(lines.hori.front()->m_tableLine.m_layout.pos.y, 80);
}

namespace {

// Two horizontal and two vertical lines forming a frame, the second
// horizontal one `gap` below the first vertical line's end.
std::list<CGrid*> GridsOf(std::vector<CGraphicsLine*>& graphics) {
    Lines lines = Extract(graphics);
    std::list<CGrid*> grids;
    std::list<nsPDFData::CImage*> images;
    DivideLinesArea(grids, lines.hori, lines.vert, graphics, images);
    return grids;
}

void FreeGrids(std::list<CGrid*>& grids) {
    for (CGrid* g : grids) delete g;
    grids.clear();
}

}  // namespace

TEST(TableLinesTest, LinesCloserThanTwoShareAnArea) {
    for (float gap : {1.9f, 2.0f}) {
        Graphics g;
        // A frame of three lines, and a fourth horizontal line below it.
        g.items.push_back(Path({Segment(100, 100, 200, 100)}));
        g.items.push_back(Path({Segment(100, 100, 100, 150)}));
        g.items.push_back(Path({Segment(200, 100, 200, 150)}));
        // The vertical lines' rectangles end at 151 (stroke width added).
        g.items.push_back(Path({Segment(100, 151 + gap, 200, 151 + gap)}));
        std::list<CGrid*> grids = GridsOf(g.items);
        ASSERT_EQ(grids.size(), 1u);
        EXPECT_EQ(grids.front()->m_lstRealHoriLines.size(), gap < 2 ? 2u : 1u) << gap;
        FreeGrids(grids);
    }
}

TEST(TableLinesTest, RejectsAreasWithoutBothDirectionsOrTooSmall) {
    {
        Graphics g;
        g.items.push_back(Path({Segment(100, 100, 200, 100)}));
        g.items.push_back(Path({Segment(100, 101, 200, 101)}));
        std::list<CGrid*> grids = GridsOf(g.items);
        EXPECT_TRUE(grids.empty());
    }
    for (float w : {18.9f, 19.0f}) {  // rectangle width w + 1 stroke
        Graphics g;
        g.items.push_back(Path({Segment(100, 100, 100 + w, 100)}));
        g.items.push_back(Path({Segment(100, 100, 100, 150)}));
        g.items.push_back(Path({Segment(100 + w, 100, 100 + w, 150)}));
        std::list<CGrid*> grids = GridsOf(g.items);
        EXPECT_EQ(grids.size(), w < 19 ? 0u : 1u) << w;
        FreeGrids(grids);
    }
}

TEST(TableLinesTest, CurveOrImageInsideTheAreaRejectsTheGrid) {
    Graphics g;
    g.items.push_back(StrokedRect(100, 100, 200, 100));
    CLineObject* curve = Segment(150, 150, 160, 160);
    curve->m_bCurve = true;
    g.items.push_back(Path({curve}));
    std::list<CGrid*> grids = GridsOf(g.items);
    EXPECT_TRUE(grids.empty());

    // A stroked polyline that runs aslant stands for a curve: a plot's
    // frame and ticks around its data line draw no table.
    Graphics plot;
    plot.items.push_back(StrokedRect(100, 100, 200, 100));
    plot.items.push_back(Path({Segment(110, 190, 150, 190), Segment(150, 190, 200, 110), Segment(200, 110, 290, 110)}));
    EXPECT_TRUE(GridsOf(plot.items).empty());

    Graphics plain;
    plain.items.push_back(StrokedRect(100, 100, 200, 100));
    Lines lines = Extract(plain.items);
    auto image = std::make_unique<nsPDFData::CImage>();
    image->m_layout = Rect(120, 120, 20, 20);
    std::list<nsPDFData::CImage*> images{image.get()};
    std::list<CGrid*> withImage;
    DivideLinesArea(withImage, lines.hori, lines.vert, plain.items, images);
    EXPECT_TRUE(withImage.empty());
}

// A step plot's data line: an open chain of square steps that only runs
// on along x. It gives no ruling lines, and the frame around it no table;
// a rectangle drawn as one closed path still gives its four sides.
TEST(TableLinesTest, StepLineIsADrawing) {
    Graphics steps;
    steps.items.push_back(Path({Segment(110, 150, 150, 150), Segment(150, 150, 150, 120), Segment(150, 120, 200, 120),
                                Segment(200, 120, 200, 170), Segment(200, 170, 280, 170)}));
    Lines a = Extract(steps.items);
    EXPECT_TRUE(a.hori.empty());
    EXPECT_TRUE(a.vert.empty());
    steps.items.push_back(StrokedRect(100, 100, 200, 100));
    EXPECT_TRUE(GridsOf(steps.items).empty());

    Graphics box;
    box.items.push_back(StrokedRect(100, 100, 200, 100));
    Lines b = Extract(box.items);
    EXPECT_EQ(b.hori.size(), 2u);
    EXPECT_EQ(b.vert.size(), 2u);
}

// A plotted line clipped to its axes reaches past the frame: it makes the
// frame no table as soon as it runs through the frame's inside. A line
// beside the frame, or a rounded frame drawn around the grid, does not.
TEST(TableLinesTest, LineRunningThroughTheAreaRejectsTheGrid) {
    Graphics plot;
    plot.items.push_back(StrokedRect(100, 100, 200, 100));
    plot.items.push_back(Path({Segment(120, 150, 160, 150), Segment(160, 150, 200, 150)}, 1));
    plot.items.push_back(Path({Segment(80, 250, 150, 160), Segment(150, 160, 250, 140), Segment(250, 140, 330, 60)}, 2));
    EXPECT_TRUE(GridsOf(plot.items).empty());

    Graphics beside;
    beside.items.push_back(StrokedRect(100, 100, 200, 100));
    beside.items.push_back(Path({Segment(120, 150, 160, 150), Segment(160, 150, 200, 150)}, 1));
    beside.items.push_back(Path({Segment(80, 250, 150, 220), Segment(150, 220, 250, 240), Segment(250, 240, 330, 210)}, 2));
    std::list<CGrid*> kept = GridsOf(beside.items);
    EXPECT_EQ(kept.size(), 1u);
    FreeGrids(kept);

    Graphics framed;
    framed.items.push_back(StrokedRect(100, 100, 200, 100));
    framed.items.push_back(Path({Segment(120, 150, 160, 150), Segment(160, 150, 200, 150)}, 1));
    CLineObject* corner = Segment(90, 95, 95, 90);
    corner->m_bCurve = true;
    corner->m_ptCtrl1 = {90, 92};
    corner->m_ptCtrl2 = {92, 90};
    framed.items.push_back(Path({Segment(95, 90, 305, 90), Segment(310, 95, 310, 205), Segment(305, 210, 95, 210),
                                 Segment(90, 205, 90, 95), corner}, 2));
    std::list<CGrid*> inFrame = GridsOf(framed.items);
    EXPECT_EQ(inFrame.size(), 1u);
    FreeGrids(inFrame);
}

// A chart's bars: a fill painted over the rules that run across it hides
// them, and a fill that rules cross whose sides are not on the grid's rules
// is a bar under the grid lines; either makes the rules no table. A cell's
// shading under its rules (a row's band with column rules over it) and a
// small fill inside one cell keep the table.
TEST(TableLinesTest, BarsOverOrUnderTheGridRejectTheGrid) {
    const CColor blue(30, 120, 180, 255);
    auto grid = [](Graphics& g, int seq) {
        g.items.push_back(StrokedRect(100, 100, 200, 100, false, 1, CColor(0, 0, 0, 255), seq));
        g.items.push_back(Path({Segment(100, 150, 300, 150)}, seq));
        g.items.push_back(Path({Segment(200, 100, 200, 200)}, seq));
    };
    struct Case {
        float x, y, w, h;
        int seq;  // the fill's paint order; the grid's is 5
        bool table;
    } cases[] = {
        {120, 130, 30, 70, 9, false},   // a bar over the middle rule
        {120, 130, 30, 70, 1, false},   // a bar under it, its top between rules
        {100, 150, 200, 50, 1, true},   // a row's band under the middle column rule
        {100, 150, 200, 50, 9, false},  // the same band over it hides it
        {120, 160, 40, 20, 9, true},    // a fill inside one cell
    };
    for (const Case& c : cases) {
        Graphics g;
        grid(g, 5);
        g.items.push_back(FilledRect(c.x, c.y, c.w, c.h, blue, c.seq));
        std::list<CGrid*> grids = GridsOf(g.items);
        EXPECT_EQ(grids.size(), c.table ? 1u : 0u) << c.x << "," << c.y << " seq " << c.seq;
        FreeGrids(grids);
    }
}

TEST(TableLinesTest, GridHasMadeUpBordersAndInteriorCopies) {
    Graphics g;
    // Thin lines, so that a line 3.4 from the border is not merged into it.
    g.items.push_back(StrokedRect(100, 100, 200, 100, false, 0.25f));
    g.items.push_back(Path({Segment(100, 150, 300, 150, 0.25f)}));        // interior row line
    g.items.push_back(Path({Segment(103.4f, 100, 103.4f, 200, 0.25f)}));  // within 3.5 of the left border
    std::list<CGrid*> grids = GridsOf(g.items);
    ASSERT_EQ(grids.size(), 1u);
    CGrid* grid = grids.front();
    EXPECT_EQ(grid->m_lstHoriLines.size(), 3u);  // top, bottom, interior copy
    EXPECT_EQ(grid->m_lstVertLines.size(), 2u);  // the near-border line gets no copy
    EXPECT_EQ(grid->m_lstRealVertLines.size(), 3u);
    EXPECT_EQ(grid->m_pTopLine, grid->m_lstHoriLines.front());
    EXPECT_TRUE(grid->m_pLeftLine->m_bFake);
    FreeGrids(grids);
}

TEST(TableLinesTest, AddDeleteRangeJoinsRangesWithinReach) {
    CLineObject line;
    AddDeleteRangeToLine(&line, 10, 20);
    AddDeleteRangeToLine(&line, 40, 50);
    ASSERT_EQ(line.m_lstDeletedRanges.size(), 2u);
    AddDeleteRangeToLine(&line, 18, 42);
    ASSERT_EQ(line.m_lstDeletedRanges.size(), 1u);
    EXPECT_FLOAT_EQ(line.m_lstDeletedRanges.front().first, 10);
    EXPECT_FLOAT_EQ(line.m_lstDeletedRanges.front().second, 50);
    AddDeleteRangeToLine(&line, 70, 80);
    AddDeleteRangeToLine(&line, 55, 60);
    ASSERT_EQ(line.m_lstDeletedRanges.size(), 3u);
    EXPECT_FLOAT_EQ(line.m_lstDeletedRanges.back().first, 70);
}

namespace {

// Cuts [20, 60] out of a line from a to b along x (horizontal) or y.
struct CutResult {
    std::vector<std::pair<float, float>> spans;  // ends of every remaining piece, low to high
};

CutResult CutLine(float a, float b, bool horizontal) {
    Graphics g;
    CLineObject* s = horizontal ? Segment(a, 50, b, 50) : Segment(50, a, 50, b);
    g.items.push_back(Path({s}));
    std::list<CLineObject*> hori, vert;
    std::list<nsPDFData::CImage*> images;
    PreProcessLines(g.items, hori, vert, images);
    MarkTableLineCustomized(s, horizontal ? Rect(20, 0, 40, 100) : Rect(0, 20, 100, 40));
    ClearGraphicsLinesForTable(g.items);
    CutResult result;
    for (CGraphicsLine* graphic : g.items)
        for (CLineObject* piece : graphic->m_vecLines) {
            float p0 = horizontal ? piece->m_ptStart.x : piece->m_ptStart.y;
            float p1 = horizontal ? piece->m_ptEnd.x : piece->m_ptEnd.y;
            result.spans.emplace_back(std::min(p0, p1), std::max(p0, p1));
            float box0 = horizontal ? piece->m_bbox.pos.x : piece->m_bbox.pos.y;
            float boxLen = horizontal ? piece->m_bbox.siz.sx : piece->m_bbox.siz.sy;
            EXPECT_FLOAT_EQ(box0, std::min(p0, p1));
            EXPECT_FLOAT_EQ(boxLen, std::max(p0, p1) - std::min(p0, p1));
        }
    std::sort(result.spans.begin(), result.spans.end());
    return result;
}

}  // namespace

TEST(TableLinesTest, SplitsALineCrossingAUserGrid) {
    for (bool horizontal : {true, false})
        for (bool backwards : {false, true}) {
            CutResult r = backwards ? CutLine(100, 0, horizontal) : CutLine(0, 100, horizontal);
            ASSERT_EQ(r.spans.size(), 2u);
            EXPECT_FLOAT_EQ(r.spans[0].first, 0);
            EXPECT_FLOAT_EQ(r.spans[0].second, 20);
            EXPECT_FLOAT_EQ(r.spans[1].first, 60);
            EXPECT_FLOAT_EQ(r.spans[1].second, 100);
        }
}

TEST(TableLinesTest, TrimsTheRightEndWhateverTheSegmentDirection) {
    // A line running from inside the grid out past one side keeps only the
    // outside piece, whichever way it was drawn.
    for (bool horizontal : {true, false}) {
        for (bool backwards : {false, true}) {
            CutResult past = backwards ? CutLine(90, 30, horizontal) : CutLine(30, 90, horizontal);
            ASSERT_EQ(past.spans.size(), 1u);
            EXPECT_FLOAT_EQ(past.spans[0].first, 60) << horizontal << backwards;
            EXPECT_FLOAT_EQ(past.spans[0].second, 90);
            CutResult before = backwards ? CutLine(50, 0, horizontal) : CutLine(0, 50, horizontal);
            ASSERT_EQ(before.spans.size(), 1u);
            EXPECT_FLOAT_EQ(before.spans[0].first, 0) << horizontal << backwards;
            EXPECT_FLOAT_EQ(before.spans[0].second, 20);
        }
    }
}

TEST(TableLinesTest, LineInsideAUserGridBecomesABorderAndLeaves) {
    CutResult r = CutLine(25, 55, true);
    EXPECT_TRUE(r.spans.empty());
}

TEST(TableLinesTest, ClearingRemovesAbsorbedGraphicsAndMarkedSegments) {
    std::vector<CGraphicsLine*> graphics;
    CGraphicsLine* absorbed = Path({Segment(0, 0, 50, 0)});
    absorbed->m_bAbsorbed = true;
    CGraphicsLine* rect = StrokedRect(100, 100, 100, 50);
    CGraphicsLine* kept = Path({Segment(0, 300, 50, 300)});
    graphics = {absorbed, rect, kept};
    rect->m_vecLines[0]->m_bTableBorder = true;
    rect->m_vecLines[1]->m_bTableBorder = true;
    rect->m_vecLines[2]->m_bTableBorder = true;
    ClearGraphicsLinesForTable(graphics);
    ASSERT_EQ(graphics.size(), 2u);
    EXPECT_EQ(graphics[0], rect);
    EXPECT_EQ(rect->m_vecLines.size(), 1u);
    EXPECT_FLOAT_EQ(rect->m_layout.siz.sx, 0);  // the box of the left side alone
    EXPECT_FLOAT_EQ(rect->m_layout.siz.sy, 50);
    EXPECT_EQ(graphics[1], kept);
    for (auto* g : graphics) delete g;
}

TEST(TableLinesTest, MarkingReachesMergedPieces) {
    Graphics g;
    g.items.push_back(Path({Segment(0, 50, 40, 50)}));
    g.items.push_back(Path({Segment(42, 50, 80, 50)}));
    Lines lines = Extract(g.items);
    ASSERT_EQ(lines.hori.size(), 1u);
    MarkTableLine(lines.hori.front(), true);
    ClearGraphicsLinesForTable(g.items);
    EXPECT_TRUE(g.items.empty());
}

TEST(TableLinesTest, ThinFilledBarsAreRulingLines) {
    Graphics g;
    g.items.push_back(FilledRect(100, 100, 200, 0.5f, CColor(200, 0, 0, 255)));
    g.items.push_back(FilledRect(100, 100, 0.5f, 100, CColor(200, 0, 0, 255)));
    g.items.push_back(FilledRect(100, 120, 200, 40, CColor(200, 200, 200, 255)));  // a cell fill, no line
    Lines lines = Extract(g.items);
    ASSERT_EQ(lines.hori.size(), 1u);
    ASSERT_EQ(lines.vert.size(), 1u);
    CLineObject* bar = lines.hori.front();
    EXPECT_FLOAT_EQ(bar->m_tableLine.m_layout.siz.sx, 200);
    EXPECT_FLOAT_EQ(bar->m_width, 0.5f);
    EXPECT_DOUBLE_EQ(bar->m_color.r, 200);
    MarkTableLine(bar, true);
    ClearGraphicsLinesForTable(g.items);
    EXPECT_EQ(g.items.size(), 2u);  // the marked bar left as a whole
}

TEST(TableLinesTest, UserGridLinesClipPageLinesAtItsSides) {
    CGrid grid;
    grid.m_layout = Rect(100, 100, 200, 100);
    std::list<CLineObject*> hori, vert;
    CLineObject* across = Segment(50, 150, 350, 150);
    across->m_tableLine.m_layout = Rect(50, 150, 300, 1);
    across->m_tableLine.m_bHorizontal = true;
    hori.push_back(across);
    GetTableAreaLines(&grid, hori, vert);
    EXPECT_EQ(grid.m_lstHoriLines.size(), 3u);
    EXPECT_EQ(grid.m_lstVertLines.size(), 2u);
    EXPECT_EQ(grid.m_lstRealHoriLines.size(), 1u);
    CLineObject* copy = *std::next(grid.m_lstHoriLines.begin());
    EXPECT_FLOAT_EQ(copy->m_tableLine.m_layout.pos.x, 100);
    EXPECT_FLOAT_EQ(copy->m_tableLine.m_layout.siz.sx, 200);
    delete across;
}
