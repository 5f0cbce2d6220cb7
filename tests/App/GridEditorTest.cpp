// The preview's editing state machine, driven by scripted hover, press,
// drag and release sequences against a stand-in record that logs what the
// editor asks of it.

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "App/Core/GridEditor.h"

using namespace preview;
using nsPDFData::CGrid;
using nsPDFData::CLayout;
using nsPDFData::CLineObject;
using nsPDFData::CLogicTable;
using nsPDFData::CPoint;
using nsPDFData::CSelectedCellInfo;

namespace {

// FakeHost reports this box for both of its pages and at() maps through it, so the two must stay
// equal for an engine point in a test to reach the editor as that same point.
const PageBox kGridLetter{0, 0, 612, 792};

// Width and height are the extents of the ruling's own box, so a horizontal line is given a long w
// and a thin h. Only the layout is filled in, and the list receives the raw pointer.
CLineObject* addRuling(std::list<CLineObject*>& list, float x, float y, float w, float h) {
    auto* line = new CLineObject;
    line->m_tableLine.m_layout.pos = {x, y};
    line->m_tableLine.m_layout.siz = {w, h};
    list.push_back(line);
    return line;
}

// A record of two Letter pages whose line lookups find interior positions
// of the logic table within 3.5 points, as the engine does.
class FakeHost : public EditorHost {
public:
    // Keeps each grid alive as long as the host, even after deleteGrid or clearGrids has taken it
    // out of the list. Tests can therefore go on comparing their pointers after a deletion.
    std::vector<std::unique_ptr<CGrid>> owned;
    std::list<CGrid*> list;
    // Indexed by page number, which starts at 1, so slot 0 goes unused.
    int extra[3] = {0, 0, 0};
    // Edit requests in the order the editor made them. Redraws and cursor changes are kept out of
    // it, so an expected log names only what touches the record.
    std::vector<std::string> log;
    int redraws = 0;
    Cursor cursor = Cursor::Arrow;
    bool noFile = false;

    // Both position lists must be non-empty and ascending, because the first and last entries
    // become the borders. Rows {100, 150, 200} with columns {100, 200, 300} give a grid at (100,
    // 100) that is 200 wide and 100 high, with three rulings each way.
    CGrid* table(int page, std::vector<float> rows, std::vector<float> cols) {
        auto g = std::make_unique<CGrid>();
        g->m_pageNum = page;
        g->m_layout.pos = {cols.front(), rows.front()};
        g->m_layout.siz = {cols.back() - cols.front(), rows.back() - rows.front()};
        for (float y : rows) addRuling(g->m_lstHoriLines, cols.front(), y, g->m_layout.siz.sx, 1);
        for (float x : cols) addRuling(g->m_lstVertLines, x, rows.front(), 1, g->m_layout.siz.sy);
        g->m_pTopLine = g->m_lstHoriLines.front();
        g->m_pBottomLine = g->m_lstHoriLines.back();
        g->m_pLeftLine = g->m_lstVertLines.front();
        g->m_pRightLine = g->m_lstVertLines.back();
        // The line lookups below read their positions from this table and not from the rulings, so
        // both are built from the same vectors.
        g->m_pLogicTable = new CLogicTable(rows, cols);
        list.push_back(g.get());
        owned.push_back(std::move(g));
        return list.back();
    }
    // An area of type 2 gets neither rulings nor a logic table here, so a press inside it has no
    // line to find.
    CGrid* image(int page, float x, float y, float w, float h) {
        auto g = std::make_unique<CGrid>();
        g->m_pageNum = page;
        g->m_gridType = 2;
        g->m_layout.pos = {x, y};
        g->m_layout.siz = {w, h};
        list.push_back(g.get());
        owned.push_back(std::move(g));
        return list.back();
    }
    // A space goes between entries but not before the first, and an empty log gives an empty
    // string, which is how the tests state that nothing was asked of the record.
    std::string joined() const {
        std::string s;
        for (const auto& l : log) s += (s.empty() ? "" : " ") + l;
        return s;
    }
    // Matches by prefix, so "move" finds both moveRow(...) and moveColumn(...).
    bool logged(const std::string& prefix) const {
        for (const auto& l : log)
            if (l.compare(0, prefix.size(), prefix) == 0) return true;
        return false;
    }

