// A detected table as a Pages table drawable: which gridline segments get a
// border style of their own, which cell gets which cell style, and the cell
// texts through the text flow.
#include <memory>

#include "Common/CommonFunction.h"
#include "IWorkLib/IWorkGenerate/TableXml.h"
#include "PagesLib/PagesGenerate/PagesWriter.h"

using namespace nsPDFData;

namespace nsPagesWriter {

void CPagesWriter::GetLogicTable(CLogicTable* table) {
    if (!table) return;
    const int rows = static_cast<int>(table->m_vecRowPos.size()) - 1;
    const int cols = static_cast<int>(table->m_vecColPos.size()) - 1;
    if (rows < 1 || cols < 1) return;  // no grid, no table

    // Each table has its own helper; a table inside a cell is written while
    // the outer one is open, so the outer helper is put back afterwards.
    CPagesTableHelper* const outer = m_pTableHelper;
    auto helper = std::make_unique<CPagesTableHelper>(rows, cols);
    m_pTableHelper = helper.get();
    const int t = m_nTableIndex++;

    std::wstring styles;
    if (!m_bTableStyleWritten) {
        m_bTableStyleWritten = true;
        styles = m_pStyleSheetHelper->GetXmlTableStyleStr();
    }
    nsIWork::CBorderClaims claims(rows, cols);

    static const wchar_t* const kPrefix[4] = {L"table-border-ver-left-", L"table-border-ver-right-",
                                              L"table-border-hor-top-", L"table-border-hor-bottom-"};
    for (size_t k = 0; k < table->m_vecCells.size(); ++k) {
        CLogicUnitCell* cell = table->m_vecCells[k];
        if (!cell || !helper->CellInGrid(*cell)) continue;  // outside the grid: skipped before any index
        const std::wstring suffix = ConvertIntToWstring(t, 10) + L"-" + ConvertIntToWstring(static_cast<long>(k), 10);
        for (int side = 0; side < 4; ++side) {
            const std::vector<int> segments = claims.Claim(*cell, side);
            if (segments.empty()) continue;
            const bool vertical = side < 2;
            const int gridline = nsIWork::CBorderClaims::Gridline(*cell, side);
            std::wstring name;
            for (int i : segments) {
                if (name.empty()) {
                    name = kPrefix[side] + suffix;
                    const CColor& c = cell->m_border.m_color[side];
                    styles += m_pStyleSheetHelper->GetTableBorderStyle(
                        static_cast<float>(c.r), static_cast<float>(c.g), static_cast<float>(c.b),
                        static_cast<float>(c.a), cell->m_border.m_width[side], cell->m_border.m_style[side], name);
                }
                if (vertical)
                    helper->SetCellBorderVerLineStyleInVec(i, gridline, name);
                else
                    helper->SetCellBorderHorLineStyleInVec(i, gridline, name);
            }
        }
        const std::wstring cellStyle = L"table-cell-style-" + suffix;
        const CColor& fill = cell->m_fill.m_color;
        styles += m_pStyleSheetHelper->GetTableCellStyle(cellStyle, fill.r != 0 || fill.g != 0 || fill.b != 0,
                                                         static_cast<float>(fill.r), static_cast<float>(fill.g),
                                                         static_cast<float>(fill.b), static_cast<float>(fill.a));
        CTextLine* content = dynamic_cast<CTextLine*>(cell->m_pContent);
        if (content) {
            helper->AddRowCocCount(cell->m_firstRow - 1);
            const std::wstring text = GetPdfSection(content, true, true, true, true, false, 0, false, true);
            m_pTableHelper = helper.get();
            helper->AnalysizeUnitCell(*cell, cellStyle, true, text, content->m_layout.siz.sx, content->m_layout.siz.sy);
        } else {
            helper->AnalysizeUnitCell(*cell, cellStyle, false, L"", 0, 0);
        }
    }
    m_strDrawables += helper->GetTableFlagStr(*table, t, m_nMaxOrder);
    m_strAnonStyles += styles;
    m_pTableHelper = outer;
}

}  // namespace nsPagesWriter
