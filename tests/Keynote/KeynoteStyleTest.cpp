// The per-slide style builder: its numbered strokes, patterns, line spacings
// and tab lists, the dash patterns, and the colour thresholds of shapes,
// cells and borders, as golden fragments.

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "KeynoteLib/KeynoteGenerate/KeynoteStyleSheetHelper.h"
#include "tests/Support/PageBuilders.h"

using nsKeynoteWriter::CKeynoteStyleSheetHelepr;

namespace {

// Calls the style builder with chosen colours, dashes, sizes and slide numbers and compares the
// XML it returns with expected text. The stroke and pattern counters belong to the caller and are
// advanced through references, so a second builder runs on from the first, while line spacing and
// line style numbers belong to one builder. Call order inside a test therefore matters: each
// expected number follows from the calls before it. The later tests also parse whole fragments, to
// check nesting, unique ids and that references come after their targets.
const std::wstring kWhite1 = L"<sf:color xsi:type=\"sfa:calibrated-white-color-type\" sfa:w=\"0\" sfa:a=\"1\"/>";

// Cuts out the piece from the first from to the next to, both markers included. A missing start
// gives a visible marker text instead of an empty string, so a failed expectation shows what was
// absent; a missing end gives the rest of the text.
std::wstring Between(const std::wstring& text, const std::wstring& from, const std::wstring& to) {
    const size_t a = text.find(from);
    if (a == std::wstring::npos) return L"<missing " + from + L">";
    const size_t b = text.find(to, a);
    return b == std::wstring::npos ? text.substr(a) : text.substr(a, b + to.size() - a);
}

}  // namespace

TEST(CKeynoteStyleSheetHeleprTest, NumberedPropertiesRunOnFromTheJobCounters) {
    int strokes = 225, patterns = 225;
    {
        // The builder lives only in this block, while the counters outlive it. That is what lets
        // slide1 below show which numbers carry over.
        CKeynoteStyleSheetHelepr slide0(strokes, patterns);
        EXPECT_EQ(slide0.CreateLineSpacingStr(L"14", L"absolute", 3),
                  L"<sf:lineSpacing><sf:linespacing sfa:ID=\"sf:linespacing-0-page-3\" sf:amt=\"14\" "
                  L"sf:mode=\"absolute\"/></sf:lineSpacing>");
        // The first number in the id counts the spacings made by this builder and the second is
        // the page argument, so the second call on page 3 gives 1-page-3.
        EXPECT_NE(slide0.CreateLineSpacingStr(L"12.5", L"absolute", 3).find(L"\"sf:linespacing-1-page-3\""),
                  std::wstring::npos);
        EXPECT_EQ(slide0.CreateNumberedStrokeStr(L"1.5", L"butt"),
                  L"<sf:stroke sfa:ID=\"sf:strok-225\" sf:miter-limit=\"4\" sf:width=\"1.5\" sf:cap=\"butt\" "
                  L"sf:join=\"miter\"></sf:stroke>");
        EXPECT_EQ(slide0.CreateNumberedPatternStr(L"solid"),
                  L"<sf:pattern sfa:ID=\"sf:pattern-225\" sf:phase=\"0\" sf:type=\"solid\"><sf:pattern/></sf:pattern>");
        // A pointer to an empty string is not the same as leaving the argument out: it gives an
        // opened and closed inner element, where the call above gives a self-closing one.
        const std::wstring empty;
        EXPECT_EQ(slide0.CreateNumberedPatternStr(L"pattern", &empty),
                  L"<sf:pattern sfa:ID=\"sf:pattern-226\" sf:phase=\"0\" sf:type=\"pattern\"><sf:pattern></sf:pattern>"
                  L"</sf:pattern>");
    }
    // The next slide restarts its line spacings but not its strokes or patterns.
    CKeynoteStyleSheetHelepr slide1(strokes, patterns);
    EXPECT_NE(slide1.CreateLineSpacingStr(L"14", L"absolute", 4).find(L"\"sf:linespacing-0-page-4\""),
              std::wstring::npos);
    // Slide 0 made one stroke and two patterns, so the counters stand at 226 and 227 here.
    EXPECT_NE(slide1.CreateNumberedStrokeStr(L"1", L"butt").find(L"\"sf:strok-226\""), std::wstring::npos);
    EXPECT_NE(slide1.CreateNumberedPatternStr(L"empty").find(L"\"sf:pattern-227\""), std::wstring::npos);
}

