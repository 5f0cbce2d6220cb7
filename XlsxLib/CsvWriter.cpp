/*
 * Turns analysed pages into CSV text and saves it. WritePageForCsv arranges a page through
 * CSheetText and walks its blocks; lines become quoted fields word by word, and a table is filled
 * into a row-by-row vector of finished fields before being joined. Lines and tables call each
 * other, since a cell's content goes back through the line code, one level deep. Page texts pile
 * up in the writer until WriteCsvFile, called after the last page, puts them on disk.
 */
#include "XlsxLib/CsvWriter.h"

#include <algorithm>
#include <cmath>
#include <iterator>

#include "Common/CommonFunction.h"
#include "Common/JobStop.h"
#include "XlsxLib/SheetText.h"
#include "XlsxLib/XlsxTextHelper.h"

using namespace nsPDFData;

// --- Text helper ----------------------------------------------------------------------

std::wstring CCsvTextHelper::CreateCsvCellTxtStrForCsv(const std::wstring& text, bool several, bool last, bool first) {
    // Expects quotes already doubled by GetTextWordsStrForCsv; only the enclosing quotes are added
    // here. Lines a, b and c of one cell come out as "a, b and c", with line feeds between them
    // inside one quoted field.
    if (!several) return text.empty() ? L"," : L"\"" + text + L"\",";
    // An empty line of a cell of several lines still opens, continues or
    // closes the quoted field, so the quotes stay balanced.
    if (first) return L"\"" + text + L"\n";
    // Only the last line brings the closing quote and the comma, so the cell counts as one field
    // however many lines it has.
    if (last) return text + L"\",";
    return text + L"\n";
}

// Turns a distance into blanks: a gap of 17 with blanks 5 wide gives 3, the fraction being
// dropped. A gap narrower than one blank still gives one.
std::wstring CCsvTextHelper::GetSpaceStrForCsv(float wordX, float previousEnd, float blankWidth) {
    const float gap = wordX - previousEnd;
    // Written as a negation so that a NaN width also lands here, before the division below.
    if (!(blankWidth > 0)) return gap < 0 ? L" " : L"";
    if (gap >= blankWidth) return std::wstring(static_cast<size_t>(std::max(1, TruncToInt(gap / blankWidth))), L' ');
    return L" ";
}

bool CCsvTextHelper::GetWordWidAndHeiForCsv(const CTextWord* word, float& width, float& height, bool blankOnly) const {
    // Zeroed first because GetPdfWordsForCsv ignores the result and uses the width even when there
    // is no measuring callback.
    width = 0;
    height = 0;
    if (!m_pGetStringWidth) return false;
    const bool ok = m_pGetStringWidth(blankOnly ? std::wstring(L" ") : word->m_text, word->m_font.m_faceName,
                                      word->m_font.m_size, word->m_font.m_bBold, word->m_font.m_bItalic, width, height);
    if (!std::isfinite(width)) width = 0;
    if (!std::isfinite(height)) height = 0;
    return ok;
}

// The first word of a line can only get an indent, and only when leading spaces are wanted; later
// words get at most one blank, decided by IsWordGap from the two words and not from blankWidth.
std::wstring CCsvTextHelper::GetTextWordsStrForCsv(const CTextWord* word, const CTextWord* previous, float blankWidth,
                                                   float previousEnd, bool isFirst) const {
    std::wstring text;
    if (!isFirst && previous)
        text = CXlsxTextHelper::IsWordGap(*previous, *word) ? L" " : L"";
    else if (m_bLeadingSpace)
        text = GetSpaceStrForCsv(word->m_layout.pos.x, previousEnd, blankWidth);
    // A quote inside the text is written twice, a"b as a""b, or it would end the field early.
    for (wchar_t ch : word->m_text) {
        if (ch == L'"') text += L'"';
        text += ch;
    }
    return text;
}

// --- Table helper ---------------------------------------------------------------------

bool CCsvTableHelper::IsMergeCellForCsv(const CLogicUnitCell* cell) {
    return cell->m_lastRow > cell->m_firstRow || cell->m_lastCol > cell->m_firstCol;
}

