/*
 * Checks how a font service turns a name and a bold or italic request into an installed face, and
 * how that face maps and measures text. One parameterised test runs a table of requests; the plain
 * tests cover substitution, caching, glyph lookup, scaling and the metric twin names. The expected
 * results name Liberation, Carlito, Caladea and DejaVu faces, so these fonts must be installed for
 * the tests to pass.
 */
#include "Platform/FontService.h"

#include <ostream>
#include <string>

#include <gtest/gtest.h>

using nsPlatform::CFontFace;
using nsPlatform::CFontService;

// Which installed face a name and style request opens.
struct OpenCase
{
    // Ends up in the generated test's name, so it must be unique in the table and hold only
    // letters, digits or underscores.
    const char* name;
    std::wstring font;
    bool bold;
    bool italic;
    const char* fullName; // nullptr: no face
};

// googletest finds this by argument-dependent lookup and prints the case name in messages; without
// it a failing case would show as raw bytes.
void PrintTo(const OpenCase& c, std::ostream* os) { *os << c.name; }

class CFontServiceOpenTest : public ::testing::TestWithParam<OpenCase>
{
};

TEST_P(CFontServiceOpenTest, OpensTheExpectedFace)
{
    const OpenCase& c = GetParam();
    CFontService service;
    const CFontFace* face = service.Open(c.font, c.bold, c.italic);
    // A missing style is a failure, not a fallback: DejaVu Math TeX Gyre asked for in bold must
    // give null, not its regular face.
    if (!c.fullName)
    {
        EXPECT_EQ(nullptr, face);
        return;
    }
    ASSERT_NE(nullptr, face);
    EXPECT_EQ(c.fullName, face->FullName());
}

// Style can come from the name, the flags or both. "Courier New Bold Italic" with both flags false
// opens Liberation Mono Bold Italic, while "Liberation Sans Italic" plus the bold flag adds up to
// Liberation Sans Bold Italic.
INSTANTIATE_TEST_SUITE_P(
    Cases, CFontServiceOpenTest,
    ::testing::Values(
        OpenCase{"Family", L"Liberation Serif", false, false, "Liberation Serif"},
        OpenCase{"FamilyIgnoresCase", L"liberation serif", false, false, "Liberation Serif"},
        OpenCase{"FullName", L"Liberation Sans Bold Italic", false, false, "Liberation Sans Bold Italic"},
        OpenCase{"PostScriptName", L"LiberationMono-Italic", false, false, "Liberation Mono Italic"},
        OpenCase{"Bold", L"Liberation Serif", true, false, "Liberation Serif Bold"},
        OpenCase{"Italic", L"Carlito", false, true, "Carlito Italic"},
        OpenCase{"BoldItalic", L"Caladea", true, true, "Caladea Bold Italic"},
        // The named face's own style stays: bold of an italic face is bold italic.
        OpenCase{"BoldOfItalicFace", L"Liberation Sans Italic", true, false, "Liberation Sans Bold Italic"},
        OpenCase{"ItalicOfBoldFace", L"LiberationSerif-Bold", false, true, "Liberation Serif Bold Italic"},
        OpenCase{"BoldOfBoldFace", L"Liberation Sans Bold", true, false, "Liberation Sans Bold"},
        // The regular face of a family with several widths and weights.
        OpenCase{"RegularOfLargeFamily", L"DejaVu Sans", false, false, "DejaVu Sans"},
        OpenCase{"ObliqueCountsAsItalic", L"DejaVu Sans", false, true, "DejaVu Sans Oblique"},
        OpenCase{"NoBoldInFamily", L"DejaVu Math TeX Gyre", true, false, nullptr},
        OpenCase{"NoItalicInFamily", L"DejaVu Math TeX Gyre", false, true, nullptr},
        OpenCase{"AliasWithStyleSuffix", L"Courier New Bold Italic", false, false, "Liberation Mono Bold Italic"},
        OpenCase{"AliasThenBold", L"Calibri", true, false, "Carlito Bold"},
        OpenCase{"AliasSuffixIgnoresCase", L"times new roman bold", false, false, "Liberation Serif Bold"}),
    [](const ::testing::TestParamInfo<OpenCase>& info) { return std::string(info.param.name); });

// Unlike a style missing from a known family, an unknown or empty name must still yield a usable
// face. Which one is left open; only its family and measures are checked.
TEST(CFontServiceTest, UnknownNameOpensARealFont)
{
    CFontService service;
    for (const std::wstring& name : {std::wstring(L"Lucida Grande"), std::wstring(L"Savoye LET Plain:1.0"),
                                     std::wstring(L""), std::wstring(L"Zapfino Bold")})
    {
        const CFontFace* face = service.Open(name, false, false);
        ASSERT_NE(nullptr, face);
        EXPECT_FALSE(face->Family().empty());
        // Glyph 0 is the missing-glyph box, so unmapped characters still take up width.
        EXPECT_GT(face->Advance(0, 12), 0);
        EXPECT_GT(face->Ascent(12) + face->Descent(12), 0);
    }
}

