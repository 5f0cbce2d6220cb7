/*
 * Builds the worksheets of a workbook from text pages and packs them into one file. WritePage
 * walks a page's flows: text lines become rows of column A, tables become grids, and both append
 * to the row text, merge list, links and column widths of the current sheet until WriteSheet puts
 * them out. Shared strings, fonts and cell formats belong to the whole workbook and keep counting
 * across sheets. The shared string count ties things together: a number is recorded under the
 * index its string is about to get, so a string must be stored and counted right after its words
 * are read. WriteExcelFile comes last, once all pages are written.
 */
#include "XlsxLib/XlsxWriter.h"

#include <algorithm>
#include <iterator>

#include "Common/CommonFunction.h"
#include "Common/GroupedNumber.h"
#include "Common/JobStop.h"
#include "XlsxLib/CellTextLimit.h"
#include "XlsxLib/SheetText.h"

using namespace nsPDFData;

namespace {

// The target of a word's link, or empty for none. A page jump goes to the
// top of that page's sheet when each page has one (its target is the page's
// position in the output, as the sheets are numbered); on one sheet for all
// pages it has nowhere to go ("4" as an address would name a file).
std::wstring LinkTarget(const CHyperLink& link, bool sheetPerPage) {
    if (link.m_target.empty()) return std::wstring();
    if (link.m_linkType == 3) {
        // Only a target made of digits can name a sheet: "4" becomes "#Page4!A1", and anything
        // else gives no link.
        const bool number = link.m_target.find_first_not_of(L"0123456789") == std::wstring::npos;
        return sheetPerPage && number ? L"#Page" + link.m_target + L"!A1" : std::wstring();
    }
    // The prefix is added only when missing, so an address that already carries it is not given a
    // second one.
    if (link.m_linkType == 2 && link.m_target.compare(0, 7, L"mailto:") != 0) return L"mailto:" + link.m_target;
    return link.m_target;
}

// Rows and columns are 1-based with both ends included. GetLogicTable relies on this test before
// it uses a cell's columns as indexes into the positions and widths.
bool ValidCell(const CLogicUnitCell* cell, int rows, int columns) {
    return cell && cell->m_firstRow >= 1 && cell->m_firstCol >= 1 && cell->m_lastRow >= cell->m_firstRow &&
           cell->m_lastCol >= cell->m_firstCol && cell->m_lastRow <= rows && cell->m_lastCol <= columns;
}

}  // namespace

// --- Table helper -------------------------------------------------------------------

CXlsxTableHelper::CXlsxTableHelper(int rowBase, int cellCount, CXlsxStyleFileHelper* styles)
    : m_pStyleFileHelper(styles), m_vecCellInfos(static_cast<size_t>(cellCount)), m_nRowBase(rowBase) {}

bool CXlsxTableHelper::IsMergeCell(const CLogicUnitCell* cell) {
    return cell->m_lastCol > cell->m_firstCol || cell->m_lastRow > cell->m_firstRow;
}

void CXlsxTableHelper::SetRowInfoInVec(const std::vector<float>& rowPos) {
    const int rows = static_cast<int>(rowPos.size()) - 1;
    // The column count is recovered from the size of the cell list, which the constructor set to
    // rows times columns.
    const int columns = rows > 0 ? static_cast<int>(m_vecCellInfos.size()) / rows : 0;
    // Each row is 5 higher than the distance between its two positions on the page.
    for (int i = 1; i <= rows; ++i)
        m_vecRowInfos.push_back(m_sheetCreate.CreateRowInfoWStr(m_nRowBase + i, columns, rowPos[i] - rowPos[i - 1] + 5.0f));
}

