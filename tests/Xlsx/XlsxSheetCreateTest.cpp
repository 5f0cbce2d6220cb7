/*
 * Checks the XML pieces of one worksheet as strings: column names, widths, cells, rows, links and
 * relationships. Short pieces are compared whole, long ones by a search for the part that matters.
 * The link tests tie three outputs together, since the hyperlinks, the relationship list and the
 * page setup must agree on the same rId numbers although each is built by its own call.
 */
#include "XlsxLib/XlsxSheetCreate.h"

#include <gtest/gtest.h>

TEST(CXlsxSheetCreateTest, ColumnLettersAreBijectiveBase26) {
    const struct {
        int column;
        const wchar_t* letters;
    } cases[] = {{1, L"A"},    {26, L"Z"},    {27, L"AA"},   {52, L"AZ"},
                 {53, L"BA"},  {702, L"ZZ"},  {703, L"AAA"}, {16384, L"XFD"}};
    // The table counts columns from 1 but ConvertColumnNameToExcel counts from 0, hence the -1: 27
    // goes in as 26 and gives AA.
    for (const auto& c : cases) EXPECT_EQ(CXlsxSheetCreate::ConvertColumnNameToExcel(c.column - 1), c.letters);
    // GetCellName takes the column first and counts both from 1.
    EXPECT_EQ(CXlsxSheetCreate::GetCellName(3, 7), L"C7");
}

TEST(CXlsxSheetCreateTest, ColumnWidthsAreWrittenInCharacterUnits) {
    CXlsxSheetCreate sheet;
    // Both widths fit a divisor of 5.5: 55 gives 10.000 and 11 gives 2.000.
    EXPECT_EQ(sheet.GetColumnsTitleNodesWStr({55, 11}),
              L"<cols><col min=\"1\" max=\"1\" width=\"10.000\" customWidth=\"1\"/>"
              L"<col min=\"2\" max=\"2\" width=\"2.000\" customWidth=\"1\"/></cols>");
    EXPECT_EQ(sheet.GetColumnsTitleNodesWStr({}), L"");
    EXPECT_EQ(sheet.GetDimensionInfoWStr(L""), L"<dimension ref=\"A1\"/>");
    EXPECT_EQ(sheet.GetDimensionInfoWStr(L"C5"), L"<dimension ref=\"A1:C5\"/>");
}

TEST(CXlsxSheetCreateTest, CellsTakeOneOfThreeForms) {
    CXlsxSheetCreate sheet;
    // A string index of -1 means no value and wins over the number flag, so the text 5 is dropped.
    EXPECT_EQ(sheet.CreateColInfoWStr(2, 3, 4, -1, true, L"5"), L"<c r=\"C2\" s=\"4\"/>");
    // A number is written in place, and the string index 7 goes unused.
    EXPECT_EQ(sheet.CreateColInfoWStr(2, 3, 4, 7, true, L"3.50"), L"<c r=\"C2\" s=\"4\"><v>3.50</v></c>");
    EXPECT_EQ(sheet.CreateColInfoWStr(2, 3, 4, 7, false, L""), L"<c r=\"C2\" s=\"4\" t=\"s\"><v>7</v></c>");
    EXPECT_EQ(sheet.GetRowAndColInfoWStr(sheet.CreateRowInfoWStr(4, 1, 13), L"<c/>"),
              L"<row r=\"4\" spans=\"1:1\" ht=\"13.000\" customHeight=\"1\"><c/></row>");
}

TEST(CXlsxSheetCreateTest, HyperlinksNumberTheirRelationsBeforeThePrinterSettings) {
    CXlsxSheetCreate sheet;
    EXPECT_EQ(sheet.GetHyperLinksInfoWStr({}), L"");
    EXPECT_NE(sheet.GetDefaultPageInfoWStr(0).find(L"r:id=\"rId1\""), std::wstring::npos);
    const std::vector<XlsxHyperLink> links = {{L"A1", L"http://a.example/?x=1&y=\"2\""}, {L"B7", L"mailto:b@c.d"}};
    EXPECT_EQ(sheet.GetHyperLinksInfoWStr(links),
              L"<hyperlinks><hyperlink ref=\"A1\" r:id=\"rId1\"/><hyperlink ref=\"B7\" r:id=\"rId2\"/></hyperlinks>");
    const std::wstring rels = sheet.GetSheetXmlRelWStr(links);
    EXPECT_NE(rels.find(L"Target=\"http://a.example/?x=1&amp;y=&quot;2&quot;\""), std::wstring::npos) << rels;
    EXPECT_NE(rels.find(L"Id=\"rId2\" TargetMode=\"External\""), std::wstring::npos);
    EXPECT_NE(rels.find(L"printerSettings1.bin\" Type=\"http://schemas.openxmlformats.org/officeDocument/2006/"
                        L"relationships/printerSettings\" Id=\"rId3\""),
              std::wstring::npos);
    // The argument is the count of external links: two links take rId1 and rId2, so the printer
    // settings get rId3.
    EXPECT_NE(sheet.GetDefaultPageInfoWStr(2).find(L"r:id=\"rId3\""), std::wstring::npos);
}

TEST(CXlsxSheetCreateTest, PageJumpsGoToTheirSheetWithoutARelationship) {
    CXlsxSheetCreate sheet;
    const std::vector<XlsxHyperLink> links = {{L"B3", L"#Page2!A1"}, {L"B2", L"https://a.example/"}};
    EXPECT_EQ(sheet.GetHyperLinksInfoWStr(links),
              L"<hyperlinks><hyperlink ref=\"B3\" location=\"Page2!A1\"/><hyperlink ref=\"B2\" r:id=\"rId1\"/>"
              L"</hyperlinks>");
    // The jump takes no rId, so the web link after it is still rId1 and the printer settings
    // follow as rId2.
    EXPECT_EQ(CXlsxSheetCreate::CountExternalLinks(links), 1);
    const std::wstring rels = sheet.GetSheetXmlRelWStr(links);
    EXPECT_EQ(rels.find(L"Page2"), std::wstring::npos) << rels;
    EXPECT_NE(rels.find(L"Target=\"https://a.example/\""), std::wstring::npos) << rels;
    EXPECT_NE(rels.find(L"relationships/printerSettings\" Id=\"rId2\""), std::wstring::npos) << rels;
}
