// The Numbers writer's pieces: the number grammar, gaps as blanks, the
// identifiers of drawables, tables and sheets, number cells, border and fill
// colours, and whole small jobs built in code.

#include <gtest/gtest.h>

#include <cwchar>
#include <limits>
#include <string>

#include "Common/CommonFunction.h"
#include "IWorkLib/IWorkGenerate/XmlHelper.h"
#include "NumbersLib/NumbersGenerate/NumbersWriter.h"
#include "tests/Support/PageBuilders.h"
#include "tests/Support/PreparedPieceCheck.h"
#include "tests/Support/TestSupport.h"

using namespace nsNumbersWriter;
using namespace nsPDFData;

namespace {

bool Has(const std::wstring& text, const std::wstring& part) { return text.find(part) != std::wstring::npos; }

}  // namespace

TEST(CNumbersNumberGrammarTest, AcceptsOnlyPlainGroupedNumbers) {
    struct Case {
        const wchar_t* text;
        bool number;
        const wchar_t* normal;
    };
    // Accepted texts come back in plain form: commas gone, a zero put in front of a leading point.
    // The first group may be longer than three digits (1234,567), but a group behind a comma may
    // not be shorter (12,34). The last rows stand on both sides of the digit limit: fifteen nines
    // pass, a sixteenth digit makes the cell text.
    const Case cases[] = {
        {L"1,234,567", true, L"1234567"}, {L"-1,234.50", true, L"-1234.50"}, {L".5", true, L"0.5"},
        {L"-.5", true, L"-0.5"},          {L"1234,567", true, L"1234567"},   {L"12,34", false, nullptr},
        {L"1,234.", false, nullptr},      {L"1.2.3", false, nullptr},       {L"1.234,5", false, nullptr},
        {L"+5", false, nullptr},          {L"5%", false, nullptr},          {L"1 000", false, nullptr},
        {L"", false, nullptr},            {L"-", false, nullptr},           {L",123", false, nullptr},
        {L"12 kg", false, nullptr},
        // A number cell would show other digits: text.
        {L"00123", false, nullptr},       {L"0,123", false, nullptr},       {L"-0012.30", false, nullptr},
        {L"9,999,999,999,999,999", false, nullptr},                        {L"3.14159265358979323846", false, nullptr},
        {L"999,999,999,999,999", true, L"999999999999999"},
    };
    for (const Case& c : cases) {
        // IsFloatNumberString rewrites its argument, so each case works on a copy, which is then
        // compared with the plain form.
        std::wstring text = c.text;
        EXPECT_EQ(CNumbersWriter::IsFloatNumberString(text), c.number) << std::string(c.text, c.text + wcslen(c.text));
        if (c.number) {
            EXPECT_EQ(text, c.normal);
        }
    }
}

TEST(CNumbersTextHelperTest, GapsBecomeBlanksOrATab) {
    CNumbersTextHelper text(filtertest::FakeMeasure);
    std::vector<float> tabs;
    struct Case {
        float gap;
        const wchar_t* out;
        float after;
    };
    // The gap goes in as the distance wanted and comes out as the distance covered. With blanks 5
    // wide, 9 gives one blank and 5, and 10 gives two and 10; at 20 a tab covers the gap exactly.
    // No gap still separates two words by one blank, while a negative one gives nothing and comes
    // back as 0.
    const Case cases[] = {{0, L" ", 5}, {-1, L"", 0}, {9, L" ", 5}, {10, L"  ", 10}, {20, L"<sf:tab />", 20}};
    for (const Case& c : cases) {
        float gap = c.gap;
        EXPECT_EQ(text.GetSpaceStr(3, gap, 5, tabs), c.out) << c.gap;
        EXPECT_EQ(gap, c.after) << c.gap;
    }
    // Only the gap of 20 became a tab, so just one stop was recorded for the line's style.
    EXPECT_EQ(tabs.size(), 1u);
    float gap = 20;
    // Without tabs the count is the whole blanks that fit, plus one: 20 / 5 = 4 and 22 / 5 = 4.4
    // both give five blanks, and the gap comes back as 25, a little more than was asked for.
    EXPECT_EQ(text.GetSpaceNoUseTabStr(0, gap, 5), L"     ");
    EXPECT_EQ(gap, 25);
    gap = 22;
    EXPECT_EQ(text.GetSpaceNoUseTabStr(0, gap, 5), L"     ");
    EXPECT_EQ(gap, 25);
}

TEST(CNumbersTextHelperTest, SymbolFontGapsAreBlanksOthersATab) {
    CNumbersTextHelper text(filtertest::FakeMeasure);
    std::unique_ptr<CTextWord> word(filtertest::Word(L"x", 100, 0, 6, 10));
    float space = 0, h = 0;
    text.GetWordWidAndHei(*word, space, h, true);
    // The gap below is a multiple of this width; at zero it would vanish and both fonts would be
    // tested on no gap at all.
    ASSERT_GT(space, 0);
    for (const wchar_t* face : {L"Wingdings3", L"Helvetica"}) {
        word->m_font.m_faceName = face;
        std::vector<float> tabs;
        // Ten and a half blanks are wide enough for a tab in an ordinary font. In the symbol font
        // they become 10 + 1 = 11 blanks, counted as in GetSpaceNoUseTabStr, and no stop is
        // recorded.
        float gap = 10.5f * space;
        const std::wstring run = text.GetTextWordsStr(*word, *word, L"c", L"s", gap, tabs, false, 0);
        if (std::wstring(face) == L"Wingdings3") {
            EXPECT_TRUE(Has(run, L">" + std::wstring(11, L' ') + L"x<")) << std::string(run.begin(), run.end());
            EXPECT_TRUE(tabs.empty());
        } else {
            EXPECT_TRUE(Has(run, L"<sf:tab />"));
            EXPECT_EQ(tabs.size(), 1u);
        }
    }
}

// A word drawn a letter at a time, or with a change of font inside it,
// stands in pieces closer than a third of a blank: no blank between them
// ("H e l l o" was written). A real gap, and the first word's indent (the
// word is its own space word), keep theirs.
TEST(CNumbersTextHelperTest, PiecesOfOneWordGetNoBlank) {
    CNumbersTextHelper text(filtertest::FakeMeasure);
    std::unique_ptr<CTextWord> prev(filtertest::Word(L"H", 0, 0, 5, 10));
    std::unique_ptr<CTextWord> word(filtertest::Word(L"e", 5.3f, 0, 5, 10));
    float space = 0, h = 0;
    text.GetWordWidAndHei(*prev, space, h, true);
    ASSERT_GT(space, 0);
    // The gaps of 0.29 and 0.3 of a blank stand on both sides of the limit: at 0.3 the gap already
    // counts as real. The last case has no gap but passes the word as its own space word, which
    // switches the rule off, so it keeps its blank.
    struct Case {
        float gap;
        bool first;
        const wchar_t* run;
    } cases[] = {
        {0.3f, false, L"<sf:span sf:style=\"c\">e</sf:span>"},
        {0, false, L"<sf:span sf:style=\"c\">e</sf:span>"},
        {-0.5f, false, L"<sf:span sf:style=\"c\">e</sf:span>"},
        {space * 0.29f, false, L"<sf:span sf:style=\"c\">e</sf:span>"},
        {space * 0.3f, false, L"<sf:span sf:style=\"c\"> e</sf:span>"},
        {0, true, L"<sf:span sf:style=\"c\"> e</sf:span>"},
    };
    for (const Case& c : cases) {
        float gap = c.gap;
        std::vector<float> tabs;
        EXPECT_EQ(text.GetTextWordsStr(*word, c.first ? *word : *prev, L"c", L"s", gap, tabs, false, 0), c.run)
            << c.gap << " " << c.first;
        // The caller goes on with the distance covered, so an overlap such as -0.5 must not leave
        // it negative.
        EXPECT_GE(gap, 0) << c.gap;
    }
}

