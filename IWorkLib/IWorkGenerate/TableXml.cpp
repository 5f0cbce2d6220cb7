/*
 * Turns the cells of one logic table into the sf:tabular-info element that places and describes
 * it. Cells come in one at a time: their borders are claimed and referenced per gridline, the room
 * their text needs is noted, and their nodes are stored by grid position. GetTableFrameStr then
 * reads those stores and joins them with the column and row sizes, so it belongs after the last
 * cell has been recorded. Cell rows and columns count from 1 with both ends included, while
 * gridlines and the stores count from 0. Shared borders go to the first cell that claims them,
 * through CBorderClaims.
 */
#include "IWorkLib/IWorkGenerate/TableXml.h"

#include <algorithm>
#include <cmath>

#include "Common/CommonFunction.h"

namespace nsIWork {

namespace {

std::wstring Num(float value) { return CXmlHelper::ConvertValueToWStrByWStream(value); }
std::wstring Num(int value) { return CXmlHelper::ConvertValueToWStrByWStream(value); }

}  // namespace

// Keeps one bit for each unit segment of a gridline. A table of 2 rows and 3 columns has 2 * 4 = 8
// vertical segments and 3 * 3 = 9 horizontal ones, since there is one more gridline than there are
// columns or rows.
CBorderClaims::CBorderClaims(int rows, int cols)
    : m_nCols(cols),
      m_vecVerClaimed(static_cast<size_t>(rows) * (cols + 1), false),
      m_vecHorClaimed(static_cast<size_t>(rows + 1) * cols, false) {}

// A default side is exactly black, of width 1 and style 0, with alpha 1 on side 0 and alpha 0 on
// the other three. The comparison is exact, so a width of 1.01 already makes a side that is
// claimed and styled.
bool CBorderClaims::IsDefaultSide(const nsPDFData::CUnitCellBorderAttributes& border, int side) {
    const nsPDFData::CColor& c = border.m_color[side];
    const double alpha = side == 0 ? 1 : 0;
    return c.r == 0 && c.g == 0 && c.b == 0 && c.a == alpha && border.m_width[side] == 1 && border.m_style[side] == 0;
}

// Sides are 0 left, 1 right, 2 top and 3 bottom. Gridline g lies after column or row g, so
// neighbours agree on it: a cell over columns 2 to 3 has left gridline 1 and right gridline 3, and
// the cell starting in column 4 has left gridline 3 too.
int CBorderClaims::Gridline(const nsPDFData::CLogicUnitCell& cell, int side) {
    return side == 0 ? cell.m_firstCol - 1 : side == 1 ? cell.m_lastCol : side == 2 ? cell.m_firstRow - 1 : cell.m_lastRow;
}

// Returns the rows (left or right side) or columns (top or bottom) of the segments this call took,
// in ascending order, which ClaimCellBorders relies on. The first claim wins, so the order in
// which cells are passed decides whose border is drawn. A default side takes nothing and leaves
// the segment free for the neighbour.
std::vector<int> CBorderClaims::Claim(const nsPDFData::CLogicUnitCell& cell, int side) {
    std::vector<int> claimed;
    if (IsDefaultSide(cell.m_border, side)) return claimed;
    const bool vertical = side < 2;
    const int gridline = Gridline(cell, side);
    const int from = vertical ? cell.m_firstRow : cell.m_firstCol;
    const int to = vertical ? cell.m_lastRow : cell.m_lastCol;
    std::vector<bool>& bits = vertical ? m_vecVerClaimed : m_vecHorClaimed;
    for (int i = from; i <= to; ++i) {
        // Vertical bits run row by row, horizontal ones gridline by gridline. With 3 columns, row
        // 2 at vertical gridline 1 is bit 1 * 4 + 1 = 5, and column 3 at horizontal gridline 2 is
        // bit 2 * 3 + 2 = 8.
        const size_t bit = vertical ? static_cast<size_t>(i - 1) * (m_nCols + 1) + gridline
                                    : static_cast<size_t>(gridline) * m_nCols + (i - 1);
        if (bit >= bits.size() || bits[bit]) continue;
        bits[bit] = true;
        claimed.push_back(i);
    }
    return claimed;
}

// Negative sizes become 0, and the stores are sized from the members rather than from the
// parameters. Members are initialised in the order of their declaration, so the two counts have to
// stay declared ahead of the stores and of m_claims.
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

// The test that the recording methods make before they index the stores: it demands a position
// from 1 on, ends not before starts, and a cell wholly inside the grid. A cell that sticks out is
// dropped as a whole, not cut to fit.
bool CTableXml::CellInGrid(const nsPDFData::CLogicUnitCell& cell) const {
    return cell.m_firstRow >= 1 && cell.m_firstCol >= 1 && cell.m_lastRow >= cell.m_firstRow &&
           cell.m_lastCol >= cell.m_firstCol && cell.m_lastRow <= m_nRowCount && cell.m_lastCol <= m_nColCount;
}

// Adds a reference for one unit segment: row 3 gives start index 2 and stop index 3. An empty
// style name or a position off the grid adds nothing.
void CTableXml::SetCellBorderVerLineStyleInVec(int row, int gridline, const std::wstring& styleId) {
    if (styleId.empty() || row < 1 || row > m_nRowCount || gridline < 0 || gridline > m_nColCount) return;
    m_vecVerLineStyleRuns[gridline] += GetVectorStyleRefStr(styleId, row - 1, row);
    // The count is written as the run's sf:count, so it has to rise with each reference appended
    // to the run.
    ++m_vecVerLineStyleCount[gridline];
}

void CTableXml::SetCellBorderHorLineStyleInVec(int col, int gridline, const std::wstring& styleId) {
    if (styleId.empty() || col < 1 || col > m_nColCount || gridline < 0 || gridline > m_nRowCount) return;
    m_vecHorLineStyleRuns[gridline] += GetVectorStyleRefStr(styleId, col - 1, col);
    ++m_vecHorLineStyleCount[gridline];
}

// Gives each side that is not default a style and references it on the segments the cell is first
// to claim. The style's name is the side's prefix plus the suffix, so the suffix has to differ
// between cells for their styles to stay apart. With reReferenceHorizontal, top and bottom
// segments claimed earlier may be referenced again.
void CTableXml::ClaimCellBorders(const nsPDFData::CLogicUnitCell& cell, const std::wstring& suffix,
                                 const BorderStyleMaker& makeStyle, bool reReferenceHorizontal) {
    // Indexed by side, so the order must stay left, right, top, bottom.
    static const wchar_t* const kPrefix[4] = {L"table-border-ver-left-", L"table-border-ver-right-",
                                              L"table-border-hor-top-", L"table-border-hor-bottom-"};
    if (!CellInGrid(cell)) return;
    for (int side = 0; side < 4; ++side) {
        // Claim would return nothing for a default side as well, but with reReference an empty
        // claim does not end the side, so it has to be ruled out here.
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
            // Walks the side and the claimed list together. The name stays empty until the side
            // meets its first own segment, and an empty name is ignored by the setter, so only
            // segments after that one are named again. For columns 1 to 3 with column 2 taken
            // earlier, 1 and 3 are claimed and 2 is referenced a second time.
            if (next >= mine.size() || mine[next] != i) {
                // An earlier cell claimed it; the scan writer names it again.
                if (reReference) SetCellBorderHorLineStyleInVec(i, gridline, name);
                continue;
            }
            ++next;
            // The style is made once per side, at its first claimed segment, and shared by the
            // rest. A side that claims nothing therefore leaves no unused style behind.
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

// Notes the least width and height a cell's text needs; nothing is resized until GetTableFrameStr.
// Zero, negative and non-finite values set no demand, since an infinite size would spread through
// the sums of the whole table.
void CTableXml::NeedRoom(const nsPDFData::CLogicUnitCell& cell, float width, float height) {
    if (!CellInGrid(cell)) return;
    if (width > 0 && std::isfinite(width)) m_vecColumnRooms.push_back({cell.m_firstCol, cell.m_lastCol, width});
    if (height > 0 && std::isfinite(height)) m_vecRowRooms.push_back({cell.m_firstRow, cell.m_lastRow, height});
}

// Takes column or row sizes from gridline positions and enlarges them until each room fits.
// Gridlines 0, 50, 100 with a room of 70 in column 1 and one of 150 over both give 70 and 80. A
// negative bound means no limit; with a bound of 25 the growth of 20 and 30 is halved, giving 60
// and 65.
std::vector<float> CTableXml::RoomySizes(const std::vector<float>& gridlines, std::vector<SRoom> rooms,
                                         float most) {
    std::vector<float> sizes;
    // Comparing i + 1 with the size keeps an empty list from wrapping below zero; no gridline or a
    // single one gives no sizes.
    for (size_t i = 0; i + 1 < gridlines.size(); ++i) sizes.push_back(gridlines[i + 1] - gridlines[i]);
    const std::vector<float> given = sizes;
    // Cells of one column first, so that a wider cell over several takes
    // what those leave it.
    std::stable_sort(rooms.begin(), rooms.end(),
                     [](const SRoom& a, const SRoom& b) { return a.last - a.first < b.last - b.first; });
    for (const SRoom& room : rooms) {
        // The rooms were checked against the grid of the constructor, but the gridlines come from
        // the table and may be fewer, so the range is tested again.
        if (room.first < 1 || room.last < room.first || static_cast<size_t>(room.last) > sizes.size()) continue;
        float have = 0;
        for (int i = room.first; i <= room.last; ++i) have += sizes[static_cast<size_t>(i - 1)];
        // The whole shortfall goes to the last column or row of the span; the others keep their
        // size.
        if (room.size > have) sizes[static_cast<size_t>(room.last - 1)] += room.size - have;
    }
    if (most < 0) return sizes;
    float grown = 0;
    for (size_t i = 0; i < sizes.size(); ++i) grown += sizes[i] - given[i];
    // Past the bound each grows by its share of what the bound leaves.
    if (grown > most)
        for (size_t i = 0; i < sizes.size(); ++i) sizes[i] = given[i] + (sizes[i] - given[i]) * (most / grown);
    return sizes;
}

// Takes an index from 0, unlike the cell positions, which count from 1.
void CTableXml::AddRowCocCount(int rowIndex) {
    if (rowIndex >= 0 && rowIndex < m_nRowCount) ++m_vecRowCocCount[rowIndex];
}

// Records one cell: its share of the merge counts and the nodes of the grid places it covers. Call
// it once per cell, because the nodes are overwritten by a second call while the counts would add
// up twice.
void CTableXml::AnalysizeUnitCell(const nsPDFData::CLogicUnitCell& cell, const std::wstring& cellStyleId,
                                  bool hasContent, const std::wstring& cellText, float width, float height,
                                  bool isNumber) {
    if (!CellInGrid(cell)) return;
    const int rowExtra = cell.m_lastRow - cell.m_firstRow;
    const int colExtra = cell.m_lastCol - cell.m_firstCol;
    SetRowsAndColumnsNscInVec(cell);
    SetDataSourceInVec(rowExtra > 0, colExtra > 0, hasContent, cellText, width, height, cell.m_firstRow,
                       cell.m_lastRow, cell.m_firstCol, cell.m_lastCol, cellStyleId, isNumber);
}

void CTableXml::SetRowsAndColumnsNscInVec(const nsPDFData::CLogicUnitCell& cell) {
    if (!CellInGrid(cell) || !(IsVerMergeCell(cell) || IsHorMergeCell(cell))) return;
    // Each row and column counts the unit cells of it the cell covers, but
    // for the cell's own first one.
    const int rowExtra = cell.m_lastRow - cell.m_firstRow;
    const int colExtra = cell.m_lastCol - cell.m_firstCol;
    // A cell over rows 1 to 2 and columns 1 to 3 adds 1, 2, 2 to its columns and 2, 3 to its rows.
    // Both sums are 5, its six unit cells less the first.
    for (int col = cell.m_firstCol; col <= cell.m_lastCol; ++col)
        AddColumnNscCount(col - 1, rowExtra + (col > cell.m_firstCol ? 1 : 0));
    for (int row = cell.m_firstRow; row <= cell.m_lastRow; ++row)
        AddRowNscCount(row - 1, colExtra + (row > cell.m_firstRow ? 1 : 0));
}

// References a given style on every segment of one side without asking m_claims, so a segment
// named by two cells gets two references.
void CTableXml::SetCellBorderStyleStrInVec(const nsPDFData::CLogicUnitCell& cell, int side,
                                           const std::wstring& styleId) {
    if (!CellInGrid(cell) || side < 0 || side > 3) return;
    const int gridline = CBorderClaims::Gridline(cell, side);
    if (side < 2) {
        for (int row = cell.m_firstRow; row <= cell.m_lastRow; ++row) SetCellBorderVerLineStyleInVec(row, gridline, styleId);
    } else {
        for (int col = cell.m_firstCol; col <= cell.m_lastCol; ++col) SetCellBorderHorLineStyleInVec(col, gridline, styleId);
    }
}

// Writes a node for each unit cell covered, not just for the first, so that a merged cell fills
// all its places. The store runs row by row: with 3 columns, row 2 column 1 is index 3, and
// GetTableFrameStr joins the nodes in that order.
void CTableXml::SetDataSourceInVec(bool rowMerged, bool colMerged, bool hasContent, const std::wstring& cellText,
                                   float width, float height, int firstRow, int lastRow, int firstCol, int lastCol,
                                   const std::wstring& cellStyleId, bool isNumber) {
    // Only cells inside the grid have a place in it.
    if (firstRow < 1 || firstCol < 1 || lastRow > m_nRowCount || lastCol > m_nColCount) return;
    for (int row = firstRow; row <= lastRow; ++row) {
        for (int col = firstCol; col <= lastCol; ++col) {
            m_vecDataSource[static_cast<size_t>(row - 1) * m_nColCount + (col - 1)] =
                GetCellInfoStr(rowMerged || colMerged, IsFirstCellInUnitCell(row, col, firstRow, firstCol), hasContent,
                               width, height, lastRow - firstRow, lastCol - firstCol, row - firstRow, col - firstCol,
                               cellStyleId, GetCTVal(row, col), cellText, isNumber);
        }
    }
}

void CTableXml::AddColumnNscCount(int colIndex, int amount) {
    if (colIndex >= 0 && colIndex < m_nColCount) m_vecColNscCount[colIndex] += amount;
}

void CTableXml::AddRowNscCount(int rowIndex, int amount) {
    if (rowIndex >= 0 && rowIndex < m_nRowCount) m_vecRowNscCount[rowIndex] += amount;
}

// The value of sf:ct, where -1 means that the attribute is left out. The first cell has 0, and the
// first cell of each later row has 257 less the column count, so 253 for 4 columns.
int CTableXml::GetCTVal(int row, int col) const {
    if (row == 1 && col == 1) return 0;
    if (col == 1) return 257 - m_nColCount;
    return -1;
}

// Builds the node of one unit cell. The master, the first unit of a merged cell, carries the spans
// and the content; the other units only say how far they lie from it. For a cell over rows 1 to 2
// and columns 1 to 3, the master has row-span 2 and col-span 3, and the unit in row 2, column 3
// has vo 1 and ho 2.
std::wstring CTableXml::GetCellInfoStr(bool merged, bool master, bool hasContent, float width, float height,
                                       int rowExtra, int colExtra, int rowOffset, int colOffset,
                                       const std::wstring& cellStyleId, int ct, const std::wstring& cellText,
                                       bool isNumber) const {
    const std::wstring name = GetCellNodeNameStr(merged, master, hasContent, isNumber);
    std::wstring attributes = m_xml.CreateAttriWStr(L"sf:s", cellStyleId);
    if (merged && master) {
        if (rowExtra > 0) attributes += m_xml.CreateAttriWStr(L"sf:row-span", Num(rowExtra + 1));
        if (colExtra > 0) attributes += m_xml.CreateAttriWStr(L"sf:col-span", Num(colExtra + 1));
    }
    if (merged && !master) {
        if (rowOffset > 0) attributes += m_xml.CreateAttriWStr(L"sf:vo", Num(rowOffset));
        if (colOffset > 0) attributes += m_xml.CreateAttriWStr(L"sf:ho", Num(colOffset));
    }
    // Content belongs to the master alone, otherwise the text would appear once for each unit
    // cell.
    const bool filled = hasContent && master;
    // A number keeps its value in sf:v and needs no body, whereas text states its width and height
    // here and is nested in the node below.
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

// The covered units of a merged cell are tested first, because hasContent and isNumber describe
// the whole cell and are passed for them too.
std::wstring CTableXml::GetCellNodeNameStr(bool merged, bool master, bool hasContent, bool isNumber) {
    return (merged && !master) ? L"sf:s" : !hasContent ? L"sf:g" : isNumber ? L"sf:n" : L"sf:t";
}

std::wstring CTableXml::GetCellTxtInfoStr(const std::wstring& cellStyleId) const {
    return m_xml.GetNodeWithAttriWStr(true, L"sf:ct", L"sfa:s", cellStyleId);
}

std::wstring CTableXml::GetVectorStyleRefStr(const std::wstring& styleId, int start, int stop) const {
    return m_xml.GetNodeWithAttriWStr(true, L"sf:vector-style-ref", L"sfa:IDREF", styleId, L"sf:start-index",
                                      Num(start), L"sf:stop-index", Num(stop));
}

// One column or row of the grid. The merge count is written only when above 0, and sf:ncoc for
// rows only, when it is not 0. The fitting attributes repeat the size just given, for frames that
// ask for them.
std::wstring CTableXml::GetOneColumnOrRowInfoStr(bool isColumn, float size, int count, int nsc, int coc,
                                                bool fitting) const {
    std::wstring attributes = m_xml.CreateAttriWStr(isColumn ? L"sf:width" : L"sf:height", Num(size));
    if (fitting && isColumn)
        attributes += m_xml.CreateAttriWStr(L"sf:preferred-width", Num(size)) + m_xml.CreateAttriWStr(L"sf:fitting-width", L"0");
    if (fitting && !isColumn) attributes += m_xml.CreateAttriWStr(L"sf:fitting-height", Num(size));
    attributes += m_xml.CreateAttriWStr(L"sf:nc", Num(count));
    if (nsc > 0) attributes += m_xml.CreateAttriWStr(L"sf:nsc", Num(nsc));
    if (!isColumn && coc != 0) attributes += m_xml.CreateAttriWStr(L"sf:ncoc", Num(coc));
    return m_xml.GetNode(true, isColumn ? L"sf:grid-column" : L"sf:grid-row", attributes);
}

std::wstring CTableXml::GetTableColumnsInfoStr(bool columns, int count, const std::wstring& content) const {
    const wchar_t* name = columns ? L"sf:columns" : L"sf:rows";
    std::wstring node = m_xml.GetNodeWithAttriWStr(false, name, L"sf:count", Num(count));
    m_xml.CombineWStr(node, content, L"</");
    return node;
}

std::wstring CTableXml::GetGridLinesStyleRunStr(int gridline, int count, const std::wstring& references) const {
    std::wstring run = m_xml.GetNodeWithAttriWStr(false, L"sf:style-run", L"sf:gridline-index", Num(gridline),
                                                  L"sf:count", Num(count));
    m_xml.CombineWStr(run, references, L"</");
    return run;
}

std::wstring CTableXml::GetGridlineStyleStr(bool vertical, int arraySize, const std::wstring& runs) const {
    const std::wstring name = vertical ? L"sf:vertical-gridline-styles" : L"sf:horizontal-gridline-styles";
    if (arraySize == 0) return m_xml.GetNodeWithAttriWStr(true, name, L"sf:array-size", L"0");
    std::wstring node = m_xml.GetNodeWithAttriWStr(false, name, L"sf:array-size", Num(arraySize));
    m_xml.CombineWStr(node, runs, L"</" + name + L">");
    return node;
}

// Writes a run for each gridline that has references and skips the others; the array size counts
// the runs written, not the gridlines. References on gridlines 0 and 3 alone give size 2 with
// indexes 0 and 3. Both vectors are indexed by gridline and need the same length.
std::wstring CTableXml::GetGridlineStyleStr(bool vertical, const std::vector<std::wstring>& runs,
                                            const std::vector<int>& counts) const {
    std::wstring content;
    int n = 0;
    for (size_t g = 0; g < runs.size(); ++g) {
        if (counts[g] < 1 || runs[g].empty()) continue;
        content += GetGridLinesStyleRunStr(static_cast<int>(g), counts[g], runs[g]);
        ++n;
    }
    return GetGridlineStyleStr(vertical, n, content);
}

std::wstring CTableXml::GetDataSource(const std::wstring& cells, const std::wstring& id) const {
    if (id.empty()) return m_xml.GetNodeWithContentWStr(L"sf:datasource", cells);
    std::wstring node = m_xml.GetNodeWithAttriWStr(false, L"sf:datasource", L"sfa:ID", id);
    m_xml.CombineWStr(node, cells, L"</sf:datasource>");
    return node;
}

std::wstring CTableXml::GetGridInfo(int cellCount, int columns, int rows, const std::wstring& content,
                                    const std::wstring& id) const {
    // Names and values pair up by position, and the identifier must stay first: without one, both
    // arrays are entered at their second element and the count drops by one. A new attribute also
    // changes the 7 below.
    const std::wstring names[] = {L"sfa:ID", L"sf:ocnt", L"sf:numcols", L"sf:numrows", L"sf:hiddennumcols",
                                  L"sf:hiddennumrows", L"sf:ncc"};
    const std::wstring values[] = {id, Num(cellCount), Num(columns), Num(rows), L"0", L"0", L"true"};
    const int skip = id.empty() ? 1 : 0;  // the Pages form has no identifier
    std::wstring grid = m_xml.GetNodeWithAttriWStr(false, 7 - skip, L"sf:grid", names + skip, values + skip);
    m_xml.CombineWStr(grid, content, L"</sf:grid>");
    return grid;
}

std::wstring CTableXml::GetTableModelStr(const std::wstring& modelId, const std::wstring& content,
                                         const std::wstring& id) const {
    // Paired arrays as in GetGridInfo, with the identifier first so that it can be skipped; the 10
    // below is their length.
    const std::wstring names[] = {L"sfa:ID",           L"sf:name",           L"sf:id",
                                  L"sf:num-header-rows", L"sf:num-footer-rows", L"sf:num-header-columns",
                                  L"sf:name-is-visible", L"sf:grouping-enabled", L"sf:header-rows-frozen",
                                  L"sf:header-columns-frozen"};
    const std::wstring values[] = {id,  L"Unnamed Table", modelId, L"0",    L"0",
                                   L"0", L"false",        L"false", L"false", L"false"};
    const int skip = id.empty() ? 1 : 0;
    std::wstring model = m_xml.GetNodeWithAttriWStr(false, 10 - skip, L"sf:tabular-model", names + skip, values + skip);
    m_xml.CombineWStr(model, content, L"</sf:tabular-model>");
    return model;
}

std::wstring CTableXml::GetTableStyleRefStr(const std::wstring& styleId) const {
    return m_xml.GetNodeWithContentWStr(L"sf:style", GetTabularStyleRef(styleId));
}

std::wstring CTableXml::GetTabularStyleRef(const std::wstring& styleId) const {
    return m_xml.GetNodeWithAttriWStr(true, L"sf:tabular-style-ref", L"sfa:IDREF", styleId);
}

// Takes the model identifier from GetRandNumWString; a caller that has to know the identifier
// passes its own to the other overload.
std::wstring CTableXml::GetTableFlagStr(const nsPDFData::CLogicTable& table, int a, int b) const {
    return GetTableFlagStr(table, a, b, CXmlHelper::GetRandNumWString());
}

// Places the table at its layout position, with the sum of a and b as its order. The remaining
// frame settings keep their defaults.
std::wstring CTableXml::GetTableFlagStr(const nsPDFData::CLogicTable& table, int a, int b,
                                        const std::wstring& modelId) const {
    CTableFrame frame;
    frame.order = a + b;
    frame.x = table.m_layout.pos.x;
    frame.y = table.m_layout.pos.y;
    frame.styleId = m_tableStyleId;
    frame.modelId = modelId;
    return GetTableFrameStr(table, frame);
}

// Joins all that was recorded into the finished element. It changes no store, so the same table
// can be written again with another frame. The column and row sizes come first, because their
// growth decides the outer size and the position.
std::wstring CTableXml::GetTableFrameStr(const nsPDFData::CLogicTable& table, const CTableFrame& frame) const {
    const bool ids = frame.identifiers;
    std::wstring columns;
    float sumWidth = 0, sumHeight = 0, widthGrown = 0, heightGrown = 0;
    const nsPDFData::CLayout& box = table.m_layout;
    // A table grows for its text no wider than the page, whole points
    // included: past its edge nothing is seen.
    const float widest = std::floor(m_fPageRight);
    // How much the columns may gain together. With a page right of 612.5 and a box 500.2 wide,
    // that is 612 - 501 = 111. A box already wider than the page may gain nothing, and -1 lifts
    // the limit when no page edge is set or the frame grows to its grid.
    const float mostGrowth =
        m_fPageRight > 0 && !frame.growToGrid ? std::max(0.0f, widest - std::ceil(box.siz.sx)) : -1;
    const std::vector<float> widths = RoomySizes(table.m_vecColPos, m_vecColumnRooms, mostGrowth);
    // The sizes follow the table's gridlines and the counts follow the constructor's grid, so the
    // loop stops at the shorter of the two.
    for (size_t i = 0; i < widths.size() && i < m_vecColNscCount.size(); ++i) {
        const float w = widths[i];
        sumWidth += w;
        // Growth is measured against the original gridlines, not against the box, whose size may
        // differ from their sum.
        widthGrown += w - (table.m_vecColPos[i + 1] - table.m_vecColPos[i]);
        columns += GetOneColumnOrRowInfoStr(true, w, m_nColCount, m_vecColNscCount[i], 0, frame.fittingSizes);
    }
    std::wstring rows;
    const std::vector<float> heights = RoomySizes(table.m_vecRowPos, m_vecRowRooms);
    for (size_t i = 0; i < heights.size() && i < m_vecRowNscCount.size(); ++i) {
        const float h = heights[i];
        sumHeight += h;
        heightGrown += h - (table.m_vecRowPos[i + 1] - table.m_vecRowPos[i]);
        rows += GetOneColumnOrRowInfoStr(false, h, m_nRowCount, m_vecRowNscCount[i], m_vecRowCocCount[i],
                                         frame.fittingSizes);
    }
    std::wstring cells;
    for (const std::wstring& cell : m_vecDataSource) cells += cell;

    const std::wstring gridContent =
        GetTableColumnsInfoStr(true, m_nColCount, columns) +
        GetGridlineStyleStr(true, m_vecVerLineStyleRuns, m_vecVerLineStyleCount) +
        GetTableColumnsInfoStr(false, m_nRowCount, rows) +
        GetGridlineStyleStr(false, m_vecHorLineStyleRuns, m_vecHorLineStyleCount) +
        GetDataSource(cells, ids ? L"sf:datasource-" + Num(frame.gridNo) : std::wstring());
    const std::wstring grid = GetGridInfo(m_nColCount * m_nRowCount, m_nColCount, m_nRowCount, gridContent,
                                          ids ? L"sf:grid-" + Num(frame.gridNo) : std::wstring());
    const std::wstring model = GetTableModelStr(frame.modelId, GetTabularStyleRef(frame.styleId) + grid,
                                                ids ? L"sf:tabular-model-" + Num(frame.modelNo) : std::wstring());

    // With growToGrid the outer size is the larger of the box and the summed columns or rows;
    // otherwise it starts from the box and any growth is added below.
    float w = !frame.growToGrid || box.siz.sx > sumWidth ? box.siz.sx : sumWidth;
    float h = !frame.growToGrid || box.siz.sy > sumHeight ? box.siz.sy : sumHeight;
    // A table grown for its text grows by what its columns and rows grew,
    // to whole points: a reader sets it in its natural size, which is cut
    // down to them.
    if (!frame.growToGrid && widthGrown > 0) {
        w = std::ceil(w + widthGrown);
        // Rounding up must not carry the table past the last whole point of the page, but a box
        // that was wider from the start keeps its own width.
        if (m_fPageRight > 0) w = std::min(w, std::max(widest, box.siz.sx));
    }
    // The height has no such cap: it follows the rows as far as they grew.
    if (!frame.growToGrid && heightGrown > 0) h = std::ceil(h + heightGrown);
    float x = frame.x;
    // A widened table that would cross the page's right edge moves left, but not beyond 0. With
    // the edge at 612, x at 100 and a width of 531, x becomes 81. A table that did not widen stays
    // where it is.
    if (widthGrown > 0 && m_fPageRight > 0 && x + w > m_fPageRight) x = std::max(0.0f, m_fPageRight - w);
    // A frame with identifiers names the element by its number; otherwise the element carries its
    // order instead.
    std::wstring info = ids ? m_xml.GetNodeWithAttriWStr(false, L"sf:tabular-info", L"sfa:ID",
                                                         L"sf:tabular-info-" + Num(frame.infoNo))
                            : m_xml.GetNodeWithAttriWStr(false, L"sf:tabular-info", L"sl:order", Num(frame.order));
    m_xml.CombineWStr(info, GetTableGeometryStr(x, frame.y, w, h, frame) + GetTableStyleRefStr(frame.styleId) + model,
                      L"</sf:tabular-info>");
    return info;
}

// Writes natural size, size and position. A width of 531.8 gives a natural width of 531 in both
// forms, and a size of 531.8 unless wholeGeometry cuts that to 531 as well.
std::wstring CTableXml::GetTableGeometryStr(float x, float y, float w, float h, const CTableFrame& frame) const {
    auto whole = [](float v) { return Num(TruncToInt(v)); };
    // The natural size is always whole points; the size and position are
    // too in the whole form.
    auto sized = [&](float v) { return frame.wholeGeometry ? whole(v) : Num(v); };
    std::wstring attributes;
    if (frame.sizesLocked) attributes += m_xml.CreateAttriWStr(L"sf:sizesLocked", L"true");
    if (frame.identifiers) attributes += m_xml.CreateAttriWStr(L"sfa:ID", L"sf:geometry-" + Num(frame.geometryNo));
    std::wstring geometry = m_xml.GetNode(false, L"sf:geometry", attributes);
    m_xml.CombineWStr(geometry,
                      m_xml.GetNodeWithAttriWStr(true, L"sf:naturalSize", L"sfa:w", whole(w), L"sfa:h", whole(h)) +
                          m_xml.GetNodeWithAttriWStr(true, L"sf:size", L"sfa:w", sized(w), L"sfa:h", sized(h)) +
                          m_xml.GetNodeWithAttriWStr(true, L"sf:position", L"sfa:x", sized(x), L"sfa:y", sized(y)),
                      L"</");
    return geometry;
}

}  // namespace nsIWork
