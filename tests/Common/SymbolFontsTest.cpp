// The symbol fonts by name and their codes' characters.

#include "Common/SymbolFonts.h"

#include <gtest/gtest.h>

using nsSymbolFonts::ESymbolFont;

TEST(CSymbolFontsTest, KnowsTheSymbolFontsByTheirPdfNames) {
    const struct {
        const char* name;
        ESymbolFont font;
    } cases[] = {
        {"ABCDEE+Wingdings", ESymbolFont::Wingdings},   {"Wingdings-Regular", ESymbolFont::Wingdings},
        {"Wingdings 2", ESymbolFont::Wingdings2},       {"ABCDEF+Wingdings3", ESymbolFont::Wingdings3},
        {"Webdings", ESymbolFont::Webdings},            {"ZapfDingbats", ESymbolFont::ZapfDingbats},
        {"ZapfDingbatsITC", ESymbolFont::ZapfDingbats}, {"D050000L", ESymbolFont::ZapfDingbats},
        {"Symbol", ESymbolFont::Symbol},                {"ABCDEF+SymbolMT", ESymbolFont::Symbol},
        {"StandardSymbolsPS", ESymbolFont::Symbol},     {"MT-Extra", ESymbolFont::MTExtra},
        {"Marlett", ESymbolFont::Marlett},
        // Names that only begin like one are other fonts.
        {"SymbolicSans", ESymbolFont::None},            {"ArialMT", ESymbolFont::None},
        {"", ESymbolFont::None},
    };
    for (const auto& c : cases) EXPECT_EQ(nsSymbolFonts::SymbolFontOf(c.name), c.font) << c.name;
    EXPECT_EQ(nsSymbolFonts::SymbolFontOf(std::wstring(L"Wingdings-Regular")), ESymbolFont::Wingdings);
}

TEST(CSymbolFontsTest, CodesReadAsTheCharactersTheyStandFor) {
    const struct {
        ESymbolFont font;
        uint32_t read, text;
    } cases[] = {
        // Word and PowerPoint: the codes' private-use forms.
        {ESymbolFont::Wingdings, 0xF0FC, 0x2713},      // check mark
        {ESymbolFont::Wingdings, 0xF046, 0x261E},      // pointing hand
        {ESymbolFont::Wingdings, 0xF0A7, 0x25AA},      // Word's square bullet
        {ESymbolFont::Symbol, 0xF0B7, 0x2022},         // Word's bullet
        {ESymbolFont::Symbol, 0xF0AE, 0x2192},         // arrow
        // The plain letters a ToUnicode gives for the codes.
        {ESymbolFont::Wingdings, 0xFC, 0x2713},
        {ESymbolFont::Symbol, 'a', 0x03B1},
        {ESymbolFont::ZapfDingbats, '3', 0x2713},
        {ESymbolFont::ZapfDingbats, '+', 0x261E},
        // Symbol's Latin-1 values are what its glyph names give (plus or
        // minus, multiplication), not codes.
        {ESymbolFont::Symbol, 0xB1, 0xB1},
        {ESymbolFont::Symbol, 0xD7, 0xD7},
        // Characters that are already text stay; so does the space.
        {ESymbolFont::Wingdings, 0x2714, 0x2714},
        {ESymbolFont::ZapfDingbats, ' ', ' '},
        {ESymbolFont::None, 0xF0FC, 0xF0FC},
        // Wingdings 2 and 3 and Webdings: the characters Unicode 7 gave
        // their glyphs (InDesign's bullets read "y" and "\xC9").
        {ESymbolFont::Wingdings2, 0xF050, 0x1F5F8},    // light check mark
        {ESymbolFont::Wingdings2, 'R', 0x2611},       // ballot box with check
        {ESymbolFont::Wingdings3, 0xC9, 0x2BA8},
        {ESymbolFont::Webdings, 0xF021, 0x1F577},     // spider
        // A code without a character keeps the private-use form its font
        // shows: Wingdings' Windows logo, MT Extra and Marlett (no table).
        {ESymbolFont::Wingdings, 0xFF, 0xF0FF},
        {ESymbolFont::Marlett, 'r', 0xF072},
        {ESymbolFont::MTExtra, 0xF06C, 0xF06C},
    };
    for (const auto& c : cases)
        EXPECT_EQ(nsSymbolFonts::SymbolText(c.font, c.read), c.text)
            << static_cast<int>(c.font) << " " << std::hex << c.read;
}

TEST(CSymbolFontsTest, DingbatGlyphNamesGiveTheirCharacters) {
    EXPECT_EQ(nsSymbolFonts::DingbatOfGlyphName("a12"), 0x261Eu);
    EXPECT_EQ(nsSymbolFonts::DingbatOfGlyphName("a19"), 0x2713u);
    EXPECT_EQ(nsSymbolFonts::DingbatOfGlyphName("a191"), 0x27BEu);
    EXPECT_EQ(nsSymbolFonts::DingbatOfGlyphName("a999"), 0u);
    EXPECT_EQ(nsSymbolFonts::DingbatOfGlyphName("alpha"), 0u);
    EXPECT_EQ(nsSymbolFonts::DingbatOfGlyphName(nullptr), 0u);
}