TEST(CKeynoteStyleSheetHeleprTest, DashPatterns) {
    const struct {
        int dash;
        // Text from the type attribute onwards; the id and phase in front of it are the same for
        // each row and are checked separately.
        const wchar_t* pattern;
    } cases[] = {
        {0, L"sf:type=\"solid\"><sf:pattern/></sf:pattern>"},
        {1, L"sf:type=\"pattern\"><sf:pattern><sf:element sf:val=\"2\"/><sf:element sf:val=\"2\"/></sf:pattern>"},
        {2, L"sf:type=\"pattern\"><sf:pattern><sf:element sf:val=\"0.0010000000474974513\"/>"
            L"<sf:element sf:val=\"2\"/></sf:pattern>"},
        {3, L"sf:type=\"pattern\"><sf:pattern><sf:element sf:val=\"4\"/><sf:element sf:val=\"2\"/>"
            L"<sf:element sf:val=\"1\"/><sf:element sf:val=\"2\"/></sf:pattern>"},
        {4, L"sf:type=\"pattern\"><sf:pattern><sf:element sf:val=\"4\"/><sf:element sf:val=\"2\"/>"
            L"<sf:element sf:val=\"1\"/><sf:element sf:val=\"2\"/><sf:element sf:val=\"1\"/>"
            L"<sf:element sf:val=\"2\"/></sf:pattern>"},
    };
    for (const auto& c : cases) {
        int strokes = 225, patterns = 225;
        // New counters and a new builder for each row keep the pattern number at 225, whatever the
        // rows before it made.
        CKeynoteStyleSheetHelepr helper(strokes, patterns);
        // Dash 2 starts with a near-zero element, and its long decimal is the float 0.001 printed
        // with double precision. A change of number type or formatting in the builder would show
        // up there.
        const std::wstring text = helper.CreateDashPatternStr(c.dash);
        EXPECT_EQ(text.find(L"<sf:pattern sfa:ID=\"sf:pattern-225\" sf:phase=\"0\" "), 0u) << c.dash;
        EXPECT_NE(text.find(c.pattern), std::wstring::npos) << c.dash << L" " << text;
    }
}

