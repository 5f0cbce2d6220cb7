// A table as a floating table of its page: the cell walk of the Pages
// writer, with each cell's lines as paragraphs placed from the cell's top.
#include <memory>

#include "Common/CommonFunction.h"
#include "PagesLib/PagesGenerate/PagesTableCells.h"
#include "PagesLibOld/PagesGenerate/PagesWriterOld.h"

using namespace nsPDFData;

namespace nsPagesWriterOld {

void CPagesWriter::GetLogicTable(CLogicTable* table) {
    if (!table) return;
    const int rows = static_cast<int>(table->m_vecRowPos.size()) - 1;
    const int cols = static_cast<int>(table->m_vecColPos.size()) - 1;
    if (rows < 1 || cols < 1) return;  // no grid, no table

    auto helper = std::make_unique<CPagesTableHelperOld>(rows, cols);
    m_pTableHelper = helper.get();
    std::wstring styles;
    if (!m_bTableStyleWritten) {
        m_bTableStyleWritten = true;
        styles = m_pStyleSheetHelper->GetXmlTableStyleStr();
    }
    // A later cell whose edge made its style also names it on the
    // horizontal segments an earlier cell claimed.
    styles += nsPagesWriter::WriteTableCells(
        *table, *helper, *m_pStyleSheetHelper, m_tableCount, true,
        [&](CTextLine& content, const CLogicUnitCell& cell) {
            const float left = table->m_vecColPos[cell.m_firstCol - 1] + cell.m_border.m_width[0];
            const float top = table->m_vecRowPos[cell.m_firstRow - 1] + cell.m_border.m_width[2];
            return GetPdfBlockInTableCell(&content, left, top);
        });
    m_strPageDrawables += helper->GetTableFlagStr(*table, m_tableCount, m_maxOrder, NewTableModelId());
    m_strParagraphStyles += styles;
    m_pTableHelper = nullptr;
    ++m_tableCount;
}

std::wstring CPagesWriter::GetPdfBlockInTableCell(CTextLine* content, float left, float top) {
    std::wstring result;
    if (!content) return result;
    float y = top;
    const CTextBase* lastChild = content->m_lstChildren.empty() ? nullptr : content->m_lstChildren.back();
    const bool several = content->m_lstChildren.size() >= 2;
    for (CTextBase* node : content->m_lstChildren) {
        CTextLine* line = dynamic_cast<CTextLine*>(node);
        if (!line || line->m_type == CTextBase::emTable) continue;
        float height = line->m_layout.siz.sy, width = 0;
        std::vector<float> tabs;
        std::wstring words = GetPdfWords(line, height, width, left, tabs, true);
        if (words.empty()) continue;  // a line without words writes nothing
        const std::wstring gap = GetEmptyParagraphElements(line->m_layout.pos.y - y);
        if (several && node != lastChild) words += m_pTextHelper->GetBrElements();
        std::wstring xml;
        const std::wstring style = m_pStyleSheetHelper->GetCurLineStyleNameStr(height, xml, tabs);
        m_strParagraphStyles += xml;
        result += gap + m_pTextHelper->GetParagraphElement(style, words);
        y = line->m_layout.pos.y + height;
    }
    return result;
}

}  // namespace nsPagesWriterOld