// Writes the markup of every grid position the cell covers. In a merged cell the top left position
// gets the shared string and the others get -1, yet all share one style, so borders and fill cover
// the whole area.
void CXlsxTableHelper::SetLogicCellInVec(const CLogicUnitCell* cell, int columns, int sharedIndex, bool merged,
                                         bool wrap, int fontIndex, const std::wstring& alignment, bool retainAttr,
                                         bool number, const std::wstring& numberText, int numFmtId) {
    if (cell->m_lastRow < cell->m_firstRow) return;
    const int style = GetLogicCellStyleIndex(cell, wrap, fontIndex, alignment, retainAttr, numFmtId);
    for (int r = cell->m_firstRow; r <= cell->m_lastRow; ++r) {
        for (int col = cell->m_firstCol; col <= cell->m_lastCol; ++col) {
            const bool topLeft = r == cell->m_firstRow && col == cell->m_firstCol;
            const int value = (topLeft || !merged) ? sharedIndex : -1;
            // Slots run row by row: with 4 columns, row 2 and column 3 give 1 * 4 + 2 = slot 6.
            // GetTableInfoWStr reads them back in the same order.
            const size_t slot = static_cast<size_t>(r - 1) * columns + (col - 1);
            if (slot < m_vecCellInfos.size())
                m_vecCellInfos[slot] = m_sheetCreate.CreateColInfoWStr(m_nRowBase + r, col, style, value, number, numberText);
        }
    }
}

int CXlsxTableHelper::GetLogicCellStyleIndex(const CLogicUnitCell* cell, bool wrap, int fontIndex,
                                             const std::wstring& alignment, bool retainAttr, int numFmtId) {
    // These entries stand when attributes are not kept: the thin black border and the empty fill
    // that the style helper starts out with. The calls below replace both with the cell's own.
    int border = 1, fill = 0;
    if (retainAttr) {
        m_pStyleFileHelper->SetBorderInfoWStr(cell->m_border, border);
        m_pStyleFileHelper->SetFillElementsWStr(cell->m_fill, fill);
    }
    int index = 0;
    m_pStyleFileHelper->SetCellXfsNodeInfoWStr(index, border, fill, L"center", alignment, wrap, fontIndex, numFmtId);
    return index;
}

std::wstring CXlsxTableHelper::GetMergeInfoWStr(bool merged, int firstCol, int lastCol, int firstRow,
                                                int lastRow) const {
    if (!merged) return std::wstring();
    return m_sheetCreate.CreateMergeInfoWStr(CXlsxSheetCreate::GetCellName(firstCol, firstRow),
                                             CXlsxSheetCreate::GetCellName(lastCol, lastRow));
}

// The column count must be the one used for filling the slots, otherwise cells would slide into
// other rows.
std::wstring CXlsxTableHelper::GetTableInfoWStr(int columns) const {
    std::wstring text;
    for (size_t i = 0; i < m_vecRowInfos.size(); ++i) {
        std::wstring cells;
        for (int c = 0; c < columns; ++c) cells += m_vecCellInfos[i * columns + c];
        text += m_sheetCreate.GetRowAndColInfoWStr(m_vecRowInfos[i], cells);
    }
    return text;
}

// Widths are shared by all tables of a sheet, as a sheet column has one width. After a table with
// 50 and 80, one with 70, 60 and 40 leaves 70, 80 and 40. There must be at least one position;
// GetLogicTable turns away tables with fewer than two.
void CXlsxTableHelper::SetColMaxWidthInVec(std::vector<float>& widths, const std::vector<float>& colPos) {
    const size_t columns = colPos.size() - 1;
    for (size_t c = 0; c < columns; ++c) {
        const float width = colPos[c + 1] - colPos[c];
        if (c >= widths.size())
            widths.push_back(width);
        else if (width > widths[c])
            widths[c] = width;
    }
}

// Columns are 0-based here. A column's right edge is the next column's position, so colPos needs
// an entry past the last column.
void CXlsxTableHelper::GetColumnStartPosXandEndPosX(float& start, float& end, int first, int last,
                                                    const std::vector<float>& colPos) {
    start = colPos[first];
    end = colPos[last + 1];
}

float CXlsxTableHelper::GetColumnWid(bool merged, int first, int last, const std::vector<float>& widths) {
    if (!merged) return widths[first];
    float sum = 0;
    for (int c = first; c <= last; ++c) sum += widths[c];
    return sum;
}