TEST(CNumbersTextHelperTest, TextBoxCarriesShapeGeometryAndBezierIds) {
    CNumbersTextHelper text(filtertest::FakeMeasure);
    // Of the last three arguments 7 numbers the shape and its bezier path, 45 is the angle and 3
    // numbers the geometry, which is counted apart from the shapes. Comparing the find with 0
    // demands that the shape element opens the text.
    const std::wstring box = text.GetTextBoxElements(1, 2, 30, 40, 30, 40, L"", false, L"", L"", 7, 45, 3);
    EXPECT_EQ(box.find(L"<sf:shape can-autosize-h=\"true\" can-autosize-v=\"true\" sfa:sfclass=\"shape\" sfa:ID=\"sf:shape-7\">"), 0u);
    EXPECT_TRUE(Has(box, L"<sf:geometry sfa:ID=\"sf:geometry-3\" sf:angle=\"45\">"));
    EXPECT_TRUE(Has(box, L"<sf:bezier-path sfa:ID=\"sf:bezier-path-7\"><sf:bezier sfa:ID=\"bezier-7\" sfa:path="));
    EXPECT_TRUE(Has(text.GetTextBoxLayoutElements(L"", L"L", 12), L"<sf:text sfa:ID=\"sf:text-12\""));
}

TEST(CNumbersInfoHelperTest, SheetThreeCountsIdsFromZeroAndNamesFromOne) {
    CNumbersInfoHelper info;
    // Sheet 3 has index 2 in its workspace and z-order ids. Layers and drawables advance by two a
    // sheet, so it starts at 2 * 2 = 4 and its second drawables element is 5. The natural height,
    // 3.4028234663852886e+38, is the largest float.
    const std::wstring sheet = info.GetWorkSpaceElementStr(3, L"", L"", 40);
    EXPECT_EQ(sheet.find(L"<ls:workspace ls:workspace-name=\"Sheet 3\" sfa:ID=\"ls:workspace-2\">"), 0u);
    EXPECT_TRUE(Has(sheet, L"<sf:layer sfa:ID=\"sf:layer-4\">"));
    EXPECT_TRUE(Has(sheet, L"<sf:drawables sfa:ID=\"sf:drawables-4\"/>"));
    EXPECT_TRUE(Has(sheet, L"<sf:drawables sfa:ID=\"sf:drawables-5\"></sf:drawables>"));
    EXPECT_TRUE(Has(sheet, L"<sf:naturalSize sfa:h=\"3.4028234663852886e+38\" sfa:w="));
    EXPECT_TRUE(Has(sheet, L"<ls:z-order sfa:ID=\"ls:z-order-2\"></ls:z-order>"));
    EXPECT_EQ(info.GetZOrderIDRefStr(0, L"sf:media-7"), L"<sf:media-ref sfa:IDREF=\"sf:media-7\"/>");
}

TEST(CNumbersImageHelperTest, PictureIdsKeepKButDataTakesKPlusSeven) {
    CNumbersImageHelper images;
    // The last two arguments number the picture and its geometry. Picture 1 keeps its number in
    // four ids, and its data gets 1 + 7 = 8. The closing quote in the searched texts keeps
    // sf:media-1 from matching sf:media-10.
    const std::wstring media = images.GetImageElement(0, 0, 2, 2, 20, 20, L"image-style-1", L"picture-1.jpeg", 1, 21);
    for (const wchar_t* id : {L"sf:media-1\"", L"sf:image-media-1\"", L"sf:filtered-image-1\"", L"sf:unfiltered-1\"",
                              L"sf:geometry-21\"", L"sf:data-8\""})
        EXPECT_TRUE(Has(media, id)) << std::string(id, id + wcslen(id));
    EXPECT_TRUE(Has(media, L"sf:path=\"picture-1.jpeg\" sf:displayname=\"picture-1.jpeg\""));
    EXPECT_FALSE(Has(media, L"sl:order"));
}

namespace {

// A table with columns 40 and 60 wide, one row, in a 90-point box.
std::unique_ptr<CLogicTable> TwoColumns() {
    // The row edges come first and the column edges second: 100 to 120 is one row 20 high, and 0,
    // 40, 100 are the two columns. The grid is thus 100 wide, more than the box of 90, which the
    // size test relies on.
    auto table = std::make_unique<CLogicTable>(std::vector<float>{100, 120}, std::vector<float>{0, 40, 100});
    table->m_layout = filtertest::Rect(0, 100, 90, 20);
    return table;
}

}  // namespace

TEST(CNumbersTableHelperTest, NumberCellIsSelfClosedWithItsValue) {
    // The helper takes its rows and columns up front, and cells count from 1, so this single cell
    // is row 1, column 1.
    CNumbersTableHelper helper(1, 1);
    CLogicUnitCell cell;
    cell.m_firstRow = cell.m_lastRow = cell.m_firstCol = cell.m_lastCol = 1;
    helper.AnalysizeUnitCell(cell, L"s1", true, L"12.5", 5, 5, true);
    auto table = TwoColumns();
    // The table is cut down to its first column to agree with the one-column helper.
    table->m_vecColPos = {0, 40};
    // The 3 numbers the table and the 5 its geometry. The model, the grid and the data source take
    // 3 + 7 = 10, the same distance of seven as between a picture and its data.
    const std::wstring xml = helper.GetTableFlagStr(*table, 3, 5, 0, false, 0);
    EXPECT_TRUE(Has(xml, L"<sf:n sf:s=\"s1\" sf:f=\"0\" sf:v=\"12.5\" sf:ct=\"0\"/>"));
    for (const wchar_t* id : {L"sf:tabular-info-3\"", L"sf:geometry-5\"", L"sf:tabular-model-10\"", L"sf:grid-10\"",
                              L"sf:datasource-10\""})
        EXPECT_TRUE(Has(xml, id)) << std::string(id, id + wcslen(id));
    CNumbersTableHelper empty(1, 1);
    empty.AnalysizeUnitCell(cell, L"s1", false, L"", 0, 0, true);
    // A cell without content is still written, as sf:g with its style.
    EXPECT_TRUE(Has(empty.GetTableFlagStr(*table, 0, 0, 0, false, 0), L"<sf:g sf:s=\"s1\" sf:ct=\"0\"/>"));
}

TEST(CNumbersTableHelperTest, SizeIsTheLargerOfBoxAndGridAndPlacement) {
    CNumbersTableHelper helper(1, 2);
    auto table = TwoColumns();
    // The box is 90 wide and the grid 40 + 60 = 100, so 100 is written. The row starts at 100 on
    // the page and is moved down by the offset of 50, which gives y = 150.
    std::wstring xml = helper.GetTableFlagStr(*table, 0, 0, 50, false, 0);
    EXPECT_TRUE(Has(xml, L"<sf:naturalSize sfa:w=\"100\" sfa:h=\"20\"/><sf:size sfa:w=\"100\" sfa:h=\"20\"/>"));
    EXPECT_TRUE(Has(xml, L"<sf:position sfa:x=\"0\" sfa:y=\"150\"/>"));
    EXPECT_TRUE(Has(xml, L"sf:width=\"40\" sf:preferred-width=\"40\" sf:fitting-width=\"0\""));
    EXPECT_TRUE(Has(xml, L"sf:height=\"20\" sf:fitting-height=\"20\""));
    table->m_layout.siz.sx = 120;
    // Now the box, at 120, is wider than the grid and decides. With the flag set the last argument
    // is the table's y as it stands: 190, without the page position or the offset.
    xml = helper.GetTableFlagStr(*table, 0, 0, 50, true, 190);
    EXPECT_TRUE(Has(xml, L"<sf:size sfa:w=\"120\""));
    EXPECT_TRUE(Has(xml, L"<sf:position sfa:x=\"0\" sfa:y=\"190\"/>"));
}

