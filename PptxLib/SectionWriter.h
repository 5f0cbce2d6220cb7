#pragma once
// One paragraph (a:p) per line of a slide text box: the line's offset from
// the box's left edge as first-line indent, an exact line spacing, and the
// gaps between words as runs of blanks measured in the words' own font.

#include <string>

#include "Common/BaseData.h"
#include "PptxLib/CommFunction.h"

namespace PptxWriter {

class CSectionWriter {
public:
    // One paragraph; spacing in points (negative: the smallest spacing).
    static std::wstring writeSection(float left, const nsPDFData::CTextLine& section, float spacing,
                                     SlideRelations& relations);
    // The append* forms add the same text to out: a slide is built in one
    // buffer, not copied again at every level of nesting.
    static void appendSection(std::wstring& out, float left, const nsPDFData::CTextLine& section, float spacing,
                              SlideRelations& relations);
    // count empty paragraphs of the given exact height in points.
    static std::wstring writeBlackSection(float height, int count);
    static void appendBlackSection(std::wstring& out, float height, int count);
    // One paragraph of a turned line; angle in whole degrees.
    static std::wstring writeRotateSection(const nsPDFData::CTextLine& line, SlideRelations& relations, int angle);
    static void appendRotateSection(std::wstring& out, const nsPDFData::CTextLine& line, SlideRelations& relations,
                                    int angle);
    // The paragraphs of one table cell; left and top are the cell's inner
    // edges. right and bottom are not read.
    static std::wstring writeLogicUnitCell(const nsPDFData::CLogicUnitCell* cell, float left, float top, float right,
                                           float bottom, SlideRelations& relations);

    // The width one blank counts for after word: 0.4 x the measured blank,
    // or 0.2 x the font size when measuring fails or gives 0.
    static float BlankUnit(const nsPDFData::CTextWord& word);
    // The number of blanks a gap becomes between two words of a line: none
    // below one unit, else the whole number of blanks (2.5 units each)
    // nearest to the gap, at least one; with a unit of 0 (a font of no size)
    // one for any gap.
    static int BlankCount(float gap, float unit);
    // The same for one gap of a line whose earlier blanks overshot their gaps
    // by drift points (negative: fell short); drift is brought up to date and
    // kept within one blank.
    static int BlankCount(float gap, float unit, float& drift);
};

}  // namespace PptxWriter