namespace {

// The decimal mark of the table's cells that hold one word.
wchar_t DecimalMarkOfTable(const CLogicTable& table, const CSheetText* sheetText) {
    // The mark is settled once for the table, because a single figure such as "1,234" does not
    // show whether its comma groups digits or starts the decimals.
    std::vector<std::wstring> numbers;
    for (const CLogicUnitCell* cell : table.m_vecCells) {
        // Content is chosen the same way as in GetLogicTable, so the mark comes from the text that
        // is really written.
        const CTextLine* content = sheetText ? sheetText->CellContent(cell) : dynamic_cast<const CTextLine*>(cell->m_pContent);
        if (!content || content->m_lstChildren.size() != 1) continue;
        const CTextLine* line = dynamic_cast<const CTextLine*>(content->m_lstChildren.front());
        if (!line || line->m_lstTextWords.size() != 1) continue;
        if (const CTextWord* word = dynamic_cast<const CTextWord*>(line->m_lstTextWords.front()))
            numbers.push_back(word->m_text);
    }
    return nsGroupedNumber::DecimalMarkOf(numbers);
}

}  // namespace

// --- Worksheet builder ----------------------------------------------------------------

CXlsxWriter::CXlsxWriter(int pageCount, const std::wstring& tempDir, const std::wstring& resourceDir,
                         const std::wstring& outputPath, GetStringWidthFunc measure, bool allInOneSheet,
                         bool oneSheetPerPage, bool retainAttr, bool writeAllText, bool cellLineBreak,
                         bool leadingSpace, int cellAlignment)
    : m_pGetStringWidth(measure),
      m_bAllInOneSheet(allInOneSheet),
      m_bOneSheetPerPage(oneSheetPerPage),
      m_bRetainAttr(retainAttr),
      m_bWriteAllText(writeAllText),
      m_bCellLineBreak(cellLineBreak),
      m_bLeadingSpace(leadingSpace),
      m_nCellAlignment(cellAlignment),
      m_nPageCount(pageCount),
      m_strOutputPath(outputPath) {
    // The package directory must be set up before the file creator below asks for its path. A
    // failure is only remembered here and makes WriteExcelFile return false.
    m_bOk = m_xlsxHelper.InitialXlsxDir(tempDir, resourceDir);
    m_pStyleFileHelper.reset(new CXlsxStyleFileHelper());
    m_pFileCreater.reset(
        new CXlsxFileCreater(m_xlsxHelper.GetPackageDir(), pageCount, allInOneSheet, oneSheetPerPage));
    m_pTextHelper.reset(new CXlsxTextHelper(measure, cellLineBreak, leadingSpace));
}

// The row takes the next free number but does not count itself; the caller must raise m_nRowCount
// after adding it, or the following row would get the same number.
std::wstring CXlsxWriter::SpacerRow() const { return m_sheetCreate.CreateRowInfoWStr(m_nRowCount + 1, 1, 13); }

void CXlsxWriter::WritePage(const CTextPage& page, int pageNo) {
    ++m_nPagesWritten;
    const CSheetText sheetText(page);
    // Points to a local object, so it is valid only during the loop below and is cleared after it.
    // GetLogicTable takes cell contents from it while it is set.
    m_pSheetText = &sheetText;
    for (const CTextBase* flow : sheetText.Flows()) {
        if (const CTextLine* flowLine = dynamic_cast<const CTextLine*>(flow)) GetPdfBlocks(flowLine);
        // The recorded numbers have been used by the time a flow is done, as each is looked up
        // right after its string is stored. Clearing them keeps the linear search in
        // IsCurWordIsNumber short.
        m_vecNumberIndexes.clear();
        m_vecNumberWords.clear();
        m_vecNumberDecimals.clear();
    }
    m_pSheetText = nullptr;
    if (m_bOneSheetPerPage) {
        WriteSheet(pageNo);
        ResetSheet();
    } else if (pageNo == m_nPageCount) {
        WriteSheet(1);
    }
}

// The rows are handed over apart from the markup around them, so the longest text need not be
// copied into one string. A failed file only clears m_bOk; the sheet still counts as written, and
// WriteExcelFile reports the failure.
void CXlsxWriter::WriteSheet(int sheetNo) {
    std::wstring before, after;
    GetCurrentWorkSheetDataParts(before, after);
    if (!m_pFileCreater->CreateSheetFile(before, m_strSheetData, after, sheetNo)) m_bOk = false;
    if (!m_pFileCreater->CreateSheetXmlRelFile(GetCurrentWorkSheetXmlStr(), sheetNo)) m_bOk = false;
    ++m_nSheetsWritten;
}