    PageBox pageBox(int page) const override { return page >= 1 && page <= 2 ? kGridLetter : PageBox{}; }
    int ownRotation(int) const override { return 0; }
    // The page check also keeps the index inside the array when the pointer is over no page and
    // the number is -1.
    int extraRotation(int page) const override { return page >= 1 && page <= 2 ? extra[page] : 0; }
    std::list<CGrid*> grids() const override { return list; }
    void redrawGrid(const CGrid*) override { ++redraws; }
    void redrawArea(int, const CLayout&) override { ++redraws; }
    void redrawAll() override { ++redraws; }
    void setCursor(Cursor c) override { cursor = c; }
    void enableTool(Tool, bool) override {}
    void showModifyTips(bool warning) override { log.push_back(warning ? "tips+warning" : "tips"); }
    void showCannotModifyTableGrid() override { log.push_back("warning"); }
    // The new grid belongs to the host at once but joins the list only through addGrid, so an
    // abandoned one never shows up in grids().
    CGrid* allocGrid() override {
        if (noFile) return nullptr;
        owned.push_back(std::make_unique<CGrid>());
        return owned.back().get();
    }
    void addGrid(CGrid* g) override {
        list.push_back(g);
        log.push_back("add");
    }
    void deleteGrid(CGrid* g) override {
        list.remove(g);
        log.push_back("delete");
    }
    // Only logs, so after a resize the layout is still exactly what the editor set and can be
    // compared.
    void detectTableArea(CGrid*) override { log.push_back("detect"); }
    void rebuildTable(CGrid*) override { log.push_back("rebuild"); }
    void addGridLine(CGrid*, const CLayout& l) override {
        std::ostringstream s;
        s << "addLine(" << l.pos.x << "," << l.pos.y << "," << l.siz.sx << "," << l.siz.sy << ")";
        log.push_back(s.str());
    }
    // Skips the first and last positions, so a border never counts as a line, and 0 can mean that
    // none was found. With {100, 200, 300}, 201 gives 1, while 296.6 gives 0 although it is 3.4
    // from the border at 300. The distance must be below 3.5, so 203.5 gives 0 as well.
    static int interiorAt(const std::vector<float>& pos, float v) {
        for (size_t i = 1; i + 1 < pos.size(); ++i)
            if (std::fabs(pos[i] - v) < 3.5f) return static_cast<int>(i);
        return 0;
    }
    int rowLineAt(const CGrid* g, const CPoint& q) override {
        return g->m_pLogicTable ? interiorAt(g->m_pLogicTable->m_vecRowPos, q.y) : 0;
    }
    int columnLineAt(const CGrid* g, const CPoint& q) override {
        return g->m_pLogicTable ? interiorAt(g->m_pLogicTable->m_vecColPos, q.x) : 0;
    }
    // The removals leave the table as it was, which is why the tests judge them by the log alone.
    void removeRow(CGrid*, int row) override { log.push_back("removeRow(" + std::to_string(row) + ")"); }
    void removeColumn(CGrid*, int c) override { log.push_back("removeColumn(" + std::to_string(c) + ")"); }
    void moveRowLine(CGrid*, int row, float y) override {
        std::ostringstream s;
        s << "moveRow(" << row << "," << y << ")";
        log.push_back(s.str());
    }
    // Moves the column's own line, as the engine does, without re-sorting.
    void moveColumnLine(CGrid* g, int column, float x) override {
        std::ostringstream s;
        s << "moveColumn(" << column << "," << x << ")";
        log.push_back(s.str());
        // The ruling at index n belongs to column position n, with the left border at 0, because
        // table() adds them in that order. The index must lie within the list.
        auto it = g->m_lstVertLines.begin();
        std::advance(it, column);
        (*it)->m_tableLine.m_layout.pos.x = x;
    }
    // Fills in no unit cells, so a test that needs them sets them in the selection itself.
    void getSelectedCells(CGrid*, CSelectedCellInfo*) override { log.push_back("select"); }

    int rotation[3] = {0, 0, 0};
    // Makes mergeSelectedCells delete the logic table, standing for a grid that no longer has one
    // once the merge has been rebuilt.
    bool rebuildDropsTable = false;
    void clearGrids(int page) override {
        log.push_back("clear(" + std::to_string(page) + ")");
        list.remove_if([page](CGrid* g) { return g->m_pageNum == page; });
    }
    void detectTables(int page) override { log.push_back("detectPage(" + std::to_string(page) + ")"); }
    int pageRotation(int page) const override { return rotation[page]; }
    // Neither rotation setter logs, so tests must read the two arrays to see a turn.
    void setPageRotation(int page, int d) override { rotation[page] = d; }
    void setExtraRotation(int page, int d) override { extra[page] = d; }
    void fitPages() override { log.push_back("fit"); }
    void redrawPage(int) override { ++redraws; }
    void mergeSelectedCells(CGrid* g, CSelectedCellInfo*) override {
        log.push_back("merge");
        if (rebuildDropsTable) {
            delete g->m_pLogicTable;
            g->m_pLogicTable = nullptr;
        }
    }
    void mergeSelectedRows(CGrid*, CSelectedCellInfo*) override { log.push_back("mergeRows"); }
    void splitSelectedCells(CGrid*, CSelectedCellInfo*) override { log.push_back("split"); }
};

// A pointer at an engine point of a Letter page at rotation 0.
PointerAt at(int page, float ex, float ey) { return {page, engineToPage({ex, ey}, kGridLetter, 0)}; }

// A full press, drags and release.
void drag(GridEditor& ed, const PointerAt& from, const std::vector<PointerAt>& path) {
    // With an empty path this is a plain click, released where it was pressed. Otherwise the
    // release repeats the last drag point, so the gesture ends where the pointer last was.
    ed.mousePressed(from);
    for (const auto& p : path) ed.mouseDragged(p);
    ed.mouseReleased(path.empty() ? from : path.back());
}

}  // namespace

