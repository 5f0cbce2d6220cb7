#pragma once
// The smallest pieces of the document body: one run per word, the runs of
// blanks between words, and tab runs. A linked word is wrapped in a
// hyperlink; external links are appended to the relationship list.

#include <string>

#include "Common/BaseData.h"
#include "DocxLib/DocxGenerate/DocxCommon.h"

namespace nsDocxWriter {

class CWordWriter {
public:
    // The word's run with the spacing layout analysis stored in the word
    // (scale, character spacing), inside its hyperlink when it has one.
    static std::wstring writeWordCharacters(const nsPDFData::CTextWord* word, RelationVector& relations);
    // The same appended to out; the page writer builds its pages this way.
    static void writeWordCharacters(std::wstring& out, const nsPDFData::CTextWord* word, RelationVector& relations);
    // The same for callers that measure gaps themselves: face name, the
    // caller's scale, no character spacing.
    static std::wstring writeWord(const nsPDFData::CTextWord& word, RelationVector& relations, int scale);
    // One run of word->m_spaceCount blanks; next is the following word of the
    // line or null at its end.
    static std::wstring writeSpaceCharacter(const nsPDFData::CTextWord* word, const nsPDFData::CTextWord* next);
    static void writeSpaceCharacter(std::wstring& out, const nsPDFData::CTextWord* word,
                                    const nsPDFData::CTextWord* next);
    // One run of count blanks in font; prev may be null, next may not.
    static std::wstring writeSpaceStr(const nsPDFData::CFont& font, int count, const nsPDFData::CTextWord* prev,
                                      const nsPDFData::CTextWord* next, int scale);
    static std::wstring writeTab(int count);
    static void writeTab(std::wstring& out, int count);
    static std::wstring getUnderlineStr(const nsPDFData::CTextWord& word);
    static std::wstring getHighlightStr(const nsPDFData::CColor& color);
};

}  // namespace nsDocxWriter
