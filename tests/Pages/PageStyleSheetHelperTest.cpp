/*
 * Checks the XML that CPageStyleSheetHelepr produces for character, paragraph, empty-line, shape,
 * table-cell and border styles, and for the built-in defaults. Each test makes its own helper,
 * because a helper counts the names it hands out and remembers earlier styles, so the calls inside
 * one test depend on their order. Words for the character tests start from SizedWord and are
 * altered for the case, and the resulting string is mostly searched for fragments with Has.
 * Paragraph styles take two steps: asking for a name records the style, and a later
 * GetAllSectionsStyleStr call writes out what was recorded.
 */
#include "PagesLib/PagesGenerate/PageStyleSheetHelper.h"

#include <gtest/gtest.h>

#include <memory>

using namespace nsPDFData;
using nsPagesWriter::CPageStyleSheetHelepr;

namespace {

// The three font names differ on purpose, so a check on the written sf:fontName shows which of
// them was used. The ampersand in the family also makes a missing escape visible. Colour,
// decorations and highlight are left at the defaults of CTextWord for a test to change.
std::unique_ptr<CTextWord> SizedWord(float size, float charSpacing = 0) {
    auto w = std::make_unique<CTextWord>();
    w->m_text = L"w";
    w->m_font.m_familyName = L"Times&Co";
    w->m_font.m_psName = L"TimesCoPS";
    w->m_font.m_faceName = L"Times&Co Regular";
    w->m_font.m_size = size;
    w->m_charSpacing = charSpacing;
    return w;
}

// Matches a fragment at any position, so it proves presence but not place. Tests that care about
// order put neighbouring elements into one fragment or compare the result of find with 0.
bool Has(const std::wstring& xml, const std::wstring& part) { return xml.find(part) != std::wstring::npos; }

}  // namespace

TEST(CPageStyleSheetHeleprTest, NamesEveryWordsStyleFrom33) {
    CPageStyleSheetHelepr s;
    // The values separate two roundings. The size is cut to whole points, 11.9 to 11, while
    // tracking is the spacing divided by the uncut size, 1.19 / 11.9 = 0.1. Dividing by 11 would
    // give about 0.108 and fail the tracking check below.
    auto w = SizedWord(11.9f, 1.19f);
    std::wstring a, b;
    EXPECT_EQ(s.GetCurWordCharacterInfoName(*w, a), L"character-new-style-33");
    // Asking again for the same word still takes the next number: this function does not share
    // names between equal words.
    EXPECT_EQ(s.GetCurWordCharacterInfoName(*w, b), L"character-new-style-34");
    // Only the name may differ between the two, so the comparison starts at the property map,
    // behind the ID.
    EXPECT_EQ(a.substr(a.find(L"<sf:property-map>")), b.substr(b.find(L"<sf:property-map>")));
    // Position 0 means that the style element opens the string, with nothing left in front of it.
    EXPECT_EQ(a.find(L"<sf:characterstyle sf:parent-ident=\"character-style-null\" sfa:ID=\"character-new-style-33\">"
                     L"<sf:property-map>"),
              0u);
    EXPECT_TRUE(Has(a, L"<sf:fontSize><sf:number sfa:number=\"11\" sfa:type=\"f\"/></sf:fontSize>"));
    EXPECT_TRUE(Has(a, L"<sf:tracking><sf:number sfa:number=\"0.1\"></sf:number></sf:tracking>"));
    // The family, by which iWork and LibreOffice find the font, escaped as
    // an attribute value.
    EXPECT_TRUE(Has(a, L"<sf:fontName><sf:string sfa:string=\"Times&amp;Co\"/></sf:fontName>"));
}