// Each case draws from (100, 100) to a corner w and h away, on a page without grids. Exactly 10 by
// 10 is enough, and one side below 10 is refused however long the other is. Mode 1 also asks for
// detection in the new area, while mode 2 only adds it.
TEST(GridEditorTest, NewGridNeedsTenByTen) {
    const struct {
        int mode;
        float w, h;
        const char* log;
    } cases[] = {
        {1, 9.9f, 200, ""},
        {1, 200, 9.9f, ""},
        {1, 10, 10, "add detect"},
        {2, 10, 10, "add"},
        {2, 9.99f, 50, ""},
    };
    for (const auto& c : cases) {
        FakeHost host;
        GridEditor ed(host);
        ed.setMode(c.mode);
        // The rectangle first grows to 50 by 50 and then goes to its final size, so a case such as
        // 9.99 by 50 shows that the size at the release decides and not the largest one reached.
        drag(ed, at(1, 100, 100), {at(1, 150, 150), at(1, 100 + c.w, 100 + c.h)});
        EXPECT_EQ(host.joined(), c.log) << c.mode << " " << c.w << "x" << c.h;
        if (*c.log) {
            ASSERT_NE(ed.selectedGrid(), nullptr);
            EXPECT_EQ(ed.selectedGrid()->m_gridType, c.mode);
            EXPECT_EQ(ed.selectedGrid()->m_pageNum, 1);
            // The corner is 100 + w in float and goes through engineToPage, so the width is
            // compared with a tolerance.
            EXPECT_NEAR(ed.selectedGrid()->m_layout.siz.sx, c.w, 1e-3);
        } else {
            EXPECT_EQ(ed.selectedGrid(), nullptr);
        }
        // Holds for refused rectangles too: the release ends the drawing either way.
        EXPECT_FALSE(ed.drawingGrid());
    }
    // Dragged up and left from its start, the rectangle keeps a positive size.
    FakeHost host;
    GridEditor ed(host);
    // No mode is set, so this also relies on a new editor drawing grids from the start. From (200,
    // 200) to (150, 120) the origin becomes the end point and the size 50 by 80.
    drag(ed, at(1, 200, 200), {at(1, 150, 120)});
    ASSERT_NE(ed.selectedGrid(), nullptr);
    EXPECT_FLOAT_EQ(ed.selectedGrid()->m_layout.pos.x, 150);
    EXPECT_FLOAT_EQ(ed.selectedGrid()->m_layout.siz.sy, 80);
    // Without a selected file no grid is made.
    FakeHost none;
    none.noFile = true;
    GridEditor ed2(none);
    // The rectangle is large enough, so the missing grid comes from allocGrid answering null and
    // not from the size rule.
    drag(ed2, at(1, 100, 100), {at(1, 200, 200)});
    EXPECT_EQ(ed2.selectedGrid(), nullptr);
    // A drag onto another page freezes the rectangle there.
    FakeHost frozen;
    GridEditor ed3(frozen);
    ed3.mousePressed(at(1, 100, 100));
    ed3.mouseDragged(at(1, 150, 140));
    ed3.mouseDragged(at(2, 400, 400));
    EXPECT_FLOAT_EQ(ed3.currentGrid().m_layout.siz.sx, 50);
    // The release on page 2 still completes the grid on the last rectangle page 1 saw, 50 by 40,
    // and does not stretch it to (400, 400).
    ed3.mouseReleased(at(2, 400, 400));
    ASSERT_NE(ed3.selectedGrid(), nullptr);
    EXPECT_FLOAT_EQ(ed3.selectedGrid()->m_layout.siz.sy, 40);
}

