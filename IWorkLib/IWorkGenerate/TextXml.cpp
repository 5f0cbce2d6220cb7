/*
 * Builds text XML from the inside out: a word becomes one or two spans, and the finished inner
 * string is handed on as the content of a paragraph, storage, layout, shape or page group. Strings
 * are glued or inserted before an end tag and never parsed, so a malformed content string passes
 * through unchanged. Word text and link targets are escaped before they are wrapped. The methods
 * share no document state, only the style names given at construction, so the nesting and the
 * order of elements are up to the caller.
 */
#include "IWorkLib/IWorkGenerate/TextXml.h"

#include "Common/CommonFunction.h"

namespace nsIWork {

CTextXml::CTextXml(GetStringWidthFunc measure, std::wstring stylesheetId, std::wstring textBoxStyleId)
    : m_pGetStringWidth(measure), m_stylesheetId(std::move(stylesheetId)), m_textBoxStyleId(std::move(textBoxStyleId)) {}

// The test for a positive count is needed: a negative one would turn into a huge unsigned length
// and the string constructor would throw.
std::wstring CTextXml::GetSpaceStr(int count) const { return count > 0 ? std::wstring(count, L' ') : std::wstring(); }

// The position only decides whether there is a tab; its value is not written.
std::wstring CTextXml::GetTabStr(float tabPos) const { return tabPos > 0 ? L"<sf:tab />" : L""; }

// Answers from the last measurement when font, size and both style flags match exactly. The
// measurer is not part of that key, so one object must be used with one measurer throughout, or it
// returns the other's widths.
bool CBlankMeasure::Measure(GetStringWidthFunc measure, const std::wstring& font, float size, bool bold, bool italic,
                            float& width, float& height) {
    if (!(m_known && size == m_size && bold == m_bold && italic == m_italic && font == m_font)) {
        static const std::wstring kBlank = L" ";
        float w = 0, h = 0;
        // A failed result is kept like a good one, so asking again for the same font returns the
        // failure without another call. Width and height start at 0 in case the measurer leaves
        // them unset.
        m_result = measure(kBlank, font, size, bold, italic, w, h);
        m_width = w;
        m_height = h;
        m_font = font;
        m_size = size;
        m_bold = bold;
        m_italic = italic;
        m_known = true;
    }
    width = m_width;
    height = m_height;
    return m_result;
}

std::wstring CTextXml::GetTextWordsStr(const nsPDFData::CTextWord& word, const std::wstring& charStyle,
                                       const std::wstring& spaceStyle) const {
    // The blanks stay in the word's run: readers of the format drop a text
    // node of blanks alone, and with it every gap between words. Only a tab
    // (an element) gets the run of the space style.
    const std::wstring text = ConvertSpecialChar(word.m_text) + GetSpaceStr(word.m_spaceCount);
    const std::wstring tab = GetTabStr(word.m_tabPos);
    // Two spans come out only when there is both a tab and a space style. Without a style the tab
    // joins the word's own run, and without a tab no empty second span is written.
    if (!spaceStyle.empty() && !tab.empty()) return GetTextSpanElement(charStyle, text) + GetTextSpanElement(spaceStyle, tab);
    return GetTextSpanElement(charStyle, text + tab);
}

std::wstring CTextXml::GetTextSpanElement(const std::wstring& style, const std::wstring& content) const {
    return GetNodeWithAttriAndContentWStr(L"sf:span", L"sf:style", style, content);
}

std::wstring CTextXml::GetParagraphElement(const std::wstring& style, const std::wstring& content) const {
    return GetNodeWithAttriAndContentWStr(L"sf:p", L"sf:style", style, content);
}

std::wstring CTextXml::GetTextStorageElement(const std::wstring& content, bool textBox) const {
    std::wstring storage = GetTextStorageStart(textBox);
    storage += content;
    storage += GetTextStorageEnd();
    return storage;
}

// Leaves two elements open, the storage and its text body, while the stylesheet reference between
// them is already closed. Whatever is written after it must be followed by GetTextStorageEnd,
// which closes the two in reverse order.
std::wstring CTextXml::GetTextStorageStart(bool textBox) const {
    return std::wstring(L"<sf:text-storage sf:kind=\"") + (textBox ? L"textbox" : L"body") + L"\">" +
           GetNodeWithAttriWStr(true, L"sf:stylesheet-ref", L"sfa:IDREF", m_stylesheetId) + L"<sf:text-body>";
}

std::wstring CTextXml::GetTextStorageEnd() const { return L"</sf:text-body></sf:text-storage>"; }

std::wstring CTextXml::GetTextStoragePageStartElements(const std::wstring& content, int pageIndex) const {
    std::wstring out;
    AppendTextStoragePageStartElements(out, content, pageIndex);
    return out;
}

// The section and layout are closed again here, so content must be complete elements. The style
// names are fixed text, the same for each page.
void CTextXml::AppendTextStoragePageStartElements(std::wstring& out, const std::wstring& content,
                                                  int pageIndex) const {
    out += L"<sf:page-start sf:page-index=\"";
    out += ConvertIntToWstring(pageIndex, 10);
    out += L"\"/><sf:section sf:name=\"Blank\" sf:style=\"section-style-0\"><sf:layout sf:style=\"layout-style-20\">";
    out += content;
    out += L"</sf:layout></sf:section>";
}

std::wstring CTextXml::GetBrElements() const { return CreateSubNodeWStr(L"sf:br"); }

std::wstring CTextXml::GetHyperLineElements(int linkType, const std::wstring& target,
                                            const std::wstring& content) const {
    std::wstring address = ConvertSpecialCharForAttribute(target);
    // The prefix and the subject are added after escaping; they hold no character that XML would
    // need escaped.
    if (linkType == 2) address = L"mailto:" + address + L"?subject=email%20subject";
    return GetNodeWithAttriAndContentWStr(L"sf:link", L"href", address, content);
}

// Writes geometry, style, path and content in that order inside one drawable. A text box ignores
// path and styleId and draws its own rectangle from pw and ph; a vector shape ignores pw, ph and
// angle.
std::wstring CTextXml::GetTextBoxElements(float x, float y, float w, float h, float pw, float ph,
                                          const std::wstring& content, bool shape, const std::wstring& path,
                                          const std::wstring& styleId, int order, float angle) const {
    const std::wstring geometryAttributes =
        (!shape && angle > 0) ? CreateAttriWStr(L"sf:angle", ConvertValueToWStrByWStream(angle)) : std::wstring();
    std::wstring geometry = GetNode(false, L"sf:geometry", geometryAttributes);
    // The geometry is still empty here, so the first "</" is its own end tag and the three
    // children land inside it. The natural size is in whole units while sf:size keeps the
    // fraction: a width of 120.7 gives 120 and 120.7.
    CombineWStr(geometry,
                GetNodeWithAttriWStr(true, L"sf:naturalSize", L"sfa:w", ConvertIntToWstring(TruncToInt(w), 10),
                                     L"sfa:h", ConvertIntToWstring(TruncToInt(h), 10)) +
                    GetNodeWithAttriWStr(true, L"sf:size", L"sfa:w", ConvertValueToWStrByWStream(w), L"sfa:h",
                                         ConvertValueToWStrByWStream(h)) +
                    GetNodeWithAttriWStr(true, L"sf:position", L"sfa:x", ConvertValueToWStrByWStream(x), L"sfa:y",
                                         ConvertValueToWStrByWStream(y)),
                L"</");
    const std::wstring style = GetNodeWithContentWStr(
        L"sf:style", GetNodeWithAttriWStr(true, L"sf:graphic-style-ref", L"sfa:IDREF", shape ? styleId : m_textBoxStyleId));
    std::wstring bezier = path;
    if (!shape) {
        const std::wstring pwText = ConvertValueToWStrByWStream(pw), phText = ConvertValueToWStrByWStream(ph);
        // With pw 100 and ph 50 this gives "M 0 50 L 100 50 L 100 0 L 0 0 Z M 0 50": once round
        // the rectangle, then back to the starting corner.
        bezier = L"M 0 " + phText + L" L " + pwText + L" " + phText + L" L " + pwText + L" 0" + L" L 0 0 Z M 0 " + phText;
    }
    const std::wstring pathNode = GetNodeWithContentWStr(
        L"sf:path", GetNodeWithContentWStr(L"sf:bezier-path", GetNodeWithAttriWStr(true, L"sf:bezier", L"sfa:path", bezier)));
    std::wstring drawable = GetNodeWithAttriWStr(false, L"sf:drawable-shape", L"sfa:sfclass", L"shape", L"sl:order",
                                                 ConvertIntToWstring(order, 10));
    // Only the drawable's own tags are searched for the marker, not the inserted text, so content
    // may hold any end tags.
    CombineWStr(drawable, geometry + style + pathNode + content, L"</sf:drawable-shape>");
    return drawable;
}

std::wstring CTextXml::GetPageGroupElements(int page, const std::wstring& content) const {
    std::wstring out;
    AppendPageGroupElements(out, page, content);
    return out;
}

void CTextXml::AppendPageGroupElements(std::wstring& out, int page, const std::wstring& content) const {
    out += L"<sl:page-group sl:page=\"";
    out += ConvertValueToWStrByWStream(page);
    out += L"\">";
    out += content;
    out += L"</sl:page-group>";
}

// The content goes in before the first "</", so layoutStyle must not contain that pair, or the
// content would end up inside the attribute.
std::wstring CTextXml::GetTextBoxLayoutElements(const std::wstring& content, const std::wstring& layoutStyle) const {
    std::wstring text = GetNodeWithAttriWStr(false, L"sf:text", L"sf:layoutstyle", layoutStyle);
    CombineWStr(text, content, L"</");
    return text;
}

}  // namespace nsIWork
