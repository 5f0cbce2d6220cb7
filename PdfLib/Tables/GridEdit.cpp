/*
 * Edits a table's grid by adding, moving, deleting, cutting and joining the line objects in its
 * horizontal and vertical lists. The logic table is read for positions and cells but not changed,
 * so after an edit its indices still describe the old grid until the table is rebuilt. A point
 * becomes a boundary index for the remove and move calls. A drag goes through GetSelectedCells,
 * which stores a widened range that merging and splitting then read. Merging cuts lines out of the
 * inside of that range, and splitting draws them back through it.
 */
#include "PdfLib/Tables/GridEdit.h"

#include <algorithm>
#include <cmath>
#include <list>

#include "PdfLib/Tables/TableLines.h"

using nsPDFData::CBaseUnitCellNum;
using nsPDFData::CGrid;
using nsPDFData::CLayout;
using nsPDFData::CLineObject;
using nsPDFData::CLogicTable;
using nsPDFData::CLogicUnitCell;
using nsPDFData::CPoint;
using nsPDFData::CSelectedCellInfo;

namespace {

constexpr float kTol = kGridEditTolerance;

CLayout& Rect(CLineObject* line) { return line->m_tableLine.m_layout; }

// The coordinate across the line's direction. It is a reference into the line's own rectangle, so
// WalkBoundary moves a line by assigning to it.
float& Position(CLineObject* line, bool horizontal) { return horizontal ? Rect(line).pos.y : Rect(line).pos.x; }

// The first and last positions are the table's border and are refused: with 4 positions (3 rows)
// indices 1 and 2 pass, 3 does not. Adding 2 to i instead of subtracting from size() keeps an
// empty vector from wrapping round.
bool IsInterior(const std::vector<float>& positions, int i) {
    return i >= 1 && static_cast<size_t>(i) + 2 <= positions.size();
}

int NearInteriorBoundary(const std::vector<float>& positions, float v) {
    // The first boundary within the tolerance wins, not the nearest: with positions 0, 100, 105,
    // 200 and v = 103 the result is 1, although 105 is closer.
    for (size_t i = 1; i + 1 < positions.size(); ++i)
        if (std::fabs(positions[i] - v) < kTol) return static_cast<int>(i);
    return -1;
}

// The walk over the lines at one boundary: lines closer than the tolerance
// are deleted (remove) or moved to target; the list is sorted first and the
// walk stops after the boundary.
void WalkBoundary(CGrid* grid, bool horizontal, int index, bool remove, float target) {
    const CLogicTable* table = grid ? grid->m_pLogicTable : nullptr;
    if (!table) return;
    const std::vector<float>& positions = horizontal ? table->m_vecRowPos : table->m_vecColPos;
    if (!IsInterior(positions, index)) return;
    const float v = positions[static_cast<size_t>(index)];
    std::list<CLineObject*>& lines = horizontal ? grid->m_lstHoriLines : grid->m_lstVertLines;
    // The early break below relies on the lines standing in order of position.
    lines.sort(horizontal ? SortHorilize : SortVertical);
    for (auto it = lines.begin(); it != lines.end();) {
        const float p = Position(*it, horizontal);
        if (std::fabs(p - v) < kTol) {
            if (remove) {
                delete *it;
                it = lines.erase(it);
                continue;
            }
            // Each near line gets exactly the same target, so pieces at 99 and 101 end up aligned.
            // The walk goes on comparing with the old v, and the table's stored position keeps the
            // old value too.
            Position(*it, horizontal) = target;
        } else if (p > v + kTol) {
            break;
        }
        ++it;
    }
}

// The selected range when it lies inside the table; false for an aborted
// or stale selection, so no position is read out of bounds.
bool SelectedRange(const CLogicTable* table, const CSelectedCellInfo* info, int& r0, int& r1, int& c0, int& c1) {
    // The out parameters may already be filled when the result is false, so callers must not use
    // them then.
    if (!table || !info) return false;
    r0 = info->m_startUnitCell.m_iRowNum;
    c0 = info->m_startUnitCell.m_iColNum;
    r1 = info->m_endUnitCell.m_iRowNum;
    c1 = info->m_endUnitCell.m_iColNum;
    const int rows = static_cast<int>(table->m_vecRowPos.size()) - 1;
    const int cols = static_cast<int>(table->m_vecColPos.size()) - 1;
    // Cells count from 1, so the -1 that marks a corner outside the table fails here. An empty
    // position vector gives -1 rows or columns, and no range can pass that.
    return r0 >= 1 && c0 >= 1 && r0 <= r1 && c0 <= c1 && r1 <= rows && c1 <= cols;
}

// Start and end of a line along its direction.
float Start(CLineObject* line, bool horizontal) { return horizontal ? Rect(line).pos.x : Rect(line).pos.y; }
float End(CLineObject* line, bool horizontal) {
    return horizontal ? Rect(line).pos.x + Rect(line).siz.sx : Rect(line).pos.y + Rect(line).siz.sy;
}
// Changes the extent along the line only; its position across and its thickness stay.
void SetSpan(CLineObject* line, bool horizontal, float start, float end) {
    if (horizontal) {
        Rect(line).pos.x = start;
        Rect(line).siz.sx = end - start;
    } else {
        Rect(line).pos.y = start;
        Rect(line).siz.sy = end - start;
    }
}
// The new piece takes its position across and its thickness from the line it is cut from, so both
// halves stay on the same boundary.
CLineObject* MadeUp(CLineObject* like, bool horizontal, float start, float end) {
    const CLayout& r = Rect(like);
    return horizontal ? CreateFakeLineObject(start, r.pos.y, end - start, r.siz.sy)
                      : CreateFakeLineObject(r.pos.x, start, r.siz.sx, end - start);
}

// Merging along one direction: the lines strictly between lo and hi (across
// them) lose their part between a and b (along them).
void CutLinesInRange(std::list<CLineObject*>& lines, bool horizontal, float lo, float hi, float a, float b) {
    lines.sort(horizontal ? SortHorilize : SortVertical);
    for (auto it = lines.begin(); it != lines.end();) {
        CLineObject* line = *it;
        const float p = Position(line, horizontal);
        // Lines on the range's own border are kept. With lo = 100 and hi = 160 a line at 103 is
        // passed over, one at 130 is cut, and one at 157 ends the walk.
        if (p < lo + kTol) {
            ++it;
            continue;
        }
        if (p > hi - kTol) break;
        const float s = Start(line, horizontal), e = End(line, horizontal);
        // A line that reaches into the range by less than the tolerance counts as lying outside
        // it.
        if (e < a + kTol || s > b - kTol) {
            ++it;
        } else if (s >= a - kTol && e <= b + kTol) {
            delete line;
            it = lines.erase(it);
        } else if (s < a - kTol && e <= b + kTol) {
            SetSpan(line, horizontal, s, a);
            ++it;
        } else if (s >= a - kTol) {
            // The earlier tests leave only lines running past b here, so the part after b remains.
            SetSpan(line, horizontal, b, e);
            ++it;
        } else {
            // The line runs past both ends: with a = 100 and b = 200 a line from 50 to 300 becomes
            // a new piece 50 to 100 and keeps 200 to 300 itself. The new piece goes in before the
            // iterator, so this walk does not meet it again.
            lines.insert(it, MadeUp(line, horizontal, s, a));
            SetSpan(line, horizontal, b, e);
            ++it;
        }
    }
}

// Splitting at one boundary v: the pieces ending at a and starting at b are
// joined, or a line from a to b is made up.
void JoinLinesAtBoundary(std::list<CLineObject*>& lines, bool horizontal, float v, float a, float b) {
    lines.sort(horizontal ? SortHorilize : SortVertical);
    auto it = lines.begin();
    // The end iterator stands for "not found".
    auto firstPiece = lines.end(), secondPiece = lines.end();
    for (; it != lines.end(); ++it) {
        const float p = Position(*it, horizontal);
        if (p < v - kTol) continue;
        if (p > v + kTol) break;
        // The first piece lies before the range and ends at a; the second lies after it and starts
        // at b. Just the first match of each kind is used.
        if (firstPiece == lines.end() && std::fabs(End(*it, horizontal) - a) < kTol)
            firstPiece = it;
        else if (secondPiece == lines.end() && std::fabs(Start(*it, horizontal) - b) < kTol)
            secondPiece = it;
        if (firstPiece != lines.end() && secondPiece != lines.end()) break;
    }
    const bool hasFirst = firstPiece != lines.end(), hasSecond = secondPiece != lines.end();
    if (!hasFirst && !hasSecond) {
        // With no piece found the loop stopped at the first line beyond the boundary, or at the
        // end, so inserting there keeps the list in order of position. The made-up line is 1 point
        // thick.
        lines.insert(it, horizontal ? CreateFakeLineObject(a, v, b - a, 1) : CreateFakeLineObject(v, a, 1, b - a));
    } else if (hasFirst && !hasSecond) {
        SetSpan(*firstPiece, horizontal, Start(*firstPiece, horizontal), b);
    } else if (!hasFirst) {
        SetSpan(*secondPiece, horizontal, a, End(*secondPiece, horizontal));
    } else {
        // Both sides exist: pieces 50 to 100 and 200 to 300 become one line from 50 to 300, the
        // reverse of the cut in CutLinesInRange. The start of the first piece has to be read
        // before that piece is deleted.
        SetSpan(*secondPiece, horizontal, Start(*firstPiece, horizontal), End(*secondPiece, horizontal));
        delete *firstPiece;
        lines.erase(firstPiece);
    }
}

}  // namespace