TEST(CKeynoteStyleSheetHeleprTest, LineStylesRegistryAndTabLists) {
    int strokes = 225, patterns = 225;
    CKeynoteStyleSheetHelepr helper(strokes, patterns);
    // Passed by reference and advanced once for each tab list written, so the caller has to keep
    // it across slides.
    int tabsCounter = 1;
    std::wstring xml;
    // A table-cell line first: a later text-box line of the same spacing shares its style.
    EXPECT_EQ(helper.GetCurLineStyleNameStr(14, xml, {}, tabsCounter, false, 0), L"paragraph-new-style-33-page-0");
    // xml is an output: it receives the full definition when the style is new. The false argument
    // selects the table-cell parent style.
    EXPECT_EQ(xml, L"<sf:paragraphstyle sfa:ID=\"paragraph-new-style-33-page-0\" "
                   L"sf:parent-ident=\"tabular-default-body-cell-paragraph-style-id\"><sf:property-map>"
                   L"<sf:lineSpacing><sf:linespacing sfa:ID=\"sf:linespacing-0-page-0\" sf:amt=\"14\" "
                   L"sf:mode=\"absolute\"/></sf:lineSpacing><sf:alignment/></sf:property-map></sf:paragraphstyle>");
    // The true argument would select the text-box parent, but the style found for spacing 14 is
    // returned as it stands. xml comes back empty because there is no new definition to write.
    EXPECT_EQ(helper.GetCurLineStyleNameStr(14, xml, {}, tabsCounter, true, 0), L"paragraph-new-style-33-page-0");
    EXPECT_TRUE(xml.empty());
    // Lines with tab stops always get their own style and the next tab list.
    for (int i = 0; i < 2; ++i) {
        // Both rounds pass the same spacing and the same stops, yet the names run 34, 35, the line
        // spacings 1, 2 and the tab lists 1, 2. A tabbed line is not looked up among the earlier
        // styles.
        EXPECT_EQ(helper.GetCurLineStyleNameStr(14, xml, {72, 144}, tabsCounter, true, 0),
                  L"paragraph-new-style-" + std::to_wstring(34 + i) + L"-page-0");
        EXPECT_NE(xml.find(L"sf:parent-ident=\"textboxParagraphStyleID\""), std::wstring::npos);
        EXPECT_NE(xml.find(L"sf:linespacing-" + std::to_wstring(1 + i) + L"-page-0"), std::wstring::npos);
        // The expected text runs from the end of the line spacing to the end of the property map,
        // so it pins the order spacing, tabs, default tab stops, alignment as well as the values.
        EXPECT_NE(xml.find(L"</sf:lineSpacing><sf:tabs><sf:tabs sfa:ID=\"sf:tabs-" + std::to_wstring(1 + i) +
                           L"\"><sf:tabstop sf:pos=\"72\" sf:align=\"left\"/><sf:tabstop sf:pos=\"144\" "
                           L"sf:align=\"left\"/></sf:tabs></sf:tabs><sf:defaultTabStops><sf:number sfa:number=\"36\" "
                           L"sfa:type=\"f\"/></sf:defaultTabStops><sf:alignment/></sf:property-map>"),
                  std::wstring::npos)
            << xml;
    }
    // Started at 1 and raised by the two tabbed lines; the two plain lines left it alone.
    EXPECT_EQ(tabsCounter, 3);
    // Tab lists run on over slides; style numbers restart.
    CKeynoteStyleSheetHelepr next(strokes, patterns);
    // A new builder begins its style numbers at 33 again, while the tab list takes the 3 left in
    // the caller's counter.
    EXPECT_EQ(next.GetCurLineStyleNameStr(14, xml, {36}, tabsCounter, true, 1), L"paragraph-new-style-33-page-1");
    EXPECT_NE(xml.find(L"sfa:ID=\"sf:tabs-3\""), std::wstring::npos);
    // Empty lines have their own registry, from 1.
    EXPECT_EQ(next.GetEmptyLineStyleNameStr(10, xml, 1), L"paragraph-empty-new-style-1-page-1");
    // The spacing number is 1 because the tabbed line above already took 0: both kinds of line
    // draw their spacings from the builder's one sequence, although their style names are counted
    // apart.
    EXPECT_NE(xml.find(L"sf:linespacing-1-page-1"), std::wstring::npos);
    EXPECT_EQ(next.GetEmptyLineStyleNameStr(0.5f, xml, 1), L"paragraph-empty-new-style-2-page-1");
    // Asking again for spacing 10 returns the first name even with another spacing registered in
    // between, and empties xml as for ordinary lines.
    EXPECT_EQ(next.GetEmptyLineStyleNameStr(10, xml, 1), L"paragraph-empty-new-style-1-page-1");
    EXPECT_TRUE(xml.empty());
}