TEST(CNumbersStyleSheetTest, BorderAndFillColours) {
    CNumbersStyleSheetHelepr styles;
    // A border counts as light, and gets width 0, when none of its channels is below 180. In the
    // next call a single 179 is enough to have it drawn in its own colour.
    EXPECT_TRUE(Has(styles.GetTableBorderStyle(200, 180, 255, 10, 1, 0, L"b"),
                    L"sfa:calibrated-white-color-type\" sfa:w=\"0\""));
    EXPECT_TRUE(Has(styles.GetTableBorderStyle(179, 200, 200, 255, 1, 0, L"b"), L"sfa:calibrated-rgb-color-type"));
    // Kind 2 is the dotted line: round caps on dashes of almost no length. The long figure is
    // 0.001 as a float, written out with the digits of a double.
    const std::wstring dot = styles.GetTableBorderStyle(0, 0, 0, 255, 0.5f, 2, L"b");
    EXPECT_TRUE(Has(dot, L"sf:cap=\"round\""));
    EXPECT_TRUE(Has(dot, L"0.0010000000474974513"));
    EXPECT_TRUE(Has(dot, L"sf:width=\"0.5\""));
    // The limit for cell fills lies between 250 and 251: three channels of 251 are left out as
    // white, one channel of 250 is drawn. Shapes have another limit, shown in the next test.
    EXPECT_TRUE(Has(styles.GetTableCellStyle(L"c", true, 251, 251, 251, 255, false, 0, 0, L""), L"<sf:fill><sf:null/>"));
    EXPECT_TRUE(Has(styles.GetTableCellStyle(L"c", true, 250, 255, 255, 255, false, 0, 0, L""), L"<sf:fill><sf:color"));
    const std::wstring number = styles.GetTableCellStyle(L"table-cell-style-2-7", false, 0, 0, 0, 0, true, 2, 7, L"p");
    EXPECT_TRUE(Has(number, L"sfa:ID=\"sf:number-format-2-7\""));
    EXPECT_TRUE(Has(number, L"<sf:paragraphstyle-ref sfa:IDREF=\"p\"/>"));
    EXPECT_TRUE(Has(number, L"sf:format-string=\"#,###.##\""));
    // A figure printed with grouping separators keeps them, and its decimals.
    const std::wstring grouped = styles.GetTableCellStyle(L"c", false, 0, 0, 0, 0, true, 2, 8, L"p", 2);
    EXPECT_TRUE(Has(grouped, L"sf:format-decimal-places=\"2\""));
    EXPECT_TRUE(Has(grouped, L"sf:format-show-thousands-separator=\"true\" sf:format-string=\"#,##0.00\""));
    EXPECT_TRUE(Has(styles.GetTableCellStyle(L"c", false, 0, 0, 0, 0, true, 2, 9, L"p", 0), L"sf:format-string=\"#,##0\""));
}

// The Numbers forms of the styles it shares with Pages: its text boxes and
// pictures wrap regularly without margin, a text box has no padding, light
// fills and strokes are not drawn, cells lay out with the text-box layout,
// tab stops come with the default stops, a number keeps its highlight.
TEST(CNumbersStyleSheetTest, StylesTakeTheirNumbersForm) {
    CNumbersStyleSheetHelepr styles;
    const std::wstring regular =
        L"<sf:external-text-wrap sf:wrap-style=\"regular\" sf:floating-wrap-enabled=\"false\" sf:direction=\"both\""
        L" sf:attachment-wrap-type=\"aligned\" sf:floating-wrap-type=\"directional\" sf:margin=\"0\""
        L" sf:alpha-threshold=\"0\" sf:inline-wrap-enabled=\"false\"/>";
    std::wstring id;
    std::unique_ptr<CTextWord> word(filtertest::Word(L"12", 0, 0, 5, 10, 11));
    word->m_bHighlight = true;
    word->m_highlightColor = CColor(255, 255, 0, 255);
    std::wstring characterStyle, lineStyle, plainLineStyle;
    // The style's XML is handed out only on the first request for a format, so these calls need a
    // fresh stylesheet and have to come before others that ask for the same style.
    styles.GetCurWordCharacterInfoName(*word, characterStyle);
    int tabs = 1;
    styles.GetCurLineStyleNameStr(12, lineStyle, {72, 144.5f}, tabs);
    styles.GetCurLineStyleNameStr(14, plainLineStyle, {}, tabs);
    const std::wstring numberStyle = styles.GetTxtFormatToNumStyleStr(*word, L"n", true);
    // Cuts out the properties between the map's tags. The elements around them carry different
    // names, so only this part of a character style and a number style can be compared.
    auto map = [](const std::wstring& style) {
        const size_t open = style.find(L"<sf:property-map>");
        return style.substr(open, style.rfind(L"</sf:property-map>") - open);
    };
    // The initialisers call the stylesheet directly, and the flag says whether the part has to be
    // present or absent. Colours are written as fractions of 255: 249 / 255 = 0.976471 and 179 /
    // 255 = 0.701961. A shape's fill is left out at 250 in all channels and drawn once one of them
    // is 249; its stroke changes over between 180 and 179.
    struct Case {
        const char* name;
        std::wstring xml;
        std::wstring part;
        bool has;
    } cases[] = {
        {"text box wrap", styles.GetTextBoxStyleStr(), L"<sf:externalTextWrap>" + regular + L"</sf:externalTextWrap>"
                                                       L"<sf:padding><sf:padding sf:bottom=\"0\" sf:left=\"0\" sf:right=\"0\""
                                                       L" sf:top=\"0\"/></sf:padding><sf:fill>", true},
        {"picture", styles.GetImageStyle(),
         L"</sf:stroke><sf:fill><sf:color xsi:type=\"sfa:calibrated-rgb-color-type\" sfa:r=\"0.41568627450980394\""
         L" sfa:g=\"0.66274509803921566\" sfa:b=\"0.39215686274509803\" sfa:a=\"1\"/></sf:fill><sf:opacity>"
         L"<sf:number sfa:number=\"1\" sfa:type=\"f\"/></sf:opacity><sf:externalTextWrap>" + regular, true},
        {"near-white fill", styles.GetGraphicsStyle(1, 0, 0, 0, 250, 250, 250, 0, id, 1, true, true),
         L"<sf:fill><sf:null/></sf:fill>", true},
        {"light fill", styles.GetGraphicsStyle(1, 0, 0, 0, 249, 250, 250, 0, id, 1, true, true),
         L"sfa:r=\"0.976471\" sfa:g=\"0.980392\" sfa:b=\"0.980392\" sfa:a=\"1\"", true},
        {"light stroke", styles.GetGraphicsStyle(1, 180, 180, 180, 0, 0, 0, 0, id, 1, false, true),
         L"sf:type=\"empty\"><sf:pattern/></sf:pattern><sf:color xsi:type=\"sfa:calibrated-white-color-type\"", true},
        {"drawn stroke", styles.GetGraphicsStyle(1, 179, 255, 255, 0, 0, 0, 0, id, 1, false, true),
         L"sf:type=\"solid\"><sf:pattern/></sf:pattern><sf:color xsi:type=\"sfa:calibrated-rgb-color-type\""
         L" sfa:r=\"0.701961\" sfa:g=\"1\" sfa:b=\"1\" sfa:a=\"1\"/>", true},
        {"cell layout", styles.GetTableCellStyle(L"c", false, 0, 0, 0, 0, false, 0, 0, L""),
         L"<sf:SFTCellStylePropertyLayoutStyle><sf:layoutstyle-ref sfa:IDREF=\"sf:layoutstyle-4\"/>", true},
        {"tab stops", lineStyle,
         L"<sf:tabstop sf:pos=\"144.5\" sf:align=\"left\"/></sf:tabs></sf:tabs><sf:defaultTabStops><sf:number"
         L" sfa:number=\"36\" sfa:type=\"f\"/></sf:defaultTabStops></sf:property-map>", true},
        {"no tab stops", plainLineStyle, L"sf:defaultTabStops", false},
        {"highlighted number", numberStyle,
         L"<sf:textBackground><sf:color xsi:type=\"sfa:calibrated-rgb-color-type\" sfa:r=\"1\" sfa:g=\"1\" sfa:b=\"0\""
         L" sfa:a=\"1\"/></sf:textBackground>", true},
        {"number without kept attributes", styles.GetTxtFormatToNumStyleStr(*word, L"n", false), L"sf:textBackground",
         false},
        {"number like its word", map(characterStyle), map(numberStyle), true},
    };
    // In the last case the part is a whole property map: a number style has to hold all properties
    // of its word's character style, in the same order and with nothing in between.
    for (const Case& c : cases) EXPECT_EQ(Has(c.xml, c.part), c.has) << c.name << ": " << WideToUtf8(c.xml);
}

