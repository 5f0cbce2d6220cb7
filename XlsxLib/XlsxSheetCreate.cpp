/*
 * Builds the XML text of a worksheet and of its relationships part, one fragment per method. The
 * methods keep no state between calls: a caller makes the small pieces first and passes them as
 * text to the method that wraps them, cells into a row and rows into the sheet data. The two parts
 * are tied together by relationship ids alone. External hyperlinks take rId1 onwards in list order
 * and the printer settings take the next id, so the sheet and its relationships must be built from
 * the same list of links.
 */
#include "XlsxLib/XlsxSheetCreate.h"

#include "Common/CommonFunction.h"

namespace {
std::wstring Int(long value) { return ConvertIntToWstring(value, 10); }
}  // namespace

std::wstring CXlsxSheetCreate::GetDefaultSheetFormatPr() const {
    return m_xml.GetNodeWithAttriWStr(true, L"sheetFormatPr", L"defaultRowHeight", L"13.5");
}

std::wstring CXlsxSheetCreate::GetDefaultPhoneticPrWStr() const {
    return m_xml.GetNodeWithAttriWStr(true, L"phoneticPr", L"fontId", L"1", L"type", L"noConversion");
}

// The inner nodes are finished before they go into their parent: the selection into the view, then
// the view into the views. A sheet that is not selected gets a view without tabSelected and
// without a selection.
std::wstring CXlsxSheetCreate::GetDefaultSheetsViewWStr(bool selected) const {
    std::wstring views = m_xml.CreateNodeWStr(L"sheetViews");
    std::wstring view;
    if (selected) {
        view = m_xml.GetNodeWithAttriWStr(false, L"sheetView", L"tabSelected", L"1", L"workbookViewId", L"0");
        m_xml.CombineWStr(view, m_xml.GetNodeWithAttriWStr(true, L"selection", L"activeCell", L"A1", L"sqref", L"A1"),
                          L"</");
    } else {
        view = m_xml.GetNodeWithAttriWStr(false, L"sheetView", L"workbookViewId", L"0");
    }
    m_xml.CombineWStr(views, view, L"</");
    return views;
}

// The printer settings come after the external links in the relationships part, so the count
// passed here must be that of CountExternalLinks. With two external links and one jump inside the
// workbook the id is rId3; counting the jump as well would give rId4, which no relationship has.
std::wstring CXlsxSheetCreate::GetDefaultPageInfoWStr(int hyperLinkCount) const {
    static const std::wstring marginNames[] = {L"left", L"right", L"top", L"bottom", L"header", L"footer"};
    static const std::wstring margins[] = {L"0.7", L"0.7", L"0.75", L"0.75", L"0.3", L"0.3"};
    const std::wstring setupNames[] = {L"paperSize", L"orientation", L"horizontalDpi", L"verticalDpi", L"r:id"};
    const std::wstring setup[] = {L"9", L"portrait", L"200", L"200", L"rId" + Int(hyperLinkCount + 1)};
    return m_xml.GetNodeWithAttriWStr(true, 6, L"pageMargins", marginNames, margins) +
           m_xml.GetNodeWithAttriWStr(true, 5, L"pageSetup", setupNames, setup);
}

// An empty sheet still needs a valid range, so no last cell gives A1, while C7 gives A1:C7.
std::wstring CXlsxSheetCreate::GetDimensionInfoWStr(const std::wstring& lastCell) const {
    return m_xml.GetNodeWithAttriWStr(true, L"dimension", L"ref", lastCell.empty() ? L"A1" : L"A1:" + lastCell);
}

// min and max are the same, so one element describes one column, numbered from 1.
std::wstring CXlsxSheetCreate::CreateColumnTitleWStr(int column, float width) const {
    const std::wstring names[] = {L"min", L"max", L"width", L"customWidth"};
    const std::wstring values[] = {Int(column), Int(column), ConvertFloatToWstring(width), L"1"};
    return m_xml.GetNodeWithAttriWStr(true, 4, L"col", names, values);
}

