#pragma once
// The last grouping steps before a page is written: columns, blocks and
// lines for flowing documents (WordFilter) and for slides and spreadsheets
// (PptFilter), with the variants for pages that came from OCR.

#include "Common/BaseData.h"

void WordFilter(nsPDFData::CTextPage* page);
void WordFilterOCR(nsPDFData::CTextPage* page);
void PptFilter(nsPDFData::CTextPage* page);
void PptFilterOCR(nsPDFData::CTextPage* page);

// Moves the tables of the page's grids into the text tree, each as a flow
// holding a block holding the table, and deletes the emptied grids. With
// sizeFonts every table's text first gets one font size.
void PushTableInTextList(nsPDFData::CTextPage* page, bool sizeFonts);
// Gives every word of the table's cells the dominant size of those words.
void SetFontSizeForTable(nsPDFData::CLogicTable* table);
// The dominant size of a line's words: the truncated size that occurs most
// often, the smallest on a tie; 0 without words.
int FindLineMaxFontSize(const nsPDFData::CTextLine* line);
void SetLineFont(nsPDFData::CTextLine* line, int size);
void SetBlockLinesFont(nsPDFData::CTextLine* block, std::list<nsPDFData::CTextBase*>::iterator first,
                       std::list<nsPDFData::CTextBase*>::iterator end, int size);

// Column grouping of flowing documents and of slides.
void CombineWordLines(nsPDFData::CTextPage* page);
void CombinePptLines(nsPDFData::CTextPage* page);
// True when some block of the flow holds a table.
bool HasTable(const nsPDFData::CTextLine* flow);
