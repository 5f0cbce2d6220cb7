#pragma once
// The page preview's arithmetic, free of widgets: the maps between engine
// space (top-left origin, y down, under the page's own rotation) and page
// space (the unrotated user space, y up), the displayed rotation of a page,
// the redraw margin, the walk that draws a grid's interior lines, the cell
// selection's area, and the line preview's bounds.

#include <list>
#include <vector>

#include "Common/BaseData.h"

namespace preview {

struct PagePoint {
    double x = 0;
    double y = 0;
};

// A rectangle of doubles: origin at the smaller coordinates, size >= 0.
struct PageRect {
    double x = 0;
    double y = 0;
    double w = 0;
    double h = 0;
};

// A page's box in page space, whatever its rotation; all zero for a page
// that does not exist.
struct PageBox {
    double x0 = 0;
    double y0 = 0;
    double w = 0;
    double h = 0;
};

// Brings a multiple of 90 into 0..359.
int normalizeRotation(int degrees);

// The rotation a page is shown at: its own rotation plus the extra
// page-image rotation.
int displayedRotation(int ownRotation, int extraRotation);

// The document's own rotation r = R - e, the one the engine reads under.
int ownRotation(int displayed, int extraRotation);

// One quarter turn of a rotation, left (-90) or right (+90), kept in 0..359.
int rotateLeft(int degrees);
int rotateRight(int degrees);

// Engine space <-> page space on a page with box `box` read at rotation r.
PagePoint engineToPage(const nsPDFData::CPoint& engine, const PageBox& box, int r);
nsPDFData::CPoint pageToEngine(const PagePoint& page, const PageBox& box, int r);
PageRect engineRectToPage(const nsPDFData::CLayout& engine, const PageBox& box, int r);
nsPDFData::CLayout pageRectToEngine(const PageRect& page, const PageBox& box, int r);

// Page space to the displayed, rotated space of a page shown at R (origin
// at the displayed page's bottom-left, y up): what the painter's transform
// does to everything drawn over the page.
PagePoint pageToDisplayed(const PagePoint& page, const PageBox& box, int displayed);

// The rectangle two points span.
PageRect spanRect(const PagePoint& a, const PagePoint& b);
nsPDFData::CLayout spanLayout(const nsPDFData::CPoint& a, const nsPDFData::CPoint& b);

// A redraw rectangle grown to whole points plus a margin that covers the
// 2-point outline and the 8-point handles at scale s.
PageRect rectPlusScale(const PageRect& rect, float scale);

// The eight handle centres of a page-space rectangle, in drawing order.
std::vector<PagePoint> handlePoints(const PageRect& rect);

// One segment of a grid's interior lines, engine space.
struct GridSegment {
    nsPDFData::CPoint a;
    nsPDFData::CPoint b;
    bool faint = false;  // the logic table's position across the whole grid
};

// The interior row and column lines of a table grid in drawing order: for
// each interior position, a faint line across the grid, then an opaque one
// along each grid line within 3.5 points of it. Relies on the grid's lines
// being sorted (rows by y, columns by x). Empty without a logic table or
// for an image area.
std::vector<GridSegment> interiorLineSegments(const nsPDFData::CGrid& grid);

// The engine-space area of a cell selection; false when the selection has
// no grid, the grid no logic table, a unit number is negative or names no
// row or column of the table.
bool selectionArea(const nsPDFData::CSelectedCellInfo& selection, nsPDFData::CLayout& area);

// A selection can be merged when it holds two logic cells or more, split
// when one of its logic cells spans more than one unit cell.
bool canMergeCells(const nsPDFData::CSelectedCellInfo& selection);
bool canSplitCells(const nsPDFData::CSelectedCellInfo& selection);

// The line preview of the hovered grid: where a line being added or moved
// is drawn, in page space.
struct LinePreviewInput {
    int mode = 0;                 // draw mode, 3 add horizontal, 4 add vertical, 5 delete
    int extraRotation = 0;        // e of the grid's page
    int r = 0;                    // own rotation of the grid's page
    bool mouseOnLine = false;     // the mouse is on an interior line
    bool mouseDragged = false;    // the button is down and the mouse has moved
    bool moveHorizontal = false;  // the line being moved is horizontal in engine space
    PagePoint mouse;              // the mouse: the move position when adding, the drag position when moving
    PageBox box;                  // the grid's page
};
bool linePreview(const nsPDFData::CGrid& grid, const LinePreviewInput& in, PagePoint& from, PagePoint& to);

}  // namespace preview
