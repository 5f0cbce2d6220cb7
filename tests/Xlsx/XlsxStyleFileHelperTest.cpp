/*
 * Checks how CXlsxStyleFileHelper collects fonts, fills, borders and cell formats and writes them
 * as the body of a style sheet. Each Set call looks its entry up, adds it if it is new and hands
 * back its index through a reference. The order of calls matters: the font, border and fill
 * indexes must be known before SetCellXfsNodeInfoWStr can combine them into a cell format. New
 * indexes start after the default entries, so the expected numbers depend on kDefaultBody.
 */
#include "XlsxLib/XlsxStyleFileHelper.h"

#include <gtest/gtest.h>

using namespace nsPDFData;

namespace {

// The body before anything is added. It holds one font, two fills, two borders and one cell
// format, so the first new entries get the indexes 1, 2, 2 and 1. A default added here shifts the
// indexes expected in the tests below.
const wchar_t kDefaultBody[] =
    L"<fonts count=\"1\"><font><sz val=\"10\"/><name val=\"Verdana\"/></font></fonts>"
    L"<fills count=\"2\"><fill><patternFill patternType=\"none\"/></fill>"
    L"<fill><patternFill patternType=\"gray125\"/></fill></fills>"
    L"<borders count=\"2\"><border><left/><right/><top/><bottom/></border>"
    L"<border><left style=\"thin\"><color rgb=\"FF000000\"/></left><right style=\"thin\"><color rgb=\"FF000000\"/>"
    L"</right><top style=\"thin\"><color rgb=\"FF000000\"/></top><bottom style=\"thin\"><color rgb=\"FF000000\"/>"
    L"</bottom></border></borders>"
    L"<cellStyleXfs count=\"2\"><xf numFmtId=\"0\" fontId=\"0\" fillId=\"0\" borderId=\"0\">"
    L"<alignment vertical=\"center\"/></xf><xf numFmtId=\"0\" fontId=\"0\" fillId=\"0\" borderId=\"0\""
    L" applyNumberFormat=\"0\" applyFill=\"0\" applyBorder=\"0\" applyAlignment=\"0\" applyProtection=\"0\">"
    L"<alignment vertical=\"top\"/><protection locked=\"0\"/></xf></cellStyleXfs>"
    L"<cellXfs count=\"1\"><xf fontId=\"0\" fillId=\"0\" borderId=\"0\" xfId=\"0\" applyAlignment=\"1\">"
    L"<alignment horizontal=\"left\" vertical=\"center\"/></xf></cellXfs>";

// Gives the four sides the same colour, dash style and width. Side 0 is the left one, as the
// one-sided test below shows.
CUnitCellBorderAttributes Border(CColor colour, int style, float width) {
    CUnitCellBorderAttributes border;
    for (int side = 0; side < 4; ++side) {
        border.m_color[side] = colour;
        border.m_style[side] = style;
        border.m_width[side] = width;
    }
    return border;
}

}  // namespace

TEST(CXlsxStyleFileHelperTest, NewBuilderHoldsTheDefaultBody) {
    CXlsxStyleFileHelper styles;
    EXPECT_EQ(styles.GetStyleFillDataWStr(), kDefaultBody);
    // Pins the length of the constant itself, so an edit to kDefaultBody has to change this number
    // too.
    EXPECT_EQ(styles.GetStyleFillDataWStr().size(), 960u);
    int index = -1;
    // These values describe the default cell format, so the lookup must return entry 0 and leave
    // the body as it was.
    styles.SetCellXfsNodeInfoWStr(index, 0, 0, L"center", L"left", false, 0);
    EXPECT_EQ(index, 0);
    styles.SetFontNodeInfoWStr(L"Verdana", 10, index);
    EXPECT_EQ(index, 0);
    EXPECT_EQ(styles.GetStyleFillDataWStr(), kDefaultBody);
}

TEST(CXlsxStyleFileHelperTest, YellowCellAddsOneEntryOfEachKind) {
    CXlsxStyleFileHelper styles;
    int font = -1, border = -1, fill = -1, xf = -1;
    styles.SetFontNodeInfoWStr(L"Arial", 12, font);
    // The defaults already hold a thin black border at index 1, yet this one is expected at 2: the
    // lookup does not match it with that default.
    styles.SetBorderInfoWStr(Border(CColor(0, 0, 0, 255), 0, 0.5f), border);
    CUnitCellFillAttributes yellow;
    yellow.m_color = CColor(255, 255, 0, 255);
    styles.SetFillElementsWStr(yellow, fill);
    // Takes the indexes filled in by the three calls above. Since border and fill are not 0, the
    // format also carries applyBorder and applyFill.
    styles.SetCellXfsNodeInfoWStr(xf, border, fill, L"center", L"left", false, font);
    EXPECT_EQ(font, 1);
    EXPECT_EQ(border, 2);
    EXPECT_EQ(fill, 2);
    EXPECT_EQ(xf, 1);
    const std::wstring body = styles.GetStyleFillDataWStr();
    for (const wchar_t* part : {L"<fonts count=\"2\">", L"<fills count=\"3\">", L"<borders count=\"3\">",
                                L"<cellXfs count=\"2\">", L"<font><sz val=\"12\"/><name val=\"Arial\"/></font>",
                                L"<fill><patternFill patternType=\"solid\"><fgColor rgb=\"FFFF00\"/>"
                                L"<bgColor indexed=\"64\"/></patternFill></fill>",
                                L"<xf fontId=\"1\" fillId=\"2\" borderId=\"2\" xfId=\"0\" applyBorder=\"1\""
                                L" applyFill=\"1\" applyAlignment=\"1\"><alignment horizontal=\"left\""
                                L" vertical=\"center\"/></xf>"})
        EXPECT_NE(body.find(part), std::wstring::npos) << part;
    EXPECT_EQ(styles.GetCellXfsCount(), 2);
}