TEST(CKeynoteStyleSheetHeleprTest, ShapeFillAndStrokeThresholds) {
    const std::wstring noFill = L"<sf:fill><sf:null/></sf:fill>";
    const struct {
        // Channels run from 0 to 255. A fill is dropped when all three reach 250, and a single
        // channel at 249 is enough to keep it, written as 249 / 255 = 0.976471.
        float fill[3];
        bool filled;
        // Works like the fill but with a limit of 180: at 180, 180, 180 the stroke becomes empty,
        // while 179, 200, 200 is still drawn.
        float stroke[3];
        bool stroked;
        // The dash decides the cap even when nothing is stroked: dash 2 gives a round cap with an
        // empty pattern. The other dashes keep the butt cap.
        int dash;
        const wchar_t* fillXml;  // empty: noFill
        const wchar_t* cap;
        const wchar_t* patternType;
        // False expects the fixed kWhite1 colour instead of the stroke's own, which goes with the
        // empty pattern in these rows.
        bool rgbStroke;
    } cases[] = {
        {{250, 250, 250}, true, {0, 0, 0}, true, 0, L"", L"butt", L"solid", true},
        {{249, 255, 255}, true, {0, 0, 0}, true, 0,
         L"<sf:fill><sf:color xsi:type=\"sfa:calibrated-rgb-color-type\" sfa:r=\"0.976471\" sfa:g=\"1\" sfa:b=\"1\" "
         L"sfa:a=\"1\"/></sf:fill>",
         L"butt", L"solid", true},
        {{10, 10, 10}, false, {0, 0, 0}, true, 0, L"", L"butt", L"solid", true},
        {{0, 0, 0}, false, {180, 180, 180}, true, 0, L"", L"butt", L"empty", false},
        {{0, 0, 0}, false, {179, 200, 200}, true, 0, L"", L"butt", L"solid", true},
        {{0, 0, 0}, false, {0, 0, 0}, false, 1, L"", L"butt", L"empty", false},
        {{0, 0, 0}, false, {0, 0, 0}, false, 2, L"", L"round", L"empty", false},
        {{0, 0, 0}, false, {0, 0, 0}, true, 2, L"", L"round", L"pattern", true},
        {{0, 0, 0}, false, {0, 0, 0}, true, 3, L"", L"butt", L"pattern", true},
        {{0, 0, 0}, false, {0, 0, 0}, true, 4, L"", L"butt", L"pattern", true},
    };
    // Runs on over the rows although each has its own builder, since the shape number in the style
    // name comes from the caller.
    int shapeNo = 0;
    for (const auto& c : cases) {
        int strokes = 225, patterns = 225;
        CKeynoteStyleSheetHelepr helper(strokes, patterns);
        // Starts with a stale value so that the check on the name proves the call overwrites it.
        std::wstring name = L"old";
        const std::wstring xml = helper.GetGraphicsStyle(2, c.stroke[0], c.stroke[1], c.stroke[2], c.fill[0], c.fill[1],
                                                         c.fill[2], c.dash, name, shapeNo, c.filled, c.stroked);
        const std::wstring at = L"case " + std::to_wstring(shapeNo) + L": " + xml;
        EXPECT_EQ(name, L"shape-style-" + std::to_wstring(shapeNo));
        // Position 0 means the style element opens the result, with nothing written in front of
        // it.
        EXPECT_EQ(xml.find(L"<sf:graphic-style sfa:ID=\"" + name + L"\"><sf:property-map><sf:externalTextWrap>"), 0u)
            << at;
        // The neighbours are part of the searched text, so this pins the place of the fill between
        // the line ends and the stroke as well as its value.
        EXPECT_NE(xml.find(L"</sf:opacity><sf:headLineEnd><sf:null/></sf:headLineEnd><sf:tailLineEnd><sf:null/>"
                           L"</sf:tailLineEnd>" +
                           (*c.fillXml ? std::wstring(c.fillXml) : noFill) + L"<sf:stroke><sf:stroke sfa:ID=\"sf:strok-225\""),
                  std::wstring::npos)
            << at;
        EXPECT_NE(xml.find(L"sf:cap=\"" + std::wstring(c.cap) + L"\""), std::wstring::npos) << at;
        // Inside a shape's stroke the pattern comes first, then the colour.
        const std::wstring inner = Between(xml, L"<sf:stroke sfa:ID", L"</sf:stroke></sf:stroke>");
        EXPECT_NE(inner.find(L"\"><sf:pattern sfa:ID=\"sf:pattern-225\" sf:phase=\"0\" sf:type=\"" +
                             std::wstring(c.patternType) + L"\""),
                  std::wstring::npos)
            << at;
        // An rgb row checks only the colour type after the pattern, not the channel values. The
        // other rows also require the stroke to close right after the colour.
        const std::wstring color = c.rgbStroke ? L"</sf:pattern><sf:color xsi:type=\"sfa:calibrated-rgb-color-type\""
                                               : L"</sf:pattern>" + kWhite1 + L"</sf:stroke>";
        EXPECT_NE(inner.find(color), std::wstring::npos) << at;
        ++shapeNo;
    }
}

TEST(CKeynoteStyleSheetHeleprTest, ShapesDoNotWrapInlineAndHighlightsKeepTheirAlpha) {
    int strokes = 225, patterns = 225;
    CKeynoteStyleSheetHelepr helper(strokes, patterns);
    std::wstring name;
    EXPECT_NE(helper.GetGraphicsStyle(1, 0, 0, 0, 0, 0, 0, 0, name, 0, false, true)
                  .find(L"sf:alpha-threshold=\"0.5\" sf:inline-wrap-enabled=\"false\"/></sf:externalTextWrap>"),
              std::wstring::npos);
    // The unique_ptr takes over the word that the helper function returns as a plain pointer.
    std::unique_ptr<nsPDFData::CTextWord> word(filtertest::Word(L"w", 0, 0, 10, 10, 10));
    word->m_bHighlight = true;
    const struct {
        // Alpha is given from 0 to 255 and written as a fraction: 51 / 255 = 0.2. At 0 the
        // background is still written, with an alpha of 0, rather than left out.
        double alpha;
        const wchar_t* text;
    } cases[] = {{255, L"1"}, {51, L"0.2"}, {0, L"0"}};
    for (const auto& c : cases) {
        word->m_highlightColor = nsPDFData::CColor(255, 255, 0, c.alpha);
        const std::wstring xml = helper.GetCharacterStyleStr(*word, L"c", false, false, false, false);
        EXPECT_NE(xml.find(L"<sf:textBackground><sf:color xsi:type=\"sfa:calibrated-rgb-color-type\" sfa:r=\"1\" "
                           L"sfa:g=\"1\" sfa:b=\"0\" sfa:a=\"" + std::wstring(c.text) + L"\"/></sf:textBackground>"),
                  std::wstring::npos)
            << xml;
    }
}