// Modes 3 and 4 add a line at the press, or remove the one already there, and mode 5 only removes.
// Modes 3 and 4 go by how the line looks on the turned page, so at an extra 90 degrees mode 3
// edits column lines and mode 4 row lines. A new line spans the whole grid: at y 103.5 it starts
// at x 100 and is 200 wide and 1 thick.
TEST(GridEditorTest, AddingAndRemovingLinesAtThePress) {
    // Rows 100, 150, 200 and columns 100, 200, 300.
    const struct {
        int mode, extra;
        CPoint press;
        const char* log;
    } cases[] = {
        {3, 0, {250, 103}, ""},                                      // 3 below the top: nothing
        {3, 0, {250, 103.5f}, "addLine(100,103.5,200,1) rebuild tips"},
        {3, 0, {250, 152}, "removeRow(1) rebuild tips"},             // an existing row line
        {3, 90, {250, 175}, "addLine(250,100,1,100) rebuild tips"},  // turned: a column line
        {4, 0, {250, 175}, "addLine(250,100,1,100) rebuild tips"},
        {4, 0, {201, 175}, "removeColumn(1) rebuild tips"},
        {4, 0, {296.6f, 175}, ""},                                   // right border band
        {4, 90, {250, 120}, "addLine(100,120,200,1) rebuild tips"},
        {5, 0, {201, 151}, "removeColumn(1) rebuild tips"},          // crossing: upright drops the column
        {5, 90, {201, 151}, "removeRow(1) rebuild tips"},            // turned drops the row
        {5, 0, {250, 175}, ""},
        {3, 0, {400, 400}, ""},                                      // no grid under the press
    };
    for (const auto& c : cases) {
        FakeHost host;
        host.extra[1] = c.extra;
        host.table(1, {100, 150, 200}, {100, 200, 300});
        GridEditor ed(host);
        ed.setMode(c.mode);
        const PointerAt p = at(1, c.press.x, c.press.y);
        // Hovers before pressing, as a real pointer does. The press does not depend on it, since
        // TipsAfterALineEdit presses without a move.
        ed.mouseMoved(p);
        ed.mousePressed(p);
        // Drags and releases belong to the view in these modes.
        EXPECT_FALSE(ed.mouseDragged(at(1, 260, 180)));
        EXPECT_FALSE(ed.mouseReleased(at(1, 260, 180)));
        // Compared after the drag and the release, so an edit made by either of them would show up
        // as an extra entry.
        EXPECT_EQ(host.joined(), c.log) << "mode " << c.mode << " e " << c.extra << " at " << c.press.x << ","
                                        << c.press.y;
    }
}

// The two switches are independent. With tips on, a tip follows the edit and carries the warning
// when the table grid cannot be modified. With tips off, only the warning is left, and only in
// that same case.
TEST(GridEditorTest, TipsAfterALineEdit) {
    const struct {
        bool tips, canModify;
        const char* log;
    } cases[] = {
        {true, true, "tips"}, {true, false, "tips+warning"}, {false, false, "warning"}, {false, true, ""},
    };
    for (const auto& c : cases) {
        FakeHost host;
        host.table(1, {100, 150, 200}, {100, 200, 300});
        GridEditor ed(host);
        ed.setMode(5);
        ed.setShowModifyTips(c.tips);
        ed.setCanModifyTableGrid(c.canModify);
        ed.mousePressed(at(1, 201, 175));
        host.log.erase(host.log.begin(), host.log.begin() + 2);  // removeColumn, rebuild
        EXPECT_EQ(host.joined(), c.log) << c.tips << c.canModify;
    }
}

TEST(GridEditorTest, LineMoveReleasedOverAnotherPageIsClampedAndSorted) {
    const struct {
        PointerAt release;
        const char* move;
    } cases[] = {
        {at(1, 250, 150), "moveColumn(1,250)"},
        {at(2, 500, 50), "moveColumn(1,300)"},  // past the right border, on page 2
        {at(2, 20, 50), "moveColumn(1,100)"},
        {{-1, {0, 0}}, nullptr},                // over no page: the line stays
    };
    for (const auto& c : cases) {
        FakeHost host;
        CGrid* g = host.table(1, {100, 150, 200}, {100, 200, 260, 300});
        GridEditor ed(host);
        ed.setMode(1);
        // The hover finds the line and sets the cursor, and the press then takes hold of it, so
        // mouseOnLine must be true before the drag begins.
        ed.mouseMoved(at(1, 201, 175));
        EXPECT_EQ(host.cursor, Cursor::ResizeLeftRight);
        ed.mousePressed(at(1, 201, 175));
        ASSERT_TRUE(ed.mouseOnLine());
        ed.mouseDragged(at(1, 240, 175));
        ed.mouseDragged(c.release);
        ed.mouseReleased(c.release);
        if (!c.move) {
            EXPECT_FALSE(host.logged("move"));
            continue;
        }
        ASSERT_FALSE(host.log.empty());
        // The first entry is already the final position, so the drag to 240 asked for no move of
        // its own. The rebuild can then only come after the move.
        EXPECT_EQ(host.log[0], c.move);
        EXPECT_TRUE(host.logged("rebuild"));
        EXPECT_FALSE(ed.mouseOnLine());
        // The lists are in order again for the rebuild and the drawing walk.
        float last = -1;
        // Released at 300, the fake leaves the rulings at 100, 300, 260, 300. They pass this check
        // only if the editor sorts the list after the move.
        for (const CLineObject* l : g->m_lstVertLines) {
            EXPECT_GE(l->m_tableLine.m_layout.pos.x, last);
            last = l->m_tableLine.m_layout.pos.x;
        }
    }
}

