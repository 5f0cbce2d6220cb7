#include "PdfLib/Layout/LayoutStages.h"

#include <vector>

#include "PdfLib/Filters/CoveredText.h"
#include "PdfLib/Filters/ParagraphFilter.h"
#include "PdfLib/Filters/RaisedWords.h"
#include "PdfLib/Filters/SeparatorRules.h"
#include "PdfLib/Filters/TextFilter.h"
#include "PdfLib/Graphics/GraphicsFilter.h"
#include "PdfLib/Graphics/TextLineFilter.h"
#include "PdfLib/Images/LinkFilter.h"
#include "PdfLib/Tables/TableFilter.h"
#include "PdfLib/Tables/TableLines.h"

using namespace nsPDFData;

// Every type with a writer but plain text takes text-line attributes and
// tables.
static bool TakesTextLines(int outputType) {
    switch (outputType) {
        case ftDocx:
        case ftPptx:
        case ftXlsx:
        case ftCsv:
        case ftRtf:
        case ftDoc:
        case ftPages:
        case ftNumbers:
        case ftKeynote:
            return true;
        default:
            return false;
    }
}

namespace {

// Recognised pages take tables only from the user's grids, and grouping
// that evens out the font sizes recognition estimates word by word.
void RunOcrStages(CTextPage* page, int outputType, const CTableStageOptions& tables) {
    // A recognised page has no drawn lines or fills: its tables come from
    // the user's grids, drawn on the page image and turned back with it.
    if (tables.detectTables && tables.userGrids && !tables.userGrids->empty() && TakesTextLines(outputType)) {
        std::vector<CGraphicsLine*> noFilledRects;
        TableFilterCustomized(page, noFilledRects, *tables.userGrids, tables.rotation);
    }
    switch (outputType) {
        case ftRtf:
        case ftDoc:
            // The RTF writer takes paragraphs, as the Word writer of
            // recognised pages does not: each line becomes one, where it
            // stood.
            WordFilterOCR(page);
            ParagraphFilter(page, true, true);
            break;
        case ftDocx:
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

void RunLayoutStages(CTextPage* page, int outputType, int wordOption, bool ocr, fz_context* ctx, fz_page* pdfPage,
                     const CTableStageOptions& tables, const std::vector<int>* selection) {
    if (page == nullptr) return;
    if (ocr) {
        RunOcrStages(page, outputType, tables);
        return;
    }

    // Text hidden under fills painted after it stands behind them, out of
    // the flow, where the writer places text boxes behind the shapes.
    if (outputType == ftDocx && wordOption == woFlow) MoveCoveredTextBehind(page);

        // Stage 1: text-line attributes, tables, clean-up of table graphics.
    if (TakesTextLines(outputType)) {
        // The page's filled rectangles, for cell shading; the shapes stay
        // the page's.
        std::vector<CGraphicsLine*> filledRects;
        TextLineFilter(page, filledRects, false);
        // The text-box layout places every captured line on its own and has
        // no stage that would move a table into the text: a table built
        // here would take its words away from the page and never be
        // written. Its words stay lines, its rules stay drawings.
        const bool positioned =
            (outputType == ftDocx || outputType == ftRtf || outputType == ftDoc) && wordOption == woTextBox;
        if (tables.detectTables && !positioned) {
            if (tables.customized) {
                std::vector<CGrid*> none;
                TableFilterCustomized(page, filledRects, tables.userGrids ? *tables.userGrids : none, 0);
            } else {
                TableFilter(page, filledRects);
            }
        }
        // Absorbed decoration and fills leave the graphics even without tables.
        ClearGraphicsLinesForTable(page->m_vecGraphics);
    }

    // Stage 2, for every type: graphics and image clean-up, then links.
    GraphicsFilter(page);
    if (ctx != nullptr && pdfPage != nullptr) SetLinks(ctx, pdfPage, page, selection);

    // Stage 3: grouping of words by output type.
    switch (outputType) {
        case ftDocx:
        case ftRtf:
        case ftDoc:
            // Text-box layout (option 3) keeps the captured flows.
            if (wordOption == woFlow || wordOption == woBlack) {
                WordFilter(page);
                // Only the Word writer takes marks into its lines and writes
                // paragraph borders.
                if (outputType == ftDocx) EndMarksToCharacters(page);
                ParagraphFilter(page, true);
                if (outputType == ftDocx) SeparatorRulesToBorders(page);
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

    // Stage 4: raised and lowered words, for the types that write styled
    // runs, once the lines are final.
    switch (outputType) {
        case ftDocx:
        case ftRtf:
        case ftDoc:
        case ftPptx:
        case ftPages:
        case ftNumbers:
        case ftKeynote:
            MarkRaisedWords(page);
            break;
        default:
            break;
    }
}
