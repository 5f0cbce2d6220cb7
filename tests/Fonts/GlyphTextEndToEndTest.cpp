// tests/fixtures/glyphs through the command-line converter to plain text and
// Word: glyphs whose ToUnicode gives no text read by their names and their
// font programs (cmap and shaping table), a ToUnicode compressed without its filter named is read,
// and a glyph with no text anywhere is told of on standard error, once, and
// stands as a picture where it is drawn. Colour emoji drawn as Type 3 glyphs
// read as the characters their ToUnicode gives, beyond the Basic
// Multilingual Plane too, set in a face that has them.

#include <gtest/gtest.h>
#include <stdlib.h>

#include <array>
#include <iterator>
#include <regex>
#include <string>
#include <vector>

#include "tests/Support/TestSupport.h"

using testsupport::Collapse;
using testsupport::Quote;
using testsupport::Shell;

namespace {

const std::string kTool = FOLVANE_CONVERT_TOOL;
const std::string kFixtures = FOLVANE_GLYPH_FIXTURES;

// Each tagged line's words, as the fixture script draws them.
const char* const kLines[] = {
    "G1 optional find select", "G2 caf\u00e9", "G3 cmap text", "G4 ink here", "G5 hidden map",
    "G6 encore une fois un essai de dessin sur des serifs, cette collection offre une lisibilite claire et une "
    "lecture agreable",
    "G7 find"};

// The text of a document's main part: the w:t elements' text, paragraphs
// apart.
std::string DocxText(const std::string& docx) {
    std::string xml;
    Shell("unzip -p " + Quote(docx) + " word/document.xml", &xml);
    std::string text;
    const std::regex piece("<w:t(?: [^>]*)?>([^<]*)</w:t>|</w:p>");
    for (auto it = std::sregex_iterator(xml.begin(), xml.end(), piece); it != std::sregex_iterator(); ++it)
        text += (*it)[1].matched ? (*it)[1].str() : std::string(" ");
    return Collapse(text);
}

class CGlyphTextEndToEndTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        char pattern[] = "/tmp/folvane-glyphtext-XXXXXX";
        ASSERT_NE(::mkdtemp(pattern), nullptr);
        s_dir = pattern;
        for (const char* type : {"txt", "docx"})
            ASSERT_EQ(Shell(Quote(kTool) + " --type " + type + " --out " + Quote(s_dir) + " " +
                                Quote(kFixtures + "/glyphtext.pdf") + " 2>" + Quote(s_dir + "/" + type + ".err") +
                                " >/dev/null"),
                      0)
                << type;
    }
    static void TearDownTestSuite() { Shell("rm -rf " + Quote(s_dir)); }
    static std::string s_dir;
};

std::string CGlyphTextEndToEndTest::s_dir;

TEST_F(CGlyphTextEndToEndTest, GlyphsWithoutToUnicodeTextReadByNameAndProgram) {
    const std::string txt = Collapse(testsupport::ReadAll(s_dir + "/glyphtext.txt"));
    const std::string docx = DocxText(s_dir + "/glyphtext.docx");
    for (const char* line : kLines) {
        EXPECT_NE(txt.find(line), std::string::npos) << line << " in: " << txt;
        EXPECT_NE(docx.find(line), std::string::npos) << line << " in: " << docx;
    }
}

// The Type 1 subset whose program advances every glyph one em is no
// monospaced face: its words are set in the serif its widths are nearest.
TEST_F(CGlyphTextEndToEndTest, OneEmProgramAdvancesAreNoMonospace) {
    std::string xml;
    Shell("unzip -p " + Quote(s_dir + "/glyphtext.docx") + " word/document.xml", &xml);
    EXPECT_EQ(xml.find("Courier New"), std::string::npos);
    const std::regex run("<w:r>(?:(?!</w:r>)[\\s\\S])*w:ascii=\"([^\"]*)\"(?:(?!</w:r>)[\\s\\S])*<w:t(?: [^>]*)?>essai</w:t>");
    std::smatch found;
    ASSERT_TRUE(std::regex_search(xml, found, run));
    EXPECT_EQ(found[1].str(), "Times New Roman");
}

// The glyphs no source gives text for stand as pictures where the PDF draws
// them: the blot between "ink" and "here" (its ink 118 to 128 pt across,
// 154 to 162 pt down), and page 2's three blots, one picture for the run
// (its baseline at 72 pt).
TEST_F(CGlyphTextEndToEndTest, GlyphsWithNoTextStandAsPictures) {
    std::string xml;
    Shell("unzip -p " + Quote(s_dir + "/glyphtext.docx") + " word/document.xml", &xml);
    const std::regex picture("margin-left:([0-9.]+)pt;margin-top:([0-9.]+)pt;width:([0-9.]+)pt;height:([0-9.]+)pt");
    std::vector<std::array<float, 4>> boxes;
    for (auto it = std::sregex_iterator(xml.begin(), xml.end(), picture); it != std::sregex_iterator(); ++it)
        boxes.push_back({std::stof((*it)[1]), std::stof((*it)[2]), std::stof((*it)[3]), std::stof((*it)[4])});
    ASSERT_EQ(boxes.size(), 2u) << xml;
    EXPECT_NEAR(boxes[0][0], 118, 2);
    EXPECT_NEAR(boxes[0][1], 154, 2);
    EXPECT_NEAR(boxes[0][0] + boxes[0][2], 128, 2);
    EXPECT_NEAR(boxes[0][1] + boxes[0][3], 162, 2);
    EXPECT_NEAR(boxes[1][0], 72, 2);
    EXPECT_NEAR(boxes[1][1], 63, 2);
    EXPECT_NEAR(boxes[1][2], 30, 3);
}

