#include "XlsxLib/XlsxTextHelper.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>

#include "tests/Support/PageBuilders.h"

using namespace nsPDFData;
using filtertest::FakeMeasure;
using filtertest::Rect;

TEST(CXlsxTextHelperTest, NumberTestAcceptsDecimalsAndNormalisesThem) {
    const struct {
        const wchar_t* text;
        bool number;
        const wchar_t* after;
    } cases[] = {{L"12.50", true, L"12.50"},   {L"+7", true, L"7"},       {L".5", true, L"0.5"},
                 {L"-.25", true, L"-0.25"},    {L"-3", true, L"-3"},      {L"007", false, L"007"},
                 {L"5.", false, L"5."},        {L"1,000", false, L"1,000"}, {L"1,234.50", false, L"1,234.50"},
                 {L"1.2.3", false, L"1.2.3"},  {L"+", false, L"+"},       {L"...", false, L"..."},
                 {L"", false, L""},            {L"12%", false, L"12%"},   {L"2024-05-01", false, L"2024-05-01"},
                 {L"\u0661", false, L"\u0661"}, {L"1e5", false, L"1e5"},
                 // A number cell would show other digits: text, unchanged.
                 {L"+0012.30", false, L"+0012.30"}, {L"9999999999999999999", false, L"9999999999999999999"},
                 {L"-.123456789012345", true, L"-0.123456789012345"}};
    for (const auto& c : cases) {
        std::wstring text = c.text;
        EXPECT_EQ(CXlsxTextHelper::isFloathString(text), c.number) << c.text;
        EXPECT_EQ(text, c.after) << c.text;
    }
}

TEST(CXlsxTextHelperTest, BlanksFollowTheGapInBlankWidths) {
    const struct {
        float gap, blank;
        size_t blanks;
    } cases[] = {{-1, 2, 1}, {0, 2, 1}, {1.9f, 2, 1}, {2, 2, 1}, {5.98f, 2, 2}, {6, 2, 3},
                 // An unmeasurable blank: no division, no blank unless the words overlap.
                 {0, 0, 0}, {50, 0, 0}, {-1, 0, 1}};
    for (const auto& c : cases) {
        float gap = 0;
        EXPECT_EQ(CXlsxTextHelper::GetSpaceStr(10 + c.gap, 10, c.blank, gap).size(), c.blanks) << c.gap;
        EXPECT_FLOAT_EQ(gap, c.gap);
    }
}

TEST(CXlsxTextHelperTest, WordGapsAreGapsOfMoreThanAKerningStepAlongTheLine) {
    const struct {
        const char* name;
        CLayout first, second;  // the second word's size is 10
        bool gap;
    } cases[] = {
        {"a word gap", Rect(0, 0, 20, 10), Rect(22.5f, 0, 20, 10), true},
        {"a kerning step", Rect(0, 0, 20, 10), Rect(21, 0, 20, 10), false},
        {"touching", Rect(0, 0, 20, 10), Rect(20, 0, 20, 10), false},
        // The raised, kerned-back A of a TeX logo overlaps its L.
        {"overlapping", Rect(0, 0, 6, 10), Rect(3.6f, -2, 5, 8), false},
        {"three ems", Rect(0, 0, 20, 10), Rect(50, 0, 20, 10), true},
        {"right to left", Rect(50, 0, 20, 10), Rect(0, 0, 20, 10), true},
        // Turned text: the words follow one another down the page.
        {"downwards", Rect(100, 0, 10, 40), Rect(100, 43, 10, 20), true},
        {"downwards, touching", Rect(100, 0, 10, 40), Rect(100, 40.5f, 10, 20), false},
        {"upwards", Rect(100, 60, 10, 40), Rect(100, 30, 10, 27), true},
        // Words drawn at 0 Tz stand on one point: layout's words stay words.
        {"after a word of no width", Rect(0, 0, 0, 10), Rect(0, 0, 20, 10), true},
        {"before a word of no width", Rect(0, 0, 20, 10), Rect(20, 0, 0, 10), true},
    };
    for (const auto& c : cases) {
        std::unique_ptr<CTextWord> a(filtertest::Word(L"a", c.first.pos.x, c.first.pos.y, c.first.siz.sx, c.first.siz.sy));
        std::unique_ptr<CTextWord> b(
            filtertest::Word(L"b", c.second.pos.x, c.second.pos.y, c.second.siz.sx, c.second.siz.sy, 10));
        EXPECT_EQ(CXlsxTextHelper::IsWordGap(*a, *b), c.gap) << c.name;
        // A word that starts where the clip of the text before it ends
        // starts a new word however close it stands.
        b->m_bClipStart = true;
        EXPECT_TRUE(CXlsxTextHelper::IsWordGap(*a, *b)) << c.name;
    }
}