// What a press inside a grid does depends on the grid type and on how near its edges it falls.
// Table cells are selected, an image area is moved, and the edges and corners of either kind
// resize it.
TEST(GridEditorTest, DragsInsideSelectMoveOrResize) {
    {
        // Inside a table grid, off its lines: a cell selection; the grid stays.
        FakeHost host;
        CGrid* g = host.table(1, {100, 150, 200}, {100, 200, 300});
        GridEditor ed(host);
        drag(ed, at(1, 150, 120), {at(1, 250, 180)});
        EXPECT_EQ(host.joined(), "select select");
        EXPECT_EQ(ed.selection().m_pGrid, g);
        EXPECT_FLOAT_EQ(ed.selection().m_ptEnd.x, 250);
        EXPECT_FLOAT_EQ(g->m_layout.pos.x, 100);
        EXPECT_EQ(ed.selectedGrid(), g);
        // A point on another page never extends the selection.
        ed.mousePressed(at(1, 150, 120));
        ed.mouseDragged(at(2, 250, 180));
        // The new press set the end point back from 250 to 150, and the drag on page 2 left it
        // there.
        EXPECT_FLOAT_EQ(ed.selection().m_ptEnd.x, 150);
    }
    {
        // Inside an image area: it moves with the pointer, and no detection follows.
        FakeHost host;
        CGrid* g = host.image(1, 100, 100, 50, 50);
        GridEditor ed(host);
        drag(ed, at(1, 120, 120), {at(1, 130, 125), at(1, 140, 140)});
        // The pointer went from 120 to 140 in two steps, so the area moves by 20 in total, from
        // 100 to 120, and each step adds only its own part.
        EXPECT_FLOAT_EQ(g->m_layout.pos.x, 120);
        EXPECT_FLOAT_EQ(g->m_layout.pos.y, 120);
        EXPECT_FLOAT_EQ(g->m_layout.siz.sx, 50);
        // Its right edge resizes it; still no detection.
        drag(ed, at(1, 170, 150), {at(1, 200, 150)});
        EXPECT_FLOAT_EQ(g->m_layout.siz.sx, 80);
        EXPECT_EQ(host.joined(), "");
    }
    {
        // A table grid's bottom edge resizes it and the release detects it again.
        FakeHost host;
        CGrid* g = host.table(1, {100, 150, 200}, {100, 200, 300});
        GridEditor ed(host);
        // Grabs the edge one point below its true place at 200. The edge keeps that offset, so
        // moving the pointer by 39 gives a height of 139 and not 140.
        drag(ed, at(1, 250, 201), {at(1, 250, 240)});
        EXPECT_FLOAT_EQ(g->m_layout.siz.sy, 139);
        EXPECT_EQ(host.joined(), "detect");
        // A corner dragged past the opposite one flips; the size stays positive.
        drag(ed, at(1, 99, 99), {at(1, 350, 300)});
        // The grid reached from (100, 100) to (300, 239). Pulling its top left corner past the
        // opposite one makes (300, 239) the new origin.
        EXPECT_FLOAT_EQ(g->m_layout.pos.x, 300);
        EXPECT_FLOAT_EQ(g->m_layout.pos.y, 239);
        EXPECT_GT(g->m_layout.siz.sx, 0);
        EXPECT_GT(g->m_layout.siz.sy, 0);
    }
    {
        // A click without a drag changes nothing in modes 1 and 2.
        FakeHost host;
        CGrid* g = host.table(1, {100, 150, 200}, {100, 200, 300});
        GridEditor ed(host);
        // The press lies on the right edge and would start a resize, so this shows that a press
        // and release alone neither resize nor detect.
        ed.mousePressed(at(1, 300, 150));
        EXPECT_FALSE(ed.mouseReleased(at(1, 300, 150)));
        EXPECT_FLOAT_EQ(g->m_layout.siz.sx, 200);
        EXPECT_EQ(host.joined(), "");
    }
}

