#pragma once
// Table frame and base cells: the second stage of table building.
//
// Works on one grid at a time: takes copies of the page text inside the
// grid, regroups them so that one flow stands for one table row and one
// block for one cell column, completes the grid's own lines so that every
// line ends on a perpendicular one, and lays the lattice of base cells.
// With few lines, rows and columns are inferred from the gaps in the text.

#include <list>
#include <vector>

#include "Common/BaseData.h"
#include "Common/StringWidthFunc.h"

// Appends a copy (sharing the words) of every page flow inside the area
// grown by 3. The caller owns the copies.
void GetTableAreaText(std::list<nsPDFData::CTextBase*>& texts, nsPDFData::CTextPage* page, nsPDFData::CLayout area);
// Joins flows that overlap in height; parts flows that only touch.
void DivideTextFlow(std::list<nsPDFData::CTextBase*>& texts, GetStringWidthFunc measure);
// Joins the blocks of each flow that overlap in width.
void DivideTextBlock(std::list<nsPDFData::CTextBase*>& texts);
// Rebuilds groups of flows that share their column gaps as one flow with one
// block per column, and narrows columnGaps (owned rectangles) to the gaps
// every flow shares.
void CombineFlows(std::list<nsPDFData::CTextBase*>& texts, const nsPDFData::CLayout& area,
                  std::vector<nsPDFData::CLayout*>& columnGaps);
void GetTableSameWhite(std::vector<nsPDFData::CLayout*>& columnGaps, nsPDFData::CTextLine* flow);

// Removes grid lines that end on nothing and closes free ends with made-up
// lines.
void BuildTableLines(nsPDFData::CGrid* grid);

// The lattice of base cells, or null when the grid has too few positions.
// Caller owns the result.
nsPDFData::CLogicTable* DivideBaseCells(std::list<nsPDFData::CTextBase*>& texts, nsPDFData::CGrid* grid,
                                        std::vector<nsPDFData::CLayout*>& columnGaps, bool userLines, bool anyCount);
bool IsXPosValid(float x, const std::vector<float>& colPos, const std::list<nsPDFData::CTextBase*>& texts);
// The lattice straight from the grid's lines, without inference. Caller owns
// the result.
nsPDFData::CLogicTable* ReDivideBaseCells(std::list<nsPDFData::CTextBase*>& texts, nsPDFData::CGrid* grid);
