#pragma once
// Whether two words of one line stand apart by a word gap, by their boxes on
// the page and the space glyphs drawn between them: what every writer that
// joins a line's words by itself (the spreadsheets, plain text) asks. Line
// compression (Word, RTF, Pages), the slides (PowerPoint, Keynote) and
// Numbers count their blanks in their own measure (kLineBlank; a share of
// the run's blank) and take a drawn space as a blank as IsWordGap does
// (IsSpaceDrawnBetween).

#include "Common/BaseData.h"

// What a gap between two pieces of text on one line is. The kerning step is
// the one word gap: capture makes words from glyphs by it and IsWordGap
// joins a line's words by it. The others answer other questions, each by the
// measure its caller has, and keep their own numbers.
namespace nsWordGap {

// Kerning moves a letter by up to a tenth of an em either way: a gap of at
// most this share of the font size is kerning within a word.
constexpr double kKerningStep = 0.11;

// Capture, for text drawn without space characters (justified, TeX's
// glyph-by-glyph output), takes half the font's own space as the word gap,
// kept between the kerning step and this share of the size, so that an odd
// space glyph (wide, missing, zero) can neither swallow gaps nor split
// kerned words; a font without a space glyph has the usual space.
constexpr float kNarrowGap = 0.14f;
constexpr float kUsualSpace = 0.25f;

// Line compression counts a line's blanks (to tell tabs from justified
// gaps) in the line's measured space: a gap of more than this share of one
// is a blank; less is letter spacing.
constexpr float kLineBlank = 0.3f;

// The engine joins two captured words into one when they stand less than
// this many of the font's measured spaces apart and no more than this share
// of the size: one word the PDF drew in pieces, not a word gap.
constexpr float kMergeSpaces = 2;
constexpr float kMergeMax = 1;

// A spreadsheet cell holds the words of one line up to a gap of this share
// of the size: wider than a word gap, narrower than a tab gap, so that a
// line's columns go to their own cells and its words stay together.
constexpr double kCellGap = 0.8;

// Ruby: readings of one line that follow each other within this share of
// their size, over characters that follow each other, are one reading (a
// reading spread over its characters, or the readings of a word's
// characters, which read as the word's).
constexpr float kReadingGap = 0.8f;

}  // namespace nsWordGap

// How far apart two words that follow each other on a line stand across
// the page: from the first one's right to the second one's left, or, on a
// line that reads right to left, from the second one's right to the first
// one's left; negative where their boxes overlap.
float GapAcross(const nsPDFData::CLayout& previous, const nsPDFData::CLayout& word);

// A space glyph was drawn between previous and word, painted one after the
// other: they stand apart however close their boxes (condensed text).
bool IsSpaceDrawnBetween(const nsPDFData::CTextWord& previous, const nsPDFData::CTextWord& word);

// Previous and word, in this order on a line, stand apart by more than a
// kerning step (of the second word's size) along the line (across the
// page, down it for vertical text, along the slant for a slanted line), or
// a space glyph was drawn between them. Words turned more than 10 degrees
// apart always have a gap, and so has a word that starts where the clip of
// the text before it ends.
bool IsWordGap(const nsPDFData::CTextWord& previous, const nsPDFData::CTextWord& word);
// The gap between two words of a slanted line (turned by 10..80 degrees from
// upright or vertical, as both words are), along the line; NaN for other
// words and where the boxes cannot tell (a turn near 45 degrees, with a
// single letter on each side).
double SlantedGap(const nsPDFData::CTextWord& previous, const nsPDFData::CTextWord& word);
