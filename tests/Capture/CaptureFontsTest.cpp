/*
 * Covers how character codes get Unicode values from glyph names, and how base font names are
 * bounded. The first tests call the helpers alone: RewriteCodeTable takes the glyph list's value
 * for a name or falls back on a number read from it, in decimal or hexadecimal. The later ones
 * capture fixture pages and compare the words and the guessed_codes marks of the style list. The
 * globals bCheck and hex carry the choice of base from one font to the next, so the tests that
 * call RewriteCodeTable set both to 0 first.
 */
#include "CaptureTestSupport.h"

#include "PdfLib/Capture/CaptureFonts.h"

#include <gtest/gtest.h>

#include <cstring>

using namespace nsCapture;
using namespace nsCaptureTest;

namespace {
struct GuessCase {
    const char* name;
    int hexNames;
    long expected;
};
}  // namespace

TEST(CCaptureFontTableTest, GuessesValuesFromGlyphNames)
{
    // One digit is too few (g3), two letters may stand before the digits (ab12) but not three
    // (abc123), and text after a uni value is ignored (uniE001x). The base changes the result: the
    // name 65 gives 65 or 0x65, which is 101. The last name is split into two literals because its
    // escape would otherwise take the 1 as a further hexadecimal digit.
    const GuessCase cases[] = {
        {"g32", 0, 32},      {"g65", 0, 65},        {"g3", 0, -1},          {"G41", 0, 41},
        {"G41", 1, 0x41},    {"G4A", 1, 0x4A},      {"65", 0, 65},          {"65", 1, 0x65},
        {"cid12345", 0, -1}, {".notdef", 0, -1},    {"uni10000", 0, 0x10000}, {"uniE001x", 0, 0xE001},
        {"ab12", 0, 12},     {"abc123", 0, -1},     {"x1234", 0, 1234},     {"\xC3\xA9" "1", 0, -1},
    };
    for (const GuessCase& c : cases)
        EXPECT_EQ(GuessUnicodeFromGlyphName(c.name, c.hexNames), c.expected) << c.name << " hex " << c.hexNames;
}

TEST(CCaptureFontTableTest, RecognisesShortHexadecimalNames)
{
    // A name counts as hexadecimal when two digits, at least one of them a letter, follow an
    // optional G. G41 and 41 read as numbers in either base, so they decide nothing.
    EXPECT_TRUE(IsHexGlyphName("G4A"));
    EXPECT_TRUE(IsHexGlyphName("1f"));
    EXPECT_FALSE(IsHexGlyphName("G41"));
    EXPECT_FALSE(IsHexGlyphName("g32"));
    EXPECT_FALSE(IsHexGlyphName("41"));
    EXPECT_FALSE(IsHexGlyphName("4AB"));
    EXPECT_FALSE(IsHexGlyphName(nullptr));
}

TEST(CCaptureFontTableTest, ReadsGlyphListNamesAsTheCodeTableKeepsThem)
{
    // A suffix after the dot is dropped, and of a joined name the first part counts.
    EXPECT_EQ(GlyphListValue("A.sc"), 'A');
    EXPECT_EQ(GlyphListValue("f_f"), 'f');
    EXPECT_EQ(GlyphListValue("uni0041"), 0x41);
    EXPECT_EQ(GlyphListValue("u0042"), 0x42);
    EXPECT_EQ(GlyphListValue("a65"), 65);
    EXPECT_EQ(GlyphListValue("Aacute"), 0xC1);
    // Plain digits are not a glyph-list form, and a value past 16 bits wraps to 0.
    EXPECT_EQ(GlyphListValue("65"), 0);
    EXPECT_EQ(GlyphListValue("uni10000"), 0);
    EXPECT_EQ(GlyphListValue("g65"), 0);
}

TEST(CCaptureFontTableTest, RewritesCodeTableAndDecidesHexOncePerDocument)
{
    bCheck = 0;
    hex = 0;
    const char* names[256] = {nullptr};
    names[65] = "g65";
    names[66] = "A";
    names[67] = "uni10000";
    names[68] = ".notdef";
    unsigned short table[256];
    for (auto& v : table)
        v = 0xFFFD;
    table[66] = 'Z';  // replaced by the glyph list's value
    // The glyph list has no value for g65, so its number was guessed, which the result 1 reports.
    EXPECT_EQ(RewriteCodeTable(table, 256, names, true), 1);
    EXPECT_EQ(table[65], 65);
    EXPECT_EQ(table[66], 'A');
    EXPECT_EQ(table[67], 0);
    EXPECT_EQ(table[68], 0);
    // A code with neither a name nor a value (0xFFFD) becomes a space.
    EXPECT_EQ(table[10], 0x20);
    EXPECT_EQ(bCheck, 1);
    EXPECT_EQ(hex, 0);

    // A later font with hexadecimal names keeps the document's decision.
    const char* later[256] = {nullptr};
    later[1] = "G41";
    later[2] = "G4A";
    unsigned short t2[256] = {0};
    EXPECT_EQ(RewriteCodeTable(t2, 256, later, true), 1);
    EXPECT_EQ(t2[1], 41);  // read as decimal: the document's decision stands
    // The A of G4A is no decimal digit, so no number comes out. Had the base still been open, this
    // name would have chosen hexadecimal.
    EXPECT_EQ(t2[2], 0);
    EXPECT_EQ(hex, 0);
}