TEST(CPageStyleSheetHeleprTest, BoldAndItalicAreStylePropertiesOfTheFamily) {
    CPageStyleSheetHelepr s;
    auto w = SizedWord(10);
    w->m_font.m_familyName = L"Arial";
    // The face name already says bold and italic, yet the family alone must be written. The two
    // attributes travel as separate properties, so writing the face name as well would state them
    // twice.
    w->m_font.m_faceName = L"Arial Bold Italic";
    w->m_font.m_psName = L"ArialMT";
    w->m_font.m_bBold = w->m_font.m_bItalic = true;
    std::wstring xml;
    s.GetCurWordCharacterInfoName(*w, xml);
    EXPECT_TRUE(Has(xml, L"<sf:bold><sf:number sfa:number=\"1\" sfa:type=\"c\"/></sf:bold>"));
    EXPECT_TRUE(Has(xml, L"<sf:italic><sf:number sfa:number=\"1\" sfa:type=\"c\"/></sf:italic>"));
    EXPECT_TRUE(Has(xml, L"<sf:fontName><sf:string sfa:string=\"Arial\"/></sf:fontName>"));
    // A word no font was matched for keeps its face name.
    w->m_font.m_familyName.clear();
    // The PostScript name is still ArialMT here, so this also shows that an empty family falls
    // back to the face name and not to that one.
    w->m_font.m_faceName = L"Mystery";
    s.GetCurWordCharacterInfoName(*w, xml);
    EXPECT_TRUE(Has(xml, L"<sf:fontName><sf:string sfa:string=\"Mystery\"/></sf:fontName>"));
}

TEST(CPageStyleSheetHeleprTest, ChoosesDecorationsOfCharacterStyles) {
    CPageStyleSheetHelepr s;
    auto w = SizedWord(10);
    w->m_font.m_bUnderline = true;
    w->m_bHighlight = true;
    // Channels are divided by 255 on output, so 255, 255, 0, 255 becomes r=1, g=1, b=0, a=1.
    w->m_highlightColor = CColor(255, 255, 0, 255);
    const std::wstring full = s.GetCharacterStyleStr(*w, L"n", false, false, false, false, 1);
    EXPECT_TRUE(Has(full, L"<sf:underline><sf:number sfa:number=\"1\""));
    EXPECT_TRUE(Has(full, L"<sf:textBackground><sf:color xsi:type=\"sfa:calibrated-rgb-color-type\" sfa:r=\"1\" "
                          L"sfa:g=\"1\" sfa:b=\"0\" sfa:a=\"1\"/></sf:textBackground>"));
    // The third flag overrides the word: its font is still underlined, but the property is written
    // as 0. The element stays in place, unlike in the plain case below, where it is missing
    // altogether.
    const std::wstring noUnderline = s.GetCharacterStyleStr(*w, L"n", false, false, true, false, 1);
    EXPECT_TRUE(Has(noUnderline, L"<sf:underline><sf:number sfa:number=\"0\""));
    // With all four flags set, the decoration elements vanish from the style, while sf:bold is
    // still written.
    const std::wstring plain = s.GetCharacterStyleStr(*w, L"n", true, true, true, true, 2);
    for (const wchar_t* gone : {L"sf:underline>", L"sf:strikethru>", L"sf:textBackground"})
        EXPECT_FALSE(Has(plain, gone)) << gone;
    EXPECT_TRUE(Has(plain, L"<sf:bold>"));
    // A 0-pt font has no tracking to divide out.
    auto zero = SizedWord(0, 2);
    // Spacing 2 over size 0 would be infinite as a quotient, so the style must carry a plain 0
    // instead.
    EXPECT_TRUE(Has(s.GetCharacterStyleStr(*zero, L"z", false, false, false, false, 1),
                    L"<sf:tracking><sf:number sfa:number=\"0\"></sf:number></sf:tracking>"));
}

