#pragma once
// What a character is, by the script it belongs to, as the layout stages and
// the writers ask it: CJK text, kana, the characters that take ruby, list
// bullets and roman numerals. Each question is answered here once; where two
// callers must ask a different question, both are here, side by side, and
// say why they differ.

#include <cstdint>
#include <string>

namespace nsScript {

// --- CJK text ---------------------------------------------------------------
// Each range is as wide as its caller needs; none of them is the whole of
// East Asian text, and which one a caller asks is part of its rule.

// Text set without spaces between its words, broken between its characters:
// CJK punctuation and kana (U+3000..30FF), the ideographs (extension A,
// unified, compatibility, the supplementary planes) and the full-width forms
// (U+FF00..FF60). Paragraph building asks it. Hangul, which puts spaces
// between its words, is not in it; nor are the radicals, bopomofo, the
// enclosed and compatibility forms and the half-width forms (IsEastAsian
// takes them), on which the paragraph rules have not been tried.
bool IsCjk(wchar_t c);

// The characters a reading may stand over: kana, the ideographs and the
// ideographic iteration mark and closing mark (U+3005, U+3006). Narrower
// than IsCjk: CJK punctuation and the full-width forms take no reading, so a
// reading that hangs over them is not theirs (the ruby stage).
bool TakesRuby(wchar_t c);

// A letter a reading spells with: the kana letters and the prolonged sound
// mark (not the middle dot, the iteration marks or the voicing marks that
// IsKana takes), bopomofo, and the Latin letters of pinyin, with its tones,
// and of English readings. Emphasis dots are none (the ruby stage).
bool IsReadingLetter(wchar_t c);

// Hiragana and katakana with their marks (U+3040..30FF): a reading holding
// one is Japanese (the Word writer), and among the characters that take ruby
// they are the ones that are not ideographs (the ruby stage).
bool IsKana(wchar_t c);

// Text that the font matcher sets in the CJK substitute: every character from
// U+3000 on. Far wider than IsCjk: it takes Hangul, the private use area and
// everything above, so the Symbol font's bullets U+F0B7 and U+F0A7, which
// IsBullet counts as list bullets, also set their word in the CJK face.
// FIXME: a bullet alone would rather keep its own font; kept as it is since
// the font names of every writer follow this rule.
bool TakesCjkFace(wchar_t c);

// A pictograph of the emoji blocks beyond the Basic Multilingual Plane, or a
// regional-indicator letter (two of them make a flag): Arial Unicode MS, the
// CJK substitute, has none of them, so they are set in the emoji face.
bool IsEmoji(uint32_t c);

// Han, kana, Hangul and their punctuation, radicals, enclosed, compatibility,
// vertical and full- and half-width forms, by code point: what the measuring
// of a document's text takes from an installed CJK face when the named face
// has no glyph for it (the PDF writer).
bool IsEastAsian(uint32_t c);

// --- List marks -------------------------------------------------------------

// A sign that opens a list item by itself: the bullets, squares, circles and
// pointers of Unicode, the asterisk, and the Symbol and Wingdings bullets as
// Word writes them in private use (U+F0B7, U+F0A7; see TakesCjkFace).
bool IsBullet(wchar_t c);

// --- Roman numerals -----------------------------------------------------------

// Which roman numerals a caller reads. Both are one case throughout.
enum class RomanUse {
    // A list item's number before "." or ")": i, v and x only, at most four
    // letters ("iii.", "(ix)"), so that a short word (a "mix." or a "did.")
    // ending a line is not taken for one.
    ItemNumber,
    // A page number at the end of a contents entry: every numeral letter,
    // at most eight ("xlviii").
    PageNumber,
};
// text is a roman numeral of that use: letters of one case, all numerals.
bool IsRoman(const std::wstring& text, RomanUse use);

}  // namespace nsScript
