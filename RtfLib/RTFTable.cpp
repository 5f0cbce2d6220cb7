/*
 * Assembles a table as RTF text in three steps that must run in order. GetTableAllRowsStr drops
 * the previous table, builds the row headers and sizes the grid of cell slots; GetLogicCellStr
 * then fills the slots a cell covers; GetTableStr finally joins headers and slots. The steps share
 * the row and cell strings and the grid size.
 */
#include "RtfLib/RTFTable.h"

#include "Common/CommonFunction.h"
#include "RtfLib/RTFNumber.h"

using namespace nsPDFData;

namespace {

std::wstring Twips(float points) { return RtfNumber(POUNDS_TO_T(points)); }

}  // namespace

// The minus sign after \trrh makes the height exact, so a row does not grow with its text and the
// table keeps its measured size.
std::wstring RTFTable::CreateRowsInfoStr(float height, int row, float left, bool relative) {
    std::wstring s = L"\n\\trowd\\irow" + RtfNumber(row) + L"\\trgaph0\\trrh-" + Twips(height) + L"\\trql";
    if (!relative) s += L"\\trleft" + Twips(left);
    return s;
}

void RTFTable::GetTableAllRowsStr(const CLogicTable& table, float, bool relative) {
    GetTableAllRowsStr(table, table.m_vecRowPos, relative);
}

// Rows lie between neighbouring lines: lines at 100, 120 and 150 give two rows of 20 and 30
// points. With four column lines there are three columns and so 6 slots. An empty list gives no
// rows.
void RTFTable::GetTableAllRowsStr(const CLogicTable& table, const std::vector<float>& rows, bool relative) {
    m_vecRowStr.clear();
    for (size_t i = 0; i + 1 < rows.size(); ++i)
        m_vecRowStr.push_back(CreateRowsInfoStr(rows[i + 1] - rows[i], static_cast<int>(i), table.m_layout.pos.x,
                                                relative));
    m_rows = rows.empty() ? 0 : static_cast<int>(rows.size() - 1);
    m_columns = table.m_vecColPos.empty() ? 0 : static_cast<int>(table.m_vecColPos.size() - 1);
    m_vecCellStr.assign(static_cast<size_t>(m_rows) * static_cast<size_t>(m_columns), std::wstring());
}

std::wstring RTFTable::GetMergerdCellFlagStr(bool merged, bool first) {
    if (!merged) return std::wstring();
    return first ? L"\n\\clvmgf" : L"\n\\clvmrg";
}

std::wstring RTFTable::CreateCellFillColor(int colorNo) { return L"\n\\clcbpat" + RtfNumber(colorNo); }

// \cellx takes the position of the cell's right edge, not its width.
std::wstring RTFTable::CreateTextInCellStr(float right, const std::wstring& text) {
    return L"\n\\cltxlrtb\\cellx" + Twips(right) + L" " + text + L"\\cell";
}

std::wstring RTFTable::GetCellStr(const CLogicUnitCell& cell, float right, const std::wstring& text,
                                  bool verticalMerge, bool firstRow, int leftColorNo, int topColorNo,
                                  int rightColorNo, int bottomColorNo, double fillAlpha, int fillColorNo) {
    std::wstring s = GetMergerdCellFlagStr(verticalMerge, firstRow);
    s += L"\n\\clvertalt";
    const CUnitCellBorderAttributes& b = cell.m_border;
    // Written left, top, right, bottom; the border arrays run left, right,
    // top, bottom. Every border is one solid line.
    struct Side {
        int index;
        const wchar_t* word;
        int colorNo;
        bool lineFeed;
    };
    // The left side also starts on a line of its own.
    const Side sides[] = {{0, L"\n\\clbrdrl\\", leftColorNo, true},
                          {2, L"\\clbrdrt\\", topColorNo, true},
                          {1, L"\\clbrdrr\\", rightColorNo, true},
                          {3, L"\\clbrdrb\\", bottomColorNo, false}};
    for (const Side& side : sides) {
        // A side whose colour has zero alpha is left out, so it gets no border at all.
        if (b.m_color[side.index].a == 0) continue;
        s += side.word;
        s += L"brdrs\\brdrcf" + RtfNumber(side.colorNo) + L"\\brdrw" + Twips(b.m_width[side.index]);
        if (side.lineFeed) s += L"\n";
    }
    // Alpha only decides whether a fill is written, not how strong it is. It is narrowed to float
    // first, so a value too small for a float counts as none.
    if (static_cast<float>(fillAlpha) != 0) s += CreateCellFillColor(fillColorNo);
    return s + CreateTextInCellStr(right, text);
}

// Rows and columns of a cell are counted from 1 and include the last. In a grid of three columns,
// a cell over rows 1 to 2 and columns 2 to 3 goes into slots 1 and 4, with its right edge at
// colPos[3] - x; the slots of column 3 stay empty, since the wider cell covers them.
void RTFTable::GetLogicCellStr(const CLogicUnitCell& cell, std::vector<float> rowPos, std::vector<float> colPos, float,
                               const std::wstring& text, int leftColorNo, int topColorNo, int rightColorNo,
                               int bottomColorNo, double fillAlpha, int fillColorNo, float x) {
    const int rowSpan = cell.m_lastRow - cell.m_firstRow;
    const int colSpan = cell.m_lastCol - cell.m_firstCol;
    if (rowSpan < 0 || colSpan < 0) return;
    if (!LogicCellInsideGrid(cell, m_rows, m_columns, rowPos, colPos)) return;
    const float right = colPos[static_cast<size_t>(cell.m_lastCol)] - x;
    for (int r = cell.m_firstRow; r <= cell.m_lastRow; ++r) {
        const size_t slot = static_cast<size_t>(r - 1) * static_cast<size_t>(m_columns) +
                            static_cast<size_t>(cell.m_firstCol - 1);
        // Appends rather than assigns, so adding the same cell twice would write it twice.
        m_vecCellStr[slot] += GetCellStr(cell, right, text, rowSpan > 0, r == cell.m_firstRow, leftColorNo,
                                         topColorNo, rightColorNo, bottomColorNo, fillAlpha, fillColorNo);
    }
}

// columns must equal the grid's column count, because the slots were laid out by it; another value
// would put cells in the wrong rows. Zero or less gives rows without cells.
std::wstring RTFTable::GetTableStr(int columns) {
    std::wstring s;
    const size_t cols = columns > 0 ? static_cast<size_t>(columns) : 0;
    for (size_t k = 0; k < m_vecRowStr.size(); ++k) {
        s += m_vecRowStr[k];
        for (size_t j = k * cols; j < (k + 1) * cols && j < m_vecCellStr.size(); ++j) s += m_vecCellStr[j];
        s += L"\\row";
    }
    // With the headers gone, a second call returns an empty string until rows are built again.
    m_vecRowStr.clear();
    return s;
}