// Styles of formats seen before are copied from what the helper kept: in any
// order, each must be what a helper that never saw another format writes.
TEST(CPageStyleSheetHeleprTest, KeptStylesEqualFreshOnesInAnyOrder) {
    auto plain = SizedWord(10);
    auto bigger = SizedWord(10.9f);  // the same whole points: the same style
    auto red = SizedWord(10);
    red->m_color = CColor(200, 0, 0, 255);
    auto bold = SizedWord(10);
    bold->m_font.m_bBold = true;
    auto marked = SizedWord(10);
    marked->m_bHighlight = true;
    marked->m_highlightColor = CColor(255, 255, 0, 128);
    auto spaced = SizedWord(10, 1.5f);
    auto other = SizedWord(10);
    other->m_font.m_familyName = L"Other";
    // Repeats are spread out, so a style is asked for again after other formats came in between. A
    // helper that only remembered the last format, or mixed up two of them, would differ from a
    // fresh one here. The words differ from plain in one respect each: size, colour, boldness,
    // highlight, spacing or family.
    const CTextWord* order[] = {plain.get(), red.get(),    plain.get(), bold.get(), marked.get(), bigger.get(),
                                spaced.get(), other.get(), marked.get(), red.get(), spaced.get(), plain.get()};
    CPageStyleSheetHelepr kept;
    int n = 0;
    for (const CTextWord* w : order) {
        // Line spacing and the plain flag also vary for each word, so kept text must not be reused
        // across a change in either. The 12 words with 2 spacings and 2 flags give 48 comparisons.
        for (int spacing : {1, 2}) {
            for (bool plainStyle : {false, true}) {
                // A new name for each comparison shows that a kept style takes the name of the
                // current call and not the one it was first written with. As n has moved on by
                // then, the number in a failure message is one above that of the name: s0 reports
                // 1.
                const std::wstring name = L"s" + std::to_wstring(n++);
                // The expected side comes from a temporary helper that has seen no other word, so
                // it cannot hold anything kept.
                EXPECT_EQ(kept.GetCharacterStyleStr(*w, name, plainStyle, false, false, false, spacing),
                          CPageStyleSheetHelepr().GetCharacterStyleStr(*w, name, plainStyle, false, false, false,
                                                                       spacing))
                    << n;
            }
        }
    }
}

TEST(CPageStyleSheetHeleprTest, WritesRecordedParagraphStylesAtTheEnd) {
    CPageStyleSheetHelepr s;
    // With nothing recorded yet the result is empty, without any wrapping element.
    EXPECT_EQ(s.GetAllSectionsStyleStr(612, true), L"");
    // Widening adds the difference between the document's width and this style's own page width to
    // the right indent: 612 - 500 + 10 = 122. The stops at 72 and 144 are given without kinds and
    // come out as left stops.
    EXPECT_EQ(s.GetCurLineStyleNameStr(12.3f, {72, 144}, 1, 2, 0, 10, 5, 2, 500), L"paragraph-new-style-33");
    // The -1 stands for no page width, so this style keeps its indent of 10 even in the widened
    // output. It has no tab stops either.
    EXPECT_EQ(s.GetCurLineStyleNameStr(14, {}, 0, 0, 0, 10, 0, 2, -1), L"paragraph-new-style-34");
    // Writing does not use up the records: the same two styles are written again below with
    // widening off.
    const std::wstring widened = s.GetAllSectionsStyleStr(612, true);
    EXPECT_TRUE(Has(widened, L"<sf:paragraphstyle sf:parent-ident=\"paragraph-style-32\" sfa:ID=\"paragraph-new-style-33\">"
                             L"<sf:property-map><sf:lineSpacing><sf:linespacing sf:amt=\"12.3\" sf:mode=\"absolute\"/>"
                             L"</sf:lineSpacing><sf:leftIndent><sf:number sfa:number=\"0\" sfa:type=\"f\"/></sf:leftIndent>"
                             L"<sf:rightIndent><sf:number sfa:number=\"122\" sfa:type=\"f\"/></sf:rightIndent>"));
    EXPECT_TRUE(Has(widened, L"<sf:tabs><sf:tabs><sf:tabstop sf:pos=\"72\" sf:align=\"left\"/><sf:tabstop sf:pos=\"144\" "
                             L"sf:align=\"left\"/></sf:tabs></sf:tabs><sf:defaultTabStops><sf:number sfa:number=\"36\" "
                             L"sfa:type=\"f\"/></sf:defaultTabStops></sf:property-map>"));
    // Without a page width, or unwidened, the right indent stays.
    const std::wstring plain = s.GetAllSectionsStyleStr(612, false);
    EXPECT_TRUE(Has(plain, L"<sf:rightIndent><sf:number sfa:number=\"10\""));
    // The number must be missing from the whole output, so neither style may have been widened.
    EXPECT_FALSE(Has(plain, L"122"));
    // Cutting the output at the second name keeps the first style's values from satisfying the two
    // checks that follow.
    const size_t second = widened.find(L"paragraph-new-style-34");
    EXPECT_TRUE(Has(widened.substr(second), L"<sf:rightIndent><sf:number sfa:number=\"10\""));
    // Without stops the property map closes straight after sf:spaceAfter, so both sf:tabs and
    // sf:defaultTabStops are left out.
    EXPECT_TRUE(Has(widened.substr(second), L"</sf:spaceAfter></sf:property-map>"));
    // The final 3 is the spacing mode. The styles above passed 2 in that role and got absolute
    // line spacing; 3 makes the amount relative.
    EXPECT_TRUE(Has(s.GetCurLineStyleStr(1, L"r", {}, 0, 0, 0, 0, 0, 3), L"sf:mode=\"relative\""));
}