// The argument says whether the key is the delete key. Outside mode 0 the editor takes other keys
// as well but does nothing with them, so they do not reach the view.
TEST(GridEditorTest, DeleteKeyAndDroppedReferences) {
    FakeHost host;
    CGrid* g = host.table(1, {100, 150, 200}, {100, 200, 300});
    GridEditor ed(host);
    EXPECT_TRUE(ed.keyPressed(true)) << "nothing selected: swallowed, no change";
    EXPECT_EQ(host.joined(), "");
    drag(ed, at(1, 150, 120), {at(1, 250, 180)});
    ASSERT_EQ(ed.hoveredGrid(), g);
    ASSERT_EQ(ed.selection().m_pGrid, g);
    EXPECT_TRUE(ed.keyPressed(false));
    EXPECT_EQ(ed.selectedGrid(), g);
    EXPECT_TRUE(ed.keyPressed(true));
    EXPECT_EQ(host.log.back(), "delete");
    // The hovered grid, the selected grid and the cell selection all pointed at the deleted grid,
    // so each has to be cleared or it would outlive it.
    EXPECT_EQ(ed.selectedGrid(), nullptr);
    EXPECT_EQ(ed.hoveredGrid(), nullptr);
    EXPECT_EQ(ed.selection().m_pGrid, nullptr);
    EXPECT_EQ(ed.gridPos(), 0);
    ed.setMode(0);
    EXPECT_FALSE(ed.keyPressed(true)) << "mode 0 passes keys to the view";

    // Clearing a page forgets only that page's grids.
    FakeHost two;
    CGrid* a = two.table(1, {100, 150, 200}, {100, 200, 300});
    CGrid* b = two.table(2, {100, 150, 200}, {100, 200, 300});
    GridEditor ed2(two);
    drag(ed2, at(1, 150, 120), {at(1, 250, 180)});
    // Moving over page 2 changes only the hovered grid. The selected grid and the cell selection
    // stay on page 1, so the two pages can be told apart below.
    ed2.mouseMoved(at(2, 150, 120));
    ASSERT_EQ(ed2.hoveredGrid(), b);
    ed2.forgetPage(1);
    EXPECT_EQ(ed2.selectedGrid(), nullptr);
    EXPECT_EQ(ed2.selection().m_pGrid, nullptr);
    EXPECT_EQ(ed2.hoveredGrid(), b);
    ed2.forgetGrid(b);
    EXPECT_EQ(ed2.hoveredGrid(), nullptr);
    (void)a;
}

// Going read-only drops the selections at once, and afterwards each handler returns false so that
// the view gets the event.
TEST(GridEditorTest, ReadOnlyRefusesEveryEdit) {
    FakeHost host;
    CGrid* g = host.table(1, {100, 150, 200}, {100, 200, 300});
    GridEditor ed(host);
    drag(ed, at(1, 150, 120), {at(1, 250, 180)});
    host.log.clear();
    ed.setReadOnly(true);
    EXPECT_EQ(ed.selectedGrid(), nullptr);
    EXPECT_EQ(ed.selection().m_pGrid, nullptr);
    const CLayout before = g->m_layout;
    for (int mode : {1, 2, 3, 4, 5}) {
        ed.setMode(mode);
        for (const PointerAt& p : {at(1, 250, 201), at(1, 201, 175), at(1, 250, 103.5f), at(1, 400, 400)}) {
            EXPECT_FALSE(ed.mouseMoved(p));
            EXPECT_FALSE(ed.mousePressed(p));
            EXPECT_FALSE(ed.mouseDragged(at(1, 450, 450)));
            EXPECT_FALSE(ed.mouseReleased(at(1, 450, 450)));
        }
        EXPECT_FALSE(ed.keyPressed(true));
    }
    EXPECT_EQ(host.joined(), "");
    EXPECT_EQ(host.list.size(), 1u);
    EXPECT_FLOAT_EQ(g->m_layout.siz.sy, before.siz.sy);
    ed.setReadOnly(false);
    // The loop ended in mode 5, so mode 1 is set again. Lifting read-only brings editing back in
    // the same editor.
    ed.setMode(1);
    EXPECT_TRUE(ed.mousePressed(at(1, 150, 120)));
}