TEST(CKeynoteStyleSheetHeleprTest, CellFillThresholds) {
    const std::wstring noFill = L"<sf:fill><sf:null/></sf:fill>";
    const struct {
        // The limit lies one step above that of shapes: 250 in all channels still fills a cell,
        // 251 in all does not. One lower channel is enough to keep the fill, as 251, 251, 100
        // shows.
        float rgb[3];
        bool fill;
        const wchar_t* expected;
    } cases[] = {
        {{250, 250, 250}, true,
         L"<sf:fill><sf:color xsi:type=\"sfa:calibrated-rgb-color-type\" sfa:r=\"0.980392\" sfa:g=\"0.980392\" "
         L"sfa:b=\"0.980392\" sfa:a=\"1\"/></sf:fill>"},
        {{251, 251, 251}, true, L""},
        {{251, 251, 100}, true,
         L"<sf:fill><sf:color xsi:type=\"sfa:calibrated-rgb-color-type\" sfa:r=\"0.984314\" sfa:g=\"0.984314\" "
         L"sfa:b=\"0.392157\" sfa:a=\"1\"/></sf:fill>"},
        {{51, 0, 0}, false, L""},
    };
    int strokes = 225, patterns = 225;
    CKeynoteStyleSheetHelepr helper(strokes, patterns);
    for (const auto& c : cases) {
        // The last argument ends up in the layout reference. The table defaults made for the same
        // slide index define that id, so both calls have to be given the same index.
        const std::wstring xml = helper.GetTableCellStyle(L"c", c.fill, c.rgb[0], c.rgb[1], c.rgb[2], 255, 12);
        EXPECT_NE(xml.find(L"<sf:property-map>" + (*c.expected ? std::wstring(c.expected) : noFill) +
                           L"<sf:SFTCellStylePropertyLayoutStyle><sf:layoutstyle-ref "
                           L"sfa:IDREF=\"SFWPLayoutStyle-tabel-cell-page-12\"/></sf:SFTCellStylePropertyLayoutStyle>"
                           L"<sf:SFTCellTextWrapProperty>"),
                  std::wstring::npos)
            << xml;
    }
}

TEST(CKeynoteStyleSheetHeleprTest, BorderColourAndPattern) {
    const struct {
        // Rows with three equal channels expect the white colour type with w at 0, even for 200,
        // and only the alpha carried over; the red row expects rgb.
        float rgba[4];
        // Dash 0 gives an empty pattern when the alpha is 0, but dash 1 keeps its pattern at the
        // same alpha. A shape that is not stroked differs: its pattern is empty whatever the dash.
        int dash;
        const wchar_t* color;
        const wchar_t* patternType;
        const wchar_t* cap;
    } cases[] = {
        {{200, 200, 200, 255}, 0, L"<sf:color xsi:type=\"sfa:calibrated-white-color-type\" sfa:w=\"0\" sfa:a=\"1\"/>",
         L"solid", L"butt"},
        {{0, 0, 0, 0}, 0, L"<sf:color xsi:type=\"sfa:calibrated-white-color-type\" sfa:w=\"0\" sfa:a=\"0\"/>", L"empty",
         L"butt"},
        {{0, 0, 0, 255}, 0, L"<sf:color xsi:type=\"sfa:calibrated-white-color-type\" sfa:w=\"0\" sfa:a=\"1\"/>",
         L"solid", L"butt"},
        {{0, 0, 0, 0}, 1, L"<sf:color xsi:type=\"sfa:calibrated-white-color-type\" sfa:w=\"0\" sfa:a=\"0\"/>",
         L"pattern", L"butt"},
        {{255, 0, 0, 255}, 2,
         L"<sf:color xsi:type=\"sfa:calibrated-rgb-color-type\" sfa:r=\"1\" sfa:g=\"0\" sfa:b=\"0\" sfa:a=\"1\"/>",
         L"pattern", L"round"},
    };
    for (const auto& c : cases) {
        // Different starting values make a mix-up of the two counters visible in the ids.
        int strokes = 300, patterns = 400;
        CKeynoteStyleSheetHelepr helper(strokes, patterns);
        const std::wstring xml = helper.GetTableBorderStyle(c.rgba[0], c.rgba[1], c.rgba[2], c.rgba[3], 1, c.dash, L"b");
        // Inside a border's stroke the colour comes first, then the pattern.
        EXPECT_NE(xml.find(L"<sf:vector-style sfa:ID=\"b\" sf:parent-ident=\"tabular-default-border-vector-style-id\">"
                           L"<sf:property-map><sf:SFTStrokeProperty><sf:stroke sfa:ID=\"sf:strok-300\" "
                           L"sf:miter-limit=\"4\" sf:width=\"1\" sf:cap=\"" +
                           std::wstring(c.cap) + L"\" sf:join=\"miter\">" + c.color +
                           L"<sf:pattern sfa:ID=\"sf:pattern-400\" sf:phase=\"0\" sf:type=\"" + c.patternType + L"\""),
                  std::wstring::npos)
            << xml;
        // One border takes exactly one number from each counter, seen here through the caller's
        // own variables.
        EXPECT_EQ(strokes, 301);
        EXPECT_EQ(patterns, 401);
    }
}

