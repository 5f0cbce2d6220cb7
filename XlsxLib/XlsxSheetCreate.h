#pragma once
// The pieces of one worksheet part and of its relationships part: dimension,
// views, columns, rows and cells, merged ranges, hyperlinks, page setup. Also
// the column-letter rule of both spreadsheet writers.

#include <string>
#include <utility>
#include <vector>

#include "XlsxLib/XmlHelper.h"

// (cell reference, link target) of one hyperlink of a sheet. A target that
// starts with '#' is a place in the workbook (such as "#Page2!A1", a jump
// to a page's sheet); every other target is an external address with a
// relationship of its own. Addresses from a PDF never start with '#': a web
// address without a scheme gets one in front.
typedef std::pair<std::wstring, std::wstring> XlsxHyperLink;

class CXlsxSheetCreate {
public:
    std::wstring GetDefaultSheetFormatPr() const;
    std::wstring GetDefaultPhoneticPrWStr() const;
    std::wstring GetDefaultSheetsViewWStr(bool selected) const;
    // The page margins and the page setup naming relationship n + 1.
    std::wstring GetDefaultPageInfoWStr(int hyperLinkCount) const;
    std::wstring GetDimensionInfoWStr(const std::wstring& lastCell) const;
    std::wstring CreateColumnTitleWStr(int column, float width) const;
    std::wstring GetColumnsTitleWStr(const std::wstring& columns) const;
    // Widths in points, written divided by 5.5; empty list, empty text.
    std::wstring GetColumnsTitleNodesWStr(const std::vector<float>& widths) const;
    std::wstring GetSheetDataStr(const std::wstring& rows) const;
    std::wstring CreateRowInfoWStr(int row, int lastColumn, float height) const;
    // sharedIndex -1: an empty styled cell; number: the text as a value.
    std::wstring CreateColInfoWStr(int row, int column, int style, int sharedIndex, bool number,
                                   const std::wstring& numberText) const;
    std::wstring GetRowAndColInfoWStr(const std::wstring& row, const std::wstring& cells) const;
    std::wstring CreateMergeInfoWStr(const std::wstring& first, const std::wstring& last) const;
    std::wstring GetMergeNodesWStr(int count, const std::wstring& merges) const;
    std::wstring CreateHyperLinkInfoWStr(const std::wstring& cell, int relation) const;
    std::wstring GetHyperLinksInfoWStr(const std::vector<XlsxHyperLink>& links) const;
    std::wstring CreateSheetXmlRelEleWStr(int relation, const std::wstring& target) const;
    std::wstring GetSheetXmlRelWStr(const std::vector<XlsxHyperLink>& links) const;
    // The links that need a relationship: the external ones.
    static int CountExternalLinks(const std::vector<XlsxHyperLink>& links);

    // Bijective base 26 from a 0-based index: 0 A, 25 Z, 26 AA, 702 AAA.
    static std::wstring ConvertColumnNameToExcel(int index);
    // Column from 1, row from 1: (3, 7) gives C7.
    static std::wstring GetCellName(int column, int row);

private:
    CXmlHelper m_xml;
};