// The flag is true only over an interior line, never over a border or a corner. In mode 3 the
// cursor follows what a press would do: 3.5 below the top border it offers a new line, and at 2
// below it refuses.
TEST(GridEditorTest, HoverCursors) {
    const struct {
        int mode, extra;
        CPoint p;
        Cursor cursor;
        bool onLine;
    } cases[] = {
        {1, 0, {400, 400}, Cursor::Crosshair, false},
        {1, 0, {99, 99}, Cursor::PointingHand, false},
        {1, 0, {250, 201}, Cursor::ResizeUpDown, false},
        {1, 0, {250, 151}, Cursor::ResizeUpDown, true},    // a row line looks horizontal upright
        {1, 90, {250, 151}, Cursor::ResizeLeftRight, true},
        {1, 0, {250, 175}, Cursor::Arrow, false},
        {3, 0, {400, 400}, Cursor::NotAllowed, false},
        {3, 0, {250, 152}, Cursor::Disappearing, true},
        {3, 0, {250, 103.5f}, Cursor::PointingHand, false},
        {3, 0, {250, 102}, Cursor::NotAllowed, false},
        {5, 0, {250, 175}, Cursor::Arrow, false},
        {5, 0, {201, 175}, Cursor::Disappearing, true},
    };
    for (const auto& c : cases) {
        FakeHost host;
        host.extra[1] = c.extra;
        host.table(1, {100, 150, 200}, {100, 200, 300});
        GridEditor ed(host);
        ed.setMode(c.mode);
        host.cursor = Cursor::Arrow;
        // Starts from a cursor other than the expected one, so a hover that sets no cursor at all
        // fails instead of passing by luck. It is set after setMode so that only the hover counts.
        if (c.cursor == Cursor::Arrow) host.cursor = Cursor::Crosshair;
        ed.mouseMoved(at(1, c.p.x, c.p.y));
        EXPECT_EQ(host.cursor, c.cursor) << "mode " << c.mode << " at " << c.p.x << "," << c.p.y;
        EXPECT_EQ(ed.mouseOnLine(), c.onLine) << "mode " << c.mode << " at " << c.p.x << "," << c.p.y;
    }
}

// A turn changes the page rotation and the extra rotation by the same 90 degrees, so their
// difference stays fixed. From 90 and 0, two left turns give 270 and 180, and the page's own 90 is
// kept.
TEST(GridEditorTest, RotateSequencesKeepTheOwnRotation) {
    const struct {
        int R, e;
        const char* turns;
        int endR, endE;
    } cases[] = {
        {0, 0, "L", 270, 270}, {0, 0, "LR", 0, 0},       {0, 0, "RRRR", 0, 0},
        {90, 0, "R", 180, 90}, {90, 0, "LL", 270, 180}, {0, 270, "R", 90, 0},
    };
    for (const auto& c : cases) {
        FakeHost host;
        host.rotation[1] = c.R;
        host.extra[1] = c.e;
        GridEditor ed(host);
        // Each letter is one turn: L takes 90 away and R adds 90, wrapping at 360, so a single L
        // from 0 gives 270.
        for (const char* t = c.turns; *t; ++t) ed.rotatePage(1, *t == 'L');
        EXPECT_EQ(host.rotation[1], c.endR) << c.turns;
        EXPECT_EQ(host.extra[1], c.endE) << c.turns;
        EXPECT_EQ(ownRotation(host.rotation[1], host.extra[1]), ownRotation(c.R, c.e)) << c.turns;
        EXPECT_EQ(host.rotation[2], 0) << "only the current page turns";
    }
}

