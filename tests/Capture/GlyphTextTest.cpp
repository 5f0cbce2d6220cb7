/*
 * Pins how a glyph becomes code points by two routes: from its name, by the glyph list's rules,
 * and, for some ligatures, from the font's name together with a number. Both routes return a
 * vector and answer an unknown or null name with an empty one.
 */
#include "PdfLib/Capture/GlyphText.h"

#include <gtest/gtest.h>

#include <vector>

using namespace nsCapture;

namespace {
struct NameCase {
    const char* name;
    std::vector<int> text;
};
}  // namespace

TEST(CGlyphTextTest, ReadsGlyphNamesByTheGlyphListRules)
{
    // A suffix from the dot on is dropped, then underscores split the rest into parts: "f_i.alt"
    // becomes "f_i", then f and i. After "uni" come groups of four hex digits, so 00660069 gives
    // 0x66 and 0x69, while the three digits of "uni00E" give nothing.
    const NameCase cases[] = {
        {"a", {'a'}},
        {"a.sc", {'a'}},
        {"one.oldstyle", {'1'}},
        {"f_f_i", {'f', 'f', 'i'}},
        {"t_i", {'t', 'i'}},
        {"f_i.alt", {'f', 'i'}},
        {"fi", {0xFB01}},
        {"uniFB01", {0xFB01}},
        {"uni00660069", {'f', 'i'}},
        {"uni00e9", {0xE9}},
        {"u1F600", {0x1F600}},
        {"u00E9", {0xE9}},
        {"Aacute_uni0301", {0xC1, 0x301}},
        // Surrogates and values past Unicode are no characters; nor is a
        // name the list does not have.
        {"uniD800", {}},
        {"u110000", {}},
        {"uni00E", {}},
        {"blot", {}},
        {".notdef", {}},
        {"", {}},
        {"_", {}},
    };
    for (const NameCase& c : cases)
        EXPECT_EQ(TextOfGlyphName(c.name), c.text) << c.name;
    EXPECT_TRUE(TextOfGlyphName(nullptr).empty());
}

TEST(CGlyphTextTest, KnowsCalibriLigaturesOnlyInCalibri)
{
    EXPECT_EQ(KnownLigatureText("JJLENB+Calibri", 415), (std::vector<int>{'t', 'i'}));
    EXPECT_EQ(KnownLigatureText("JJLEKA+Calibri-Light", 425), (std::vector<int>{'t', 't'}));
    EXPECT_EQ(KnownLigatureText("Calibri-Bold", 332), (std::vector<int>{'f', 't'}));
    EXPECT_EQ(KnownLigatureText("Calibri,Italic", 427), (std::vector<int>{'t', 't', 'i'}));
    EXPECT_TRUE(KnownLigatureText("Calibri", 44).empty());
    // A subset prefix before "+" and a style after "-" or "," do not stop the match, but a longer
    // family name does, even with the number 415 that gives "ti" in Calibri.
    EXPECT_TRUE(KnownLigatureText("ABCDEF+CalibriSans", 415).empty());
    EXPECT_TRUE(KnownLigatureText("ArialMT", 415).empty());
    EXPECT_TRUE(KnownLigatureText(nullptr, 415).empty());
}
