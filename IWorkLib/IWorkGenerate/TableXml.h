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

// What one writer's form of the table drawable makes its own; the
// defaults are the Pages form.
struct CTableFrame {
    // The Pages form draws the table with sl:order; the identifier form
    // (Numbers, Keynote) gives sf:tabular-info, sf:geometry, sf:tabular-model,
    // sf:grid and sf:datasource their sfa:ID instead.
    bool identifiers = false;
    int order = 0;
    int infoNo = 0;      // sf:tabular-info-N
    int geometryNo = 0;  // sf:geometry-N
    int modelNo = 0;     // sf:tabular-model-N
    int gridNo = 0;      // sf:grid-N and sf:datasource-N
    // sf:sizesLocked="true" on the geometry.
    bool sizesLocked = false;
    // Columns carry sf:preferred-width and sf:fitting-width, rows
    // sf:fitting-height.
    bool fittingSizes = false;
    // The size is the larger of the table's box and its column and row totals.
    bool growToGrid = false;
    // Size and position in whole points, cut toward zero, as the natural size.
    bool wholeGeometry = false;
    float x = 0, y = 0;
    std::wstring styleId;  // the table style both references name
    std::wstring modelId;  // the tabular model's sf:id, 32 hex digits
};

// The padding a Pages table cell's style names on every side, which both
// its readers then apply: Pages takes it from the cell's layout style (the
// template's is 0 too), LibreOffice's import from the cell style alone, and
// gives a cell style that names none 0.0382 in a side, which the PDF's rows
// have no room for. The PDF's own room round the text is in its indents and
// space before, as in Word's cells, whose margins are 0 as well.
constexpr float kCellPadding = 0;
// What a cell keeps beside the width its text takes: lengths reach the
// reader in inches to four places and are set in twentieths of a point, so
// a line that fits its cell to a hair may wrap there.
constexpr float kReaderCellSlack = 1.0f;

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
    // Records the side's style on every segment of it, claimed or not.
    void SetCellBorderStyleStrInVec(const nsPDFData::CLogicUnitCell& cell, int side, const std::wstring& styleId);
    // One more cell with content starts in row rowIndex (0-based).
    void AddRowCocCount(int rowIndex);
    // Adds amount to the spanned-cell count of a column or row (0-based).
    void AddColumnNscCount(int colIndex, int amount);
    void AddRowNscCount(int rowIndex, int amount);
    // The spanned-cell counts of a merged cell: every row and column it
    // covers counts its unit cells there, less the cell's first one.
    void SetRowsAndColumnsNscInVec(const nsPDFData::CLogicUnitCell& cell);
    // Records one logic cell: its unit cells' XML and the spanned counts.
    // A number cell (Numbers) is an sf:n holding cellText as its value.
    void AnalysizeUnitCell(const nsPDFData::CLogicUnitCell& cell, const std::wstring& cellStyleId, bool hasContent,
                           const std::wstring& cellText, float width, float height, bool isNumber = false);
    // The element of every unit cell the rows and columns cover (1-based,
    // inclusive), at its place in the row-by-row data source.
    void SetDataSourceInVec(bool rowMerged, bool colMerged, bool hasContent, const std::wstring& cellText, float width,
                            float height, int firstRow, int lastRow, int firstCol, int lastCol,
                            const std::wstring& cellStyleId, bool isNumber = false);
    // The room the cell's text takes as its reader sets it, padding
    // included: the columns and rows the cell covers grow to hold it, and
    // the table with them. A cell over several columns (rows) that lack
    // the room gives what they lack to the last of them.
    void NeedRoom(const nsPDFData::CLogicUnitCell& cell, float width, float height);
    // The page's right edge: a table grown past it stands that much further
    // left, and grows no wider than the page. 0: no edge.
    void SetPageRight(float right) { m_fPageRight = right; }
    // The finished sf:tabular-info, drawn with the order a + b.
    std::wstring GetTableFlagStr(const nsPDFData::CLogicTable& table, int a, int b) const;
    // The same with the tabular model's sf:id given (32 hex digits).
    std::wstring GetTableFlagStr(const nsPDFData::CLogicTable& table, int a, int b, const std::wstring& modelId) const;

    // The finished sf:tabular-info in the form frame gives.
    std::wstring GetTableFrameStr(const nsPDFData::CLogicTable& table, const CTableFrame& frame) const;

    // 0 for the first unit cell, 257 - columns for column 1 of later rows,
    // -1 (no attribute) elsewhere.
    int GetCTVal(int row, int col) const;
    static bool IsFirstCellInUnitCell(int row, int col, int firstRow, int firstCol) {
        return row == firstRow && col == firstCol;
    }
    static bool IsVerMergeCell(const nsPDFData::CLogicUnitCell& cell) { return cell.m_lastRow > cell.m_firstRow; }
    static bool IsHorMergeCell(const nsPDFData::CLogicUnitCell& cell) { return cell.m_lastCol > cell.m_firstCol; }
    // sf:s for a unit cell a merged cell spans, sf:g empty, sf:n a number,
    // sf:t text.
    static std::wstring GetCellNodeNameStr(bool merged, bool master, bool hasContent, bool isNumber = false);
    // A self-closed sf:ct naming a cell style.
    std::wstring GetCellTxtInfoStr(const std::wstring& cellStyleId) const;
    // A self-closed sf:tabular-style-ref.
    std::wstring GetTabularStyleRef(const std::wstring& styleId) const;