namespace {

// Empty when the fragment's tags nest, every sfa:ID is defined once and
// every sfa:IDREF names an id defined before it; else what is wrong.
std::wstring FragmentFault(const std::wstring& xml) {
    // open is the stack of elements still to be closed; ids holds the ids met so far, so a lookup
    // in it answers whether an id stands earlier in the text.
    std::vector<std::wstring> open, ids;
    for (size_t at = xml.find(L'<'); at != std::wstring::npos; at = xml.find(L'<', at + 1)) {
        // The next > is taken as the end of the tag, so the check fits fragments without that
        // character in attribute values.
        const size_t end = xml.find(L'>', at);
        if (end == std::wstring::npos) return L"unclosed tag";
        const std::wstring tag = xml.substr(at + 1, end - at - 1);
        const size_t nameEnd = tag.find_first_of(L" /");
        // An end tag starts with the slash that find_first_of looks for, so nameEnd is 0 and
        // taking 1 from it wraps round to npos, which means the rest of the tag: /a gives a. A
        // self-closing b/ stops at its slash and gives b.
        const std::wstring name =
            tag.substr(tag[0] == L'/' ? 1 : 0,
                       nameEnd == std::wstring::npos ? std::wstring::npos : nameEnd - (tag[0] == L'/' ? 1 : 0));
        // The leading space and the closing =\" keep the two apart: a search for the ID attribute
        // does not match inside IDREF.
        const std::wstring define = L" sfa:ID=\"", refer = L" sfa:IDREF=\"";
        // The definition is handled first, so a tag carrying both attributes could refer to its
        // own id.
        for (const std::wstring& attr : {define, refer}) {
            const size_t v = tag.find(attr);
            if (v == std::wstring::npos) continue;
            const size_t from = v + attr.size();
            const std::wstring id = tag.substr(from, tag.find(L'"', from) - from);
            const bool known = std::find(ids.begin(), ids.end(), id) != ids.end();
            if (attr == define) {
                if (known) return L"id twice: " + id;
                ids.push_back(id);
            } else if (!known) {
                return L"reference before its id: " + id;
            }
        }
        if (tag[0] == L'/') {
            // The name must match the element opened last. In <a><b></a></b> the stack holds a, b
            // when the end of a arrives, and a is reported.
            if (open.empty() || open.back() != name) return L"end tag out of place: " + name;
            open.pop_back();
        } else if (tag.back() != L'/') {
            // Only tags that do not close themselves wait for an end tag.
            open.push_back(name);
        }
    }
    return open.empty() ? L"" : L"unclosed element: " + open.back();
}

// Counts the characters a slide index adds to a text: 1 for 0 and 9, 2 for 10, 4 for 1234.
size_t Digits(int n) { return std::to_wstring(n).size(); }

}  // namespace

