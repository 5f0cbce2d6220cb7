/*
 * Builds a table's XML in two stages. Each logic cell is first turned into finished cell text and
 * stored in a slot per grid position, while cells of the first column also store the shell of
 * their row; GetLogicTableStr then joins the slots into their rows and puts the table properties
 * and the column grid in front. All cells must therefore be handed over before the table text is
 * read. Cell rows and columns count from 1, the vectors from 0.
 */
#include "DocxLib/DocxGenerate/DocxTable.h"

#include <cmath>

#include "Common/CommonFunction.h"
#include "Common/JobStop.h"
#include "DocxLib/DocxGenerate/DocxCommon.h"
#include "DocxLib/DocxGenerate/SectionWriter.h"
#include "DocxLib/DocxGenerate/TableHelper.h"

namespace nsDocxWriter {

namespace {

// The dxa unit of WordprocessingML is a twentieth of a point, so 36 points are 720.
std::wstring Twips(float points) { return ConvertIntToWstring(POUNDS_TO_T(points), 10); }

std::wstring ColourText(CTableHelper& helper, const nsPDFData::CColor& c) {
    return helper.ConvertRGBColorToWstringForDocx(static_cast<float>(c.r), static_cast<float>(c.g),
                                                  static_cast<float>(c.b));
}

}  // namespace

// Negative counts become zero, as a negative number cast to size_t would ask for an enormous
// vector.
CDocxTable::CDocxTable(int rows, int columns)
    : m_pTableHelper(new CTableHelper()), m_rows(rows > 0 ? rows : 0), m_columns(columns > 0 ? columns : 0) {
    m_vecRowStrs.resize(static_cast<size_t>(m_rows));
    // Both factors are widened before multiplying, so the product is not limited to the range of
    // int.
    m_vecCellStrs.resize(static_cast<size_t>(m_rows) * static_cast<size_t>(m_columns));
}

CDocxTable::~CDocxTable() { delete m_pTableHelper; }

// With the rule "exact" Word keeps the row at this height whatever the cells hold; taller content
// is cut off rather than pushing the rows below down.
std::wstring CDocxTable::GetRowPositionPropertiyStr(float height) {
    CTableHelper& h = *m_pTableHelper;
    return L"<w:trPr><w:trHeight " + h.CreateNodeAttribute(L" w:val", Twips(height)) + L" " +
           h.CreateNodeAttribute(L"w:hRule", L"exact") + L"/></w:trPr>";
}

// row counts from 0 and needs the position after it as well: with positions 100, 120, 150, row 1
// is 30 points high. Outside that range the row string stays as it was. The closing tag is already
// included, and the cells are put in later.
void CDocxTable::SetRowsStrInVector(const std::vector<float>& rowPos, int row) {
    if (row < 0 || row >= m_rows || static_cast<size_t>(row) + 1 >= rowPos.size()) return;
    m_vecRowStrs[static_cast<size_t>(row)] =
        L"<w:tr>" +
        GetRowPositionPropertiyStr(rowPos[static_cast<size_t>(row) + 1] - rowPos[static_cast<size_t>(row)]) +
        L"</w:tr>";
}

std::wstring CDocxTable::GetColsSpanStr(int span) {
    return L"<w:gridSpan " + m_pTableHelper->CreateNodeAttribute(L"w:val", span) + L"/>";
}

// An element without a value continues the merge from the cell above, so just the top cell of a
// merged group may say "restart".
std::wstring CDocxTable::GetRowsSpanStr(bool restart) {
    if (restart) return L"<w:vMerge " + m_pTableHelper->CreateNodeAttribute(L"w:val", L"restart") + L"/>";
    return m_pTableHelper->CreateSubNodeStr(L"w:vMerge");
}

// "clear" means no pattern over the background, so the cell shows the fill colour alone.
std::wstring CDocxTable::GetFillCellStr(const std::wstring& fillColour) {
    CTableHelper& h = *m_pTableHelper;
    return L"<w:shd " + h.CreateNodeAttribute(L" w:val", L"clear") + L" " + h.CreateNodeAttribute(L"w:color", L"auto") +
           L" " + h.CreateNodeAttribute(L"w:fill", fillColour) + L"/>";
}

// Must follow the same arithmetic as the w:sz written in GetColumnBorderAttriStr. A border of 1
// point is written as 10 and read as 10 / 8 = 1.25 points; one of 0.5 is written as 5 and read as
// 0.625.
float CDocxTable::BorderWidthAsRead(float width) {
    return static_cast<float>(TruncToInt(static_cast<double>(width * 10.0f))) / 8.0f;
}

// Alpha only decides whether there is a border: zero gives "nil" with an automatic colour, and any
// other value gives the full colour and style. The width is written in both cases.
std::wstring CDocxTable::GetColumnBorderAttriStr(const std::wstring& name, float width, int style, double alpha,
                                                 const std::wstring& colour) {
    CTableHelper& h = *m_pTableHelper;
    // Tenths of a point, truncated.
    std::wstring sz = ConvertIntToWstring(TruncToInt(static_cast<double>(width * 10.0f)), 10);
    std::wstring colourText = alpha != 0 ? colour : std::wstring(L"auto");
    std::wstring kind = alpha != 0 ? h.GetBorderTypeForDocx(style) : std::wstring(L"nil");
    return L"<" + name + L" " + h.CreateNodeAttribute(L"w:space", L"0") + L" " +
           h.CreateNodeAttribute(L"w:color", colourText) + L" " + h.CreateNodeAttribute(L"w:val", kind) + L" " +
           h.CreateNodeAttribute(L"w:sz", sz) + L"/>";
}

// firstRow means the first row of this cell, not of the table; it is also true for a cell that is
// not merged.
std::wstring CDocxTable::GetColumnPositionPropertiyStr(
    float width, float leftWidth, int leftStyle, double leftAlpha, const std::wstring& leftColour, float topWidth,
    int topStyle, double topAlpha, const std::wstring& topColour, float rightWidth, int rightStyle, double rightAlpha,
    const std::wstring& rightColour, float bottomWidth, int bottomStyle, double bottomAlpha,
    const std::wstring& bottomColour, bool verticalMerge, int span, bool horizontalMerge, bool firstRow,
    const std::wstring& content, float fillAlpha, const std::wstring& fillColour) {
    CTableHelper& h = *m_pTableHelper;
    std::wstring out = L"<w:tcPr>";
    out += L"<w:tcW " + h.CreateNodeAttribute(L" w:w", Twips(width)) + L" " + h.CreateNodeAttribute(L"w:type", L"dxa") +
           L"/>";
    // The schema fixes the sequence of these children: width, column span, row merge, borders,
    // shading.
    if (horizontalMerge) out += GetColsSpanStr(span);
    if (verticalMerge) out += GetRowsSpanStr(firstRow);
    out += L"<w:tcBorders>";
    out += GetColumnBorderAttriStr(L"w:left", leftWidth, leftStyle, leftAlpha, leftColour);
    out += GetColumnBorderAttriStr(L"w:top", topWidth, topStyle, topAlpha, topColour);
    out += GetColumnBorderAttriStr(L"w:right", rightWidth, rightStyle, rightAlpha, rightColour);
    out += GetColumnBorderAttriStr(L"w:bottom", bottomWidth, bottomStyle, bottomAlpha, bottomColour);
    out += L"</w:tcBorders>";
    if (fillAlpha != 0) out += GetFillCellStr(fillColour);
    out += L"</w:tcPr>";
    // The content goes into the top cell of a vertical merge only. The cells below still need a
    // paragraph, since Word does not accept a cell without one.
    out += firstRow ? content : std::wstring(L"<w:p><w:pPr /></w:p>");
    return out;
}

void CDocxTable::SetLogicCellStrInVec(const nsPDFData::CLogicUnitCell* cell, const std::wstring& content,
                                      const std::vector<float>& colPos, const std::vector<float>& rowPos) {
    if (!cell || cell->m_lastRow < cell->m_firstRow) return;
    // Everything below indexes the slots and position vectors unchecked, so the cell has to pass
    // this test first.
    if (!LogicCellInsideGrid(*cell, m_rows, m_columns, rowPos, colPos)) return;
    const bool verticalMerge = cell->m_firstRow < cell->m_lastRow;
    const bool horizontalMerge = cell->m_firstCol < cell->m_lastCol;
    // Both ends count: columns 2 to 4 give a span of 3.
    const int span = cell->m_lastCol - cell->m_firstCol + 1;
    const nsPDFData::CUnitCellBorderAttributes& b = cell->m_border;
    CTableHelper& h = *m_pTableHelper;
    // A cell over several rows is written once for each of them, with the same width, borders and
    // fill, because WordprocessingML wants a cell in every row of a vertical merge.
    for (int k = cell->m_firstRow; k <= cell->m_lastRow; ++k) {
        // Just the cells of column 1 set up rows, so that each row is set by the cell that starts
        // it.
        if (cell->m_firstCol == 1) SetRowsStrInVector(rowPos, k - 1);
        // With no columns to cover, such a cell can still set its rows but fills no slot.
        if (cell->m_lastCol < cell->m_firstCol) continue;
        // Column c runs from colPos[c - 1] to colPos[c]. With positions 0, 50, 120 a cell over
        // columns 1 to 2 is 120 - 0 = 120 points wide.
        float width = colPos[static_cast<size_t>(cell->m_lastCol)] - colPos[static_cast<size_t>(cell->m_firstCol - 1)];
        bool first = k == cell->m_firstRow;
        // The border arrays are ordered left, right, top, bottom, while the parameters run left,
        // top, right, bottom. That is why the indexes go 0, 2, 1, 3.
        std::wstring tc =
            L"<w:tc>" +
            GetColumnPositionPropertiyStr(
                width, b.m_width[0], b.m_style[0], b.m_color[0].a, ColourText(h, b.m_color[0]), b.m_width[2],
                b.m_style[2], b.m_color[2].a, ColourText(h, b.m_color[2]), b.m_width[1], b.m_style[1], b.m_color[1].a,
                ColourText(h, b.m_color[1]), b.m_width[3], b.m_style[3], b.m_color[3].a, ColourText(h, b.m_color[3]),
                verticalMerge, span, horizontalMerge, first, content, static_cast<float>(cell->m_fill.m_color.a),
                ColourText(h, cell->m_fill.m_color)) +
            L"</w:tc>";
        // Only the slot of the cell's first column is filled; the others it spans stay empty and
        // add nothing to the row. In a grid of 3 columns, row 2 and column 3 give slot 1 * 3 + 2 =
        // 5.
        m_vecCellStrs[static_cast<size_t>(k - 1) * static_cast<size_t>(m_columns) +
                      static_cast<size_t>(cell->m_firstCol - 1)] = tc;
    }
}

std::wstring CDocxTable::GetGridColumnWidthStr(const std::vector<float>& colPos) {
    std::wstring out = L"<w:tblGrid>";
    // n + 1 positions make n columns. The bound is written as j + 1 because size() - 1 would wrap
    // round on an empty vector.
    for (size_t j = 0; j + 1 < colPos.size(); ++j)
        out += L"<w:gridCol " + m_pTableHelper->CreateNodeAttribute(L"w:w", Twips(colPos[j + 1] - colPos[j])) + L"/>";
    return out + L"</w:tblGrid>";
}

std::wstring CDocxTable::GetTblCellMarginDefault() {
    CTableHelper& h = *m_pTableHelper;
    std::wstring out = L"<w:tblCellMar>";
    // Zero on all four sides makes the text start at the cell's edge; otherwise Word's default
    // padding at the left and right would narrow it.
    for (const wchar_t* side : {L"w:left", L"w:top", L"w:right", L"w:bottom"})
        out += L"<" + std::wstring(side) + L" " + h.CreateNodeAttribute(L" w:type", L"dxa") + L" " +
               h.CreateNodeAttribute(L"w:w", L"0") + L"/>";
    return out + L"</w:tblCellMar>";
}

std::wstring CDocxTable::GetTblPositionPropertiyStr(float left, bool inTextBox) {
    CTableHelper& h = *m_pTableHelper;
    std::wstring out = L"<w:tblPr>";
    out +=
        L"<w:tblW " + h.CreateNodeAttribute(L" w:w", L"0") + L" " + h.CreateNodeAttribute(L"w:type", L"auto") + L"/>";
    out += L"<w:jc " + h.CreateNodeAttribute(L"w:val", L"left") + L"/>";
    // A table in a text box takes its place from the box, so it gets no indent of its own.
    if (!inTextBox)
        out += L"<w:tblInd " + h.CreateNodeAttribute(L" w:w", Twips(left)) + L" " +
               h.CreateNodeAttribute(L"w:type", L"dxa") + L"/>";
    // Fixed layout makes Word keep the given column widths instead of fitting them to the content.
    out += L"<w:tblLayout " + h.CreateNodeAttribute(L"w:type", L"fixed") + L"/>";
    out += L"<w:tblLook " + h.CreateNodeAttribute(L"w:val", L"01E0") + L"/>";
    out += GetTblCellMarginDefault();
    return out + L"</w:tblPr>";
}

// Reads the static page margin of CSectionWriter, which must already be that of the table's page
// when this is called.
std::wstring CDocxTable::GetLogicTableStr(const std::vector<float>& colPos, bool inTextBox) {
    std::wstring rows;
    const size_t columns = static_cast<size_t>(m_columns);
    for (size_t i = 0; i < m_vecRowStrs.size(); ++i) {
        // Stopping between rows leaves a shorter table that is still closed properly below.
        if (StopRequested()) break;  // the job was cancelled
        std::wstring cells;
        for (size_t j = 0; j < columns; ++j) cells += m_vecCellStrs[i * columns + j];
        rows += m_pTableHelper->SubNodeInsertNodeStr(m_vecRowStrs[i], cells, L"</w:tr>");
    }
    // The indent counts from the page's left margin, so that the table
    // stands where it stood on the page, like the paragraphs beside it.
    float left = (colPos.empty() ? 0 : colPos.front()) - CSectionWriter::m_pageMarginStart.first;
    return L"<w:tbl>" + GetTblPositionPropertiyStr(left, inTextBox) + GetGridColumnWidthStr(colPos) + rows +
           L"</w:tbl>";
}

}  // namespace nsDocxWriter
