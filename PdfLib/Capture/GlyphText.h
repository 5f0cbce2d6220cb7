// The text of glyphs the PDF gives no Unicode for. A ToUnicode map is the
// first word on what a glyph reads as; where it gives nothing (no entry, an
// empty string, U+FFFD), the glyph's name by the Adobe Glyph List rules
// tells, then the embedded font program's own cmap read backwards (glyph to
// character), then the program's shaping table where a glyph is a ligature
// of glyphs that have text, then what is known of a common face's ligature
// glyphs. The
// font table repairs each font's maps with this once, when it loads the
// font, so every glyph the interpreter shows already carries its text.
#pragma once

#include <cstddef>
#include <vector>

extern "C" {
#include <mupdf/fitz.h>
#include <mupdf/pdf.h>
}

namespace nsCapture {

// The characters a glyph name stands for by the Adobe Glyph List rules:
// anything from the first period is a variant (a.sc, one.oldstyle); the
// rest is split at underscores (f_f_i, t_i), and each part is a name of the
// list, uni followed by groups of four hexadecimal digits (uniFB01,
// uni00660069), or u followed by four to six (u1F600). Surrogates and
// values past U+10FFFF are no characters. Empty when no part gives one.
std::vector<int> TextOfGlyphName(const char* name);

// The text of a ligature glyph of Microsoft's Calibri family by its glyph
// id, which the family keeps in every weight and style: PScript embeds
// Calibri's ligatures in subsets with no cmap, no glyph names and no
// shaping tables, and a ToUnicode that leaves them out. Empty for others.
std::vector<int> KnownLigatureText(const char* baseFontName, unsigned gid);

// Fills in the text of every glyph of the font that its ToUnicode (or code
// table) leaves without one, from the sources above, by chaining a map of
// the additions in front of the font's ToUnicode. A simple font's glyph
// that the ToUnicode gives one private-use character reads as its name's
// letters where they are none (c_t as "ct"), except in a symbol font. `names` are a simple
// font's 256 glyph names by code (null entries for none), or null for a
// composite font. Returns how many character ids got text; -1 when the
// library raised an error (the font is then left as it was).
int FillMissingGlyphText(fz_context* ctx, pdf_font_desc* desc, const char* const* names, const char* baseFontName);

// A ToUnicode stream that is Flate-compressed without a /Filter naming it,
// as some producers write it: readers inflate it. When `toUnicode` is such
// a stream and the font's codes are its character ids (a simple font, or an
// Identity encoding), the inflated map replaces the font's. Returns 1 when
// it did, 0 when there was nothing to do, -1 when the library raised an
// error.
int InflateUnnamedToUnicode(fz_context* ctx, pdf_document* doc, pdf_font_desc* desc, pdf_obj* toUnicode, bool simple);

}  // namespace nsCapture