TEST(CNumbersStyleSheetTest, StrokesPatternsAndLineSpacingsAreNumberedOverTheJob) {
    CNumbersStyleSheetHelepr styles, next;
    // The order of the cases is part of the test: a braced list is evaluated from left to right,
    // and each call takes the next number. Strokes and patterns start at 225, line spacings at 0.
    // The dotted border uses up stroke 226 and pattern 227, so the direct calls behind it get 227
    // and 228.
    struct Case {
        std::wstring xml;
        const wchar_t* head;
    } cases[] = {
        {styles.CreatePatternStr(L"0", L"empty"), L"<sf:pattern sfa:ID=\"sf:pattern-225\" sf:phase=\"0\" sf:type=\"empty\">"},
        {styles.CreatePatternStr(L"0", L"pattern", L"<sf:element sf:val=\"2\"/>"),
         L"<sf:pattern sfa:ID=\"sf:pattern-226\" sf:phase=\"0\" sf:type=\"pattern\"><sf:pattern><sf:element"},
        {styles.CreateStrokeStr(L"4", L"1", L"butt", L"miter"),
         L"<sf:stroke sfa:ID=\"sf:strok-225\" sf:miter-limit=\"4\" sf:width=\"1\" sf:cap=\"butt\" sf:join=\"miter\">"},
        {styles.CreateLineSpacingStr(L"12", L"absolute"),
         L"<sf:lineSpacing><sf:linespacing sfa:ID=\"sf:linespacing-0\" sf:amt=\"12\" sf:mode=\"absolute\"/>"},
        // Every caller takes the next numbers: a dotted border one stroke and one pattern.
        {styles.GetTableBorderStyle(0, 0, 0, 255, 1, 2, L"b"), L"<sf:vector-style"},
        {styles.CreateStrokeStr(L"4", L"1", L"butt", L"miter"), L"<sf:stroke sfa:ID=\"sf:strok-227\""},
        {styles.CreatePatternStr(L"0", L"solid"), L"<sf:pattern sfa:ID=\"sf:pattern-228\""},
        {styles.CreateLineSpacingStr(L"9", L"absolute"), L"<sf:lineSpacing><sf:linespacing sfa:ID=\"sf:linespacing-1\""},
        // A new job starts again.
        {next.CreateStrokeStr(L"4", L"1", L"butt", L"miter"), L"<sf:stroke sfa:ID=\"sf:strok-225\""},
    };
    // Only the beginning of each text is compared, the part that carries the number.
    for (const Case& c : cases) EXPECT_EQ(c.xml.compare(0, wcslen(c.head), c.head), 0) << WideToUtf8(c.xml);
    // Case 4 is the dotted border, whose numbers stand deep inside its style and so escape the
    // comparison of beginnings.
    EXPECT_TRUE(Has(cases[4].xml, L"sfa:ID=\"sf:strok-226\"") && Has(cases[4].xml, L"sfa:ID=\"sf:pattern-227\""));
    // Objects do not wrap inline.
    EXPECT_TRUE(Has(styles.GetTextBoxStyleStr(), L"sf:alpha-threshold=\"0\" sf:inline-wrap-enabled=\"false\"/>"));
}

// A word in small capitals has a style of its own, capitalization 2.
TEST(CNumbersStyleSheetTest, SmallCapitalsHaveTheirOwnStyle) {
    CNumbersStyleSheetHelepr styles;
    std::unique_ptr<CTextWord> plain(filtertest::Word(L"Real", 0, 0, 5, 10, 10));
    std::unique_ptr<CTextWord> caps(filtertest::Word(L"Real", 0, 0, 5, 10, 10));
    // This is the one difference between the two words, so a second style name can come only from
    // small capitals being part of what tells formats apart.
    caps->m_font.m_bSmallCaps = true;
    std::wstring xp, xc;
    const std::wstring np = styles.GetCurWordCharacterInfoName(*plain, xp);
    EXPECT_NE(styles.GetCurWordCharacterInfoName(*caps, xc), np);
    const wchar_t* const capitalization =
        L"<sf:capitalization><sf:number sfa:number=\"2\" sfa:type=\"i\"/></sf:capitalization>";
    EXPECT_FALSE(Has(xp, capitalization));
    EXPECT_TRUE(Has(xc, capitalization)) << WideToUtf8(xc);
}

TEST(CNumbersStyleSheetTest, EqualFormatsShareOneStyleEqualHeightsOneLineStyle) {
    CNumbersStyleSheetHelepr styles;
    // Both sizes are written as 10, yet the words get two styles: formats are told apart by the
    // size as given, not by the whole number that reaches the XML.
    std::unique_ptr<CTextWord> a(filtertest::Word(L"a", 0, 0, 5, 10, 10.2f));
    std::unique_ptr<CTextWord> b(filtertest::Word(L"b", 0, 0, 5, 10, 10.7f));
    std::wstring xa, xb, xc;
    const std::wstring na = styles.GetCurWordCharacterInfoName(*a, xa);
    const std::wstring nb = styles.GetCurWordCharacterInfoName(*b, xb);
    EXPECT_NE(na, nb);
    EXPECT_TRUE(Has(xa, L"sfa:number=\"10\"") && Has(xb, L"sfa:number=\"10\""));
    EXPECT_EQ(styles.GetCurWordCharacterInfoName(*a, xc), na);
    // Empty XML is the sign that the style already exists. A caller can append whatever comes back
    // and still define each style once.
    EXPECT_TRUE(xc.empty());
    int tabs = 1;
    std::wstring s1, s2;
    const std::wstring l1 = styles.GetCurLineStyleNameStr(12, s1, {}, tabs);
    // The numbering of new paragraph styles starts at 33.
    EXPECT_EQ(l1, L"paragraph-new-style-33");
    EXPECT_EQ(styles.GetCurLineStyleNameStr(12, s2, {}, tabs), l1);
    EXPECT_TRUE(s2.empty());
    // Tab stops are part of what identifies a line style: the same height with a stop at 40 is a
    // new style. Only such a style moves the caller's tab counter, from 1 to 2; the two calls
    // without stops left it alone.
    EXPECT_EQ(styles.GetCurLineStyleNameStr(12, s2, {40}, tabs), L"paragraph-new-style-34");
    EXPECT_EQ(tabs, 2);
}