// Checks the checker, because an empty result counts as success in the tests that use it. The
// broken rows are crossed tags, an element left open, an id defined twice and a reference ahead of
// its id.
TEST(CKeynoteStyleSheetHeleprTest, FragmentFaultFindsBrokenFragments) {
    const struct {
        const wchar_t* xml;
        bool sound;
    } cases[] = {
        {L"<a sfa:ID=\"x\"><b/></a><c sfa:IDREF=\"x\"/>", true},
        {L"<a><b></a></b>", false},
        {L"<a>", false},
        {L"<a sfa:ID=\"x\"/><b sfa:ID=\"x\"/>", false},
        {L"<c sfa:IDREF=\"x\"/><a sfa:ID=\"x\"/>", false},
    };
    for (const auto& c : cases) EXPECT_EQ(FragmentFault(c.xml).empty(), c.sound) << c.xml;
}

TEST(CKeynoteStyleSheetHeleprTest, PerSlideFixedTextsAreTemplatesOfTheSlideIndex) {
    int strokes = 225, patterns = 225;
    const CKeynoteStyleSheetHelepr helper(strokes, patterns);
    using Text = std::wstring (CKeynoteStyleSheetHelepr::*)(int) const;
    // Each text's length at slide 0, and how often the index stands in it:
    // each further digit of the index adds that many characters.
    const struct {
        const char* name;
        // The five texts have the same signature, so one loop can call them through a member
        // pointer.
        Text text;
        size_t length;
        size_t perDigit;
        // Null where no defined id is checked; the loop then tests only the length and the repeat
        // call.
        const wchar_t* idOf0;
    } cases[] = {
        {"styles", &CKeynoteStyleSheetHelepr::GetSlideDefaultStyle, 7356, 39, L"BGSlideStyle-0-14"},
        {"anon styles", &CKeynoteStyleSheetHelepr::GetSlideDefaultAnonStyle, 966, 7, L"SFDGraphicStyle-0-57"},
        {"table defaults", &CKeynoteStyleSheetHelepr::GetSlideDefaultAnonStyleForTable, 7493, 42,
         L"SFWPLayoutStyle-tabel-cell-page-0"},
        {"table style", &CKeynoteStyleSheetHelepr::GetXmlTableStyleStr, 3385, 23, L"SFTTableStyle-0-15"},
        {"table refs", &CKeynoteStyleSheetHelepr::GetSlideDefaultAnonStyleRef, 702, 12, nullptr},
    };
    for (const auto& c : cases) {
        // 0 and 9 must give equal lengths, and the others step up by digits: the styles text at
        // 1234 has 7356 + 3 * 39 = 7473 characters.
        for (int slide : {0, 9, 10, 100, 1234}) {
            const std::wstring text = (helper.*c.text)(slide);
            EXPECT_EQ(text.size(), c.length + (Digits(slide) - 1) * c.perDigit) << c.name << " " << slide;
            // A second call must give the same text, so nothing in it may come from a running
            // counter.
            EXPECT_EQ(text, (helper.*c.text)(slide)) << c.name;
            if (c.idOf0) {
                std::wstring id = c.idOf0;
                // Replaces only the first 0, which is the slide index in each of these ids:
                // BGSlideStyle-0-14 becomes BGSlideStyle-10-14 for slide 10.
                id.replace(id.find(L"0"), 1, std::to_wstring(slide));
                EXPECT_NE(text.find(L"sfa:ID=\"" + id + L"\""), std::wstring::npos) << c.name << " " << slide;
            }
        }
    }
}

TEST(CKeynoteStyleSheetHeleprTest, SlideStyleSheetIsSoundAndSlidesDoNotShareIds) {
    int strokes = 225, patterns = 225;
    const CKeynoteStyleSheetHelepr helper(strokes, patterns);
    // Two slides' sheets, each with its first table's styles, in one
    // fragment: ids unique across both, every reference after its target.
    auto sheet = [&](int no, int slide) {
        // Puts the table defaults, the table style and the references to them into the slide's
        // sheet. no numbers the stylesheet itself, and slide goes into the ids inside it.
        return helper.GetSlideStyleSheetAndStyleRef(helper.GetSlideDefaultAnonStyleForTable(slide) +
                                                        helper.GetXmlTableStyleStr(slide) +
                                                        helper.GetSlideDefaultAnonStyleRef(slide),
                                                    no, slide);
    };
    const std::wstring both = sheet(15, 0) + sheet(16, 1) + sheet(26, 11);
    // Each sheet points to SFSStylesheet-4 as its parent without defining it. The element in front
    // supplies that id; without it the first parent reference would be reported.
    EXPECT_EQ(FragmentFault(L"<sf:parent-ref sfa:ID=\"SFSStylesheet-4\"/>" + both), L"");
    const std::wstring first = helper.GetSlideStyleSheetAndStyleRef(L"", 15, 0);
    EXPECT_EQ(first.size(), 8504u);
    // 45 is the length of the expected text, so this compares the start of the sheet exactly.
    EXPECT_EQ(first.substr(0, 45), L"<key:stylesheet sfa:ID=\"SFSStylesheet-15\"><sf");
    EXPECT_NE(first.find(L"</sf:styles><sf:anon-styles><sf:paragraphstyle sf:parent-ident="), std::wstring::npos);
    const std::wstring tail =
        L"</sf:anon-styles><sf:parent-ref sfa:IDREF=\"SFSStylesheet-4\"/></key:stylesheet>"
        L"<key:style-ref sfa:IDREF=\"BGSlideStyle-0-14\"/>";
    // Measured from the end, so nothing may follow the style reference, which names a style
    // defined for the same slide index.
    EXPECT_EQ(first.substr(first.size() - tail.size()), tail);
}

