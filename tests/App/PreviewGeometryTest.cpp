// The page preview's arithmetic: engine <-> page maps under every rotation
// and box origin, rotations, the redraw margin, the interior-line walk, the
// selection area, merge/split conditions, the line preview, hit positions,
// the grid under the pointer and the context menu.

#include <gtest/gtest.h>

#include <memory>

#include "App/Core/PreviewGeometry.h"
#include "App/Core/PreviewHitTest.h"

using namespace preview;
using nsPDFData::CGrid;
using nsPDFData::CLayout;
using nsPDFData::CLineObject;
using nsPDFData::CLogicTable;
using nsPDFData::CLogicUnitCell;
using nsPDFData::CPoint;
using nsPDFData::CSelectedCellInfo;

namespace {
const PageBox kLetter{0, 0, 612, 792};
// The last two numbers are width and height, not the far corner: the top edge lies at 36 + 792 =
// 828.
const PageBox kBox36{0, 36, 612, 792};

// Engine y grows downward while page y grows upward, so (x, y) is the rectangle's top-left corner
// on an unrotated page.
CLayout layout(float x, float y, float w, float h) {
    CLayout l;
    l.pos = {x, y};
    l.siz = {w, h};
    return l;
}

// A table line owned by the grid's list, its rectangle as given.
CLineObject* addLine(std::list<CLineObject*>& list, float x, float y, float w, float h) {
    auto* line = new CLineObject;
    line->m_tableLine.m_layout = layout(x, y, w, h);
    list.push_back(line);
    return line;
}
}  // namespace

TEST(PreviewGeometryTest, EngineToPageAtEachRotation) {
    // Engine (10, 20) is 10 from the left and 20 from the top as displayed. Unrotated that is page
    // (10, 792 - 20 = 772); at 90 the axes swap to (20, 10); at 180 only x is mirrored, 612 - 10 =
    // 602; at 270 they swap and both are mirrored, (612 - 20, 792 - 10) = (592, 782).
    const struct {
        CPoint engine;
        int r;
        double px, py;
    } cases[] = {
        {{0, 0}, 0, 0, 792},    {{10, 20}, 0, 10, 772},   {{10, 20}, 90, 20, 10},
        {{10, 20}, 180, 602, 20}, {{10, 20}, 270, 592, 782},
    };
    for (const auto& c : cases) {
        const PagePoint p = engineToPage(c.engine, kLetter, c.r);
        EXPECT_DOUBLE_EQ(p.x, c.px) << c.r;
        EXPECT_DOUBLE_EQ(p.y, c.py) << c.r;
    }
}

TEST(PreviewGeometryTest, PageToEngineInvertsAtEveryRotationAndOrigin) {
    const PageBox boxes[] = {kLetter, kBox36, {-20, 50, 300, 400}};
    // Some points lie outside some of the boxes, such as y 827 on the 792 high page, so the maps
    // must not clip to the box. The tolerance below allows for the engine's float coordinates
    // between two page points in double.
    const PagePoint points[] = {{0, 36}, {100.5, 200.25}, {611, 827}, {-20, 50}};
    for (const PageBox& box : boxes)
        for (int r : {0, 90, 180, 270})
            for (const PagePoint& p : points) {
                const PagePoint back = engineToPage(pageToEngine(p, box, r), box, r);
                EXPECT_NEAR(back.x, p.x, 1e-3) << "r=" << r << " y0=" << box.y0;
                EXPECT_NEAR(back.y, p.y, 1e-3) << "r=" << r << " y0=" << box.y0;
            }
    // The box origin counts: the top-left corner of box36 is engine (0, 0).
    const CPoint corner = pageToEngine({0, 828}, kBox36, 0);
    EXPECT_FLOAT_EQ(corner.x, 0);
    EXPECT_FLOAT_EQ(corner.y, 0);
}

