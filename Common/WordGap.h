#pragma once
// Whether two words of one line stand apart by a word gap, by their boxes on
// the page: what every writer that joins a line's words by itself (the
// spreadsheets, plain text) asks.

#include "Common/BaseData.h"

// Previous and word, in this order on a line, stand apart by more than a
// kerning step, 0.11 of the second word's size, along the line (across the
// page, down it for vertical text, along the slant for a slanted line).
// Words turned more than 10 degrees apart always have a gap.
bool IsWordGap(const nsPDFData::CTextWord& previous, const nsPDFData::CTextWord& word);
// The gap between two words of a slanted line (turned by 10..80 degrees from
// upright or vertical, as both words are), along the line; NaN for other
// words and where the boxes cannot tell (a turn near 45 degrees, with a
// single letter on each side).
double SlantedGap(const nsPDFData::CTextWord& previous, const nsPDFData::CTextWord& word);
