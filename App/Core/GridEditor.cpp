/*
 * Turns pointer moves, presses, drags, releases and the delete key into edits of the grids laid
 * over the pages: drawing and resizing grids, adding, removing and moving their lines, selecting,
 * merging and splitting cells. Pointer points are converted to engine coordinates before they are
 * compared with a grid, and the edits and redraws go through m_host. A press decides what the
 * gesture is and stores it in members, a drag follows it, and a release commits it. m_hovered,
 * m_selected and m_selection.m_pGrid point at grids the host lists, so they are cleared before
 * such a grid is deleted.
 */
#include "App/Core/GridEditor.h"

#include <algorithm>

namespace preview {

using nsPDFData::CGrid;
using nsPDFData::CLayout;
using nsPDFData::CLineObject;
using nsPDFData::CLogicTable;
using nsPDFData::CPoint;

namespace {
// Lines are added this far inside the grid's borders at least.
const float kBandMargin = 3.5f;
// A new grid smaller than this on either side is dropped.
const float kMinGridSide = 10.0f;

// Results of lookupLine; the number of the line itself is left in m_rowIndex or m_colIndex.
enum { kNoLine = 0, kRowLine = 1, kColumnLine = 2 };

// The borders count as inside: a layout at x 10 with width 20 contains x 10 and x 30.
bool layoutContains(const CLayout& l, const CPoint& q) {
    return q.x >= l.pos.x && q.x <= l.pos.x + l.siz.sx && q.y >= l.pos.y && q.y <= l.pos.y + l.siz.sy;
}
}  // namespace

// Orders row lines by y, top first, and column lines by x. The list sort is stable and relinks
// nodes, so lines at the same position keep their order and no line object is copied. A null grid
// is ignored.
void sortGridLines(CGrid* grid) {
    if (!grid) return;
    grid->m_lstHoriLines.sort([](const CLineObject* a, const CLineObject* b) {
        return a->m_tableLine.m_layout.pos.y < b->m_tableLine.m_layout.pos.y;
    });
    grid->m_lstVertLines.sort([](const CLineObject* a, const CLineObject* b) {
        return a->m_tableLine.m_layout.pos.x < b->m_tableLine.m_layout.pos.x;
    });
}

// Applies the page's box and own rotation, not the extra one; code that depends on how the page
// looks on screen asks upright() as well.
CPoint GridEditor::engineAt(const PagePoint& p, int page) const {
    return pageToEngine(p, m_host.pageBox(page), m_host.ownRotation(page));
}

// True when lines of constant y still look horizontal, which holds after a half turn too; 90 and
// 270 swap the look of rows and columns.
bool GridEditor::upright(int page) const {
    const int e = m_host.extraRotation(page);
    return e == 0 || e == 180;
}

// Positions as the callers use them: 0 is no hit, 5 the inside, 2 and 8 the sides that change the
// width, 4 and 6 those that change the height, and 1, 3, 7 and 9 the corners.
int GridEditor::hitOn(const CGrid* grid, const PointerAt& at, GridHit* out) const {
    const GridHit hit = hitPosition(*grid, at.page, engineAt(at.point, grid->m_pageNum));
    if (out) *out = hit;
    return hit.position;
}

// Stores both numbers, counted from 1, even though one line is reported. Where a row and a column
// line cross, the one that looks vertical on screen wins: the column line on an upright page, the
// row line on a turned one. Later removals and moves use the stored numbers, so they need a lookup
// on the same grid first.
int GridEditor::lookupLine(CGrid* grid, const CPoint& q, int page) {
    m_colIndex = m_host.columnLineAt(grid, q);
    m_rowIndex = m_host.rowLineAt(grid, q);
    if (upright(page)) {
        if (m_colIndex > 0) return kColumnLine;
        if (m_rowIndex > 0) return kRowLine;
    } else {
        if (m_rowIndex > 0) return kRowLine;
        if (m_colIndex > 0) return kColumnLine;
    }
    return kNoLine;
}

// Mode 3 works on lines that look horizontal and mode 4 on those that look vertical. On a page
// with extra rotation 90, mode 3 gives false == true for the column case, so it adds a column
// line, and mode 4 adds a row line.
bool GridEditor::addsRowLine(int page) const { return (m_mode == 3) == upright(page); }

// Tests just the axis across the new line. With borders at y 100 and 200 a row line fits from
// 103.5 to 196.5; a grid under 7 points high has no room for one. A grid lacking any of its four
// border lines accepts none.
bool GridEditor::bandTest(const CGrid* g, const CPoint& q, bool rowLine) const {
    if (!g->m_pTopLine || !g->m_pBottomLine || !g->m_pLeftLine || !g->m_pRightLine) return false;
    if (rowLine)
        return q.y >= g->m_pTopLine->m_tableLine.m_layout.pos.y + kBandMargin &&
               q.y <= g->m_pBottomLine->m_tableLine.m_layout.pos.y - kBandMargin;
    return q.x >= g->m_pLeftLine->m_tableLine.m_layout.pos.x + kBandMargin &&
           q.x <= g->m_pRightLine->m_tableLine.m_layout.pos.x - kBandMargin;
}

// Positions without a case leave the cursor as it is.
void GridEditor::setCursorForGrid(int position) {
    switch (position) {
        case 1: m_host.setCursor(Cursor::PointingHand); break;
        case 2:
        case 8: m_host.setCursor(Cursor::ResizeLeftRight); break;
        case 4:
        case 6: m_host.setCursor(Cursor::ResizeUpDown); break;
        default: break;
    }
}

// The start and end points and unit cells keep their old values, so the grid pointer is what tells
// whether a selection exists.
void GridEditor::dropSelection() {
    m_selection.m_pGrid = nullptr;
    m_selection.m_vecLogicCells.clear();
}

// With tips switched on the host gets the answer either way; otherwise a message appears just when
// the table grid cannot be modified.
void GridEditor::tips() {
    if (m_showModifyTips)
        m_host.showModifyTips(!m_canModifyTableGrid);
    else if (!m_canModifyTableGrid)
        m_host.showCannotModifyTableGrid();
}

// The selected cells describe the table before the rebuild, so they are dropped with it. An edit
// made at a press drops the selection whichever grid it is on.
void GridEditor::endLineEdit(CGrid* grid, bool atPress) {
    m_host.rebuildTable(grid);
    if (atPress || m_selection.m_pGrid == grid) dropSelection();
    tips();
}

// Redraws the box around both layouts, so the old outline is erased along with drawing the new
// one. Spans 10 to 30 and 20 to 50 give x 10 with width 40.
void GridEditor::redrawChange(int page, const CLayout& a, const CLayout& b) {
    const float x0 = std::min(a.pos.x, b.pos.x), y0 = std::min(a.pos.y, b.pos.y);
    const float x1 = std::max(a.pos.x + a.siz.sx, b.pos.x + b.siz.sx);
    const float y1 = std::max(a.pos.y + a.siz.sy, b.pos.y + b.siz.sy);
    CLayout both;
    both.pos = {x0, y0};
    both.siz = {x1 - x0, y1 - y0};
    m_host.redrawArea(page, both);
}

// Sets the hovered grid and the cursor that announces what a press would do here. Outside the
// pages (page below 1) the last hover state stays.
bool GridEditor::mouseMoved(const PointerAt& at) {
    if (m_readOnly) return false;
    if (at.page < 1) return true;
    m_ptMouseMove = at.point;
    m_mouseOnLine = false;
    const CPoint here = engineAt(at.point, at.page);
    CGrid* g = gridUnderPoint(m_host.grids(), at.page, here);
    // Hovering is for table grids (type 1), which have lines and cells to edit; other grids still
    // get resize cursors through g.
    CGrid* hovered = g && g->m_gridType == 1 ? g : nullptr;
    if (m_hovered && m_hovered != hovered) m_host.redrawGrid(m_hovered);
    m_hovered = hovered;
    CGrid* h = m_hovered;
    const CPoint q = h ? engineAt(at.point, h->m_pageNum) : here;
    switch (m_mode) {
        case 3:
        case 4: {
            if (!h) {
                m_host.setCursor(Cursor::NotAllowed);
                break;
            }
            const bool row = addsRowLine(at.page);
            // A press on an existing line of the direction being added removes it, hence the
            // different cursor.
            if ((row ? m_host.rowLineAt(h, q) : m_host.columnLineAt(h, q)) > 0) {
                m_host.setCursor(Cursor::Disappearing);
                m_mouseOnLine = true;
            } else {
                m_host.setCursor(bandTest(h, q, row) ? Cursor::PointingHand : Cursor::NotAllowed);
            }
            m_host.redrawGrid(h);
            break;
        }
        case 5:
            if (h && lookupLine(h, q, at.page) != kNoLine) {
                m_host.setCursor(Cursor::Disappearing);
                m_mouseOnLine = true;
            } else {
                m_host.setCursor(Cursor::Arrow);
            }
            break;
        default:
            if (h) {
                const int p = hitOn(h, at);
                // Borders and corners go before inner lines, so a line is looked up just when the
                // hit is the inside.
                if (p != 5) {
                    setCursorForGrid(p);
                    break;
                }
                const int line = lookupLine(h, q, at.page);
                if (line == kNoLine) {
                    m_host.setCursor(Cursor::Arrow);
                    break;
                }
                // A column line looks vertical on an upright page, a row line on a turned one.
                const bool looksVertical = (line == kColumnLine) == upright(at.page);
                m_host.setCursor(looksVertical ? Cursor::ResizeLeftRight : Cursor::ResizeUpDown);
                m_mouseOnLine = true;
            } else if (g) {
                const int p = hitOn(g, at);
                if (p == 5)
                    m_host.setCursor(Cursor::Arrow);
                else
                    setCursorForGrid(p);
            } else {
                m_host.setCursor(Cursor::Crosshair);
            }
            break;
    }
    return true;
}

// Chooses the gesture by mode: 1 and 2 select cells, grab a line, grab a grid or start a new one;
// 3 and 4 add or remove a line at once; 5 removes a line at once; other modes just change the
// selected grid.
bool GridEditor::mousePressed(const PointerAt& at) {
    m_dragged = false;
    if (m_readOnly) return false;
    if (at.page < 1) return true;
    // Anchor of the drag: the fixed corner of a grid being drawn, or the last point reached while
    // one is moved.
    m_ptPageMouseDown = at.point;
    const int n = at.page;
    // Both stay off until a cell selection proves that merging or splitting applies.
    m_host.enableTool(Tool::Merge, false);
    m_host.enableTool(Tool::Split, false);

    CGrid* g = gridUnderPoint(m_host.grids(), n, engineAt(at.point, n));
    if (g) {
        if (m_selected && m_selected != g) m_host.redrawGrid(m_selected);
        m_selected = g;
        m_host.redrawGrid(g);
        m_hovered = g->m_gridType == 1 ? g : nullptr;
        m_host.enableTool(Tool::Delete, true);
    } else {
        dropSelection();
        m_hovered = nullptr;
        if (m_selected) {
            m_host.redrawGrid(m_selected);
            m_selected = nullptr;
        }
    }

    CGrid* h = m_hovered;
    const CPoint q = engineAt(at.point, h ? h->m_pageNum : n);
    switch (m_mode) {
        case 1:
        case 2:
            m_mouseOnLine = false;
            if (h && hitOn(h, at) == 5) {
                const int line = lookupLine(h, q, n);
                if (line != kNoLine) {
                    m_mouseOnLine = true;
                    m_moveHorizontal = line == kRowLine;
                    // Leaves before the grid handling below, so the drag that follows moves the
                    // line and not the grid.
                    return true;
                }
                // Start and end coincide, so the press selects what lies under one point;
                // splitting may apply at once, merging waits for a drag.
                m_selection.m_ptStart = m_selection.m_ptEnd = q;
                m_selection.m_pGrid = h;
                m_host.getSelectedCells(h, &m_selection);
                m_host.enableTool(Tool::Split, canSplitCells(m_selection));
            }
            break;
        case 3:
        case 4: {
            if (!h) return true;
            const bool row = addsRowLine(n);
            const int existing = row ? m_host.rowLineAt(h, q) : m_host.columnLineAt(h, q);
            if (existing > 0) {
                if (row)
                    m_host.removeRow(h, existing);
                else
                    m_host.removeColumn(h, existing);
            } else {
                if (!bandTest(h, q, row)) return true;
                // The new line spans the whole grid and is 1 point thick. PDFFileInfo::AddGridLine
                // takes a rectangle wider than 2 points as horizontal, so the width decides which
                // kind it becomes.
                CLayout line;
                if (row) {
                    line.pos = {h->m_layout.pos.x, q.y};
                    line.siz = {h->m_layout.siz.sx, 1.0f};
                } else {
                    line.pos = {q.x, h->m_layout.pos.y};
                    line.siz = {1.0f, h->m_layout.siz.sy};
                }
                m_host.addGridLine(h, line);
            }
            endLineEdit(h, true);
            return true;
        }
        case 5: {
            if (!h) return true;
            // The lookup fills the numbers that the removal below passes on.
            const int line = lookupLine(h, q, n);
            if (line == kNoLine) return true;
            if (line == kColumnLine)
                m_host.removeColumn(h, m_colIndex);
            else
                m_host.removeRow(h, m_rowIndex);
            endLineEdit(h, true);
            return true;
        }
        default:
            return true;
    }

    if (m_selected) {
        GridHit hit;
        m_gridPos = hitOn(m_selected, at, &hit);
        // The offset is kept so the grabbed border does not jump to the pointer: with an offset of
        // -2, a pointer at x 60 puts the border at 58.
        if (hit.setsOffset) m_subVal = hit.offset;
        // The stable point is the corner that stays put while the others are resized.
        if (hit.setsStable) m_stablePos = hit.stable;
        if (m_gridPos != 0) {
            m_mouseDownOnGrid = true;
            m_drawGrid = false;
            return true;
        }
        m_host.redrawGrid(m_selected);
        m_mouseDownOnGrid = false;
        m_host.enableTool(Tool::Delete, false);
    }
    // The press hit no grid, so a new one of the current mode's type starts at this point with no
    // size; it is not listed before the release.
    m_selected = nullptr;
    m_drawGrid = true;
    m_mouseDownOnGrid = false;
    m_currGrid.m_layout.pos = engineAt(at.point, n);
    m_currGrid.m_layout.siz = {0, 0};
    m_currGrid.m_pageNum = n;
    m_currGrid.m_gridType = m_mode;
    m_host.setCursor(Cursor::Crosshair);
    m_host.enableTool(Tool::Delete, false);
    return true;
}

// Handles a line drag first, then a growing cell selection, then a new grid, then moving or
// resizing the selected one. Modes 3 to 5 did their work at the press.
bool GridEditor::mouseDragged(const PointerAt& at) {
    if (m_readOnly || m_mode == 3 || m_mode == 4 || m_mode == 5) return false;
    // A release acts on this flag, so a plain click commits nothing.
    m_dragged = true;
    if (at.page < 1) return true;
    const int n = at.page;
    const CPoint q = engineAt(at.point, n);
    if (CGrid* h = m_hovered) {
        if (m_mouseOnLine) {
            // The line itself stays where it is during the drag; the pointer is stored for the
            // redraw and the release moves the line.
            m_ptMouseDragged = at.point;
            m_host.redrawGrid(h);
            return true;
        }
        // The selection grows only over its own grid's page.
        if (m_gridPos == 5 && n == h->m_pageNum && layoutContains(h->m_layout, q)) {
            m_selection.m_ptEnd = q;
            m_host.getSelectedCells(h, &m_selection);
            m_host.redrawGrid(h);
            m_host.enableTool(Tool::Merge, canMergeCells(m_selection));
            m_host.enableTool(Tool::Split, canSplitCells(m_selection));
            return true;
        }
    }
    if (m_drawGrid) {
        // A grid belongs to one page, so over another page the rectangle keeps its last extent.
        if (n != m_currGrid.m_pageNum) return true;
        const CLayout before = m_currGrid.m_layout;
        m_currGrid.m_layout = spanLayout(engineAt(m_ptPageMouseDown, n), q);
        redrawChange(n, before, m_currGrid.m_layout);
        return true;
    }
    if (!m_selected || m_selected->m_pageNum != n || !m_mouseDownOnGrid) return true;
    CGrid* g = m_selected;
    const CLayout before = g->m_layout;
    const float x = before.pos.x, y = before.pos.y, sx = before.siz.sx, sy = before.siz.sy;
    switch (m_gridPos) {
        case 5: {
            // Dragging inside a table grid selects cells, so such a grid can be resized but not
            // moved.
            if (g->m_gridType == 1) return true;
            // Moves by the step since the last event and then advances the anchor: from x 100
            // through 104 to 110 the grid shifts by 4, then by 6.
            const CPoint last = engineAt(m_ptPageMouseDown, n);
            g->m_layout.pos.x += q.x - last.x;
            g->m_layout.pos.y += q.y - last.y;
            m_ptPageMouseDown = at.point;
            break;
        }
        case 1:
        case 3:
        case 7:
        // At a corner both coordinates follow the pointer, and the layout is spanned again to the
        // stable corner.
        case 9: g->m_layout = spanLayout({q.x + m_subVal.x, q.y + m_subVal.y}, m_stablePos); break;
        // At a side one coordinate follows the pointer; the other comes from the layout before
        // this step, so the other dimension is kept.
        case 2: g->m_layout = spanLayout({q.x + m_subVal.x, y}, m_stablePos); break;
        case 8: g->m_layout = spanLayout({q.x + m_subVal.x, y + sy}, m_stablePos); break;
        case 4: g->m_layout = spanLayout({x, q.y + m_subVal.y}, m_stablePos); break;
        case 6: g->m_layout = spanLayout({x + sx, q.y + m_subVal.y}, m_stablePos); break;
        default: return true;
    }
    redrawChange(n, before, g->m_layout);
    return true;
}

// Commits the drag and returns false when there was none.
bool GridEditor::mouseReleased(const PointerAt& at) {
    if (m_readOnly || m_mode == 3 || m_mode == 4 || m_mode == 5 || !m_dragged) {
        m_dragged = false;
        return false;
    }
    if (CGrid* h = m_hovered; h && m_mouseOnLine) {
        // Released outside the pages, the line is left where it was.
        if (at.page < 1) {
            m_dragged = false;
            return true;
        }
        // The line stays inside its own grid, on its own page, as the preview shows it.
        const CPoint q = engineAt(at.point, h->m_pageNum);
        if (m_moveHorizontal) {
            float y = q.y;
            // std::clamp needs its upper bound not below the lower one, hence the max: borders at
            // 100 and 90 give the range 100 to 100. Without both borders the position is not
            // limited.
            if (h->m_pTopLine && h->m_pBottomLine)
                y = std::clamp(y, h->m_pTopLine->m_tableLine.m_layout.pos.y,
                               std::max(h->m_pTopLine->m_tableLine.m_layout.pos.y,
                                        h->m_pBottomLine->m_tableLine.m_layout.pos.y));
            m_host.moveRowLine(h, m_rowIndex, y);
        } else {
            float x = q.x;
            if (h->m_pLeftLine && h->m_pRightLine)
                x = std::clamp(x, h->m_pLeftLine->m_tableLine.m_layout.pos.x,
                               std::max(h->m_pLeftLine->m_tableLine.m_layout.pos.x,
                                        h->m_pRightLine->m_tableLine.m_layout.pos.x));
            m_host.moveColumnLine(h, m_colIndex, x);
        }
        // The limits above are the grid's borders, not the neighbouring lines, so a dragged line
        // may end beyond one of them. The order is restored before the table is rebuilt from the
        // lines.
        sortGridLines(h);
        m_mouseOnLine = false;
        m_host.rebuildTable(h);
        if (m_selection.m_pGrid == h) dropSelection();
        m_host.redrawGrid(h);
        m_dragged = false;
        tips();
        return true;
    }
    if (m_drawGrid) {
        m_dragged = false;
        // One short side is enough to drop the grid: 200 by 9 goes, 10 by 10 stays. The redraw
        // erases the outline shown during the drag.
        if (m_currGrid.m_layout.siz.sx < kMinGridSide || m_currGrid.m_layout.siz.sy < kMinGridSide) {
            m_host.redrawArea(m_currGrid.m_pageNum, m_currGrid.m_layout);
            m_currGrid.m_layout.siz = {0, 0};
            return true;
        }
        CGrid* g = m_host.allocGrid();
        if (!g) return true;
        // Layout, page and type are filled in before the grid is added, so the host lists a
        // complete one.
        g->m_layout = m_currGrid.m_layout;
        g->m_pageNum = m_currGrid.m_pageNum;
        g->m_gridType = m_currGrid.m_gridType;
        m_host.addGrid(g);
        // A table grid gets its table from the page content inside it; the other type is just
        // listed.
        if (g->m_gridType == 1) {
            m_host.detectTableArea(g);
            if (!m_canModifyTableGrid) m_host.showCannotModifyTableGrid();
        }
        m_host.redrawGrid(g);
        m_selected = g;
        m_host.enableTool(Tool::Delete, true);
        m_host.enableTool(Tool::Clear, true);
        return true;
    }
    // A resized table grid encloses other content, so its table is detected again and a cell
    // selection in it no longer holds. Position 5 changed no border and is left out.
    if (m_selected && m_mouseDownOnGrid && m_gridPos != 0 && m_gridPos != 5 && m_selected->m_gridType == 1) {
        m_host.detectTableArea(m_selected);
        if (m_hovered && m_selection.m_pGrid == m_hovered) dropSelection();
        m_host.redrawGrid(m_selected);
        if (!m_canModifyTableGrid) m_host.showCannotModifyTableGrid();
    }
    m_dragged = false;
    m_host.redrawAll();
    m_host.setCursor(Cursor::Arrow);
    return true;
}

// Apart from read-only use and mode 0, a key is reported as handled even when it is not delete or
// no grid is selected.
bool GridEditor::keyPressed(bool deleteKey) {
    if (m_readOnly || m_mode == 0) return false;
    if (!deleteKey || !m_selected) return true;
    CGrid* g = m_selected;
    // Clears the editor's pointers while the grid still exists; after the deletion they would
    // dangle.
    forgetGrid(g);
    m_host.deleteGrid(g);
    m_host.enableTool(Tool::Delete, false);
    m_host.redrawAll();
    return true;
}

// The grid to be drawn takes the mode as its type, so mode 1 draws table grids.
void GridEditor::setMode(int mode) {
    m_mode = mode;
    m_currGrid.m_gridType = mode;
}

// Turning read-only on abandons the gesture under way: a half-drawn grid is not added and a
// dragged line stays. Turning it off restores nothing.
void GridEditor::setReadOnly(bool readOnly) {
    if (readOnly == m_readOnly) return;
    m_readOnly = readOnly;
    if (readOnly) {
        m_selected = nullptr;
        m_gridPos = 0;
        dropSelection();
        m_drawGrid = m_dragged = m_mouseOnLine = false;
    }
}

// Clears the pointers without reading the grids behind them; mode and read-only state stay.
void GridEditor::resetEditState() {
    dropSelection();
    m_selected = nullptr;
    m_hovered = nullptr;
    m_dragged = false;
    m_mouseDownOnGrid = false;
    m_mouseOnLine = false;
    m_drawGrid = false;
    m_gridPos = 0;
}

// Resets each pointer together with the flags that depend on it; a leftover m_mouseOnLine or
// m_gridPos would let a later drag act on another grid with stale data. The grid is compared by
// address, not read.
void GridEditor::forgetGrid(const CGrid* grid) {
    if (!grid) return;
    if (m_hovered == grid) {
        m_hovered = nullptr;
        m_mouseOnLine = false;
    }
    if (m_selection.m_pGrid == grid) dropSelection();
    if (m_selected == grid) {
        m_selected = nullptr;
        m_gridPos = 0;
        m_mouseDownOnGrid = false;
    }
}

void GridEditor::forgetPage(int page) {
    // The list copies the three pointers first, so forgetGrid may clear the members during the
    // loop, and a grid met twice does no harm. The page number is read from each grid, so this
    // must run before the grids are deleted.
    for (CGrid* g : {m_hovered, m_selection.m_pGrid, m_selected})
        if (g && g->m_pageNum == page) forgetGrid(g);
}

// Unit cells count from 1; a lower number means no cell was found at that end of the selection.
bool GridEditor::usableSelection() const {
    const auto& s = m_selection;
    return s.m_pGrid && s.m_startUnitCell.m_iRowNum >= 1 && s.m_startUnitCell.m_iColNum >= 1 &&
           s.m_endUnitCell.m_iRowNum >= 1 && s.m_endUnitCell.m_iColNum >= 1;
}

// After a rebuild the old cells no longer apply, so the kept start and end points are looked up in
// the new table. Without a table there is nothing to select.
void GridEditor::reselect(CGrid* grid) {
    if (grid->m_pLogicTable) {
        m_selection.m_pGrid = grid;
        m_host.getSelectedCells(grid, &m_selection);
    } else {
        dropSelection();
    }
}

void GridEditor::deleteSelectedGrid() {
    if (m_readOnly) return;
    if (CGrid* g = m_selected) {
        // The redraw takes the grid itself, so it comes before the deletion.
        m_host.redrawGrid(g);
        forgetGrid(g);
        m_host.deleteGrid(g);
        m_host.enableTool(Tool::Delete, false);
    }
    // Counts the grids of all pages, not just the current one.
    m_host.enableTool(Tool::Clear, !m_host.grids().empty());
}

void GridEditor::clearPage(int page) {
    if (m_readOnly) return;
    for (const CGrid* g : m_host.grids()) m_host.redrawGrid(g);
    // Must precede clearGrids, since it reads the page number of the grids.
    forgetPage(page);
    // The selected grid is dropped even when it lies on another page.
    m_selected = nullptr;
    m_gridPos = 0;
    m_mouseDownOnGrid = false;
    m_host.clearGrids(page);
    m_host.redrawAll();
}

void GridEditor::detectPage(int page) {
    if (m_readOnly) return;
    dropSelection();
    // The page's table grids are about to be replaced, so a hovered one must be let go first; one
    // on another page stays hovered.
    if (m_hovered && m_hovered->m_pageNum == page) forgetGrid(m_hovered);
    // Detection replaces grids, the selected one among them perhaps.
    m_selected = nullptr;
    m_gridPos = 0;
    m_mouseDownOnGrid = false;
    m_host.detectTables(page);
    m_host.enableTool(Tool::Clear, !m_host.grids().empty());
    m_host.enableTool(Tool::Merge, false);
    m_host.enableTool(Tool::Split, false);
    m_host.redrawPage(page);
}

void GridEditor::rotatePage(int page, bool left) {
    if (m_readOnly) return;
    // The page's stored rotation and the extra one turn by the same step. The extra one decides
    // how rows and columns look, so modes 3 and 4 may swap lines afterwards; the grids'
    // coordinates are not touched.
    const int R = m_host.pageRotation(page), e = m_host.extraRotation(page);
    m_host.setPageRotation(page, left ? rotateLeft(R) : rotateRight(R));
    m_host.setExtraRotation(page, left ? rotateLeft(e) : rotateRight(e));
    m_host.fitPages();
    m_host.redrawAll();
}

void GridEditor::mergeCells() {
    if (m_readOnly || !usableSelection()) return;
    const auto& s = m_selection;
    // A single unit cell has nothing to merge: start (2,3) with end (2,3) stops here, while end
    // (2,4) goes on because 3 is below 4.
    if (s.m_startUnitCell.m_iRowNum >= s.m_endUnitCell.m_iRowNum &&
        s.m_startUnitCell.m_iColNum >= s.m_endUnitCell.m_iColNum)
        return;
    CGrid* g = m_selection.m_pGrid;
    m_host.mergeSelectedCells(g, &m_selection);
    m_host.rebuildTable(g);
    reselect(g);
    m_host.redrawGrid(g);
    if (canSplitCells(m_selection)) m_host.enableTool(Tool::Split, true);
    m_host.enableTool(Tool::Merge, false);
    tips();
}

void GridEditor::splitCells() {
    if (m_readOnly || !usableSelection()) return;
    CGrid* g = m_selection.m_pGrid;
    // Copied first because the split gets the selection by pointer and may change it, while the
    // block is needed again below.
    const auto start = m_selection.m_startUnitCell, end = m_selection.m_endUnitCell;
    m_host.splitSelectedCells(g, &m_selection);
    m_host.rebuildTable(g);
    const CLogicTable* t = g->m_pLogicTable;
    const int rows = t ? static_cast<int>(t->m_vecRowPos.size()) : 0;
    const int cols = t ? static_cast<int>(t->m_vecColPos.size()) : 0;
    // The positions are borders, one more than the cells between them. With 4 row positions there
    // are 3 rows: a block of rows 2 to 3 runs from position [1] to [3], so the end must be below 4
    // to index its far border.
    if (t && start.m_iRowNum <= rows && start.m_iColNum <= cols && end.m_iRowNum < rows && end.m_iColNum < cols) {
        // 3.6 points inside the block's corners, so the lookup lands in its unit cells.
        m_selection.m_ptStart = {t->m_vecColPos[start.m_iColNum - 1] + 3.6f, t->m_vecRowPos[start.m_iRowNum - 1] + 3.6f};
        m_selection.m_ptEnd = {t->m_vecColPos[end.m_iColNum] - 3.6f, t->m_vecRowPos[end.m_iRowNum] - 3.6f};
        m_host.getSelectedCells(g, &m_selection);
    } else {
        dropSelection();
    }
    m_host.redrawGrid(g);
    if (canMergeCells(m_selection)) m_host.enableTool(Tool::Merge, true);
    m_host.enableTool(Tool::Split, false);
    tips();
}

// Unlike mergeCells, it accepts a single cell and leaves the tools and tips alone; the table is
// rebuilt and the selection looked up again.
void GridEditor::mergeRows() {
    if (m_readOnly || !usableSelection()) return;
    CGrid* g = m_selection.m_pGrid;
    m_host.mergeSelectedRows(g, &m_selection);
    m_host.rebuildTable(g);
    reselect(g);
    m_host.redrawGrid(g);
}

}  // namespace preview
