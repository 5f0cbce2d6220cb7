/*
 * Turns words and boxes that already have page positions into the markup of a slide's text.
 * GetTextWordsStr handles one word: it measures a space in the previous word's font, picks blanks
 * or a tab for the gap and wraps the text in its character style. The caller then nests the
 * finished runs in a text storage, a layout and the shape around them. Gap parameters run both
 * ways: they come in as the distance on the page and go out as the width to count for it. The
 * member functions are const, so numbers and ids come from the caller.
 */
#include "KeynoteLib/KeynoteGenerate/KeynoteTextHelper.h"

#include <cmath>

#include "Common/CommonFunction.h"
#include "Common/WordGap.h"

namespace nsKeynoteWriter {

namespace {

std::wstring Num(float v) { return nsIWork::CXmlHelper::ConvertValueToWStrByWStream(v); }
std::wstring Num(int v) { return nsIWork::CXmlHelper::ConvertValueToWStrByWStream(v); }

// An exact match, case included, on the name after KeynoteFontName, so a new entry has to be
// spelled the way that function returns it.
bool MeasuredPlain(const std::wstring& name) {
    static const wchar_t* const kPlain[] = {
        L"ChalkboardSE-Regular", L"ChalkboardSE-Light", L"ChalkboardSE-Bold", L"Marion-Bold",       L"Marion-Italic",
        L"Marion-Regular",       L"Noteworthy-Bold",    L"Noteworthy-Light",  L"Tahoma",            L"AppleColorEmoji",
        L"ArialRoundedMTBold",   L"STHeitiSC-Light",    L"AppleSymbols",      L"Futura",            L"Futura-Medium"};
    for (const wchar_t* font : kPlain)
        if (name == font) return true;
    return false;
}

// Compared with the word's raw face name, not the mapped one. Words in these fonts get blanks and
// no tab in GetTextWordsStr.
bool SymbolFont(const std::wstring& name) {
    return name == L"Webdings" || name == L"Wingdings2" || name == L"Wingdings3" || name == L"Wingdings-Regular";
}

}  // namespace

std::wstring KeynoteFontName(const std::wstring& faceName) {
    if (faceName == L"Times New Roman") return L"TimesNewRomanPSMT";
    if (faceName == L"Arial Unicode MS") return L"ArialUnicodeMS";
    return faceName;
}

CKeynoteTextHelper::CKeynoteTextHelper(GetStringWidthFunc measure) : CTextXml(measure) {}

// Without a measurer this returns false and leaves width and height as they were. GetTextWordsStr
// does not test the result, so it sets both to 0 before the call.
bool CKeynoteTextHelper::GetWordWidAndHei(const nsPDFData::CTextWord& word, float& width, float& height,
                                          bool oneSpace) const {
    if (!m_pGetStringWidth) return false;
    const std::wstring font = KeynoteFontName(word.m_font.m_faceName);
    // Only a bold or italic word can be measured plain instead.
    const bool plain = (word.m_font.m_bBold || word.m_font.m_bItalic) && MeasuredPlain(font);
    const bool bold = plain ? false : word.m_font.m_bBold, italic = plain ? false : word.m_font.m_bItalic;
    if (oneSpace) return m_blanks.Measure(m_pGetStringWidth, font, word.m_font.m_size, bold, italic, width, height);
    return m_pGetStringWidth(word.m_text, font, word.m_font.m_size, bold, italic, width, height);
}

// With a space 3 wide, a gap of 5 becomes one space and gap is set to 3, a gap of 11 becomes two
// spaces and 6, and a gap of 12 becomes a tab with gap left at 12. Overlapping words, with a gap
// below 0, get nothing and count as 0.
std::wstring CKeynoteTextHelper::GetSpaceStr(float tabPos, float& gap, float w, std::vector<float>& tabs) const {
    if (!(gap >= 0)) {  // also a gap that is not a number
        gap = 0;
        return std::wstring();
    }
    if (gap < w * 2) {
        gap = w;
        return L" ";
    }
    if (gap < w * 4) {
        gap = w * 2;
        return L"  ";
    }
    tabs.push_back(tabPos);
    return L"<sf:tab />";
}

// Unlike GetSpaceStr, a gap that is negative or not a number comes back unchanged. The test on w
// also keeps the division further down from dividing by zero.
std::wstring CKeynoteTextHelper::GetSpaceNoUseTabStr(float tabPos, float& gap, float w) const {
    if (!(gap >= 0) || !(w > 0)) return std::wstring();
    if (gap < w * 2) {
        gap = w;
        return L" ";
    }
    if (gap < w * 4) {
        gap = w * 2;
        return L"  ";
    }
    // Whole spaces first, then the rest goes through this method once more. The rest is less than
    // one space, so it normally adds one blank: with w 3 and a gap of 13, four spaces leave 1,
    // which becomes a fifth, and gap ends as 12 + 3 = 15. A rest that rounding pushes below 0 adds
    // nothing.
    const int n = static_cast<int>(gap / w);
    float rest = gap - static_cast<float>(n) * w;
    const float before = rest;
    std::wstring text(static_cast<size_t>(n), L' ');
    text += GetSpaceNoUseTabStr(tabPos, rest, w);
    gap = (gap - before) + rest;
    return text;
}

std::wstring CKeynoteTextHelper::GetTextWordsStr(const nsPDFData::CTextWord& word, const nsPDFData::CTextWord& previous,
                                                 const std::wstring& charStyle, const std::wstring& spaceStyle,
                                                 float& gap, std::vector<float>& tabs, bool relative,
                                                 float left) const {
    float spaceWidth = 0, spaceHeight = 0;
    GetWordWidAndHei(previous, spaceWidth, spaceHeight, true);
    // Tab positions count from the line's left start when relative is set, else from the page's
    // edge.
    const float tabPos = word.m_layout.pos.x - (relative ? left : 0.0f);
    // Two words that touch stand apart by less than a third of a space (a
    // change of font inside a word: "users" and "."). A space between them
    // would cut the word in two, so none is written; the line's first word
    // (its own previous one) keeps the space that stands for its indent.
    // A space glyph drawn between them (condensed text) is a blank however
    // close they stand.
    const bool spaceDrawn = &previous != &word && IsSpaceDrawnBetween(previous, word);
    // Raised to 0, an overlap with a drawn space still gets one blank from GetSpaceStr, which
    // writes nothing for a negative gap.
    if (spaceDrawn && !(gap >= 0)) gap = 0;
    // With a space 3 wide the limit is 0.9: a gap of 0.8 touches, a gap of 1 gets a space. A small
    // positive gap stays in gap, so it still counts towards the line width, while an overlap is
    // set to 0 so that it does not shrink that width.
    const bool touching = &previous != &word && gap < spaceWidth * 0.3f && !spaceDrawn;
    if (touching && !(gap >= 0)) gap = 0;
    const std::wstring space = touching                               ? std::wstring()
                               : SymbolFont(word.m_font.m_faceName) ? GetSpaceNoUseTabStr(tabPos, gap, spaceWidth)
                                                                     : GetSpaceStr(tabPos, gap, spaceWidth, tabs);
    const std::wstring text = ConvertSpecialChar(word.m_text);
    // Blanks stay in the word's run: readers of the format drop a run of
    // blanks alone, and with it the gap between two words. Only a tab (an
    // element) gets the run of the space style.
    if (!spaceStyle.empty() && space == L"<sf:tab />")
        return GetTextSpanElement(spaceStyle, space) + GetTextSpanElement(charStyle, text);
    return GetTextSpanElement(charStyle, space + text);
}

// The target is escaped before anything is added to it, so the prefixes and the fixed subject go
// in as written here. Link type 2 is a mail target; the test for a scheme applies to the other
// types.
std::wstring CKeynoteTextHelper::GetHyperLineElements(int linkType, const std::wstring& target,
                                                      const std::wstring& content) const {
    std::wstring address = ConvertSpecialCharForAttribute(target);
    if (linkType == 2)
        address = L"mailto:" + address + L"?subject=email%20subject";
    else if (address.find(L"://") == std::wstring::npos)
        address = L"http://" + address;
    std::wstring link = GetNodeWithAttriWStr(false, L"sf:link", L"href", address);
    CombineWStr(link, content, L"</");
    return link;
}

std::wstring CKeynoteTextHelper::GetTextStorageElement(const std::wstring& content, bool textBox, int id,
                                                       const std::wstring& stylesheetRef) const {
    std::wstring storage = GetNodeWithAttriWStr(false, L"sf:text-storage", L"sf:excl", L"G", L"sf:kind",
                                                textBox ? L"textbox" : L"body", L"sfa:ID",
                                                L"sf:text-storage-" + Num(id));
    CombineWStr(storage,
                GetNodeWithAttriWStr(true, L"sf:stylesheet-ref", L"sfa:IDREF", stylesheetRef) +
                    GetNodeWithContentWStr(L"sf:text-body", content),
                L"</");
    return storage;
}

// The shape's children are written in the order geometry, style, path, content. shapeNo numbers
// the shape and its path, objectId the geometry, so the caller has to advance both after each
// shape.
std::wstring CKeynoteTextHelper::GetTextBoxElements(float x, float y, float w, float h, float pw, float ph,
                                                    const std::wstring& content, bool graphic,
                                                    const std::wstring& path, const std::wstring& styleId,
                                                    int shapeNo, float angle, int objectId, int slide) const {
    std::wstring shapeAttributes;
    if (!graphic)
        shapeAttributes = CreateAttriWStr(L"can-autosize-h", L"true") + CreateAttriWStr(L"can-autosize-v", L"true");
    shapeAttributes += CreateAttriWStr(L"sfa:sfclass", L"shape") +
                       CreateAttriWStr(L"sfa:ID", L"sf:shape-" + ConvertIntToWstring(shapeNo, 10));
    std::wstring geometryAttributes = CreateAttriWStr(L"sfa:ID", L"sf:geometry-" + Num(objectId));
    // An angle of 0 or below writes no attribute, which is why callers pass -1 for an upright box.
    // A graphic ignores the angle.
    if (!graphic && angle > 0) geometryAttributes += CreateAttriWStr(L"sf:angle", Num(angle));
    std::wstring geometry = GetNode(false, L"sf:geometry", geometryAttributes);
    // The natural size is cut to whole numbers; the size next to it keeps its fraction.
    CombineWStr(geometry,
                GetNodeWithAttriWStr(true, L"sf:naturalSize", L"sfa:w", ConvertIntToWstring(TruncToInt(w), 10),
                                     L"sfa:h", ConvertIntToWstring(TruncToInt(h), 10)) +
                    GetNodeWithAttriWStr(true, L"sf:size", L"sfa:w", Num(w), L"sfa:h", Num(h)) +
                    GetNodeWithAttriWStr(true, L"sf:position", L"sfa:x", Num(x), L"sfa:y", Num(y)),
                L"</");
    // Text boxes share one graphic style of their slide, named by its index; a graphic brings the
    // style made for it.
    const std::wstring styleRef = graphic ? styleId : L"SFDGraphicStyle-" + Num(slide) + L"-57";
    const std::wstring style =
        GetNodeWithContentWStr(L"sf:style", GetNodeWithAttriWStr(true, L"sf:graphic-style-ref", L"sfa:IDREF", styleRef));
    std::wstring bezier = path;
    if (!graphic) {
        // The rectangle starts at (0, ph) and goes round: for 100 by 20 the path is "M 0 20 L 100
        // 20 L 100 0 L 0 0 Z M 0 20".
        const std::wstring W = Num(pw), H = Num(ph);
        bezier = L"M 0 " + H + L" L " + W + L" " + H + L" L " + W + L" 0" + L" L 0 0 Z M 0 " + H;
    }
    std::wstring bezierPath = GetNodeWithAttriWStr(false, L"sf:bezier-path", L"sfa:ID", L"sf:bezier-path-" + Num(shapeNo));
    CombineWStr(bezierPath,
                GetNodeWithAttriWStr(true, L"sf:bezier", L"sfa:ID", L"bezier-" + Num(shapeNo), L"sfa:path", bezier),
                L"</");
    const std::wstring pathNode = GetNodeWithContentWStr(L"sf:path", bezierPath);
    std::wstring shape = GetNode(false, L"sf:shape", shapeAttributes);
    CombineWStr(shape, geometry + style + pathNode + content, L"</sf:shape>");
    return shape;
}

std::wstring CKeynoteTextHelper::GetTextBoxLayoutElements(const std::wstring& content, const std::wstring& layoutStyle,
                                                          int number) const {
    std::wstring text =
        GetNodeWithAttriWStr(false, L"sf:text", L"sfa:ID", L"sf:text-" + Num(number), L"sf:layoutstyle", layoutStyle);
    CombineWStr(text, content, L"</sf:text>");
    return text;
}

}  // namespace nsKeynoteWriter
