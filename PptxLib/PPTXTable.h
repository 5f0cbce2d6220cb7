#pragma once
// The DrawingML table (a:tbl) of one detected table: properties, grid, and
// one row per grid row with one cell per grid position. Merged cells become
// spans on their top-left position and merge marks on the others.

#include <memory>
#include <string>
#include <vector>

#include "Common/BaseData.h"
#include "DocxLib/DocxGenerate/TableHelper.h"

namespace PptxWriter {

class CPptxTable {
public:
    CPptxTable(int rows, int columns);
    CPptxTable(const CPptxTable&) = delete;
    CPptxTable& operator=(const CPptxTable&) = delete;

    // Writes the cell element of every grid position the cell covers (the
    // part of it inside the grid); content goes to its top-left position.
    // A position already written keeps its first cell. A footInset of 0 or
    // more sets the cell's text on its foot, that many points above it.
    void SetLogicCellStrInVec(const nsPDFData::CLogicUnitCell* cell, std::wstring content, int columns,
                              std::vector<float> rowPositions, float footInset = -1);
    // The whole table. Every grid row is written, its height from the row
    // positions; positions no cell covers get an empty cell.
    std::wstring GetTableStr(std::vector<float> columnPositions);

    std::wstring GetTblPrStr();
    std::wstring GetGridColumnWidthStr(const std::vector<float>& columnPositions);
    std::wstring GetRowSpanStr(int span, bool first);
    std::wstring GetColumnSpanStr(int span, bool first);
    std::wstring GetTcPrStr(bool topLeft, const std::wstring& content, const nsPDFData::CColor& fill, int leftDash,
                            int topDash, int rightDash, int bottomDash, const nsPDFData::CColor& leftColor,
                            const nsPDFData::CColor& topColor, const nsPDFData::CColor& rightColor,
                            const nsPDFData::CColor& bottomColor, float leftWidth, float topWidth, float rightWidth,
                            float bottomWidth, float footInset = -1);
    std::wstring GetColumnsBorderPropertiyStr(const std::wstring& name, float width, int dash, double r, double g,
                                              double b, double a);
    std::wstring GetFillColorStr(double r, double g, double b, double a);
    std::wstring GetRowStr(float height);

private:
    int m_rows;
    int m_columns;
    std::vector<std::wstring> m_vecCellInfos;  // rows x columns, row-major
    std::vector<float> m_vecRowPos;            // the row lines of the last cell handed in
    std::unique_ptr<CTableHelper> m_pTableHelper;
};

}  // namespace PptxWriter
