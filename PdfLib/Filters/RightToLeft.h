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

namespace nsRightToLeft {

// The words already read, with the direction of their line.
using CReadWords = std::unordered_map<const nsPDFData::CTextBase*, bool>;

// One line: its words in reading order, each word's characters too, and
// the blanks or tab after each word moved with the gap they fill. A line
// whose words were read (a copy) only takes their line's direction.
void ReadLine(nsPDFData::CTextLine& line, CReadWords& read);

}  // namespace nsRightToLeft

// Every line of the page: flows, tables' cells and text boxes; a section or
// block reads right to left when most of its lines do.
void PutRightToLeftInReadingOrder(nsPDFData::CTextPage* page);