TEST(PreviewGeometryTest, RectanglesMapByOppositeCorners) {
    // Corner (10, 20) maps to page (10, 772) and the opposite one (110, 70) to (110, 722). The
    // page rectangle starts at the smaller y, 722, so its size stays positive although the y axis
    // flips.
    const PageRect p = engineRectToPage(layout(10, 20, 100, 50), kLetter, 0);
    EXPECT_DOUBLE_EQ(p.x, 10);
    EXPECT_DOUBLE_EQ(p.y, 722);
    EXPECT_DOUBLE_EQ(p.w, 100);
    EXPECT_DOUBLE_EQ(p.h, 50);
    // At 90 degrees the sides swap; the way back gives the engine rectangle.
    for (int r : {90, 180, 270}) {
        const PageRect q = engineRectToPage(layout(10, 20, 100, 50), kBox36, r);
        const CLayout back = pageRectToEngine(q, kBox36, r);
        EXPECT_FLOAT_EQ(back.pos.x, 10) << r;
        EXPECT_FLOAT_EQ(back.pos.y, 20) << r;
        EXPECT_FLOAT_EQ(back.siz.sx, 100) << r;
        EXPECT_FLOAT_EQ(back.siz.sy, 50) << r;
        EXPECT_DOUBLE_EQ(q.w, r == 180 ? 100 : 50) << r;
    }
}

TEST(PreviewGeometryTest, DisplayedSpaceTurnsWithThePage) {
    // Page (10, 56) is 10 from the left and 20 from the bottom of box36. Displayed space keeps its
    // origin at the lower left of the turned page with y upward: after a clockwise quarter turn
    // the old bottom is on the left, giving x 20, and the old left edge is on top, giving y 612 -
    // 10 = 602.
    const struct {
        int R;
        double x, y;
    } cases[] = {{0, 10, 20}, {90, 20, 602}, {180, 602, 772}, {270, 772, 10}};
    for (const auto& c : cases) {
        const PagePoint d = pageToDisplayed({10, 56}, kBox36, c.R);
        EXPECT_DOUBLE_EQ(d.x, c.x) << c.R;
        EXPECT_DOUBLE_EQ(d.y, c.y) << c.R;
    }
}

// Displayed rotation is own plus extra, taken into 0 to 270, and the own one is found by
// subtracting: 90 + 270 = 360 gives 0, and 0 - 270 gives 90.
TEST(PreviewGeometryTest, RotationArithmetic) {
    // A page of own rotation 90 with extra 270 shows upright; r stays the own one.
    EXPECT_EQ(displayedRotation(90, 270), 0);
    EXPECT_EQ(ownRotation(0, 270), 90);
    EXPECT_EQ(displayedRotation(270, 0), 270);
    // Left from 0/0 gives 270/270, right comes back; four rights are a full turn.
    int R = 0, e = 0;
    R = rotateLeft(R);
    e = rotateLeft(e);
    EXPECT_EQ(R, 270);
    EXPECT_EQ(e, 270);
    R = rotateRight(R);
    e = rotateRight(e);
    EXPECT_EQ(R, 0);
    EXPECT_EQ(e, 0);
    // The displayed and the extra rotation must be turned together, for their difference is the
    // document's own rotation. Here the extra one runs 90, 180, 270, 0 while the displayed one
    // runs 180, 270, 0, 90, so the difference stays 90.
    const int own = 90;
    R = displayedRotation(own, 0);
    e = 0;
    const int seq[] = {180, 270, 0, 90};
    for (int expected : seq) {
        R = rotateRight(R);
        e = rotateRight(e);
        EXPECT_EQ(R, expected);
        EXPECT_EQ(ownRotation(R, e), own) << "turns keep the document's own rotation";
    }
    EXPECT_EQ(e, 0);
    EXPECT_EQ(normalizeRotation(-90), 270);
    EXPECT_EQ(normalizeRotation(450), 90);
}

TEST(PreviewGeometryTest, RedrawMarginAndHandles) {
    // The result is in whole numbers and reaches past the rectangle on each side: 10.2 to 40.3
    // across becomes 5 to 46, and 20.7 to 60.7 becomes 13 to 68. That leaves at least 5 across and
    // 7 up and down at scale 1.
    const PageRect r = rectPlusScale({10.2, 20.7, 30.1, 40.0}, 1);
    EXPECT_DOUBLE_EQ(r.x, 5);
    EXPECT_DOUBLE_EQ(r.y, 13);
    EXPECT_DOUBLE_EQ(r.w, 41);
    EXPECT_DOUBLE_EQ(r.h, 55);
    // The order of the handles matters to callers that use an index: 1 is at half the width, 3 at
    // half the height and 7 at the far corner.
    const auto h = handlePoints({0, 0, 10, 20});
    ASSERT_EQ(h.size(), 8u);
    EXPECT_DOUBLE_EQ(h[1].x, 5);
    EXPECT_DOUBLE_EQ(h[3].y, 10);
    EXPECT_DOUBLE_EQ(h[7].x, 10);
    EXPECT_DOUBLE_EQ(h[7].y, 20);
}