TEST(CPageStyleSheetHeleprTest, RightStopsOfAContentsEntry) {
    CPageStyleSheetHelepr s;
    // Kinds pair with positions by index: 72 is a left stop, 400 a right stop with a dot leader,
    // and 500 a right stop without one. Only the dotted kind writes sf:leader.
    s.GetCurLineStyleNameStr(12, {72, 400, 500}, 0, 0, 0, 0, 0, 2, -1,
                             {nsPDFData::tkLeft, nsPDFData::tkRightDots, nsPDFData::tkRight});
    EXPECT_TRUE(Has(s.GetAllSectionsStyleStr(612, false),
                    L"<sf:tabs><sf:tabs><sf:tabstop sf:pos=\"72\" sf:align=\"left\"/>"
                    L"<sf:tabstop sf:pos=\"400\" sf:align=\"right\" sf:leader=\".\"/>"
                    L"<sf:tabstop sf:pos=\"500\" sf:align=\"right\"/></sf:tabs></sf:tabs>"));
}

TEST(CPageStyleSheetHeleprTest, SharesEmptyLineStylesByExactHeight) {
    CPageStyleSheetHelepr s;
    std::wstring xml;
    // Empty lines have their own name series, starting at 1. Heights are compared exactly: 12.0001
    // is a different float from 12 and gets a third style, while the second 12 returns to the
    // first.
    struct Case {
        float height;
        const wchar_t* name;
        bool newStyle;
    } cases[] = {{12, L"paragraph-empty-new-style-1", true},
                 {14, L"paragraph-empty-new-style-2", true},
                 {12, L"paragraph-empty-new-style-1", false},
                 {12.0001f, L"paragraph-empty-new-style-3", true}};
    for (const Case& c : cases) {
        EXPECT_EQ(s.GetEmptyLineStyleNameStr(c.height, xml), c.name);
        // The string is filled only for a new style and is emptied on reuse, even though it still
        // holds the previous style when the call starts. A caller can therefore append it each
        // time without defining a style twice.
        EXPECT_EQ(xml.empty(), !c.newStyle) << c.height;
    }
}

