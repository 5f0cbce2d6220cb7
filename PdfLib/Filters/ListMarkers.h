#pragma once
// Line starts that begin a paragraph whatever the gaps and widths say: a list
// marker, the next number of a numbered listing, an author's or an entry's
// name in capitals or bold after a short line. Used by the paragraph
// building.

#include <vector>

#include "Common/BaseData.h"
#include "Common/StringWidthFunc.h"
#include "PdfLib/Filters/ParagraphPage.h"

// The line starts with a list marker standing apart from the text after it.
bool StartsWithListMarker(const nsPDFData::CTextLine& line);
// The line's only tab gap (as the line measuring counted its gaps) is the
// one after a list marker at its start: the list's own tab, not a column.
bool TabOnlyAfterListMarker(const nsPDFData::CTextLine& line);

// prev and q start with line numbers, q's one more than prev's (a numbered
// listing): each line stands alone.
bool ContinuesLineNumbers(const nsPDFData::CTextLine& prev, const nsPDFData::CTextLine& q);

// q, set in capitals or bold, starts at the left edge of its block (lines)
// after prev, a line that q's first word would have fitted on within the
// block's widest line: an author, an entry, a new item.
bool StartsItemAfterShortLine(const std::vector<nsPDFData::CTextLine*>& lines, const nsPDFData::CTextLine& prev,
                              const nsPDFData::CTextLine& q, GetStringWidthFunc measure, const CParagraphPage& page);