// Shared string count, fonts and styles are left alone here, since later sheets go on using the
// same workbook lists.
void CXlsxWriter::ResetSheet() {
    m_strSheetData.clear();
    m_strMergeCells.clear();
    m_nRowCount = 0;
    m_nMergeCount = 0;
    m_vecHyperLinks.clear();
    m_vecColWidths.clear();
}

void CXlsxWriter::GetPdfBlocks(const CTextLine* flow) {
    for (const CTextBase* child : flow->m_lstChildren) {
        const CTextLine* block = dynamic_cast<const CTextLine*>(child);
        if (!block) continue;
        // Each block starts at font 0, the default, until its first word sets another.
        int fontIndex = 0;
        GetPdfLines(block, false, fontIndex, block->m_layout.pos.x, false);
    }
}

// Works in two ways. In a cell it returns the runs of all lines joined and leaves storing them to
// GetLogicTable; outside a cell it writes its rows straight into the sheet and returns an empty
// string. fontIndex comes back as the font of the first word.
std::wstring CXlsxWriter::GetPdfLines(const CTextLine* block, bool inCell, int& fontIndex, float startX,
                                      bool multiLine) {
    std::wstring result;
    bool tableSeen = false;
    for (auto it = block->m_lstChildren.begin(); it != block->m_lstChildren.end(); ++it) {
        const CTextBase* child = *it;
        if (child->m_type == CTextBase::emTable) {
            // A table inside a cell has no place of its own in the grid.
            if (inCell) continue;
            if (const CLogicTable* table = dynamic_cast<const CLogicTable*>(child)) GetLogicTable(table);
            m_strSheetData += SpacerRow();
            ++m_nRowCount;
            tableSeen = true;
            continue;
        }
        const CTextLine* line = dynamic_cast<const CTextLine*>(child);
        if (!line) continue;
        const bool continuation = CXlsxTextHelper::IsAddPar(inCell, block, it);
        if (!inCell) {
            // With this setting off only tables reach the sheet, and text between them is passed
            // over.
            if (!m_bWriteAllText) continue;
            // The name must be set before the words are read, because GetPdfWords files a link
            // under it.
            m_strCellName = CXlsxSheetCreate::GetCellName(1, m_nRowCount + 1);
            const std::wstring runs = GetPdfWords(line, it, block, false, continuation, fontIndex, startX, false);
            // A line longer than a cell holds goes on in the cells below.
            const std::vector<std::wstring> pieces = nsXlsxCellText::SplitRuns(runs);
            if (pieces.size() > 1) ++m_nLongCells;
            int style = 0;
            m_pStyleFileHelper->SetCellXfsNodeInfoWStr(style, 0, 0, L"center", L"left", false, fontIndex);
            for (const std::wstring& piece : pieces) {
                m_pFileCreater->CreateSharedStringSiWStr(piece);
                // Strings and their count rise together, so from here the string just stored has
                // index count - 1, the one under which GetPdfWords recorded a number.
                ++m_nSharedStringCount;
                const std::wstring row = m_sheetCreate.CreateRowInfoWStr(m_nRowCount + 1, 1, m_fRowHeight);
                std::wstring numberText;
                int decimals = -1;
                // A line cut into pieces is never a number; its first piece would otherwise match
                // the recorded index.
                const bool number =
                    pieces.size() == 1 && IsCurWordIsNumber(m_nSharedStringCount - 1, numberText, &decimals);
                // A figure with grouping separators keeps them as its format.
                int cellStyle = style;
                // Plain numbers carry -1 decimals and keep the general format; only grouped
                // figures get a number format and stand right.
                if (number && decimals >= 0)
                    m_pStyleFileHelper->SetCellXfsNodeInfoWStr(cellStyle, 0, 0, L"center", L"right", false, fontIndex,
                                                               m_pStyleFileHelper->GroupedNumFmtId(decimals));
                const std::wstring cell = m_sheetCreate.CreateColInfoWStr(m_nRowCount + 1, 1, cellStyle,
                                                                          m_nSharedStringCount - 1, number, numberText);
                m_strSheetData += m_sheetCreate.GetRowAndColInfoWStr(row, cell);
                ++m_nRowCount;
            }
            // Reset for the next line, as GetPdfWords only ever raises the height. All pieces of a
            // long line have used it by now.
            m_fRowHeight = 0;
        } else {
            // The last line of a cell gets no break after it, which would add an empty line.
            const bool breakAfter = multiLine && std::next(it) != block->m_lstChildren.end();
            result += GetPdfWords(line, it, block, true, continuation, fontIndex, startX, breakAfter);
        }
    }
    // Sets blocks of text apart by an empty row. A block with a table has already added one after
    // the table.
    if (!tableSeen && !inCell && m_bWriteAllText) {
        m_strSheetData += SpacerRow();
        ++m_nRowCount;
    }
    return result;
}