void AddGridLine(CGrid* grid, float x, float y, float w, float h) {
    if (!grid || !grid->m_pLogicTable) return;
    CLineObject* line = CreateFakeLineObject(x, y, w, h);
    if (w > 2) {
        grid->m_lstHoriLines.push_back(line);
        grid->m_lstHoriLines.sort(SortHorilize);
    } else {
        grid->m_lstVertLines.push_back(line);
        grid->m_lstVertLines.sort(SortVertical);
    }
}

// The line is matched by its pointer. One that is in neither list is not deleted; after a
// successful call the caller's pointer is dead.
void DeleteGridLine(CGrid* grid, CLineObject* line) {
    if (!grid || !grid->m_pLogicTable || !line) return;
    for (std::list<CLineObject*>* lines : {&grid->m_lstHoriLines, &grid->m_lstVertLines}) {
        auto it = std::find(lines->begin(), lines->end(), line);
        if (it == lines->end()) continue;
        lines->erase(it);
        delete line;
        return;
    }
}

int GetHorilizeRowPos(const CGrid* grid, float x, float y) {
    const CLogicTable* table = grid ? grid->m_pLogicTable : nullptr;
    if (!table) return -1;
    const CLayout& t = table->m_layout;
    if (x < t.pos.x || x > t.pos.x + t.siz.sx) return -1;
    // The table's outer border is never returned, so a result other than -1 is a valid index for
    // RemoveRow and MoveHorilizeLine as long as the table stays the same.
    return NearInteriorBoundary(table->m_vecRowPos, y);
}

