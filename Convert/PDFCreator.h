#pragma once
// The text-measurement service: the engine, the writers and the front end
// size text through the two callbacks below (type GetStringWidthFunc).
//
// What a caller can get back, in points, as floats:
// - GetWidthOfString always returns true. Width and height are either both 0
//   or both at least 0.1: 0 and 0 for an empty text, for a size so small that
//   the width or the line height stays below 0.1, for a size that is not a
//   positive finite number, and when no font at all could be opened. It
//   measures the plain face of the named font; bold and italic are ignored.
// - GetBBoxOfString returns true with a whole-number width of at least 1 and
//   a height of exactly 0; or false with 0 and 0 (an empty text, a tiny size,
//   no font, or bold or italic asked of a family without that face).
// Neither output is ever negative, infinite or NaN. A caller that divides by
// a measured width or height must handle 0: it is a real answer, not an error.
//
// A font name the system does not have measures with a metric-compatible or
// best-matching installed font (see Platform/FontService.h), never as 0 x 0
// merely because the font is missing. CJK characters the measuring font has
// no glyph for measure in the installed CJK font (WenQuanYi Zen Hei), not as
// missing-glyph boxes.
//
// Thread safety: all of it may be used from the worker and the main thread at
// once. Opened faces and their advances are cached process-wide; the cache
// changes no result.

#include <string>

#include "Common/StringWidthFunc.h"

class PDFCreator
{
public:
    // A measurement in points.
    struct TextSize
    {
        double width = 0;
        double height = 0;
    };

    // The process-wide instance; created on first use, never released.
    static PDFCreator* getInstance();

    // The sum of the text's glyph advances and the font's line height
    // (ascent + descent + leading); (0, 0) when the font, its bold or italic
    // face, or the text cannot be had.
    TextSize getTextSize(const std::wstring& fontName, float fontSize, bool bold, bool italic,
                         const std::wstring& text) const;

    // The sum of the glyph advances each truncated toward zero to whole
    // points, and a height of 0; (0, 0) as above.
    TextSize getTextBBoxSize(const std::wstring& fontName, float fontSize, bool bold, bool italic,
                             const std::wstring& text) const;

private:
    PDFCreator() = default;
    TextSize Measure(const std::wstring& fontName, float fontSize, bool bold, bool italic,
                     const std::wstring& text, bool wholeAdvances) const;
};

bool GetWidthOfString(const std::wstring& text, const std::wstring& fontName, float fontSize, bool bold,
                      bool italic, float& width, float& height);

bool GetBBoxOfString(const std::wstring& text, const std::wstring& fontName, float fontSize, bool bold,
                     bool italic, float& width, float& height);

// As GetWidthOfString, but in the bold or italic face asked for, as a reader
// sets a run that names the font and the style; where the family has no such
// face, in the plain one.
bool GetWidthOfStyledString(const std::wstring& text, const std::wstring& fontName, float fontSize, bool bold,
                            bool italic, float& width, float& height);

// Whether the face GetWidthOfString measures text set in fontName in has no
// glyph for one of its characters: blanks, controls and format characters do
// not count, nor CJK characters the CJK face measures. Fits
// nsWidthScale::LacksGlyphsFunc.
bool LacksGlyphsOfString(const std::wstring& text, const std::wstring& fontName);
