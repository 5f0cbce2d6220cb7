#pragma once
// Underline, strike-through and highlight are drawn in a PDF as ordinary
// shapes. The text-line filter turns thin stroked lines under or through
// words into underline and strike-through, and filled rectangles behind
// words into highlight colours, marking the shapes it used as absorbed so
// that they are not drawn again. The filled rectangles it finds go back to
// the caller for cell shading.

#include <cstddef>
#include <list>
#include <vector>

#include "Common/BaseData.h"

// The first layout step on a captured page. rectangles belongs to the caller,
// who passes it empty; on return it holds the page's filled rectangles
// (none when linesOnly is set), sorted by top. The shapes stay the page's.
void TextLineFilter(nsPDFData::CTextPage* page, std::vector<nsPDFData::CGraphicsLine*>& rectangles, bool linesOnly);

// The most flows and lines that the drawn lines and fills of one page look
// into for the words they mark. Past it the page's remaining shapes stay
// drawn as they are, not made underlines, strikes or highlights, and the
// page's m_bShapesLeftDrawn is set.
extern const size_t kMostShapeLooksPerPage;
// The filter with a bound of its own on the looks (tests of the bound).
void TextLineFilter(nsPDFData::CTextPage* page, std::vector<nsPDFData::CGraphicsLine*>& rectangles, bool linesOnly,
                    size_t mostLooks);

// The steps of the filter.
void GetTextAttrGraphics(nsPDFData::CTextPage* page, std::list<nsPDFData::CGraphicsLine*>& lines,
                         std::vector<nsPDFData::CGraphicsLine*>& rectangles, bool linesOnly);
void SetLinesForTexts(std::list<nsPDFData::CGraphicsLine*>& lines, nsPDFData::CTextPage* page);
void SetRectanglesForTexts(std::vector<nsPDFData::CGraphicsLine*>& rectangles, nsPDFData::CTextPage* page);
