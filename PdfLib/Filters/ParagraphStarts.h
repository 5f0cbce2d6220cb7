#pragma once
// What the paragraph building asks of a word (a list marker, capitals, the
// units a line break falls between: words, or characters in CJK text) and
// the left edge of lines set beside an initial. The judgements of lines are
// in ListMarkers.h, HangingIndent.h and FirstLines.h, included here.

#include <string>
#include <vector>

#include "Common/BaseData.h"
#include "Common/StringWidthFunc.h"
#include "PdfLib/Filters/FirstLines.h"
#include "PdfLib/Filters/HangingIndent.h"
#include "PdfLib/Filters/ListMarkers.h"
#include "PdfLib/Filters/ParagraphPage.h"

// Characters that list markers are made of: ASCII digits and letters (the
// bullet signs are nsScript::IsBullet).
bool IsDigit(wchar_t c);
bool IsAsciiLetter(wchar_t c);

// A list marker: one to three digits, one letter or a short roman numeral,
// followed by "." or ")" (also "(a)" or "(12)"), or a bullet sign.
bool IsListMarker(const std::wstring& text);
// A word of two or more letters, all of them capitals.
bool IsCapitalsWord(const std::wstring& text);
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

// The boxes of the page's text boxes that hold an initial.
std::vector<nsPDFData::CLayout> InitialsOf(const nsPDFData::CTextPage& page);
// The left edge of line for its paragraph: the initial's left when the line
// is set beside one of the page's, else its own.
float LeftBesideInitial(const nsPDFData::CTextLine& line, const CParagraphPage& page);
// The leftmost of lines (tables and empty lines aside), each taken where it
// starts for its paragraph (LeftBesideInitial).
float BlockLeftBesideInitials(const std::vector<nsPDFData::CTextLine*>& lines, const CParagraphPage& page);
