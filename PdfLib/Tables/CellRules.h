#pragma once
// Rules drawn inside a table's cells: the blanks of a form that Word draws
// as thin filled bars after a label ("Signature:" and a bar to sign on).
// They meet no rule of the grid (IsCellRule), so they are no part of it;
// each becomes an underlined blank of its own length in the text line it
// ends, which the cell then carries in every writer, as the label does.

#include <list>

#include "Common/BaseData.h"
#include "Common/StringWidthFunc.h"

// Turns the horizontal cell rules of the grid's area (the page's ruling
// lines `hori` that the grid did not take, checked against its vertical
// lines) into underlined blanks on the page: appended to the text line the
// rule continues, or a line of their own. The rule's shapes are marked
// absorbed, so that they are not drawn as well. Returns how many rules
// became blanks.
int KeepCellRules(nsPDFData::CTextPage* page, const nsPDFData::CGrid* grid,
                  const std::list<nsPDFData::CLineObject*>& hori, GetStringWidthFunc measure);
