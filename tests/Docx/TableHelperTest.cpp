/*
 * Pins the exact strings CTableHelper returns for table XML: elements and attributes, text
 * inserted at a marker, hexadecimal colours, border style names and answers about merged cells.
 * Each test makes its own helper and compares whole strings, so even a changed blank fails.
 */
#include <gtest/gtest.h>

#include "DocxLib/DocxGenerate/TableHelper.h"

namespace {

TEST(CTableHelperTest, BuildsElementsAndAttributes) {
    CTableHelper helper;
    EXPECT_EQ(helper.CreateTableNodeStr(L"w:trPr"), L"<w:trPr></w:trPr>");
    EXPECT_EQ(helper.CreateSubNodeStr(L"w:trHeight"), L"<w:trHeight />");
    EXPECT_EQ(helper.CreateNodeAttribute(L" w:val", L"a&b"), L" w:val=\"a&b\"");
    EXPECT_EQ(helper.CreateNodeAttribute(L" w:w", 0), L" w:w=\"0\"");
    EXPECT_EQ(helper.CreateNodeAttribute(L" w:w", -240), L" w:w=\"-240\"");
}

TEST(CTableHelperTest, InsertsBeforeFirstMarkerOnly) {
    CTableHelper helper;
    // The text goes directly before the marker, after the blank that already stands there, hence
    // the two spaces in the result.
    EXPECT_EQ(helper.SubNodeInsertNodeStr(L"<w:trHeight />", L" w:val=\"300\"", L"/"),
              L"<w:trHeight  w:val=\"300\"/>");
    EXPECT_EQ(helper.SubNodeInsertNodeStr(helper.CreateSubNodeStr(L"a:srgbClr"), L"val=\"FF0000\"", L"/"),
              L"<a:srgbClr val=\"FF0000\"/>");
    EXPECT_EQ(helper.SubNodeInsertNodeStr(L"<a></a><b></b>", L"X", L"</"), L"<a>X</a><b></b>");
    // A marker that does not occur gives an empty string, not the unchanged input; an empty marker
    // matches at position 0, so the text lands in front.
    EXPECT_EQ(helper.SubNodeInsertNodeStr(L"<a/>", L"X", L"</"), L"");
    EXPECT_EQ(helper.SubNodeInsertNodeStr(L"<a/>", L"X", L""), L"X<a/>");
}

TEST(CTableHelperTest, WritesHexColours) {
    CTableHelper helper;
    struct Case {
        float value;
        const wchar_t* hex;
    } cases[] = {{0.0f, L"00"}, {15, L"0F"}, {16, L"10"}, {255, L"FF"},
                 // Rounded half up, and clamped so that a colour stays six digits.
                 {15.9f, L"10"}, {0.5f, L"01"}, {127.5f, L"80"}, {256, L"FF"}, {-3, L"00"}};
    for (const Case& c : cases) EXPECT_EQ(helper.GetHexColorWstring(c.value), c.hex) << c.value;
    std::wstring hex;
    // Unlike GetHexColorWstring, this neither clamps nor keeps to two digits: -1 comes out as its
    // 32-bit two's complement and 4096 as four digits.
    helper.GetHexadecimal(-1, hex);
    EXPECT_EQ(hex, L"FFFFFFFF");
    helper.GetHexadecimal(4096, hex);
    EXPECT_EQ(hex, L"1000");
    EXPECT_EQ(helper.ConvertRGBColorToWstringForDocx(255, 0, 0), L"FF0000");
    EXPECT_EQ(helper.ConvertRGBColorToWstring(0, 0, 255), L"0000FF");
    EXPECT_EQ(helper.ConvertRGBColorToWstringForDocx(128, 128, 128), L"808080");
    EXPECT_EQ(helper.ConvertRGBColorToWstringForDocx(255, 128, 0), L"FF8000");
}

TEST(CTableHelperTest, MapsBorderStyles) {
    CTableHelper helper;
    const wchar_t* docx[] = {L"single", L"dashSmallGap", L"dotted", L"dotDash", L"dotDotDash", L"single"};
    const wchar_t* pptx[] = {L"solid", L"sysDash", L"dot", L"sysDashDot", L"sysDashDotDot", L"solid"};
    for (int style = 0; style <= 5; ++style) {
        EXPECT_EQ(helper.GetBorderTypeForDocx(style), docx[style]);
        EXPECT_EQ(helper.GetBorderTypeForPPTX(style), pptx[style]);
    }
    // A style outside the table falls back to the plain line, the name styles 0 and 5 also get.
    EXPECT_EQ(helper.GetBorderTypeForDocx(-1), L"single");
    EXPECT_EQ(helper.GetBorderTypeForPPTX(-1), L"solid");
}

TEST(CTableHelperTest, AnswersMergeQuestions) {
    CTableHelper helper;
    bool rows = false, cols = false;
    EXPECT_FALSE(helper.IsMergeCell(rows, cols, 1, 1, 2, 2));
    EXPECT_FALSE(rows);
    EXPECT_FALSE(cols);
    EXPECT_TRUE(helper.IsMergeCell(rows, cols, 2, 3, 1, 1));
    EXPECT_TRUE(rows);
    EXPECT_FALSE(cols);
    bool set1 = true, set2 = true;
    // The flags are read as well as written: both enter as true, so the answer is true although 1
    // to 1 spans nothing.
    EXPECT_TRUE(helper.IsMergeCell(set1, set2, 1, 1, 1, 1));
    EXPECT_TRUE(helper.IsFirstCellInMerge(2, 3, 2, 3));
    EXPECT_FALSE(helper.IsFirstCellInMerge(2, 3, 3, 3));
}

}  // namespace
