/*
 * Pins the markup that CTextXml writes for words, tabs, links, drawables, text storages and page
 * starts, and the reuse of blank sizes in CBlankMeasure. The markup tests compare the returned
 * strings, mostly whole. The blank test instead runs one CBlankMeasure through an ordered list of
 * cases, with a measuring function that counts its calls in a global shared with the test body.
 */
#include "IWorkLib/IWorkGenerate/TextXml.h"

#include <gtest/gtest.h>

#include <memory>

using namespace nsPDFData;
using nsIWork::CTextXml;

namespace {

std::unique_ptr<CTextWord> MakeWord(const std::wstring& text, int spaces, float tabPos) {
    auto w = std::make_unique<CTextWord>();
    w->m_text = text;
    w->m_spaceCount = spaces;
    w->m_tabPos = tabPos;
    return w;
}

int g_blankMeasures = 0;

// Width depends on name length, size, bold and italic, so a stale result shows as a wrong number:
// a blank in font A at 10 gives (1 + 1) * 10 = 20, at 11 in bold 23. A and B are equally long, so
// that change shows only in the counter. Font none reports failure yet still fills width and
// height.
bool CountingMeasure(const std::wstring& text, const std::wstring& font, float size, bool bold, bool italic,
                     float& width, float& height) {
    ++g_blankMeasures;
    width = static_cast<float>(text.size() + font.size()) * size + (bold ? 1 : 0) + (italic ? 2 : 0);
    height = size;
    return font != L"none";
}

}  // namespace

// The blank is measured again only when font, size or style change.
TEST(CBlankMeasureTest, MeasuresAgainOnlyForAnotherFontSizeOrStyle) {
    // One object serves the whole table, so each expectation depends on the case before it and the
    // order must stay. The repeated none case shows that a failed result is kept too.
    nsIWork::CBlankMeasure blanks;
    struct Case {
        const wchar_t* font;
        float size;
        bool bold, italic;
        bool measured;
    } cases[] = {
        {L"A", 10, false, false, true}, {L"A", 10, false, false, false}, {L"A", 11, false, false, true},
        {L"A", 11, true, false, true},  {L"A", 11, true, true, true},    {L"B", 11, true, true, true},
        {L"B", 11, true, true, false},  {L"none", 11, true, true, true}, {L"none", 11, true, true, false},
    };
    for (const Case& c : cases) {
        g_blankMeasures = 0;
        float w = -1, h = -1, wantW = 0, wantH = 0;
        const bool want = CountingMeasure(L" ", c.font, c.size, c.bold, c.italic, wantW, wantH);
        // The direct call that supplies the wanted values has raised the counter as well; without
        // this reset a reused blank would count as 1.
        g_blankMeasures = 0;
        EXPECT_EQ(blanks.Measure(CountingMeasure, c.font, c.size, c.bold, c.italic, w, h), want) << c.font;
        EXPECT_EQ(w, wantW) << c.font << c.size;
        EXPECT_EQ(h, wantH) << c.font << c.size;
        EXPECT_EQ(g_blankMeasures, c.measured ? 1 : 0) << c.font << c.size << c.bold << c.italic;
    }
}

TEST(CTextXmlTest, WritesRunsOfOneWord) {
    CTextXml x(nullptr);
    // A count of -1 with a tab position gives a tab element, which gets a span of its own only
    // when a space style is given. Blanks stay in the word's span with or without that style.
    struct Case {
        std::wstring text;
        int spaces;
        float tab;
        std::wstring spaceStyle, expected;
    } cases[] = {
        {L"a<b", 1, 0, L"", L"<sf:span sf:style=\"c\">a&lt;b </sf:span>"},
        // Blanks stay with the word: a run of blanks alone is dropped by readers.
        {L"ab", 2, 0, L"s", L"<sf:span sf:style=\"c\">ab  </sf:span>"},
        {L"ab", -1, 40, L"", L"<sf:span sf:style=\"c\">ab<sf:tab /></sf:span>"},
        {L"ab", -1, 40, L"s", L"<sf:span sf:style=\"c\">ab</sf:span><sf:span sf:style=\"s\"><sf:tab /></sf:span>"},
        {L"ab", 0, 0, L"s", L"<sf:span sf:style=\"c\">ab</sf:span>"},
        // Characters XML forbids are dropped, not written.
        {std::wstring(L"a") + wchar_t(1) + L"b", 0, 0, L"", L"<sf:span sf:style=\"c\">ab</sf:span>"},
    };
    for (const Case& c : cases) EXPECT_EQ(x.GetTextWordsStr(*MakeWord(c.text, c.spaces, c.tab), L"c", c.spaceStyle), c.expected);
    EXPECT_EQ(x.GetTabStr(0), L"");
    EXPECT_EQ(x.GetTabStr(0.5f), L"<sf:tab />");
}

