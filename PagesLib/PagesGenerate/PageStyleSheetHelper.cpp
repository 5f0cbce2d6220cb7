/*
 * Turns formatting values into the XML of named styles, which the content then refers to by name.
 * Character, shape, layout, cell and border styles come out at once, while paragraph styles are
 * first stored by GetCurLineStyleNameStr and written by GetAllSectionsStyleStr or
 * AppendSectionStyleStr when the widest page is known. The counter and lists behind the numbered
 * names live in the object, so one instance has to serve a whole document or names would repeat.
 * Character style bodies are kept under a key and reused, with the identifier written outside
 * them.
 */
#include "PagesLib/PagesGenerate/PageStyleSheetHelper.h"

#include "Common/CommonFunction.h"
#include "IWorkLib/IWorkGenerate/TableXml.h"

namespace nsPagesWriter {

// A const at namespace scope is private to its source file by default; extern makes these four
// refer to definitions in another one, which must have external linkage too.
extern const wchar_t* const kPagesDefaultStyles;
extern const wchar_t* const kPagesSectionPrototypes;
extern const wchar_t* const kPagesTableStyle;
extern const CPreparedPiece kPagesPrototypesToAnonStyles;

namespace {

const wchar_t* const kRgb = L"sfa:calibrated-rgb-color-type";

std::wstring Num(float value) { return nsIWork::CXmlHelper::ConvertValueToWStrByWStream(value); }
// A 0..255 component as a fraction, divided in single precision.
std::wstring Fraction(float component) { return Num(component / 255.0f); }

}  // namespace

// --- Character styles ---------------------------------------------------------

int CPageStyleSheetHelepr::AddCharacterInfoToVec(const nsPDFData::CTextWord&) { return m_nCharacterStyles++; }

// Clearing first means xml holds this word's style alone; AppendCurWordCharacterStyle instead
// keeps what its text already has.
std::wstring CPageStyleSheetHelepr::GetCurWordCharacterInfoName(const nsPDFData::CTextWord& word, std::wstring& xml) {
    xml.clear();
    return AppendCurWordCharacterStyle(xml, word);
}

// Takes a number, builds the name from it and appends the style under that name. Words with equal
// formatting still get different names, so each call uses up one number even where the body is
// reused.
std::wstring CPageStyleSheetHelepr::AppendCurWordCharacterStyle(std::wstring& out, const nsPDFData::CTextWord& word) {
    const int index = AddCharacterInfoToVec(word);
    std::wstring name = L"character-new-style-";
    // The count before the increment goes in: the first word gets character-new-style-33, the
    // second character-new-style-34.
    name += ConvertIntToWstring(index + 33, 10);
    AppendCharacterStyleStr(out, word, name, false, false, false, false, 1);
    return name;
}

// Leaves the counter alone: the caller picks the name and has to keep it from clashing with the
// numbered ones.
std::wstring CPageStyleSheetHelepr::GetCharacterStyleStr(const nsPDFData::CTextWord& word, const std::wstring& name,
                                                         bool plain, bool noHighlight, bool noUnderline,
                                                         bool noStrike, int spacingSource) const {
    std::wstring xml;
    AppendCharacterStyleStr(xml, word, name, plain, noHighlight, noUnderline, noStrike, spacingSource);
    return xml;
}

void CPageStyleSheetHelepr::AppendCharacterStyleStr(std::wstring& out, const nsPDFData::CTextWord& word,
                                                    const std::wstring& name, bool plain, bool noHighlight,
                                                    bool noUnderline, bool noStrike, int spacingSource) const {
    // Tracking is a fraction of the font size; a 0-pt font has none.
    const nsPDFData::CFont& font = word.m_font;
    // Spacing of 0.6 on a 12-point font gives a tracking of 0.05. For a size of 0 the tracking is
    // 0 but its pointer is still passed, so the property is written with that value rather than
    // left out.
    const float spacing = spacingSource == 2 ? word.m_spaceSpacing : word.m_charSpacing;
    const float tracking = font.m_size != 0 ? spacing / font.m_size : 0.0f;
    // Source 2 also turns raised off, so a style made for the blanks doesn't take the word's
    // superscript or baseline shift. The tracking pointer refers to a local and is good for this
    // call only.
    AppendCharacterStyle(out, word, name, plain, noHighlight, noUnderline, noStrike, RunFontName(font), &tracking,
                         spacingSource != 2);
}

// Works in two steps: it first collects in m_styleKey what the body depends on, then has
// KeptStyleBody supply the body, using the lambda to build it. Whatever the lambda writes must
// also be in the key, or two differently formatted words could end up with one body. The name
// stays out of both, since it differs for each word.
void CPageStyleSheetHelepr::AppendCharacterStyle(std::wstring& out, const nsPDFData::CTextWord& word,
                                                 const std::wstring& name, bool plain, bool noHighlight,
                                                 bool noUnderline, bool noStrike, const std::wstring& fontName,
                                                 const float* tracking, bool raised) const {
    const nsPDFData::CFont& font = word.m_font;
    // Strike and underline ignore plain here because plain travels on separately, into the key and
    // into AppendCharacterProperties. The highlight has to include it, as this method writes the
    // background itself.
    const bool strike = font.m_bStrike && !noStrike, underline = font.m_bUnderline && !noUnderline;
    const bool highlight = !plain && word.m_bHighlight && !noHighlight;
    StartCharacterStyleKey(fontName, {font.m_bBold, font.m_bItalic, plain, strike, underline, tracking != nullptr},
                           word, highlight);
    // The key's flag tells whether there is tracking at all and this adds its value, so a style
    // without the property stays apart from one with a tracking of 0.
    if (tracking) AppendExactKey(m_styleKey, *tracking);
    AppendRaisedKey(m_styleKey, word, raised);
    AppendSmallCapsKey(m_styleKey, word);
    // Follows the same condition as the outline properties in the body below; the two have to
    // change together.
    if (!plain) AppendOutlineKey(m_styleKey, font);
    const nsPDFData::CColor& c = word.m_color;
    const nsPDFData::CColor& h = word.m_highlightColor;
    // The body starts with the quote and bracket that finish the start tag, so it is valid only
    // right after an identifier.
    const std::wstring& kept = KeptStyleBody([&](std::wstring& body) {
        body += L"\"><sf:property-map>";
        // The font name is escaped here because it goes into an attribute, while the key takes it
        // raw. The size loses its fraction, so a run size of 11.9 is written as 11, although the
        // tracking was worked out from the unrounded font size.
        AppendCharacterProperties(body, font.m_bBold, font.m_bItalic, plain, strike, underline,
                                  ConvertSpecialCharForAttribute(fontName),
                                  ConvertIntToWstring(TruncToInt(RunSize(word, raised)), 10), static_cast<float>(c.r),
                                  static_cast<float>(c.g), static_cast<float>(c.b), static_cast<float>(c.a));
        AppendRaisedProperties(body, word, raised);
        AppendSmallCapsProperty(body, word);
        if (!plain) AppendOutlineProperties(body, font);
        if (tracking) {
            body += L"<sf:tracking><sf:number sfa:number=\"";
            nsIWork::CXmlHelper::AppendValue(body, *tracking);
            body += L"\"></sf:number></sf:tracking>";
        }
        if (highlight) AppendTextBackground(body, h, true);
        body += L"</sf:property-map></sf:characterstyle>";
    });
    // The tag is left open inside the sfa:ID value; the name and then the kept body complete it,
    // so nothing may come between the three. The name isn't escaped and must hold no quotes or
    // markup characters.
    out += L"<sf:characterstyle sf:parent-ident=\"character-style-null\" sfa:ID=\"";
    out += name;
    out += kept;
}

// --- Paragraph styles ---------------------------------------------------------

std::wstring CPageStyleSheetHelepr::GetCurLineStyleNameStr(float lineSpacing, const std::vector<float>& tabs,
                                                           float spaceBefore, float spaceAfter, float left,
                                                           float right, float firstLine, int mode, float pageWidth,
                                                           const std::vector<int>& tabKinds, bool rightToLeft) {
    // Only stores the values, because the right indent may still depend on a wider page to come.
    // Equal paragraphs aren't merged: each call adds a record and returns a new name.
    auto info = std::make_unique<SectionInfo>();
    info->m_pageWidth = pageWidth;
    // The size is read before the record is added, so the first name ends in 33, and after two
    // records the next ends in 35. Records must not be removed or reordered, or later numbers
    // could repeat.
    info->m_styleName = L"paragraph-new-style-" + ConvertIntToWstring(static_cast<long>(m_vecSectionInfo.size()) + 33, 10);
    info->m_spaceBefore = spaceBefore;
    info->m_spaceAfter = spaceAfter;
    info->m_leftIndent = left;
    info->m_rightIndent = right;
    info->m_firstLineIndent = firstLine;
    info->m_lineSpacing = lineSpacing;
    info->m_lineSpacingMode = mode;
    info->m_vecTabStops = tabs;
    info->m_vecTabKinds = tabKinds;
    info->m_bRightToLeft = rightToLeft;
    m_vecSectionInfo.push_back(std::move(info));
    return m_vecSectionInfo.back()->m_styleName;
}

// Builds the XML from plain values without touching the records, so it also serves a caller that
// has its own name. GetSectionStyleStr comes through here with the widened right indent.
std::wstring CPageStyleSheetHelepr::GetCurLineStyleStr(float lineSpacing, const std::wstring& name,
                                                       const std::vector<float>& tabs, float spaceBefore,
                                                       float spaceAfter, float left, float right, float firstLine,
                                                       int mode, const std::vector<int>& tabKinds,
                                                       bool rightToLeft) const {
    // Mode 2 with 14 gives an absolute spacing of 14; another mode with 1.2 gives a relative
    // spacing of 1.2. The same number means something quite different in each, so spacing and mode
    // have to be stored and passed together.
    std::wstring map = CreateLineSpacingStr(Num(lineSpacing), mode == 2 ? L"absolute" : L"relative");
    // The writing direction, as the text system numbers it: 1 right to left.
    if (rightToLeft) map += L"<sf:writingDirection><sf:number sfa:number=\"1\" sfa:type=\"i\"/></sf:writingDirection>";
    map += CreateIndentStr(left, L"f", L"sf:leftIndent");
    map += CreateIndentStr(right, L"f", L"sf:rightIndent");
    map += CreateIndentStr(firstLine, L"f", L"sf:firstLineIndent");
    map += CreateIndentStr(spaceBefore, L"f", L"sf:spaceBefore");
    map += CreateIndentStr(spaceAfter, L"f", L"sf:spaceAfter");
    map += TabStopsStr(tabs, tabKinds);
    return CreateStyleStr(L"sf:paragraphstyle", L"paragraph-style-32", name, map);
}

// Without stops neither property is written, which leaves both the stops and the default distance
// to the parent style.
std::wstring CPageStyleSheetHelepr::TabStopsStr(const std::vector<float>& tabs,
                                               const std::vector<int>& tabKinds) const {
    if (tabs.empty()) return std::wstring();
    std::wstring stops;
    for (size_t i = 0; i < tabs.size(); ++i) {
        // The kinds may be fewer than the stops: with three stops and one kind, the second and
        // third are left-aligned. Surplus kinds are ignored.
        const int kind = i < tabKinds.size() ? tabKinds[i] : nsPDFData::tkLeft;
        // A table of contents' page number ends at its stop, the dots of
        // its leader before it.
        if (kind == nsPDFData::tkRightDots)
            stops += m_xml.GetNodeWithAttriWStr(true, L"sf:tabstop", L"sf:pos", Num(tabs[i]), L"sf:align", L"right",
                                                L"sf:leader", L".");
        else
            stops += m_xml.GetNodeWithAttriWStr(true, L"sf:tabstop", L"sf:pos", Num(tabs[i]), L"sf:align",
                                                kind == nsPDFData::tkRight ? L"right" : L"left");
    }
    // The doubled sf:tabs is intended: the outer element is the property, the inner one its value.
    return m_xml.GetNodeWithContentWStr(L"sf:tabs", m_xml.GetNodeWithContentWStr(L"sf:tabs", stops)) +
           m_xml.GetNodeWithContentWStr(L"sf:defaultTabStops", CreateNumberStr(L"36", L"f"));
}

// Has to run after the last paragraph was recorded, since a record added later would be missing
// and its name would point to no style. The output follows the order of recording.
std::wstring CPageStyleSheetHelepr::GetAllSectionsStyleStr(float widestPage, bool widen) const {
    std::wstring styles;
    for (size_t i = 0; i < m_vecSectionInfo.size(); ++i) AppendSectionStyleStr(styles, widestPage, i, widen);
    return styles;
}

void CPageStyleSheetHelepr::AppendSectionStyleStr(std::wstring& out, float widestPage, size_t index,
                                                  bool widen) const {
    // An index past the end appends nothing.
    if (index < m_vecSectionInfo.size()) out += GetSectionStyleStr(widestPage, *m_vecSectionInfo[index], widen);
}

std::wstring CPageStyleSheetHelepr::GetSectionStyleStr(float widestPage, const SectionInfo& info, bool widen) const {
    // With a widest page of 792, a paragraph from a 612 page gets 180 added to its right indent,
    // so 36 becomes 216 and its lines keep their width on the wider sheet. widestPage must not be
    // less than the recorded width, or the indent would shrink. The -1 is compared exactly, as it
    // is a marker and not a measurement.
    const float extra = (widen && info.m_pageWidth != -1) ? widestPage - info.m_pageWidth : 0.0f;
    return GetCurLineStyleStr(info.m_lineSpacing, info.m_styleName, info.m_vecTabStops, info.m_spaceBefore,
                              info.m_spaceAfter, info.m_leftIndent, info.m_rightIndent + extra, info.m_firstLineIndent,
                              info.m_lineSpacingMode, info.m_vecTabKinds, info.m_bRightToLeft);
}

// Finds the height by a linear search and hands out one name per distinct height. As xml is
// emptied on a repeat, the caller can add it to the style sheet after each call without defining a
// style twice.
std::wstring CPageStyleSheetHelepr::GetEmptyLineStyleNameStr(float lineSpacing, std::wstring& xml) {
    for (size_t i = 0; i < m_vecEmptyLineSpacing.size(); ++i) {
        // Exact comparison: heights of 12 and 12.001 become two styles.
        if (m_vecEmptyLineSpacing[i] == lineSpacing) {
            xml.clear();
            return L"paragraph-empty-new-style-" + ConvertIntToWstring(static_cast<long>(i) + 1, 10);
        }
    }
    // Added before the name is built, so the new size is the 1-based position. The first height
    // gets number 1, the same as index 0 plus 1 gives when it comes again.
    m_vecEmptyLineSpacing.push_back(lineSpacing);
    const std::wstring name =
        L"paragraph-empty-new-style-" + ConvertIntToWstring(static_cast<long>(m_vecEmptyLineSpacing.size()), 10);
    xml = GetEmptyLineStyleStr(lineSpacing, name);
    return name;
}

// Inherits from the default paragraph style rather than paragraph-style-32, and the spacing is
// always absolute, so the height given is the height written.
std::wstring CPageStyleSheetHelepr::GetEmptyLineStyleStr(float lineSpacing, const std::wstring& name) const {
    return CreateStyleStr(L"sf:paragraphstyle", L"paragraph-style-default", name,
                          CreateLineSpacingStr(Num(lineSpacing), L"absolute"));
}

// --- Graphic and layout styles -------------------------------------------------

std::wstring CPageStyleSheetHelepr::GetTextBoxStyleStr() const {
    return CreateTextBoxStyleStr(CreateStandardWrapStr(), std::wstring());
}

std::wstring CPageStyleSheetHelepr::GetImageStyle() const { return CreateImageStyleStr(CreateStandardWrapStr()); }

// Sets id before the style is built, as the style is written under it. The number comes from the
// caller, who must not use it twice: number 3 gives shape-style-3 each time.
std::wstring CPageStyleSheetHelepr::GetGraphicsStyle(float strokeWidth, float strokeR, float strokeG, float strokeB,
                                                     float fillR, float fillG, float fillB, int dashType,
                                                     std::wstring& id, int shapeNumber, bool filled,
                                                     bool stroked) const {
    id = L"shape-style-" + ConvertIntToWstring(shapeNumber, 10);
    // No fill is a fully transparent one: the default shape style that these
    // styles inherit from is filled, and LibreOffice's iWork import takes an
    // empty fill for "inherit", painting unfilled shapes in its colour.
    return CreateShapeStyleStr(id, strokeWidth, strokeR, strokeG, strokeB, fillR, fillG, fillB, dashType, filled,
                               stroked, CreateFillColorStr(kRgb, L"1", L"1", L"1", L"0"));
}

// The columns argument is the joined output of GetColumnStr. As with the tabs, the outer
// sf:columns is the property and the inner one its value.
std::wstring CPageStyleSheetHelepr::GetTextBoxLayoutStyleStr(const std::wstring& id, const std::wstring& columns) const {
    return CreateStyleStr(L"sf:layoutstyle", L"graphic-textbox-layout-style-default", id,
                          m_xml.GetNodeWithContentWStr(L"sf:columns", m_xml.GetNodeWithContentWStr(L"sf:columns", columns)));
}

// Without withSpacing the attribute is left out altogether and the spacing argument has no effect,
// which is not the same as writing a spacing of 0.
std::wstring CPageStyleSheetHelepr::GetColumnStr(int index, float spacing, float width, bool withSpacing) const {
    std::wstring attributes = m_xml.CreateAttriWStr(L"sf:index", ConvertIntToWstring(index, 10));
    if (withSpacing) attributes += m_xml.CreateAttriWStr(L"sf:spacing", Num(spacing));
    attributes += m_xml.CreateAttriWStr(L"sf:width", Num(width));
    return m_xml.GetNode(true, L"sf:column", attributes);
}

// With no columns the property is omitted, leaving the column setting to layout-style-20, while
// the margins are written in either case. Top and bottom are 0; just the sides vary.
std::wstring CPageStyleSheetHelepr::GetBodyLayoutStyleStr(const std::wstring& id, const std::wstring& columns,
                                                                float left, float right) const {
    std::wstring properties;
    if (!columns.empty())
        properties = m_xml.GetNodeWithContentWStr(
            L"sf:columns", m_xml.GetNodeWithAttriAndContentWStr(L"sf:columns", L"sf:equal-columns", L"true", columns));
    const std::wstring names[] = {L"sf:top", L"sf:left", L"sf:bottom", L"sf:right"};
    const std::wstring values[] = {L"0", Num(left), L"0", Num(right)};
    properties += m_xml.GetNodeWithContentWStr(L"sf:layoutMargins",
                                               m_xml.GetNodeWithAttriWStr(true, 4, L"sf:padding", names, values));
    return CreateStyleStr(L"sf:layoutstyle", L"layout-style-20", id, properties);
}

// --- Table styles -------------------------------------------------------------

std::wstring CPageStyleSheetHelepr::GetTableCellStyle(const std::wstring& name, bool fill, float r, float g, float b,
                                                      float a) const {
    // The components, alpha included, run from 0 to 255: 51 becomes 0.2 and 255 becomes 1. A cell
    // without fill states a null value instead of dropping the property, so that the parent cell
    // style's fill doesn't apply.
    const std::wstring fillValue =
        fill ? CreateColorStr(kRgb, Fraction(r), Fraction(g), Fraction(b), Fraction(a)) : CreateNullStr();
    std::wstring map = m_xml.GetNodeWithContentWStr(L"sf:fill", fillValue);
    if (m_bCellTextWrap)
        map += m_xml.GetNodeWithContentWStr(L"sf:SFTCellTextWrapProperty", CreateNumberStr(L"1", L"i"));
    const std::wstring pad = Num(nsIWork::kCellPadding);
    map += CreatePaddingStr(pad, pad, pad, pad);
    return CreateStyleStr(L"sf:cell-style", L"tabular-default-body-cell-style-id", name, map);
}

// Picks the colour, then the pattern, and puts both into the stroke element. The order of the
// colour tests matters, since a light line would also pass the second one.
std::wstring CPageStyleSheetHelepr::GetTableBorderStyle(float r, float g, float b, float a, float width, int dashType,
                                                        const std::wstring& name) const {
    std::wstring color;
    // All three components have to reach 180: (200, 200, 200) counts as light, but (200, 200, 100)
    // keeps its own colour. Pure black fails both tests and is written as white level 0 with its
    // own alpha.
    if (r >= 180 && g >= 180 && b >= 180)
        color = CreateWhiteColorStr(L"0", L"1");  // a light line is drawn opaque black
    else if (r != 0 || g != 0 || b != 0)
        color = CreateColorStr(kRgb, Fraction(r), Fraction(g), Fraction(b), Fraction(a));
    else
        color = CreateWhiteColorStr(L"0", Fraction(a));
    std::wstring pattern = CreateDashTypePatternStr(dashType);
    // Alpha decides the pattern only when the dash type supplies none: such a line is solid, or
    // empty at alpha 0.
    if (pattern.empty()) pattern = CreatePatternStr(L"0", a != 0 ? L"solid" : L"empty");
    std::wstring stroke = CreateStrokeStr(L"4", Num(width), dashType == 2 ? L"round" : L"butt", L"miter");
    m_xml.CombineWStr(stroke, color + pattern, L"</");
    return CreateStyleStr(L"sf:vector-style", L"tabular-default-border-vector-style-id", name,
                          m_xml.GetNodeWithContentWStr(L"sf:SFTStrokeProperty", stroke));
}

// --- Default styles -------------------------------------------------------------

std::wstring CPageStyleSheetHelepr::DefaultStyle(const std::wstring& element, const std::wstring& ident,
                                                 const std::wstring& parent, const std::wstring& properties) const {
    // A root style has no sf:parent-ident attribute at all, rather than an empty one.
    std::wstring style =
        parent.empty() ? m_xml.GetNodeWithAttriWStr(false, element, L"sf:name", ident, L"sf:ident", ident)
                       : m_xml.GetNodeWithAttriWStr(false, element, L"sf:name", ident, L"sf:ident", ident,
                                                    L"sf:parent-ident", parent);
    // The property map is joined in at the closing tag, and is written even when there are no
    // properties.
    m_xml.CombineWStr(style, CreatePropertyMapStr(properties), L"</");
    return style;
}

std::wstring CPageStyleSheetHelepr::GetDefaultSectionStyle() const {
    return DefaultStyle(L"sf:sectionstyle", L"section-style-default", L"", L"");
}

std::wstring CPageStyleSheetHelepr::GetDefaultParagraphStyle() const {
    return DefaultStyle(L"sf:paragraphstyle", L"paragraph-style-default", L"", L"");
}

std::wstring CPageStyleSheetHelepr::GetDefaultCharacterStyle() const {
    return DefaultStyle(L"sf:characterstyle", L"character-style-default", L"", L"");
}

std::wstring CPageStyleSheetHelepr::GetDefaultLayoutStyle() const {
    return DefaultStyle(L"sf:layoutstyle", L"layout-style-default", L"",
                        m_xml.CreateNodeWStr(L"sf:columns") + m_xml.CreateNodeWStr(L"sf:layoutContinuous"));
}

// Names layout-style-default as its parent, so it is of use only in a style sheet that also
// defines GetDefaultLayoutStyle's style.
std::wstring CPageStyleSheetHelepr::GetDefaultLayoutGraphicTextBoxStyle() const {
    return DefaultStyle(L"sf:layoutstyle", L"graphic-textbox-layout-style-default", L"layout-style-default",
                        CreatePaddingStr(L"0", L"0", L"0", L"0"));
}

std::wstring CPageStyleSheetHelepr::GetDefaultLayoutTextStyle() const {
    return DefaultStyle(L"sf:layoutstyle", L"graphic-text-layout-style-default", L"layout-style-default",
                        CreatePaddingStr(L"0", L"0", L"0", L"0"));
}

// The fill is the green 106, 169, 100 given as fractions of 255, such as 106 / 255 = 0.4157. A
// shape style that states no fill of its own would inherit a colour like this.
std::wstring CPageStyleSheetHelepr::GetDefaultGraphicShapeStyle() const {
    const std::wstring stroke =
        CreateMiterStrokeStr(L"1", L"butt", CreatePatternStr(L"0", L"solid"), CreateColorStr(kRgb, L"0", L"0", L"0", L"1"));
    return DefaultStyle(
        L"sf:graphic-style", L"graphic-shape-style-default", L"",
        stroke + CreateFillColorStr(kRgb, L"0.41568627450980394", L"0.66274509803921566", L"0.39215686274509803", L"1") +
            CreateOpacityStr(L"1", L"f"));
}

// The stroke has a width of 1 but an empty pattern, so no frame is drawn around a picture.
std::wstring CPageStyleSheetHelepr::GetDefaultGraphicImageStyle() const {
    return DefaultStyle(L"sf:graphic-style", L"graphic-image-style-default", L"",
                        CreateStandardWrapStr() + CreateOpacityStr(L"1", L"f") +
                            CreateMiterStrokeStr(L"1", L"butt", CreatePatternStr(L"0", L"empty"),
                                                 CreateColorStr(kRgb, L"0", L"0", L"0", L"1")));
}

// Here the stroke pattern is solid and the width is 0, the reverse of the image style.
std::wstring CPageStyleSheetHelepr::GetDefaultGraphicTextBoxStyle() const {
    return DefaultStyle(L"sf:graphic-style", L"graphic-textbox-style-default", L"",
                        CreateStandardWrapStr() + CreateOpacityStr(L"0", L"f") +
                            CreateMiterStrokeStr(L"0", L"butt", CreatePatternStr(L"0", L"solid"),
                                                 CreateColorStr(kRgb, L"0", L"0", L"0", L"1")));
}

// --- Templates ----------------------------------------------------------------

std::wstring CPageStyleSheetHelepr::GetDefaultStyleStr() const { return kPagesDefaultStyles; }
// Each of the three text getters builds a new string from its constant, so a caller that needs a
// long template repeatedly should hold on to the result.
std::wstring CPageStyleSheetHelepr::GetXmlDefaultSheetStyleDefaultStyleStr() const { return GetDefaultStyleStr(); }
std::wstring CPageStyleSheetHelepr::GetXmlDefaultSectionPrototypesStr() const { return kPagesSectionPrototypes; }
std::wstring CPageStyleSheetHelepr::GetXmlTableStyleStr() const { return kPagesTableStyle; }
// Returned by reference, so the large piece isn't copied. It already contains the section
// prototypes and default styles, so a writer puts out either this piece or those texts, not both.
const CPreparedPiece& CPageStyleSheetHelepr::GetPrototypesToAnonStyles() const {
    return kPagesPrototypesToAnonStyles;
}

}  // namespace nsPagesWriter
