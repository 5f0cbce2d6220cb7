/*
 * Builds a table as text in two stages. SetLogicCellStrInVec first renders each detected cell into
 * a row-major grid of strings, and GetTableStr then joins that grid row by row, so all cells must
 * be placed before it is called. Row heights come from the positions kept by the last placed cell,
 * while column positions are passed in at the end. Elements are nested through the table helper:
 * attributes are inserted at L">" or L"/", children at L"</".
 */
#include "PptxLib/PPTXTable.h"

#include <algorithm>

#include "Common/CommonFunction.h"
#include "PptxLib/CommFunction.h"

using namespace nsPDFData;

namespace PptxWriter {

namespace {

// A text body in DrawingML needs at least one paragraph, so cells without text carry this one.
const wchar_t kEmptyParagraph[] = L"<a:p><a:pPr/></a:p>";

}  // namespace

// Negative counts become 0, giving an empty grid. The grid's size is computed from the members, so
// m_rows and m_columns must stay declared before m_vecCellInfos.
CPptxTable::CPptxTable(int rows, int columns)
    : m_rows(std::max(0, rows)),
      m_columns(std::max(0, columns)),
      m_vecCellInfos(static_cast<size_t>(m_rows) * static_cast<size_t>(m_columns)),
      m_pTableHelper(std::make_unique<CTableHelper>()) {}

// The span is written only in the top row of a merged cell; the rows below get vMerge="1" and
// ignore the span value.
std::wstring CPptxTable::GetRowSpanStr(int span, bool first) {
    return first ? m_pTableHelper->CreateNodeAttribute(L" rowSpan", span)
                 : m_pTableHelper->CreateNodeAttribute(L" vMerge", 1);
}

std::wstring CPptxTable::GetColumnSpanStr(int span, bool first) {
    return first ? m_pTableHelper->CreateNodeAttribute(L" gridSpan", span)
                 : m_pTableHelper->CreateNodeAttribute(L" hMerge", 1);
}

// An alpha of 0 means no line, and the element is left out. Any other alpha yields the same line,
// as alpha is not written. The width goes from points to EMU, so 0.5 pt becomes 6350.
std::wstring CPptxTable::GetColumnsBorderPropertiyStr(const std::wstring& name, float width, int dash, double r,
                                                      double g, double b, double a) {
    if (a == 0) return std::wstring();
    CTableHelper& h = *m_pTableHelper;
    std::wstring line = h.SubNodeInsertNodeStr(
        h.CreateTableNodeStr(name), h.CreateNodeAttribute(L" w", ConvertLongToWstring(PointsToEmu(width), 10)), L">");
    const std::wstring colour = h.ConvertRGBColorToWstringForDocx(RoundColorComponent(r), RoundColorComponent(g),
                                                                  RoundColorComponent(b));
    const std::wstring fill = h.SubNodeInsertNodeStr(
        h.CreateTableNodeStr(L"a:solidFill"),
        h.SubNodeInsertNodeStr(h.CreateSubNodeStr(L"a:srgbClr"), h.CreateNodeAttribute(L"val", colour), L"/"), L"</");
    const std::wstring dashElement = h.SubNodeInsertNodeStr(
        h.CreateSubNodeStr(L"a:prstDash"), h.CreateNodeAttribute(L"val", h.GetBorderTypeForPPTX(dash)), L"/");
    // The schema fixes the order of a line's children: the fill comes before the dash.
    return h.SubNodeInsertNodeStr(line, fill + dashElement, L"</");
}

std::wstring CPptxTable::GetFillColorStr(double r, double g, double b, double a) {
    // Near-white fills are dropped along with transparent ones, but only when all three components
    // exceed 225: 226, 226, 226 gives no fill, while 225, 255, 255 is written. The test sees the
    // values before rounding.
    if (a == 0 || (r > 225 && g > 225 && b > 225)) return std::wstring();
    CTableHelper& h = *m_pTableHelper;
    const std::wstring colour = h.ConvertRGBColorToWstringForDocx(RoundColorComponent(r), RoundColorComponent(g),
                                                                  RoundColorComponent(b));
    return h.SubNodeInsertNodeStr(
        h.CreateTableNodeStr(L"a:solidFill"),
        h.SubNodeInsertNodeStr(h.CreateSubNodeStr(L"a:srgbClr"), h.CreateNodeAttribute(L"val", colour), L"/"), L"</");
}

// Returns two siblings for the inside of a:tc, the text body and then the cell properties, in the
// order the schema asks for. The content is used only for the top-left position; the rest of a
// merged cell gets the empty paragraph, so its text is not repeated.
std::wstring CPptxTable::GetTcPrStr(bool topLeft, const std::wstring& content, const CColor& fill, int leftDash,
                                    int topDash, int rightDash, int bottomDash, const CColor& leftColor,
                                    const CColor& topColor, const CColor& rightColor, const CColor& bottomColor,
                                    float leftWidth, float topWidth, float rightWidth, float bottomWidth,
                                    float footInset) {
    CTableHelper& h = *m_pTableHelper;
    const std::wstring paragraphs = topLeft && !content.empty() ? content : std::wstring(kEmptyParagraph);
    const std::wstring body = h.SubNodeInsertNodeStr(
        h.CreateTableNodeStr(L"a:txBody"), h.CreateSubNodeStr(L"a:bodyPr") + h.CreateSubNodeStr(L"a:lstStyle") + paragraphs,
        L"</");
    // Text on the cell's foot is anchored there, its inset above it.
    const bool onFoot = footInset >= 0;
    const std::wstring bottomInset = onFoot ? ConvertLongToWstring(PointsToEmu(footInset), 10) : std::wstring(L"0");
    std::wstring properties = h.SubNodeInsertNodeStr(
        h.CreateTableNodeStr(L"a:tcPr "),
        h.CreateNodeAttribute(L"marL", 0) + h.CreateNodeAttribute(L" marR", 0) + h.CreateNodeAttribute(L" marT", 0) +
            h.CreateNodeAttribute(L" marB", bottomInset) +
            (onFoot ? h.CreateNodeAttribute(L" anchor", L"b") : std::wstring()),
        L">");
    // The schema wants left, right, top, bottom and then the fill. The parameters run left, top,
    // right, bottom, so the two orders must not be mixed up.
    const std::wstring inside =
        GetColumnsBorderPropertiyStr(L"a:lnL", leftWidth, leftDash, leftColor.r, leftColor.g, leftColor.b,
                                     leftColor.a) +
        GetColumnsBorderPropertiyStr(L"a:lnR", rightWidth, rightDash, rightColor.r, rightColor.g, rightColor.b,
                                     rightColor.a) +
        GetColumnsBorderPropertiyStr(L"a:lnT", topWidth, topDash, topColor.r, topColor.g, topColor.b, topColor.a) +
        GetColumnsBorderPropertiyStr(L"a:lnB", bottomWidth, bottomDash, bottomColor.r, bottomColor.g, bottomColor.b,
                                     bottomColor.a) +
        GetFillColorStr(fill.r, fill.g, fill.b, fill.a);
    properties = h.SubNodeInsertNodeStr(properties, inside, L"</");
    return body + properties;
}

void CPptxTable::SetLogicCellStrInVec(const CLogicUnitCell* cell, std::wstring content, int columns,
                                      std::vector<float> rowPositions, float footInset) {
    if (!cell) return;
    // Stored before the range check, so even a cell lying wholly outside the grid replaces the row
    // positions that GetTableStr uses.
    m_vecRowPos = std::move(rowPositions);
    // Only the part of the cell inside the grid is written.
    const int cols = std::min(columns, m_columns);
    // Cell bounds are 1-based and inclusive. With 3 grid rows, a cell over rows 2 to 5 is cut to 2
    // to 3, and its rowSpan becomes 2 instead of 4, so no span reaches past the last row.
    const int r1 = std::max(1, cell->m_firstRow), r2 = std::min(m_rows, cell->m_lastRow);
    const int c1 = std::max(1, cell->m_firstCol), c2 = std::min(cols, cell->m_lastCol);
    if (r1 > r2 || c1 > c2) return;
    bool spansRows = false, spansColumns = false;
    m_pTableHelper->IsMergeCell(spansRows, spansColumns, r1, r2, c1, c2);
    const CUnitCellBorderAttributes& border = cell->m_border;
    for (int i = r1; i <= r2; ++i) {
        for (int j = c1; j <= c2; ++j) {
            const bool topLeft = m_pTableHelper->IsFirstCellInMerge(r1, c1, i, j);
            std::wstring element = m_pTableHelper->CreateTableNodeStr(L"a:tc");
            // Both marks can meet in one position. For a 2 by 2 cell the top left gets rowSpan and
            // gridSpan, the top right rowSpan and hMerge, the bottom left vMerge and gridSpan, and
            // the bottom right vMerge and hMerge.
            if (spansRows) element = m_pTableHelper->SubNodeInsertNodeStr(element, GetRowSpanStr(r2 - r1 + 1, i == r1), L">");
            if (spansColumns)
                element = m_pTableHelper->SubNodeInsertNodeStr(element, GetColumnSpanStr(c2 - c1 + 1, j == c1), L">");
            // The border arrays are indexed left, right, top, bottom, hence the order 0, 2, 1, 3
            // for parameters that run left, top, right, bottom.
            element = m_pTableHelper->SubNodeInsertNodeStr(
                element,
                GetTcPrStr(topLeft, content, cell->m_fill.m_color, border.m_style[0], border.m_style[2],
                           border.m_style[1], border.m_style[3], border.m_color[0], border.m_color[2],
                           border.m_color[1], border.m_color[3], border.m_width[0], border.m_width[2],
                           border.m_width[1], border.m_width[3], footInset),
                L"</");
            // Shifts the 1-based position to a row-major index: with 4 columns, row 2 and column 3
            // give 4 * 1 + 2 = 6. An empty string marks a position as not yet written.
            std::wstring& slot = m_vecCellInfos[static_cast<size_t>(m_columns) * (i - 1) + (j - 1)];
            if (slot.empty()) slot = element;
        }
    }
}

std::wstring CPptxTable::GetTblPrStr() {
    CTableHelper& h = *m_pTableHelper;
    const std::wstring properties = h.SubNodeInsertNodeStr(
        h.CreateTableNodeStr(L"a:tblPr"), h.CreateNodeAttribute(L" firstRow", 1) + h.CreateNodeAttribute(L" bandRow", 1),
        L">");
    const std::wstring style = h.SubNodeInsertNodeStr(h.CreateTableNodeStr(L"a:tableStyleId"),
                                                      L"{2D5ABB26-0587-4C30-8999-92F81FD0307C}", L"</");
    return h.SubNodeInsertNodeStr(properties, style, L"</");
}

std::wstring CPptxTable::GetGridColumnWidthStr(const std::vector<float>& columnPositions) {
    CTableHelper& h = *m_pTableHelper;
    std::wstring columns;
    // Each width is the gap between neighbouring lines: positions 0, 72 and 180 give columns of 72
    // and 108 points. Fewer than two positions give an empty grid.
    for (size_t k = 1; k < columnPositions.size(); ++k) {
        const float width = columnPositions[k] - columnPositions[k - 1];
        columns += h.SubNodeInsertNodeStr(h.CreateSubNodeStr(L"a:gridCol"),
                                          h.CreateNodeAttribute(L"w", ConvertLongToWstring(PointsToEmu(width), 10)),
                                          L"/");
    }
    return h.SubNodeInsertNodeStr(h.CreateTableNodeStr(L"a:tblGrid"), columns, L"</");
}

std::wstring CPptxTable::GetRowStr(float height) {
    CTableHelper& h = *m_pTableHelper;
    return h.SubNodeInsertNodeStr(h.CreateTableNodeStr(L"a:tr "),
                                  h.CreateNodeAttribute(L"h", ConvertLongToWstring(PointsToEmu(height), 10)), L">");
}

std::wstring CPptxTable::GetTableStr(std::vector<float> columnPositions) {
    CTableHelper& h = *m_pTableHelper;
    // The grid must have as many columns as the cells were placed in.
    if (columnPositions.size() != static_cast<size_t>(m_columns) + 1) return std::wstring();
    std::wstring text = GetTblPrStr() + GetGridColumnWidthStr(columnPositions);
    const std::wstring emptyCell = h.SubNodeInsertNodeStr(
        h.CreateTableNodeStr(L"a:tc"),
        GetTcPrStr(false, std::wstring(), CColor(), 0, 0, 0, 0, CColor(), CColor(), CColor(), CColor(), 0, 0, 0, 0),
        L"</");
    for (int r = 0; r < m_rows; ++r) {
        // A row whose lower line is unknown gets height 0. Lines at 100, 120 and 150 give 20 and
        // 30, and a third row would get 0.
        const float height = static_cast<size_t>(r + 1) < m_vecRowPos.size() ? m_vecRowPos[r + 1] - m_vecRowPos[r] : 0;
        std::wstring cells;
        for (int c = 0; c < m_columns; ++c) {
            const std::wstring& cell = m_vecCellInfos[static_cast<size_t>(m_columns) * r + c];
            cells += cell.empty() ? emptyCell : cell;
        }
        text += h.SubNodeInsertNodeStr(GetRowStr(height), cells, L"</");
    }
    return h.SubNodeInsertNodeStr(h.CreateTableNodeStr(L"a:tbl"), text, L"</");
}

}  // namespace PptxWriter