TEST(PreviewGeometryTest, InteriorLinesSnapWithinThreeAndAHalf) {
    struct Case {
        std::vector<float> rows;
        float lineY;  // one horizontal grid line
        int faint, opaque;
    } cases[] = {
        {{100, 200}, 150, 0, 0},       // two row positions: no interior row line
        {{100, 150, 200}, 153.4f, 1, 1},  // 3.4 off: drawn on the position
        {{100, 150, 200}, 153.5f, 1, 0},  // 3.5 off: not drawn
        {{100, 150, 200}, 146.5f, 1, 0},
        {{100, 150, 200}, 300, 1, 0},     // past it: the walk stops
    };
    for (const auto& c : cases) {
        // A new grid for each case, so that lines and tables do not add up. With only two column
        // positions there is no interior column line, and the segments counted below come from the
        // rows alone.
        CGrid grid;
        grid.m_layout = layout(50, 100, 100, 100);
        // The distance is measured from this top y, not from the middle of the line's thickness of
        // 1: 153.4 is 3.4 from 150 and snaps, though its middle would be 3.9 away.
        addLine(grid.m_lstHoriLines, 60, c.lineY, 80, 1);
        grid.m_pLogicTable = new CLogicTable(c.rows, {50, 150});
        int faint = 0, opaque = 0;
        for (const GridSegment& s : interiorLineSegments(grid)) {
            // A faint segment spans the whole table, 50 to 150, at an interior position whether or
            // not a line is near. An opaque one keeps the line's own extent, 60 to 60 + 80 = 140,
            // but takes its y from the table.
            if (s.faint) {
                ++faint;
                EXPECT_FLOAT_EQ(s.a.x, 50);
                EXPECT_FLOAT_EQ(s.b.x, 150);
            } else {
                ++opaque;
                EXPECT_FLOAT_EQ(s.a.y, c.rows[1]) << "drawn at the position, not the line";
                EXPECT_FLOAT_EQ(s.a.x, 60);
                EXPECT_FLOAT_EQ(s.b.x, 140);
            }
        }
        EXPECT_EQ(faint, c.faint) << c.lineY;
        EXPECT_EQ(opaque, c.opaque) << c.lineY;
    }
    // Grid type 2 gives no segments even though this table has an interior row and column
    // position.
    CGrid image;
    image.m_gridType = 2;
    image.m_pLogicTable = new CLogicTable({0, 1, 2}, {0, 1, 2});
    EXPECT_TRUE(interiorLineSegments(image).empty());
}

TEST(PreviewGeometryTest, SelectionAreaAndItsBounds) {
    CGrid grid;
    // Positions are cell borders, so three row positions make two rows and four column positions
    // make three columns. Cell numbers start at 1 and the end cell is included: (1, 1) to (2, 3)
    // runs from x 50 to 140 and y 100 to 140, an area of 90 by 40.
    grid.m_pLogicTable = new CLogicTable({100, 120, 140}, {50, 80, 110, 140});
    CSelectedCellInfo s;
    s.m_pGrid = &grid;
    const struct {
        int sr, sc, er, ec;
        bool ok;
    } cases[] = {
        {1, 1, 2, 3, true}, {-1, 1, 2, 3, false}, {1, 1, 2, -1, false},
        {1, 1, 3, 3, false},  // no row 3
        {1, 1, 2, 4, false},  // no column 4
        {0, 1, 2, 3, false},
    };
    for (const auto& c : cases) {
        s.m_startUnitCell = {c.sr, c.sc};
        s.m_endUnitCell = {c.er, c.ec};
        CLayout area;
        ASSERT_EQ(selectionArea(s, area), c.ok) << c.sr << c.sc << c.er << c.ec;
        if (!c.ok) continue;
        EXPECT_FLOAT_EQ(area.pos.x, 50);
        EXPECT_FLOAT_EQ(area.pos.y, 100);
        EXPECT_FLOAT_EQ(area.siz.sx, 90);
        EXPECT_FLOAT_EQ(area.siz.sy, 40);
    }
    CSelectedCellInfo none;
    CLayout area;
    EXPECT_FALSE(selectionArea(none, area));
}

