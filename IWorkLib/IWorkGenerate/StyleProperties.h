#pragma once
// The property elements inside a style's sf:property-map, and the one form
// of a generated style: the element with sf:parent-ident and sfa:ID, its
// property map as only child. Values arrive formatted and escaped.

#include <initializer_list>
#include <string>
#include <unordered_map>

#include "Common/BaseData.h"
#include "IWorkLib/IWorkGenerate/XmlHelper.h"

namespace nsIWork {

class CStyleProperties {
public:
    std::wstring CreateNumberStr(const std::wstring& number, const std::wstring& type) const;
    std::wstring CreateStringStr(const std::wstring& text) const;
    std::wstring CreateNullStr() const;
    std::wstring CreateOpacityStr(const std::wstring& number, const std::wstring& type) const;
    std::wstring CreateBoldOrItalicOrStrikeOrUnderLineStr(const std::wstring& element, const std::wstring& number,
                                                          const std::wstring& type) const;
    std::wstring CreateFontName(const std::wstring& fontName) const;
    std::wstring CreateFontSize(const std::wstring& number, const std::wstring& type) const;
    std::wstring CreateIndentStr(float value, const std::wstring& type, const std::wstring& element) const;
    std::wstring CreateLineSpacingStr(const std::wstring& amount, const std::wstring& mode) const;
    std::wstring CreateColorStr(const std::wstring& colorType, const std::wstring& r, const std::wstring& g,
                                const std::wstring& b, const std::wstring& a) const;
    // sfa:calibrated-white-color-type: a grey and its alpha.
    std::wstring CreateWhiteColorStr(const std::wstring& w, const std::wstring& a) const;
    std::wstring CreateFillColorStr(const std::wstring& colorType, const std::wstring& r, const std::wstring& g,
                                    const std::wstring& b, const std::wstring& a) const;
    std::wstring CreateFontColor(const std::wstring& colorType, const std::wstring& r, const std::wstring& g,
                                 const std::wstring& b, const std::wstring& a) const;
    // Components as floats; the alpha written "1" only for exactly 1 or 255.
    std::wstring CreateFontColor(const std::wstring& colorType, float r, float g, float b, float a) const;
    std::wstring CreatePatternStr(const std::wstring& phase, const std::wstring& type) const;
    std::wstring CreatePatternStr(const std::wstring& phase, const std::wstring& type,
                                  const std::wstring& content) const;
    // An open sf:stroke: callers insert pattern and colour in front of "</".
    std::wstring CreateStrokeStr(const std::wstring& miterLimit, const std::wstring& width, const std::wstring& cap,
                                 const std::wstring& join) const;
    std::wstring CreateExternalTextWrapStr(const std::wstring& wrapStyle, const std::wstring& floatingEnabled,
                                           const std::wstring& direction, const std::wstring& attachment,
                                           const std::wstring& floatingType, const std::wstring& margin,
                                           const std::wstring& alphaThreshold) const;
    std::wstring CreatePaddingStr(const std::wstring& top, const std::wstring& left, const std::wstring& bottom,
                                  const std::wstring& right) const;
    // Empty content gives a self-closed element.
    std::wstring CreatePropertyMapStr(const std::wstring& content) const;
    std::wstring CreateStrikeWidthStr(const std::wstring& content) const;
    std::wstring CreateUnderLineWidthStr(const std::wstring& content) const;
    // Empty content gives the element around sf:null.
    std::wstring CreateStrikeColorStr(const std::wstring& content) const;
    std::wstring CreateUnderLineColorStr(const std::wstring& content) const;

    // <element sf:parent-ident="parent" sfa:ID="id"><sf:property-map>…</sf:property-map></element>
    std::wstring CreateStyleStr(const std::wstring& element, const std::wstring& parent, const std::wstring& id,
                                const std::wstring& properties) const;
    // <element sfa:IDREF="id"/>, the reference form of any identified object.
    std::wstring CreateRefStr(const std::wstring& element, const std::wstring& id) const;
    // The tight external wrap the writers' graphic styles share.
    std::wstring CreateStandardWrapStr() const;
    // An sf:stroke of miter limit 4 holding the pattern, then the colour.
    std::wstring CreateMiterStrokeStr(const std::wstring& width, const std::wstring& cap, const std::wstring& pattern,
                                      const std::wstring& color) const;
    // The dash patterns of strokes and table borders: 1 dash, 2 dot; any
    // other kind is solid and gives nothing.
    std::wstring CreateDashTypePatternStr(int dashType) const;

    // The graphic styles Pages and Numbers share; what differs between their
    // forms comes in. "textbox-style-1": no stroke, opaque, the wrap, the
    // padding (may be empty), a clear fill.
    std::wstring CreateTextBoxStyleStr(const std::wstring& wrap, const std::wstring& padding) const;
    // "image-style-1": no stroke, the green fill, opaque, the wrap.
    std::wstring CreateImageStyleStr(const std::wstring& wrap) const;
    // A shape's style: a near-white fill (every component 250 or more) or
    // none is noFill, a light stroke (every component 180 or more) or none
    // is hidden. Colours 0..255.
    std::wstring CreateShapeStyleStr(const std::wstring& id, float strokeWidth, float strokeR, float strokeG,
                                     float strokeB, float fillR, float fillG, float fillB, int dashType, bool filled,
                                     bool stroked, const std::wstring& noFill) const;

