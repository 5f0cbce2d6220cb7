// The page preview's services: pages read at the PDF's own scale, tables
// detected on them, and the grid editor.
#include <memory>

#include "PdfLib/Capture/PageCapture.h"
#include "PdfLib/Engine/MuInterface.h"
#include "PdfLib/Graphics/TextLineFilter.h"
#include "PdfLib/Layout/LayoutStages.h"
#include "PdfLib/Tables/GridEdit.h"
#include "PdfLib/Tables/PreviewTables.h"

using namespace nsPDFData;

// Takes a page number counted from 1 and returns a new page that the caller owns, or null when
// there is no capture object, the number is below 1 or the capture fails.
CTextPage* CMuInterface::RecognizePage(int page) {
    // fz_set_page_image reads this global later, so it has to agree with options.renderDpi; at 72
    // image pixels equal points.
    nsCapture::g_render_dpi = 72.0f;
    nsCapture::g_drawText = 0;
    if (!m_pCapture || page < 1) return nullptr;
    nsCapture::CCaptureOptions options;
    options.renderDpi = 72.0f;
    nsCapture::CPageCaptureResult capture(m_pContext);
    if (m_pCapture->CapturePage(page - 1, options, capture) != nsCapture::kCaptureOk) return nullptr;
    std::unique_ptr<CTextPage> result(new CTextPage());
    result->m_pGetStringWidth = m_pGetStringWidth;
    result->m_layout.pos = CPoint{0, 0};
    // The size must stand before the text and shapes are added: words outside it are skipped, and
    // ValidGrap pulls lines back to its edges.
    result->m_layout.siz = CSize{capture.bounds.x1 - capture.bounds.x0, capture.bounds.y1 - capture.bounds.y0};
    if (capture.text_page) fz_set_text_page_for_table(m_pContext, std::move(capture.text_page), result.get());
    // The preview shows each reading apart from its base text.
    CLayoutOptions readings;
    readings.rubyApart = true;
    PlaceReadings(result.get(), readings);
    result->m_pageNum = page;
    // The taken lists now belong to the two setters, which free every record.
    fz_set_page_graphic(capture.TakeGraphics(), result.get());
    fz_set_page_image(capture.TakeImages(), result.get());
    std::vector<CGraphicsLine*> rectangles;  // shapes of the page; not used here
    TextLineFilter(result.get(), rectangles, true);
    return result.release();
}

// With a cached page the number is ignored, the tables are detected on that page in place and the
// same pointer comes back, so the caller must not delete both. Without one, the result is a new
// page, or null if reading it failed.
CTextPage* CMuInterface::RecognizeTable(int page, CTextPage* cached) {
    nsCapture::g_render_dpi = 72.0f;
    nsCapture::g_drawText = 0;
    CTextPage* result = cached ? cached : RecognizePage(page);
    if (result) RecognizeTableFilter(result);
    return result;
}

// The leading :: is needed here and in the forwarders below: without it the name would find the
// member itself, and the call would recurse without end.
void CMuInterface::RecognizeTableArea(CTextPage* page, CGrid* grid) { ::RecognizeTableArea(page, grid); }

CLogicTable* CMuInterface::RebuildTableArea(CTextPage* page, CGrid* grid) { return ::RebuildTableArea(page, grid); }

// Frees the grid itself, so no pointer to it may be used afterwards; null is harmless.
void CMuInterface::DeleteGrid(CGrid* grid) { delete grid; }

void CMuInterface::AddGridLine(CGrid* grid, float x, float y, float w, float h) { ::AddGridLine(grid, x, y, w, h); }
// The index found by the free function is passed back unchanged, as in the column lookup below.
int CMuInterface::GetHorilizeRowPos(CGrid* grid, float x, float y) { return ::GetHorilizeRowPos(grid, x, y); }
int CMuInterface::GetVerticalColPos(CGrid* grid, float x, float y) { return ::GetVerticalColPos(grid, x, y); }
void CMuInterface::RemoveRow(CGrid* grid, int row) { ::RemoveRow(grid, row); }
void CMuInterface::RemoveColumn(CGrid* grid, int column) { ::RemoveColumn(grid, column); }
void CMuInterface::DeleteGridLine(CGrid* grid, CLineObject* line) { ::DeleteGridLine(grid, line); }
void CMuInterface::MoveHorilizeLine(CGrid* grid, int row, float y) { ::MoveHorilizeLine(grid, row, y); }
void CMuInterface::MoveVerticalLine(CGrid* grid, int column, float x) { ::MoveVerticalLine(grid, column, x); }
// The selection is passed on by pointer, the same type that the merge and split calls below take.
void CMuInterface::GetSelectedCells(CGrid* grid, CSelectedCellInfo* selection) { ::GetSelectedCells(grid, selection); }
void CMuInterface::MergeSelectedCells(CGrid* grid, CSelectedCellInfo* selection) {
    ::MergeSelectedCells(grid, selection);
}
void CMuInterface::MergeSelectedRows(CGrid* grid, CSelectedCellInfo* selection) {
    ::MergeSelectedRows(grid, selection);
}
void CMuInterface::SplitSelectedCells(CGrid* grid, CSelectedCellInfo* selection) {
    ::SplitSelectedCells(grid, selection);
}
