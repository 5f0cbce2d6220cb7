#pragma once
// Lines that begin a paragraph by where they stand against the line before:
// the end of a CJK paragraph (its last line short by more than a unit), a
// first line indented from the lines after it, and a line at the first-line
// indent of the line before. Used by the paragraph building.

#include <vector>

#include "Common/BaseData.h"
#include "Common/StringWidthFunc.h"
#include "PdfLib/Filters/ParagraphPage.h"

// q, a line of CJK text, begins a paragraph: prev ends before the block's
// widest line by more than q's first unit (in CJK text only a paragraph's
// last line does), or q starts at the first-line indent of first (the
// candidate paragraph's first line), which continuation lines never do.
bool BeginsCjkParagraph(const std::vector<nsPDFData::CTextLine*>& lines, const nsPDFData::CTextLine& first,
                        const nsPDFData::CTextLine& prev, const nsPDFData::CTextLine& q, const CParagraphPage& page);

// lines[j], the second line of a candidate paragraph that starts at
// lines[j - 1], stands further right than that line while the line after it
// comes back to that line's left and continues lines[j] (its first word
// would not have fitted on lines[j]), by an em or more: lines[j] is a first
// line, indented. An item's first line (a marker or bullet) is not. CJK
// text only.
bool BeginsAtFirstLineIndent(const std::vector<nsPDFData::CTextLine*>& lines, size_t j, GetStringWidthFunc measure,
                             const CParagraphPage& page);

// lines[j], the second line of a candidate paragraph that starts at
// lines[j - 1], stands at that line's first-line indent (right of the
// block's left by an em or more, below a line at the block's left or at
// that indent): a
// paragraph's second line never does, so lines[j] is a first line too when
// lines[j - 1] is short (lines[j]'s first word would have fitted on it) or
// lines[j] is full and goes on at the block's left.
bool BeginsAtSharedIndent(const std::vector<nsPDFData::CTextLine*>& lines, size_t j, GetStringWidthFunc measure,
                          const CParagraphPage& page);
