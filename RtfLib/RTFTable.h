#pragma once
// One detected table as RTF rows: a "\trowd" header per unit row of the
// grid, one cell group per logic cell in each row it covers ("\clvmgf" /
// "\clvmrg" for rows it spans, one wider cell for columns it spans), each
// row closed by "\row". Colours are colour-table numbers.

#include <string>
#include <vector>

#include "Common/BaseData.h"

class RTFTable {
public:
    // Builds the row headers and sizes the cell slots. With relative set,
    // positions are measured from the table; otherwise rows carry "\trleft".
    void GetTableAllRowsStr(const nsPDFData::CLogicTable& table, float y, bool relative);
    // The same with the table's row lines taken from rows (one more than
    // its rows), as the page keeps them.
    void GetTableAllRowsStr(const nsPDFData::CLogicTable& table, const std::vector<float>& rows, bool relative);
    // Adds the groups of one logic cell; a cell that does not lie inside the
    // grid is skipped.
    void GetLogicCellStr(const nsPDFData::CLogicUnitCell& cell, std::vector<float> rowPos,
                         std::vector<float> colPos, float tableLeft, const std::wstring& text, int leftColorNo,
                         int topColorNo, int rightColorNo, int bottomColorNo, double fillAlpha, int fillColorNo,
                         float x);
    // The table: each row header, its slots in order, "\row".
    std::wstring GetTableStr(int columns);

    std::wstring CreateRowsInfoStr(float height, int row, float left, bool relative);
    std::wstring GetCellStr(const nsPDFData::CLogicUnitCell& cell, float right, const std::wstring& text,
                            bool verticalMerge, bool firstRow, int leftColorNo, int topColorNo, int rightColorNo,
                            int bottomColorNo, double fillAlpha, int fillColorNo);
    std::wstring GetMergerdCellFlagStr(bool merged, bool first);
    std::wstring CreateCellFillColor(int colorNo);
    std::wstring CreateTextInCellStr(float right, const std::wstring& text);

private:
    std::vector<std::wstring> m_vecCellStr;  // rows x columns slots, row-major
    std::vector<std::wstring> m_vecRowStr;   // one header per unit row
    int m_rows = 0;
    int m_columns = 0;
};