    // The run formatting every character style holds, appended to out: bold,
    // italic, strike and underline (not when plain), the unset decoration
    // colours and widths, the font (its name escaped already), the size as
    // text and the rgb colour, alpha "1" only for exactly 1 or 255. A style
    // is written for every word of a document, so it is built in place
    // rather than from the nested pieces above; the bytes are theirs.
    void AppendCharacterProperties(std::wstring& out, bool bold, bool italic, bool plain, bool strike, bool underline,
                                   const std::wstring& fontName, const std::wstring& size, float r, float g, float b,
                                   float a) const;
    // Its pieces: one flag element (sf:bold ...) holding 1 or 0, and the
    // font's name, size and rgb colour, for a writer whose character styles
    // carry no decoration colours and widths.
    static void AppendFlagProperty(std::wstring& out, const wchar_t* element, bool on);
    static void AppendFontProperties(std::wstring& out, const std::wstring& fontName, const std::wstring& size,
                                     float r, float g, float b, float a);
    // <sf:color xsi:type="colorType" sfa:r=… sfa:g=… sfa:b=… sfa:a=…/> of
    // formatted components, appended.
    static void AppendColor(std::wstring& out, const wchar_t* colorType, const std::wstring& r, const std::wstring& g,
                            const std::wstring& b, const std::wstring& a);
    // <sf:textBackground> of a highlight's rgb colour (0..255 components as
    // fractions), with its own alpha or opaque.
    static void AppendTextBackground(std::wstring& out, const nsPDFData::CColor& highlight, bool ownAlpha);
    // A value's exact bits appended to a lookup key (two characters): equal
    // keys are equal values, which print alike.
    static void AppendExactKey(std::wstring& key, float value);
    static void AppendExactKey(std::wstring& key, int value);
    // A raised or lowered word: a script word is written in its line's text
    // size as superscript or subscript, any other word shifted off the
    // baseline by points. Only the word's own style says so, not the style of
    // the blanks after it.
    static float RunSize(const nsPDFData::CTextWord& word, bool raised);
    static void AppendRaisedKey(std::wstring& key, const nsPDFData::CTextWord& word, bool raised);
    static void AppendRaisedProperties(std::wstring& out, const nsPDFData::CTextWord& word, bool raised);
    // A word in small capitals: its small letters set as capitals of their
    // height (capitalization 2; 1 is all capitals, 3 title case).
    static void AppendSmallCapsKey(std::wstring& key, const nsPDFData::CTextWord& word);
    static void AppendSmallCapsProperty(std::wstring& out, const nsPDFData::CTextWord& word);
    // Outline text (CFontExtras::m_outline): the outline flag and the stroke's
    // colour, and their part of a style's lookup key; nothing for other text.
    static void AppendOutlineKey(std::wstring& key, const nsPDFData::CFont& font);
    static void AppendOutlineProperties(std::wstring& out, const nsPDFData::CFont& font);

protected:
    // The part of a character style after its name, kept by a key of the
    // exact values it is made of (built in m_styleKey): every word and every
    // space writes a style, and most repeat a format. make(body) writes it
    // when the key is new; a document with endless formats empties the
    // store when it is full.
    template <class Make>
    const std::wstring& KeptStyleBody(Make make) const {
        auto kept = m_styleBodies.find(m_styleKey);
        if (kept != m_styleBodies.end()) return kept->second;
        if (m_styleBodies.size() >= kKeptStyleBodies) m_styleBodies.clear();
        std::wstring body;
        make(body);
        return m_styleBodies.emplace(m_styleKey, std::move(body)).first->second;
    }
    mutable std::wstring m_styleKey;
    // Starts m_styleKey with a word's format as its character style writes
    // it: the font's name, the flags, the size cut to whole points, the
    // colour and, with highlight, the highlight colour.
    void StartCharacterStyleKey(const std::wstring& fontName, std::initializer_list<bool> flags,
                                const nsPDFData::CTextWord& word, bool highlight) const;

    // The next number of "sf:strok-N", "sf:pattern-N" and "sf:linespacing-N",
    // for a writer whose strokes, patterns and line spacings carry numbered
    // identifiers; left null, they carry none.
    int* m_pStrokeNumber = nullptr;
    int* m_pPatternNumber = nullptr;
    int* m_pLineSpacingNumber = nullptr;
    // Keynote and Numbers wraps also say that objects do not wrap inline.
    bool m_bInlineWrapOff = false;
    CXmlHelper m_xml;

private:
    // The opening sf:pattern, numbered when the writer numbers them.
    std::wstring PatternOpenStr(const std::wstring& phase, const std::wstring& type) const;

    static constexpr size_t kKeptStyleBodies = 512;
    mutable std::unordered_map<std::wstring, std::wstring> m_styleBodies;
};

}  // namespace nsIWork
