/*
 * Builds the XML parts of an xlsx package and writes them under the package folder. During the job
 * shared-string items pile up in a spool file and each sheet is written as it is handed over.
 * CreateAllFile comes last, since the shared strings need every item and the final counts. The
 * generated parts agree through SheetCount and SheetName, which content types, titles,
 * relationships and workbook use alike, with sheets numbered from 1. Each write returns false on
 * failure; a spool that could not be opened shows in CreateAllFile's result.
 */
#include "XlsxLib/XlsxFileCreater.h"

#include "Common/CommonFunction.h"
#include "XlsxLib/XlsxHelper.h"

namespace {

std::wstring Int(long value) { return ConvertIntToWstring(value, 10); }

const wchar_t kMainNs[] = L"http://schemas.openxmlformats.org/spreadsheetml/2006/main";
const wchar_t kRelNs[] = L"http://schemas.openxmlformats.org/officeDocument/2006/relationships";
// Ends with a slash because WorkBookXmlRel appends the kind of the target, such as "styles", to
// make the full relationship type.
const wchar_t kRelType[] = L"http://schemas.openxmlformats.org/officeDocument/2006/relationships/";

}  // namespace

CXlsxFileCreater::CXlsxFileCreater(const std::wstring& packageDir, int pageCount, bool allInOne, bool perPage)
    : m_wstrXlsxDir(packageDir), m_nPageCount(pageCount), m_bAllInOne(allInOne), m_bPerPage(perPage) {
    // Beside the package folder, never in it: the folder is archived whole.
    m_bSpoolOk = m_sharedStrings.Open(packageDir.empty() ? std::wstring() : packageDir + L".sharedStrings");
}

// itemText goes in as markup and is not escaped here, so the caller passes finished child elements
// of an item with special characters already escaped. An item's index is its place in the order of
// these calls, from 0.
void CXlsxFileCreater::CreateSharedStringSiWStr(const std::wstring& itemText) {
    m_sharedStrings.Append(L"<si>");
    m_sharedStrings.Append(itemText);
    m_sharedStrings.Append(L"</si>");
}

// Gives the declaration and an sst element without children. Its only closing tag is its own,
// which lets the callers split the text there and put the items between.
std::wstring CXlsxFileCreater::ShareStringRoot(int uniqueCount, int count) const {
    return m_xml.GetXmlHeadInfoWStr() + m_xml.GetNodeWithAttriWStr(false, L"sst", L"xmlns", kMainNs, L"count", Int(count),
                                                                   L"uniqueCount", Int(uniqueCount));
}

std::wstring CXlsxFileCreater::SheetName(int k) const { return m_bAllInOne ? L"Sheet1" : L"Page" + Int(k); }

// The part path starts with a slash and is added straight to the package folder. With an empty
// folder it would become a path from the root of the file system, so that case returns false
// first.
bool CXlsxFileCreater::Write(const std::wstring& part, const std::wstring& text) const {
    return !m_wstrXlsxDir.empty() && fileFromString(m_wstrXlsxDir + part, text);
}

bool CXlsxFileCreater::CreateSheetFile(const std::wstring& sheetData, int sheetNo) {
    return CreateSheetFile(sheetData, std::wstring(), std::wstring(), sheetNo);
}

bool CXlsxFileCreater::CreateSheetFile(const std::wstring& before, const std::wstring& rows, const std::wstring& after,
                                       int sheetNo) {
    // A sheet without any body text counts as a failure, not as an empty sheet: even a sheet with
    // no cells has to bring its sheetData element.
    if (m_wstrXlsxDir.empty() || (before.empty() && rows.empty() && after.empty())) return false;
    // Written piece by piece: a sheet of a thousand pages' rows is not
    // copied into one more text on its way to the file.
    const std::wstring root = m_xml.GetNodeWithAttriWStr(false, L"worksheet", L"xmlns", kMainNs, L"xmlns:r", kRelNs);
    // The element has no children yet, so the first closing tag found is the worksheet's own.
    // Everything before it opens the part and the rest ends it.
    const size_t end = root.find(L"</");
    CTextSpool part;
    if (!part.Open(m_wstrXlsxDir + L"/xl/worksheets/" + CXlsxHelper::SheetPartName(sheetNo))) return false;
    part.Append(m_xml.GetXmlHeadInfoWStr());
    part.Append(root.substr(0, end));
    part.Append(before);
    part.Append(rows);
    part.Append(after);
    part.Append(root.substr(end));
    return part.Keep();
}

