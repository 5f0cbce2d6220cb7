#pragma once
// Line starts that begin a paragraph whatever the gaps and widths say (list
// items, author lines), the units a line break falls between (words, or
// characters in CJK text), and the left edge of lines set beside an initial.
// Used by the paragraph building.

#include <string>
#include <vector>

#include "Common/BaseData.h"
#include "Common/StringWidthFunc.h"

// A list marker: one to three digits, one letter or a short roman numeral,
// followed by "." or ")" (also "(a)" or "(12)"), or a bullet sign.
bool IsListMarker(const std::wstring& text);
// The line starts with a list marker standing apart from the text after it.
bool StartsWithListMarker(const nsPDFData::CTextLine& line);
// The line's only tab gap (as the line measuring counted its gaps) is the
// one after a list marker at its start: the list's own tab, not a column.
bool TabOnlyAfterListMarker(const nsPDFData::CTextLine& line);

// prev and q start with line numbers, q's one more than prev's (a numbered
// listing): each line stands alone.
bool ContinuesLineNumbers(const nsPDFData::CTextLine& prev, const nsPDFData::CTextLine& q);

// A word of two or more letters, all of them capitals.
bool IsCapitalsWord(const std::wstring& text);
// q, set in capitals or bold, starts at the left edge of its block (lines)
// after prev, a line that q's first word would have fitted on within the
// block's widest line: an author, an entry, a new item.
bool StartsItemAfterShortLine(const std::vector<nsPDFData::CTextLine*>& lines, const nsPDFData::CTextLine& prev,
                              const nsPDFData::CTextLine& q, GetStringWidthFunc measure);

// A block set with a hanging indent, as bibliographies and item lists are:
// each item's first line at the outer edge, its other lines at the hang.
struct HangingIndent {
    bool found = false;
    float outer = 0;  // left of the items' first lines
    float hang = 0;   // left of their other lines
    float right = 0;  // where full lines end
    float pitch = 0;  // top to top of two lines of one item
};
// The block's hanging indent: at least three items run from a full line at
// the outer edge onto the hang, and such runs outnumber three to one the
// lines that say otherwise (a full line at the outer edge going on at the
// same edge, as plain paragraphs do, or a short one followed by an indented
// line, as first-line indents do).
HangingIndent FindHangingIndent(const std::vector<nsPDFData::CTextLine*>& lines, GetStringWidthFunc measure);
// The line stands at the block's hang (not found: never).
bool StandsAtHang(const HangingIndent& hang, const nsPDFData::CTextLine& line);
// What q, the line after prev, is in a hanging block: the next line of its
// item (at the hang; a list marker there is text, "2nd ser., / 106. London",
// unless it stands off as a list sets it), or the first line of another
// (anywhere else; at the outer edge below a line there too, unless prev is
// full and q follows at the item's own pitch). Undecided outside such a
// block.
enum class HangPlace { Undecided, Continues, Begins };
HangPlace PlaceInHangingBlock(const HangingIndent& hang, const nsPDFData::CTextLine& prev,
                              const nsPDFData::CTextLine& q, GetStringWidthFunc measure);

// Han, kana and CJK punctuation: text that breaks between any two characters.
bool IsCjkChar(wchar_t c);
// The share of word's width taken by the first unit a line break can come
// before: the whole word, or in CJK text its first character with the
// punctuation that may not start a line after it.
float LeadingUnitShare(const nsPDFData::CTextWord& word);
// The advance of word's first unit (its first character with the
// punctuation that may not start a line after it), from its characters'
// sizes; 0 without them.
float LeadingUnitAdvance(const nsPDFData::CTextWord& word);
// The word ends in a CJK character: no blank follows it at a line's end.
bool EndsCjkText(const nsPDFData::CTextWord& word);
// q, a line of CJK text, begins a paragraph: prev ends before the block's
// widest line by more than q's first unit (in CJK text only a paragraph's
// last line does), or q starts at the first-line indent of first (the
// candidate paragraph's first line), which continuation lines never do.
bool BeginsCjkParagraph(const std::vector<nsPDFData::CTextLine*>& lines, const nsPDFData::CTextLine& first,
                        const nsPDFData::CTextLine& prev, const nsPDFData::CTextLine& q);

// lines[j], the second line of a candidate paragraph that starts at
// lines[j - 1], stands further right than that line while the line after it
// comes back to that line's left and continues lines[j] (its first word
// would not have fitted on lines[j]), by an em or more: lines[j] is a first
// line, indented. An item's first line (a marker or bullet) is not. CJK
// text only.
bool BeginsAtFirstLineIndent(const std::vector<nsPDFData::CTextLine*>& lines, size_t j, GetStringWidthFunc measure);

// lines[j], the second line of a candidate paragraph that starts at
// lines[j - 1], stands at that line's first-line indent (right of the
// block's left by an em or more): a paragraph's second line never does, so
// lines[j] is a first line too when lines[j - 1] is short (lines[j]'s first
// word would have fitted on it) or lines[j] is full and goes on at the
// block's left.
bool BeginsAtSharedIndent(const std::vector<nsPDFData::CTextLine*>& lines, size_t j, GetStringWidthFunc measure);

// The initials (drop capitals) of the page, set apart as text boxes: the
// lines beside one start, for their paragraph, where the initial starts.
void SetPageInitials(const std::vector<nsPDFData::CLayout>& initials);
// The boxes of the page's text boxes that hold an initial.
std::vector<nsPDFData::CLayout> InitialsOf(const nsPDFData::CTextPage& page);
// The left edge of line for its paragraph: the initial's left when the line
// is set beside one, else its own.
float LeftBesideInitial(const nsPDFData::CTextLine& line);
