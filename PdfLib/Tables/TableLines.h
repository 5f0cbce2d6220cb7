#pragma once
// Ruling lines and table areas: the first stage of table detection.
//
// Stroked straight segments of the page graphics become horizontal and
// vertical ruling lines; collinear pieces are joined; the lines are split
// into connected areas and every acceptable area becomes a table grid. The
// same file owns the bookkeeping that later takes table borders out of the
// page graphics (whole lines marked, partly covered lines trimmed by ranges).
//
// Ruling lines are the page's own segments (not owned here) or made-up lines
// that a grid owns. All geometry is computed on a line's table rectangle,
// m_tableLine.m_layout.

#include <list>
#include <vector>

#include "Common/BaseData.h"

// Orders for stable list sorts.
bool SortHorilize(const nsPDFData::CLineObject* a, const nsPDFData::CLineObject* b);  // ascending table-rectangle y
bool SortVertical(const nsPDFData::CLineObject* a, const nsPDFData::CLineObject* b);  // ascending table-rectangle x
bool SortGraphHorilize(const nsPDFData::CGraphicsLine* a, const nsPDFData::CGraphicsLine* b);  // ascending box y

// A line the table filter or the grid editor made up (not drawn on the page).
// Caller owns the result; horizontal when w > 2.
nsPDFData::CLineObject* CreateFakeLineObject(float x, float y, float w, float h);

// Appends the page's ruling lines to the two lists, sorted and merged. Returns
// true when graphics is not empty. The image list is not read.
bool PreProcessLines(std::vector<nsPDFData::CGraphicsLine*>& graphics, std::list<nsPDFData::CLineObject*>& hori,
                     std::list<nsPDFData::CLineObject*>& vert, const std::list<nsPDFData::CImage*>& images);
void MergeLines(std::list<nsPDFData::CLineObject*>& lines, bool horizontal);
void MergeFlowLines(std::list<nsPDFData::CLineObject*>& group, bool horizontal);

// Appends the accepted grids, in the order found; the caller owns them. The
// line lists are read, not changed.
void DivideLinesArea(std::list<nsPDFData::CGrid*>& grids, std::list<nsPDFData::CLineObject*>& hori,
                     std::list<nsPDFData::CLineObject*>& vert, std::vector<nsPDFData::CGraphicsLine*>& graphics,
                     const std::list<nsPDFData::CImage*>& images);
// Whether a ruling line of an area stands inside one of its cells: away
// from the area's sides, it meets none of the lines across it (`across`:
// the area's vertical lines for a horizontal one, and the other way round).
bool IsCellRule(const nsPDFData::CLineObject* line, const std::list<nsPDFData::CLineObject*>& across,
                const nsPDFData::CLayout& area);
// A grid for one connected area, or null. Empties the area's line lists.
// Caller owns the result.
nsPDFData::CGrid* FitTableRule(nsPDFData::sLineObjects* area, std::vector<nsPDFData::CGraphicsLine*>& graphics,
                               const std::list<nsPDFData::CImage*>& images);
// Whether the area's rules are a chart's frame and grid rather than a table:
// a curve, a plotted line or a step line inside the area or running through
// it, or a fill inside it (a bar) painted over rules that cross it, or that
// rules cross and whose sides are not on the grid's rules (horis, verts: the
// area's ruling lines). Shapes taken as text decoration do not count.
bool FindDrawing(const nsPDFData::CLayout& area, const std::list<nsPDFData::CLineObject*>& horis,
                 const std::list<nsPDFData::CLineObject*>& verts, std::vector<nsPDFData::CGraphicsLine*>& graphics);
bool FindImage(const nsPDFData::CLayout& area, const std::list<nsPDFData::CImage*>& images);

// Fills an emptied user grid with its borders, made-up copies of the page
// lines inside it and the recorded page lines (page preview).
void GetTableAreaLines(nsPDFData::CGrid* grid, std::list<nsPDFData::CLineObject*>& hori,
                       std::list<nsPDFData::CLineObject*>& vert);
// Records in copy the page lines that the user grid recorded.
void GetTableRealLines(const std::list<nsPDFData::CLineObject*>& hori, const std::list<nsPDFData::CLineObject*>& vert,
                       const nsPDFData::CGrid* userGrid, nsPDFData::CGrid* copy);
bool FindLineInGrid(nsPDFData::CLineObject* line, const nsPDFData::CGrid* grid);
bool IsSameLineObject(nsPDFData::CLineObject* a, nsPDFData::CLineObject* b);

// Marks a line and its merged pieces as table borders.
void MarkTableLine(nsPDFData::CLineObject* line, bool mark);
// Marks the part of a line that lies in a user grid's area: wholly inside it
// becomes a border, partly inside it gets a deletion range.
void MarkTableLineCustomized(nsPDFData::CLineObject* line, const nsPDFData::CLayout& area);
void AddDeleteRangeToLine(nsPDFData::CLineObject* line, float start, float end);

// Removes from the page graphics what became table borders, cell fills or
// text decoration: absorbed graphics, border segments, and the deleted
// ranges of trimmed segments (cut-off pieces become new graphics at the end).
void ClearGraphicsLinesForTable(std::vector<nsPDFData::CGraphicsLine*>& graphics);
// Applies a segment's first deletion range. Returns the same position after
// a whole deletion (the next segment) or an end trim, else the end of the
// graphic's segments, after which the caller looks the segment up again.
std::vector<nsPDFData::CLineObject*>::iterator RemoveDeletedLineRange(
    std::vector<nsPDFData::CLineObject*>::iterator segment, nsPDFData::CGraphicsLine* graphic,
    std::vector<nsPDFData::CGraphicsLine*>& pieces);
// The graphic's box becomes the union of its segments' boxes.
void UpdateGraphLayout(nsPDFData::CGraphicsLine* graphic);
