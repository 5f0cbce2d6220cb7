#pragma once
// The XML of one table: the sf:tabular-info drawable with its geometry, the
// table-style reference and the tabular model (columns, rows, gridline
// styles, the datasource of unit cells). One helper serves one table.

#include <functional>
#include <string>
#include <vector>

#include "Common/BaseData.h"
#include "IWorkLib/IWorkGenerate/XmlHelper.h"

namespace nsIWork {

// Which gridline segments each cell side styles: a segment belongs to the
// first side that claims it, in cell order left, right, top, bottom, so a
// line between two cells carries the earlier cell's border.
class CBorderClaims {
public:
    CBorderClaims(int rows, int cols);
    // A default side shows the table's own border: it gets no style and
    // claims no segment. The left side's default is opaque black, the
    // others' clear; all of width 1 and style 0.
    static bool IsDefaultSide(const nsPDFData::CUnitCellBorderAttributes& border, int side);
    // The gridline index (from 0) a side of a cell lies on.
    static int Gridline(const nsPDFData::CLogicUnitCell& cell, int side);
    // Claims the side's free segments and returns them: rows (1-based) of a
    // vertical side, columns of a horizontal one. Empty for a default side.
    std::vector<int> Claim(const nsPDFData::CLogicUnitCell& cell, int side);

private:
    int m_nCols;
    std::vector<bool> m_vecVerClaimed;  // row by row, cols + 1 per row
    std::vector<bool> m_vecHorClaimed;  // gridline by gridline, cols per line
};

class CTableXml {
public:
    // The table style every table names is the writer's twist.
    CTableXml(int rows, int cols, std::wstring tableStyleId = L"SFTTableStyle-1");

    // Whether a logic cell lies inside the grid; cells outside are skipped.
    bool CellInGrid(const nsPDFData::CLogicUnitCell& cell) const;

    // A styled segment of vertical gridline (0..cols) beside row (1-based);
    // an empty style or an index outside the grid records nothing.
    void SetCellBorderVerLineStyleInVec(int row, int gridline, const std::wstring& styleId);
    // A styled segment of horizontal gridline (0..rows) over col (1-based).
    void SetCellBorderHorLineStyleInVec(int col, int gridline, const std::wstring& styleId);
    // For each side of the cell with a border of its own (not the table's
    // default), claims the side's gridline segments that no earlier cell
    // claimed and names them "table-border-ver-left-" (right, hor-top,
    // hor-bottom) + suffix; makeStyle is called once, at the first segment
    // claimed, with the side's colour (0..255), width, dash kind and the
    // name, to write that border's style.
    using BorderStyleMaker = std::function<void(float r, float g, float b, float a, float width, int dashType,
                                                const std::wstring& name)>;
    // With reReferenceHorizontal a horizontal segment already claimed by an
    // earlier cell is named again by this one (the scan writer's form).
    void ClaimCellBorders(const nsPDFData::CLogicUnitCell& cell, const std::wstring& suffix,
                          const BorderStyleMaker& makeStyle, bool reReferenceHorizontal = false);
    // One more cell with content starts in row rowIndex (0-based).
    void AddRowCocCount(int rowIndex);
    // Records one logic cell: its unit cells' XML and the spanned counts.
    // A number cell (Numbers) is an sf:n holding cellText as its value.
    void AnalysizeUnitCell(const nsPDFData::CLogicUnitCell& cell, const std::wstring& cellStyleId, bool hasContent,
                           const std::wstring& cellText, float width, float height, bool isNumber = false);
    // The finished sf:tabular-info, drawn with the order a + b.
    std::wstring GetTableFlagStr(const nsPDFData::CLogicTable& table, int a, int b) const;
    // The same with the tabular model's sf:id given (32 hex digits).
    std::wstring GetTableFlagStr(const nsPDFData::CLogicTable& table, int a, int b, const std::wstring& modelId) const;

    // 0 for the first unit cell, 257 - columns for column 1 of later rows,
    // -1 (no attribute) elsewhere.
    int GetCTVal(int row, int col) const;

protected:
    // A writer's flavour (Numbers) derives to write its own cells and frame
    // over the same grid, gridline runs and counts.
    std::wstring GetCellInfoStr(bool merged, bool master, bool hasContent, float width, float height, int rowExtra,
                                int colExtra, int rowOffset, int colOffset, const std::wstring& cellStyleId, int ct,
                                const std::wstring& cellText, bool isNumber) const;
    std::wstring GetVectorStyleRefStr(const std::wstring& styleId, int start, int stop) const;
    std::wstring GetOneColumnOrRowInfoStr(bool isColumn, float size, int count, int nsc, int coc) const;
    std::wstring GetGridlineStyleStr(bool vertical, const std::vector<std::wstring>& runs,
                                     const std::vector<int>& counts) const;

    CXmlHelper m_xml;
    std::wstring m_tableStyleId;
    int m_nColCount;
    int m_nRowCount;
    std::vector<int> m_vecRowCocCount;
    std::vector<int> m_vecColNscCount;
    std::vector<int> m_vecRowNscCount;
    std::vector<std::wstring> m_vecVerLineStyleRuns;
    std::vector<int> m_vecVerLineStyleCount;
    std::vector<std::wstring> m_vecHorLineStyleRuns;
    std::vector<int> m_vecHorLineStyleCount;
    std::vector<std::wstring> m_vecDataSource;  // row by row
    CBorderClaims m_claims;
};

}  // namespace nsIWork
