#pragma once
// The page preview's editing state machine, free of widgets: hover, press,
// drag and release sequences and the Delete key edit the selected file's
// grids through a host (the view and the file record behind it). Events come
// located: the page under the pointer (-1 for none) and the page-space point.

#include <list>

#include "App/Core/PreviewGeometry.h"
#include "App/Core/PreviewHitTest.h"

namespace preview {

enum class Cursor { Arrow, Crosshair, PointingHand, ResizeLeftRight, ResizeUpDown, Disappearing, NotAllowed };

// What the editor needs of the view and of the selected file's record. The
// record owns the grids; the editor never creates or deletes one itself.
class EditorHost {
public:
    virtual ~EditorHost() = default;
    // The view.
    virtual PageBox pageBox(int page) const = 0;        // zero for no such page
    virtual int ownRotation(int page) const = 0;        // r, the engine's
    virtual int extraRotation(int page) const = 0;      // e, the page image's
    virtual std::list<nsPDFData::CGrid*> grids() const = 0;
    virtual void redrawGrid(const nsPDFData::CGrid* grid) = 0;
    virtual void redrawArea(int page, const nsPDFData::CLayout& engineArea) = 0;
    virtual void redrawAll() = 0;
    virtual void setCursor(Cursor cursor) = 0;
    virtual void enableTool(Tool tool, bool enabled) = 0;
    virtual void showModifyTips(bool warningFollows) = 0;
    virtual void showCannotModifyTableGrid() = 0;
    // The record.
    virtual nsPDFData::CGrid* allocGrid() = 0;  // null without a selected file
    virtual void addGrid(nsPDFData::CGrid* grid) = 0;
    virtual void deleteGrid(nsPDFData::CGrid* grid) = 0;
    virtual void detectTableArea(nsPDFData::CGrid* grid) = 0;
    virtual void rebuildTable(nsPDFData::CGrid* grid) = 0;
    virtual void addGridLine(nsPDFData::CGrid* grid, const nsPDFData::CLayout& line) = 0;
    virtual int rowLineAt(const nsPDFData::CGrid* grid, const nsPDFData::CPoint& q) = 0;     // > 0 when found
    virtual int columnLineAt(const nsPDFData::CGrid* grid, const nsPDFData::CPoint& q) = 0;  // > 0 when found
    virtual void removeRow(nsPDFData::CGrid* grid, int row) = 0;
    virtual void removeColumn(nsPDFData::CGrid* grid, int column) = 0;
    virtual void moveRowLine(nsPDFData::CGrid* grid, int row, float y) = 0;
    virtual void moveColumnLine(nsPDFData::CGrid* grid, int column, float x) = 0;
    virtual void getSelectedCells(nsPDFData::CGrid* grid, nsPDFData::CSelectedCellInfo* info) = 0;
    // The tools.
    virtual void clearGrids(int page) = 0;   // deletes every grid of the page
    virtual void detectTables(int page) = 0; // replaces the page's table grids by detected ones
    virtual int pageRotation(int page) const = 0;  // R, as displayed
    virtual void setPageRotation(int page, int degrees) = 0;
    virtual void setExtraRotation(int page, int degrees) = 0;
    virtual void fitPages() = 0;  // zoom to fit again after a turn
    virtual void redrawPage(int page) = 0;
    virtual void mergeSelectedCells(nsPDFData::CGrid* grid, nsPDFData::CSelectedCellInfo* info) = 0;
    virtual void mergeSelectedRows(nsPDFData::CGrid* grid, nsPDFData::CSelectedCellInfo* info) = 0;
    virtual void splitSelectedCells(nsPDFData::CGrid* grid, nsPDFData::CSelectedCellInfo* info) = 0;
};

// A located pointer event.
struct PointerAt {
    int page = -1;  // 1-based; -1 over no page
    PagePoint point;
};

// Sorts a grid's lines, rows by y and columns by x, as the drawing walk and
// the lattice builder need after a line moved past another.
void sortGridLines(nsPDFData::CGrid* grid);

class GridEditor {
public:
    explicit GridEditor(EditorHost& host) : m_host(host) {}

    // Each returns false when the event is not the editor's (read-only
    // preview, or a mode that leaves it to the view), so the view handles it.
    bool mouseMoved(const PointerAt& at);
    bool mousePressed(const PointerAt& at);
    bool mouseDragged(const PointerAt& at);
    bool mouseReleased(const PointerAt& at);
    // Backspace or Delete deletes the selected grid; any other key is
    // swallowed while a draw mode is set. False in mode 0 and read-only.
    bool keyPressed(bool deleteKey);