namespace {

// The upright box of a word of the given length and height turned by
// degrees, whose middle stands at along on a line through (200, 400).
CLayout TurnedBox(int degrees, float along, float length, float height) {
    const double r = degrees * 3.14159265358979323846 / 180.0;
    const double c = std::fabs(std::cos(r)), s = std::fabs(std::sin(r));
    const double w = length * c + height * s, h = length * s + height * c;
    const double x = 200 + along * std::cos(r), y = 400 + along * std::sin(r);
    return Rect(static_cast<float>(x - w / 2), static_cast<float>(y - h / 2), static_cast<float>(w),
                static_cast<float>(h));
}

}  // namespace

TEST(CXlsxTextHelperTest, WordGapsOfASlantedLineAreMeasuredAlongIt) {
    const struct {
        const char* name;
        int firstAngle, secondAngle;
        float gap;  // between the words along the line; the second word's size is 10
        bool expected;
    } cases[] = {
        // Their upright boxes overlap both across and down the page.
        {"a blank at 30 degrees up", 330, 330, 2.8f, true},
        {"a kerning step at 30 degrees up", 330, 330, 0.8f, false},
        {"touching at 30 degrees up", 330, 330, 0, false},
        {"a blank at 60 degrees down", 60, 60, 2.8f, true},
        {"a blank reading down-left", 150, 150, 2.8f, true},
        // Near 45 degrees the letters' boxes tell length from height.
        {"a blank at 45 degrees", 315, 315, 2.8f, true},
        {"a kerning step at 45 degrees", 45, 45, 0.8f, false},
        // Words turned apart stand on different lines.
        {"overlapping words of two turns", 330, 345, -3, true},
        {"a kerning step, turned a little apart", 330, 335, 0.8f, false},
        {"across 0 degrees", 355, 5, -3, false},
    };
    for (const auto& c : cases) {
        const float first = 30, second = 20, height = 13.7f;
        const CLayout a = TurnedBox(c.firstAngle, 0, first, height);
        const CLayout b = TurnedBox(c.secondAngle, first / 2 + c.gap + second / 2, second, height);
        std::unique_ptr<CTextWord> pa(filtertest::Word(L"a", a.pos.x, a.pos.y, a.siz.sx, a.siz.sy));
        std::unique_ptr<CTextWord> pb(filtertest::Word(L"b", b.pos.x, b.pos.y, b.siz.sx, b.siz.sy, 10));
        // Four letters each, whose upright boxes are what the words' are.
        const CLayout letterA = TurnedBox(c.firstAngle, 0, first / 4, height);
        const CLayout letterB = TurnedBox(c.secondAngle, 0, second / 4, height);
        pa->m_vecCharSizes.assign(4, letterA.siz);
        pb->m_vecCharSizes.assign(4, letterB.siz);
        pa->m_angle = c.firstAngle;
        pb->m_angle = c.secondAngle;
        EXPECT_EQ(CXlsxTextHelper::IsWordGap(*pa, *pb), c.expected) << c.name;
        // Upright words with the same boxes are judged on the page's axes.
        pa->m_angle = pb->m_angle = 0;
        EXPECT_FALSE(CXlsxTextHelper::IsWordGap(*pa, *pb)) << c.name;
    }
}