TEST(CTextXmlTest, EscapesLinkTargetsForTheAttribute) {
    CTextXml x(nullptr);
    // The first argument picks the link form: 1 writes the escaped target alone, 2 puts mailto: in
    // front and a fixed subject behind.
    EXPECT_EQ(x.GetHyperLineElements(1, L"http://x.org/?a=1&b=\"2\"", L"T"),
              L"<sf:link href=\"http://x.org/?a=1&amp;b=&quot;2&quot;\">T</sf:link>");
    EXPECT_EQ(x.GetHyperLineElements(2, L"me@x.org", L"T"),
              L"<sf:link href=\"mailto:me@x.org?subject=email%20subject\">T</sf:link>");
}

TEST(CTextXmlTest, WritesTextBoxAndShapeDrawables) {
    CTextXml x(nullptr);
    // The path follows the natural size, 100 by 20, while the size element keeps 100.7 by 20.2. An
    // angle of -1 writes no angle attribute.
    EXPECT_EQ(x.GetTextBoxElements(1, 2, 100.7f, 20.2f, 100, 20, L"<C/>", false, L"", L"", 7, -1),
              L"<sf:drawable-shape sfa:sfclass=\"shape\" sl:order=\"7\"><sf:geometry><sf:naturalSize sfa:w=\"100\" "
              L"sfa:h=\"20\"/><sf:size sfa:w=\"100.7\" sfa:h=\"20.2\"/><sf:position sfa:x=\"1\" sfa:y=\"2\"/>"
              L"</sf:geometry><sf:style><sf:graphic-style-ref sfa:IDREF=\"textbox-style-1\"/></sf:style><sf:path>"
              L"<sf:bezier-path><sf:bezier sfa:path=\"M 0 20 L 100 20 L 100 0 L 0 0 Z M 0 20\"/></sf:bezier-path>"
              L"</sf:path><C/></sf:drawable-shape>");
    const std::wstring turned = x.GetTextBoxElements(0, 0, 200, 21, 200, 21, L"", false, L"", L"", 1, 90);
    EXPECT_NE(turned.find(L"<sf:geometry sf:angle=\"90\">"), std::wstring::npos);
    for (float angle : {-1.0f, 0.0f})
        EXPECT_NE(x.GetTextBoxElements(0, 0, 1, 1, 1, 1, L"", false, L"", L"", 1, angle).find(L"<sf:geometry>"),
                  std::wstring::npos);
    // With the shape flag set, the given path and style are used, and the angle of 90 is not
    // written.
    const std::wstring shape = x.GetTextBoxElements(0, 0, 5, 5, 5, 5, L"", true, L"M 0 0 L 5 5", L"shape-style-3", -1, 90);
    EXPECT_NE(shape.find(L"<sf:geometry>"), std::wstring::npos);
    EXPECT_NE(shape.find(L"sfa:path=\"M 0 0 L 5 5\""), std::wstring::npos);
    EXPECT_NE(shape.find(L"sfa:IDREF=\"shape-style-3\""), std::wstring::npos);
}

TEST(CTextXmlTest, WritesStoragesAndPageStarts) {
    CTextXml x(nullptr);
    EXPECT_EQ(x.GetTextStorageElement(L"", true),
              L"<sf:text-storage sf:kind=\"textbox\"><sf:stylesheet-ref sfa:IDREF=\"SFSStylesheet-2\"/><sf:text-body>"
              L"</sf:text-body></sf:text-storage>");
    EXPECT_EQ(x.GetTextStoragePageStartElements(L"P", 1),
              L"<sf:page-start sf:page-index=\"1\"/><sf:section sf:name=\"Blank\" sf:style=\"section-style-0\">"
              L"<sf:layout sf:style=\"layout-style-20\">P</sf:layout></sf:section>");
    EXPECT_EQ(x.GetPageGroupElements(3, L"D"), L"<sl:page-group sl:page=\"3\">D</sl:page-group>");
}
