#pragma once
// Raised and lowered words: note marks, exponents, chemical formulae and
// footnote numbers stand off their line's baseline. Each word of a line is
// measured against the baseline of the line's own text, and the word writers
// read the result from the word (m_script, m_scriptSize, m_baselineShift).

#include "Common/BaseData.h"

namespace nsRaisedWords {

// How far a word must stand off its line's baseline, in its line's text size,
// before it is written raised or lowered; less is the jitter of fonts and
// rounding.
constexpr float kMinRaise = 0.15f;
constexpr float kMinLower = 0.08f;
// Further than this the word is no part of the line's text (lines printed
// over each other); it stays where the line puts it.
constexpr float kMaxShift = 0.7f;
// A word at most this share of its line's text size is a script word, which
// every format has a form of its own for; a larger word is shifted instead.
constexpr float kScriptRatio = 0.85f;

// Sets the script and shift of every word of one line.
void MarkLine(nsPDFData::CTextLine& line);

}  // namespace nsRaisedWords

// Every line of the page: flows, tables' cells and text boxes.
void MarkRaisedWords(nsPDFData::CTextPage* page);
