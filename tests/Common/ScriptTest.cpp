#include "Common/Script.h"

#include <gtest/gtest.h>

#include <string>

using namespace nsScript;

// Each character against every script question, so that where two ranges
// part (ruby and CJK punctuation, the CJK face and the Symbol bullets) the
// table shows which side each caller is on.
TEST(ScriptTest, AnswersEachScriptQuestionByItsOwnRange) {
    const struct {
        wchar_t c;
        bool cjk, ruby, kana, cjkFace, eastAsian, bullet;
    } cases[] = {
        // c       cjk    ruby   kana   face   east   bullet
        {L'a',    false, false, false, false, false, false},
        {L'*',    false, false, false, false, false, true},
        {0x2022,  false, false, false, false, false, true},   // bullet
        {0x2FFF,  false, false, false, false, true,  false},  // ideographic description range
        {0x3000,  true,  false, false, true,  true,  false},  // ideographic space
        {0x3001,  true,  false, false, true,  true,  false},  // ideographic comma: no reading over it
        {0x3005,  true,  true,  false, true,  true,  false},  // iteration mark
        {0x3006,  true,  true,  false, true,  true,  false},  // closing mark
        {0x3007,  true,  false, false, true,  true,  false},
        {0x303F,  true,  false, false, true,  true,  false},
        {0x3040,  true,  true,  true,  true,  true,  false},  // first of the kana block
        {0x3042,  true,  true,  true,  true,  true,  false},  // hiragana a
        {0x30A2,  true,  true,  true,  true,  true,  false},  // katakana a
        {0x30FF,  true,  true,  true,  true,  true,  false},
        {0x3100,  false, false, false, true,  true,  false},  // bopomofo
        {0x33FF,  false, false, false, true,  true,  false},
        {0x3400,  true,  true,  false, true,  true,  false},  // extension A
        {0x4DC0,  false, false, false, true,  false, false},  // hexagrams
        {0x4E00,  true,  true,  false, true,  true,  false},
        {0x9FFF,  true,  true,  false, true,  true,  false},
        {0xA000,  false, false, false, true,  false, false},  // Yi
        {0xAC00,  false, false, false, true,  true,  false},  // Hangul: spaces between words
        {0xF0A7,  false, false, false, true,  false, true},   // Wingdings square, in private use
        {0xF0B7,  false, false, false, true,  false, true},   // Symbol bullet, in private use
        {0xF900,  true,  true,  false, true,  true,  false},
        {0xFE30,  false, false, false, true,  true,  false},  // vertical forms
        {0xFF01,  true,  false, false, true,  true,  false},  // full-width exclamation
        {0xFF60,  true,  false, false, true,  true,  false},
        {0xFF61,  false, false, false, true,  true,  false},  // half-width forms
        {0xFFEF,  false, false, false, true,  true,  false},
        {0x20000, true,  true,  false, true,  true,  false},  // extension B
        {0x3FFFF, true,  true,  false, true,  true,  false},
        {0x40000, false, false, false, true,  false, false},
    };
    for (const auto& c : cases) {
        const int code = static_cast<int>(c.c);
        EXPECT_EQ(IsCjk(c.c), c.cjk) << std::hex << code;
        EXPECT_EQ(TakesRuby(c.c), c.ruby) << std::hex << code;
        EXPECT_EQ(IsKana(c.c), c.kana) << std::hex << code;
        EXPECT_EQ(TakesCjkFace(c.c), c.cjkFace) << std::hex << code;
        EXPECT_EQ(IsEastAsian(static_cast<uint32_t>(c.c)), c.eastAsian) << std::hex << code;
        EXPECT_EQ(IsBullet(c.c), c.bullet) << std::hex << code;
    }
}

// A reading spells with kana letters, bopomofo and Latin letters: fewer kana
// than IsKana takes (no marks), and letters IsCjk knows nothing of.
TEST(ScriptTest, SpellsReadingsWithLettersOnly) {
    const struct {
        wchar_t c;
        bool letter;
    } cases[] = {
        {L'a', true},   {L'Z', true},    {0xE9, true},    {0x01CE, true},  // pinyin's a with caron
        {0xD7, false},  {0xF7, false},   {0x250, false},  {L'1', false},
        {0x3040, false}, {0x3041, true}, {0x3096, true},  {0x3099, false},  // voicing mark
        {0x309D, false}, {0x30A1, true}, {0x30FA, true},  {0x30FB, false},  // middle dot
        {0x30FC, true},  {0x30FD, false}, {0x3105, true}, {0x312F, true},
        {0x3130, false}, {0x4E00, false}, {0xFF41, false},
    };
    for (const auto& c : cases) EXPECT_EQ(IsReadingLetter(c.c), c.letter) << std::hex << static_cast<int>(c.c);
}

TEST(ScriptTest, ReadsRomanNumeralsByTheirUse) {
    const struct {
        const wchar_t* text;
        bool item, page;
    } cases[] = {
        {L"i", true, true},       {L"iv", true, true},        {L"XIV", true, true},
        {L"viii", true, true},    {L"xviii", false, true},    {L"xlviii", false, true},
        {L"mdcclxv", false, true}, {L"mdcclxvi", false, true}, {L"mdcclxvii", false, false},
        {L"mix", false, true},    {L"did", false, true},      {L"Iv", false, false},
        {L"xIV", false, false},   {L"ivy", false, false},     {L"", false, false},
        {L"12", false, false},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(IsRoman(c.text, RomanUse::ItemNumber), c.item) << std::wstring(c.text).size();
        EXPECT_EQ(IsRoman(c.text, RomanUse::PageNumber), c.page) << std::wstring(c.text).size();
    }
}
