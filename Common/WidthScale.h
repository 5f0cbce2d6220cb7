#pragma once
// The one home of what a horizontal scale may be: every writer that scales
// a run (w:w, \charscalex) takes its scales from line compression, which
// asks here.

#include <string>

namespace nsWidthScale {

// The narrowest a run is written, percent of its width. Below half its width
// a word processor sets its letters on top of one another (a row written at
// 1 % vanishes, blanks at 8 % glue the words); what the floor leaves over
// runs long, which is better than text nobody can read.
constexpr int kMinWidthScale = 50;
// The widest: Word's character scale (w:w) takes no more.
constexpr int kMaxWidthScale = 600;

// True when the installed face that text set in fontName is measured in has
// no glyph for one of its characters (not counting blanks and controls).
typedef bool (*LacksGlyphsFunc)(const std::wstring& text, const std::wstring& fontName);

// Installed once by the program, before any page is laid out. Without it
// every text counts as measured in a face that has its glyphs.
void SetLacksGlyphsFunc(LacksGlyphsFunc check);

// Whether text was measured in a face without its glyphs: its measured width
// is the missing-glyph box's, no measure of the text, so a scale taken from
// it is none either and the text is written at its own width.
bool MeasuredWithoutGlyphs(const std::wstring& text, const std::wstring& fontName);

// scale held to the floor above.
inline int FloorScale(int scale) { return scale < kMinWidthScale ? kMinWidthScale : scale; }

}  // namespace nsWidthScale
