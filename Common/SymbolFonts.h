#pragma once
// The symbol fonts of word processors and of the standard PDF fonts, whose
// codes are pictures, not letters: which font a PDF font name is, the
// Unicode character each of its codes stands for, and the family a word
// processor knows it by. The capture turns a symbol font's codes into their
// characters here, and the font matcher names the font for what is left.

#include <cstdint>
#include <string>

namespace nsSymbolFonts {

enum class ESymbolFont { None, Wingdings, Wingdings2, Wingdings3, Webdings, Symbol, ZapfDingbats, MTExtra, Marlett };

// The symbol font a PDF font name names (a subset tag, spaces, a style
// suffix and the MT or PS endings allowed: "ABCDEF+Wingdings-Regular",
// "SymbolMT", "ZapfDingbatsITC", "Wingdings 2"), None for any other name.
ESymbolFont SymbolFontOf(const char* name);
ESymbolFont SymbolFontOf(const std::wstring& name);

// The character a code of the font stands for, by the font's standard code
// table: the code as the font's byte (0x20..0xFF) or in the private-use form
// Windows gives a symbol font's codes (U+F020..U+F0FF). 0 when the table has
// no character for it (the glyph has no Unicode equivalent, or the font has
// no table here).
uint32_t SymbolCharacter(ESymbolFont font, uint32_t code);

// The text of one character a symbol font's glyph was read as: the code's
// character where the character read is the code itself (its private-use
// form, or, where the PDF's own tables gave the code as a plain letter, that
// letter), else the character as read. Symbol's own letters, digits and
// signs give Greek and mathematics only from the ASCII codes: its codes
// above them share values with Latin-1 signs that its glyph names give.
uint32_t SymbolText(ESymbolFont font, uint32_t ucs);

// The ZapfDingbats character of one of its glyph names ("a12" is U+261E),
// 0 for a name the font does not have.
uint32_t DingbatOfGlyphName(const char* name);

// The family a word processor knows the font by ("Wingdings 2"), for text
// that keeps the font's own codes.
const wchar_t* SymbolFamily(ESymbolFont font);

// The installed face that sets the characters the symbol fonts stand for.
extern const wchar_t* const kSymbolTextFamily;

// Whether c is a private-use character (the BMP's area and planes 15, 16).
bool IsPrivateUse(uint32_t c);

}  // namespace nsSymbolFonts
