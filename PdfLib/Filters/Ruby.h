#pragma once
// Ruby: the small reading that Japanese and Chinese text sets beside its base
// characters, to the right of a line of vertical writing or above a
// horizontal line. Producers draw it as runs of its own, which would become
// lines or text boxes of their own, or be glued into the base text where the
// boxes overlap. This stage gives each reading to the base characters it
// stands beside, and joins the pieces that producers draw a vertical line in.

#include "Common/BaseData.h"

namespace nsRuby {

// A reading is at most this share of its base text's size, and at least the
// lower one (smaller is a mark, not a reading).
constexpr float kMaxRatio = 0.7f;
constexpr float kMinRatio = 0.25f;
// How far a horizontal reading's baseline stands above its base line's, in
// the base size: the base's height plus a small gap.
constexpr float kMinRaise = 0.6f;
constexpr float kMaxRaise = 1.5f;
// How far the reading of a vertical line starts from the line's right edge,
// in the base size: it may overlap the line's box a little (the box holds
// the font's side bearings) and stands at most this far beyond.
constexpr float kMaxOverlap = 0.3f;
constexpr float kMaxBeside = 0.5f;
// A base character reads a reading when its middle lies within the reading's
// extent, at least this share of the base size inside it: a reading may
// hang a little over the character after its own.
constexpr float kCharMargin = 0.05f;
// How close the readings of one line follow to be one reading is a gap
// between pieces of text: nsWordGap::kReadingGap.

// Pieces of one vertical line stand in one column (left edges within this
// share of their size) and follow each other with at most this gap (a
// quad and its glue).
constexpr float kColumnSlack = 0.15f;
constexpr float kMaxPieceGap = 1.6f;

// Which characters take a reading and which spell one: nsScript::TakesRuby
// and nsScript::IsReadingLetter.

}  // namespace nsRuby

// Joins the pieces of each line of vertical writing into one text box, then
// takes every reading out of the page's lines and boxes and gives it to a
// word of its own made of the base characters it reads (m_ruby,
// m_rubySize). With keepApart false, for formats that have no ruby of their
// own, the base word's text is followed by its reading in full-width
// parentheses, as Japanese plain text writes it.
void SetRubyOnBase(nsPDFData::CTextPage* page, bool keepApart);
