#pragma once
// One detected table as a WordprocessingML table ("w:tbl"): fixed layout,
// every column as wide as its grid column, every row exactly as high as its
// grid row, every cell with its own four borders and optional shading,
// merged cells spanning columns ("w:gridSpan") and rows ("w:vMerge").
//
// Used once per table: construct with the grid's row and column counts,
// hand over every logic cell with its written content, read the table text
// with GetLogicTableStr, delete.

#include <string>
#include <vector>

#include "Common/BaseData.h"

class CTableHelper;

namespace nsDocxWriter {

class CDocxTable {
public:
    // The width in points a reader draws a border of width points with: its
    // w:sz is written in tenths of a point and read in eighths.
    static float BorderWidthAsRead(float width);
    CDocxTable(int rows, int columns);
    ~CDocxTable();
    CDocxTable(const CDocxTable&) = delete;
    CDocxTable& operator=(const CDocxTable&) = delete;

    // Fills the slots of the rows the cell covers and, for a cell of the
    // first column, the row strings. A cell reaching outside the grid or the
    // position vectors is not written.
    void SetLogicCellStrInVec(const nsPDFData::CLogicUnitCell* cell, const std::wstring& content,
                              const std::vector<float>& colPos, const std::vector<float>& rowPos);
    // The whole "<w:tbl>" element. A row that no cell of the first column set
    // is left out with its cells.
    std::wstring GetLogicTableStr(const std::vector<float>& colPos, bool inTextBox);

    void SetRowsStrInVector(const std::vector<float>& rowPos, int row);
    std::wstring GetRowPositionPropertiyStr(float height);
    std::wstring GetGridColumnWidthStr(const std::vector<float>& colPos);
    std::wstring GetTblPositionPropertiyStr(float left, bool inTextBox);
    std::wstring GetTblCellMarginDefault();
    std::wstring GetColumnPositionPropertiyStr(float width, float leftWidth, int leftStyle, double leftAlpha,
                                               const std::wstring& leftColour, float topWidth, int topStyle,
                                               double topAlpha, const std::wstring& topColour, float rightWidth,
                                               int rightStyle, double rightAlpha, const std::wstring& rightColour,
                                               float bottomWidth, int bottomStyle, double bottomAlpha,
                                               const std::wstring& bottomColour, bool verticalMerge, int span,
                                               bool horizontalMerge, bool firstRow, const std::wstring& content,
                                               float fillAlpha, const std::wstring& fillColour);
    std::wstring GetColumnBorderAttriStr(const std::wstring& name, float width, int style, double alpha,
                                         const std::wstring& colour);
    std::wstring GetColsSpanStr(int span);
    std::wstring GetRowsSpanStr(bool restart);
    std::wstring GetFillCellStr(const std::wstring& fillColour);

private:
    CTableHelper* m_pTableHelper;             // owns
    std::vector<std::wstring> m_vecRowStrs;   // one "<w:tr>" with its properties per row, empty until set
    std::vector<std::wstring> m_vecCellStrs;  // rows × columns slots, row-major
    int m_rows;
    int m_columns;
};

}  // namespace nsDocxWriter