// Joins the runs of one line and collects on the way what the cell needs besides its text: a
// possible number, the font, the row height or text width, and one link. x follows the measured
// end of the previous word, beginning at startX.
std::wstring CXlsxWriter::GetPdfWords(const CTextLine* line, std::list<CTextBase*>::const_iterator position,
                                      const CTextLine* block, bool inCell, bool continuation, int& fontIndex,
                                      float startX, bool breakAfter) {
    std::wstring result;
    if (line->m_lstTextWords.empty()) return result;
    const CTextWord* previous = dynamic_cast<const CTextWord*>(line->m_lstTextWords.front());
    float x = startX;
    bool linkDone = false;
    // A cell of several lines stays text even if one of its lines is a lone figure, since the
    // number would replace the whole content.
    const bool numberAllowed = !inCell || block->m_lstChildren.size() == 1;
    for (auto wit = line->m_lstTextWords.begin(); wit != line->m_lstTextWords.end(); ++wit) {
        if (StopRequested()) break;  // the job was cancelled
        CTextWord* word = dynamic_cast<CTextWord*>(*wit);
        if (!word) continue;
        if (!previous) previous = word;
        const bool first = wit == line->m_lstTextWords.begin();
        const bool last = std::next(wit) == line->m_lstTextWords.end();
        // Lines of a cell are joined by a blank only when no line breaks are written between them.
        const bool spaceFlag = first && inCell && continuation && !m_bCellLineBreak;
        // The number test may put the word's own text into its normal form.
        std::wstring grouped;
        int decimals = -1;
        // The plain test goes first and the grouped one sees only what it refused. Either way the
        // number is filed under the current string count, the index this text gets once the caller
        // stores it.
        if (numberAllowed && IsCanSetNumberWord(line) && CXlsxTextHelper::isFloathString(word->m_text))
            SetNumberWordsToVector(m_nSharedStringCount, word->m_text);
        else if (numberAllowed && IsCanSetNumberWord(line) &&
                 nsGroupedNumber::IsGroupedNumber(word->m_text, m_cDecimalMark, grouped, decimals))
            SetNumberWordsToVector(m_nSharedStringCount, grouped, decimals);
        float gap = 0;
        result += m_pTextHelper->GetTextWordsStr(word, previous, x, spaceFlag, gap, m_bRetainAttr, first, breakAfter,
                                                 last);
        if (CXlsxTextHelper::IsFirstWord(inCell, block, position, line, wit))
            m_pStyleFileHelper->SetFontNodeInfoWStr(
                RunFontName(word->m_font), m_bRetainAttr ? CXlsxTextHelper::RunSize(word->m_font.m_size) : 10, fontIndex,
                m_bRetainAttr && word->m_font.m_bBold, m_bRetainAttr && word->m_font.m_bItalic);
        float width = 0, height = 0;
        // The width is taken at the size the run is written in: the word's own, or 10 without
        // attributes.
        if (m_bRetainAttr)
            m_pTextHelper->GetWordWidAndHei(word, width, height, false);
        else
            m_pTextHelper->GetFontWidthFunc(word->m_text, word->m_font.m_faceName, 10.0f, word->m_font.m_bBold,
                                            word->m_font.m_bItalic, width, height);
        if (!inCell) {
            const float rowHeight = std::max(height, line->m_layout.siz.sy);
            if (rowHeight > m_fRowHeight) m_fRowHeight = rowHeight;
        }
        // Starts again from the word's place on the page, so measuring errors do not add up along
        // the line.
        x = word->m_layout.pos.x + width;
        const std::wstring target = LinkTarget(word->m_hyperLink, m_bOneSheetPerPage);
        // A sheet cell holds one link, so the first one found wins: linkDone covers the line, and
        // the search by cell name covers further lines of the same cell.
        if (!target.empty() && !linkDone && m_bRetainAttr) {
            linkDone = true;
            if (!CXlsxTextHelper::IsExistHyperLinkEle(m_strCellName, m_vecHyperLinks))
                m_vecHyperLinks.emplace_back(m_strCellName, target);
        }
        // Adds up over all lines of the cell; GetLogicTable compares the sum with the column width
        // and sets it back to 0 for the next cell.
        if (inCell) m_fCellTextWidth += width + gap;
        previous = word;
    }
    return result;
}