// Unit cells are counted from 1, and a negative number in either corner marks a lookup that did
// not finish. A merge needs more than one unit cell, while a split also accepts a single one. An
// empty log means no request, and null means the case is not run for that tool.
TEST(GridEditorTest, MergeAndSplitActOnUsableSelectionsOnly) {
    const struct {
        int sr, sc, er, ec;
        bool dropsTable;
        const char* merge;
        const char* split;
    } cases[] = {
        {1, 1, 1, 1, false, "", "split rebuild select tips"},          // one unit cell: no merge
        {1, 1, 2, 2, false, "merge rebuild select tips", "split rebuild select tips"},
        {-1, 1, 2, 2, false, "", ""},                                  // aborted lookup: nothing
        {1, 1, 2, -1, false, "", ""},
        {1, 1, 2, 2, true, "merge rebuild tips", nullptr},             // table gone: selection dropped
    };
    for (const auto& c : cases) {
        for (bool split : {false, true}) {
            const char* expected = split ? c.split : c.merge;
            if (!expected) continue;
            FakeHost host;
            host.rebuildDropsTable = c.dropsTable;
            CGrid* g = host.table(1, {100, 150, 200}, {100, 200, 300});
            GridEditor ed(host);
            // Filled in by hand because the fake's getSelectedCells does not work out any cells.
            ed.selection().m_pGrid = g;
            ed.selection().m_startUnitCell = {c.sr, c.sc};
            ed.selection().m_endUnitCell = {c.er, c.ec};
            split ? ed.splitCells() : ed.mergeCells();
            EXPECT_EQ(host.joined(), expected) << (split ? "split " : "merge ") << c.sr << c.sc << c.er << c.ec;
            if (c.dropsTable) {
                EXPECT_EQ(ed.selection().m_pGrid, nullptr);
            }
            if (split && *expected) {
                // The block's corners 3.6 points inside, for the new unit cells.
                EXPECT_FLOAT_EQ(ed.selection().m_ptStart.x, 103.6f);
                EXPECT_FLOAT_EQ(ed.selection().m_ptStart.y, 103.6f);
                // The last cell ends at column position ec and row position er. For cell (2, 2)
                // that is 300 - 3.6 = 296.4 and 200 - 3.6 = 196.4, and for cell (1, 1) it is 196.4
                // and 146.4.
                EXPECT_FLOAT_EQ(ed.selection().m_ptEnd.x, c.ec == 2 ? 296.4f : 196.4f);
                EXPECT_FLOAT_EQ(ed.selection().m_ptEnd.y, c.er == 2 ? 196.4f : 146.4f);
            }
        }
    }
    // Without a selection neither does anything.
    FakeHost host;
    GridEditor ed(host);
    ed.mergeCells();
    ed.splitCells();
    ed.mergeRows();
    EXPECT_EQ(host.joined(), "");
}

// The editor holds plain pointers into the record, so a tool that may remove grids has to drop
// them. It drops the hovered grid only when that lies on the page concerned.
TEST(GridEditorTest, ToolsDropReferencesBeforeGridsGo) {
    FakeHost host;
    CGrid* a = host.table(1, {100, 150, 200}, {100, 200, 300});
    CGrid* b = host.table(2, {100, 150, 200}, {100, 200, 300});
    GridEditor ed(host);
    drag(ed, at(1, 150, 120), {at(1, 250, 180)});
    ASSERT_EQ(ed.selectedGrid(), a);
    ed.clearPage(1);
    EXPECT_EQ(ed.selectedGrid(), nullptr);
    EXPECT_EQ(ed.hoveredGrid(), nullptr);
    EXPECT_EQ(ed.selection().m_pGrid, nullptr);
    EXPECT_EQ(host.list.size(), 1u);

    ed.mouseMoved(at(2, 150, 120));
    ed.mousePressed(at(2, 150, 120));
    ASSERT_EQ(ed.selectedGrid(), b);
    ed.detectPage(1);  // another page: the hovered grid stays, the selection goes
    EXPECT_EQ(ed.hoveredGrid(), b);
    EXPECT_EQ(ed.selection().m_pGrid, nullptr);
    EXPECT_EQ(ed.selectedGrid(), nullptr);
    ed.detectPage(2);
    EXPECT_EQ(ed.hoveredGrid(), nullptr);

    ed.mousePressed(at(2, 150, 120));
    ed.deleteSelectedGrid();
    EXPECT_EQ(ed.selectedGrid(), nullptr);
    EXPECT_EQ(ed.hoveredGrid(), nullptr);
    EXPECT_TRUE(host.list.empty());

    // Read-only: no tool reaches the record.
    FakeHost ro;
    CGrid* c = ro.table(1, {100, 150, 200}, {100, 200, 300});
    GridEditor ed2(ro);
    ed2.mousePressed(at(1, 150, 120));
    ro.log.clear();
    ed2.setReadOnly(true);
    // Put back by hand after setReadOnly cleared it. Cells (1, 1) to (2, 2) are a block that merge
    // and split would accept, so it is the read-only state that turns them away and not an empty
    // selection.
    ed2.selection().m_pGrid = c;
    ed2.selection().m_startUnitCell = {1, 1};
    ed2.selection().m_endUnitCell = {2, 2};
    ed2.deleteSelectedGrid();
    ed2.clearPage(1);
    ed2.detectPage(1);
    ed2.rotatePage(1, true);
    ed2.mergeCells();
    ed2.splitCells();
    ed2.mergeRows();
    EXPECT_EQ(ro.joined(), "");
    EXPECT_EQ(ro.list.size(), 1u);
    // Checked on its own, because a rotation leaves no entry in the log.
    EXPECT_EQ(ro.extra[1], 0);
}
