#pragma once
// Logic cells and cell text: the third stage of table building.
//
// Walks the base cells of a lattice row by row and grows each base cell not
// yet covered into a logic cell: downwards while the grid lines between the
// rows do not really separate them, to the right while the column lines do
// not, or while its text spills over. On the way the text copies of the
// table area move into the cells, cut at column and row boundaries.

#include <list>
#include <vector>

#include "Common/BaseData.h"

// Fills table->m_vecCells. With withContent each cell keeps its text (whose
// words it then owns) and gets borders and fill; without, cells keep only
// their extent. mapHeight bounds reads of the shading map.
void DivideLogicCells(nsPDFData::CLogicTable* table, std::list<nsPDFData::CTextBase*>& texts, nsPDFData::CGrid* grid,
                      nsPDFData::CTextPage* page, std::vector<nsPDFData::CGraphicsLine*>& filledRects,
                      unsigned char* shadingMap, const std::vector<nsPDFData::CColor>& colours, int mapWidth,
                      int mapHeight, bool withContent);
void DivideLogicCellFromBaseCell(nsPDFData::CLogicTable* table, std::vector<std::vector<bool> >& covered,
                                 unsigned long row, unsigned long col, std::list<nsPDFData::CTextBase*>& texts,
                                 nsPDFData::CGrid* grid, std::vector<nsPDFData::CGraphicsLine*>& filledRects,
                                 unsigned char* shadingMap, const std::vector<nsPDFData::CColor>& colours, int mapWidth,
                                 int mapHeight, bool withContent);

// Separator tests on the grid's own lines (sorted).
bool NeedCombineRowByMiddleLines(float a, float b, float left, float right, nsPDFData::CGrid* grid);
bool NeedCombineColumnByMiddleLines(float top, float bottom, float m1, float m2, nsPDFData::CGrid* grid);
bool NeedCutTextLineByMiddleLines(float top, float bottom, float left, float right, nsPDFData::CGrid* grid);

// The table flows whose height range meets base row row (1-based), added to
// flows unless present.
void GetTextFlowInBaseCell(const nsPDFData::CLogicTable* table, unsigned long row, unsigned long col,
                           std::list<nsPDFData::CTextBase*>& texts, std::vector<nsPDFData::CTextBase*>& flows);
// Moves the flow's text that lies in one base cell into cellBlocks.
void GetTextBlocksInBaseCell(nsPDFData::CTextLine* flow, float left, float right, float top, float bottom,
                             float& maxBottom, float& maxRight, std::list<nsPDFData::CTextBase*>& cellBlocks,
                             nsPDFData::CGrid* grid, bool cut);
// The part of block left of x as a new block, or null. Caller owns the result.
nsPDFData::CTextLine* CutTextLinesInNewBlock(nsPDFData::CTextLine* block, float x);
// One block holding the blocks of every list, or null. Caller owns the result.
nsPDFData::CTextLine* MergeFlowsBlocks(std::vector<std::list<nsPDFData::CTextBase*> >& blocksPerFlow);
// Marks the content's words as cell words and makes the content their owner.
void MarkUnitCellTextWordsForTable(nsPDFData::CTextBase* content);