// Character styles are built in place for speed; their bytes must stay those
// of the nested property pieces they were first built from.
TEST(CNumbersStyleSheetTest, CharacterStyleBytesAreThoseOfThePropertyPieces) {
    const CNumbersStyleSheetHelepr styles;
    const wchar_t* const rgb = L"sfa:calibrated-rgb-color-type";
    struct Case {
        bool bold, italic, underline, strike, highlight;
        bool first, noHighlight, noUnderline, noStrike;
        double alpha;
    };
    // The third case has everything switched on together with first, which has to drop strike,
    // underline and highlight. The fourth suppresses the same three one by one, and the last
    // suppresses strike alone while the highlight stays.
    const Case cases[] = {
        {false, false, false, false, false, false, false, false, false, 1},
        {true, true, true, true, true, false, false, false, false, 255},
        {true, false, true, true, true, true, false, false, false, 1},
        {false, true, true, true, true, false, true, true, true, 0.5},
        {false, false, false, true, true, false, false, false, true, 0},
    };
    for (const Case& c : cases) {
        // A size of 11.6 has to come out as 11, cut and not rounded, which is the value given to
        // CreateFontSize below.
        std::unique_ptr<CTextWord> w(filtertest::Word(L"w", 0, 0, 5, 10, 11.6f));
        // The ampersand and the quotes would break an XML attribute, so the name has to come out
        // escaped in both ways of building the style.
        w->m_font.m_faceName = L"A&B \"Sans\"";
        w->m_font.m_bBold = c.bold;
        w->m_font.m_bItalic = c.italic;
        w->m_font.m_bUnderline = c.underline;
        w->m_font.m_bStrike = c.strike;
        w->m_color = CColor(12, 200.5, 255, c.alpha);
        w->m_bHighlight = c.highlight;
        w->m_highlightColor = CColor(255, 128, 0, 51);
        std::wstring map;
        // Appends one on-or-off property. The result is compared byte for byte, so the order of
        // these calls is the order the writer has to keep.
        auto flag = [&](const wchar_t* element, bool on) {
            map += styles.CreateBoldOrItalicOrStrikeOrUnderLineStr(element, on ? L"1" : L"0", L"c");
        };
        flag(L"sf:bold", c.bold);
        flag(L"sf:italic", c.italic);
        if (!c.first) {
            // A suppressed strike or underline is still written, with the value 0. A suppressed
            // highlight is left out altogether, as the condition further down has it.
            flag(L"sf:strikethru", c.strike && !c.noStrike);
            flag(L"sf:underline", c.underline && !c.noUnderline);
        }
        map += styles.CreateFontName(ConvertSpecialCharForAttribute(RunFontName(w->m_font)));
        map += styles.CreateFontSize(L"11", L"f");
        map += styles.CreateFontColor(rgb, 12.0f, 200.5f, 255.0f, static_cast<float>(c.alpha));
        if (!c.first && c.highlight && !c.noHighlight) {
            auto part = [](double v) {
                // The division is done in float, as the digits of the text depend on it. An alpha
                // of 51 becomes 51 / 255 = 0.2. The font colour above goes in unscaled, as values
                // up to 255.
                return nsIWork::CXmlHelper::ConvertValueToWStrByWStream(static_cast<float>(v) / 255.0f);
            };
            map += L"<sf:textBackground>" + styles.CreateColorStr(rgb, part(255), part(128), part(0), part(51)) +
                   L"</sf:textBackground>";
        }
        EXPECT_EQ(styles.GetCharacterStyleStr(*w, L"character-new-style-40", c.first, c.noHighlight, c.noUnderline,
                                              c.noStrike),
                  styles.CreateStyleStr(L"sf:characterstyle", L"character-style-null", L"character-new-style-40", map))
            << c.bold << c.italic << c.underline << c.strike << c.highlight << c.first;
    }
}

namespace {

// A job in a fresh folder: dir/tmp is the working space, dir/out.numbers the
// package.
class CNumbersWriterJobTest : public ::testing::Test {
protected:
    // Runs before each test, so every job has a folder to itself. Working files go to tmp and the
    // package beside it, which lets Left("tmp") see the working files alone.
    void SetUp() override {
        char pattern[] = "/tmp/folvane-numbers-job-XXXXXX";
        ASSERT_NE(::mkdtemp(pattern), nullptr);
        m_dir = pattern;
        testsupport::Shell("mkdir " + testsupport::Quote(m_dir + "/tmp"));
    }
    void TearDown() override { testsupport::Shell("rm -rf " + testsupport::Quote(m_dir)); }

    // Starts a job with the default options. Tests call it more than once on the same writer,
    // which has to cope with a job that was never closed.
    void Init(int pages) {
        m_writer.InitNumbersConvert(pages, ftNumbers, Utf8ToWide(m_dir + "/out.numbers"), L"",
                                    Utf8ToWide(m_dir + "/tmp/"), filtertest::FakeMeasure, NumbersConvertOption());
    }
    // An empty result means an empty folder; ls -A shows names that start with a dot as well.
    std::string Left(const std::string& folder) {
        std::string listing;
        testsupport::Shell("ls -A " + testsupport::Quote(m_dir + "/" + folder), &listing);
        return listing;
    }

    std::string m_dir;
    CNumbersWriter m_writer;
};

}  // namespace

TEST_F(CNumbersWriterJobTest, PictureWithoutItsFileIsLeftOutUnnumbered) {
    // The file holds just the four letters JPEG. The writer packs it all the same, so these tests
    // need no real picture.
    testsupport::Shell("printf JPEG > " + testsupport::Quote(m_dir + "/a.jpg"));
    CTextPage page;
    page.m_layout = filtertest::Rect(0, 0, 612, 792);
    // The missing file comes first on purpose: if it used up number 0, the real one would be
    // written as picture-1 and the listing would differ.
    for (const std::string& file : {m_dir + "/missing.jpg", m_dir + "/a.jpg"}) {
        auto* image = new CImage;
        image->m_filePath = file;
        image->m_layout = filtertest::Rect(10, 10, 50, 50);
        page.m_lstImages.push_back(image);
    }
    Init(1);
    m_writer.WritePage(page, 1, true);
    ASSERT_TRUE(m_writer.WritePagesFile(Utf8ToWide(m_dir)));
    m_writer.Close();
    std::string listing, xml;
    testsupport::Shell("unzip -Z1 " + testsupport::Quote(m_dir + "/out.numbers"), &listing);
    EXPECT_EQ(listing, "index.xml\npicture-0.jpeg\n");
    testsupport::Shell("unzip -p " + testsupport::Quote(m_dir + "/out.numbers") + " index.xml", &xml);
    EXPECT_NE(xml.find("sfa:ID=\"sf:media-0\""), std::string::npos);
    EXPECT_EQ(xml.find("sf:media-1"), std::string::npos);
    EXPECT_EQ(Left("tmp"), "");
}

