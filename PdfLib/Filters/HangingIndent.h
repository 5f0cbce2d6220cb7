#pragma once
// Blocks set with a hanging indent (bibliographies, item lists): where each
// item starts and which lines go on with it. Used by the paragraph building.

#include <vector>

#include "Common/BaseData.h"
#include "Common/StringWidthFunc.h"
#include "PdfLib/Filters/ParagraphPage.h"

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
HangingIndent FindHangingIndent(const std::vector<nsPDFData::CTextLine*>& lines, GetStringWidthFunc measure,
                                const CParagraphPage& page);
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