TEST(CKeynoteStyleSheetHeleprTest, DefaultAnonStylesAreATemplateOfTheSlideIndex) {
    int strokes = 225, patterns = 225;
    const CKeynoteStyleSheetHelepr helper(strokes, patterns);
    // The index stands seven times in the fixed text: each further digit adds seven characters.
    const struct {
        int slide;
        // 123 has two digits more than 0, which gives 966 + 2 * 7 = 980.
        size_t length;
    } cases[] = {{0, 966}, {9, 966}, {10, 973}, {123, 980}};
    for (const auto& c : cases) {
        const std::wstring text = helper.GetSlideDefaultAnonStyle(c.slide);
        EXPECT_EQ(text.size(), c.length) << c.slide;
        EXPECT_NE(text.find(L"sfa:ID=\"SFWPParagraphStyle-" + std::to_wstring(c.slide) + L"-386\""), std::wstring::npos);
        EXPECT_NE(text.find(L"sfa:ID=\"SFDGraphicStyle-" + std::to_wstring(c.slide) + L"-57\""), std::wstring::npos);
    }
}

TEST(CKeynoteStyleSheetHeleprTest, CharacterStyleLeavesLineColoursUnsetAndCutsTheSize) {
    int strokes = 225, patterns = 225;
    const CKeynoteStyleSheetHelepr helper(strokes, patterns);
    // These four properties are expected in each row, even though the word is underlined: the
    // colours are null and the widths are empty elements.
    const std::wstring unset =
        L"<sf:strikethruColor><sf:null/></sf:strikethruColor><sf:strikethruWidth/>"
        L"<sf:underlineColor><sf:null/></sf:underlineColor><sf:underlineWidth/>";
    const struct {
        float size;
        // When true, the strikethrough and underline flags are left out of the style altogether,
        // although the word has its underline set.
        bool plain;
        const wchar_t* between;  // from the italic property to the font name
        // The size is cut to whole points, not rounded: 10.9 gives 10 and 7.5 gives 7.
        const wchar_t* sizeText;
    } cases[] = {
        {10.9f, false,
         L"<sf:italic><sf:number sfa:number=\"0\" sfa:type=\"c\"/></sf:italic>"
         L"<sf:strikethru><sf:number sfa:number=\"0\" sfa:type=\"c\"/></sf:strikethru>"
         L"<sf:underline><sf:number sfa:number=\"1\" sfa:type=\"c\"/></sf:underline>",
         L"10"},
        {7.5f, true, L"<sf:italic><sf:number sfa:number=\"0\" sfa:type=\"c\"/></sf:italic>", L"7"},
        {36, false, nullptr, L"36"},
    };
    for (const auto& c : cases) {
        std::unique_ptr<nsPDFData::CTextWord> word(filtertest::Word(L"w", 0, 0, 10, 10, c.size));
        word->m_font.m_bUnderline = true;
        const std::wstring xml = helper.GetCharacterStyleStr(*word, L"c", c.plain, false, false, false);
        // The last row has no expected flags and checks only the unset colours and the size.
        if (c.between)
            EXPECT_NE(xml.find(std::wstring(c.between) + unset + L"<sf:fontName>"), std::wstring::npos) << xml;
        EXPECT_NE(xml.find(unset), std::wstring::npos) << xml;
        EXPECT_NE(
            xml.find(L"<sf:fontSize><sf:number sfa:number=\"" + std::wstring(c.sizeText) + L"\" sfa:type=\"f\"/>"),
            std::wstring::npos)
            << xml;
    }
}
