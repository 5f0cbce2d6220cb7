#pragma once
// The generated parts of a workbook package: worksheets and their
// relationships as each sheet completes, and at the finish the content
// types, extended properties, workbook, its relationships, shared strings and
// styles. Collects the shared-string items of the whole job in a working
// file beside the package folder.

#include <string>

#include "Common/TextSpool.h"
#include "XlsxLib/XmlHelper.h"

class CXlsxFileCreater {
public:
    CXlsxFileCreater(const std::wstring& packageDir, int pageCount, bool allInOne, bool perPage);

    // Appends "<si>" + itemText + "</si>".
    void CreateSharedStringSiWStr(const std::wstring& itemText);
    // Each write returns whether the part was written.
    bool CreateSheetFile(const std::wstring& sheetData, int sheetNo);
    // The same with the sheet's body in three pieces, before + rows + after.
    bool CreateSheetFile(const std::wstring& before, const std::wstring& rows, const std::wstring& after, int sheetNo);
    bool CreateSheetXmlRelFile(const std::wstring& relsText, int sheetNo);
    bool CreateAllFile(const std::wstring& styleBody, int uniqueCount, int count);

    // Parts built as texts, for the writes above and for tests.
    std::wstring ContentTypesXml() const;
    std::wstring AppXml() const;
    std::wstring WorkBookXmlRel() const;
    std::wstring WorkBookXml() const;
    std::wstring ShareStringXml(int uniqueCount, int count);
    std::wstring StyleXml(const std::wstring& styleBody) const;

    int SheetCount() const { return m_bAllInOne ? 1 : m_nPageCount; }
    // "Sheet1" for all pages in one sheet, else "Page" + k.
    std::wstring SheetName(int k) const;

private:
    bool Write(const std::wstring& part, const std::wstring& text) const;

    std::wstring m_wstrXlsxDir;
    CXmlHelper m_xml;
    // The root element of the shared strings, without items.
    std::wstring ShareStringRoot(int uniqueCount, int count) const;

    CTextSpool m_sharedStrings;  // the items of the whole job
    bool m_bSpoolOk = false;
    int m_nPageCount;
    bool m_bAllInOne;
    bool m_bPerPage;
};
