/*
 * Builds the XML text of iWork style properties and nests it into whole styles. The Create methods
 * return text, small elements going into larger ones until CreateStyleStr wraps a property map in
 * a style with a parent and an id. The Append methods write straight to the end of a string the
 * caller holds, for character runs. Beside them, the key methods turn the same run attributes into
 * a compact key, so a property that is written must also be in the key. Shared state is the
 * optional ID counters, which advance as elements are made, and the key buffer m_styleKey.
 */
#include "IWorkLib/IWorkGenerate/StyleProperties.h"

#include <cstdint>
#include <cstring>

#include "Common/CommonFunction.h"

namespace nsIWork {

// The number arrives as finished text. The type letter must suit the property: the code below uses
// "f" for sizes, opacity and baseline shift, "i" for superscript and capitalization, and "c" for
// on/off flags.
std::wstring CStyleProperties::CreateNumberStr(const std::wstring& number, const std::wstring& type) const {
    return m_xml.GetNodeWithAttriWStr(true, L"sf:number", L"sfa:number", number, L"sfa:type", type);
}

std::wstring CStyleProperties::CreateStringStr(const std::wstring& text) const {
    return m_xml.GetNodeWithAttriWStr(true, L"sf:string", L"sfa:string", text);
}

// Stands for a property that is present but has no value, such as the line ends in
// CreateShapeStyleStr or an unset strike or underline colour.
std::wstring CStyleProperties::CreateNullStr() const { return m_xml.CreateSubNodeWStr(L"sf:null"); }

std::wstring CStyleProperties::CreateOpacityStr(const std::wstring& number, const std::wstring& type) const {
    return m_xml.GetNodeWithContentWStr(L"sf:opacity", CreateNumberStr(number, type));
}

// These properties differ only in the element's name, so the caller passes it; the name goes in
// unchecked.
std::wstring CStyleProperties::CreateBoldOrItalicOrStrikeOrUnderLineStr(const std::wstring& element,
                                                                        const std::wstring& number,
                                                                        const std::wstring& type) const {
    return m_xml.GetNodeWithContentWStr(element, CreateNumberStr(number, type));
}

std::wstring CStyleProperties::CreateFontName(const std::wstring& fontName) const {
    return m_xml.GetNodeWithContentWStr(L"sf:fontName", CreateStringStr(fontName));
}

std::wstring CStyleProperties::CreateFontSize(const std::wstring& number, const std::wstring& type) const {
    return m_xml.GetNodeWithContentWStr(L"sf:fontSize", CreateNumberStr(number, type));
}

std::wstring CStyleProperties::CreateIndentStr(float value, const std::wstring& type,
                                               const std::wstring& element) const {
    return m_xml.GetNodeWithContentWStr(element, CreateNumberStr(CXmlHelper::ConvertValueToWStrByWStream(value), type));
}

// The property element and the value element inside it differ only in the case of one letter,
// lineSpacing around linespacing. With a counter set, two calls with equal arguments give
// different text, because the ID moves on.
std::wstring CStyleProperties::CreateLineSpacingStr(const std::wstring& amount, const std::wstring& mode) const {
    if (!m_pLineSpacingNumber)
        return m_xml.GetNodeWithContentWStr(
            L"sf:lineSpacing", m_xml.GetNodeWithAttriWStr(true, L"sf:linespacing", L"sf:amt", amount, L"sf:mode", mode));
    // The counter is read and then raised: at 5 it gives "sf:linespacing-5" and is left at 6. It
    // changes even though the method is const, since it is reached through a pointer.
    const std::wstring id = L"sf:linespacing-" + CXmlHelper::ConvertValueToWStrByWStream((*m_pLineSpacingNumber)++);
    return m_xml.GetNodeWithContentWStr(L"sf:lineSpacing", m_xml.GetNodeWithAttriWStr(true, L"sf:linespacing", L"sfa:ID", id,
                                                                                      L"sf:amt", amount, L"sf:mode", mode));
}

std::wstring CStyleProperties::CreateColorStr(const std::wstring& colorType, const std::wstring& r,
                                              const std::wstring& g, const std::wstring& b,
                                              const std::wstring& a) const {
    // Goes through AppendColor so that the returned form and the appended form of a colour have
    // the same text. The components are written as given, without scaling.
    std::wstring color;
    AppendColor(color, colorType.c_str(), r, g, b, a);
    return color;
}

std::wstring CStyleProperties::CreateWhiteColorStr(const std::wstring& w, const std::wstring& a) const {
    return m_xml.GetNodeWithAttriWStr(true, L"sf:color", L"xsi:type", L"sfa:calibrated-white-color-type", L"sfa:w", w,
                                      L"sfa:a", a);
}

std::wstring CStyleProperties::CreateFillColorStr(const std::wstring& colorType, const std::wstring& r,
                                                  const std::wstring& g, const std::wstring& b,
                                                  const std::wstring& a) const {
    return m_xml.GetNodeWithContentWStr(L"sf:fill", CreateColorStr(colorType, r, g, b, a));
}

std::wstring CStyleProperties::CreateFontColor(const std::wstring& colorType, const std::wstring& r,
                                               const std::wstring& g, const std::wstring& b,
                                               const std::wstring& a) const {
    return m_xml.GetNodeWithContentWStr(L"sf:fontColor", CreateColorStr(colorType, r, g, b, a));
}

// Alpha becomes a switch: 255 and 1 both count as opaque and give "1", and anything else gives
// "0", so 128 or 0.5 ends up as "0". The two accepted values cover both a 0 to 255 and a 0 to 1
// scale. Red, green and blue are not scaled here, so the caller must pass them in the scale that
// is to be written.
std::wstring CStyleProperties::CreateFontColor(const std::wstring& colorType, float r, float g, float b,
                                               float a) const {
    return CreateFontColor(colorType, CXmlHelper::ConvertValueToWStrByWStream(r),
                           CXmlHelper::ConvertValueToWStrByWStream(g), CXmlHelper::ConvertValueToWStrByWStream(b),
                           (a == 255 || a == 1) ? L"1" : L"0");
}

// Makes the outer pattern element, which the CreatePatternStr overloads then fill. The ID is put
// on this element only, so one pattern uses up one number.
std::wstring CStyleProperties::PatternOpenStr(const std::wstring& phase, const std::wstring& type) const {
    if (!m_pPatternNumber) return m_xml.GetNodeWithAttriWStr(false, L"sf:pattern", L"sf:phase", phase, L"sf:type", type);
    const std::wstring id = L"sf:pattern-" + CXmlHelper::ConvertValueToWStrByWStream((*m_pPatternNumber)++);
    return m_xml.GetNodeWithAttriWStr(false, L"sf:pattern", L"sfa:ID", id, L"sf:phase", phase, L"sf:type", type);
}

std::wstring CStyleProperties::CreatePatternStr(const std::wstring& phase, const std::wstring& type) const {
    std::wstring outer = PatternOpenStr(phase, type);
    // A pattern is an element inside another of the same name: the outer one carries phase and
    // type, the inner one the dash elements, of which there are none here.
    m_xml.CombineWStr(outer, m_xml.CreateSubNodeWStr(L"sf:pattern"), L"</");
    return outer;
}

std::wstring CStyleProperties::CreatePatternStr(const std::wstring& phase, const std::wstring& type,
                                                const std::wstring& content) const {
    std::wstring outer = PatternOpenStr(phase, type);
    m_xml.CombineWStr(outer, m_xml.GetNodeWithContentWStr(L"sf:pattern", content), L"</");
    return outer;
}

// Returns a stroke that is still to be filled: CreateMiterStrokeStr puts the pattern and colour
// into it. The count passed on must equal the length of both arrays, 4 without an ID and 5 with
// one.
std::wstring CStyleProperties::CreateStrokeStr(const std::wstring& miterLimit, const std::wstring& width,
                                               const std::wstring& cap, const std::wstring& join) const {
    if (!m_pStrokeNumber) {
        const std::wstring names[] = {L"sf:miter-limit", L"sf:width", L"sf:cap", L"sf:join"};
        const std::wstring values[] = {miterLimit, width, cap, join};
        return m_xml.GetNodeWithAttriWStr(false, 4, L"sf:stroke", names, values);
    }
    // "sf:strok-" keeps them apart from the templates' own "sf:stroke-" ones.
    const std::wstring names[] = {L"sfa:ID", L"sf:miter-limit", L"sf:width", L"sf:cap", L"sf:join"};
    // The ID stands first in both arrays; a name and its value are matched by position alone.
    const std::wstring values[] = {L"sf:strok-" + CXmlHelper::ConvertValueToWStrByWStream((*m_pStrokeNumber)++),
                                   miterLimit, width, cap, join};
    return m_xml.GetNodeWithAttriWStr(false, 5, L"sf:stroke", names, values);
}

std::wstring CStyleProperties::CreateExternalTextWrapStr(const std::wstring& wrapStyle,
                                                         const std::wstring& floatingEnabled,
                                                         const std::wstring& direction,
                                                         const std::wstring& attachment,
                                                         const std::wstring& floatingType,
                                                         const std::wstring& margin,
                                                         const std::wstring& alphaThreshold) const {
    // The last name is optional: with a count of 7 the list stops before sf:inline-wrap-enabled,
    // with 8 it is included. An attribute added later must go before it, in both arrays at the
    // same place, and both counts must grow.
    const std::wstring names[] = {L"sf:wrap-style",          L"sf:floating-wrap-enabled", L"sf:direction",
                                  L"sf:attachment-wrap-type", L"sf:floating-wrap-type",    L"sf:margin",
                                  L"sf:alpha-threshold",      L"sf:inline-wrap-enabled"};
    const std::wstring values[] = {wrapStyle, floatingEnabled, direction, attachment, floatingType, margin,
                                   alphaThreshold, L"false"};
    return m_xml.GetNodeWithContentWStr(
        L"sf:externalTextWrap",
        m_xml.GetNodeWithAttriWStr(true, m_bInlineWrapOff ? 8 : 7, L"sf:external-text-wrap", names, values));
}

// The order is top, left, bottom, right, not the clockwise order of CSS. All four are strings, so
// a swapped pair compiles without complaint.
std::wstring CStyleProperties::CreatePaddingStr(const std::wstring& top, const std::wstring& left,
                                                const std::wstring& bottom, const std::wstring& right) const {
    const std::wstring names[] = {L"sf:top", L"sf:left", L"sf:bottom", L"sf:right"};
    const std::wstring values[] = {top, left, bottom, right};
    return m_xml.GetNodeWithContentWStr(L"sf:padding", m_xml.GetNodeWithAttriWStr(true, 4, L"sf:padding", names, values));
}

// Empty content still gives an element, so a style made by CreateStyleStr has a property map even
// when it sets nothing.
std::wstring CStyleProperties::CreatePropertyMapStr(const std::wstring& content) const {
    if (content.empty()) return m_xml.CreateSubNodeWStr(L"sf:property-map");
    return m_xml.GetNodeWithContentWStr(L"sf:property-map", content);
}

std::wstring CStyleProperties::CreateStrikeWidthStr(const std::wstring& content) const {
    if (content.empty()) return m_xml.CreateSubNodeWStr(L"sf:strikethruWidth");
    return m_xml.GetNodeWithContentWStr(L"sf:strikethruWidth", content);
}

std::wstring CStyleProperties::CreateUnderLineWidthStr(const std::wstring& content) const {
    if (content.empty()) return m_xml.CreateSubNodeWStr(L"sf:underlineWidth");
    return m_xml.GetNodeWithContentWStr(L"sf:underlineWidth", content);
}

// Unlike the width methods, which give a bare element for empty content, a missing colour is
// written as an explicit null inside the property.
std::wstring CStyleProperties::CreateStrikeColorStr(const std::wstring& content) const {
    return m_xml.GetNodeWithContentWStr(L"sf:strikethruColor", content.empty() ? CreateNullStr() : content);
}

std::wstring CStyleProperties::CreateUnderLineColorStr(const std::wstring& content) const {
    return m_xml.GetNodeWithContentWStr(L"sf:underlineColor", content.empty() ? CreateNullStr() : content);
}

// The id is written as sfa:ID, and CreateRefStr writes the sfa:IDREF that points to it, so both
// must be given exactly the same string.
std::wstring CStyleProperties::CreateStyleStr(const std::wstring& element, const std::wstring& parent,
                                              const std::wstring& id, const std::wstring& properties) const {
    std::wstring style = m_xml.GetNodeWithAttriWStr(false, element, L"sf:parent-ident", parent, L"sfa:ID", id);
    m_xml.CombineWStr(style, CreatePropertyMapStr(properties), L"</");
    return style;
}

std::wstring CStyleProperties::CreateRefStr(const std::wstring& element, const std::wstring& id) const {
    return m_xml.GetNodeWithAttriWStr(true, element, L"sfa:IDREF", id);
}

// The wrap used for shapes: margin 12 and alpha threshold 0.5. The arguments follow the parameter
// order of CreateExternalTextWrapStr, where they are all strings and easy to misplace.
std::wstring CStyleProperties::CreateStandardWrapStr() const {
    return CreateExternalTextWrapStr(L"tight", L"false", L"both", L"aligned", L"directional", L"12", L"0.5");
}

// The pattern comes before the colour inside the stroke, and the result is wrapped once more,
// since the property and its value are both called sf:stroke. The miter limit is fixed at 4.
std::wstring CStyleProperties::CreateMiterStrokeStr(const std::wstring& width, const std::wstring& cap,
                                                    const std::wstring& pattern, const std::wstring& color) const {
    std::wstring stroke = CreateStrokeStr(L"4", width, cap, L"miter");
    m_xml.CombineWStr(stroke, pattern + color, L"</");
    return m_xml.GetNodeWithContentWStr(L"sf:stroke", stroke);
}

// The values alternate between drawn length and gap, in line widths. An unknown type, 0 included,
// gives an empty string, which CreateShapeStyleStr takes to mean a solid line.
std::wstring CStyleProperties::CreateDashTypePatternStr(int dashType) const {
    auto element = [this](const wchar_t* val) { return m_xml.GetNodeWithAttriWStr(true, L"sf:element", L"sf:val", val); };
    if (dashType == 1) return CreatePatternStr(L"0", L"pattern", element(L"2") + element(L"2"));
    // A dot is a dash of almost no length followed by a gap of 2; it is the round cap that
    // CreateShapeStyleStr picks for type 2 that gives it a visible body.
    if (dashType == 2) return CreatePatternStr(L"0", L"pattern", element(L"0.0010000000474974513") + element(L"2"));
    // Dash-dot and dash-dot-dot: with square ends a dot is one line width.
    const std::wstring dashDot = element(L"4") + element(L"2") + element(L"1") + element(L"2");
    if (dashType == 3) return CreatePatternStr(L"0", L"pattern", dashDot);
    // Adds a second dot and gap to the dash-dot: 4 2 1 2 becomes 4 2 1 2 1 2, so the pattern
    // repeats after 12 line widths instead of 9.
    if (dashType == 4) return CreatePatternStr(L"0", L"pattern", dashDot + element(L"1") + element(L"2"));
    return std::wstring();
}

// An invisible box: a stroke of width 0 with an empty pattern, and a fill whose alpha is 0. The
// caller's wrap and padding are finished elements. The style's id is fixed, so a second call
// repeats the same ID.
std::wstring CStyleProperties::CreateTextBoxStyleStr(const std::wstring& wrap, const std::wstring& padding) const {
    const std::wstring clear = CreateColorStr(L"sfa:calibrated-rgb-color-type", L"0", L"0", L"0", L"0");
    const std::wstring map = CreateMiterStrokeStr(L"0", L"butt", CreatePatternStr(L"0", L"empty"), clear) +
                             CreateOpacityStr(L"1", L"f") + wrap + padding +
                             m_xml.GetNodeWithContentWStr(L"sf:fill", clear);
    return CreateStyleStr(L"sf:graphic-style", L"graphic-textbox-style-default", L"textbox-style-1", map);
}

// The id is fixed here too. The stroke has width 1 but an empty pattern and a colour with alpha 0,
// so it is not seen. The fill's components are 106, 169 and 100 divided by 255.
std::wstring CStyleProperties::CreateImageStyleStr(const std::wstring& wrap) const {
    const wchar_t* const rgb = L"sfa:calibrated-rgb-color-type";
    const std::wstring map =
        CreateMiterStrokeStr(L"1", L"butt", CreatePatternStr(L"0", L"empty"), CreateColorStr(rgb, L"0", L"0", L"0", L"0")) +
        CreateFillColorStr(rgb, L"0.41568627450980394", L"0.66274509803921566", L"0.39215686274509803", L"1") +
        CreateOpacityStr(L"1", L"f") + wrap;
    return CreateStyleStr(L"sf:graphic-style", L"graphic-image-style-default", L"image-style-1", map);
}

// Colour components come in on a 0 to 255 scale. The fill is written opaque, or replaced by
// noFill, a finished element text of the caller's, when the shape is unfilled or its fill is
// near-white. The bound is 250 inclusive for each component, as CShapePath has it with
// whiteFrom250: 250, 250, 250 gives noFill, while 249, 255, 255 is still written.
std::wstring CStyleProperties::CreateShapeStyleStr(const std::wstring& id, float strokeWidth, float strokeR,
                                                   float strokeG, float strokeB, float fillR, float fillG, float fillB,
                                                   int dashType, bool filled, bool stroked,
                                                   const std::wstring& noFill) const {
    const wchar_t* const rgb = L"sfa:calibrated-rgb-color-type";
    // Scales a component to the 0 to 1 range that the colour element is given, so 51 becomes 0.2.
    auto fraction = [](float component) { return CXmlHelper::ConvertValueToWStrByWStream(component / 255.0f); };
    std::wstring map = CreateStandardWrapStr() + CreateOpacityStr(L"1", L"f") +
                       m_xml.GetNodeWithContentWStr(L"sf:headLineEnd", CreateNullStr()) +
                       m_xml.GetNodeWithContentWStr(L"sf:tailLineEnd", CreateNullStr());
    // A near-white fill is the page's paper.
    if (!filled || (fillR >= 250 && fillG >= 250 && fillB >= 250))
        map += noFill;
    else
        map += CreateFillColorStr(rgb, fraction(fillR), fraction(fillG), fraction(fillB), L"1");
    // Only the dotted type needs round ends; on the other dashes they would lengthen the drawn
    // parts and eat into the gaps.
    const std::wstring cap = dashType == 2 ? L"round" : L"butt";
    // Light strokes (every component 180 or more) are not shown.
    const bool drawn = stroked && (strokeR < 180 || strokeG < 180 || strokeB < 180);
    std::wstring pattern, color;
    if (drawn) {
        // An empty answer covers both solid lines and types that CreateDashTypePatternStr does not
        // know, so a visible stroke gets a pattern in either case.
        pattern = CreateDashTypePatternStr(dashType);
        if (pattern.empty()) pattern = CreatePatternStr(L"0", L"solid");
        color = CreateColorStr(rgb, fraction(strokeR), fraction(strokeG), fraction(strokeB), L"1");
    } else {
        // A stroke that is not drawn is still written, with its width. The empty pattern is what
        // hides it, not the colour, whose alpha is 1. A stroke of 180, 180, 180 ends here, whereas
        // 179, 200, 200 is drawn.
        pattern = CreatePatternStr(L"0", L"empty");
        color = CreateWhiteColorStr(L"0", L"1");
    }
    map += CreateMiterStrokeStr(CXmlHelper::ConvertValueToWStrByWStream(strokeWidth), cap, pattern, color);
    return CreateStyleStr(L"sf:graphic-style", L"graphic-shape-style-default", id, map);
}

// The arguments are joined in as they are, with no escaping, so they must be plain number text and
// a type name that is valid inside an attribute.
void CStyleProperties::AppendColor(std::wstring& out, const wchar_t* colorType, const std::wstring& r,
                                   const std::wstring& g, const std::wstring& b, const std::wstring& a) {
    out += L"<sf:color xsi:type=\"";
    out += colorType;
    out += L"\" sfa:r=\"";
    out += r;
    out += L"\" sfa:g=\"";
    out += g;
    out += L"\" sfa:b=\"";
    out += b;
    out += L"\" sfa:a=\"";
    out += a;
    out += L"\"/>";
}

// The highlight's components are divided by 255, unlike the font and outline colours below, which
// are written as they come. With ownAlpha the highlight's alpha is scaled too, so 0 makes the
// background transparent; without it the background is opaque.
void CStyleProperties::AppendTextBackground(std::wstring& out, const nsPDFData::CColor& highlight, bool ownAlpha) {
    auto fraction = [](double component) {
        return CXmlHelper::ConvertValueToWStrByWStream(static_cast<float>(component) / 255.0f);
    };
    out += L"<sf:textBackground>";
    AppendColor(out, L"sfa:calibrated-rgb-color-type", fraction(highlight.r), fraction(highlight.g),
                fraction(highlight.b), ownAlpha ? fraction(highlight.a) : L"1");
    out += L"</sf:textBackground>";
}

// Puts the float's exact bits into the key as two characters, low half first, which is cheaper
// than formatting and keeps nearly equal values apart. 1.0f has the bits 0x3F800000 and gives
// 0x0000, then 0x3F80. Halves of 16 bits fit a wchar_t on Windows as well. A key can therefore
// contain zero characters and must be handled by its length, not as a C string.
void CStyleProperties::AppendExactKey(std::wstring& key, float value) {
    std::uint32_t bits;
    std::memcpy(&bits, &value, sizeof bits);
    key += static_cast<wchar_t>(bits & 0xFFFF);
    key += static_cast<wchar_t>(bits >> 16);
}

void CStyleProperties::AppendExactKey(std::wstring& key, int value) {
    // The conversion to unsigned is defined for negative values too, so they split into halves
    // without loss.
    const std::uint32_t bits = static_cast<std::uint32_t>(value);
    key += static_cast<wchar_t>(bits & 0xFFFF);
    key += static_cast<wchar_t>(bits >> 16);
}

// The size a run is to be written with. A word with a script takes m_scriptSize, since the
// superscript property goes with it. Pass the same raised flag here as to AppendRaisedKey and
// AppendRaisedProperties, or size, key and property will disagree.
float CStyleProperties::RunSize(const nsPDFData::CTextWord& word, bool raised) {
    return raised && word.m_script != 0 ? word.m_scriptSize : word.m_font.m_size;
}

// Adds nothing for a word with neither script nor shift, so such a word has the same key whether
// raised is on or off. This matches AppendRaisedProperties, which writes nothing for it either.
void CStyleProperties::AppendRaisedKey(std::wstring& key, const nsPDFData::CTextWord& word, bool raised) {
    if (!raised || (word.m_script == 0 && word.m_baselineShift == 0)) return;
    key += L"|r";
    AppendExactKey(key, word.m_script);
    AppendExactKey(key, word.m_scriptSize);
    AppendExactKey(key, word.m_baselineShift);
}

// The script takes precedence over the shift: with m_script 1 and a shift of 3 only the
// superscript is written. A shift is written when m_script is neither 1 nor 2.
void CStyleProperties::AppendRaisedProperties(std::wstring& out, const nsPDFData::CTextWord& word, bool raised) {
    if (!raised) return;
    if (word.m_script == 1 || word.m_script == 2) {
        out += word.m_script == 1 ? L"<sf:superscript><sf:number sfa:number=\"1\" sfa:type=\"i\"/></sf:superscript>"
                                  : L"<sf:superscript><sf:number sfa:number=\"2\" sfa:type=\"i\"/></sf:superscript>";
    } else if (word.m_baselineShift != 0) {
        out += L"<sf:baselineShift><sf:number sfa:number=\"";
        CXmlHelper::AppendValue(out, word.m_baselineShift);
        out += L"\" sfa:type=\"f\"/></sf:baselineShift>";
    }
}

// The marker must be added under the same condition as the property in AppendSmallCapsProperty;
// otherwise words with and without small caps would get equal keys.
void CStyleProperties::AppendSmallCapsKey(std::wstring& key, const nsPDFData::CTextWord& word) {
    if (word.m_font.m_bSmallCaps) key += L"|sc";
}

void CStyleProperties::AppendSmallCapsProperty(std::wstring& out, const nsPDFData::CTextWord& word) {
    if (word.m_font.m_bSmallCaps)
        out += L"<sf:capitalization><sf:number sfa:number=\"2\" sfa:type=\"i\"/></sf:capitalization>";
}

// The colour's alpha is left out of the key because AppendOutlineProperties writes "1" whatever it
// is.
void CStyleProperties::AppendOutlineKey(std::wstring& key, const nsPDFData::CFont& font) {
    if (font.Extras().m_outline == 0) return;
    key += L"|o";
    AppendExactKey(key, font.Extras().m_outline);
    const nsPDFData::CColor& c = font.Extras().m_outlineColor;
    // The cast picks the float overload; a double would fit the float and int overloads equally
    // well and not compile.
    for (double component : {c.r, c.g, c.b}) AppendExactKey(key, static_cast<float>(component));
}

// The value of m_outline is only tested against 0: any other value turns the flag on. The colour
// is not divided by 255, so it has to be in the written scale already.
void CStyleProperties::AppendOutlineProperties(std::wstring& out, const nsPDFData::CFont& font) {
    if (font.Extras().m_outline == 0) return;
    AppendFlagProperty(out, L"sf:outline", true);
    const nsPDFData::CColor& c = font.Extras().m_outlineColor;
    out += L"<sf:outlineColor>";
    AppendColor(out, L"sfa:calibrated-rgb-color-type", CXmlHelper::ConvertValueToWStrByWStream(static_cast<float>(c.r)),
                CXmlHelper::ConvertValueToWStrByWStream(static_cast<float>(c.g)),
                CXmlHelper::ConvertValueToWStrByWStream(static_cast<float>(c.b)), L"1");
    out += L"</sf:outlineColor>";
}

// Rebuilds m_styleKey from the start, so an earlier key is lost unless it was copied, and one
// object cannot serve two threads at once. The raised, small-caps and outline parts are not
// included: a caller that writes those properties must append their keys as well, or runs that
// differ only there would look the same.
void CStyleProperties::StartCharacterStyleKey(const std::wstring& fontName, std::initializer_list<bool> flags,
                                              const nsPDFData::CTextWord& word, bool highlight) const {
    std::wstring& key = m_styleKey;
    key = fontName;
    key += L'|';
    // One character per flag, so bold on, italic off, strike on would give "101". Keys can be
    // compared only if the flags come in the same number and order.
    for (bool flag : flags) key += flag ? L'1' : L'0';
    key += L'|';
    // The size goes in as a whole number, so sizes that TruncToInt makes equal share a key, and
    // the size written for them should be derived the same way. It is the font's own size even for
    // a raised word, whose m_scriptSize is added by AppendRaisedKey.
    AppendExactKey(key, TruncToInt(word.m_font.m_size));
    const nsPDFData::CColor& c = word.m_color;
    for (double component : {c.r, c.g, c.b, c.a}) AppendExactKey(key, static_cast<float>(component));
    // The highlight counts only when the caller writes backgrounds; without that, words that
    // differ in highlight alone keep one key.
    const nsPDFData::CColor& h = word.m_highlightColor;
    if (highlight)
        for (double component : {h.r, h.g, h.b, h.a}) AppendExactKey(key, static_cast<float>(component));
}

// A flag that is off is written as 0 rather than left out, so the style states it explicitly.
void CStyleProperties::AppendFlagProperty(std::wstring& out, const wchar_t* element, bool on) {
    out += L'<';
    out += element;
    out += on ? L"><sf:number sfa:number=\"1\" sfa:type=\"c\"/></" : L"><sf:number sfa:number=\"0\" sfa:type=\"c\"/></";
    out += element;
    out += L'>';
}

// Appends in one go what CreateFontName, CreateFontSize and CreateFontColor build from separate
// strings. The font name is not escaped here, so it must already be valid inside an attribute, and
// size is finished number text.
void CStyleProperties::AppendFontProperties(std::wstring& out, const std::wstring& fontName, const std::wstring& size,
                                            float r, float g, float b, float a) {
    out += L"<sf:fontName><sf:string sfa:string=\"";
    out += fontName;
    out += L"\"/></sf:fontName><sf:fontSize><sf:number sfa:number=\"";
    out += size;
    out += L"\" sfa:type=\"f\"/></sf:fontSize><sf:fontColor><sf:color xsi:type=\"sfa:calibrated-rgb-color-type\" sfa:r=\"";
    CXmlHelper::AppendValue(out, r);
    out += L"\" sfa:g=\"";
    CXmlHelper::AppendValue(out, g);
    out += L"\" sfa:b=\"";
    CXmlHelper::AppendValue(out, b);
    // The same rule for alpha as in the float CreateFontColor: 1 and 255 are opaque, everything
    // else becomes 0.
    out += (a == 255 || a == 1) ? L"\" sfa:a=\"1\"/></sf:fontColor>" : L"\" sfa:a=\"0\"/></sf:fontColor>";
}

// With plain set, the strike and underline arguments are ignored and their flags left out, while
// the colour and width elements are still written. The caller's flags in StartCharacterStyleKey
// should cover the same choices.
void CStyleProperties::AppendCharacterProperties(std::wstring& out, bool bold, bool italic, bool plain, bool strike,
                                                 bool underline, const std::wstring& fontName, const std::wstring& size,
                                                 float r, float g, float b, float a) const {
    AppendFlagProperty(out, L"sf:bold", bold);
    AppendFlagProperty(out, L"sf:italic", italic);
    if (!plain) {
        AppendFlagProperty(out, L"sf:strikethru", strike);
        AppendFlagProperty(out, L"sf:underline", underline);
    }
    // The text for unset strike and underline: null colours and empty widths, fixed because no
    // caller of this method can pass a value for them.
    out += L"<sf:strikethruColor><sf:null/></sf:strikethruColor><sf:strikethruWidth/>"
           L"<sf:underlineColor><sf:null/></sf:underlineColor><sf:underlineWidth/>";
    AppendFontProperties(out, fontName, size, r, g, b, a);
}

}  // namespace nsIWork
