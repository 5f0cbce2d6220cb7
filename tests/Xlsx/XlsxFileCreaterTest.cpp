/*
 * Checks the XML parts that CXlsxFileCreater builds for a workbook, mostly as strings and without
 * touching the disk. The constructor fixes the number of pages and whether they share one sheet,
 * and the relationship, workbook, content type and application parts must all agree with that
 * choice. Shared strings differ in that they gather in the object: items are added first and
 * wrapped afterwards.
 */
#include "XlsxLib/XlsxFileCreater.h"

#include <gtest/gtest.h>

TEST(CXlsxFileCreaterTest, PerPageSheetsAndTheirRelationshipIds) {
    // The empty package folder is enough here because the parts are only returned as strings.
    CXlsxFileCreater parts(L"", 3, false, true);
    // Sheets take ids 1 to n and are listed from the last to the first. The fixed parts follow:
    // with n = 3 the theme is rId4, styles rId5 and shared strings rId6. The whole text is
    // compared, so a change of order fails as well.
    EXPECT_EQ(parts.WorkBookXmlRel(),
              L"<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\"?>"
              L"<Relationships xmlns=\"http://schemas.openxmlformats.org/package/2006/relationships\">"
              L"<Relationship Id=\"rId3\" Type=\"http://schemas.openxmlformats.org/officeDocument/2006/relationships/"
              L"worksheet\" Target=\"worksheets/sheet3.xml\"/>"
              L"<Relationship Id=\"rId2\" Type=\"http://schemas.openxmlformats.org/officeDocument/2006/relationships/"
              L"worksheet\" Target=\"worksheets/sheet2.xml\"/>"
              L"<Relationship Id=\"rId1\" Type=\"http://schemas.openxmlformats.org/officeDocument/2006/relationships/"
              L"worksheet\" Target=\"worksheets/sheet1.xml\"/>"
              L"<Relationship Id=\"rId6\" Type=\"http://schemas.openxmlformats.org/officeDocument/2006/relationships/"
              L"sharedStrings\" Target=\"sharedStrings.xml\"/>"
              L"<Relationship Id=\"rId5\" Type=\"http://schemas.openxmlformats.org/officeDocument/2006/relationships/"
              L"styles\" Target=\"styles.xml\"/>"
              L"<Relationship Id=\"rId4\" Type=\"http://schemas.openxmlformats.org/officeDocument/2006/relationships/"
              L"theme\" Target=\"theme/theme1.xml\"/></Relationships>");
    const std::wstring workbook = parts.WorkBookXml();
    // Each r:id has to name the relationship of the same sheet, or the workbook would open the
    // wrong part. Unlike the relationships, the sheets are listed in ascending order, which is the
    // order of the tabs.
    EXPECT_NE(workbook.find(L"<sheets><sheet name=\"Page1\" sheetId=\"1\" r:id=\"rId1\"/><sheet name=\"Page2\""
                            L" sheetId=\"2\" r:id=\"rId2\"/><sheet name=\"Page3\" sheetId=\"3\" r:id=\"rId3\"/></sheets>"),
              std::wstring::npos);
    const std::wstring types = parts.ContentTypesXml();
    const size_t app = types.find(L"/docProps/app.xml"), s1 = types.find(L"/xl/worksheets/sheet1.xml"),
                 s3 = types.find(L"/xl/worksheets/sheet3.xml"), shared = types.find(L"/xl/sharedStrings.xml");
    EXPECT_TRUE(app < s1 && s1 < s3 && s3 < shared) << types;
    EXPECT_NE(parts.AppXml().find(L"<vt:i4>3</vt:i4>"), std::wstring::npos);
}

TEST(CXlsxFileCreaterTest, AllInOneSheetIsSheet1) {
    // Three pages on one sheet count as n = 1, so the shared strings move from rId6 to rId4.
    CXlsxFileCreater parts(L"", 3, true, false);
    const std::wstring rels = parts.WorkBookXmlRel();
    EXPECT_NE(rels.find(L"Id=\"rId1\" Type=\"http://schemas.openxmlformats.org/officeDocument/2006/relationships/"
                        L"worksheet\" Target=\"worksheets/sheet1.xml\""),
              std::wstring::npos);
    EXPECT_EQ(rels.find(L"sheet2"), std::wstring::npos);
    EXPECT_NE(rels.find(L"Id=\"rId4\" Type=\"http://schemas.openxmlformats.org/officeDocument/2006/relationships/"
                        L"sharedStrings\""),
              std::wstring::npos);
    // The single sheet is called Sheet1, not Page1, and the application properties must carry the
    // same name.
    EXPECT_NE(parts.WorkBookXml().find(L"<sheet name=\"Sheet1\" sheetId=\"1\" r:id=\"rId1\"/></sheets>"),
              std::wstring::npos);
    EXPECT_NE(parts.AppXml().find(L"<vt:vector size=\"1\" baseType=\"lpstr\"><vt:lpstr>Sheet1</vt:lpstr>"),
              std::wstring::npos);
}

TEST(CXlsxFileCreaterTest, SharedStringsKeepTheirTextInsideTheWrapper) {
    CXlsxFileCreater parts(L"", 1, false, true);
    // With no item added the wrapper is still complete, with nothing between its tags.
    EXPECT_NE(parts.ShareStringXml(0, 0).find(L"count=\"0\" uniqueCount=\"0\"></sst>"), std::wstring::npos);
    // The item is wrapped in si and otherwise kept as it is, so its text must already be escaped:
    // &lt; comes out once, not as &amp;lt;. The counts are passed separately by the caller.
    parts.CreateSharedStringSiWStr(L"<r><t>&lt;/x</t></r>");
    EXPECT_NE(parts.ShareStringXml(1, 1).find(L"uniqueCount=\"1\"><si><r><t>&lt;/x</t></r></si></sst>"),
              std::wstring::npos);
    // A part without a package folder is a failure, not a file in the working folder.
    EXPECT_FALSE(parts.CreateSheetFile(L"<sheetData/>", 1));
}

TEST(CXlsxFileCreaterTest, StyleSheetNamesTheNormalStyleBeforeTheDifferentialFormats) {
    CXlsxFileCreater parts(L"", 1, false, true);
    // The caller supplies the finished cellXfs element. The spreadsheet schema fixes the order of
    // a style sheet's children, so cellStyles has to stand between it and dxfs.
    const std::wstring styles = parts.StyleXml(L"<cellXfs count=\"1\"></cellXfs>");
    EXPECT_NE(styles.find(L"</cellXfs><cellStyles count=\"1\"><cellStyle name=\"Normal\" xfId=\"0\" builtinId=\"0\"/>"
                          L"</cellStyles><dxfs count=\"0\"/>"),
              std::wstring::npos)
        << styles;
}