// Merging needs a grid and more than one selected cell; splitting needs a grid and exactly one
// cell that spans several rows or columns.
TEST(PreviewGeometryTest, MergeAndSplitConditions) {
    CGrid grid;
    CLogicUnitCell single, wide;
    single.m_firstRow = single.m_lastRow = 1;
    single.m_firstCol = single.m_lastCol = 1;
    wide.m_firstRow = wide.m_lastRow = 1;
    wide.m_firstCol = 1;
    wide.m_lastCol = 2;
    CSelectedCellInfo s;
    EXPECT_FALSE(canMergeCells(s));
    EXPECT_FALSE(canSplitCells(s));
    s.m_vecLogicCells = {&single};
    EXPECT_FALSE(canMergeCells(s)) << "no grid, no selection";
    s.m_pGrid = &grid;
    EXPECT_FALSE(canMergeCells(s));
    EXPECT_FALSE(canSplitCells(s));
    // The same cell twice is enough here, because the condition goes by the number of entries.
    s.m_vecLogicCells = {&single, &single};
    EXPECT_TRUE(canMergeCells(s));
    EXPECT_FALSE(canSplitCells(s));
    s.m_vecLogicCells = {&wide};
    EXPECT_FALSE(canMergeCells(s));
    EXPECT_TRUE(canSplitCells(s));
}

TEST(PreviewGeometryTest, LinePreviewBoundsAndAxes) {
    // Grid (100, 100, 200, 100) in engine space with its four borders.
    CGrid grid;
    grid.m_layout = layout(100, 100, 200, 100);
    // Each border pointer refers to a line that is also in the grid's list, one object in both
    // places. The preview needs the borders, as the grid without them at the end shows.
    grid.m_pTopLine = addLine(grid.m_lstHoriLines, 100, 100, 200, 1);
    grid.m_pBottomLine = addLine(grid.m_lstHoriLines, 100, 200, 200, 1);
    grid.m_pLeftLine = addLine(grid.m_lstVertLines, 100, 100, 1, 100);
    grid.m_pRightLine = addLine(grid.m_lstVertLines, 300, 100, 1, 100);
    // The direction asked for is the one seen on the screen. A quarter turn, whether extra or the
    // page's own, therefore makes mode 3 draw a line that is vertical in page coordinates, and an
    // extra one makes mode 4 draw a horizontal one.
    const struct {
        int mode, e, r;
        bool onLine, dragged, moveHori;
        CPoint engineMouse;
        bool shown;
        bool horizontalOnPage;
    } cases[] = {
        {3, 0, 0, false, false, false, {150, 103}, false, true},    // 3 below the top: none
        {3, 0, 0, false, false, false, {150, 103.5f}, true, true},  // 3.5 below: shown
        {3, 0, 0, true, false, false, {150, 150}, false, true},     // on a line while adding
        {5, 0, 0, false, false, false, {150, 150}, false, true},
        {4, 0, 0, false, false, false, {150, 150}, true, false},
        {4, 90, 0, false, false, false, {150, 150}, true, true},    // extra turn swaps axes
        {3, 90, 0, false, false, false, {150, 150}, true, false},
        {3, 0, 90, false, false, false, {150, 150}, true, false},   // own turn: page axes swap
        {0, 0, 0, true, true, true, {150, 100}, true, true},        // moving: the border itself is in
        {0, 0, 0, true, false, true, {150, 150}, false, true},      // not dragged
        {1, 0, 0, true, true, false, {300, 150}, true, false},
        {1, 0, 0, true, true, false, {301, 150}, false, false},
    };
    for (const auto& c : cases) {
        LinePreviewInput in;
        in.mode = c.mode;
        in.extraRotation = c.e;
        in.r = c.r;
        in.mouseOnLine = c.onLine;
        in.mouseDragged = c.dragged;
        in.moveHorizontal = c.moveHori;
        in.box = kLetter;
        // The pointer is mapped with the same rotation the preview gets, so the engine distances
        // to the borders in the table above hold at each rotation.
        in.mouse = engineToPage(c.engineMouse, kLetter, c.r);
        PagePoint a, b;
        const bool shown = linePreview(grid, in, a, b);
        ASSERT_EQ(shown, c.shown) << "mode " << c.mode << " e " << c.e << " r " << c.r;
        if (!shown) continue;
        // The line passes through the pointer itself, so both ends share its coordinate on one
        // axis and must differ on the other.
        if (c.horizontalOnPage) {
            EXPECT_DOUBLE_EQ(a.y, in.mouse.y);
            EXPECT_DOUBLE_EQ(b.y, in.mouse.y);
            EXPECT_NE(a.x, b.x);
        } else {
            EXPECT_DOUBLE_EQ(a.x, in.mouse.x);
            EXPECT_DOUBLE_EQ(b.x, in.mouse.x);
            EXPECT_NE(a.y, b.y);
        }
    }
    CGrid open;  // no borders: no preview
    LinePreviewInput in;
    in.mode = 3;
    PagePoint a, b;
    EXPECT_FALSE(linePreview(open, in, a, b));
}