TEST(CPageStyleSheetHeleprTest, WritesShapeStyles) {
    CPageStyleSheetHelepr s;
    // Starts with a stale value to show that the call overwrites it. The new ID is built from the
    // number passed in, here 7.
    std::wstring id = L"old";
    // The pairs sit on either side of two limits. A fill with all channels at 250 becomes
    // transparent white, while 249.9 in one channel keeps its colour, 249.9 / 255 = 0.98. A stroke
    // with all channels at 180 is written as an empty pattern in black, while 179 in one channel
    // is enough to keep it solid. Dash 2 brings a round cap even when nothing is stroked, but its
    // pattern is then empty.
    struct Case {
        float stroke[3], fill[3];
        int dash;
        bool filled, stroked;
        std::vector<std::wstring> parts;
    } cases[] = {
        {{0, 0, 0}, {250, 250, 250}, 0, true, false, {L"<sf:fill><sf:color xsi:type=\"sfa:calibrated-rgb-color-type\" sfa:r=\"1\" sfa:g=\"1\" sfa:b=\"1\" sfa:a=\"0\"/></sf:fill>"}},
        {{0, 0, 0}, {249.9f, 255, 255}, 0, true, false, {L"sfa:r=\"0.98\""}},
        {{180, 180, 180}, {0, 0, 0}, 0, false, true,
         {L"sf:type=\"empty\"", L"xsi:type=\"sfa:calibrated-white-color-type\" sfa:w=\"0\" sfa:a=\"1\""}},
        {{179, 255, 255}, {0, 0, 0}, 0, false, true, {L"sf:type=\"solid\""}},
        {{0, 0, 0}, {0, 0, 0}, 2, false, false, {L"sf:cap=\"round\"", L"sf:type=\"empty\""}},
        {{0, 0, 0}, {0, 0, 0}, 3, false, true,
         {L"sf:cap=\"butt\"", L"sf:type=\"pattern\"",
          L"<sf:element sf:val=\"4\"/><sf:element sf:val=\"2\"/><sf:element sf:val=\"1\"/><sf:element sf:val=\"2\"/>"}},
        {{0, 0, 0}, {0, 0, 0}, 1, false, true, {L"<sf:element sf:val=\"2\"/><sf:element sf:val=\"2\"/>"}},
        {{128, 0, 0}, {0, 0, 0}, 0, false, true, {L"sfa:r=\"0.501961\""}},
    };
    for (const Case& c : cases) {
        const std::wstring xml = s.GetGraphicsStyle(0.5f, c.stroke[0], c.stroke[1], c.stroke[2], c.fill[0], c.fill[1],
                                                    c.fill[2], c.dash, id, 7, c.filled, c.stroked);
        EXPECT_EQ(id, L"shape-style-7");
        EXPECT_EQ(xml.find(L"<sf:graphic-style sf:parent-ident=\"graphic-shape-style-default\" sfa:ID=\"shape-style-7\">"), 0u);
        EXPECT_TRUE(Has(xml, L"sf:width=\"0.5\""));
        // The wide strings are narrowed for the message only; the comparison itself uses the wide
        // text.
        for (const std::wstring& part : c.parts) EXPECT_TRUE(Has(xml, part)) << part << "\n" << std::string(xml.begin(), xml.end());
    }
    // The last flag decides whether the spacing is written. Without it the 0.1 is dropped, but
    // index and width stay.
    EXPECT_EQ(s.GetColumnStr(2, 0.1f, 0.4f, false), L"<sf:column sf:index=\"2\" sf:width=\"0.4\"/>");
    EXPECT_EQ(s.GetColumnStr(1, 0.1f, 0.4f, true), L"<sf:column sf:index=\"1\" sf:spacing=\"0.1\" sf:width=\"0.4\"/>");
}

