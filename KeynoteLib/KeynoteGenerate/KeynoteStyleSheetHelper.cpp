#include "KeynoteLib/KeynoteGenerate/KeynoteStyleSheetHelper.h"

#include "Common/CommonFunction.h"
#include "KeynoteLib/KeynoteGenerate/KeynoteTextHelper.h"

namespace nsKeynoteWriter {

namespace {

const wchar_t* const kRgb = L"sfa:calibrated-rgb-color-type";

std::wstring Num(float v) { return nsIWork::CXmlHelper::ConvertValueToWStrByWStream(v); }
std::wstring N(int v) { return nsIWork::CXmlHelper::ConvertValueToWStrByWStream(v); }
std::wstring Fraction(float component) { return Num(component / 255.0f); }

std::wstring Style(const std::wstring& element, const std::wstring& id, const std::wstring& ident,
                   const std::wstring& parent, const std::wstring& map) {
    std::wstring text = L"<" + element + L" sfa:ID=\"" + id + L"\"";
    if (!ident.empty()) text += L" sf:ident=\"" + ident + L"\"";
    if (!parent.empty()) text += L" sf:parent-ident=\"" + parent + L"\"";
    text += map.empty() ? L"><sf:property-map/>" : L"><sf:property-map>" + map + L"</sf:property-map>";
    return text + L"</" + element + L">";
}

}  // namespace

std::wstring CKeynoteStyleSheetHelepr::GetSlideStyleSheetAndStyleRef(const std::wstring& styles, int sheet,
                                                                     int slide) const {
    return L"<key:stylesheet sfa:ID=\"SFSStylesheet-" + N(sheet) + L"\">" + GetSlideDefaultStyle(slide) +
           L"<sf:anon-styles>" + GetSlideDefaultAnonStyle(slide) + styles +
           L"</sf:anon-styles><sf:parent-ref sfa:IDREF=\"SFSStylesheet-4\"/></key:stylesheet>"
           L"<key:style-ref sfa:IDREF=\"BGSlideStyle-" + N(slide) + L"-14\"/>";
}

std::wstring CKeynoteStyleSheetHelepr::GetSlideDefaultStyle(int slide) const {
    const std::wstring s = N(slide) + L"-";
    const std::wstring hidden = L"<sf:number sfa:number=\"0\" sfa:type=\"c\"/>";
    std::wstring text = L"<sf:styles>";
    text += Style(L"key:slide-style", L"BGSlideStyle-" + s + L"14", L"slideStyleID", L"slideStyleID",
                  L"<key:titlePlaceholderVisibility>" + hidden + L"</key:titlePlaceholderVisibility>"
                  L"<key:bodyPlaceholderVisibility>" + hidden + L"</key:bodyPlaceholderVisibility>");
    const wchar_t* const placeholders[] = {L"titlePlaceholderStyleID", L"bodyPlaceholderStyleID",
                                           L"slideNumberPlaceholderStyleID", L"objectPlaceholderStyleID"};
    for (int i = 0; i < 4; ++i)
        text += Style(L"key:placeholder-style", L"BGPlaceholderStyle-" + s + N(56 + i), placeholders[i],
                      placeholders[i], L"");
    text += Style(L"sf:paragraphstyle", L"SFWPParagraphStyle-" + s + L"389", L"kBGObjectPlaceholderParagraphStyleID",
                  L"kBGObjectPlaceholderParagraphStyleID", L"");
    text += Style(L"sf:layoutstyle", L"SFWPLayoutStyle-" + s + L"254", L"kBGObjectPlaceholderLayoutStyleID",
                  L"kBGObjectPlaceholderLayoutStyleID", L"");
    text += Style(L"sf:paragraphstyle", L"SFWPParagraphStyle-" + s + L"390",
                  L"kBGSlideNumberPlaceholderParagraphStyleID", L"kBGSlideNumberPlaceholderParagraphStyleID", L"");
    text += Style(L"sf:layoutstyle", L"SFWPLayoutStyle-" + s + L"255", L"kBGSlideNumberPlaceholderLayoutStyleID",
                  L"kBGSlideNumberPlaceholderLayoutStyleID", L"");
    text += Style(L"sf:layoutstyle", L"SFWPLayoutStyle-" + s + L"253", L"layout-style-default", L"", L"");
    text += Style(L"sf:paragraphstyle", L"SFWPParagraphStyle-" + s + L"391", L"paragraph-style-default", L"", L"");
    text += Style(L"sf:characterstyle", L"SFWPCharacterStyle-" + s + L"37", L"character-style-null", L"", L"");
    text += Style(L"sf:liststyle", L"SFWPListStyle-" + s + L"34", L"list-style-default", L"", L"");
    return text + L"</sf:styles>";
}

std::wstring CKeynoteStyleSheetHelepr::GetSlideDefaultAnonStyle(int slide) const {
    const std::wstring s = N(slide) + L"-";
    return Style(L"sf:paragraphstyle", L"SFWPParagraphStyle-" + s + L"386", L"", L"level1HeadlineParagraphStyleID", L"") +
           Style(L"sf:paragraphstyle", L"SFWPParagraphStyle-" + s + L"387", L"", L"titleHeadlineParagraphStyleID", L"") +
           Style(L"sf:layoutstyle", L"SFWPLayoutStyle-" + s + L"273", L"", L"titlePlaceholderLayoutStyleID", L"") +
           Style(L"sf:paragraphstyle", L"SFWPParagraphStyle-" + s + L"388", L"", L"slideNotesParagraphStyleID", L"") +
           Style(L"sf:layoutstyle", L"SFWPLayoutStyle-" + s + L"274", L"", L"bodyPlaceholderLayoutStyleID", L"") +
           Style(L"sf:layoutstyle", L"SFWPLayoutStyle-" + s + L"258", L"", L"textboxLayoutStyleID",
                 L"<sf:verticalAlignment/><sf:padding/>") +
           Style(L"sf:graphic-style", L"SFDGraphicStyle-" + s + L"57", L"", L"textboxStyleID", L"");
}

std::wstring CKeynoteStyleSheetHelepr::GetCurWordCharacterInfoName(const nsPDFData::CTextWord& word,
                                                                   std::wstring& xml, int slide) {
    const nsPDFData::CFont& f = word.m_font;
    auto c = [](const nsPDFData::CColor& k) {
        return Num(static_cast<float>(k.r)) + L"," + Num(static_cast<float>(k.g)) + L"," + Num(static_cast<float>(k.b)) +
               L"," + Num(static_cast<float>(k.a));
    };
    const std::wstring key = f.m_faceName + L"|" + N(f.m_bBold) + N(f.m_bItalic) + N(f.m_bUnderline) + N(f.m_bStrike) +
                             L"|" + Num(f.m_size) + L"|" + c(word.m_color) + L"|" + c(f.m_underlineColor) + L"|" +
                             N(f.m_underlineType) + N(f.m_strikeType) + L"|" +
                             (word.m_bHighlight ? c(word.m_highlightColor) : L"");
    size_t i = 0;
    while (i < m_vecCharacterKeys.size() && m_vecCharacterKeys[i] != key) ++i;
    const std::wstring name = L"character-new-style-" + N(static_cast<int>(i) + 33) + L"-page-" + N(slide);
    if (i < m_vecCharacterKeys.size()) {
        xml.clear();
    } else {
        m_vecCharacterKeys.push_back(key);
        xml = GetCharacterStyleStr(word, name, false, false, false, false);
    }
    return name;
}

std::wstring CKeynoteStyleSheetHelepr::GetCharacterStyleStr(const nsPDFData::CTextWord& word,
                                                            const std::wstring& name, bool plain,
                                                            bool highlightDiffers, bool underlineDiffers,
                                                            bool strikeDiffers) const {
    const nsPDFData::CFont& font = word.m_font;
    std::wstring map = CreateBoldOrItalicOrStrikeOrUnderLineStr(L"sf:bold", font.m_bBold ? L"1" : L"0", L"c") +
                       CreateBoldOrItalicOrStrikeOrUnderLineStr(L"sf:italic", font.m_bItalic ? L"1" : L"0", L"c");
    if (!plain) {
        map += CreateBoldOrItalicOrStrikeOrUnderLineStr(L"sf:strikethru",
                                                        font.m_bStrike && !strikeDiffers ? L"1" : L"0", L"c");
        map += CreateBoldOrItalicOrStrikeOrUnderLineStr(L"sf:underline",
                                                        font.m_bUnderline && !underlineDiffers ? L"1" : L"0", L"c");
    }
    map += CreateFontName(ConvertSpecialCharForAttribute(KeynoteFontName(font.m_faceName)));
    map += CreateFontSize(Num(font.m_size), L"f");
    map += CreateFontColor(kRgb, static_cast<float>(word.m_color.r), static_cast<float>(word.m_color.g),
                           static_cast<float>(word.m_color.b), 1.0f);
    if (!plain && word.m_bHighlight && !highlightDiffers) {
        const nsPDFData::CColor& h = word.m_highlightColor;
        map += m_xml.GetNodeWithContentWStr(
            L"sf:textBackground", CreateColorStr(kRgb, Fraction(static_cast<float>(h.r)),
                                                 Fraction(static_cast<float>(h.g)), Fraction(static_cast<float>(h.b)), L"1"));
    }
    return Style(L"sf:characterstyle", name, L"", L"character-style-null", map);
}

std::wstring CKeynoteStyleSheetHelepr::GetCurLineStyleNameStr(float height, std::wstring& xml,
                                                              const std::vector<float>& tabs, int& counter,
                                                              bool inTextBox, int slide) {
    if (tabs.empty()) {
        for (size_t i = 0; i < m_vecLineHeights.size(); ++i) {
            if (m_vecLineHeights[i] == height) {
                xml.clear();
                return L"paragraph-new-style-" + N(static_cast<int>(i) + 33) + L"-page-" + N(slide);
            }
        }
    }
    m_vecLineHeights.push_back(height);
    const std::wstring name =
        L"paragraph-new-style-" + N(static_cast<int>(m_vecLineHeights.size()) + 32) + L"-page-" + N(slide);
    std::wstring map = CreateLineSpacingStr(Num(height), L"absolute", slide);
    if (!tabs.empty()) {
        std::wstring stops;
        for (float pos : tabs)
            stops += m_xml.GetNodeWithAttriWStr(true, L"sf:tabstop", L"sf:pos", Num(pos), L"sf:align", L"left");
        // Tab lists are numbered over the whole job: "sf:tabs-1", "sf:tabs-2", ...
        map += L"<sf:tabs><sf:tabs sfa:ID=\"sf:tabs-" + N(counter) + L"\">" + stops + L"</sf:tabs></sf:tabs>";
        ++counter;
        map += m_xml.GetNodeWithContentWStr(L"sf:defaultTabStops", CreateNumberStr(L"36", L"f"));
    }
    map += L"<sf:alignment/>";
    xml = Style(L"sf:paragraphstyle", name, L"",
                inTextBox ? L"textboxParagraphStyleID" : L"tabular-default-body-cell-paragraph-style-id", map);
    return name;
}

std::wstring CKeynoteStyleSheetHelepr::GetEmptyLineStyleNameStr(float height, std::wstring& xml, int slide) {
    for (size_t i = 0; i < m_vecEmptyLineHeights.size(); ++i) {
        if (m_vecEmptyLineHeights[i] == height) {
            xml.clear();
            return L"paragraph-empty-new-style-" + N(static_cast<int>(i) + 1) + L"-page-" + N(slide);
        }
    }
    m_vecEmptyLineHeights.push_back(height);
    const std::wstring name =
        L"paragraph-empty-new-style-" + N(static_cast<int>(m_vecEmptyLineHeights.size())) + L"-page-" + N(slide);
    xml = GetEmptyLineStyleStr(height, name, slide);
    return name;
}

std::wstring CKeynoteStyleSheetHelepr::GetEmptyLineStyleStr(float height, const std::wstring& name, int slide) {
    return Style(L"sf:paragraphstyle", name, L"", L"textboxParagraphStyleID",
                 CreateLineSpacingStr(Num(height), L"absolute", slide) + L"<sf:alignment/>");
}

std::wstring CKeynoteStyleSheetHelepr::GetImageStyle(int slide) const {
    return Style(L"sf:graphic-style", L"SFDGraphicStyle-" + N(slide) + L"-image", L"", L"imageStyleID", L"");
}

std::wstring CKeynoteStyleSheetHelepr::CreateLineSpacingStr(const std::wstring& amount, const std::wstring& mode,
                                                           int slide) {
    const std::wstring id = L"sf:linespacing-" + N(m_iLineSpacingNum++) + L"-page-" + N(slide);
    return m_xml.GetNodeWithContentWStr(
        L"sf:lineSpacing",
        m_xml.GetNodeWithAttriWStr(true, L"sf:linespacing", L"sfa:ID", id, L"sf:amt", amount, L"sf:mode", mode));
}

std::wstring CKeynoteStyleSheetHelepr::CreateNumberedStrokeStr(const std::wstring& width, const std::wstring& cap) {
    const std::wstring names[] = {L"sfa:ID", L"sf:miter-limit", L"sf:width", L"sf:cap", L"sf:join"};
    const std::wstring values[] = {L"sf:strok-" + N(m_iStrokeNum++), L"4", width, cap, L"miter"};
    return m_xml.GetNodeWithAttriWStr(false, 5, L"sf:stroke", names, values);
}

std::wstring CKeynoteStyleSheetHelepr::CreateNumberedPatternStr(const std::wstring& type,
                                                               const std::wstring* elements) {
    const std::wstring names[] = {L"sfa:ID", L"sf:phase", L"sf:type"};
    const std::wstring values[] = {L"sf:pattern-" + N(m_iPatternNum++), L"0", type};
    std::wstring outer = m_xml.GetNodeWithAttriWStr(false, 3, L"sf:pattern", names, values);
    m_xml.CombineWStr(outer,
                      elements ? m_xml.GetNodeWithContentWStr(L"sf:pattern", *elements) : m_xml.CreateSubNodeWStr(L"sf:pattern"),
                      L"</");
    return outer;
}

std::wstring CKeynoteStyleSheetHelepr::CreateDashPatternStr(int dashType) {
    if (dashType != 1 && dashType != 2) return CreateNumberedPatternStr(L"solid");
    const std::wstring first = dashType == 1 ? L"2" : L"0.0010000000474974513";
    const std::wstring elements = L"<sf:element sf:val=\"" + first + L"\"/><sf:element sf:val=\"2\"/>";
    return CreateNumberedPatternStr(L"pattern", &elements);
}

std::wstring CKeynoteStyleSheetHelepr::GetGraphicsStyle(float strokeWidth, float r, float g, float b, float fr,
                                                        float fg, float fb, int dashType, std::wstring& name,
                                                        int shapeNo, bool filled, bool stroked) {
    name = L"shape-style-" + N(shapeNo);
    std::wstring map = CreateExternalTextWrapStr(L"tight", L"false", L"both", L"aligned", L"directional", L"12", L"0.5") +
                       CreateOpacityStr(L"1", L"f") + m_xml.GetNodeWithContentWStr(L"sf:headLineEnd", CreateNullStr()) +
                       m_xml.GetNodeWithContentWStr(L"sf:tailLineEnd", CreateNullStr());
    // Near-white fills are the page's paper: dropped.
    if (!filled || (fr >= 250 && fg >= 250 && fb >= 250))
        map += m_xml.GetNodeWithContentWStr(L"sf:fill", CreateNullStr());
    else
        map += CreateFillColorStr(kRgb, Fraction(fr), Fraction(fg), Fraction(fb), L"1");
    std::wstring stroke = CreateNumberedStrokeStr(Num(strokeWidth), dashType == 2 ? L"round" : L"butt");
    // Light strokes (each component 180 or more) are not drawn.
    const bool drawn = stroked && (r < 180 || g < 180 || b < 180);
    const std::wstring pattern = drawn ? CreateDashPatternStr(dashType) : CreateNumberedPatternStr(L"empty");
    const std::wstring color = drawn ? CreateColorStr(kRgb, Fraction(r), Fraction(g), Fraction(b), L"1")
                                     : CreateWhiteColorStr(L"0", L"1");
    m_xml.CombineWStr(stroke, pattern + color, L"</");
    map += m_xml.GetNodeWithContentWStr(L"sf:stroke", stroke);
    return L"<sf:graphic-style sfa:ID=\"" + name + L"\">" + CreatePropertyMapStr(map) + L"</sf:graphic-style>";
}

std::wstring CKeynoteStyleSheetHelepr::GetXmlTableStyleStr(int slide) const {
    return Style(L"sf:tabular-style", L"SFTTableStyle-" + N(slide) + L"-15", L"", L"tabular-default-style-id", L"");
}

std::wstring CKeynoteStyleSheetHelepr::GetTableCellStyle(const std::wstring& name, bool fill, float r, float g,
                                                         float b, float a) const {
    // Above 250 in every component is white paper: no fill.
    const bool white = r > 250 && g > 250 && b > 250;
    const std::wstring fillValue = fill && !white
                                       ? CreateColorStr(kRgb, Fraction(r), Fraction(g), Fraction(b), Fraction(a))
                                       : CreateNullStr();
    return Style(L"sf:cell-style", name, L"", L"tabular-default-body-cell-style-id",
                 m_xml.GetNodeWithContentWStr(L"sf:fill", fillValue) +
                     m_xml.GetNodeWithContentWStr(L"sf:SFTCellTextWrapProperty", CreateNumberStr(L"0", L"c")));
}

std::wstring CKeynoteStyleSheetHelepr::GetTableBorderStyle(float r, float g, float b, float a, float width,
                                                           int dashType, const std::wstring& name) {
    std::wstring stroke = CreateNumberedStrokeStr(Num(width), dashType == 2 ? L"round" : L"butt");
    // Light borders (every component 180 or more) are drawn black; black
    // keeps its alpha.
    std::wstring color;
    if (r >= 180 && g >= 180 && b >= 180)
        color = CreateWhiteColorStr(L"0", L"1");
    else if (r == 0 && g == 0 && b == 0)
        color = CreateWhiteColorStr(L"0", Fraction(a));
    else
        color = CreateColorStr(kRgb, Fraction(r), Fraction(g), Fraction(b), Fraction(a));
    const std::wstring pattern = (dashType == 1 || dashType == 2) ? CreateDashPatternStr(dashType)
                                 : a == 0                         ? CreateNumberedPatternStr(L"empty")
                                                                  : CreateNumberedPatternStr(L"solid");
    m_xml.CombineWStr(stroke, color + pattern, L"</");
    return Style(L"sf:vector-style", name, L"", L"tabular-default-border-vector-style-id",
                 m_xml.GetNodeWithContentWStr(L"sf:SFTStrokeProperty", stroke));
}

}  // namespace nsKeynoteWriter
