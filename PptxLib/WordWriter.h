#pragma once
// The runs (a:r) of a slide paragraph: one per word, in the word's size,
// colour and typeface, with a click action when the word is linked; and the
// runs of blanks that stand for the gaps between words.

#include <string>

#include "Common/BaseData.h"
#include "PptxLib/CommFunction.h"

namespace PptxWriter {

class CWordWriter {
public:
    // The word's run; appends the word's link to the slide's relationships.
    static std::wstring letsGetWordDocxString(const nsPDFData::CTextWord& word, SlideRelations& relations);
    // A run of count blanks in the word's properties, never linked; an empty
    // text for a count of 0 or less.
    static std::wstring letsGetNullString(const nsPDFData::CTextWord& word, int count);
    // The run properties, with the click action of the word's link.
    static std::wstring letsGetWordAttrString(const nsPDFData::CTextWord& word, SlideRelations& relations);
    // The run properties without any click action.
    static std::wstring letsGetWordAttrString(const nsPDFData::CTextWord& word);

private:
    // script: write a script word raised or lowered (not its blanks).
    static std::wstring RunProperties(const nsPDFData::CTextWord& word, const std::wstring& click, bool script);
    static std::wstring Run(const std::wstring& properties, const std::wstring& text);
};

}  // namespace PptxWriter