TEST(CFontServiceTest, CachesFacesByNameAndStyleAndSharesThemByFile)
{
    CFontService service;
    const CFontFace* first = service.Open(L"Times New Roman", true, false);
    EXPECT_EQ(first, service.Open(L"Times New Roman", true, false));
    // Pointer equality shows that the alias, the real family and the full name with no flags all
    // reach one shared face object.
    EXPECT_EQ(first, service.Open(L"Liberation Serif", true, false));
    EXPECT_EQ(first, service.Open(L"Liberation Serif Bold", false, false));
    EXPECT_NE(first, service.Open(L"Times New Roman", false, false));
    // A failure is cached too and stays a failure.
    EXPECT_EQ(nullptr, service.Open(L"DejaVu Math TeX Gyre", true, false));
    EXPECT_EQ(nullptr, service.Open(L"DejaVu Math TeX Gyre", true, false));
}

TEST(CFontServiceTest, MapsCodeUnitsToGlyphs)
{
    CFontService service;
    const CFontFace* face = service.Open(L"DejaVu Sans", false, false);
    ASSERT_NE(nullptr, face);
    // A, an unpaired lead surrogate, a pair for U+1D400 (not in the font), U+4E2D (not in the font).
    const char16_t units[] = {u'A', 0xD800, 0xD835, 0xDC00, 0x4E2D, u'B'};
    uint32_t glyphs[6] = {};
    // Output is one glyph per code unit, so indexes stay aligned with the text. The pair at 2 and
    // 3 is one character, and its trail slot gets kNoGlyph, whose zero advance keeps summed widths
    // right.
    face->GlyphsForCharacters(units, 6, glyphs);
    EXPECT_NE(0u, glyphs[0]);
    // 0xD800 is followed by another lead, 0xD835, so it stands alone and maps to 0 without
    // consuming the next unit.
    EXPECT_EQ(0u, glyphs[1]);
    EXPECT_EQ(CFontFace::kNoGlyph, glyphs[3]);
    EXPECT_EQ(0u, glyphs[4]);
    EXPECT_NE(0u, glyphs[5]);
    EXPECT_NE(glyphs[0], glyphs[5]);
    EXPECT_EQ(0, face->Advance(CFontFace::kNoGlyph, 12));
    // A pair at the end of the text with its trail cut off is unpaired.
    const char16_t cut[] = {u'A', 0xD835};
    uint32_t two[2] = {};
    // The count of 2 bounds the lookahead: the final lead must not look for its trail past the end
    // of the array.
    face->GlyphsForCharacters(cut, 2, two);
    EXPECT_EQ(0u, two[1]);
}

TEST(CFontServiceTest, AdvancesAndMetricsScaleWithSize)
{
    CFontService service;
    const CFontFace* face = service.Open(L"Liberation Mono", false, false);
    ASSERT_NE(nullptr, face);
    const char16_t units[] = {u'm'};
    uint32_t glyph = 0;
    face->GlyphsForCharacters(units, 1, &glyph);
    // Font units scale by size over 2048: 1229 * 12 / 2048 is 7.201171875, with no rounding to
    // whole units.
    EXPECT_DOUBLE_EQ(1229 * 12 / 2048.0, face->Advance(glyph, 12));
    EXPECT_DOUBLE_EQ(2 * face->Advance(glyph, 12), face->Advance(glyph, 24));
    EXPECT_DOUBLE_EQ(1705 * 12 / 2048.0, face->Ascent(12));
    // Descent is a positive distance, so adding it to the ascent gives the height.
    EXPECT_DOUBLE_EQ(615 * 12 / 2048.0, face->Descent(12));
    EXPECT_EQ(0, face->Leading(12));
}

TEST(CFontServiceTest, KnowsTheNamesItMeasuresWithMetricTwins)
{
    for (const wchar_t* name : {L"Calibri", L"cambria", L"TimesNewRoman", L"CourierNew", L"Helvetica"})
        EXPECT_TRUE(CFontService::HasMetricTwin(name));
    // Names match whole and without spaces, though case is ignored: "TimesNewRoman" is known,
    // "Times New Roman" is not, and neither a shortened nor a lengthened "Calibri" matches.
    for (const wchar_t* name : {L"", L"Calibr", L"CalibriLight", L"Brevant", L"Times New Roman"})
        EXPECT_FALSE(CFontService::HasMetricTwin(name));
}