TEST(PreviewHitTestTest, HitPositionsOnAGrid) {
    CGrid grid;
    grid.m_layout = layout(100, 100, 200, 50);
    grid.m_pageNum = 1;
    // Positions count down the columns: 1 to 3 on the left side, 4 to 6 in the middle with 5
    // inside, 7 to 9 on the right. An edge catches the pointer from 4 before it up to, but not
    // including, 4 after it: with the left edge at 100, 96 hits and 95.9 misses; with the right
    // edge at 300, 296 hits and 304 misses.
    const struct {
        CPoint p;
        int pos;
    } cases[] = {
        {{97, 103}, 1},  {{103, 150}, 3},  {{150, 98}, 4},  {{96, 125}, 2},   {{95.9f, 125}, 0},
        {{200, 125}, 5}, {{303, 125}, 8},  {{304, 125}, 0}, {{296, 96}, 7},   {{303, 153}, 9},
        {{200, 153}, 6}, {{200, 154}, 0},
    };
    for (const auto& c : cases)
        EXPECT_EQ(hitPosition(grid, 1, c.p).position, c.pos) << c.p.x << "," << c.p.y;
    // Another page, or none, is off the grid.
    EXPECT_EQ(hitPosition(grid, 2, {200, 125}).position, 0);
    EXPECT_EQ(hitPosition(grid, -1, {200, 125}).position, 0);
    // The offset keeps the grabbed corner under the pointer; the opposite one stays.
    const GridHit corner = hitPosition(grid, 1, {97, 103});
    // The offset is the grabbed corner minus the pointer, (100 - 97, 100 - 103) = (3, -3), and the
    // stable point is the opposite corner, (300, 150).
    EXPECT_FLOAT_EQ(corner.offset.x, 3);
    EXPECT_FLOAT_EQ(corner.offset.y, -3);
    EXPECT_FLOAT_EQ(corner.stable.x, 300);
    EXPECT_FLOAT_EQ(corner.stable.y, 150);
    const GridHit bottom = hitPosition(grid, 1, {200, 153});
    // Only y matters when the bottom edge is grabbed: the x offset is 0, the y offset is 150 - 153
    // = -3, and the top-left corner stays.
    EXPECT_FLOAT_EQ(bottom.offset.x, 0);
    EXPECT_FLOAT_EQ(bottom.offset.y, -3);
    EXPECT_FLOAT_EQ(bottom.stable.x, 100);
    EXPECT_FLOAT_EQ(bottom.stable.y, 100);
    const GridHit inside = hitPosition(grid, 1, {200, 125});
    // Inside the grid there is no corner to hold in place, so an offset is set but no stable
    // point; a miss sets no offset either.
    EXPECT_TRUE(inside.setsOffset);
    EXPECT_FALSE(inside.setsStable);
    EXPECT_FALSE(hitPosition(grid, 1, {0, 0}).setsOffset);
}

TEST(PreviewHitTestTest, RegionsAndContainment) {
    // The near edges belong to the rectangle and the far ones do not, so a rectangle of zero width
    // contains no point.
    EXPECT_FALSE(rectContains({0, 0, 0, 10}, 0, 5));
    EXPECT_TRUE(rectContains({0, 0, 10, 10}, 0, 0));
    EXPECT_FALSE(rectContains({0, 0, 10, 10}, 10, 5));
    // Ends 0.05 apart in x still count as a vertical line. The region is widened by 4 across the
    // line, 10 - 4 = 6, but not lengthened: 80 - 20 = 60.
    const PageRect v = lineRegion({10, 20}, {10.05f, 80});
    EXPECT_DOUBLE_EQ(v.x, 6);
    EXPECT_DOUBLE_EQ(v.h, 60);
    const PageRect h = lineRegion({10, 20}, {70, 20});
    EXPECT_DOUBLE_EQ(h.y, 16);
    EXPECT_DOUBLE_EQ(h.w, 60);
}