std::wstring CXlsxSheetCreate::GetColumnsTitleWStr(const std::wstring& columns) const {
    return m_xml.GetNodeWithContentWStr(L"cols", columns);
}

std::wstring CXlsxSheetCreate::GetColumnsTitleNodesWStr(const std::vector<float>& widths) const {
    // Returning early leaves out the whole cols element, which may not stand empty in a worksheet.
    if (widths.empty()) return std::wstring();
    std::wstring columns;
    for (size_t i = 0; i < widths.size(); ++i)
        columns += CreateColumnTitleWStr(static_cast<int>(i + 1), widths[i] / 5.5f);
    return GetColumnsTitleWStr(columns);
}

std::wstring CXlsxSheetCreate::GetSheetDataStr(const std::wstring& rows) const {
    return m_xml.GetNodeWithContentWStr(L"sheetData", rows);
}

// The row node is left open, and GetRowAndColInfoWStr puts the cells into it. For row 4 of a table
// with five columns, r is 4 and spans is 1:5. The height is in points, and customHeight tells the
// reader to keep it rather than fit the row to its content.
std::wstring CXlsxSheetCreate::CreateRowInfoWStr(int row, int lastColumn, float height) const {
    const std::wstring names[] = {L"r", L"spans", L"ht", L"customHeight"};
    const std::wstring values[] = {Int(row), L"1:" + Int(lastColumn), ConvertFloatToWstring(height), L"1"};
    return m_xml.GetNodeWithAttriWStr(false, 4, L"row", names, values);
}

std::wstring CXlsxSheetCreate::CreateColInfoWStr(int row, int column, int style, int sharedIndex, bool number,
                                                 const std::wstring& numberText) const {
    const std::wstring name = GetCellName(column, row);
    // Tested before number, so -1 gives an empty cell even when number is set: a numeric cell has
    // to pass some other index.
    if (sharedIndex == -1) return m_xml.GetNodeWithAttriWStr(true, L"c", L"r", name, L"s", Int(style));
    std::wstring cell;
    std::wstring value;
    if (number) {
        cell = m_xml.GetNodeWithAttriWStr(false, L"c", L"r", name, L"s", Int(style));
        value = m_xml.GetNodeWithContentWStr(L"v", numberText);
    } else {
        // The type s makes the value an index into the shared strings, counted from 0. The numeric
        // cell above has no type, so its value is read as the number itself.
        cell = m_xml.GetNodeWithAttriWStr(false, L"c", L"r", name, L"s", Int(style), L"t", L"s");
        value = m_xml.GetNodeWithContentWStr(L"v", Int(sharedIndex));
    }
    m_xml.CombineWStr(cell, value, L"</");
    return cell;
}

std::wstring CXlsxSheetCreate::GetRowAndColInfoWStr(const std::wstring& row, const std::wstring& cells) const {
    std::wstring text = row;
    m_xml.CombineWStr(text, cells, L"</");
    return text;
}

std::wstring CXlsxSheetCreate::CreateMergeInfoWStr(const std::wstring& first, const std::wstring& last) const {
    return m_xml.GetNodeWithAttriWStr(true, L"mergeCell", L"ref", first + L":" + last);
}

// The count is written as given, so it must equal the number of mergeCell nodes in merges.
std::wstring CXlsxSheetCreate::GetMergeNodesWStr(int count, const std::wstring& merges) const {
    std::wstring node = m_xml.GetNodeWithAttriWStr(false, L"mergeCells", L"count", Int(count));
    m_xml.CombineWStr(node, merges, L"</");
    return node;
}

std::wstring CXlsxSheetCreate::CreateHyperLinkInfoWStr(const std::wstring& cell, int relation) const {
    return m_xml.GetNodeWithAttriWStr(true, L"hyperlink", L"ref", cell, L"r:id", L"rId" + Int(relation));
}

