/*
 * Builds the style XML of a Numbers document: character, paragraph, graphic, table cell and border
 * styles, plus the fixed blocks that surround them. Character, line and blank-line styles are
 * looked up in lists held by the object; a match gives back the earlier name and no XML, while a
 * new format is recorded and its XML handed out with a new name. Names come from list positions,
 * so one object has to serve a whole style sheet, and the caller has to store the XML the first
 * time it appears. The remaining builders record nothing and take their names or numbers from the
 * caller.
 */
#include "NumbersLib/NumbersGenerate/NumbersStyleSheetHelper.h"

#include "Common/CommonFunction.h"
#include "Common/GroupedNumber.h"

namespace nsNumbersWriter {

// Fixed text handed out by the getters at the end. A const object at namespace scope is otherwise
// private to its source file, so extern is what ties these names to definitions elsewhere.
extern const wchar_t* const kNumbersDefaultStyles;
extern const wchar_t* const kNumbersTableStyle;
extern const wchar_t* const kNumbersTablePrototypes;
extern const CPreparedPiece kNumbersStylesheetStart;
extern const CPreparedPiece kNumbersDocumentEnd;

namespace {

const wchar_t* const kRgb = L"sfa:calibrated-rgb-color-type";
const wchar_t* const kParagraphParent = L"graphic-textbox-paragraph-style-default";

std::wstring Num(float value) { return nsIWork::CXmlHelper::ConvertValueToWStrByWStream(value); }
// Turns a component from the 0 to 255 range into the 0 to 1 range: 51 becomes 0.2 and 255 becomes
// 1.
std::wstring Fraction(float component) { return Num(component / 255.0f); }

// Decides whether a recorded style can stand for a word. Sizes and shifts are compared exactly, so
// 10 and 10.01 make two styles. A field added here must also be copied in
// AppendCurWordCharacterStyle, or the record will hold a value that never came from its word.
bool SameFormat(const nsPDFData::CharacterInfo& info, const nsPDFData::CTextWord& w) {
    return info.m_fontName == RunFontName(w.m_font) && info.m_fontSize == w.m_font.m_size &&
           info.m_bBold == w.m_font.m_bBold && info.m_bItalic == w.m_font.m_bItalic &&
           info.m_bUnderline == w.m_font.m_bUnderline && info.m_bStrike == w.m_font.m_bStrike &&
           info.m_underlineColor == w.m_font.m_underlineColor && info.m_color == w.m_color &&
           info.m_underlineType == w.m_font.m_underlineType && info.m_strikeType == w.m_font.m_strikeType &&
           info.m_highlightColor == w.m_highlightColor && info.m_script == w.m_script &&
           info.m_scriptSize == w.m_scriptSize && info.m_baselineShift == w.m_baselineShift &&
           info.m_bSmallCaps == w.m_font.m_bSmallCaps;
}

// The run formatting of a character style, and of a number cell's paragraph
// style: bold, italic, strike and underline (not when plain), the font, its
// size cut to whole points, its colour and the highlight with its own alpha.
void AppendRunProperties(std::wstring& body, const nsPDFData::CTextWord& word, bool plain, bool strike, bool underline,
                         bool highlight, bool raised = false) {
    const nsPDFData::CFont& font = word.m_font;
    const nsPDFData::CColor& c = word.m_color;
    nsIWork::CStyleProperties::AppendFlagProperty(body, L"sf:bold", font.m_bBold);
    nsIWork::CStyleProperties::AppendFlagProperty(body, L"sf:italic", font.m_bItalic);
    // A plain run leaves both elements out altogether, which differs from writing them as false.
    if (!plain) {
        nsIWork::CStyleProperties::AppendFlagProperty(body, L"sf:strikethru", strike);
        nsIWork::CStyleProperties::AppendFlagProperty(body, L"sf:underline", underline);
    }
    // The font name goes into an attribute, so its special characters are escaped first. The size
    // loses its fraction and is not rounded: 10.9 is written as 10. Two words of size 10.2 and
    // 10.9 thus still get separate styles, though both say 10.
    nsIWork::CStyleProperties::AppendFontProperties(body, ConvertSpecialCharForAttribute(RunFontName(font)),
                                                    ConvertIntToWstring(TruncToInt(nsIWork::CStyleProperties::RunSize(word, raised)), 10),
                                                    static_cast<float>(c.r), static_cast<float>(c.g),
                                                    static_cast<float>(c.b), static_cast<float>(c.a));
    nsIWork::CStyleProperties::AppendRaisedProperties(body, word, raised);
    nsIWork::CStyleProperties::AppendSmallCapsProperty(body, word);
    if (highlight) nsIWork::CStyleProperties::AppendTextBackground(body, word.m_highlightColor, true);
}

}  // namespace

// Changes the word in place to unmarked 10 pt black text with no link. The font name, small caps,
// script and baseline shift stay as they were, so a caller that wants those gone has to start from
// a fresh word.
void ResetWordAttributes(nsPDFData::CTextWord& w) {
    w.m_font.m_bBold = w.m_font.m_bItalic = w.m_font.m_bUnderline = w.m_font.m_bStrike = false;
    w.m_font.m_size = 10;
    w.m_font.m_underlineType = w.m_font.m_strikeType = 0;
    w.m_font.m_underlineColor = nsPDFData::CColor(0, 0, 0, 1);
    w.m_highlightColor = nsPDFData::CColor(0, 0, 0, 1);
    w.m_color = nsPDFData::CColor(0, 0, 0, 1);
    w.m_bHighlight = false;
    w.m_hyperLink.m_linkType = -1;
    w.m_hyperLink.m_target.clear();
}

// --- Character styles ---------------------------------------------------------

std::wstring CNumbersStyleSheetHelepr::GetCurWordCharacterInfoName(const nsPDFData::CTextWord& word, std::wstring& xml) {
    // Cleared first because the append below adds nothing when the style already exists; an empty
    // xml then tells the caller there is nothing new to store.
    xml.clear();
    return AppendCurWordCharacterStyle(xml, word);
}

// Returns the name of the word's style and appends its XML to out only when the format is new. On
// a match out stays untouched, so one buffer can gather the styles of many words.
std::wstring CNumbersStyleSheetHelepr::AppendCurWordCharacterStyle(std::wstring& out, const nsPDFData::CTextWord& word) {
    for (size_t i = 0; i < m_vecCharacterInfo.size(); ++i) {
        if (SameFormat(*m_vecCharacterInfo[i], word)) {
            // The number is the list position plus 33, so the first entry is
            // character-new-style-33. Removing or reordering entries would make names already used
            // in the text point at other formats.
            return L"character-new-style-" + ConvertIntToWstring(static_cast<long>(i) + 33, 10);
        }
    }
    auto info = std::make_unique<nsPDFData::CharacterInfo>();
    info->m_fontName = RunFontName(word.m_font);
    info->m_fontSize = word.m_font.m_size;
    info->m_bBold = word.m_font.m_bBold;
    info->m_bItalic = word.m_font.m_bItalic;
    info->m_bStrike = word.m_font.m_bStrike;
    info->m_bUnderline = word.m_font.m_bUnderline;
    info->m_underlineColor = word.m_font.m_underlineColor;
    info->m_color = word.m_color;
    info->m_underlineType = word.m_font.m_underlineType;
    info->m_strikeType = word.m_font.m_strikeType;
    info->m_highlightColor = word.m_highlightColor;
    info->m_script = word.m_script;
    info->m_scriptSize = word.m_scriptSize;
    info->m_baselineShift = word.m_baselineShift;
    info->m_bSmallCaps = word.m_font.m_bSmallCaps;
    m_vecCharacterInfo.push_back(std::move(info));
    // The entry is already in the list, so its size is one more than its position: size plus 32
    // here equals position plus 33 in the search above.
    const std::wstring name =
        L"character-new-style-" + ConvertIntToWstring(static_cast<long>(m_vecCharacterInfo.size()) + 32, 10);
    AppendCharacterStyleStr(out, word, name, false, false, false, false, true);
    return name;
}

// Writes a style under the caller's name without searching or recording it. Keeping that name
// unique is up to the caller.
std::wstring CNumbersStyleSheetHelepr::GetCharacterStyleStr(const nsPDFData::CTextWord& word, const std::wstring& name,
                                                            bool first, bool noHighlight, bool noUnderline,
                                                            bool noStrike) const {
    std::wstring xml;
    AppendCharacterStyleStr(xml, word, name, first, noHighlight, noUnderline, noStrike);
    return xml;
}

void CNumbersStyleSheetHelepr::AppendCharacterStyleStr(std::wstring& xml, const nsPDFData::CTextWord& word,
                                                       const std::wstring& name, bool first, bool noHighlight,
                                                       bool noUnderline, bool noStrike, bool raised) const {
    const nsPDFData::CFont& font = word.m_font;
    // A first run drops strike, underline and highlight whatever the word says; otherwise each one
    // can be switched off by its own flag.
    const bool strike = !first && font.m_bStrike && !noStrike, underline = !first && font.m_bUnderline && !noUnderline;
    const bool highlight = !first && word.m_bHighlight && !noHighlight;
    // The key has to cover everything the body below depends on, which is why the effective
    // strike, underline and highlight go in and not the word's raw flags. A new property in the
    // body needs a matching part in the key, or different formats could share one body.
    StartCharacterStyleKey(RunFontName(font), {font.m_bBold, font.m_bItalic, first, strike, underline}, word, highlight);
    AppendRaisedKey(m_styleKey, word, raised);
    AppendSmallCapsKey(m_styleKey, word);
    const std::wstring& kept = KeptStyleBody([&](std::wstring& body) {
        // The body begins by closing the quote and the tag that the lines below leave open after
        // the name. The name stays out of the body, so one body can serve styles with different
        // names.
        body += L"\"><sf:property-map>";
        AppendRunProperties(body, word, first, strike, underline, highlight, raised);
        body += L"</sf:property-map></sf:characterstyle>";
    });
    xml += L"<sf:characterstyle sf:parent-ident=\"character-style-null\" sfa:ID=\"";
    xml += name;
    xml += kept;
}

// --- Paragraph styles ---------------------------------------------------------

std::wstring CNumbersStyleSheetHelepr::GetCurLineStyleNameStr(float lineSpacing, std::wstring& xml,
                                                              const std::vector<float>& tabs, int& tabsNumber) {
    // Only a line without tabs looks for an earlier style. The list records whether an entry has
    // tabs but not where they stand, so a line with tabs gets a new style each time.
    if (tabs.empty()) {
        for (size_t i = 0; i < m_vecLineSpacing.size(); ++i) {
            if (!m_vecLineHasTabs[i] && m_vecLineSpacing[i] == lineSpacing) {
                xml.clear();
                return L"paragraph-new-style-" + ConvertIntToWstring(static_cast<long>(i) + 33, 10);
            }
        }
    }
    // Both lists must grow together, since one index reads both. Lines with tabs use up numbers
    // too: spacing 12, then 12 with tabs, then 14 give 33, 34 and 35, and a later plain 12 gets 33
    // again.
    m_vecLineSpacing.push_back(lineSpacing);
    m_vecLineHasTabs.push_back(!tabs.empty());
    const std::wstring name =
        L"paragraph-new-style-" + ConvertIntToWstring(static_cast<long>(m_vecLineSpacing.size()) + 32, 10);
    std::wstring map = CreateLineSpacingStr(Num(lineSpacing), L"absolute");
    if (!tabs.empty()) {
        std::wstring stops;
        for (float pos : tabs)
            stops += m_xml.GetNodeWithAttriWStr(true, L"sf:tabstop", L"sf:pos", Num(pos), L"sf:align", L"left");
        std::wstring set = m_xml.GetNodeWithAttriWStr(false, L"sf:tabs", L"sfa:ID",
                                                      L"sf:tabs-new-" + ConvertIntToWstring(tabsNumber, 10));
        m_xml.CombineWStr(set, stops, L"</");
        map += m_xml.GetNodeWithContentWStr(L"sf:tabs", set);
        map += m_xml.GetNodeWithContentWStr(L"sf:defaultTabStops", CreateNumberStr(L"36", L"f"));
        // The counter belongs to the caller and moves on only when a tab set was written, which
        // keeps the IDs of the sets apart across calls.
        ++tabsNumber;
    }
    xml = CreateStyleStr(L"sf:paragraphstyle", kParagraphParent, name, map);
    return name;
}

// Blank lines have their own list and name prefix, numbered from 1 and not from 33. As with text
// lines, xml comes back empty when the spacing is already known.
std::wstring CNumbersStyleSheetHelepr::GetEmptyLineStyleNameStr(float lineSpacing, std::wstring& xml) {
    for (size_t i = 0; i < m_vecEmptyLineSpacing.size(); ++i) {
        if (m_vecEmptyLineSpacing[i] == lineSpacing) {
            xml.clear();
            return L"paragraph-empty-new-style-" + ConvertIntToWstring(static_cast<long>(i) + 1, 10);
        }
    }
    m_vecEmptyLineSpacing.push_back(lineSpacing);
    const std::wstring name =
        L"paragraph-empty-new-style-" + ConvertIntToWstring(static_cast<long>(m_vecEmptyLineSpacing.size()), 10);
    xml = GetEmptyLineStyleStr(lineSpacing, name);
    return name;
}

std::wstring CNumbersStyleSheetHelepr::GetEmptyLineStyleStr(float lineSpacing, const std::wstring& name) const {
    return CreateStyleStr(L"sf:paragraphstyle", kParagraphParent, name,
                          CreateLineSpacingStr(Num(lineSpacing), L"absolute"));
}

std::wstring CNumbersStyleSheetHelepr::GetTxtFormatToNumStyleStr(const nsPDFData::CTextWord& word,
                                                                 const std::wstring& name, bool keep) const {
    // The word's own character style, highlight included; without kept
    // attributes the number is plain 10 pt black, as text is.
    nsPDFData::CTextWord plain;
    // A pointer avoids copying the word when its attributes are kept. The plain word is declared
    // outside the branch because shown still points at it when the style is written.
    const nsPDFData::CTextWord* shown = &word;
    if (!keep) {
        // Only the font is taken over, so script, baseline shift and the like are those of a new
        // word; the reset then clears the font's own marks and size.
        plain.m_font = word.m_font;
        ResetWordAttributes(plain);
        shown = &plain;
    }
    std::wstring map;
    AppendRunProperties(map, *shown, false, shown->m_font.m_bStrike, shown->m_font.m_bUnderline, shown->m_bHighlight);
    return CreateStyleStr(L"sf:paragraphstyle", kParagraphParent, name, map);
}

// --- Graphic styles -----------------------------------------------------------

// A Numbers text box stands where the page has its text: no padding and no
// wrap margin, where the default style's 4 pt padding would move every word
// right and down and let a full line wrap.
std::wstring CNumbersStyleSheetHelepr::GetTextBoxStyleStr() const {
    // Names and values are paired by position, and the count of 4 passed below has to match both
    // arrays.
    const std::wstring names[] = {L"sf:bottom", L"sf:left", L"sf:right", L"sf:top"};
    const std::wstring values[] = {L"0", L"0", L"0", L"0"};
    return CreateTextBoxStyleStr(
        RegularWrapStr(),
        m_xml.GetNodeWithContentWStr(L"sf:padding", m_xml.GetNodeWithAttriWStr(true, 4, L"sf:padding", names, values)));
}

std::wstring CNumbersStyleSheetHelepr::GetImageStyle() const { return CreateImageStyleStr(RegularWrapStr()); }

// Text boxes and images share this wrap, so a change here affects both.
std::wstring CNumbersStyleSheetHelepr::RegularWrapStr() const {
    return CreateExternalTextWrapStr(L"regular", L"false", L"both", L"aligned", L"directional", L"0", L"0");
}

std::wstring CNumbersStyleSheetHelepr::GetGraphicsStyle(float strokeWidth, float strokeR, float strokeG, float strokeB,
                                                        float fillR, float fillG, float fillB, int dashType,
                                                        std::wstring& id, int shapeNumber, bool filled,
                                                        bool stroked) const {
    // The id is an output, set here from the caller's shape number: 7 gives shape-style-7. Two
    // shapes with the same number would share an ID.
    id = L"shape-style-" + ConvertIntToWstring(shapeNumber, 10);
    return CreateShapeStyleStr(id, strokeWidth, strokeR, strokeG, strokeB, fillR, fillG, fillB, dashType, filled,
                               stroked, m_xml.GetNodeWithContentWStr(L"sf:fill", CreateNullStr()));
}

// --- Table styles -------------------------------------------------------------

std::wstring CNumbersStyleSheetHelepr::GetTableCellStyle(const std::wstring& name, bool fill, float r, float g, float b,
                                                         float a, bool number, int table, int cell,
                                                         const std::wstring& numberStyle, int groupedDecimals) const {
    // A near-white fill (every component above 250) is no fill.
    const bool shown = fill && !(r > 250 && g > 250 && b > 250);
    // The limit is strict: 251, 251, 251 gets the null fill, while 250, 255, 255 is still painted.
    // The alpha is divided by 255 like the colours, so an opaque fill needs 255 here, not 1.
    std::wstring map = m_xml.GetNodeWithContentWStr(
        L"sf:fill", shown ? CreateColorStr(kRgb, Fraction(r), Fraction(g), Fraction(b), Fraction(a)) : CreateNullStr());
    if (number) {
        const std::wstring names[] = {L"sf:custom",
                                      L"sf:format-currency-code",
                                      L"sf:format-decimal-places",
                                      L"sf:format-fraction-accuracy",
                                      L"sf:format-name",
                                      L"sf:format-negative-style",
                                      L"sf:format-show-thousands-separator",
                                      L"sf:format-string",
                                      L"sf:format-type",
                                      L"sf:format-use-accounting-style",
                                      L"sf:last-digit-index",
                                      L"sfa:ID"};
        // A negative count means the number has no grouped format of its own: the fixed pattern
        // and 0 decimal places are used. With 0 or more, the count sets both the decimal places
        // and the format code.
        const bool grouped = groupedDecimals >= 0;
        // Entries follow the order of the names above, twelve in each, so an attribute has to be
        // added or removed in both arrays and in the count below. The ID joins table and cell with
        // a dash, so table 1 cell 23 and table 12 cell 3 stay distinct.
        const std::wstring values[] = {L"true", L"USD", grouped ? ConvertIntToWstring(groupedDecimals, 10) : L"0", L"-3",
                                       L"Custom Format", L"0", L"true",
                                       grouped ? nsGroupedNumber::GroupedFormatCode(groupedDecimals) : L"#,###.##", L"0",
                                       L"false", L"3",
                                       L"sf:number-format-" + ConvertIntToWstring(table, 10) + L"-" +
                                           ConvertIntToWstring(cell, 10)};
        map += m_xml.GetNodeWithContentWStr(L"sf:SFTCellStylePropertyNumberFormat",
                                            m_xml.GetNodeWithAttriWStr(true, 12, L"sf:number-format", names, values));
    }
    map += m_xml.GetNodeWithContentWStr(L"sf:SFTCellStylePropertyLayoutStyle",
                                        CreateRefStr(L"sf:layoutstyle-ref", L"sf:layoutstyle-4"));
    // Only number cells refer to a paragraph style, since that is where their font and colour come
    // from; numberStyle has to be the name of a style that is in the sheet, such as one built by
    // GetTxtFormatToNumStyleStr.
    if (number)
        map += m_xml.GetNodeWithContentWStr(L"sf:SFTCellStylePropertyParagraphStyle",
                                            CreateRefStr(L"sf:paragraphstyle-ref", numberStyle));
    return CreateStyleStr(L"sf:cell-style", L"tabular-default-body-cell-style-id", name, map);
}

// Picks the colour in three steps. With all components at 180 or more the line turns black and its
// own alpha is ignored; pure black keeps its alpha; anything else keeps its colour, so 179, 255,
// 255 is written as it is.
std::wstring CNumbersStyleSheetHelepr::GetTableBorderStyle(float r, float g, float b, float a, float width, int dashType,
                                                           const std::wstring& name) const {
    std::wstring color;
    if (r >= 180 && g >= 180 && b >= 180)
        color = CreateWhiteColorStr(L"0", L"1");  // a light line is drawn opaque black
    else if (r == 0 && g == 0 && b == 0)
        color = CreateWhiteColorStr(L"0", Fraction(a));
    else
        color = CreateColorStr(kRgb, Fraction(r), Fraction(g), Fraction(b), Fraction(a));
    std::wstring pattern = CreateDashTypePatternStr(dashType);
    // Reached only when the dash type yields no pattern of its own. An alpha of 0 then gives an
    // empty pattern, which keeps an invisible border from being drawn as a solid line.
    if (pattern.empty()) pattern = CreatePatternStr(L"0", a != 0 ? L"solid" : L"empty");
    std::wstring stroke = CreateStrokeStr(L"4", Num(width), dashType == 2 ? L"round" : L"butt", L"miter");
    m_xml.CombineWStr(stroke, color + pattern, L"</");
    return CreateStyleStr(L"sf:vector-style", L"tabular-default-border-vector-style-id", name,
                          m_xml.GetNodeWithContentWStr(L"sf:SFTStrokeProperty", stroke));
}

// The four getters from here on build a new string from the fixed text at each call, so a caller
// that needs one repeatedly does better to keep it.
std::wstring CNumbersStyleSheetHelepr::GetXmlDefaultSheetStyleDefaultStyleStr() const { return kNumbersDefaultStyles; }
std::wstring CNumbersStyleSheetHelepr::GetDefaultStyleStr() const { return GetXmlDefaultSheetStyleDefaultStyleStr(); }
std::wstring CNumbersStyleSheetHelepr::GetXmlTableStyleStr() const { return kNumbersTableStyle; }
std::wstring CNumbersStyleSheetHelepr::GetXmlDefaultSectionType() const { return kNumbersTablePrototypes; }
// These two return references to objects that last as long as the program, so nothing is copied
// and the caller must not free them.
const CPreparedPiece& CNumbersStyleSheetHelepr::GetStylesheetStart() const { return kNumbersStylesheetStart; }
const CPreparedPiece& CNumbersStyleSheetHelepr::GetDocumentEnd() const { return kNumbersDocumentEnd; }

}  // namespace nsNumbersWriter
