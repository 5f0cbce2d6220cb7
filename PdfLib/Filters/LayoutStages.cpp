#include "PdfLib/Filters/LayoutStages.h"

#include "PdfLib/Filters/ParagraphFilter.h"
#include "PdfLib/Filters/TextFilter.h"

using namespace nsPDFData;

namespace {

// Recognised pages: their tables were built from the user's grids by the
// OCR road itself; only the grouping differs.
void RunOcrStages(CTextPage* page, int outputType) {
    switch (outputType) {
        case ftDocx:
        case ftRtf:
        case ftDoc:
        case ftPages:
        case ftNumbers:
        case ftKeynote:
            WordFilterOCR(page);
            break;
        case ftPptx:
        case ftXlsx:
        case ftCsv:
            PptFilterOCR(page);
            break;
        default:
            break;
    }
}

}  // namespace

void RunLayoutStages(CTextPage* page, int outputType, int wordOption, bool ocr) {
    if (page == nullptr) return;
    if (ocr) {
        RunOcrStages(page, outputType);
        return;
    }

    // Stage 1, for every type but plain text (5) and the types without a
    // writer (6, 7, 8): text-line attributes, then tables, then the clean-up
    // of table graphics. FIXME: not built yet. Here go, in this order:
    //   TextLineFilter(page, filledRects, false);
    //   if detectTables: TableFilterCustomized(page, filledRects, grids, 0)
    //                    when the user drew the tables, else TableFilter(page, filledRects);
    //   ClearGraphicsLinesForTable(page->m_vecGraphics);

    // Stage 2, for every type: graphics and image clean-up, then links.
    // FIXME: not built yet. Here go, in this order:
    //   GraphicsFilter(page);
    //   SetLinks(pdfPage, page);

    // Stage 3: grouping of words by output type.
    switch (outputType) {
        case ftDocx:
        case ftRtf:
        case ftDoc:
            // Text-box layout (option 3) keeps the captured flows.
            if (wordOption == woFlow || wordOption == woBlack) {
                WordFilter(page);
                ParagraphFilter(page, true);
            }
            break;
        case ftPptx:
        case ftXlsx:
        case ftCsv:
            PptFilter(page);
            break;
        case ftTxt:
        case ftNumbers:
        case ftKeynote:
            WordFilter(page);
            break;
        case ftPages:
            WordFilter(page);
            ParagraphFilter(page, false);
            break;
        default:
            break;
    }
}
