#pragma once
// Table filter entry points: a captured page into tables.
//
// Run once per page after the text-line filter, which returns the page's
// filled rectangles, and before the graphics filter:
//   TableFilter            finds tables from the page's ruling lines;
//   TableFilterCustomized  builds tables inside the user's table grids;
//   ClearGraphicsLinesForTable (TableLines.h) then removes from the page
//   graphics what became borders, fills or text decoration.
// Each table becomes a grid appended to page->m_vecTableGrids; the grid owns
// its m_pLogicTable. The words that went into cells leave the page's flows
// and belong to the cell contents.
//
// Ownership of the grids: whoever empties m_vecTableGrids deletes them (the
// page does not). Code that moves a grid's table into the text tree must
// null the grid's m_pLogicTable in the same step, so the table has exactly
// one owner; DeleteTableGrids frees whatever is left.

#include <list>
#include <vector>

#include "Common/BaseData.h"
#include "Common/StringWidthFunc.h"

void TableFilter(nsPDFData::CTextPage* page, std::vector<nsPDFData::CGraphicsLine*>& filledRects);
// userGrids are only read; table building works on copies. rotation is the
// page image's extra rotation in degrees (0, 90, 180, 270).
void TableFilterCustomized(nsPDFData::CTextPage* page, std::vector<nsPDFData::CGraphicsLine*>& filledRects,
                           std::vector<nsPDFData::CGrid*>& userGrids, int rotation);

// Deletes every grid of the page's table-grid list (with any table it still
// owns) and empties the list.
void DeleteTableGrids(nsPDFData::CTextPage* page);

// The builders. mapHeight bounds reads of the shading map. Caller owns the
// result, null when no table could be built.
nsPDFData::CLogicTable* BuildTable(nsPDFData::CGrid* grid, std::list<nsPDFData::CTextBase*>& texts,
                                   GetStringWidthFunc measure, nsPDFData::CTextPage* page,
                                   std::vector<nsPDFData::CGraphicsLine*>& filledRects, unsigned char* shadingMap,
                                   const std::vector<nsPDFData::CColor>& colours, int mapWidth, int mapHeight,
                                   bool userLines, bool withContent, bool anyCount);
nsPDFData::CLogicTable* BuildTableCustomized(nsPDFData::CGrid* grid, std::list<nsPDFData::CTextBase*>& texts,
                                             GetStringWidthFunc measure, nsPDFData::CTextPage* page,
                                             std::vector<nsPDFData::CGraphicsLine*>& filledRects,
                                             unsigned char* shadingMap, const std::vector<nsPDFData::CColor>& colours,
                                             int mapWidth, int mapHeight, bool withContent);
nsPDFData::CLogicTable* RebuildTable(nsPDFData::CGrid* grid, std::list<nsPDFData::CTextBase*>& texts,
                                     GetStringWidthFunc measure, nsPDFData::CTextPage* page,
                                     std::vector<nsPDFData::CGraphicsLine*>& filledRects, unsigned char* shadingMap,
                                     const std::vector<nsPDFData::CColor>& colours, int mapWidth, int mapHeight,
                                     bool withContent);

// Maps a user grid drawn on the page image rotated by rotation degrees back
// onto the page: its area and the rectangles of its own lines.
void TransformTableLayout(const nsPDFData::CLayout& page, int rotation, nsPDFData::CGrid* grid);
// The corners of rect, cut to whole points, rotated inside frame.
void TransformRectangle(const nsPDFData::CLayout& frame, int rotation, nsPDFData::CLayout rect, int& x0, int& y0,
                        int& x1, int& y1);
