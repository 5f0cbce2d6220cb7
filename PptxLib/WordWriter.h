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
    // The runs above appended to out, as a paragraph is built.
    static void AppendWordRun(std::wstring& out, const nsPDFData::CTextWord& word, SlideRelations& relations);
    static void AppendBlankRun(std::wstring& out, const nsPDFData::CTextWord& word, int count);

private:
    // script: write a script word raised or lowered (not its blanks).
    static std::wstring RunProperties(const nsPDFData::CTextWord& word, const std::wstring& click, bool script);
    static void AppendRunProperties(std::wstring& out, const nsPDFData::CTextWord& word, const std::wstring& click,
                                    bool script);
    // The run's head, and its tail after the text.
    static void AppendRunStart(std::wstring& out);
    static void AppendRunEnd(std::wstring& out);
    // The word's link as the run's click action, its relationship appended
    // to the slide's; empty without a link.
    static std::wstring LinkClick(const nsPDFData::CTextWord& word, SlideRelations& relations);
};

}  // namespace PptxWriter