// Places a table below the rows written so far. The grid is filled cell by cell and joined at the
// end, so the cells may come in any order. The row count stays at base until then, because cell
// names, merges and links are all reckoned from it.
void CXlsxWriter::GetLogicTable(const CLogicTable* table) {
    // Positions are edges, so a single row or column already needs two of them.
    if (table->m_vecRowPos.size() < 2 || table->m_vecColPos.size() < 2) return;
    const int rows = static_cast<int>(table->m_vecRowPos.size()) - 1;
    const int columns = static_cast<int>(table->m_vecColPos.size()) - 1;
    const int base = m_nRowCount;
    m_pTableHelper.reset(new CXlsxTableHelper(base, rows * columns, m_pStyleFileHelper.get()));
    // Must come before the cells are read, as the wrap test uses these widths. They may be wider
    // than this table's own columns when an earlier table on the sheet was wider.
    CXlsxTableHelper::SetColMaxWidthInVec(m_vecColWidths, table->m_vecColPos);
    m_pTableHelper->SetRowInfoInVec(table->m_vecRowPos);
    const std::wstring alignment = m_nCellAlignment == 2 ? L"center" : m_nCellAlignment == 1 ? L"left" : L"right";
    // Holds for the grouped number test in GetPdfWords while this table is read, and goes back to
    // a point afterwards.
    m_cDecimalMark = DecimalMarkOfTable(*table, m_pSheetText);
    // The text of cells longer than a cell holds, past their first piece:
    // it goes on below the table, in the cell's column, so that the grid
    // keeps its rows. (column, style, piece)
    struct Continued {
        int column;
        int style;
        std::wstring piece;
    };
    std::vector<Continued> continued;
    for (const CLogicUnitCell* cell : table->m_vecCells) {
        // A cell outside the grid has no place in the sheet.
        if (!ValidCell(cell, rows, columns)) continue;
        const bool merged = CXlsxTableHelper::IsMergeCell(cell);
        if (merged) {
            // Count and text of the merges must rise together, as both go into the same element
            // later.
            ++m_nMergeCount;
            m_strMergeCells += m_pTableHelper->GetMergeInfoWStr(true, cell->m_firstCol, cell->m_lastCol,
                                                                base + cell->m_firstRow, base + cell->m_lastRow);
        }
        // Links found in the cell are filed under its top left position, the one that holds the
        // text of a merged cell.
        m_strCellName = CXlsxSheetCreate::GetCellName(cell->m_firstCol, base + cell->m_firstRow);
        int fontIndex = 0;
        int sharedIndex = -1;
        bool wrap = false;
        bool cut = false;
        const CTextLine* content =
            m_pSheetText ? m_pSheetText->CellContent(cell) : dynamic_cast<const CTextLine*>(cell->m_pContent);
        if (content) {
            float start = 0, end = 0;
            CXlsxTableHelper::GetColumnStartPosXandEndPosX(start, end, cell->m_firstCol - 1, cell->m_lastCol - 1,
                                                           table->m_vecColPos);
            const bool multiLine = content->m_lstChildren.size() > 1;
            const std::wstring text = GetPdfLines(content, true, fontIndex, start, multiLine);
            const float width =
                CXlsxTableHelper::GetColumnWid(merged, cell->m_firstCol - 1, cell->m_lastCol - 1, m_vecColWidths);
            // Text measuring 120 in a cell merged over columns of 50 and 60 wraps, as 120 is not
            // less than 110. Several lines wrap whatever their width.
            wrap = multiLine || m_fCellTextWidth >= width;
            // The index is taken only after the words are read, so it equals the count under which
            // they recorded a number. A cell without content keeps -1 and stores no string.
            sharedIndex = m_nSharedStringCount++;
            std::vector<std::wstring> pieces = nsXlsxCellText::SplitRuns(text);
            m_pFileCreater->CreateSharedStringSiWStr(pieces.front());
            if (pieces.size() > 1) {
                ++m_nLongCells;
                cut = true;
                // Pieces below the table keep the cell's look and wrap, but take no number format,
                // as they are text.
                const int style =
                    m_pTableHelper->GetLogicCellStyleIndex(cell, true, fontIndex, alignment, m_bRetainAttr);
                for (size_t k = 1; k < pieces.size(); ++k)
                    continued.push_back({cell->m_firstCol, style, std::move(pieces[k])});
            }
        }
        std::wstring numberText;
        int decimals = -1;
        // A cut cell stays text, because its number would stand for only a part of the content.
        const bool number = !cut && IsCurWordIsNumber(sharedIndex, numberText, &decimals);
        // A figure with grouping separators keeps them as its number format
        // and stands in its cell as it stood on the page.
        int numFmtId = 0;
        std::wstring cellAlignment = alignment;
        if (number && decimals >= 0 && content) {
            numFmtId = m_pStyleFileHelper->GroupedNumFmtId(decimals);
            // The cell's edges are the position before its first column and the one after its
            // last: for columns 2 to 3 these are entries 1 and 3. Text that fills the cell gives
            // -1 and ends up right, like other figures.
            const int side = CXlsxTextHelper::AlignmentIn(content->m_layout.pos.x, Right(content->m_layout),
                                                          table->m_vecColPos[cell->m_firstCol - 1],
                                                          table->m_vecColPos[cell->m_lastCol]);
            cellAlignment = side == 0 ? L"left" : side == 1 ? L"center" : L"right";
        }
        m_pTableHelper->SetLogicCellInVec(cell, columns, sharedIndex, merged, wrap, fontIndex, cellAlignment,
                                          m_bRetainAttr, number, numberText, numFmtId);
        m_fCellTextWidth = 0;
    }
    m_cDecimalMark = L'.';
    // Only now may the count move past the grid, so that the continued pieces below get the rows
    // after it and row numbers keep rising in the sheet.
    m_nRowCount += rows;
    m_strSheetData += m_pTableHelper->GetTableInfoWStr(columns);
    m_pTableHelper.reset();
    for (const Continued& rest : continued) {
        m_pFileCreater->CreateSharedStringSiWStr(rest.piece);
        const std::wstring row = m_sheetCreate.CreateRowInfoWStr(m_nRowCount + 1, rest.column, 13);
        // The count still equals the index of the piece stored just above; raising it here keeps
        // both in step for the next one.
        const std::wstring cell = m_sheetCreate.CreateColInfoWStr(m_nRowCount + 1, rest.column, rest.style,
                                                                  m_nSharedStringCount++, false, std::wstring());
        m_strSheetData += m_sheetCreate.GetRowAndColInfoWStr(row, cell);
        ++m_nRowCount;
    }
}