void CCsvTableHelper::SetLogicCellInVecForCsv(const CLogicUnitCell* cell, int columns, bool merged,
                                              const std::wstring& field) {
    for (int r = cell->m_firstRow; r <= cell->m_lastRow; ++r) {
        for (int c = cell->m_firstCol; c <= cell->m_lastCol; ++c) {
            // Rows and columns of a cell count from 1 and include the last one. With 4 columns,
            // row 2 and column 3 give slot 1 * 4 + 2 = 6.
            const size_t slot = static_cast<size_t>(r - 1) * columns + (c - 1);
            if (slot >= m_vecSlots.size()) continue;
            const bool topLeft = r == cell->m_firstRow && c == cell->m_firstCol;
            // A merged cell shows its text once, at its top left; the other slots it covers hold a
            // bare comma, which keeps later columns in place.
            m_vecSlots[slot] = (!merged || topLeft) ? field : std::wstring(L",");
        }
    }
}

// Adds no separators, because the stored fields end with their own comma.
std::wstring CCsvTableHelper::GetTableInfoWStrForCsv(int columns, int rows) const {
    std::wstring text;
    for (int r = 0; r < rows; ++r) {
        for (int c = 0; c < columns; ++c) text += m_vecSlots[static_cast<size_t>(r) * columns + c];
        text += L"\n";
    }
    return text;
}

// --- Writer -------------------------------------------------------------------------------

CCsvWriter::CCsvWriter(int pageCount, const std::wstring& outputDir, GetStringWidthFunc measure, bool allInOne,
                       bool onePerPage, bool writeAllText, bool leadingSpace)
    : m_bAllInOne(allInOne),
      m_bOnePerPage(onePerPage),
      m_bWriteAllText(writeAllText),
      m_textHelper(measure, leadingSpace),
      m_strOutputDir(outputDir),
      m_nPageCount(pageCount) {}

// m_bOnePerPage picks the store filled here, while m_bAllInOne picks the one WriteCsvFile reads,
// so the two must be passed as opposites for the text to reach a file.
void CCsvWriter::WritePageForCsv(const CTextPage& page, int) {
    ++m_nPagesWritten;
    std::wstring text;
    const CSheetText sheetText(page);
    // Points to a local object so that table cells can look up their content; it must be cleared
    // before this method returns.
    m_pSheetText = &sheetText;
    for (const CTextBase* flow : sheetText.Flows()) {
        const CTextLine* flowLine = dynamic_cast<const CTextLine*>(flow);
        if (!flowLine) continue;
        for (const CTextBase* child : flowLine->m_lstChildren)
            if (const CTextLine* block = dynamic_cast<const CTextLine*>(child)) text += GetPdfLinesForCsv(block, false);
    }
    m_pSheetText = nullptr;
    if (m_bOnePerPage)
        m_vecPageTexts.push_back(text);
    else
        m_strCsvText += text;
}

std::wstring CCsvWriter::GetPdfLinesForCsv(const CTextLine* block, bool inCell) {
    std::wstring text;
    // Outside a cell this stays false, so each line is a field and a row of its own.
    const bool cellOfSeveral = inCell && block->m_lstChildren.size() >= 2;
    for (auto it = block->m_lstChildren.begin(); it != block->m_lstChildren.end(); ++it) {
        const CTextBase* child = *it;
        if (child->m_type == CTextBase::emTable) {
            // A table inside a cell has no grid of its own in the file.
            if (inCell) continue;
            if (const CLogicTable* table = dynamic_cast<const CLogicTable*>(child)) text += GetLogicTableForCsv(table);
            text += CCsvTextHelper::GetEmptyLineStr();
            continue;
        }
        const CTextLine* line = dynamic_cast<const CTextLine*>(child);
        if (!line) continue;
        // Tables only: loose lines are dropped, but the lines of table cells still pass.
        if (!inCell && !m_bWriteAllText) continue;
        const bool first = cellOfSeveral && it == block->m_lstChildren.begin();
        const bool last = cellOfSeveral && std::next(it) == block->m_lstChildren.end();
        text += CCsvTextHelper::CreateCsvCellTxtStrForCsv(GetPdfWordsForCsv(line, block->m_layout.pos.x),
                                                          cellOfSeveral, last, first);
        if (!inCell) text += CCsvTextHelper::GetChangeLineStr();
    }
    if (!inCell && m_bWriteAllText) text += CCsvTextHelper::GetEmptyLineStr();
    return text;
}