TEST(CCaptureFontTableTest, KeepsLibraryValueWhenNamesMayBeIncomplete)
{
    bCheck = 0;
    hex = 0;
    const char* names[256] = {nullptr};
    unsigned short table[256];
    for (int i = 0; i < 256; ++i)
        table[i] = static_cast<unsigned short>(i);
    table[7] = 0xFFFD;
    EXPECT_EQ(RewriteCodeTable(table, 256, names, false), 0);
    EXPECT_EQ(table[65], 65);
    EXPECT_EQ(table[7], 0x20);
    // Incomplete names leave the base open for a later font to decide.
    EXPECT_EQ(bCheck, 0);
}

TEST(CCaptureFontTableTest, CopiesBaseFontNameWithBound)
{
    // The first name has exactly 31 characters, the most that fit beside the terminating zero; the
    // second has 40 and loses its last nine.
    char name[32];
    CopyBaseFontName(name, "ABCDEF+ArialNarrow-BoldItalicMT");
    EXPECT_STREQ(name, "ABCDEF+ArialNarrow-BoldItalicMT");
    CopyBaseFontName(name, "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmn");
    EXPECT_EQ(std::strlen(name), 31u);
    EXPECT_STREQ(name, "ABCDEFGHIJKLMNOPQRSTUVWXYZabcde");
    CopyBaseFontName(name, nullptr);
    EXPECT_STREQ(name, "");
}

namespace {
// The ASSERT macros need a function that returns void, so failures come back as texts that match
// no expected words.
std::string CaptureWords(const char* fixture, int page, int* guessedStyles = nullptr)
{
    CFixtureDoc doc(fixture);
    if (!doc.ok())
        return "<cannot open>";
    CDocumentCapture capture(doc.ctx(), doc.doc());
    CPageCaptureResult result(doc.ctx());
    CCaptureOptions options;
    options.renderRaster = false;
    if (capture.CapturePage(page, options, result) != kCaptureOk)
        return "<cannot capture>";
    if (guessedStyles) {
        *guessedStyles = 0;
        for (const fz_text_style_s* s = result.sheet->styles; s; s = s->next)
            *guessedStyles += s->font_info.guessed_codes;
    }
    return Words(*result.text_page);
}
}  // namespace

TEST(CCaptureFontTableTest, Type3GlyphNamesReadAsDecimal)
{
    int guessed = 0;
    // g65 g66 g32 -> "AB AB"; g3 -> space; uni10000, .notdef, cid12345 ->
    // spaces; /65 -> 65; the second font's G41 G42 -> 41 42.
    EXPECT_EQ(CaptureWords("type3-decimal.pdf", 0, &guessed), "AB|AB|A|B|A|B|A|B|A|)*");
    EXPECT_EQ(guessed, 2);
}

TEST(CCaptureFontTableTest, Type3GlyphNamesReadAsHexAfterAHexName)
{
    // J is 0x4A, the value that G4A gives once names are read as hexadecimal.
    EXPECT_EQ(CaptureWords("type3-hex.pdf", 0), "JAB|ABe");
    // Opening the decimal document afterwards judges its names afresh.
    EXPECT_EQ(CaptureWords("type3-decimal.pdf", 0), "AB|AB|A|B|A|B|A|B|A|)*");
}

TEST(CCaptureFontTableTest, KeepsBaseFontNames)
{
    CFixtureDoc doc("text.pdf");
    ASSERT_TRUE(doc.ok());
    CDocumentCapture capture(doc.ctx(), doc.doc());
    CPageCaptureResult result(doc.ctx());
    ASSERT_EQ(capture.CapturePage(7, CCaptureOptions(), result), kCaptureOk);
    auto spans = AllSpans(*result.text_page);
    ASSERT_EQ(spans.size(), 2u);
    EXPECT_STREQ(spans[0]->style->font_info.base_font_name, "ABCDEF+ArialNarrow-BoldItalicMT");
    EXPECT_STREQ(spans[1]->style->font_info.base_font_name, "ABCDEFGHIJKLMNOPQRSTUVWXYZabcde");
}

TEST(CCaptureFontTableTest, RepairsAFontAgainWhenALaterPageUsesIt)
{
    CFixtureDoc doc("type3-again.pdf");
    ASSERT_TRUE(doc.ok());
    // One capture serves all five pages, so its font table lives on between them, while each
    // page's result is freed before the next page.
    CDocumentCapture capture(doc.ctx(), doc.doc());
    CCaptureOptions options;
    options.renderRaster = false;
    // Pages 1, 3 and 5 show g65 g66 as "AB BA"; page 3 finds the released
    // font still in the resource store, page 5 (the store emptied) loads it
    // afresh.
    for (int page = 0; page < 5; ++page) {
        SCOPED_TRACE(page);
        if (page == 4)
            fz_empty_store(doc.ctx());
        CPageCaptureResult result(doc.ctx());
        ASSERT_EQ(capture.CapturePage(page, options, result), kCaptureOk);
        // Only the page's own font is held.
        EXPECT_EQ(capture.Fonts().Size(), 1u);
        if (page % 2 == 1) {
            EXPECT_EQ(Words(*result.text_page), "plain");
            continue;
        }
        EXPECT_EQ(Words(*result.text_page), "AB|BA");
        int guessed = 0;
        for (const fz_text_style_s* s = result.sheet->styles; s; s = s->next)
            guessed += s->font_info.guessed_codes;
        EXPECT_EQ(guessed, 1);
    }
}