namespace {

// An empty target is not a place in the workbook, so it counts as external in each of the three
// methods that use this test. They have to agree on it, or the ids in the two parts would drift
// apart.
bool IsWorkbookPlace(const XlsxHyperLink& link) { return !link.second.empty() && link.second[0] == L'#'; }

}  // namespace

int CXlsxSheetCreate::CountExternalLinks(const std::vector<XlsxHyperLink>& links) {
    int count = 0;
    for (const XlsxHyperLink& link : links)
        if (!IsWorkbookPlace(link)) ++count;
    return count;
}

// The relation number moves on for external links alone. Two web addresses with a jump to
// #Page2!A1 between them give rId1, a location of Page2!A1, and rId2. The jump loses its # because
// the location attribute takes the bare reference.
std::wstring CXlsxSheetCreate::GetHyperLinksInfoWStr(const std::vector<XlsxHyperLink>& links) const {
    if (links.empty()) return std::wstring();
    std::wstring items;
    int relation = 0;
    for (const XlsxHyperLink& link : links) {
        if (IsWorkbookPlace(link))
            items += m_xml.GetNodeWithAttriWStr(true, L"hyperlink", L"ref", link.first, L"location",
                                                ConvertSpecialCharForAttribute(link.second.substr(1)));
        else
            items += CreateHyperLinkInfoWStr(link.first, ++relation);
    }
    return m_xml.GetNodeWithContentWStr(L"hyperlinks", items);
}

// TargetMode External makes the reader take the target as an outside address; without it the
// target would be looked up as a part of the package.
std::wstring CXlsxSheetCreate::CreateSheetXmlRelEleWStr(int relation, const std::wstring& target) const {
    const std::wstring names[] = {L"Target", L"Type", L"Id", L"TargetMode"};
    const std::wstring values[] = {target, L"http://schemas.openxmlformats.org/officeDocument/2006/relationships/hyperlink",
                                   L"rId" + Int(relation), L"External"};
    return m_xml.GetNodeWithAttriWStr(true, 4, L"Relationship", names, values);
}

// Walks the links in the same order and with the same test as GetHyperLinksInfoWStr, which is what
// makes the ids match. The printer settings entry is written even when there are no links, and is
// then rId1.
std::wstring CXlsxSheetCreate::GetSheetXmlRelWStr(const std::vector<XlsxHyperLink>& links) const {
    std::wstring root = m_xml.GetNodeWithAttriWStr(false, L"Relationships", L"xmlns",
                                                   L"http://schemas.openxmlformats.org/package/2006/relationships");
    std::wstring items;
    // A target is an attribute value: quotes must be escaped as well as & and <.
    int relation = 0;
    for (const XlsxHyperLink& link : links)
        if (!IsWorkbookPlace(link))
            items += CreateSheetXmlRelEleWStr(++relation, ConvertSpecialCharForAttribute(link.second));
    items += m_xml.GetNodeWithAttriWStr(
        true, L"Relationship", L"Target", L"../printerSettings/printerSettings1.bin", L"Type",
        L"http://schemas.openxmlformats.org/officeDocument/2006/relationships/printerSettings", L"Id",
        L"rId" + Int(static_cast<long>(relation) + 1));
    m_xml.CombineWStr(root, items, L"</");
    return root;
}

std::wstring CXlsxSheetCreate::ConvertColumnNameToExcel(int index) {
    std::wstring letters;
    long n = static_cast<long>(index) + 1;
    // Letters come out last one first, hence the insert at the front. Taking 1 off before both the
    // remainder and the division is what makes Z follow Y without a zero digit. Index 27 starts as
    // n = 28: 27 % 26 = 1 gives B, 27 / 26 = 1 stays, and that gives A, so the name is AB. An
    // index of -1 gives an empty name.
    while (n > 0) {
        letters.insert(letters.begin(), static_cast<wchar_t>(L'A' + (n - 1) % 26));
        n = (n - 1) / 26;
    }
    return letters;
}

std::wstring CXlsxSheetCreate::GetCellName(int column, int row) {
    return ConvertColumnNameToExcel(column - 1) + Int(row);
}
