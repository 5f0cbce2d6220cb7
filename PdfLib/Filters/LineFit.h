#pragma once
// Whether a line break was the layout's: would the next line's first word
// have fitted on the line before it? With it the tests that go with that
// question: two lines at one edge, two words in one face, and the signs
// that open a paragraph whatever the line before says. The paragraph
// building (ParagraphFilter, ListMarkers, HangingIndent, FirstLines) and the
// run-ons across a column's foot (ColumnRunOn) ask here.
//
// The places that ask differ on purpose in three things, which each states
// through a FitRule:
// - the width of the next word: the measured width at most the word's box
//   (lines of Latin text judged against a block's widest line), the share of
//   its box that its first unit takes (a line break in CJK text falls
//   between characters), that unit from its characters' advances (CJK
//   paragraph ends), or that share of the measured width (RefineParagraph,
//   which also scales it by the next line's compression);
// - the blank before it: measured, none after CJK text, or none;
// - the slack: none, or the producer's rounding either way (a CJK line, set
//   up to the edge less what the next unit would not fit in, is full unless
//   the unit fits by more than the rounding; a ragged column's last line is
//   at the edge only if the word overshoots by more than the rounding).
// The rules, and who asks with which against which right edge:
// - kShortLineRule (below): a short line before an author's name
//   (ListMarkers), a full line of a hanging block (HangingIndent) and a
//   short line before a line at its indent (FirstLines), against the
//   block's widest line or the hang's right;
// - kRunOnRule (below): a first line running on into the next (FirstLines);
// - kCjkEndRule: the end of a CJK paragraph (FirstLines);
// - kLayoutBreakRule: RefineParagraph (ParagraphFilter), against the
//   paragraph's widest line so far, the blank at most the room left before
//   the column's right, the width scaled by the next line's compression;
//   kRightToLeftBreakRule the same for right-to-left lines, mirrored, the
//   width at most the word's box;
// - kCjkFullRule, kRaggedFullRule: the last line of a column that runs on
//   (ColumnRunOn), against the column's widest line; a justified column
//   asks the edge its lines share instead.
// A word that would end exactly at the edge does not fit.
//
// Edges: AtSameEdge takes kSameEdge unless told; the lines of one paragraph
// after its first take two points (ParagraphFilter's kParagraphLeft), as do
// the lines below an initial (ColumnRunOn's kBelowInitialEdge), and a line
// at an edge its first letter's side bearings (kSideBearingsEm).

#include <vector>

#include "Common/BaseData.h"
#include "Common/StringWidthFunc.h"

namespace nsLineFit {

// Half a point: the producer's rounding of the positions it writes.
constexpr float kPositionRounding = 0.5f;
// Lines at one edge (a column's left, an indent) stand within a point of it:
// what is left of the producer's rounding and a glyph's side bearing.
constexpr float kSameEdge = 1.0f;
// Lines set at one edge differ by the side bearings of their first letters:
// a fifth of an em.
constexpr float kSideBearingsEm = 0.2f;
// Two words are set in one size when their sizes differ by less than this
// (points): sizes written as decimals round to it.
constexpr float kSameSize = 0.1f;

// Where the width of the next line's first word comes from.
enum class LeadWidth {
    MeasuredWithinBox,  // measured, at most its box: fonts agree only so far
    UnitOfBox,          // its first unit's share of its box
    UnitOfAdvances,     // its first unit, from the characters' own advances
    UnitOfMeasured,     // its first unit's share of its measured width
};

// What stands between the line's last word and the next word.
enum class BlankBefore {
    Measured,      // the measured blank after the line's last word
    NoneAfterCjk,  // that, but none after CJK text, which sets no blank
    None,          // nothing (CJK text)
};

// How one place asks the question.
struct FitRule {
    LeadWidth lead;
    BlankBefore blank;
    float slack;  // added to where the word would end before it is compared
};

// A line of Latin text is short when the next line's first word would have
// fitted after it within the block's widest line. The measured width stands
// for the page's width of the word only as far as the fonts agree; the
// word's own box says what it took on the page.
constexpr FitRule kShortLineRule{LeadWidth::MeasuredWithinBox, BlankBefore::Measured, 0};
// A line runs on into the next when that line's first unit would not have
// fitted on it (no blank after CJK text).
constexpr FitRule kRunOnRule{LeadWidth::UnitOfBox, BlankBefore::NoneAfterCjk, 0};

// A paragraph's first-line indent is an em or more; four fifths of one
// leave room for the side bearings of the letters at either edge.
constexpr float kFirstLineIndentEm = 0.8f;

// Where the widest of lines ends: the right that full lines reach.
float WidestRight(const std::vector<nsPDFData::CTextLine*>& lines);
// The size of line's text (its first word's), ten points when unknown.
float TextSizeOf(const nsPDFData::CTextLine& line);

// The width lead takes at the start of a line, as source says.
float LeadWidthOf(nsPDFData::CTextWord& lead, LeadWidth source, GetStringWidthFunc measure);
// The blank set after word at a line's end, as kind says.
float BlankAfter(nsPDFData::CTextWord& word, BlankBefore kind, GetStringWidthFunc measure);

// Where the next line's first word, leadWidth wide, would end if it had been
// set blank after a line that ends at lineEnd.
inline float NextWordEnd(float lineEnd, float blank, float leadWidth) { return lineEnd + blank + leadWidth; }
// A word that would end at wordEnd fits before right, with slack.
inline bool EndsBefore(float wordEnd, float right, float slack) { return wordEnd + slack < right; }
// The next line's first word would have fitted before right on the line
// that ends at lineEnd.
inline bool NextWordFits(float lineEnd, float blank, float leadWidth, float right, float slack) {
    return EndsBefore(NextWordEnd(lineEnd, blank, leadWidth), right, slack);
}
// The same with the blank and width that rule takes from end, the line's
// last word, and lead, the next line's first.
bool NextWordFits(float lineEnd, nsPDFData::CTextWord& end, nsPDFData::CTextWord& lead, float right,
                  const FitRule& rule, GetStringWidthFunc measure);

// Two lefts (or rights) are one edge within tolerance.
bool AtSameEdge(float a, float b, float tolerance = kSameEdge);
// line starts at edge, within the side bearings of its first letter.
bool AtSameEdge(const nsPDFData::CTextLine& line, float edge);

// Both words (either may be null: no face) are set in one face.
bool SameFace(const nsPDFData::CTextWord* a, const nsPDFData::CTextWord* b);
// Whether two words are set in the same letter spacing (the tracking
// capture found, or none): a tracked heading is no line of the text before.
bool SameTracking(const nsPDFData::CTextWord* a, const nsPDFData::CTextWord* b);
// Both words are set in one face and size.
bool SameFaceAndSize(const nsPDFData::CTextWord* a, const nsPDFData::CTextWord* b);

// A sign that opens a paragraph when a line starts with it (a dash, an
// ampersand, an ellipsis's dot, an angle bracket, a bullet), whatever the
// line before says.
bool IsParagraphSign(wchar_t c);

}  // namespace nsLineFit
