// A detected table as a Pages table drawable: which gridline segments get a
// border style of their own, which cell gets which cell style, and the cell
// texts through the text flow.
#include <memory>

#include "Common/CommonFunction.h"
#include "PagesLib/PagesGenerate/PagesTableCells.h"
#include "PagesLib/PagesGenerate/PagesWriter.h"

using namespace nsPDFData;

namespace nsPagesWriter {

std::wstring WriteTableCells(const CLogicTable& table, nsIWork::CTableXml& helper, const CPageStyleSheetHelepr& sheet,
                             int t, bool reReferenceHorizontal, const CellTextFunc& cellText) {
    const int rows = static_cast<int>(table.m_vecRowPos.size()) - 1;
    const int cols = static_cast<int>(table.m_vecColPos.size()) - 1;
    if (rows < 1 || cols < 1) return std::wstring();
    std::wstring styles;
    for (size_t k = 0; k < table.m_vecCells.size(); ++k) {
        CLogicUnitCell* cell = table.m_vecCells[k];
        if (!cell || !helper.CellInGrid(*cell)) continue;  // outside the grid: skipped before any index
        const std::wstring suffix = ConvertIntToWstring(t, 10) + L"-" + ConvertIntToWstring(static_cast<long>(k), 10);
        helper.ClaimCellBorders(
            *cell, suffix,
            [&](float r, float g, float b, float a, float w, int dash, const std::wstring& name) {
                styles += sheet.GetTableBorderStyle(r, g, b, a, w, dash, name);
            },
            reReferenceHorizontal);
        const std::wstring cellStyle = L"table-cell-style-" + suffix;
        const CColor& fill = cell->m_fill.m_color;
        // Black (all three 0) counts as no fill.
        styles += sheet.GetTableCellStyle(cellStyle, fill.r != 0 || fill.g != 0 || fill.b != 0,
                                          static_cast<float>(fill.r), static_cast<float>(fill.g),
                                          static_cast<float>(fill.b), static_cast<float>(fill.a));
        CTextLine* content = dynamic_cast<CTextLine*>(cell->m_pContent);
        if (content) {
            helper.AddRowCocCount(cell->m_firstRow - 1);
            const std::wstring text = cellText(*content, *cell);
            helper.AnalysizeUnitCell(*cell, cellStyle, true, text, content->m_layout.siz.sx, content->m_layout.siz.sy);
        } else {
            helper.AnalysizeUnitCell(*cell, cellStyle, false, L"", 0, 0);
        }
    }
    return styles;
}

namespace {

// The width the cell's borders on sides a and b take: each side written
// with a style of its own (see ClaimCellBorders) and drawn, as wide as it
// is written.
float BorderRoom(const CLogicUnitCell& cell, int a, int b) {
    float room = 0;
    for (int side : {a, b})
        if (!nsIWork::CBorderClaims::IsDefaultSide(cell.m_border, side) && cell.m_border.m_color[side].a > 0 &&
            cell.m_border.m_width[side] > 0)
            room += cell.m_border.m_width[side];
    return room;
}

}  // namespace

void CPagesWriter::GetLogicTable(CLogicTable* table) {
    if (!table) return;
    const int rows = static_cast<int>(table->m_vecRowPos.size()) - 1;
    const int cols = static_cast<int>(table->m_vecColPos.size()) - 1;
    if (rows < 1 || cols < 1) return;  // no grid, no table

    // Each table has its own helper; a table inside a cell is written while
    // the outer one is open, so the outer helper is put back afterwards.
    CPagesTableHelper* const outer = m_pTableHelper;
    auto helper = std::make_unique<CPagesTableHelper>(rows, cols);
    helper->SetPageRight(m_fPageRight);
    m_pTableHelper = helper.get();
    const int t = m_nTableIndex++;

    // Cell text is measured from its cell, never from a shifted text box.
    const float shift = m_fIndentShift;
    const bool inBody = m_bInBody;
    SCellRoom* const outerRoom = m_pCellRoom;  // a table in a cell: the outer cell's
    m_fIndentShift = 0;
    m_bInBody = false;
    std::wstring styles;
    if (!m_bTableStyleWritten) {
        m_bTableStyleWritten = true;
        styles = m_pStyleSheetHelper->GetXmlTableStyleStr();
    }
    styles += WriteTableCells(*table, *helper, *m_pStyleSheetHelper, t, false,
                              [&](CTextLine& content, const CLogicUnitCell& cell) {
                                  SCellRoom room;
                                  m_pCellRoom = &room;
                                  const std::wstring text =
                                      GetPdfSection(&content, true, true, true, true, false, 0, false, true);
                                  m_pTableHelper = helper.get();
                                  m_pCellRoom = nullptr;
                                  // The readers pad the cell's text on every side,
                                  // and LibreOffice sets it inside the cell's borders.
                                  const float padding = 2 * nsIWork::kCellPadding;
                                  helper->NeedRoom(cell,
                                                   room.width + padding + BorderRoom(cell, 0, 1) +
                                                       nsIWork::kReaderCellSlack,
                                                   room.height + padding + BorderRoom(cell, 2, 3));
                                  return text;
                              });
    m_strDrawables += helper->GetTableFlagStr(*table, t, m_nMaxOrder);
    m_strAnonStyles += styles;
    m_pTableHelper = outer;
    m_fIndentShift = shift;
    m_bInBody = inBody;
    m_pCellRoom = outerRoom;
}

}  // namespace nsPagesWriter