TEST(CXlsxTextHelperTest, NetSalesRunsKeepEachWordsAttributes) {
    CXlsxTextHelper helper(FakeMeasure, true, false);
    // A 7 pt gap is a word gap: one blank, however many blank widths it spans.
    std::unique_ptr<CTextWord> net(filtertest::Word(L"Net", 10, 0, 17.25f, 12, 11.5f));
    // The run names the family, not the face.
    net->m_font.m_faceName = L"Arial Bold";
    net->m_font.m_familyName = L"Arial";
    net->m_font.m_bBold = true;
    std::unique_ptr<CTextWord> sales(filtertest::Word(L"sales", 34.25f, 0, 28.75f, 12, 11.5f));
    sales->m_font.m_faceName = L"Arial";
    sales->m_font.m_bItalic = true;
    sales->m_color = CColor(1, 0, 0, 1);
    float gap = 0;
    const std::wstring runs = helper.GetTextWordsStr(net.get(), net.get(), 10, false, gap, true, true, false, false) +
                              helper.GetTextWordsStr(sales.get(), net.get(), 27.25f, false, gap, true, false, false, true);
    EXPECT_EQ(runs,
              L"<r><rPr><b/><sz val=\"11\"/><color rgb=\"FF000000\"/><rFont val=\"Arial\"/></rPr>"
              L"<t xml:space=\"preserve\">Net</t></r>"
              L"<r><rPr><i/><sz val=\"11\"/><color rgb=\"FFFF0000\"/><rFont val=\"Arial\"/></rPr>"
              L"<t xml:space=\"preserve\"> sales</t></r>");
    EXPECT_FLOAT_EQ(gap, 7);
}

TEST(CXlsxTextHelperTest, RunPropertiesAreSafeForOffice) {
    CXlsxTextHelper helper(FakeMeasure, true, false);
    const struct {
        float size;
        float r, g, b;
        bool retain;
        const wchar_t* expected;
    } cases[] = {
        {11.9f, 0.5f, 0, 1, true, L"<sz val=\"11\"/><color rgb=\"FF8000FF\"/>"},
        // Sizes Office would reject are kept to 1..409; colours to 0..255.
        {0.6f, 2, -1, 0, true, L"<sz val=\"1\"/><color rgb=\"FFFF0000\"/>"},
        {1000, 1, 1, 1, true, L"<sz val=\"409\"/><color rgb=\"FFFFFFFF\"/>"},
        {0.6f, 1, 1, 1, false, L"<sz val=\"10\"/><color rgb=\"FF000000\"/>"},
    };
    for (const auto& c : cases) {
        const std::wstring run = helper.CreateSharedStringElementWStr(L"A&\"B", c.size, true, false, true, 2, true,
                                                                      L"x", c.r, c.g, c.b, c.retain, false, true);
        EXPECT_NE(run.find(c.expected), std::wstring::npos) << run;
        EXPECT_NE(run.find(L"<rFont val=\"A&amp;&quot;B\"/>"), std::wstring::npos) << run;
        EXPECT_EQ(run.find(L"<u val=\"double\"/><strike/>") != std::wstring::npos, c.retain) << run;
    }
}

TEST(CXlsxTextHelperTest, LineBreakEndsEveryCellLineButTheLast) {
    CXlsxTextHelper on(FakeMeasure, true, false);
    CXlsxTextHelper off(FakeMeasure, false, false);
    const std::wstring withBreak = on.CreateSharedStringElementWStr(L"F", 10, false, false, false, 0, false, L"a", 0,
                                                                    0, 0, false, true, true);
    EXPECT_NE(withBreak.find(L">a\r\n</t>"), std::wstring::npos);
    EXPECT_EQ(on.CreateSharedStringElementWStr(L"F", 10, false, false, false, 0, false, L"a", 0, 0, 0, false, false,
                                               true)
                  .find(L"\r\n"),
              std::wstring::npos);
    EXPECT_EQ(off.CreateSharedStringElementWStr(L"F", 10, false, false, false, 0, false, L"a", 0, 0, 0, false, true,
                                                true)
                  .find(L"\r\n"),
              std::wstring::npos);
}