TEST(CPageStyleSheetHeleprTest, WritesCellAndBorderStyles) {
    CPageStyleSheetHelepr s;
    // A light border, here 200 in all channels, is written as black, and one channel at 179 keeps
    // the real colour, 179 / 255 = 0.701961. Alpha 0 gives an empty pattern only for an undashed
    // line: with dash 1 the pattern stays. Dash 4 is still a pattern, while 5 is drawn solid.
    struct Case {
        float r, g, b, a;
        int dash;
        std::wstring part;
    } cases[] = {
        {200, 200, 200, 255, 0, L"<sf:color xsi:type=\"sfa:calibrated-white-color-type\" sfa:w=\"0\" sfa:a=\"1\"/>"},
        {179, 200, 200, 255, 0, L"xsi:type=\"sfa:calibrated-rgb-color-type\" sfa:r=\"0.701961\""},
        {0, 0, 0, 128, 0, L"<sf:color xsi:type=\"sfa:calibrated-white-color-type\" sfa:w=\"0\" sfa:a=\"0.501961\"/>"},
        {0, 0, 0, 0, 0, L"sf:type=\"empty\""},
        {0, 0, 0, 0, 1, L"sf:type=\"pattern\""},
        {0, 0, 0, 255, 4, L"sf:type=\"pattern\""},
        {0, 0, 0, 255, 5, L"sf:type=\"solid\""},
        {0, 0, 0, 255, 2, L"sf:cap=\"round\""},
    };
    for (const Case& c : cases) {
        const std::wstring xml = s.GetTableBorderStyle(c.r, c.g, c.b, c.a, 0.5f, c.dash, L"b");
        EXPECT_TRUE(Has(xml, c.part)) << std::string(c.part.begin(), c.part.end());
        EXPECT_TRUE(Has(xml, L"sf:width=\"0.5\""));
    }
    // For an unfilled cell the colour arguments are ignored and an explicit sf:null stands in the
    // fill.
    EXPECT_TRUE(Has(s.GetTableCellStyle(L"c", false, 0, 0, 0, 255), L"<sf:fill><sf:null/></sf:fill><sf:SFTCellTextWrapProperty>"));
    EXPECT_TRUE(Has(s.GetTableCellStyle(L"c", true, 255, 255, 0, 255),
                    L"sfa:r=\"1\" sfa:g=\"1\" sfa:b=\"0\" sfa:a=\"1\"/></sf:fill>"));
}

