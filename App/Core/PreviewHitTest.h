#pragma once
// What lies under the pointer on the page preview: the grid, and which of
// its corners, edges or inside; and the entries of the preview's context
// menu.

#include <list>
#include <vector>

#include "App/Core/PreviewGeometry.h"

namespace preview {

// The platform's point-in-rectangle test: x <= px < x + w, y <= py < y + h;
// an empty rectangle holds nothing.
bool rectContains(const PageRect& rect, double px, double py);

// The 8-point square centred on a corner.
PageRect pointRegion(const nsPDFData::CPoint& p);
// The 8-point band centred on a vertical (|a.x - b.x| < 0.1) or horizontal edge.
PageRect lineRegion(const nsPDFData::CPoint& a, const nsPDFData::CPoint& b);

// Hit positions: 3 * column + row + 1, each 0 low, 1 middle, 2 high in
// engine space; 0 off the grid.
struct GridHit {
    int position = 0;
    bool setsOffset = false;  // offset is set (every hit but 0)
    bool setsStable = false;  // stable corner is set (corners and edges)
    nsPDFData::CPoint offset;  // added to the pointer to keep the grabbed corner or edge under it
    nsPDFData::CPoint stable;  // the corner or edge that stays while resizing
};

// The hit position of an engine point on a grid. `pageUnderPointer` is the
// page the pointer is over (-1 for none); another page than the grid's is 0.
GridHit hitPosition(const nsPDFData::CGrid& grid, int pageUnderPointer, const nsPDFData::CPoint& engine);

// The first grid of page n whose rectangle, grown by 4 points all round,
// holds the engine point; null when none.
nsPDFData::CGrid* gridUnderPoint(const std::list<nsPDFData::CGrid*>& grids, int page,
                                 const nsPDFData::CPoint& engine);

// The preview's tools; the mode tools are the five that choose a draw mode.
enum class Tool {
    Detect, DrawTable, DrawImage, AddHoriLine, AddVertLine, DeleteLine,
    Split, Merge, Delete, RotateLeft, RotateRight, Clear, Help,
};

struct ToolState {
    bool enabled = false;
    bool selected = false;  // mode tools only
    bool hidden = false;
};

struct MenuEntry {
    bool separator = false;
    Tool tool = Tool::Detect;
    bool enabled = false;
    bool checked = false;
};

// The context menu, built afresh on every request: each entry enabled as
// its button, mode entries checked as their button is selected; the rotate
// entries only while Rotate left is shown. Clear and Help have none.
std::vector<MenuEntry> contextMenuEntries(const ToolState (&tools)[13]);

}  // namespace preview