// relsText holds the whole Relationships element; only the declaration is added. The file's name
// is the sheet part's name plus ".rels" in the _rels folder beside it, which is where the package
// format looks for a part's relationships.
bool CXlsxFileCreater::CreateSheetXmlRelFile(const std::wstring& relsText, int sheetNo) {
    return Write(L"/xl/worksheets/_rels/" + CXlsxHelper::SheetPartName(sheetNo) + L".rels", m_xml.GetXmlHeadInfoWStr() + relsText);
}

bool CXlsxFileCreater::CreateAllFile(const std::wstring& styleBody, int uniqueCount, int count) {
    bool ok = Write(L"/[Content_Types].xml", ContentTypesXml());
    // The write stands before "&& ok" on purpose: with the order turned round, the first failure
    // would skip the parts after it. As it is, each part is tried and one failure still makes the
    // result false.
    ok = Write(L"/docProps/app.xml", AppXml()) && ok;
    ok = Write(L"/xl/_rels/workbook.xml.rels", WorkBookXmlRel()) && ok;
    ok = Write(L"/xl/workbook.xml", WorkBookXml()) && ok;
    // The items go between the root's tags straight from the spool.
    const std::wstring root = ShareStringRoot(uniqueCount, count);
    // The two halves become the head and tail of sharedStrings.xml, so the items of a long job
    // never have to stand in memory as one text. The counts come from the caller and are not
    // checked against the spool.
    const size_t end = root.find(L"</");
    ok = m_bSpoolOk && !m_wstrXlsxDir.empty() &&
         m_sharedStrings.WritePart(m_wstrXlsxDir + L"/xl/sharedStrings.xml", root.substr(0, end), root.substr(end)) && ok;
    ok = Write(L"/xl/styles.xml", StyleXml(styleBody)) && ok;
    return ok;
}

// A Default entry gives a type to every part with an extension, an Override to one named part. The
// Overrides are needed because "xml" alone maps to plain application/xml, which would not tell a
// worksheet from a style sheet.
std::wstring CXlsxFileCreater::ContentTypesXml() const {
    const wchar_t* const ct = L"application/vnd.openxmlformats-officedocument.";
    auto def = [this](const std::wstring& ext, const std::wstring& type) {
        return m_xml.GetNodeWithAttriWStr(true, L"Default", L"Extension", ext, L"ContentType", type);
    };
    auto over = [this](const std::wstring& part, const std::wstring& type) {
        return m_xml.GetNodeWithAttriWStr(true, L"Override", L"PartName", part, L"ContentType", type);
    };
    std::wstring items = def(L"bin", std::wstring(ct) + L"spreadsheetml.printerSettings") +
                         over(L"/xl/theme/theme1.xml", std::wstring(ct) + L"theme+xml") +
                         over(L"/xl/styles.xml", std::wstring(ct) + L"spreadsheetml.styles+xml") +
                         def(L"rels", L"application/vnd.openxmlformats-package.relationships+xml") +
                         def(L"xml", L"application/xml") +
                         over(L"/xl/workbook.xml", std::wstring(ct) + L"spreadsheetml.sheet.main+xml") +
                         over(L"/docProps/app.xml", std::wstring(ct) + L"extended-properties+xml");
    for (int k = 1; k <= SheetCount(); ++k)
        items += over(L"/xl/worksheets/" + CXlsxHelper::SheetPartName(k), std::wstring(ct) + L"spreadsheetml.worksheet+xml");
    items += over(L"/xl/sharedStrings.xml", std::wstring(ct) + L"spreadsheetml.sharedStrings+xml") +
             over(L"/docProps/core.xml", L"application/vnd.openxmlformats-package.core-properties+xml");
    std::wstring root = m_xml.GetNodeWithAttriWStr(false, L"Types", L"xmlns",
                                                   L"http://schemas.openxmlformats.org/package/2006/content-types");
    // The items go in front of the root's closing tag. The root is still empty at this point, so
    // it holds no other closing tag that could be taken instead.
    m_xml.CombineWStr(root, items, L"</");
    return m_xml.GetXmlHeadInfoWStr() + root;
}

