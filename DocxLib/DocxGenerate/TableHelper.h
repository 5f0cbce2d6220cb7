#pragma once
// String toolbox of the Word and PowerPoint table writers: empty elements,
// attributes, insertion of one fragment into another, colours as hex text,
// border dash names and merged-cell questions. It knows no format beyond the
// border-style names; element and attribute names come from its callers.

#include <string>

class CTableHelper {
public:
    CTableHelper() {}
    ~CTableHelper() {}

    // "<name></name>"
    std::wstring CreateTableNodeStr(std::wstring name);
    // "<name />"
    std::wstring CreateSubNodeStr(std::wstring name);
    // name + "=\"" + value + "\"". Nothing is escaped and no blank is put in
    // front: callers pass " w:val" where they want one.
    std::wstring CreateNodeAttribute(std::wstring name, std::wstring value);
    std::wstring CreateNodeAttribute(std::wstring name, int value);
    // text with insert placed just before the first marker; empty when the
    // marker does not occur.
    std::wstring SubNodeInsertNodeStr(std::wstring text, std::wstring insert, std::wstring marker);

    // Upper-case hex digits of value read as unsigned 32 bits, no padding.
    void GetHexadecimal(int value, std::wstring& out);
    // Two (or more) upper-case hex digits of a 0..255 component; 0 gives "00".
    std::wstring GetHexColorWstring(float component);
    std::wstring ConvertRGBColorToWstringForDocx(float r, float g, float b);
    std::wstring ConvertRGBColorToWstring(float r, float g, float b);

    // Dash kind 1 dash, 2 dot, 3 dash-dot, 4 dash-dot-dot, anything else solid.
    std::wstring GetBorderTypeForDocx(int style);
    std::wstring GetBorderTypeForPPTX(int style);

    // Sets (never clears) the row-span and column-span flags; true when
    // either is set afterwards.
    bool IsMergeCell(bool& spansRows, bool& spansColumns, int firstRow, int lastRow, int firstCol, int lastCol);
    bool IsFirstCellInMerge(int firstRow, int firstCol, int row, int col);
};
