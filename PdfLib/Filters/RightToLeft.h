#pragma once
// Right-to-left lines in reading order. A page places right-to-left text
// (Hebrew, Arabic ...) left to right as it shows, and the layout builds its
// lines so, word after word across the page; once the lines are final, each
// line that holds right-to-left letters gets its words and their characters
// in the order they are read (nsBidi), Arabic presentation forms become the
// letters they stand for, and the line, its words and its paragraph are
// marked with their direction (m_bRightToLeft) for the writers, which only
// mark it. A word's box stays where the page shows it.

#include <unordered_map>

#include "Common/BaseData.h"
#include "Common/Bidi.h"

namespace nsRightToLeft {

// The words already read, with the direction of their line.
using CReadWords = std::unordered_map<const nsPDFData::CTextBase*, bool>;

// One line: its words in reading order, each word's characters too, and
// the blanks or tab after each word moved with the gap they fill. A line
// whose words were read (a copy) only takes their line's direction. The
// line's direction is its own (nsBidi::ReadsRightToLeft) or, given
// rightToLeft, its paragraph's.
void ReadLine(nsPDFData::CTextLine& line, CReadWords& read, const bool* rightToLeft = nullptr);

// The characters of a line as placed, one blank for each gap.
std::wstring PlacedText(const nsPDFData::CTextLine& line);

// How a paragraph (a section of lines, its words still as placed) reads:
// as the first of its lines with letters does (nsBidi::LineReading, with
// the edge the paragraph is set against); placed, when given, gets that
// line's characters.
nsBidi::EReading ParagraphReading(const nsPDFData::CTextLine& paragraph, std::wstring* placed = nullptr);

// The paragraphs of node (a column's block) that fit either direction and
// stand against neither edge start from the edge that most of the others,
// which tell, start from: the entry of a right-to-left contents list that
// ends in a Latin phrase reads as the entries around it.
void SideFromNeighbours(nsPDFData::CTextLine& node);

}  // namespace nsRightToLeft

// Every line of the page: flows, tables' cells and text boxes. A paragraph
// reads as ParagraphReading says, where it fits either direction as the
// letters that make most of its first line, and its lines are read in
// that direction; a block reads right to left when most of its paragraphs
// do.
void PutRightToLeftInReadingOrder(nsPDFData::CTextPage* page);
