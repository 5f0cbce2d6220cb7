#pragma once
// Tables for the page preview: the lattice and merged cells only, no cell
// text, borders or fill, and the page's text stays as it is.
//
// The page keeps its ruling lines (m_lstHoriLines, m_lstVertLines) for its
// whole life, so repeated calls on one cached page extract them once. The
// grids these functions fill point into those lists: a grid must be deleted
// before the page it was recognised on.

#include "Common/BaseData.h"

// Detects every ruled table of the page. Each one becomes a new grid with
// the page's m_pageNum, appended to page->m_vecTableGrids; whoever empties
// that list deletes the grids.
void RecognizeTableFilter(nsPDFData::CTextPage* page);
// Rebuilds one user grid from the page's ruling lines inside its area: its
// own lines and its table are replaced. The grid stays the caller's.
void RecognizeTableArea(nsPDFData::CTextPage* page, nsPDFData::CGrid* grid);
// Rebuilds the cells of an edited grid from its own lines in their list
// order. Returns the new table, also stored in the grid (which owns it), or
// null when the grid has neither lines nor text inside.
nsPDFData::CLogicTable* RebuildTableArea(nsPDFData::CTextPage* page, nsPDFData::CGrid* grid);