TEST(CPageStyleSheetHeleprTest, DefaultStyleBuildersWriteTheirMinimalStyles) {
    // Being const, the helper shows that the default builders need no recorded styles and change
    // no state.
    const CPageStyleSheetHelepr s;
    const std::wstring wrap =
        L"<sf:externalTextWrap><sf:external-text-wrap sf:wrap-style=\"tight\" sf:floating-wrap-enabled=\"false\" "
        L"sf:direction=\"both\" sf:attachment-wrap-type=\"aligned\" sf:floating-wrap-type=\"directional\" "
        L"sf:margin=\"12\" sf:alpha-threshold=\"0.5\"/></sf:externalTextWrap>";
    const std::wstring black = L"<sf:color xsi:type=\"sfa:calibrated-rgb-color-type\" sfa:r=\"0\" sfa:g=\"0\" sfa:b=\"0\" sfa:a=\"1\"/>";
    // The default strokes share cap, join, miter limit and black colour; only width and pattern
    // type vary between the styles below.
    auto stroke = [&](const wchar_t* width, const wchar_t* pattern) {
        return std::wstring(L"<sf:stroke><sf:stroke sf:miter-limit=\"4\" sf:width=\"") + width +
               L"\" sf:cap=\"butt\" sf:join=\"miter\"><sf:pattern sf:phase=\"0\" sf:type=\"" + pattern +
               L"\"><sf:pattern/></sf:pattern>" + black + L"</sf:stroke></sf:stroke>";
    };
    auto opacity = [](const wchar_t* n) {
        return std::wstring(L"<sf:opacity><sf:number sfa:number=\"") + n + L"\" sfa:type=\"f\"/></sf:opacity>";
    };
    const std::wstring padding =
        L"<sf:property-map><sf:padding><sf:padding sf:top=\"0\" sf:left=\"0\" sf:bottom=\"0\" sf:right=\"0\"/>"
        L"</sf:padding></sf:property-map></sf:layoutstyle>";
    // Pointers to member functions let one loop call all the builders. The whole string is
    // compared, so a changed attribute order fails as well as a changed value.
    const struct {
        std::wstring (CPageStyleSheetHelepr::*build)() const;
        std::wstring expected;
    } cases[] = {
        {&CPageStyleSheetHelepr::GetDefaultSectionStyle,
         L"<sf:sectionstyle sf:name=\"section-style-default\" sf:ident=\"section-style-default\"><sf:property-map/>"
         L"</sf:sectionstyle>"},
        {&CPageStyleSheetHelepr::GetDefaultParagraphStyle,
         L"<sf:paragraphstyle sf:name=\"paragraph-style-default\" sf:ident=\"paragraph-style-default\">"
         L"<sf:property-map/></sf:paragraphstyle>"},
        {&CPageStyleSheetHelepr::GetDefaultCharacterStyle,
         L"<sf:characterstyle sf:name=\"character-style-default\" sf:ident=\"character-style-default\">"
         L"<sf:property-map/></sf:characterstyle>"},
        {&CPageStyleSheetHelepr::GetDefaultLayoutStyle,
         L"<sf:layoutstyle sf:name=\"layout-style-default\" sf:ident=\"layout-style-default\"><sf:property-map>"
         L"<sf:columns></sf:columns><sf:layoutContinuous></sf:layoutContinuous></sf:property-map></sf:layoutstyle>"},
        {&CPageStyleSheetHelepr::GetDefaultLayoutGraphicTextBoxStyle,
         L"<sf:layoutstyle sf:name=\"graphic-textbox-layout-style-default\" "
         L"sf:ident=\"graphic-textbox-layout-style-default\" sf:parent-ident=\"layout-style-default\">" + padding},
        {&CPageStyleSheetHelepr::GetDefaultLayoutTextStyle,
         L"<sf:layoutstyle sf:name=\"graphic-text-layout-style-default\" sf:ident=\"graphic-text-layout-style-default\" "
         L"sf:parent-ident=\"layout-style-default\">" + padding},
        {&CPageStyleSheetHelepr::GetDefaultGraphicShapeStyle,
         L"<sf:graphic-style sf:name=\"graphic-shape-style-default\" sf:ident=\"graphic-shape-style-default\">"
         L"<sf:property-map>" + stroke(L"1", L"solid") +
             L"<sf:fill><sf:color xsi:type=\"sfa:calibrated-rgb-color-type\" sfa:r=\"0.41568627450980394\" "
             L"sfa:g=\"0.66274509803921566\" sfa:b=\"0.39215686274509803\" sfa:a=\"1\"/></sf:fill>" +
             opacity(L"1") + L"</sf:property-map></sf:graphic-style>"},
        {&CPageStyleSheetHelepr::GetDefaultGraphicImageStyle,
         L"<sf:graphic-style sf:name=\"graphic-image-style-default\" sf:ident=\"graphic-image-style-default\">"
         L"<sf:property-map>" + wrap + opacity(L"1") + stroke(L"1", L"empty") + L"</sf:property-map></sf:graphic-style>"},
        {&CPageStyleSheetHelepr::GetDefaultGraphicTextBoxStyle,
         L"<sf:graphic-style sf:name=\"graphic-textbox-style-default\" sf:ident=\"graphic-textbox-style-default\">"
         L"<sf:property-map>" + wrap + opacity(L"0") + stroke(L"0", L"solid") + L"</sf:property-map></sf:graphic-style>"},
    };
    for (const auto& c : cases) EXPECT_EQ((s.*c.build)(), c.expected);
    // The second getter of the default style sheet gives the sheet itself.
    EXPECT_EQ(s.GetXmlDefaultSheetStyleDefaultStyleStr(), s.GetDefaultStyleStr());
    // Counts wide characters, not bytes. A deliberate edit that changes the sheet's length needs
    // this number updated with it.
    EXPECT_EQ(s.GetXmlDefaultSheetStyleDefaultStyleStr().size(), 284455u);
}
