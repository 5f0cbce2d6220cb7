#include "PdfLib/Layout/LayoutStages.h"

#include <vector>

#include "PdfLib/Filters/CoveredText.h"
#include "PdfLib/Filters/ParagraphFilter.h"
#include "PdfLib/Filters/RaisedWords.h"
#include "PdfLib/Filters/RightToLeft.h"
#include "PdfLib/Filters/Ruby.h"
#include "PdfLib/Filters/SeparatorRules.h"
#include "PdfLib/Filters/ShapeLabels.h"
#include "PdfLib/Filters/TextFilter.h"
#include "PdfLib/Graphics/GraphicsFilter.h"
#include "PdfLib/Graphics/TextLineFilter.h"
#include "PdfLib/Images/LinkFilter.h"
#include "PdfLib/Tables/RuledCells.h"
#include "PdfLib/Tables/TableFilter.h"
#include "PdfLib/Tables/TableLines.h"

using namespace nsPDFData;

namespace {

// The lines of vertical writing follow the other boxes in their reading
// order, not in the order they were drawn.
void PutVerticalLinesInOrder(CTextPage* page) {
    std::vector<const CTextBox*> vertical;
    std::vector<CTextBox*> others;
    for (CTextBox* box : page->m_vecTextBoxes) {
        if (box && box->m_bVerticalWriting)
            vertical.push_back(box);
        else
            others.push_back(box);
    }
    if (vertical.empty()) return;
    OrderVerticalLines(vertical);
    for (const CTextBox* box : vertical) others.push_back(const_cast<CTextBox*>(box));
    page->m_vecTextBoxes.swap(others);
}

// Recognised pages take tables only from the user's grids, and grouping
// that evens out the font sizes recognition estimates word by word.
void RunOcrStages(CTextPage* page, const CLayoutOptions& road, const CTableStageOptions& tables) {
    // A recognised page has no drawn lines or fills: its tables come from
    // the user's grids, drawn on the page image and turned back with it.
    if (tables.detectTables && tables.userGrids && !tables.userGrids->empty() && road.textLines) {
        std::vector<CGraphicsLine*> noFilledRects;
        TableFilterCustomized(page, noFilledRects, *tables.userGrids, tables.rotation);
    }
    switch (road.grouping) {
        case ELayoutGrouping::kParagraphs:
            // Each line becomes one paragraph, where it stood.
            WordFilterOCR(page);
            ParagraphFilter(page, road.compressLines, true);
            break;
        case ELayoutGrouping::kLines:
            WordFilterOCR(page);
            break;
        case ELayoutGrouping::kSlides:
            PptFilterOCR(page);
            break;
        case ELayoutGrouping::kNone:
            break;
    }
}

}  // namespace

void PlaceReadings(CTextPage* page, const CLayoutOptions& road) {
    if (page == nullptr) return;
    SetRubyOnBase(page, road.rubyApart);
    PutVerticalLinesInOrder(page);
}

void RunLayoutStages(CTextPage* page, const CLayoutOptions& road, bool ocr, fz_context* ctx, fz_page* pdfPage,
                     const CTableStageOptions& tables, const std::vector<int>* selection) {
    if (page == nullptr) return;
    if (ocr) {
        RunOcrStages(page, road, tables);
        return;
    }

    // The stages in the order they are done to a page read from its text.
    // Drop capitals: set apart as text boxes of their own by capture, in the
    // engine's conversion of the text page (the test of a line's first pair).

    // Ruby to its base text (as ruby, or in parentheses); the pieces of a
    // line of vertical writing joined, and those lines put in reading order.
    PlaceReadings(page, road);

    // Text hidden under fills painted after it stands behind them, out of
    // the flow.
    if (road.coveredTextBehind) MoveCoveredTextBehind(page);

    // Text-line attributes, tables, clean-up of table graphics.
    if (road.textLines) {
        // The page's filled rectangles, for cell shading; the shapes stay
        // the page's.
        std::vector<CGraphicsLine*> filledRects;
        TextLineFilter(page, filledRects, false);
        if (tables.detectTables && road.buildsTables) {
            if (tables.customized) {
                std::vector<CGrid*> none;
                TableFilterCustomized(page, filledRects, tables.userGrids ? *tables.userGrids : none, 0);
            } else {
                TableFilter(page, filledRects);
            }
        } else if (road.ruledCells) {
            page->m_vecRuledCells = FindRuledCells(page);
        }
        // Absorbed decoration and fills leave the graphics even without tables.
        ClearGraphicsLinesForTable(page->m_vecGraphics);
    }

    // A diagram's labels to their shapes, while the shapes are still shapes
    // and every cell's words are in its table.
    if (road.labelsInShapes) KeepLabelsInTheirShapes(page);

    // For every road: graphics and image clean-up, then links.
    GraphicsFilter(page);
    if (ctx != nullptr && pdfPage != nullptr) SetLinks(ctx, pdfPage, page, selection);

    // Grouping of the words.
    switch (road.grouping) {
        case ELayoutGrouping::kParagraphs:
            // Lines and blocks.
            WordFilter(page);
            // Square marks at line ends become characters of their lines.
            if (road.endMarks) EndMarksToCharacters(page);
            // Paragraphs, with these steps inside, in this order:
            // - the gaps of justified lines, block by block (linesToSection);
            // - the hanging indent of the block (linesToSection);
            // - the lines grouped into paragraphs; measuring them finds the
            //   dot leaders and sets their tabs (linesToSection);
            // - each paragraph's format (calculateSectionFormat);
            // - paragraphs carried on below an initial, block by block;
            // - paragraphs carried on from a column's foot to the next column;
            // - every line fitted to its width (calcLineCompress);
            // - the text boxes' paragraphs.
            ParagraphFilter(page, road.compressLines);
            // Rules above paragraphs become their top borders.
            if (road.ruleBorders) SeparatorRulesToBorders(page);
            break;
        case ELayoutGrouping::kLines:
            WordFilter(page);
            break;
        case ELayoutGrouping::kSlides:
            // Lines and blocks as slides and sheets take them.
            PptFilter(page);
            break;
        case ELayoutGrouping::kNone:
            break;
    }

    // Raised and lowered words, once the lines are final.
    if (road.raisedWords) MarkRaisedWords(page);

    // Right-to-left lines in reading order, last: every stage before works
    // on the words as the page places them, left to right.
    PutRightToLeftInReadingOrder(page);
}
