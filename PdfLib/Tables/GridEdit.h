#pragma once
// Grid editing on the page preview: lines added, moved and deleted, whole
// row or column boundaries removed, cells selected, merged and split.
//
// Every operation changes only the grid's own lines (their table
// rectangles); RebuildTableArea (PreviewTables.h) then rebuilds the cells.
// Rows and columns are those of the grid's current table, counted from 1; a
// boundary index i names row (column) position i, the line between row i
// and row i + 1. Positions are page points. Near means closer than 3.5.
// Calls on a grid without a table, with a boundary that is not interior, or
// with a selection outside the table change nothing.

#include <vector>

#include "Common/BaseData.h"

// The nearness of a boundary throughout the grid editor.
constexpr float kGridEditTolerance = 3.5f;

// A made-up line with that rectangle joins the horizontal list when w > 2,
// else the vertical list; the list is re-sorted.
void AddGridLine(nsPDFData::CGrid* grid, float x, float y, float w, float h);
// Removes the line from the grid list that holds it and deletes it.
void DeleteGridLine(nsPDFData::CGrid* grid, nsPDFData::CLineObject* line);
// The first interior row boundary near y, when x lies within the table's
// width; else -1. GetVerticalColPos is the same for columns.
int GetHorilizeRowPos(const nsPDFData::CGrid* grid, float x, float y);
int GetVerticalColPos(const nsPDFData::CGrid* grid, float x, float y);
// Deletes (moves) every horizontal or vertical line at boundary i. A move
// leaves the list order as it was.
void RemoveRow(nsPDFData::CGrid* grid, int row);
void RemoveColumn(nsPDFData::CGrid* grid, int column);
void MoveHorilizeLine(nsPDFData::CGrid* grid, int row, float y);
void MoveVerticalLine(nsPDFData::CGrid* grid, int column, float x);

// The base cell holding p; (-1, -1) below or right of the table. A point
// above or left of the table falls into row or column 1.
nsPDFData::CBaseUnitCellNum FindUnitCell(const nsPDFData::CLogicTable* table, nsPDFData::CPoint p);
// The first cell covering base cell (row, col), or null.
nsPDFData::CLogicUnitCell* FindLogicCell(const nsPDFData::CLogicTable* table, int row, int col);
// Widens the range to the cells its base cells belong to, adding each cell
// met to cells unless it is listed.
void FindUnitCellsInLogicCells(const nsPDFData::CLogicTable* table, nsPDFData::CBaseUnitCellNum& start,
                               nsPDFData::CBaseUnitCellNum& end, std::vector<nsPDFData::CLogicUnitCell*>& cells);
// The range between the two drag points, widened until it holds whole cells.
// A corner outside the table leaves a negative number in the range.
void GetSelectedCells(nsPDFData::CGrid* grid, nsPDFData::CSelectedCellInfo* info);
void MergeSelectedCells(nsPDFData::CGrid* grid, nsPDFData::CSelectedCellInfo* info);
// Changes nothing.
void MergeSelectedRows(nsPDFData::CGrid* grid, nsPDFData::CSelectedCellInfo* info);
void SplitSelectedCells(nsPDFData::CGrid* grid, nsPDFData::CSelectedCellInfo* info);