std::wstring CXlsxWriter::GetCurrentWorkSheetDataStr() const {
    std::wstring before, after;
    GetCurrentWorkSheetDataParts(before, after);
    return before + m_strSheetData + after;
}

// Builds the markup before and after the rows by making an empty row container and cutting it at
// its closing tag. The parts follow the fixed order a worksheet demands: sizes, views and columns
// before the rows, then merges, links and page setup.
void CXlsxWriter::GetCurrentWorkSheetDataParts(std::wstring& before, std::wstring& after) const {
    // With 3 column widths and 12 rows the last cell is C12. Widths come from tables alone, so a
    // sheet without one has no last cell here.
    const std::wstring lastCell =
        m_vecColWidths.empty() ? std::wstring()
                               : CXlsxSheetCreate::GetCellName(static_cast<int>(m_vecColWidths.size()), m_nRowCount);
    const std::wstring sheetData = m_sheetCreate.GetSheetDataStr(std::wstring());
    const size_t rowsAt = sheetData.find(L"</");
    before = m_sheetCreate.GetDimensionInfoWStr(lastCell) + m_sheetCreate.GetDefaultSheetsViewWStr(!m_strSheetData.empty()) +
             m_sheetCreate.GetDefaultSheetFormatPr() + m_sheetCreate.GetColumnsTitleNodesWStr(m_vecColWidths) +
             sheetData.substr(0, rowsAt);
    after = sheetData.substr(rowsAt);
    if (m_nMergeCount > 0) after += m_sheetCreate.GetMergeNodesWStr(m_nMergeCount, m_strMergeCells);
    after += m_sheetCreate.GetDefaultPhoneticPrWStr() + m_sheetCreate.GetHyperLinksInfoWStr(m_vecHyperLinks) +
             m_sheetCreate.GetDefaultPageInfoWStr(CXlsxSheetCreate::CountExternalLinks(m_vecHyperLinks));
}

