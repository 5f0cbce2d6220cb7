#include "IWorkLib/IWorkGenerate/TableXml.h"

#include "Common/CommonFunction.h"

namespace nsIWork {

namespace {

std::wstring Num(float value) { return CXmlHelper::ConvertValueToWStrByWStream(value); }
std::wstring Num(int value) { return CXmlHelper::ConvertValueToWStrByWStream(value); }

}  // namespace

CBorderClaims::CBorderClaims(int rows, int cols)
    : m_nCols(cols),
      m_vecVerClaimed(static_cast<size_t>(rows) * (cols + 1), false),
      m_vecHorClaimed(static_cast<size_t>(rows + 1) * cols, false) {}

bool CBorderClaims::IsDefaultSide(const nsPDFData::CUnitCellBorderAttributes& border, int side) {
    const nsPDFData::CColor& c = border.m_color[side];
    const double alpha = side == 0 ? 1 : 0;
    return c.r == 0 && c.g == 0 && c.b == 0 && c.a == alpha && border.m_width[side] == 1 && border.m_style[side] == 0;
}

int CBorderClaims::Gridline(const nsPDFData::CLogicUnitCell& cell, int side) {
    return side == 0 ? cell.m_firstCol - 1 : side == 1 ? cell.m_lastCol : side == 2 ? cell.m_firstRow - 1 : cell.m_lastRow;
}

std::vector<int> CBorderClaims::Claim(const nsPDFData::CLogicUnitCell& cell, int side) {
    std::vector<int> claimed;
    if (IsDefaultSide(cell.m_border, side)) return claimed;
    const bool vertical = side < 2;
    const int gridline = Gridline(cell, side);
    const int from = vertical ? cell.m_firstRow : cell.m_firstCol;
    const int to = vertical ? cell.m_lastRow : cell.m_lastCol;
    std::vector<bool>& bits = vertical ? m_vecVerClaimed : m_vecHorClaimed;
    for (int i = from; i <= to; ++i) {
        const size_t bit = vertical ? static_cast<size_t>(i - 1) * (m_nCols + 1) + gridline
                                    : static_cast<size_t>(gridline) * m_nCols + (i - 1);
        if (bit >= bits.size() || bits[bit]) continue;
        bits[bit] = true;
        claimed.push_back(i);
    }
    return claimed;
}

CTableXml::CTableXml(int rows, int cols, std::wstring tableStyleId)
    : m_tableStyleId(std::move(tableStyleId)),
      m_nColCount(cols > 0 ? cols : 0),
      m_nRowCount(rows > 0 ? rows : 0),
      m_vecRowCocCount(m_nRowCount, 0),
      m_vecColNscCount(m_nColCount, 0),
      m_vecRowNscCount(m_nRowCount, 0),
      m_vecVerLineStyleRuns(m_nColCount + 1),
      m_vecVerLineStyleCount(m_nColCount + 1, 0),
      m_vecHorLineStyleRuns(m_nRowCount + 1),
      m_vecHorLineStyleCount(m_nRowCount + 1, 0),
      m_vecDataSource(static_cast<size_t>(m_nRowCount) * m_nColCount),
      m_claims(m_nRowCount, m_nColCount) {}

bool CTableXml::CellInGrid(const nsPDFData::CLogicUnitCell& cell) const {
    return cell.m_firstRow >= 1 && cell.m_firstCol >= 1 && cell.m_lastRow >= cell.m_firstRow &&
           cell.m_lastCol >= cell.m_firstCol && cell.m_lastRow <= m_nRowCount && cell.m_lastCol <= m_nColCount;
}

void CTableXml::SetCellBorderVerLineStyleInVec(int row, int gridline, const std::wstring& styleId) {
    if (styleId.empty() || row < 1 || row > m_nRowCount || gridline < 0 || gridline > m_nColCount) return;
    m_vecVerLineStyleRuns[gridline] += GetVectorStyleRefStr(styleId, row - 1, row);
    ++m_vecVerLineStyleCount[gridline];
}

void CTableXml::SetCellBorderHorLineStyleInVec(int col, int gridline, const std::wstring& styleId) {
    if (styleId.empty() || col < 1 || col > m_nColCount || gridline < 0 || gridline > m_nRowCount) return;
    m_vecHorLineStyleRuns[gridline] += GetVectorStyleRefStr(styleId, col - 1, col);
    ++m_vecHorLineStyleCount[gridline];
}

void CTableXml::ClaimCellBorders(const nsPDFData::CLogicUnitCell& cell, const std::wstring& suffix,
                                 const BorderStyleMaker& makeStyle, bool reReferenceHorizontal) {
    static const wchar_t* const kPrefix[4] = {L"table-border-ver-left-", L"table-border-ver-right-",
                                              L"table-border-hor-top-", L"table-border-hor-bottom-"};
    if (!CellInGrid(cell)) return;
    for (int side = 0; side < 4; ++side) {
        if (CBorderClaims::IsDefaultSide(cell.m_border, side)) continue;
        const bool vertical = side < 2;
        const int gridline = CBorderClaims::Gridline(cell, side);
        const std::vector<int> mine = m_claims.Claim(cell, side);
        const bool reReference = !vertical && reReferenceHorizontal;
        if (mine.empty() && !reReference) continue;
        const int from = vertical ? cell.m_firstRow : cell.m_firstCol;
        const int to = vertical ? cell.m_lastRow : cell.m_lastCol;
        std::wstring name;
        size_t next = 0;  // mine is ascending
        for (int i = from; i <= to; ++i) {
            if (next >= mine.size() || mine[next] != i) {
                // An earlier cell claimed it; the scan writer names it again.
                if (reReference) SetCellBorderHorLineStyleInVec(i, gridline, name);
                continue;
            }
            ++next;
            if (name.empty()) {
                name = kPrefix[side] + suffix;
                const nsPDFData::CColor& c = cell.m_border.m_color[side];
                makeStyle(static_cast<float>(c.r), static_cast<float>(c.g), static_cast<float>(c.b),
                          static_cast<float>(c.a), cell.m_border.m_width[side], cell.m_border.m_style[side], name);
            }
            if (vertical)
                SetCellBorderVerLineStyleInVec(i, gridline, name);
            else
                SetCellBorderHorLineStyleInVec(i, gridline, name);
        }
    }
}

void CTableXml::AddRowCocCount(int rowIndex) {
    if (rowIndex >= 0 && rowIndex < m_nRowCount) ++m_vecRowCocCount[rowIndex];
}

void CTableXml::AnalysizeUnitCell(const nsPDFData::CLogicUnitCell& cell, const std::wstring& cellStyleId,
                                  bool hasContent, const std::wstring& cellText, float width, float height,
                                  bool isNumber) {
    if (!CellInGrid(cell)) return;
    const int rowExtra = cell.m_lastRow - cell.m_firstRow;
    const int colExtra = cell.m_lastCol - cell.m_firstCol;
    const bool merged = rowExtra > 0 || colExtra > 0;
    if (merged) {
        for (int col = cell.m_firstCol; col <= cell.m_lastCol; ++col)
            m_vecColNscCount[col - 1] += rowExtra + (col > cell.m_firstCol ? 1 : 0);
        for (int row = cell.m_firstRow; row <= cell.m_lastRow; ++row)
            m_vecRowNscCount[row - 1] += colExtra + (row > cell.m_firstRow ? 1 : 0);
    }
    for (int row = cell.m_firstRow; row <= cell.m_lastRow; ++row) {
        for (int col = cell.m_firstCol; col <= cell.m_lastCol; ++col) {
            const bool master = row == cell.m_firstRow && col == cell.m_firstCol;
            m_vecDataSource[static_cast<size_t>(row - 1) * m_nColCount + (col - 1)] =
                GetCellInfoStr(merged, master, hasContent, width, height, rowExtra, colExtra, row - cell.m_firstRow,
                               col - cell.m_firstCol, cellStyleId, GetCTVal(row, col), cellText, isNumber);
        }
    }
}

int CTableXml::GetCTVal(int row, int col) const {
    if (row == 1 && col == 1) return 0;
    if (col == 1) return 257 - m_nColCount;
    return -1;
}

std::wstring CTableXml::GetCellInfoStr(bool merged, bool master, bool hasContent, float width, float height,
                                       int rowExtra, int colExtra, int rowOffset, int colOffset,
                                       const std::wstring& cellStyleId, int ct, const std::wstring& cellText,
                                       bool isNumber) const {
    const std::wstring name =
        (merged && !master) ? L"sf:s" : !hasContent ? L"sf:g" : isNumber ? L"sf:n" : L"sf:t";
    std::wstring attributes = m_xml.CreateAttriWStr(L"sf:s", cellStyleId);
    if (merged && master) {
        if (rowExtra > 0) attributes += m_xml.CreateAttriWStr(L"sf:row-span", Num(rowExtra + 1));
        if (colExtra > 0) attributes += m_xml.CreateAttriWStr(L"sf:col-span", Num(colExtra + 1));
    }
    if (merged && !master) {
        if (rowOffset > 0) attributes += m_xml.CreateAttriWStr(L"sf:vo", Num(rowOffset));
        if (colOffset > 0) attributes += m_xml.CreateAttriWStr(L"sf:ho", Num(colOffset));
    }
    const bool filled = hasContent && master;
    if (filled && isNumber) {
        attributes += m_xml.CreateAttriWStr(L"sf:f", L"0") + m_xml.CreateAttriWStr(L"sf:v", cellText);
    } else if (filled) {
        attributes += m_xml.CreateAttriWStr(L"sf:w", Num(width));
        attributes += m_xml.CreateAttriWStr(L"sf:h", Num(height));
    }
    if (ct != -1) attributes += m_xml.CreateAttriWStr(L"sf:ct", Num(ct));
    if (!filled || isNumber || name == L"sf:s") return m_xml.GetNode(true, name, attributes);
    std::wstring node = m_xml.GetNode(false, name, attributes);
    m_xml.CombineWStr(node,
                      m_xml.GetNodeWithContentWStr(
                          L"sf:ct", m_xml.GetNodeWithContentWStr(L"sf:so", m_xml.GetNodeWithContentWStr(L"sf:text-body", cellText))),
                      L"</" + name + L">");
    return node;
}

std::wstring CTableXml::GetVectorStyleRefStr(const std::wstring& styleId, int start, int stop) const {
    return m_xml.GetNodeWithAttriWStr(true, L"sf:vector-style-ref", L"sfa:IDREF", styleId, L"sf:start-index",
                                      Num(start), L"sf:stop-index", Num(stop));
}

std::wstring CTableXml::GetOneColumnOrRowInfoStr(bool isColumn, float size, int count, int nsc, int coc) const {
    std::wstring attributes = m_xml.CreateAttriWStr(isColumn ? L"sf:width" : L"sf:height", Num(size)) +
                              m_xml.CreateAttriWStr(L"sf:nc", Num(count));
    if (nsc > 0) attributes += m_xml.CreateAttriWStr(L"sf:nsc", Num(nsc));
    if (!isColumn && coc != 0) attributes += m_xml.CreateAttriWStr(L"sf:ncoc", Num(coc));
    return m_xml.GetNode(true, isColumn ? L"sf:grid-column" : L"sf:grid-row", attributes);
}

std::wstring CTableXml::GetGridlineStyleStr(bool vertical, const std::vector<std::wstring>& runs,
                                            const std::vector<int>& counts) const {
    std::wstring content;
    int n = 0;
    for (size_t g = 0; g < runs.size(); ++g) {
        if (counts[g] < 1 || runs[g].empty()) continue;
        std::wstring run = m_xml.GetNodeWithAttriWStr(false, L"sf:style-run", L"sf:gridline-index",
                                                      Num(static_cast<int>(g)), L"sf:count", Num(counts[g]));
        m_xml.CombineWStr(run, runs[g], L"</");
        content += run;
        ++n;
    }
    const std::wstring name = vertical ? L"sf:vertical-gridline-styles" : L"sf:horizontal-gridline-styles";
    if (n == 0) return m_xml.GetNodeWithAttriWStr(true, name, L"sf:array-size", L"0");
    std::wstring node = m_xml.GetNodeWithAttriWStr(false, name, L"sf:array-size", Num(n));
    m_xml.CombineWStr(node, content, L"</" + name + L">");
    return node;
}

std::wstring CTableXml::GetTableFlagStr(const nsPDFData::CLogicTable& table, int a, int b) const {
    return GetTableFlagStr(table, a, b, CXmlHelper::GetRandNumWString());
}

std::wstring CTableXml::GetTableFlagStr(const nsPDFData::CLogicTable& table, int a, int b,
                                        const std::wstring& modelId) const {
    std::wstring columns;
    for (size_t i = 0; i + 1 < table.m_vecColPos.size() && i < m_vecColNscCount.size(); ++i)
        columns += GetOneColumnOrRowInfoStr(true, table.m_vecColPos[i + 1] - table.m_vecColPos[i], m_nColCount,
                                            m_vecColNscCount[i], 0);
    std::wstring rows;
    for (size_t i = 0; i + 1 < table.m_vecRowPos.size() && i < m_vecRowNscCount.size(); ++i)
        rows += GetOneColumnOrRowInfoStr(false, table.m_vecRowPos[i + 1] - table.m_vecRowPos[i], m_nRowCount,
                                         m_vecRowNscCount[i], m_vecRowCocCount[i]);
    std::wstring cells;
    for (const std::wstring& cell : m_vecDataSource) cells += cell;

    std::wstring columnsNode = m_xml.GetNodeWithAttriWStr(false, L"sf:columns", L"sf:count", Num(m_nColCount));
    m_xml.CombineWStr(columnsNode, columns, L"</sf:columns>");
    std::wstring rowsNode = m_xml.GetNodeWithAttriWStr(false, L"sf:rows", L"sf:count", Num(m_nRowCount));
    m_xml.CombineWStr(rowsNode, rows, L"</sf:rows>");
    const std::wstring gridContent = columnsNode + GetGridlineStyleStr(true, m_vecVerLineStyleRuns, m_vecVerLineStyleCount) +
                                     rowsNode + GetGridlineStyleStr(false, m_vecHorLineStyleRuns, m_vecHorLineStyleCount) +
                                     m_xml.GetNodeWithContentWStr(L"sf:datasource", cells);

    const std::wstring gridNames[] = {L"sf:ocnt", L"sf:numcols", L"sf:numrows", L"sf:hiddennumcols", L"sf:hiddennumrows",
                                      L"sf:ncc"};
    const std::wstring gridValues[] = {Num(m_nColCount * m_nRowCount), Num(m_nColCount), Num(m_nRowCount), L"0", L"0",
                                       L"true"};
    std::wstring grid = m_xml.GetNodeWithAttriWStr(false, 6, L"sf:grid", gridNames, gridValues);
    m_xml.CombineWStr(grid, gridContent, L"</sf:grid>");

    const std::wstring modelNames[] = {L"sf:name",           L"sf:id",
                                       L"sf:num-header-rows", L"sf:num-footer-rows",
                                       L"sf:num-header-columns", L"sf:name-is-visible",
                                       L"sf:grouping-enabled",   L"sf:header-rows-frozen",
                                       L"sf:header-columns-frozen"};
    const std::wstring modelValues[] = {L"Unnamed Table", modelId, L"0", L"0", L"0",
                                        L"false", L"false", L"false", L"false"};
    std::wstring model = m_xml.GetNodeWithAttriWStr(false, 9, L"sf:tabular-model", modelNames, modelValues);
    m_xml.CombineWStr(model, m_xml.GetNodeWithAttriWStr(true, L"sf:tabular-style-ref", L"sfa:IDREF", m_tableStyleId) + grid,
                      L"</sf:tabular-model>");

    const nsPDFData::CLayout& box = table.m_layout;
    std::wstring geometry = m_xml.CreateNodeWStr(L"sf:geometry");
    m_xml.CombineWStr(geometry,
                      m_xml.GetNodeWithAttriWStr(true, L"sf:naturalSize", L"sfa:w",
                                                 ConvertIntToWstring(TruncToInt(box.siz.sx), 10), L"sfa:h",
                                                 ConvertIntToWstring(TruncToInt(box.siz.sy), 10)) +
                          m_xml.GetNodeWithAttriWStr(true, L"sf:size", L"sfa:w", Num(box.siz.sx), L"sfa:h", Num(box.siz.sy)) +
                          m_xml.GetNodeWithAttriWStr(true, L"sf:position", L"sfa:x", Num(box.pos.x), L"sfa:y", Num(box.pos.y)),
                      L"</");
    const std::wstring style = m_xml.GetNodeWithContentWStr(
        L"sf:style", m_xml.GetNodeWithAttriWStr(true, L"sf:tabular-style-ref", L"sfa:IDREF", m_tableStyleId));
    std::wstring info = m_xml.GetNodeWithAttriWStr(false, L"sf:tabular-info", L"sl:order", ConvertIntToWstring(a + b, 10));
    m_xml.CombineWStr(info, geometry + style + model, L"</sf:tabular-info>");
    return info;
}

}  // namespace nsIWork