std::wstring CXlsxFileCreater::AppXml() const {
    const int sheets = SheetCount();
    std::wstring titles;
    for (int k = 1; k <= sheets; ++k) titles += m_xml.GetNodeWithContentWStr(L"vt:lpstr", SheetName(k));
    // Size 2 counts the entries of this vector, the heading "Worksheets" and the number under it,
    // not the sheets. A job of five sheets still has size 2 here, with 5 in the second entry.
    std::wstring headingVector = m_xml.GetNodeWithAttriWStr(false, L"vt:vector", L"size", L"2", L"baseType", L"variant");
    m_xml.CombineWStr(headingVector,
                      m_xml.GetNodeWithContentWStr(L"vt:variant", m_xml.GetNodeWithContentWStr(L"vt:lpstr", L"Worksheets")) +
                          m_xml.GetNodeWithContentWStr(L"vt:variant", m_xml.GetNodeWithContentWStr(L"vt:i4", Int(sheets))),
                      L"</");
    // This size does follow the sheets: it has to equal the number of titles gathered above, one
    // for each sheet in workbook order.
    std::wstring titleVector =
        m_xml.GetNodeWithAttriWStr(false, L"vt:vector", L"size", Int(sheets), L"baseType", L"lpstr");
    m_xml.CombineWStr(titleVector, titles, L"</");
    std::wstring items = m_xml.GetNodeWithContentWStr(L"Application", L"Microsoft Excel") +
                         m_xml.GetNodeWithContentWStr(L"DocSecurity", L"0") +
                         m_xml.GetNodeWithContentWStr(L"ScaleCrop", L"false") +
                         m_xml.GetNodeWithContentWStr(L"HeadingPairs", headingVector) +
                         m_xml.GetNodeWithContentWStr(L"TitlesOfParts", titleVector) + m_xml.CreateNodeWStr(L"Company") +
                         m_xml.GetNodeWithContentWStr(L"LinksUpToDate", L"false") +
                         m_xml.GetNodeWithContentWStr(L"SharedDoc", L"false") +
                         m_xml.GetNodeWithContentWStr(L"HyperlinksChanged", L"false") +
                         m_xml.GetNodeWithContentWStr(L"AppVersion", L"12.0000");
    std::wstring root = m_xml.GetNodeWithAttriWStr(
        false, L"Properties", L"xmlns", L"http://schemas.openxmlformats.org/officeDocument/2006/extended-properties",
        L"xmlns:vt", L"http://schemas.openxmlformats.org/officeDocument/2006/docPropsVTypes");
    m_xml.CombineWStr(root, items, L"</");
    return m_xml.GetXmlHeadInfoWStr() + root;
}

// Ids 1 to s belong to the sheets and the next three to theme, styles and shared strings. With 3
// sheets the theme is rId4, the styles rId5 and the shared strings rId6. WorkBookXml refers to
// sheet k as rId k, so the two numberings must change together.
std::wstring CXlsxFileCreater::WorkBookXmlRel() const {
    const int s = SheetCount();
    auto rel = [this](int id, const std::wstring& type, const std::wstring& target) {
        return m_xml.GetNodeWithAttriWStr(true, L"Relationship", L"Id", L"rId" + Int(id), L"Type",
                                          std::wstring(kRelType) + type, L"Target", target);
    };
    std::wstring items;
    // Counting down only changes the order of the entries in the file. A relationship is found by
    // its Id, so the order carries no meaning.
    for (int k = s; k >= 1; --k) items += rel(k, L"worksheet", L"worksheets/" + CXlsxHelper::SheetPartName(k));
    items += rel(s + 3, L"sharedStrings", L"sharedStrings.xml") + rel(s + 2, L"styles", L"styles.xml") +
             rel(s + 1, L"theme", L"theme/theme1.xml");
    std::wstring root = m_xml.GetNodeWithAttriWStr(false, L"Relationships", L"xmlns",
                                                   L"http://schemas.openxmlformats.org/package/2006/relationships");
    m_xml.CombineWStr(root, items, L"</");
    return m_xml.GetXmlHeadInfoWStr() + root;
}

