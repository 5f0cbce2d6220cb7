#pragma once
// The cells of one table as the Pages writers write them: which gridline
// segments get a border style of their own (the first cell to claim a
// segment), the style of every cell, and each cell's text and merges handed
// to the table model.

#include <functional>
#include <string>

#include "Common/BaseData.h"
#include "IWorkLib/IWorkGenerate/TableXml.h"
#include "PagesLib/PagesGenerate/PageStyleSheetHelper.h"

namespace nsPagesWriter {

// The text of a cell's content node.
using CellTextFunc = std::function<std::wstring(nsPDFData::CTextLine& content, const nsPDFData::CLogicUnitCell& cell)>;

// Feeds every cell of table inside the grid to helper and returns the border
// and cell styles made, in cell order; identifiers end in tableNumber-cell.
// reReferenceHorizontal: a cell whose edge made its style hands it to the
// horizontal segments an earlier cell claimed as well.
std::wstring WriteTableCells(const nsPDFData::CLogicTable& table, nsIWork::CTableXml& helper,
                             const CPageStyleSheetHelepr& styles, int tableNumber, bool reReferenceHorizontal,
                             const CellTextFunc& cellText);

}  // namespace nsPagesWriter