TEST(CXlsxStyleFileHelperTest, FindOrAddKeysCompareExactly) {
    CXlsxStyleFileHelper styles;
    int index = -1;
    // Case counts in a font name, so verdana does not match the default Verdana and becomes entry
    // 1.
    styles.SetFontNodeInfoWStr(L"verdana", 10, index);
    EXPECT_EQ(index, 1);
    CUnitCellFillAttributes none;
    none.m_color = CColor(10, 20, 30, 0);
    // A colour with alpha 0 is no fill at all and maps to entry 0, whatever its other channels
    // hold.
    styles.SetFillElementsWStr(none, index);
    EXPECT_EQ(index, 0);
    CUnitCellFillAttributes a, b;
    a.m_color = CColor(254.2, 0, 0, 255);
    b.m_color = CColor(254.4, 0, 0, 255);  // both written FE
    int ia = -1, ib = -1;
    // Fills are matched by the colour as written: 254.2 and 254.4 both become FE and share one
    // entry.
    styles.SetFillElementsWStr(a, ia);
    styles.SetFillElementsWStr(b, ib);
    EXPECT_EQ(ia, ib);
    // A border whose sides have alpha 0 maps to the empty default border, even with a dash style
    // and a width set.
    styles.SetBorderInfoWStr(Border(CColor(1, 2, 3, 0), 2, 3), index);
    EXPECT_EQ(index, 0);
    int thin = -1, thinner = -1, again = -1;
    styles.SetBorderInfoWStr(Border(CColor(0, 0, 0, 255), 0, 0.5f), thin);
    // Borders are matched by the width itself, so 0.5 and 0.6 are two entries, while a second 0.5
    // finds the first again.
    styles.SetBorderInfoWStr(Border(CColor(0, 0, 0, 255), 0, 0.6f), thinner);
    styles.SetBorderInfoWStr(Border(CColor(0, 0, 0, 255), 0, 0.5f), again);
    EXPECT_NE(thin, thinner);
    EXPECT_EQ(thin, again);
}

TEST(CXlsxStyleFileHelperTest, BorderStyleNamesByDashAndWidth) {
    const struct {
        int dash, width;
        const wchar_t* name;
    } cases[] = {{0, 0, L"thin"},     {0, 1, L"thick"},          {1, 3, L"dashed"},          {2, 0, L"dotted"},
                 {3, 0, L"dashDot"},  {3, 1, L"mediumDashDot"},  {4, 0, L"dashDotDot"},      {4, 2, L"mediumDashDotDot"},
                 {7, 5, L"thin"},     {-1, 0, L"thin"}};
    // Width matters for some dash styles only: 0 goes from thin to thick and 3 from dashDot to
    // mediumDashDot once the width reaches 1. A dash number outside the known ones, such as 7 or
    // -1, falls back to thin, even at width 5.
    for (const auto& c : cases) EXPECT_EQ(CXlsxStyleFileHelper::GetBorderStyleName(c.dash, c.width), c.name);
}

TEST(CXlsxStyleFileHelperTest, OneSidedBorderAndEscapedFontName) {
    CXlsxStyleFileHelper styles;
    CUnitCellBorderAttributes left;
    left.m_color[0] = CColor(0, 0, 0, 255);
    left.m_width[0] = 2;
    int index = -1;
    // The three sides left at their defaults must come out as empty elements. The index is not
    // checked here and is overwritten by the font call below.
    styles.SetBorderInfoWStr(left, index);
    styles.SetFontNodeInfoWStr(L"A&B \"C\"", 10, index);
    const std::wstring body = styles.GetStyleFillDataWStr();
    EXPECT_NE(body.find(L"<border><left style=\"thick\"><color rgb=\"FF000000\"/></left><right/><top/><bottom/>"
                        L"</border>"),
              std::wstring::npos);
    EXPECT_NE(body.find(L"<name val=\"A&amp;B &quot;C&quot;\"/>"), std::wstring::npos) << body;
}

TEST(CXlsxStyleFileHelperTest, FontsCarryBoldAndItalicBesideTheFamily) {
    CXlsxStyleFileHelper styles;
    int plain = -1, bold = -1, both = -1, again = -1;
    styles.SetFontNodeInfoWStr(L"Arial", 12, plain);
    styles.SetFontNodeInfoWStr(L"Arial", 12, bold, true, false);
    styles.SetFontNodeInfoWStr(L"Arial", 12, both, true, true);
    // Bold and italic are part of what is matched, so Arial 12 gives three entries, and asking for
    // the bold one again finds index 2. With the default font that makes a count of 4.
    styles.SetFontNodeInfoWStr(L"Arial", 12, again, true, false);
    EXPECT_EQ(plain, 1);
    EXPECT_EQ(bold, 2);
    EXPECT_EQ(both, 3);
    EXPECT_EQ(again, bold);
    const std::wstring body = styles.GetStyleFillDataWStr();
    for (const wchar_t* part : {L"<fonts count=\"4\">", L"<font><sz val=\"12\"/><name val=\"Arial\"/></font>",
                                L"<font><b/><sz val=\"12\"/><name val=\"Arial\"/></font>",
                                L"<font><b/><i/><sz val=\"12\"/><name val=\"Arial\"/></font>"})
        EXPECT_NE(body.find(part), std::wstring::npos) << part;
}