TEST_F(CGlyphTextEndToEndTest, GlyphsWithNoTextAreToldOnceForTheFile) {
    for (const char* type : {"txt", "docx"}) {
        const std::string err = testsupport::ReadAll(s_dir + "/" + type + ".err");
        const std::regex told("no text for 4 glyphs \\(.*; pages without any text: 2\n");
        EXPECT_EQ(std::distance(std::sregex_iterator(err.begin(), err.end(), told), std::sregex_iterator()), 1)
            << type << ": " << err;
    }
}


// Whether UTF-8 text holds a private-use character, in the Basic
// Multilingual Plane (U+E000 to U+F8FF) or in planes 15 and 16.
bool HoldsPrivateUse(const std::string& utf8) {
    for (size_t i = 0; i + 1 < utf8.size(); ++i) {
        const unsigned char a = utf8[i], b = utf8[i + 1];
        if (a == 0xEE || (a == 0xEF && b < 0xA4) || (a == 0xF3 && b >= 0xB0) || a == 0xF4) return true;
    }
    return false;
}

class CEmojiTextEndToEndTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        char pattern[] = "/tmp/folvane-emoji-XXXXXX";
        ASSERT_NE(::mkdtemp(pattern), nullptr);
        s_dir = pattern;
        for (const char* type : {"txt", "docx", "rtf"})
            ASSERT_EQ(Shell(Quote(kTool) + " --type " + type + " --out " + Quote(s_dir) + " " +
                            Quote(kFixtures + "/emoji.pdf") + " >/dev/null 2>&1"),
                      0)
                << type;
    }
    static void TearDownTestSuite() { Shell("rm -rf " + Quote(s_dir)); }
    static std::string s_dir;
};

std::string CEmojiTextEndToEndTest::s_dir;

// The flag's ToUnicode gives two regional-indicator letters as surrogate
// pairs and the smile one character beyond the plane: each is its
// characters, never dropped or a private-use code.
const char kEmojiLine[] = "Flag \U0001F1EB\U0001F1F7 and smile \U0001F600 end";

TEST_F(CEmojiTextEndToEndTest, EmojiReadAsTheirToUnicodeCharacters) {
    const std::string txt = Collapse(testsupport::ReadAll(s_dir + "/emoji.txt"));
    EXPECT_NE(txt.find(kEmojiLine), std::string::npos) << txt;
    EXPECT_FALSE(HoldsPrivateUse(txt)) << txt;
    const std::string docx = DocxText(s_dir + "/emoji.docx");
    EXPECT_NE(docx.find(kEmojiLine), std::string::npos) << docx;
    // RTF spells a character beyond the plane as its two UTF-16 units.
    const std::string rtf = testsupport::ReadAll(s_dir + "/emoji.rtf");
    for (const char* units : {"\\\\u-10180 ?\\??\\\\u-8725 ?\\??\\\\u-10180 ?\\??\\\\u-8713", "\\\\u-10179 ?\\??\\\\u-8704"})
        EXPECT_TRUE(std::regex_search(rtf, std::regex(units))) << units << " in: " << rtf;
}

// Arial Unicode MS, the substitute for CJK text, has no emoji: they print as
// boxes there. Their runs name the emoji face.
TEST_F(CEmojiTextEndToEndTest, EmojiSetInAFaceThatHasThem) {
    std::string xml;
    Shell("unzip -p " + Quote(s_dir + "/emoji.docx") + " word/document.xml", &xml);
    EXPECT_EQ(xml.find("Arial Unicode MS"), std::string::npos);
    EXPECT_FALSE(HoldsPrivateUse(xml));
    for (const char* emoji : {"\U0001F1EB\U0001F1F7", "\U0001F600"}) {
        const std::regex run(std::string("<w:r>(?:(?!</w:r>)[\\s\\S])*w:ascii=\"([^\"]*)\"(?:(?!</w:r>)[\\s\\S])*<w:t(?: [^>]*)?>") +
                             emoji + "</w:t>");
        std::smatch found;
        ASSERT_TRUE(std::regex_search(xml, found, run)) << emoji << " in: " << xml;
        EXPECT_EQ(found[1].str(), "Segoe UI Emoji");
    }
}

}  // namespace