std::wstring CCsvWriter::GetLogicTableForCsv(const CLogicTable* table) {
    if (table->m_vecColPos.size() < 2 || table->m_vecRowPos.size() < 2) return std::wstring();
    // The positions are grid borders, one more than the columns or rows between them: 4 column and
    // 3 row positions make a grid of 3 by 2.
    const int columns = static_cast<int>(table->m_vecColPos.size()) - 1;
    const int rows = static_cast<int>(table->m_vecRowPos.size()) - 1;
    CCsvTableHelper helper(columns, rows);
    for (const CLogicUnitCell* cell : table->m_vecCells) {
        // A cell outside the grid has no slot.
        if (!cell || cell->m_firstRow < 1 || cell->m_firstCol < 1 || cell->m_lastRow < cell->m_firstRow ||
            cell->m_lastCol < cell->m_firstCol || cell->m_lastRow > rows || cell->m_lastCol > columns)
            continue;
        const bool merged = CCsvTableHelper::IsMergeCellForCsv(cell);
        // During a page the content includes text boxes that CSheetText placed in the cell; called
        // on its own, the method falls back to the cell's own text.
        const CTextLine* content =
            m_pSheetText ? m_pSheetText->CellContent(cell) : dynamic_cast<const CTextLine*>(cell->m_pContent);
        const std::wstring field = content ? GetPdfLinesForCsv(content, true) : std::wstring(L",");
        helper.SetLogicCellInVecForCsv(cell, columns, merged, field);
    }
    return helper.GetTableInfoWStrForCsv(columns, rows);
}

std::wstring CCsvWriter::GetPdfWordsForCsv(const CTextLine* line, float blockLeft) const {
    std::wstring text;
    if (line->m_lstTextWords.empty()) return text;
    float blankWidth = 0, blankHeight = 0;
    if (const CTextWord* first = dynamic_cast<const CTextWord*>(line->m_lstTextWords.front()))
        m_textHelper.GetWordWidAndHeiForCsv(first, blankWidth, blankHeight, true);
    // Starting at the block's left edge makes the first word's indent relative to the block.
    float previousEnd = blockLeft;
    bool isFirst = true;
    const CTextWord* previous = nullptr;
    for (const CTextBase* base : line->m_lstTextWords) {
        if (StopRequested()) break;  // the job was cancelled
        const CTextWord* word = dynamic_cast<const CTextWord*>(base);
        if (!word) continue;
        text += m_textHelper.GetTextWordsStrForCsv(word, previous, blankWidth, previousEnd, isFirst);
        previousEnd = word->m_layout.pos.x + word->m_layout.siz.sx;
        isFirst = false;
        previous = word;
    }
    return text;
}

bool CCsvWriter::CreateCsvFile(const std::wstring& text, int fileNo) const {
    const std::wstring name = m_bAllInOne ? std::wstring(L"sheet.csv") : L"Page" + ConvertIntToWstring(fileNo, 10) + L".csv";
    // A page without text still gets a file, holding a single comma.
    return csvfileFromString(m_strOutputDir + L"/" + name, text.empty() ? std::wstring(L",") : text);
}

bool CCsvWriter::WriteCsvFile(const std::wstring&) {
    // Checked before anything is written, so a job with missing or surplus pages leaves no files
    // from here.
    if (m_nPageCount < 1 || m_nPagesWritten != m_nPageCount) return false;
    bool ok = true;
    if (m_bAllInOne) {
        ok = CreateCsvFile(m_strCsvText, 1);
    } else {
        // Files are numbered by the order of the WritePageForCsv calls, from 1; one failure makes
        // the result false but the remaining pages are still tried.
        for (size_t i = 0; i < m_vecPageTexts.size(); ++i)
            if (!CreateCsvFile(m_vecPageTexts[i], static_cast<int>(i + 1))) ok = false;
    }
    return ok;
}