int GetVerticalColPos(const CGrid* grid, float x, float y) {
    const CLogicTable* table = grid ? grid->m_pLogicTable : nullptr;
    if (!table) return -1;
    const CLayout& t = table->m_layout;
    if (y < t.pos.y || y > t.pos.y + t.siz.sy) return -1;
    return NearInteriorBoundary(table->m_vecColPos, x);
}

// The target of 0 goes unused when lines are removed.
void RemoveRow(CGrid* grid, int row) { WalkBoundary(grid, true, row, true, 0); }
void RemoveColumn(CGrid* grid, int column) { WalkBoundary(grid, false, column, true, 0); }
void MoveHorilizeLine(CGrid* grid, int row, float y) { WalkBoundary(grid, true, row, false, y); }
void MoveVerticalLine(CGrid* grid, int column, float x) { WalkBoundary(grid, false, column, false, x); }

CBaseUnitCellNum FindUnitCell(const CLogicTable* table, CPoint p) {
    CBaseUnitCellNum result;
    if (!table || table->m_vecRowPos.size() < 2 || table->m_vecColPos.size() < 2) return result;
    int row = -1, col = -1;
    // A point exactly on a boundary belongs to the row above it. With positions 100, 120, 140, y =
    // 120 gives row 1, y = 121 row 2 and y = 150 none. Columns work the same way.
    for (size_t r = 1; r < table->m_vecRowPos.size(); ++r)
        if (p.y <= table->m_vecRowPos[r]) {
            row = static_cast<int>(r);
            break;
        }
    for (size_t k = 1; k < table->m_vecColPos.size(); ++k)
        if (p.x <= table->m_vecColPos[k]) {
            col = static_cast<int>(k);
            break;
        }
    if (row < 0 || col < 0) return result;
    result.m_iRowNum = row;
    result.m_iColNum = col;
    return result;
}

CLogicUnitCell* FindLogicCell(const CLogicTable* table, int row, int col) {
    if (!table) return nullptr;
    for (CLogicUnitCell* cell : table->m_vecCells)
        if (cell && cell->m_firstRow <= row && row <= cell->m_lastRow && cell->m_firstCol <= col &&
            col <= cell->m_lastCol)
            return cell;
    return nullptr;
}

