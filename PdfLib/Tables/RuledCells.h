#pragma once
// The cells of a page's ruled tables, for the writers that rebuild cells
// from where the text stands: there the lines of text inside one ruled cell
// are that cell's value, and the cells of one grid row are one sheet row.
//
// The tables are found as the page preview finds them (the lattice and the
// merged cells, no cell text); a cell counts when a drawn ruling line runs
// along each of its four sides. The page's text and table grids stay as
// they were; its ruling lines are extracted once, as for the preview.

#include <vector>

#include "Common/BaseData.h"

// The ruled cells of the page, each as its rectangle, in the order of the
// tables and, within a table, row by row.
std::vector<nsPDFData::CLayout> FindRuledCells(nsPDFData::CTextPage* page);
