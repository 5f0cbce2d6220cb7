#pragma once
// Cell borders, shading and cell text.
//
// Each side of a logic cell takes the dash kind, colour and width of the
// drawn ruling line along it; the cell takes a fill colour when a single
// filled-rectangle colour covers its inside. Fill colours come from a
// page-wide shading map painted from the page's filled rectangles.

#include <cstddef>
#include <list>
#include <vector>

#include "Common/BaseData.h"

// The shading map covers at most this many points in each direction (200
// inches); a larger page is mapped up to that size only, so the map never
// grows without bound.
constexpr int kMaxShadingMapPoints = 14400;

// The map size for a page extent: the extent truncated to whole points and
// capped, plus one.
int ShadingMapSize(float pageExtent);

// Paints the filled rectangles into a new mapWidth × mapHeight map of colour
// indexes (index i stands for colours[i - 1]; 0 means no rectangle) and
// sorts the rectangles by top. Null when there are no rectangles. The sizes
// are clamped to 1..kMaxShadingMapPoints + 1. Caller owns the result (array
// delete). Only 255 colours fit in a byte: a rectangle of a further colour
// clears its area, so cells under it get no fill rather than a wrong one.
unsigned char* ProcessFilledRectangles(std::vector<nsPDFData::CColor>& colours,
                                       std::vector<nsPDFData::CGraphicsLine*>& filledRects, int mapWidth,
                                       int mapHeight);
// 1-based index of the first equal colour, 0 when absent.
int FindColorInTable(const std::vector<nsPDFData::CColor>& colours, nsPDFData::CColor colour);

// Gives a cell the borders of the drawn lines along its sides and, with a
// shading map, the fill colour behind it; filled rectangles used as fill are
// absorbed. Reads outside the mapWidth × mapHeight map count as no fill.
void SetLogicUnitCellAttr(nsPDFData::CLogicTable* table, nsPDFData::CLogicUnitCell* cell, nsPDFData::CGrid* grid,
                          std::vector<nsPDFData::CGraphicsLine*>& filledRects, unsigned char* shadingMap,
                          const std::vector<nsPDFData::CColor>& colours, int mapWidth, int mapHeight);

// No cell shading hides what the page paints after it: a fill the table
// took (fills) that a later shape of the page overlaps, other than the
// grid's own rules, goes back to the page's drawings, and the cells over it
// lose their fill. graphics: the page's shapes.
void KeepLaterPaintVisible(nsPDFData::CLogicTable* table, const nsPDFData::CGrid* grid,
                           const std::vector<nsPDFData::CGraphicsLine*>& fills,
                           const std::vector<nsPDFData::CGraphicsLine*>& graphics);

// The drawn piece of a vertical line at height y (or of a horizontal line at
// x), or null when only a made-up line runs there.
nsPDFData::CLineObject* FindHorilizeSubLine(nsPDFData::CLineObject* verticalLine, float y);
nsPDFData::CLineObject* FindVerticalSubLine(nsPDFData::CLineObject* horizontalLine, float x);

void SetUnitCellLeftBorderAttr(nsPDFData::CLineObject* line, nsPDFData::CLogicUnitCell* cell, float y);
void SetUnitCellRightBorderAttr(nsPDFData::CLineObject* line, nsPDFData::CLogicUnitCell* cell, float y);
void SetUnitCellTopBorderAttr(nsPDFData::CLineObject* line, nsPDFData::CLogicUnitCell* cell, float x);
void SetUnitCellBottomBorderAttr(nsPDFData::CLineObject* line, nsPDFData::CLogicUnitCell* cell, float x);

// Deletes the table texts (copies sharing the page's words) and takes the
// words that went into cells (sequence number below 0) off the page's text;
// lines, blocks and flows left empty are deleted.
void ClearTextsForTable(std::list<nsPDFData::CTextBase*>& tableTexts, std::list<nsPDFData::CTextBase*>& pageTexts);
// Deletes every node of the list and empties it.
void ClearTexts(std::list<nsPDFData::CTextBase*>& texts);
