/*
 * Builds the style and document XML for a Pages document, numbering character and paragraph styles
 * as the text asks for them. One list of formattings and one of line spacings back the numbers: a
 * style's name comes from its position in its list, so entries may only be appended while the
 * names are in use. The naming methods return a name and, through xml, the definition when the
 * style is new; the caller has to keep that definition, since later matches leave xml empty. The
 * remaining methods wrap finished content in its enclosing elements.
 */
#include "PagesLibOld/PagesGenerate/PageStyleSheetHelperOld.h"

#include "Common/CommonFunction.h"
#include "IWorkLib/IWorkGenerate/GapTextXml.h"
#include "IWorkLib/IWorkGenerate/IWorkNames.h"

using namespace nsPDFData;

namespace nsPagesWriterOld {

// Compares exactly, sizes included, so two sizes that differ by a rounding error count as two
// formattings.
bool CPageStyleSheetHeleprOld::SameFormat(const CharacterInfo& info, const CTextWord& word) const {
    const CFont& font = word.m_font;
    return info.m_fontName == font.m_faceName && info.m_bBold == font.m_bBold && info.m_bItalic == font.m_bItalic &&
           info.m_bUnderline == font.m_bUnderline && info.m_bStrike == font.m_bStrike &&
           info.m_fontSize == font.m_size && info.m_color == word.m_color &&
           info.m_underlineColor == font.m_underlineColor && info.m_underlineType == font.m_underlineType &&
           info.m_strikeType == font.m_strikeType && info.m_highlightColor == word.m_highlightColor;
}

// Searches the list from the front and takes the first match. The result replaces whatever xml
// held, so the caller must save the previous definition before calling again.
std::wstring CPageStyleSheetHeleprOld::GetCurWordCharacterInfoName(const CTextWord& word, std::wstring& xml) {
    for (size_t i = 0; i < m_vecWordFormats.size(); ++i) {
        if (SameFormat(m_vecWordFormats[i], word)) {
            xml.clear();
            return L"character-new-style-" + ConvertIntToWstring(static_cast<long>(i) + 33, 10);
        }
    }
    // The fields copied here have to be the ones SameFormat compares. One left out would keep its
    // default and could stop the same formatting from matching again.
    CharacterInfo info;
    info.m_fontName = word.m_font.m_faceName;
    info.m_fontSize = word.m_font.m_size;
    info.m_bBold = word.m_font.m_bBold;
    info.m_bItalic = word.m_font.m_bItalic;
    info.m_bStrike = word.m_font.m_bStrike;
    info.m_bUnderline = word.m_font.m_bUnderline;
    info.m_underlineColor = word.m_font.m_underlineColor;
    info.m_color = word.m_color;
    info.m_underlineType = word.m_font.m_underlineType;
    info.m_strikeType = word.m_font.m_strikeType;
    info.m_highlightColor = word.m_highlightColor;
    m_vecWordFormats.push_back(info);
    // The entry is already in the list, hence 32 here and 33 in the search: the first formatting
    // has size 1 and gets 33, and is later found at index 0, again 33.
    const std::wstring name =
        L"character-new-style-" + ConvertIntToWstring(static_cast<long>(m_vecWordFormats.size()) + 32, 10);
    xml = GetCharacterStyleStr(word, name, false, false, false, false);
    return name;
}

std::wstring CPageStyleSheetHeleprOld::GetCharacterStyleStr(const CTextWord& word, const std::wstring& name, bool plain,
                                                            bool noBackground, bool noUnderline, bool noStrike) const {
    // The face under the name the measurer knows; no tracking.
    std::wstring xml;
    AppendCharacterStyle(xml, word, name, plain, noBackground, noUnderline, noStrike,
                         nsIWork::MeasuredFontName(word.m_font.m_faceName), nullptr);
    return xml;
}

std::wstring CPageStyleSheetHeleprOld::GetCurLineStyleNameStr(float lineSpacing, std::wstring& xml,
                                                              const std::vector<float>& tabs) {
    // A line with tab stops skips the search, because the list records spacings alone and cannot
    // tell whether the stops agree.
    if (tabs.empty()) {
        for (size_t i = 0; i < m_vecLineSpacing.size(); ++i) {
            if (m_vecLineSpacing[i] == lineSpacing) {
                xml.clear();
                return L"paragraph-new-style-" + ConvertIntToWstring(static_cast<long>(i) + 33, 10);
            }
        }
    }
    // Appended for lines with tab stops too, since the list's size supplies the next number and
    // each new style needs its own.
    m_vecLineSpacing.push_back(lineSpacing);
    const std::wstring name =
        L"paragraph-new-style-" + ConvertIntToWstring(static_cast<long>(m_vecLineSpacing.size()) + 32, 10);
    xml = GetCurLineStyleStr(lineSpacing, name, tabs);
    return name;
}

std::wstring CPageStyleSheetHeleprOld::GetCurLineStyleStr(float lineSpacing, const std::wstring& name,
                                                          const std::vector<float>& tabs) const {
    return CreateStyleStr(L"sf:paragraphstyle", L"paragraph-style-32", name,
                          CreateLineSpacingStr(CXmlHelper::ConvertValueToWStrByWStream(lineSpacing), L"absolute") +
                              TabStopsStr(tabs));
}

std::wstring CPageStyleSheetHeleprOld::GetAnnonStyle(const std::wstring& content) const {
    return m_xml.GetNodeWithContentWStr(L"sf:anon-styles", content);
}

std::wstring CPageStyleSheetHeleprOld::GetStyleRefStr(const std::wstring& content) const {
    // The opening tag comes first; the content and the closing tag are then joined to it by hand.
    std::wstring sheet = m_xml.GetNodeWithAttriWStr(false, L"sl:stylesheet", L"sfa:ID", L"SFSStylesheet-2");
    m_xml.CombineWStr(sheet, content, L"</sl:stylesheet>");
    return sheet;
}

std::wstring CPageInfoHelperOld::GetDocumentStr(const std::wstring& content) const {
    // Names and values pair up by position, and the count of 6 passed below must change with both
    // arrays.
    const std::wstring names[] = {L"xmlns:sfa", L"xmlns:sf", L"xmlns:xsi", L"xmlns:sl", L"sl:version", L"sl:generator"};
    const std::wstring values[] = {nsIWork::kNamespaceSfa, nsIWork::kNamespaceSf, nsIWork::kNamespaceXsi,
                                   nsIWork::kNamespaceSl,  nsIWork::kDocumentVersion, L"slingshot"};
    std::wstring root = m_xml.GetNodeWithAttriWStr(false, 6, L"sl:document", names, values);
    m_xml.CombineWStr(root, content, L"</sl:document>");
    return m_xml.GetXmlHeadInfoWStr() + root;
}

}  // namespace nsPagesWriterOld
