#pragma once
// Text built from measured gaps: the white space in front of each word is
// made from the distance to the end of the text before it, measured in the
// width of one blank (blanks, or a tab whose stop the line's paragraph style
// takes). The writers of recognised pages lay their lines out this way.

#include <string>
#include <vector>

#include "Common/BaseData.h"
#include "IWorkLib/IWorkGenerate/TextXml.h"

namespace nsIWork {

// The name the measurer knows a face by: two faces have other names there.
std::wstring MeasuredFontName(const std::wstring& faceName);
// The picture fonts, whose blanks must not become tabs.
bool IsSymbolFont(const std::wstring& faceName);
// The measurer's result on the word's text, or on one blank in its font,
// under the face's measured name; faces with no bold or italic cut are
// measured plain. A blank is asked of blanks when given.
bool MeasureWordOrBlank(GetStringWidthFunc measure, const nsPDFData::CTextWord& word, float& width, float& height,
                        bool space, CBlankMeasure* blanks = nullptr);

class CGapTextXml : public CTextXml {
public:
    using CTextXml::CTextXml;
    using CTextXml::GetSpaceStr;
    using CTextXml::GetTextWordsStr;

    // The callback's result on the word's text, or on one blank in its font.
    bool GetWordWidAndHei(const nsPDFData::CTextWord& word, float& width, float& height, bool space) const;
    // The gap as one or two blanks, or a tab at position (added to tabs);
    // gap becomes the width the blanks stand for. No gap (or none at all:
    // not a number) gives nothing and a gap of 0.
    std::wstring GetSpaceStr(float position, float& gap, float spaceWidth, std::vector<float>& tabs) const;
    // The gap as blanks only; gap becomes the width they stand for.
    std::wstring GetSpaceNoUseTabStr(float& gap, float spaceWidth) const;
    // The runs of one word with the white space in front of it; spaceWord's
    // font measures the blank. The position is relative to lineLeft when
    // relative is set.
    std::wstring GetTextWordsStr(const nsPDFData::CTextWord& word, const nsPDFData::CTextWord& spaceWord,
                                 const std::wstring& charStyle, const std::wstring& spaceStyle, float& gap,
                                 std::vector<float>& tabs, bool relative, float lineLeft) const;
};

}  // namespace nsIWork
