#pragma once
// Line compression: how each word of a flowing line is to be written (space
// characters or a tab after it, letter spacing, space spacing, horizontal
// scale) so that text set in the installed fonts keeps the width the line had
// on the PDF page. Nothing here changes text.
//
// Degenerate measurements (a zero measured width, a zero space width, a word
// without characters) give the neutral result: scale 100 and no extra
// spacing where the arithmetic would divide by zero.

#include <list>
#include <string>
#include <utility>
#include <vector>

#include "Common/BaseData.h"
#include "Common/StringWidthFunc.h"

// Fonts (face name, size) found to measure very differently from the PDF on
// the current page.
typedef std::list<std::pair<std::wstring, float>> CompressedFontList;

// When off (Pages output) no horizontal scale is ever changed, only letter
// and space spacing. Set by ParagraphFilter for every page.
extern bool g_bUseCompress;

// Counts the spaces between the line's words (or marks a tab), joins words
// that touch, sets the line's compress flags and answers the ratio of the
// line's PDF width to its measured width.
float preCalculateLineCompress(nsPDFData::CTextLine& line, bool& hasTab, float tabOrigin, CompressedFontList& fonts,
                               GetStringWidthFunc measure);
// The value that most of values share within tolerance (edge); true when
// at least two and 40 % of them do: the right edge of justified lines,
// false for ragged ones.
bool SharedEdge(std::vector<float> values, float tolerance, float& edge);
// Marks the lines of a block whose wide gaps are justification, not tabs:
// lines that reach the right edge most of the block's lines share, stand
// among the lines of their text, and whose wide gaps are stretched alike
// and do not line up with the wide gaps of the lines around (a listing, a
// form, a table). Sets m_justifiedGap.
void markJustifiedGaps(const std::vector<nsPDFData::CTextLine*>& lines, GetStringWidthFunc measure);
// Writes the spacing and scale of every word of the line. origin is what tab
// positions become relative to. Always true.
bool calcLineCompress(float lineRight, const nsPDFData::CTextLine& line, bool isLast, CompressedFontList& fonts,
                      float origin, GetStringWidthFunc measure);
// The same for a run of words ending at a tab or at the line's end.
bool calcWordsCompressBetweenTab(std::vector<nsPDFData::CTextWord*>& run, int scale, bool isLastRun,
                                 GetStringWidthFunc measure);
// The line of a text box, written in direction 0, 90 or 270 degrees.
void calcTextboxCompress(nsPDFData::CTextLine& line, int direction, GetStringWidthFunc measure);

// After the line's spacing is written: the scale of each word's letters
// (m_letterScale) and of its blanks (m_blankScale) that gives them the width
// their scale and spacing give. Each is rounded down, and what the rounding
// takes goes to the next blank, so the line never grows and keeps its width.
void calcBlankScales(const nsPDFData::CTextLine& line, GetStringWidthFunc measure);

void addCompressedFontInfo(nsPDFData::CTextWord* word, CompressedFontList& fonts);
bool getShouldCompress(nsPDFData::CTextWord* word, CompressedFontList& fonts);