void FindUnitCellsInLogicCells(const CLogicTable* table, CBaseUnitCellNum& start, CBaseUnitCellNum& end,
                               std::vector<CLogicUnitCell*>& cells) {
    // The loops run over the range as it came in, while start and end widen. Base cells reached by
    // the widening are not visited in this pass, which is why GetSelectedCells repeats the call.
    const CBaseUnitCellNum from = start, to = end;
    for (int r = from.m_iRowNum; r <= to.m_iRowNum; ++r)
        for (int k = from.m_iColNum; k <= to.m_iColNum; ++k) {
            CLogicUnitCell* cell = FindLogicCell(table, r, k);
            if (!cell) continue;
            start.m_iRowNum = std::min(start.m_iRowNum, cell->m_firstRow);
            start.m_iColNum = std::min(start.m_iColNum, cell->m_firstCol);
            end.m_iRowNum = std::max(end.m_iRowNum, cell->m_lastRow);
            end.m_iColNum = std::max(end.m_iColNum, cell->m_lastCol);
            // The list is also kept from one pass to the next, so this check stops cells of an
            // earlier pass from being added twice.
            if (std::find(cells.begin(), cells.end(), cell) == cells.end()) cells.push_back(cell);
        }
}

void GetSelectedCells(CGrid* grid, CSelectedCellInfo* info) {
    const CLogicTable* table = grid ? grid->m_pLogicTable : nullptr;
    if (!table || !info) return;
    info->m_vecLogicCells.clear();
    // The drag may run in any direction, so its corners are put in order first.
    const CPoint topLeft{std::min(info->m_ptStart.x, info->m_ptEnd.x), std::min(info->m_ptStart.y, info->m_ptEnd.y)};
    const CPoint bottomRight{std::max(info->m_ptStart.x, info->m_ptEnd.x),
                             std::max(info->m_ptStart.y, info->m_ptEnd.y)};
    info->m_startUnitCell = FindUnitCell(table, topLeft);
    info->m_endUnitCell = FindUnitCell(table, bottomRight);
    // The negative numbers stay in the range, and SelectedRange later refuses it for merging and
    // splitting.
    if (info->m_startUnitCell.m_iRowNum < 0 || info->m_startUnitCell.m_iColNum < 0 ||
        info->m_endUnitCell.m_iRowNum < 0 || info->m_endUnitCell.m_iColNum < 0)
        return;
    // Widening can reach further cells. If row 1 is selected and one of its cells covers rows 1 to
    // 2, the next pass looks at row 2; a cell there covering rows 2 to 3 widens the range again.
    // It ends because the range only grows and cannot pass the outermost cells.
    for (;;) {
        CBaseUnitCellNum start = info->m_startUnitCell, end = info->m_endUnitCell;
        FindUnitCellsInLogicCells(table, start, end, info->m_vecLogicCells);
        const bool grew = start.m_iRowNum != info->m_startUnitCell.m_iRowNum ||
                          start.m_iColNum != info->m_startUnitCell.m_iColNum ||
                          end.m_iRowNum != info->m_endUnitCell.m_iRowNum ||
                          end.m_iColNum != info->m_endUnitCell.m_iColNum;
        info->m_startUnitCell = start;
        info->m_endUnitCell = end;
        if (!grew) break;
    }
}

void MergeSelectedCells(CGrid* grid, CSelectedCellInfo* info) {
    int r0, r1, c0, c1;
    if (!grid || !SelectedRange(grid->m_pLogicTable, info, r0, r1, c0, c1)) return;
    const CLogicTable* table = grid->m_pLogicTable;
    // Column c lies between positions c - 1 and c, so these four values are the outer edges of the
    // selection.
    const float L = table->m_vecColPos[c0 - 1], R = table->m_vecColPos[c1];
    const float T = table->m_vecRowPos[r0 - 1], B = table->m_vecRowPos[r1];
    if (r0 < r1) CutLinesInRange(grid->m_lstHoriLines, true, T, B, L, R);
    if (c0 < c1) CutLinesInRange(grid->m_lstVertLines, false, L, R, T, B);
}

void MergeSelectedRows(CGrid*, CSelectedCellInfo*) {}

void SplitSelectedCells(CGrid* grid, CSelectedCellInfo* info) {
    int r0, r1, c0, c1;
    if (!grid || !SelectedRange(grid->m_pLogicTable, info, r0, r1, c0, c1)) return;
    const std::vector<float> rows = grid->m_pLogicTable->m_vecRowPos, cols = grid->m_pLogicTable->m_vecColPos;
    const float L = cols[c0 - 1], R = cols[c1], T = rows[r0 - 1], B = rows[r1];
    // Just the boundaries inside the selection are drawn, each across its full width or height; a
    // selection of one base cell changes nothing.
    for (int i = r0; i < r1; ++i) JoinLinesAtBoundary(grid->m_lstHoriLines, true, rows[i], L, R);
    for (int j = c0; j < c1; ++j) JoinLinesAtBoundary(grid->m_lstVertLines, false, cols[j], T, B);
}
