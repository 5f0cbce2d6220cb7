#pragma once
// Paragraph building, the last layout step for flowing documents: the lines
// of every block become sections (one per paragraph) with their spacing and
// indents, vertical gaps become blank sections of fixed height, table cells
// and text boxes are formatted the same way, and every line is compressed to
// keep its width on the page.

#include <list>

#include "Common/BaseData.h"
#include "Common/StringWidthFunc.h"
#include "PdfLib/Filters/LineCompress.h"
#include "PdfLib/Filters/ParagraphPage.h"

// useCompress: horizontal scaling allowed (Word and RTF output), or only
// letter and space spacing (Pages output). linePerSection: every line is a
// paragraph of its own, placed where it stands (recognised pages: their line
// boxes are exact, and the recogniser's measure gives no heights to judge
// which lines run on).
void ParagraphFilter(nsPDFData::CTextPage* page, bool useCompress, bool linePerSection = false);

// The paragraph section is a heading of the section after it in its
// column (blank room between them aside): one line whose type stands out
// from the text that follows (bold over text that is not, or a step
// larger), or a bold line over a table.
bool HeadsBlock(const nsPDFData::CTextLine& section, const nsPDFData::CTextLine& next);
// Marks every heading of the flows' columns that stands apart from the text
// above it (first in its column, or below blank room), and the blank room
// below it, to be kept with what it heads (m_bKeepNext).
void MarkHeadings(std::list<nsPDFData::CTextBase*>& flows);

// The block's lines become paragraph sections. followTop: the top of what
// follows the block (-1: nothing). page: the page's state for the paragraph
// building, here and in the three below. rightLimit and leftLimit: how far
// the block's lines could run on to the right, and right-to-left lines to
// the left.
void linesToSection(nsPDFData::CTextLine* block, float rightLimit, float followTop, CompressedFontList& fonts,
                    GetStringWidthFunc measure, const CParagraphPage& page, float leftLimit = 0);
// Inserts blank sections standing for gap before position (the node's place
// in list) and answers the part of the gap left over (under 0.05 pt).
float writeBlackSection(nsPDFData::CTextLine* node, float gap, std::list<nsPDFData::CTextBase*>& list,
                        std::list<nsPDFData::CTextBase*>::iterator position);
// Gives one section its paragraph format; answers outBottom.
float calculateSectionFormat(nsPDFData::CTextLine* section, std::list<nsPDFData::CTextBase*>& list,
                             std::list<nsPDFData::CTextBase*>::iterator position, float origin, float prevBottom,
                             float rightLimit, float nextTop, float& outRight, float& outBottom, float pageHeight,
                             CompressedFontList& fonts, GetStringWidthFunc measure, const CParagraphPage& page);
// Formats the text of every cell; answers the table's bottom.
float calculateTableFormat(nsPDFData::CLogicTable* table, CompressedFontList& fonts, GetStringWidthFunc measure,
                           const CParagraphPage& page);
// Wraps the box's text in a block holding one section and formats it.
void calculateTextboxFormat(nsPDFData::CTextBox* box, CompressedFontList& fonts, GetStringWidthFunc measure,
                            const CParagraphPage& page);
// A table's height, else the largest measured height of the words; -1
// without words.
float getLineHeight(const nsPDFData::CTextLine& line, GetStringWidthFunc measure);
// The largest font size of the line's words; -1 without words.
float getLineMaxFontSize(const nsPDFData::CTextLine& line);
// Rounds value down to whole twentieths of a point; answers the part cut off.
float valueForTipOffset(float& value);