TEST_F(CNumbersWriterJobTest, StoppedJobLeavesNoWorkingFolder) {
    CTextPage page;
    page.m_layout = filtertest::Rect(0, 0, 612, 792);
    // Five pages are announced but two are written and WritePagesFile is not called, which is the
    // state of a job that is stopped halfway.
    Init(5);
    m_writer.WritePage(page, 1, true);
    m_writer.WritePage(page, 2, true);
    // Shows that the open job does keep files in tmp; without this the check after Close would
    // prove nothing.
    EXPECT_NE(Left("tmp"), "");
    m_writer.Close();  // what the driver does on cancel
    EXPECT_EQ(Left("tmp"), "");
    // A stopped job's leftovers go with the next job's start too.
    Init(5);
    m_writer.WritePage(page, 1, true);
    // This starts a job while the previous one is still open. Anything left in tmp after the Close
    // below would come from the abandoned job.
    Init(1);
    m_writer.Close();
    EXPECT_EQ(Left("tmp"), "");
    // Neither job reached WritePagesFile, so no package may exist.
    EXPECT_FALSE(testsupport::Exists(m_dir + "/out.numbers"));
}

TEST_F(CNumbersWriterJobTest, GapsBecomeTenPointEmptyParagraphsAndOneForTheRest) {
    Init(1);
    const std::wstring ten = L"<sf:p sf:style=\"paragraph-style-emptyspace\"><sf:br/></sf:p>";
    const std::wstring rest5 = L"<sf:p sf:style=\"paragraph-empty-new-style-1\"><sf:br/></sf:p>";
    const std::wstring rest75 = L"<sf:p sf:style=\"paragraph-empty-new-style-2\"><sf:br/></sf:p>";
    // A crafted page 10^8 points high asks for 10^7 of them; a gap gets at most 1,000.
    std::wstring most;
    // The expected text is built from the writer's own limit, so it follows when that constant
    // changes. Both 10^8 points and infinity have to end there.
    for (int i = 0; i < kMostBlankParagraphs; ++i) most += ten;
    struct Case {
        float gap;
        std::wstring xml;
    } cases[] = {{25, ten + ten + rest5}, {20, ten + ten}, {7.5f, rest75}, {0, L""}, {-3, L""}, {5, rest5},
                 {1e8f, most}, {std::numeric_limits<float>::infinity(), most}};
    // The order of the cases counts, because a remainder gets its style on first use. 25 is 10 +
    // 10 + 5 and makes style 1 for the 5; 7.5 makes style 2; the later gap of 5 finds style 1
    // again. 20 leaves no remainder and so no extra paragraph.
    for (const Case& c : cases) EXPECT_EQ(m_writer.GetEmptyParagraphElements(c.gap), c.xml) << c.gap;
    m_writer.Close();
}

TEST(CNumbersStyleSheetTest, ColoursWithinTheEqualityMarginShareOneStyle) {
    CNumbersStyleSheetHelepr styles;
    // The three words differ in text as well. That near still shares a's style shows that the text
    // plays no part in telling formats apart.
    std::unique_ptr<CTextWord> a(filtertest::Word(L"a", 0, 0, 5, 10));
    std::unique_ptr<CTextWord> near(filtertest::Word(L"b", 0, 0, 5, 10));
    std::unique_ptr<CTextWord> far(filtertest::Word(L"c", 0, 0, 5, 10));
    a->m_color = CColor(0.5, 0.25, 0.75, 1);
    // Just under 1e-10: 0.5 + 1e-10 itself lies a hair above it in doubles.
    near->m_color = CColor(0.5 + 0.9e-10, 0.25, 0.75, 1);
    far->m_color = CColor(0.5 + 1e-9, 0.25, 0.75, 1);
    std::wstring xml;
    const std::wstring name = styles.GetCurWordCharacterInfoName(*a, xml);
    EXPECT_EQ(styles.GetCurWordCharacterInfoName(*near, xml), name);
    EXPECT_NE(styles.GetCurWordCharacterInfoName(*far, xml), name);
}