// Uses the same link list as the sheet itself, so both must be made before ResetSheet empties it.
std::wstring CXlsxWriter::GetCurrentWorkSheetXmlStr() const { return m_sheetCreate.GetSheetXmlRelWStr(m_vecHyperLinks); }

bool CXlsxWriter::IsCanSetNumberWord(const CTextLine* line) { return line->m_lstTextWords.size() == 1; }

// The three lists run in parallel; an entry's position links its string index, its text and its
// decimals.
void CXlsxWriter::SetNumberWordsToVector(int index, const std::wstring& text, int decimals) {
    m_vecNumberIndexes.push_back(index);
    m_vecNumberWords.push_back(text);
    m_vecNumberDecimals.push_back(decimals);
}

// On false, text and decimals keep the caller's values, which is why callers start with an empty
// text and -1.
bool CXlsxWriter::IsCurWordIsNumber(int index, std::wstring& text, int* decimals) const {
    if (m_vecNumberIndexes.empty() || index == -1) return false;
    for (size_t i = 0; i < m_vecNumberIndexes.size(); ++i) {
        if (m_vecNumberIndexes[i] == index) {
            text = m_vecNumberWords[i];
            if (decimals) *decimals = m_vecNumberDecimals[i];
            return true;
        }
    }
    return false;
}

bool CXlsxWriter::WriteExcelFile(const std::wstring& destDir) {
    bool ok = m_bOk;
    // Every sheet the workbook declares must exist.
    const int declared = m_pFileCreater->SheetCount();
    // A job that stopped early has written fewer pages than announced, and then no workbook is
    // made.
    if (m_nPageCount < 1 || m_nPagesWritten != m_nPageCount || m_nSheetsWritten != declared) ok = false;
    // The styles are taken only now, when every cell has added its fonts, borders and formats.
    if (ok)
        ok = m_pFileCreater->CreateAllFile(m_pStyleFileHelper->GetStyleFillDataWStr(), m_nSharedStringCount,
                                           m_nSharedStringCount);
    if (ok) return m_xlsxHelper.CreateXlsxFile(m_xlsxHelper.GetPackageDir(), m_strOutputPath, destDir);
    // Without a workbook the unpacked parts are of no use, so their directory goes.
    m_xlsxHelper.RemovePackageDir();
    return false;
}

// For a job given up before WriteExcelFile: drops the package directory and writes no workbook.
void CXlsxWriter::Abandon() { m_xlsxHelper.RemovePackageDir(); }

// Reading the count also clears it, so each long cell or line is reported once even when this is
// called repeatedly.
int CXlsxWriter::TakeLongCells() {
    const int count = m_nLongCells;
    m_nLongCells = 0;
    return count;
}
