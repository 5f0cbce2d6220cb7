/*
 * Builds small pieces of table markup by joining strings, and keeps no state between calls. A
 * colour passes through three steps: the RGB functions join three component strings, and each
 * component is rounded to an integer, turned into hex digits and padded.
 */
#include "DocxLib/DocxGenerate/TableHelper.h"

#include <cstdint>

#include "Common/CommonFunction.h"
#include "DocxLib/DocxGenerate/DocxCommon.h"

std::wstring CTableHelper::CreateTableNodeStr(std::wstring name) { return L"<" + name + L"></" + name + L">"; }

std::wstring CTableHelper::CreateSubNodeStr(std::wstring name) { return L"<" + name + L" />"; }

std::wstring CTableHelper::CreateNodeAttribute(std::wstring name, std::wstring value) {
    return name + L"=\"" + value + L"\"";
}

std::wstring CTableHelper::CreateNodeAttribute(std::wstring name, int value) {
    return name + L"=\"" + ConvertIntToWstring(value, 10) + L"\"";
}

std::wstring CTableHelper::SubNodeInsertNodeStr(std::wstring text, std::wstring insert, std::wstring marker) {
    const size_t at = text.find(marker);
    // The result drops text as well when the marker is missing, so a caller that assigns it back
    // to its own string loses what it had built.
    if (at == std::wstring::npos) return std::wstring();
    text.insert(at, insert);
    return text;
}

void CTableHelper::GetHexadecimal(int value, std::wstring& out) {
    static const wchar_t digits[] = L"0123456789ABCDEF";
    // Unsigned bits make the shift bring in zeros, so negative values end too: -1 gives FFFFFFFF.
    uint32_t bits = static_cast<uint32_t>(value);
    std::wstring text;
    do {
        // Digits come out lowest first, so each goes in front: 26 gives "A", then "1A".
        text.insert(text.begin(), digits[bits & 0xF]);
        bits >>= 4;
    } while (bits != 0);
    out = text;
}

std::wstring CTableHelper::GetHexColorWstring(float component) {
    if (component == 0.0f) return L"00";
    std::wstring hex;
    GetHexadecimal(RoundColorComponent(component), hex);
    // Without the zero, 10 would give "A" and shorten the six-digit colour.
    if (hex.size() == 1) hex.insert(hex.begin(), L'0');
    return hex;
}

std::wstring CTableHelper::ConvertRGBColorToWstringForDocx(float r, float g, float b) {
    return GetHexColorWstring(r) + GetHexColorWstring(g) + GetHexColorWstring(b);
}

std::wstring CTableHelper::ConvertRGBColorToWstring(float r, float g, float b) {
    return ConvertRGBColorToWstringForDocx(r, g, b);
}

std::wstring CTableHelper::GetBorderTypeForDocx(int style) {
    switch (style) {
        case 1: return L"dashSmallGap";
        case 2: return L"dotted";
        case 3: return L"dotDash";
        case 4: return L"dotDotDash";
        default: return L"single";
    }
}

std::wstring CTableHelper::GetBorderTypeForPPTX(int style) {
    switch (style) {
        case 1: return L"sysDash";
        case 2: return L"dot";
        case 3: return L"sysDashDot";
        case 4: return L"sysDashDotDot";
        default: return L"solid";
    }
}

bool CTableHelper::IsMergeCell(bool& spansRows, bool& spansColumns, int firstRow, int lastRow, int firstCol,
                               int lastCol) {
    // Ranges are inclusive: rows 2 to 2 are one row and leave the flag as it came in.
    if (firstRow < lastRow) spansRows = true;
    if (firstCol < lastCol) spansColumns = true;
    return spansRows || spansColumns;
}

bool CTableHelper::IsFirstCellInMerge(int firstRow, int firstCol, int row, int col) {
    // Also true for an unmerged cell, whose first row and column are its own.
    return firstRow == row && firstCol == col;
}