    // The tools; each does nothing while read-only. Every one that deletes
    // grids drops the editor's references to them first.
    void deleteSelectedGrid();
    void clearPage(int page);
    void detectPage(int page);
    void rotatePage(int page, bool left);
    void mergeCells();
    void splitCells();
    void mergeRows();

    // The draw mode: 1 table grid, 2 image area, 3 add horizontal line,
    // 4 add vertical line, 5 delete line, 0 none.
    void setMode(int mode);
    int mode() const { return m_mode; }

    // Read-only while a batch runs: every edit is refused and the selection
    // is dropped.
    void setReadOnly(bool readOnly);
    bool readOnly() const { return m_readOnly; }

    void setCanModifyTableGrid(bool can) { m_canModifyTableGrid = can; }
    void setShowModifyTips(bool show) { m_showModifyTips = show; }
    bool showModifyTips() const { return m_showModifyTips; }

    // A document change: no selection, no selected or hovered grid.
    void resetEditState();
    // Drops every reference to a grid about to be deleted.
    void forgetGrid(const nsPDFData::CGrid* grid);
    // Drops every reference to grids of page n about to be deleted.
    void forgetPage(int page);

    nsPDFData::CGrid* selectedGrid() const { return m_selected; }
    nsPDFData::CGrid* hoveredGrid() const { return m_hovered; }
    const nsPDFData::CSelectedCellInfo& selection() const { return m_selection; }
    nsPDFData::CSelectedCellInfo& selection() { return m_selection; }
    void dropSelection();
    int gridPos() const { return m_gridPos; }
    void setGridPos(int pos) { m_gridPos = pos; }
    void deselect() { m_selected = nullptr; }
    // The grid being drawn, drawn while drawingGrid() holds.
    const nsPDFData::CGrid& currentGrid() const { return m_currGrid; }
    bool drawingGrid() const { return m_drawGrid && m_dragged; }
    bool mouseOnLine() const { return m_mouseOnLine; }
    bool mouseDraggedSincePress() const { return m_dragged; }
    bool moveHorizontal() const { return m_moveHorizontal; }
    PagePoint hoverPoint() const { return m_ptMouseMove; }
    PagePoint dragPoint() const { return m_ptMouseDragged; }

private:
    nsPDFData::CPoint engineAt(const PagePoint& p, int page) const;
    bool upright(int page) const;
    // The interior line under q that looks vertical on screen first; sets
    // the row and column numbers. 0 none, 1 a row line, 2 a column line.
    int lookupLine(nsPDFData::CGrid* grid, const nsPDFData::CPoint& q, int page);
    bool addsRowLine(int page) const;
    bool bandTest(const nsPDFData::CGrid* grid, const nsPDFData::CPoint& q, bool rowLine) const;
    void endLineEdit(nsPDFData::CGrid* grid, bool atPress);
    void tips();
    // A selection Merge and Split may act on: a grid, and no corner that
    // the cell lookup gave up on.
    bool usableSelection() const;
    // After a rebuild: the selection again from its drag points, or none
    // when the grid lost its table.
    void reselect(nsPDFData::CGrid* grid);
    void redrawChange(int page, const nsPDFData::CLayout& before, const nsPDFData::CLayout& after);
    void setCursorForGrid(int position);
    int hitOn(const nsPDFData::CGrid* grid, const PointerAt& at, GridHit* out = nullptr) const;

    EditorHost& m_host;
    int m_mode = 1;
    bool m_readOnly = false;
    bool m_canModifyTableGrid = true;
    bool m_showModifyTips = true;

    nsPDFData::CGrid m_currGrid;
    nsPDFData::CGrid* m_selected = nullptr;
    nsPDFData::CGrid* m_hovered = nullptr;
    nsPDFData::CSelectedCellInfo m_selection;
    PagePoint m_ptPageMouseDown;
    PagePoint m_ptMouseDragged;
    PagePoint m_ptMouseMove;
    bool m_mouseDownOnGrid = false;
    bool m_dragged = false;
    bool m_drawGrid = false;
    bool m_moveHorizontal = false;
    bool m_mouseOnLine = false;
    int m_rowIndex = 0;
    int m_colIndex = 0;
    int m_gridPos = 0;
    nsPDFData::CPoint m_subVal;
    nsPDFData::CPoint m_stablePos;
};

}  // namespace preview
