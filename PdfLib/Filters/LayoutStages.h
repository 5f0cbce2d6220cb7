#pragma once
// The layout stages a page read runs after the captured text, graphics and
// image rectangles have become the page model and before the page's image
// areas are cut out. Which stages run depends on the output type.

#include "Common/BaseData.h"

typedef struct fz_context fz_context;
typedef struct fz_page fz_page;

// Runs the layout stages of the output type (nsPDFData::EFileType) on the
// page in place. wordOption is the Word layout option (nsPDFData::EWordOption)
// and matters only for the Word, RTF and Word 97 types; ocr selects the
// stages of pages that came from recognition. ctx and pdfPage are the
// library page the page was read from, for its links; without them no links
// are assigned.
void RunLayoutStages(nsPDFData::CTextPage* page, int outputType, int wordOption, bool ocr,
                     fz_context* ctx = nullptr, fz_page* pdfPage = nullptr);