protected:
    // A writer's flavour (Numbers) derives to write its own cells and frame
    // over the same grid, gridline runs and counts.
    std::wstring GetCellInfoStr(bool merged, bool master, bool hasContent, float width, float height, int rowExtra,
                                int colExtra, int rowOffset, int colOffset, const std::wstring& cellStyleId, int ct,
                                const std::wstring& cellText, bool isNumber) const;
    std::wstring GetVectorStyleRefStr(const std::wstring& styleId, int start, int stop) const;
    // fitting: the identifier form's preferred and fitting sizes.
    std::wstring GetOneColumnOrRowInfoStr(bool isColumn, float size, int count, int nsc, int coc,
                                          bool fitting = false) const;
    // sf:columns (columns true) or sf:rows with its count, content inside.
    std::wstring GetTableColumnsInfoStr(bool columns, int count, const std::wstring& content) const;
    std::wstring GetGridLinesStyleRunStr(int gridline, int count, const std::wstring& references) const;
    // The container of arraySize runs, self-closed when there are none.
    std::wstring GetGridlineStyleStr(bool vertical, int arraySize, const std::wstring& runs) const;
    // The runs of every gridline that holds a reference.
    std::wstring GetGridlineStyleStr(bool vertical, const std::vector<std::wstring>& runs,
                                     const std::vector<int>& counts) const;
    // An empty id writes the element without sfa:ID (the Pages form).
    std::wstring GetDataSource(const std::wstring& cells, const std::wstring& id) const;
    std::wstring GetGridInfo(int cellCount, int columns, int rows, const std::wstring& content,
                             const std::wstring& id) const;
    std::wstring GetTableModelStr(const std::wstring& modelId, const std::wstring& content,
                                  const std::wstring& id) const;
    // sf:geometry of the size w x h at (x, y), in frame's form.
    std::wstring GetTableGeometryStr(float x, float y, float w, float h, const CTableFrame& frame) const;
    // sf:style holding the table-style reference.
    std::wstring GetTableStyleRefStr(const std::wstring& styleId) const;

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
    struct SRoom {
        int first, last;  // the columns (rows) a cell covers, 1-based
        float size;       // the width (height) its text takes
    };
    float m_fPageRight = 0;
    std::vector<SRoom> m_vecColumnRooms;
    std::vector<SRoom> m_vecRowRooms;
    // The grid's column widths (row heights) from the table's gridlines,
    // each grown to the room its cells' texts take, all of them together
    // by at most most (below 0: no bound).
    static std::vector<float> RoomySizes(const std::vector<float>& gridlines, std::vector<SRoom> rooms, float most = -1);
};

}  // namespace nsIWork