std::wstring CXlsxFileCreater::WorkBookXml() const {
    std::wstring sheets;
    for (int k = 1; k <= SheetCount(); ++k)
        sheets += m_xml.GetNodeWithAttriWStr(true, L"sheet", L"name", SheetName(k), L"sheetId", Int(k), L"r:id",
                                             L"rId" + Int(k));
    // Names and values are paired by position, and the 4 passed with them below is their length:
    // an attribute added to one array needs its value in the other and a new count.
    const std::wstring versionNames[] = {L"appName", L"lastEdited", L"lowestEdited", L"rupBuild"};
    const std::wstring versionValues[] = {L"xl", L"4", L"4", L"4505"};
    const std::wstring viewNames[] = {L"xWindow", L"yWindow", L"windowWidth", L"windowHeight"};
    const std::wstring viewValues[] = {L"0", L"90", L"19200", L"11640"};
    std::wstring items = m_xml.GetNodeWithAttriWStr(true, 4, L"fileVersion", versionNames, versionValues) +
                         m_xml.GetNodeWithAttriWStr(true, L"workbookPr", L"filterPrivacy", L"1",
                                                    L"defaultThemeVersion", L"124226") +
                         m_xml.GetNodeWithContentWStr(L"bookViews",
                                                      m_xml.GetNodeWithAttriWStr(true, 4, L"workbookView", viewNames,
                                                                                 viewValues)) +
                         m_xml.GetNodeWithContentWStr(L"sheets", sheets) +
                         m_xml.GetNodeWithAttriWStr(true, L"calcPr", L"calcId", L"125725");
    std::wstring root = m_xml.GetNodeWithAttriWStr(false, L"workbook", L"xmlns", kMainNs, L"xmlns:r", kRelNs);
    m_xml.CombineWStr(root, items, L"</");
    return m_xml.GetXmlHeadInfoWStr() + root;
}

// Reads the whole spool into one text, unlike CreateAllFile, which streams it. The spool's
// contents come back as UTF-8 and are widened before they join the root.
std::wstring CXlsxFileCreater::ShareStringXml(int uniqueCount, int count) {
    std::wstring root = ShareStringRoot(uniqueCount, count);
    m_xml.CombineWStr(root, Utf8ToWide(m_sharedStrings.Contents()), L"</");
    return root;
}

// The schema fixes the order of a style sheet's children, so styleBody must hold those that come
// before cellStyles, ending with cellXfs. The xfId 0 of "Normal" points at the first entry of the
// cellStyleXfs that styleBody brings.
std::wstring CXlsxFileCreater::StyleXml(const std::wstring& styleBody) const {
    std::wstring root = m_xml.GetNodeWithAttriWStr(false, L"styleSheet", L"xmlns", kMainNs);
    // The named style "Normal" over cell style format 0: readers that build
    // cells from named styles (openpyxl) otherwise warn and make their own.
    std::wstring cellStyles = m_xml.GetNodeWithAttriWStr(false, L"cellStyles", L"count", L"1");
    m_xml.CombineWStr(cellStyles,
                      m_xml.GetNodeWithAttriWStr(true, L"cellStyle", L"name", L"Normal", L"xfId", L"0", L"builtinId", L"0"),
                      L"</");
    m_xml.CombineWStr(root,
                      styleBody + cellStyles + m_xml.GetNodeWithAttriWStr(true, L"dxfs", L"count", L"0") +
                          m_xml.GetNodeWithAttriWStr(true, L"tableStyles", L"count", L"0", L"defaultTableStyle",
                                                     L"TableStyleMedium9", L"defaultPivotStyle",
                                                     L"PivotStyleLight16"),
                      L"</");
    return m_xml.GetXmlHeadInfoWStr() + root;
}
