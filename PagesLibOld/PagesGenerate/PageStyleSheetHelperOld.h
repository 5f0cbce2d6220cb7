#pragma once
// The styles and document parts of a Pages document of recognised pages.
// Beside the Pages writer's drawable, table and empty-line styles and its
// templates, it keeps one character style per distinct formatting and one
// paragraph style per line spacing (a line with tab stops gets its own),
// for the whole document.

#include <string>
#include <vector>

#include "Common/BaseData.h"
#include "IWorkLib/IWorkGenerate/XmlHelper.h"
#include "PagesLib/PagesGenerate/PageInfoHelper.h"
#include "PagesLib/PagesGenerate/PageStyleSheetHelper.h"

namespace nsPagesWriterOld {

using CXmlHelper = nsIWork::CXmlHelper;

class CPageStyleSheetHeleprOld : public nsPagesWriter::CPageStyleSheetHelepr {
public:
    CPageStyleSheetHeleprOld() { m_bCellTextWrap = false; }
    // "character-new-style-" + (33 + index of the formatting); xml is the new
    // style at the first use of a formatting, empty afterwards.
    std::wstring GetCurWordCharacterInfoName(const nsPDFData::CTextWord& word, std::wstring& xml);
    // plain: no strike, underline or background; the three "no" flags drop
    // one decoration each.
    std::wstring GetCharacterStyleStr(const nsPDFData::CTextWord& word, const std::wstring& name, bool plain,
                                      bool noBackground, bool noUnderline, bool noStrike) const;

    // "paragraph-new-style-" + (33 + index); a spacing already made is
    // reused only by a line without tab stops.
    std::wstring GetCurLineStyleNameStr(float lineSpacing, std::wstring& xml, const std::vector<float>& tabs);
    std::wstring GetCurLineStyleStr(float lineSpacing, const std::wstring& name, const std::vector<float>& tabs) const;

    // sf:anon-styles around content; the style sheet "SFSStylesheet-2".
    std::wstring GetAnnonStyle(const std::wstring& content) const;
    std::wstring GetStyleRefStr(const std::wstring& content) const;
    std::wstring GetXmlDefaultSheetStyleDefaultStyleStr() const { return GetDefaultStyleStr(); }

private:
    bool SameFormat(const nsPDFData::CharacterInfo& info, const nsPDFData::CTextWord& word) const;

    std::vector<nsPDFData::CharacterInfo> m_vecWordFormats;
    std::vector<float> m_vecLineSpacing;
};

// The document root, publication and print information (the largest page).
class CPageInfoHelperOld : public nsPagesWriter::CPageInfoHelper {
public:
    // The XML declaration and sl:document around content.
    std::wstring GetDocumentStr(const std::wstring& content) const;

private:
    CXmlHelper m_xml;
};

}  // namespace nsPagesWriterOld
