// A detected table as a Numbers table: border styles for the gridline
// segments each cell claims first, cell styles, number cells for cells whose
// whole text is one number, and the table placed on the sheet.
#include <memory>

#include "Common/CommonFunction.h"
#include "Common/GroupedNumber.h"
#include "IWorkLib/IWorkGenerate/TableXml.h"
#include "NumbersLib/NumbersGenerate/NumbersWriter.h"

using namespace nsPDFData;

namespace nsNumbersWriter {

namespace {

std::wstring Int(int value) { return ConvertIntToWstring(value, 10); }

bool IsDigit(wchar_t c) { return c >= L'0' && c <= L'9'; }

}  // namespace

bool CNumbersWriter::IsIntNumberString(const std::wstring& s) {
    if (s.empty() || s.front() == L',' || s.back() == L',') return false;
    int previous = -1;
    for (size_t i = 0; i < s.size(); ++i) {
        if (IsDigit(s[i])) continue;
        if (s[i] != L',') return false;
        if (previous >= 0 && static_cast<int>(i) - previous != 4) return false;
        previous = static_cast<int>(i);
    }
    // Exactly three digits after the last comma.
    return previous < 0 || static_cast<int>(s.size()) - previous == 4;
}

bool CNumbersWriter::IsFloatNumberString(std::wstring& text) {
    const bool negative = !text.empty() && text[0] == L'-';
    std::wstring t = negative ? text.substr(1) : text;
    bool valid;
    const size_t p = t.find(L'.');
    if (p == std::wstring::npos) {
        valid = IsIntNumberString(t);
    } else {
        const std::wstring integer = p == 0 ? L"0" : t.substr(0, p);
        const std::wstring fraction = t.substr(p + 1);
        if (fraction.find(L',') != std::wstring::npos) return false;
        valid = IsIntNumberString(integer) && IsIntNumberString(fraction);
        if (p == 0) t = L"0" + t;
    }
    std::wstring normal = negative ? L"-" : L"";
    for (wchar_t c : t)
        if (c != L',') normal += c;
    text = normal;
    // "007" or twenty digits stay text: as a number they would show otherwise.
    return valid && NumberKeepsEveryDigit(normal);
}

namespace {

// The one word of a cell's text, or null.
const CTextWord* OneWord(CTextLine* content) {
    if (!content || content->m_lstChildren.size() != 1) return nullptr;
    CTextLine* line = dynamic_cast<CTextLine*>(content->m_lstChildren.front());
    if (!line || line->m_lstTextWords.size() != 1) return nullptr;
    return dynamic_cast<const CTextWord*>(line->m_lstTextWords.front());
}

}  // namespace

bool CNumbersWriter::IsTxtCanNumberFormat(CTextLine* content, std::wstring& text) {
    const CTextWord* word = OneWord(content);
    if (!word) return false;
    text = word->m_text;
    return IsFloatNumberString(text);
}

bool CNumbersWriter::IsTxtCanNumberFormat(CTextLine* content, std::wstring& text, wchar_t decimalMark, int& decimals) {
    decimals = -1;
    const CTextWord* word = OneWord(content);
    if (!word) return false;
    // Grouped first, for its format; in a table of decimal commas a comma
    // is never a grouping one.
    if (nsGroupedNumber::IsGroupedNumber(word->m_text, decimalMark, text, decimals)) return true;
    decimals = -1;
    if (decimalMark == L',' && word->m_text.find(L',') != std::wstring::npos) return false;
    text = word->m_text;
    return IsFloatNumberString(text);
}

std::wstring CNumbersWriter::GetPdfBlockInTableCell(CTextLine* content, float x, float y) {
    std::wstring result;
    float previousBottom = y;
    std::vector<CTextLine*> lines;
    for (CTextBase* node : content->m_lstChildren) {
        CTextLine* line = dynamic_cast<CTextLine*>(node);
        if (line && line->m_type == CTextBase::emLine) lines.push_back(line);  // non-line children skipped
    }
    for (size_t i = 0; i < lines.size(); ++i) {
        CTextLine* line = lines[i];
        const float top = line->m_layout.pos.y;
        // The cell places its text itself: the space above the first line
        // and before each line's first word is the cell's padding, and the
        // part of a gap between lines smaller than a blank line is leading.
        // Written out, they become line breaks and blanks in the cell's
        // value that the page does not show.
        const float gap = top - previousBottom;
        const float blankLines = gap >= 10 ? 10.0f * static_cast<float>(TruncToInt(gap / 10)) : 0;
        const std::wstring empty = i == 0 ? std::wstring() : GetEmptyParagraphElements(blankLines);
        float lineHeight = line->m_layout.siz.sy, lineWidth = 0, lastHeight = 0;
        std::vector<float> tabs;
        std::wstring words = GetPdfWords(line, lineHeight, lineWidth, x, tabs, true, lastHeight, false);
        if (lines.size() >= 2 && i + 1 < lines.size()) words += m_pTextHelper->GetBrElements();
        std::wstring styleXml;
        const std::wstring style = m_pStyleSheetHelper->GetCurLineStyleNameStr(lineHeight, styleXml, tabs, m_nTabsIndex);
        m_strAnonStyles += styleXml;
        result += empty + m_pTextHelper->GetParagraphElement(style, words);
        previousBottom = top + lineHeight;
    }
    return result;
}

void CNumbersWriter::GetLogicTable(CLogicTable* table) {
    if (!table) return;
    const int rows = static_cast<int>(table->m_vecRowPos.size()) - 1;
    const int cols = static_cast<int>(table->m_vecColPos.size()) - 1;
    if (rows < 1 || cols < 1) return;  // no grid, no table
    auto helper = std::make_unique<CNumbersTableHelper>(rows, cols);
    const int t = m_nTableIndex;

    // A figure written with grouping separators is a number in the decimal
    // mark of the table's figures.
    std::vector<std::wstring> figures;
    for (CLogicUnitCell* cell : table->m_vecCells)
        if (const CTextWord* word = cell ? OneWord(dynamic_cast<CTextLine*>(cell->m_pContent)) : nullptr)
            figures.push_back(word->m_text);
    const wchar_t decimalMark = nsGroupedNumber::DecimalMarkOf(figures);
    std::wstring styles;
    if (!m_bTableStyleWritten) {
        m_bTableStyleWritten = true;
        styles = m_pStyleSheetHelper->GetXmlTableStyleStr();
    }
    for (size_t k = 0; k < table->m_vecCells.size(); ++k) {
        CLogicUnitCell* cell = table->m_vecCells[k];
        if (!cell || !helper->CellInGrid(*cell)) continue;  // outside the grid: skipped before any index
        const std::wstring suffix = Int(t) + L"-" + ConvertIntToWstring(static_cast<long>(k), 10);
        helper->ClaimCellBorders(*cell, suffix, [&](float r, float g, float b, float a, float w, int dash,
                                                    const std::wstring& name) {
            styles += m_pStyleSheetHelper->GetTableBorderStyle(r, g, b, a, w, dash, name);
        });
        std::wstring text, numberStyle;
        bool number = false;
        int decimals = -1;
        float width = 0, height = 0;
        CTextLine* content = dynamic_cast<CTextLine*>(cell->m_pContent);
        if (content) {
            helper->AddRowCocCount(cell->m_firstRow - 1);
            if (m_option.bCellToNumber && IsTxtCanNumberFormat(content, text, decimalMark, decimals)) {
                numberStyle = L"sf:paragraphstyle-for-txt-to-number-" + suffix;
                CTextLine* line = dynamic_cast<CTextLine*>(content->m_lstChildren.front());
                const CTextWord* word = dynamic_cast<const CTextWord*>(line->m_lstTextWords.front());
                styles += m_pStyleSheetHelper->GetTxtFormatToNumStyleStr(*word, numberStyle, m_bReserveTextAttr);
                number = true;
            } else {
                const float x = table->m_vecColPos[cell->m_firstCol - 1] + cell->m_border.m_width[0];
                const float y = table->m_vecRowPos[cell->m_firstRow - 1] + cell->m_border.m_width[2];
                text = GetPdfBlockInTableCell(content, x, y);
            }
            width = content->m_layout.siz.sx;
            height = content->m_layout.siz.sy;
        }
        const std::wstring cellStyle = L"table-cell-style-" + suffix;
        const CColor& fill = cell->m_fill.m_color;
        styles += m_pStyleSheetHelper->GetTableCellStyle(cellStyle, fill.r != 0 || fill.g != 0 || fill.b != 0,
                                                         static_cast<float>(fill.r), static_cast<float>(fill.g),
                                                         static_cast<float>(fill.b), static_cast<float>(fill.a), number,
                                                         t, static_cast<int>(k), numberStyle, decimals);
        helper->AnalysizeUnitCell(*cell, cellStyle, content != nullptr, text, width, height, number);
    }
    // Tables only, on one sheet: a page's stack starts at the page's offset,
    // so that later pages' tables do not pile onto the first page's.
    const float stackY = m_fTableStackY + (m_option.bSheetPerPage ? 0 : m_fPageOffsetY);
    m_strDrawables += helper->GetTableFlagStr(*table, t, m_nGeometryId, m_fPageOffsetY, m_bTablesOnly, stackY);
    m_strZOrder += m_pInfoHelper->GetZOrderIDRefStr(2, L"sf:tabular-info-" + Int(t));
    m_strAnonStyles += styles;
    ++m_nTableIndex;
    ++m_nGeometryId;
    if (m_bTablesOnly) m_fTableStackY += table->m_layout.siz.sy + 20;
    KeepBottom((m_bTablesOnly ? m_fTableStackY : table->m_layout.pos.y + table->m_layout.siz.sy) + m_fPageOffsetY);
}

}  // namespace nsNumbersWriter
