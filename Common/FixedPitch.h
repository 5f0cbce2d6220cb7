#pragma once
// Text set in a fixed-pitch face: code, listings, terminal output. Its lines
// are lines (each keeps its break, never joined to the next, never set
// justified) and its blanks are blanks, a character's advance each: what the
// paragraph building and the plain-text writer ask.

#include <vector>

#include "Common/BaseData.h"

namespace nsFixedPitch {

// The font matcher gives every fixed-pitch face the one monospace face,
// "CourierNewPSMT" (CFontMatcher's monospace name): the matched name tells.
bool IsFixedPitchWord(const nsPDFData::CTextWord& word);
// A line of words, every one of them in a fixed-pitch face.
bool IsFixedPitchLine(const nsPDFData::CTextLine& line);
// Which of the lines, given in reading order, are lines of a listing. A run
// of consecutive fixed-pitch lines (each below the one before, with no more
// room between them than half a line) is a listing where one of its lines
// ends short of where the next line's first word would still have fitted
// within the widest of them, or where a line holds a run of two blanks or
// more; a run wrapped at its measure is a ragged paragraph's lines.
std::vector<bool> ListingLines(const std::vector<const nsPDFData::CTextLine*>& lines);
// The advance of one character of the word, its width over its characters;
// 0 for a word of no width or no characters.
float Advance(const nsPDFData::CTextWord& word);
// The blanks a gap of so many points stands for in text of that advance:
// the nearest whole number, at least one; one where the advance is unknown.
int Blanks(float gap, float advance);

}  // namespace nsFixedPitch
