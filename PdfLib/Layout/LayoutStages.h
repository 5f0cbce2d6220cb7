#pragma once
// The layout stages a page read runs after the captured text, graphics and
// image rectangles have become the page model and before the page's image
// areas are cut out. Which stages run is the output road's choice.

#include <vector>

#include "Common/BaseData.h"
#include "PdfLib/Layout/LayoutOptions.h"

typedef struct fz_context fz_context;
typedef struct fz_page fz_page;

// What the table stage does: nothing unless detectTables is set; then it
// builds the tables inside userGrids (lent, only read) when customized is
// set, else it finds them from the page's ruling lines. A recognised page
// takes tables from userGrids only, turned by the page image's rotation
// (degrees: 0, 90, 180, 270).
struct CTableStageOptions {
    bool detectTables = false;
    bool customized = false;
    std::vector<nsPDFData::CGrid*>* userGrids = nullptr;
    int rotation = 0;
};

// Runs the layout stages the road asks for on the page in place, in their
// order; ocr selects the stages of pages that came from recognition. ctx and
// pdfPage are the library page the page was read from, for its links;
// without them no links are assigned. tables says what the table stage does.
// selection, when given, lists the converted PDF pages in output order, so
// that page jumps target the pages of the output.
void RunLayoutStages(nsPDFData::CTextPage* page, const CLayoutOptions& road, bool ocr, fz_context* ctx = nullptr,
                     fz_page* pdfPage = nullptr, const CTableStageOptions& tables = CTableStageOptions(),
                     const std::vector<int>* selection = nullptr);

// The first stage of a page read from its text, which the page preview also
// takes: every reading given to its base text, as the road asks, and the
// lines of vertical writing joined and put in reading order.
void PlaceReadings(nsPDFData::CTextPage* page, const CLayoutOptions& road);
