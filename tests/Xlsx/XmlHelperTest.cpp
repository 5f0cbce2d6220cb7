#include "XlsxLib/XmlHelper.h"

#include <gtest/gtest.h>

TEST(CXmlHelperTest, BuildsElementsAndInsertsBeforeTheFirstEndTag) {
    CXmlHelper xml;
    EXPECT_EQ(xml.GetNodeWithAttriWStr(true, L"mergeCell", L"ref", L"A1:B2"), L"<mergeCell ref=\"A1:B2\"/>");
    EXPECT_EQ(xml.GetNode(false, L"x", L""), L"<x></x>");
    EXPECT_EQ(xml.GetNodeWithContentWStr(L"x", L""), xml.CreateNodeWStr(L"x"));
    std::wstring target = L"<a><b></b></a>";
    xml.CombineWStr(target, L"T", L"</");
    EXPECT_EQ(target, L"<a><b>T</b></a>");
    xml.CombineWStr(target, L"T", L"<none>");
    EXPECT_EQ(target, L"<a><b>T</b></a>");
}

TEST(CXmlHelperTest, ColourComponentsStayTwoDigits) {
    CXmlHelper xml;
    const struct {
        float component;
        const wchar_t* hex;
    } cases[] = {{0, L"00"}, {0.4f, L"00"}, {0.9f, L"01"}, {9, L"09"}, {10, L"0A"}, {255, L"FF"}, {255.9f, L"FF"},
                 // Rounded as every writer rounds: half grey (0.5 of 255) is 80, not 7F.
                 {127.5f, L"80"}, {127.4f, L"7F"},
                 // Out of range: clamped, so a colour never gets three or eight digits.
                 {256, L"FF"}, {-1, L"00"}, {1e30f, L"FF"}};
    for (const auto& c : cases) EXPECT_EQ(xml.GetHexColorWstring(c.component), c.hex) << c.component;
    EXPECT_EQ(xml.ConvertRGBColorToWstring(255, 0, 128), L"FF0080");
}
