#pragma once
// Maps the font names a PDF uses (PostScript-style, often behind a subset
// prefix such as "ABCDEF+") to a family, PostScript name and face name that a
// word processor has, adjusting the bold and italic flags to the faces that
// family really has. Names no row knows fall back to Times New Roman, to
// Courier New for a fixed-pitch font, or to Arial Unicode MS for text with
// CJK characters.

#include <string>
#include <vector>

class CFontMatcher
{
public:
    // One row of the font table; an empty face means the family has none.
    struct CFontTableItem
    {
        std::wstring m_key1;   // searched for in the PDF font name
        std::wstring m_key2;   // searched for when key 1 is not found
        std::wstring m_psName;
        std::wstring m_familyName;
        std::wstring m_regularFace;
        std::wstring m_boldFace;
        std::wstring m_italicFace;
        std::wstring m_boldItalicFace;
    };

    static constexpr int kFontTableRows = 103;
    // Rows in matching order; columns as in CFontTableItem.
    static const wchar_t* const FontTable[kFontTableRows][8];

    CFontMatcher();

    // The name without a subset prefix: when it is longer than 7 characters
    // and the seventh is '+', everything after it; otherwise the name as is.
    static std::wstring GetRealFontName(const std::wstring& name);

    // Sets face, family and psName for the PDF font name and the word's text,
    // and clears bold or italic when the family has no such face. True when a
    // table row matched, false when a fallback font was given. pdfName and
    // face may be the same string. fixedPitch says the PDF font is fixed
    // pitch; it only chooses the fallback.
    bool GetMatchedFont(const std::wstring& pdfName, std::wstring& face, std::wstring& family, std::wstring& psName,
                        bool& bold, bool& italic, const std::wstring& text, bool fixedPitch = false) const;

    const std::vector<CFontTableItem>& getFontTable() const { return m_fontTable; }

private:
    std::vector<CFontTableItem> m_fontTable;
    // Latin text without a match.
    std::wstring m_defaultFamily;
    std::wstring m_defaultPsName;
    std::wstring m_defaultRegular;
    std::wstring m_defaultBold;
    std::wstring m_defaultItalic;
    std::wstring m_defaultBoldItalic;
    // CJK text without a match.
    std::wstring m_cjkFamily;
    std::wstring m_cjkPsName;
    std::wstring m_cjkFace;
    // Fixed-pitch text without a match: this row of the table.
    std::wstring m_monoPsName;
};