TEST(CNumbersStyleSheetTest, FixedTextsAreWholeAndTheSameOnEveryCall) {
    // Each text is asked for from two separate stylesheets, so it cannot depend on numbers or
    // styles that one of them has handed out. The first row also holds two methods to the same
    // text.
    CNumbersStyleSheetHelepr one, two;
    struct Case {
        std::wstring first, second;
        size_t length;
        const wchar_t* head;
        const wchar_t* tail;
    } cases[] = {
        {one.GetDefaultStyleStr(), two.GetXmlDefaultSheetStyleDefaultStyleStr(), 300527, L"<sf:styles>",
         L"</sf:styles>"},
        {one.GetXmlTableStyleStr(), two.GetXmlTableStyleStr(), 4511, L"<sf:layoutstyle sfa:ID=\"sf:layoutstyle-new-23\"",
         L"</sf:tabular-style>"},
        {one.GetXmlDefaultSectionType(), two.GetXmlDefaultSectionType(), 311925,
         L"<ls:tabular-prototypes sfa:ID=\"ls:tabular-prototypes-0\">",
         L"</ls:doc-info><sf:custom-cell-formats sfa:ID=\"sf:custom-cell-formats-0\"/>"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(c.first, c.second) << c.length;
        // The exact length catches a piece lost from or doubled in the middle of these long texts,
        // which a look at both ends would miss. A deliberate change to a text has to change its
        // length here too.
        EXPECT_EQ(c.first.size(), c.length);
        // All ASCII: as many bytes in the file as characters.
        EXPECT_EQ(WideToUtf8(c.first).size(), c.length);
        EXPECT_EQ(c.first.find(c.head), 0u) << c.length;
        // The distance from the last hit to the end equals the length of the tail only if the text
        // ends with it. If the tail is missing, npos wraps the difference to size + 1, which does
        // not match either.
        EXPECT_EQ(c.first.size() - c.first.rfind(c.tail), wcslen(c.tail)) << c.length;
    }
    // The document's copies are written as they are, the same texts in UTF-8
    // in their fixed stretches, from pieces deflated at build time.
    const CPreparedPiece& start = one.GetStylesheetStart();
    const CPreparedPiece& end = one.GetDocumentEnd();
    const std::string sheetOpen = "<ls:stylesheet sfa:ID=\"SFSStylesheet-2\">";
    EXPECT_EQ(std::string(start.text, start.size).find(sheetOpen + WideToUtf8(two.GetDefaultStyleStr()) + "<sf:anon-styles>"),
              0u);
    // A plain EXPECT_TRUE keeps a failure short, where EXPECT_EQ would print two texts of more
    // than 300,000 characters.
    EXPECT_TRUE(std::string(end.text, end.size) ==
                "</ls:workspace-array>" + WideToUtf8(two.GetXmlDefaultSectionType()) + "</ls:document>");
    testsupport::ExpectPieceInflatesToItsText(start);
    testsupport::ExpectPieceInflatesToItsText(end);
    // The table style names the default table-name paragraph style, which
    // the default sheet defines.
    EXPECT_FALSE(Has(one.GetXmlTableStyleStr(), L"sf:paragraphstyle-66"));
    EXPECT_TRUE(Has(one.GetDefaultStyleStr(), L"sf:ident=\"tabular-default-table-name-paragraph-style-id\" "
                                              L"sf:parent-ident=\"paragraph-style-default\" "
                                              L"sfa:ID=\"sf:paragraphstyle-36\""));
}

TEST_F(CNumbersWriterJobTest, PrototypesBlockEndsTheDocumentAfterTheSheets) {
    CTextPage page;
    page.m_layout = filtertest::Rect(0, 0, 612, 792);
    Init(1);
    m_writer.WritePage(page, 1, true);
    ASSERT_TRUE(m_writer.WritePagesFile(Utf8ToWide(m_dir)));
    m_writer.Close();
    std::string xml;
    testsupport::Shell("unzip -p " + testsupport::Quote(m_dir + "/out.numbers") + " index.xml", &xml);
    // The block is fixed text, so a new stylesheet gives the same one that the writer's own put
    // into the package.
    const std::string block = WideToUtf8(CNumbersStyleSheetHelepr().GetXmlDefaultSectionType());
    const size_t at = xml.find("</ls:workspace-array>");
    ASSERT_NE(at, std::string::npos);
    // The rest of the file is compared whole, so nothing may come between the sheets and the block
    // or follow the closing document tag.
    EXPECT_EQ(xml.substr(at), "</ls:workspace-array>" + block + "</ls:document>");
    EXPECT_NE(xml.find("<ls:stylesheet sfa:ID=\"SFSStylesheet-2\"><sf:styles>"), std::string::npos);
}

namespace {

// A one-row, one-column table at (x, y), h points high, with one word.
CLogicTable* TableAt(float x, float y, float h) {
    // Row edges come before column edges, so y is in the first list. The table is 60 wide, and its
    // only cell carries index 1 on all four sides, since cells count from 1.
    auto* table = new CLogicTable({y, y + h}, {x, x + 60});
    auto* cell = new CLogicUnitCell;
    cell->m_firstRow = cell->m_lastRow = cell->m_firstCol = cell->m_lastCol = 1;
    table->m_vecCells.push_back(cell);
    table->m_layout = filtertest::Rect(x, y, 60, h);
    return table;
}

// The picture is 40 points wide; seq becomes its sequence number, which is 0 unless a test sets an
// order.
CImage* PictureAt(const std::string& file, float x, float y, float h, int seq = 0) {
    auto* image = new CImage;
    image->m_filePath = file;
    image->m_layout = filtertest::Rect(x, y, 40, h);
    image->m_width = image->m_height = 2;
    image->m_seqNum = seq;
    return image;
}

// The sfa:x, sfa:y of each table's placement, in document order.
std::vector<std::string> TablePlaces(const std::string& xml) {
    std::vector<std::string> places;
    for (size_t at = xml.find("<sf:tabular-info "); at != std::string::npos; at = xml.find("<sf:tabular-info ", at + 1)) {
        // The first position behind a table's opening tag is its own. Skipping the 13 characters
        // of the tag leaves the bare attributes, such as sfa:x=\"0\" sfa:y=\"120\".
        const size_t pos = xml.find("<sf:position ", at);
        places.push_back(xml.substr(pos + 13, xml.find("/>", pos) - pos - 13));
    }
    return places;
}

// The element of the picture sf:media-n.
std::string Media(const std::string& xml, int n) {
    // The quote behind the number keeps picture 1 from matching picture 10. The result runs from
    // the id to the end of the element and is empty when there is no such picture.
    const size_t at = xml.find("sfa:ID=\"sf:media-" + std::to_string(n) + "\"");
    return at == std::string::npos ? "" : xml.substr(at, xml.find("</sf:media>", at) - at);
}

}  // namespace

TEST_F(CNumbersWriterJobTest, TablesOnlyStackEachPagesTablesFromItsOwnOffset) {
    // With a sheet per page the stack of page 2 starts again at 0. On one sheet it goes on below
    // page 1, and that is the only place in which the two lists differ.
    struct Case {
        bool sheetPerPage;
        std::vector<std::string> places;
    } cases[] = {
        {true, {"sfa:x=\"0\" sfa:y=\"0\"", "sfa:x=\"0\" sfa:y=\"120\"", "sfa:x=\"0\" sfa:y=\"190\"",
                "sfa:x=\"0\" sfa:y=\"0\""}},
        // One sheet: page 2 starts 10 points below page 1's stack (0 + 100 +
        // 20 + 50 + 20 + 80 + 20), not on top of page 1's tables.
        {false, {"sfa:x=\"0\" sfa:y=\"0\"", "sfa:x=\"0\" sfa:y=\"120\"", "sfa:x=\"0\" sfa:y=\"190\"",
                 "sfa:x=\"0\" sfa:y=\"300\""}},
    };
    testsupport::Shell("printf JPEG > " + testsupport::Quote(m_dir + "/a.jpg"));
    for (const Case& c : cases) {
        CTextPage one, two;
        one.m_layout = two.m_layout = filtertest::Rect(0, 0, 612, 792);
        auto* flow = new CTextLine(CTextBase::emFlow);
        // On the page the second table stands above the first, at 40 against 300. The expected
        // places follow the order of the list: 0, then 100 + 20 = 120, then 120 + 50 + 20 = 190.
        // Sorted by page position the second would be at 50 + 20 = 70. The x positions 50, 200 and
        // 70 all become 0.
        for (CLogicTable* table : {TableAt(50, 300, 100), TableAt(200, 40, 50), TableAt(70, 600, 80)})
            flow->m_lstChildren.push_back(table);
        one.m_lstTexts.push_back(flow);
        // These pictures exist as files and would be packed if the options did not rule them out,
        // which is what the listing checks.
        for (int k = 0; k < 3; ++k) one.m_lstImages.push_back(PictureAt(m_dir + "/a.jpg", 300, 100.0f * k, 50));
        auto* flow2 = new CTextLine(CTextBase::emFlow);
        flow2->m_lstChildren.push_back(TableAt(30, 400, 40));
        two.m_lstTexts.push_back(flow2);
        NumbersConvertOption option;
        // With both switched off tables are all that is left; the stacking belongs to this choice.
        option.bText = option.bGraphics = false;
        option.bSheetPerPage = c.sheetPerPage;
        m_writer.InitNumbersConvert(2, ftNumbers, Utf8ToWide(m_dir + "/out.numbers"), L"", Utf8ToWide(m_dir + "/tmp/"),
                                    filtertest::FakeMeasure, option);
        m_writer.WritePage(one, 1, true);
        m_writer.WritePage(two, 2, true);
        ASSERT_TRUE(m_writer.WritePagesFile(Utf8ToWide(m_dir)));
        m_writer.Close();
        std::string xml, listing;
        testsupport::Shell("unzip -p " + testsupport::Quote(m_dir + "/out.numbers") + " index.xml", &xml);
        testsupport::Shell("unzip -Z1 " + testsupport::Quote(m_dir + "/out.numbers"), &listing);
        EXPECT_EQ(TablePlaces(xml), c.places) << c.sheetPerPage;
        EXPECT_EQ(listing, "index.xml\n") << c.sheetPerPage;  // tables only: no pictures
        // The package goes before the next case starts, so that a job that writes nothing cannot
        // be judged by the previous one's output.
        testsupport::Shell("rm -f " + testsupport::Quote(m_dir + "/out.numbers"));
    }
}

TEST_F(CNumbersWriterJobTest, PicturesNumberAcrossPagesAndOneSheetShiftsLaterPages) {
    testsupport::Shell("printf JPEG > " + testsupport::Quote(m_dir + "/a.jpg"));
    // On one sheet page 2 starts 10 points below the lowest bottom of page 1, not at the page
    // height of 792: 600 + 100 + 10 = 710, and the picture at 50 lands on 760. With sheets of its
    // own it keeps 50.
    struct Case {
        bool sheetPerPage;
        const char* thirdY;
        const char* sheets;
    } cases[] = {{true, "sfa:y=\"50\"", "Sheet 2"}, {false, "sfa:y=\"760\"", "Sheet 1"}};
    for (const Case& c : cases) {
        CTextPage one, two;
        one.m_layout = two.m_layout = filtertest::Rect(0, 0, 612, 792);
        // Page 1's lowest bottom is 700; page 2's picture stands at y = 50.
        one.m_lstImages.push_back(PictureAt(m_dir + "/a.jpg", 10, 600, 100, 1));
        one.m_lstImages.push_back(PictureAt(m_dir + "/a.jpg", 10, 100, 50, 2));
        two.m_lstImages.push_back(PictureAt(m_dir + "/a.jpg", 10, 50, 30, 1));
        NumbersConvertOption option;
        option.bSheetPerPage = c.sheetPerPage;
        m_writer.InitNumbersConvert(2, ftNumbers, Utf8ToWide(m_dir + "/out.numbers"), L"", Utf8ToWide(m_dir + "/tmp/"),
                                    filtertest::FakeMeasure, option);
        m_writer.WritePage(one, 1, true);
        m_writer.WritePage(two, 2, true);
        ASSERT_TRUE(m_writer.WritePagesFile(Utf8ToWide(m_dir)));
        m_writer.Close();
        std::string xml, listing;
        testsupport::Shell("unzip -p " + testsupport::Quote(m_dir + "/out.numbers") + " index.xml", &xml);
        testsupport::Shell("unzip -Z1 " + testsupport::Quote(m_dir + "/out.numbers"), &listing);
        // The numbering does not start again with page 2, whose picture becomes picture-2. All
        // three come from the same a.jpg, and each still gets its own entry.
        EXPECT_EQ(listing, "index.xml\npicture-0.jpeg\npicture-1.jpeg\npicture-2.jpeg\n");
        // The first drawable of the job has geometry 21, the number at which the writer starts
        // counting them.
        EXPECT_TRUE(Has(Utf8ToWide(Media(xml, 0)), L"sf:geometry-21\"")) << c.sheetPerPage;
        EXPECT_TRUE(Has(Utf8ToWide(Media(xml, 1)), L"sfa:y=\"100\"")) << c.sheetPerPage;
        EXPECT_TRUE(Has(Utf8ToWide(Media(xml, 2)), Utf8ToWide(c.thirdY))) << c.sheetPerPage;
        EXPECT_NE(xml.find(std::string("ls:workspace-name=\"") + c.sheets + "\""), std::string::npos);
        EXPECT_EQ(xml.find("ls:workspace-name=\"Sheet 3\""), std::string::npos);
        testsupport::Shell("rm -f " + testsupport::Quote(m_dir + "/out.numbers"));
    }
}

TEST_F(CNumbersWriterJobTest, OptionsChooseTablesTextBoxesPicturesAndShapes) {
    testsupport::Shell("printf JPEG > " + testsupport::Quote(m_dir + "/a.jpg"));
    // tableOption 0 (tables only), 2 (tables and text) and 1 (everything).
    struct Case {
        bool text, graphics;
    } cases[] = {{false, false}, {true, false}, {true, true}};
    for (const Case& c : cases) {
        CTextPage page;
        page.m_layout = filtertest::Rect(0, 0, 612, 792);
        page.m_lstTexts.push_back(filtertest::CapturedFlow({filtertest::Word(L"words", 20, 20, 30, 10)}));
        auto* flow = new CTextLine(CTextBase::emFlow);
        flow->m_lstChildren.push_back(TableAt(20, 200, 40));
        page.m_lstTexts.push_back(flow);
        page.m_lstImages.push_back(PictureAt(m_dir + "/a.jpg", 300, 300, 40));
        auto* shape = new CGraphicsLine;
        auto* line = new CLineObject;
        line->m_ptStart = {300, 500};
        line->m_ptEnd = {400, 500};
        line->m_color = CColor(0, 0, 0, 255);
        line->m_bStroked = true;
        line->m_width = 1;
        shape->m_vecLines.push_back(line);
        // The box of a horizontal line has height 0. The path is measured from the box corner, so
        // 300 to 400 at y = 500 becomes M 0 0 L 100 0, the text searched for below.
        shape->m_layout = filtertest::Rect(300, 500, 100, 0);
        page.m_vecGraphics.push_back(shape);
        NumbersConvertOption option;
        option.bText = c.text;
        option.bGraphics = c.graphics;
        m_writer.InitNumbersConvert(1, ftNumbers, Utf8ToWide(m_dir + "/out.numbers"), L"", Utf8ToWide(m_dir + "/tmp/"),
                                    filtertest::FakeMeasure, option);
        m_writer.WritePage(page, 1, true);
        ASSERT_TRUE(m_writer.WritePagesFile(Utf8ToWide(m_dir)));
        m_writer.Close();
        std::string xml;
        testsupport::Shell("unzip -p " + testsupport::Quote(m_dir + "/out.numbers") + " index.xml", &xml);
        // The prototypes block is the same in every package. Cutting the text off in front of it
        // makes sure that the searches are answered by the page's own elements.
        const std::wstring doc = Utf8ToWide(xml.substr(0, xml.find("<ls:tabular-prototypes")));
        EXPECT_TRUE(Has(doc, L"<sf:tabular-info ")) << c.text << c.graphics;
        // Text decides about the words alone; graphics decides about the picture and the drawn
        // line together. The table is written in all three cases.
        EXPECT_EQ(Has(doc, L"words</sf:span>"), c.text) << c.text << c.graphics;
        EXPECT_EQ(Has(doc, L"<sf:media "), c.graphics) << c.text << c.graphics;
        EXPECT_EQ(Has(doc, L"sf:path=\"picture-0.jpeg\""), c.graphics) << c.text << c.graphics;
        EXPECT_EQ(Has(doc, L"sfa:path=\"M 0 0 L 100 0\""), c.graphics) << c.text << c.graphics;
        testsupport::Shell("rm -f " + testsupport::Quote(m_dir + "/out.numbers"));
    }
}

TEST(CNumbersGraphicsHelperTest, APointIsALineToItselfFromTheBoxCorner) {
    CGraphicsLine shape;
    shape.m_layout = filtertest::Rect(100, 50, 0, 0);
    auto* line = new CLineObject;
    // All four points are the same, so the line has no length. Its point is measured from the box
    // corner, 150 - 100 = 50 and 80 - 50 = 30, and the path runs there from 0 0 instead of coming
    // out empty.
    line->m_ptStart = line->m_ptEnd = line->m_ptCtrl1 = line->m_ptCtrl2 = {150, 80};
    line->m_color = CColor(0, 0, 0, 255);
    shape.m_vecLines.push_back(line);
    EXPECT_EQ(CNumbersGraphicsHelper().GetGraphicsPath(shape), L"M 0 0 L 50 30");
    // A shape without lines gives no object, and its path is an empty string.
    CGraphicsLine none;
    EXPECT_FALSE(CNumbersGraphicsHelper().IsShouldCreateGraphicObj(none));
    EXPECT_EQ(CNumbersGraphicsHelper().GetGraphicsPath(none), L"");
}