TEST(PreviewHitTestTest, GridUnderPointIsTheFirstOfItsPage) {
    std::unique_ptr<CGrid> other(new CGrid), first(new CGrid), second(new CGrid);
    other->m_layout = layout(0, 0, 600, 600);
    other->m_pageNum = 2;
    first->m_layout = layout(100, 100, 200, 50);
    first->m_pageNum = 1;
    second->m_layout = layout(90, 90, 300, 300);
    second->m_pageNum = 1;
    second->m_gridType = 2;
    // List order decides between overlapping grids. The first entry covers these points but is on
    // page 2, so it must be passed over.
    const std::list<CGrid*> grids = {other.get(), first.get(), second.get()};
    // (97, 98) is inside the second grid and only within the margin of the first, yet the first
    // wins because it comes earlier. (87, 98) is 13 left of the first but 3 left of the second,
    // within its margin.
    EXPECT_EQ(gridUnderPoint(grids, 1, {97, 98}), first.get());
    EXPECT_EQ(gridUnderPoint(grids, 1, {87, 98}), second.get()) << "only the larger grid reaches here";
    EXPECT_EQ(gridUnderPoint({first.get()}, 1, {95, 98}), nullptr);
    EXPECT_EQ(gridUnderPoint(grids, 1, {350, 350}), second.get());
    EXPECT_EQ(gridUnderPoint(grids, 3, {200, 120}), nullptr);
}

TEST(PreviewHitTestTest, ContextMenuEntries) {
    // The array is indexed by the Tool value, so its size has to cover the highest one.
    ToolState tools[13];
    for (auto& t : tools) t.enabled = true;
    tools[static_cast<int>(Tool::Merge)].enabled = false;
    tools[static_cast<int>(Tool::AddVertLine)].selected = true;
    tools[static_cast<int>(Tool::Detect)].selected = true;  // not a mode tool: never checked
    tools[static_cast<int>(Tool::RotateLeft)].hidden = true;
    // Nine tools and three separators make twelve entries. Hiding RotateLeft alone also takes out
    // RotateRight and the separator before them, though RotateRight is not marked hidden.
    auto menu = contextMenuEntries(tools);
    ASSERT_EQ(menu.size(), 12u);
    const Tool order[] = {Tool::Detect, Tool::DrawTable, Tool::DrawImage, Tool::AddHoriLine, Tool::AddVertLine,
                          Tool::DeleteLine, Tool::Split, Tool::Merge, Tool::Delete};
    // The gaps in these places, 1, 7 and 10, are where the separators must be. A disabled tool
    // such as Merge keeps its place and is only greyed by its flag.
    const size_t places[] = {0, 2, 3, 4, 5, 6, 8, 9, 11};
    for (size_t i = 0; i < 9; ++i) {
        ASSERT_FALSE(menu[places[i]].separator) << places[i];
        EXPECT_EQ(menu[places[i]].tool, order[i]) << places[i];
        EXPECT_EQ(menu[places[i]].checked, order[i] == Tool::AddVertLine) << places[i];
        EXPECT_EQ(menu[places[i]].enabled, order[i] != Tool::Merge) << places[i];
    }
    for (size_t s : {1, 7, 10}) EXPECT_TRUE(menu[s].separator);
    // Showing RotateLeft again adds a separator and both rotate tools at the end, 12 + 3 = 15,
    // without moving the earlier entries.
    tools[static_cast<int>(Tool::RotateLeft)].hidden = false;
    menu = contextMenuEntries(tools);
    ASSERT_EQ(menu.size(), 15u);
    EXPECT_TRUE(menu[12].separator);
    EXPECT_EQ(menu[13].tool, Tool::RotateLeft);
    EXPECT_EQ(menu[14].tool, Tool::RotateRight);
    for (const auto& e : menu) EXPECT_TRUE(e.separator || (e.tool != Tool::Clear && e.tool != Tool::Help));
}
