#include "PdfLib/Fonts/FontMatcher.h"
#include "Platform/FontService.h"

#include <cmath>
#include <cstdint>
#include <cwchar>
#include <ostream>
#include <string>

#include <gtest/gtest.h>

struct MatchCase
{
    const char* name;
    std::wstring pdfName;
    bool bold;
    bool italic;
    std::wstring text;
    // expected
    bool matched;
    std::wstring face;
    std::wstring family;
    std::wstring psName;
    bool boldAfter;
    bool italicAfter;
    bool fixedPitch = false;
    int flags = CFontMatcher::kNoDescriptorFlags;
    EFontClass fontClass = EFontClass::Unknown;
};

void PrintTo(const MatchCase& c, std::ostream* os) { *os << c.name; }

class CFontMatcherTest : public ::testing::TestWithParam<MatchCase>
{
};

TEST_P(CFontMatcherTest, MatchesFamilyFaceAndFlags)
{
    const MatchCase& c = GetParam();
    CFontMatcher matcher;
    std::wstring face = L"stale face";
    std::wstring family = L"stale family";
    std::wstring psName = L"stale name";
    bool bold = c.bold;
    bool italic = c.italic;
    EXPECT_EQ(c.matched, matcher.GetMatchedFont(c.pdfName, face, family, psName, bold, italic, c.text,
                                                   c.fixedPitch, c.flags, c.fontClass));
    EXPECT_EQ(c.face, face);
    EXPECT_EQ(c.family, family);
    EXPECT_EQ(c.psName, psName);
    EXPECT_EQ(c.boldAfter, bold);
    EXPECT_EQ(c.italicAfter, italic);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, CFontMatcherTest,
    ::testing::Values(
        // A fixed-pitch font without a row falls back to a monospace face;
        // one with a row, and CJK text, keep what they had.
        MatchCase{"FixedPitchWithoutRow", L"CMTT8", false, false, L"int", false, L"Courier New", L"Courier New",
                  L"CourierNewPSMT", false, false, true},
        MatchCase{"FixedPitchBoldSubset", L"ABCDEF+Kodemono-Bold", true, false, L"x", false, L"Courier New Bold",
                  L"Courier New", L"CourierNewPSMT", true, false, true},
        MatchCase{"FixedPitchWithRow", L"ArialMT", false, false, L"x", true, L"Arial", L"Arial", L"ArialMT", false,
                  false, true},
        MatchCase{"FixedPitchCjkText", L"MSGothic", false, false, L"\u6587\u5b57", false, L"Arial Unicode MS",
                  L"Arial Unicode MS", L"ArialMT", false, false, true},
        MatchCase{"ProportionalWithoutRow", L"CMR10", false, false, L"x", false, L"Times New Roman",
                  L"Times New Roman", L"TimesNewRomanPSMT", false, false, false},
        // Subset prefix removed, then key 2 "Arial" found.
        MatchCase{"SubsetPrefixBold", L"ABCDEF+Arial-BoldMT", true, false, L"Hello", true, L"Arial Bold", L"Arial",
                  L"ArialMT", true, false},
        MatchCase{"ItalicFace", L"Arial,Italic", false, true, L"Hello", true, L"Arial Italic", L"Arial", L"ArialMT",
                  false, true},
        MatchCase{"BoldItalicFace", L"Arial-BoldItalicMT", true, true, L"x", true, L"Arial Bold Italic", L"Arial",
                  L"ArialMT", true, true},
        // The longer key's row comes first.
        MatchCase{"NarrowBeforeArial", L"ArialNarrow-Bold", true, false, L"x", true, L"Arial Narrow Bold",
                  L"Arial Narrow", L"ArialNarrow", true, false},
        // The standard fonts and their clones are aliases of the families
        // with the same widths, styled by their suffixes.
        MatchCase{"Helvetica", L"Helvetica", false, false, L"Hello", true, L"Arial", L"Arial", L"ArialMT", false,
                  false},
        MatchCase{"HelveticaBoldOblique", L"Helvetica-BoldOblique", true, true, L"x", true, L"Arial Bold Italic",
                  L"Arial", L"ArialMT", true, true},
        MatchCase{"CourierBold", L"Courier-Bold", true, false, L"Hello", true, L"Courier New Bold", L"Courier New",
                  L"CourierNewPSMT", true, false},
        MatchCase{"TimesRoman", L"Times-Roman", false, false, L"x", true, L"Times New Roman", L"Times New Roman",
                  L"TimesNewRomanPSMT", false, false},
        MatchCase{"TimesBoldItalic", L"Times-BoldItalic", true, true, L"x", true, L"Times New Roman Bold Italic",
                  L"Times New Roman", L"TimesNewRomanPSMT", true, true},
        MatchCase{"SymbolHasOneFace", L"Symbol", true, false, L"\x3B1", true, L"Symbol", L"Symbol", L"Symbol", false,
                  false},
        MatchCase{"LiberationSansSubset", L"ABCDEF+LiberationSans-Italic", false, true, L"x", true, L"Arial Italic",
                  L"Arial", L"ArialMT", false, true},
        MatchCase{"NimbusSansOld", L"NimbusSanL-Regu", false, false, L"x", true, L"Arial", L"Arial", L"ArialMT", false,
                  false},
        MatchCase{"Arimo", L"Arimo-Bold", true, false, L"x", true, L"Arial Bold", L"Arial", L"ArialMT", true, false},
        MatchCase{"FreeSans", L"FreeSans", false, false, L"x", true, L"Arial", L"Arial", L"ArialMT", false, false},
        MatchCase{"NimbusRoman", L"NimbusRoman-Regular", false, false, L"x", true, L"Times New Roman",
                  L"Times New Roman", L"TimesNewRomanPSMT", false, false},
        MatchCase{"TinosItalic", L"Tinos-Italic", false, true, L"x", true, L"Times New Roman Italic",
                  L"Times New Roman", L"TimesNewRomanPSMT", false, true},
        MatchCase{"LiberationSerif", L"LiberationSerif", false, false, L"x", true, L"Times New Roman",
                  L"Times New Roman", L"TimesNewRomanPSMT", false, false},
        MatchCase{"Cousine", L"Cousine", false, false, L"x", true, L"Courier New", L"Courier New", L"CourierNewPSMT",
                  false, false},
        MatchCase{"NimbusMono", L"NimbusMonoPS-Regular", false, false, L"x", true, L"Courier New", L"Courier New",
                  L"CourierNewPSMT", false, false},
        MatchCase{"LiberationMono", L"LiberationMono-Bold", true, false, L"x", true, L"Courier New Bold",
                  L"Courier New", L"CourierNewPSMT", true, false},
        // A row of the table still wins over an alias its name also holds.
        MatchCase{"HelveticaNeueKeepsItsRow", L"HelveticaNeue-Light", false, false, L"x", true,
                  L"Helvetica Neue Light", L"Helvetica Neue Light", L"HelveticaNeue-Light", false, false},
        MatchCase{"TimesNewRomanKeepsItsRow", L"TimesNewRomanPS-ItalicMT", false, true, L"x", true,
                  L"Times New Roman Italic", L"Times New Roman", L"TimesNewRomanPSMT", false, true},
        // The symbol fonts other than Symbol: the characters their codes
        // stand for set in the face that has them; codes without a
        // character of their own stay in the font, named as word processors
        // name it (its PostScript name as the face).
        MatchCase{"ZapfDingbatsCharactersInTheSymbolFace", L"ZapfDingbats", true, false, L"\x2714", true,
                  L"Segoe UI Symbol", L"Segoe UI Symbol", L"SegoeUISymbol", false, false},
        MatchCase{"WingdingsCharactersInTheSymbolFace", L"ABCDEE+Wingdings-Regular", false, false, L"\x2713\x261E",
                  true, L"Segoe UI Symbol", L"Segoe UI Symbol", L"SegoeUISymbol", false, false},
        MatchCase{"WingdingsCodeWithoutCharacterKeepsTheFont", L"Wingdings", false, false, L"\xF027", true,
                  L"Wingdings-Regular", L"Wingdings", L"Wingdings-Regular", false, false},
        MatchCase{"WingdingsTwoKeepsTheFont", L"ABCDEF+Wingdings2", false, false, L"\xF079", true, L"Wingdings2",
                  L"Wingdings 2", L"Wingdings2", false, false},
        // What a font program says of itself decides before its flags and
        // widths: a serif without the Serif flag, a sans with it, a mono
        // face flagged Symbolic only.
        MatchCase{"ProgramSerifBeatsFlags", L"QuillonSerif-Regular", false, false, L"x", false, L"Times New Roman",
                  L"Times New Roman", L"TimesNewRomanPSMT", false, false, false, 32, EFontClass::Serif},
        MatchCase{"ProgramSansBeatsFlags", L"Quillon-Book", true, false, L"x", false, L"Arial Bold", L"Arial",
                  L"ArialMT", true, false, false, 34, EFontClass::Sans},
        MatchCase{"ProgramMonoBeatsFlags", L"MPlus1mn-Regular", false, false, L"x", false, L"Courier New",
                  L"Courier New", L"CourierNewPSMT", false, false, false, 4, EFontClass::Mono},
        // Fonts without a row: a sans-serif one falls back to Arial, by the
        // descriptor's Serif flag when it has flags, else by the name.
        MatchCase{"SerifFlagClear", L"Quenda-Book", false, false, L"x", false, L"Arial", L"Arial", L"ArialMT", false,
                  false, false, 32},
        MatchCase{"SerifFlagSet", L"Quenda-Book", true, false, L"x", false, L"Times New Roman Bold",
                  L"Times New Roman", L"TimesNewRomanPSMT", true, false, false, 34},
        MatchCase{"SerifFlagBeatsName", L"OpenSans-Regular", false, false, L"x", false, L"Times New Roman",
                  L"Times New Roman", L"TimesNewRomanPSMT", false, false, false, 34},
        // TeX flags its fonts Symbolic without Serif: the family the name
        // states decides, roman faces serif, CMSS/LMSans sans, CMTT/LMMono mono.
        MatchCase{"SymbolicFlagsWithoutSerif", L"CMR10", false, false, L"x", false, L"Times New Roman",
                  L"Times New Roman", L"TimesNewRomanPSMT", false, false, false, 4},
        MatchCase{"TexBoldExtended", L"ABCDEF+CMBX12", true, false, L"x", false, L"Times New Roman Bold",
                  L"Times New Roman", L"TimesNewRomanPSMT", true, false, false, 4},
        MatchCase{"TexCmSuperRoman", L"SFRM1000", false, false, L"x", false, L"Times New Roman", L"Times New Roman",
                  L"TimesNewRomanPSMT", false, false, false, 4},
        MatchCase{"TexLatinModernRoman", L"LMRoman10-Italic", false, true, L"x", false, L"Times New Roman Italic",
                  L"Times New Roman", L"TimesNewRomanPSMT", false, true, false, 4},
        MatchCase{"TexSansSerif", L"CMSS10", false, false, L"x", false, L"Arial", L"Arial", L"ArialMT", false, false,
                  false, 4},
        MatchCase{"TexLatinModernSans", L"LMSans10-Regular", false, false, L"x", false, L"Arial", L"Arial",
                  L"ArialMT", false, false, false, 4},
        MatchCase{"TexTypewriterNotFlaggedFixed", L"CMTT10", false, false, L"x", false, L"Courier New",
                  L"Courier New", L"CourierNewPSMT", false, false, false, 4},
        MatchCase{"TexSlantedTypewriter", L"CMSLTT10", false, false, L"x", false, L"Courier New", L"Courier New",
                  L"CourierNewPSMT", false, false, false, 4},
        MatchCase{"TexLatinModernMono", L"LMMono10-Regular", false, false, L"x", false, L"Courier New",
                  L"Courier New", L"CourierNewPSMT", false, false, false, 4},
        // A CM prefix without a design size is no TeX name: the flags decide.
        MatchCase{"CmPrefixWithoutSize", L"CMSansPro", false, false, L"x", false, L"Arial", L"Arial", L"ArialMT",
                  false, false, false, 4},
        MatchCase{"ZeroFlags", L"Novarese", false, false, L"x", false, L"Arial", L"Arial", L"ArialMT", false, false,
                  false, 0},
        MatchCase{"SymbolicSansByName", L"ABCDEF+VeraloSans-Bold", true, false, L"x", false, L"Arial Bold", L"Arial",
                  L"ArialMT", true, false, false, 4},
        MatchCase{"SansByNameWithoutFlags", L"SourceSansPro-It", false, true, L"x", false, L"Arial Italic", L"Arial",
                  L"ArialMT", false, true},
        MatchCase{"GothicByName", L"CenturyGothic", false, false, L"x", false, L"Arial", L"Arial", L"ArialMT", false,
                  false},
        MatchCase{"GroteskByName", L"NeueHaasGrotesk", false, false, L"x", false, L"Arial", L"Arial", L"ArialMT",
                  false, false},
        MatchCase{"SwissByName", L"Swiss721BT-Roman", false, false, L"x", false, L"Arial", L"Arial", L"ArialMT", false,
                  false},
        MatchCase{"HelvByName", L"HelvLight", false, false, L"x", false, L"Arial", L"Arial", L"ArialMT", false, false},
        // Fixed pitch comes before sans-serif.
        MatchCase{"FixedPitchSans", L"VeraloSansMono", false, false, L"x", false, L"Courier New", L"Courier New",
                  L"CourierNewPSMT", false, false, true, 32},
        // A family the system has under the PDF's name comes before any
        // stand-in (DejaVu is installed wherever the font service runs).
        MatchCase{"InstalledFamilyByName", L"ABCDEF+DejaVuSerif-Bold", true, false, L"x", false,
                  L"DejaVu Serif Bold", L"DejaVu Serif", L"DejaVuSerif", true, false, false, 6},
        MatchCase{"InstalledFixedPitchFamily", L"DejaVuSansMono-Oblique", false, true, L"x", false,
                  L"DejaVu Sans Mono Italic", L"DejaVu Sans Mono", L"DejaVuSansMono", false, true, true, 33},
        MatchCase{"InstalledFamilyCommaStyle", L"DejaVuSans,Bold", true, false, L"x", false, L"DejaVu Sans Bold",
                  L"DejaVu Sans", L"DejaVuSans", true, false},
        // CJK text keeps its own fallback whatever the flags.
        MatchCase{"CjkSans", L"NotoSansCJKsc", false, false, L"\x4E2D", false, L"Arial Unicode MS",
                  L"Arial Unicode MS", L"ArialMT", false, false, false, 32},
        MatchCase{"FallbackItalic", L"Unknown", false, true, L"a", false, L"Times New Roman Italic",
                  L"Times New Roman", L"TimesNewRomanPSMT", false, true},
        MatchCase{"FallbackBoldItalic", L"Unknown", true, true, L"a", false, L"Times New Roman Bold Italic",
                  L"Times New Roman", L"TimesNewRomanPSMT", true, true},
        // No regular face: the first face the family has, with flags to match.
        MatchCase{"NoRegularFace", L"AvenirNext-DemiBold", false, false, L"x", true, L"Avenir Next Demi Bold",
                  L"Avenir Next Demi", L"AvenirNext-DemiBold", true, false},
        MatchCase{"NoBoldItalicFace", L"Didot", true, true, L"x", true, L"Didot", L"Didot", L"Didot", false, false},
        MatchCase{"NoItalicFace", L"AmericanTypewriter", false, true, L"x", true, L"American Typewriter",
                  L"American Typewriter", L"AmericanTypewriter", false, false},
        MatchCase{"NoBoldFace", L"Avenir-Book", true, false, L"x", true, L"Avenir Book", L"Avenir Book",
                  L"Avenir-Book", false, false},
        // CJK text without a match: Arial Unicode MS whatever the flags.
        MatchCase{"CjkFallback", L"SimSun", true, true, L"ab\x4E2D", false, L"Arial Unicode MS", L"Arial Unicode MS",
                  L"ArialMT", true, true},
        MatchCase{"IdeographicSpaceIsCjk", L"SimSun", false, false, L"\x3000", false, L"Arial Unicode MS",
                  L"Arial Unicode MS", L"ArialMT", false, false},
        // Emoji, which Arial Unicode MS lacks, take the emoji face; beside
        // CJK text the run keeps the CJK face.
        MatchCase{"EmojiFallback", L"SimSun", false, false, L"\U0001F1EB\U0001F1F7 \U0001F600", false,
                  L"Segoe UI Emoji", L"Segoe UI Emoji", L"SegoeUIEmoji", false, false},
        MatchCase{"EmojiBesideCjk", L"SimSun", false, false, L"\x4E2D\U0001F600", false, L"Arial Unicode MS",
                  L"Arial Unicode MS", L"ArialMT", false, false},
        MatchCase{"BelowCjkIsLatin", L"SimSun", false, false, L"\x2FFF", false, L"Times New Roman",
                  L"Times New Roman", L"TimesNewRomanPSMT", false, false},
        // A matched name ignores the text.
        MatchCase{"MatchedCjkText", L"Georgia", false, false, L"\x4E2D", true, L"Georgia", L"Georgia", L"Georgia",
                  false, false},
        MatchCase{"SubsetPrefixKey1", L"XYZABC+Menlo-Regular", false, false, L"x", true, L"Menlo Regular", L"Menlo",
                  L"Menlo-Regular", false, false},
        // Not a subset prefix: seven characters, or '+' elsewhere.
        MatchCase{"SevenCharactersNotShortened", L"ABCDEFG", false, false, L"x", false, L"Times New Roman",
                  L"Times New Roman", L"TimesNewRomanPSMT", false, false},
        MatchCase{"PlusElsewhere", L"ABC+Arial", false, false, L"x", true, L"Arial", L"Arial", L"ArialMT", false,
                  false},
        // Matching is case-sensitive.
        MatchCase{"CaseSensitive", L"arialmt", false, false, L"x", false, L"Times New Roman", L"Times New Roman",
                  L"TimesNewRomanPSMT", false, false},
        // Cells copied as they are, oddities included.
        MatchCase{"EmptyPostScriptName", L"IowanOldStyle-Roman", false, false, L"x", true, L"Iowan Old Style Roman",
                  L"Iowan Old Style Roman", L"", false, false},
        MatchCase{"PalatinoPostScriptName", L"Palatino-Roman", false, false, L"x", true, L"Palatino", L"Palatino",
                  L"Palatino-Bold", false, false},
        MatchCase{"SavoyeFamily", L"SavoyeLetPlain", false, false, L"x", true, L"Savoye LET Plain:1.0",
                  L"Savoye LET Plain:1.0", L"SavoyeLetPlain", false, false},
        MatchCase{"ShortenedKey", L"AvenirNextCondensed-Medium", false, false, L"x", true,
                  L"Avenir Next Condensed Medium", L"Avenir Next Condensed Medium", L"AvenirNextCondensed-Medium",
                  false, false},
        MatchCase{"LastRow", L"AppleSymbols", false, false, L"x", true, L"Apple Symbols", L"Apple Symbols",
                  L"AppleSymbols", false, false},
        MatchCase{"TimesBold", L"TimesNewRomanPS-BoldMT", true, false, L"x", true, L"Times New Roman Bold",
                  L"Times New Roman", L"TimesNewRomanPSMT", true, false}),
    [](const ::testing::TestParamInfo<MatchCase>& info) { return std::string(info.param.name); });

TEST(CFontMatcherTest, SameStringAsNameAndFace)
{
    // The capture hands the word's face name in both roles.
    CFontMatcher matcher;
    std::wstring name = L"ABCDEF+Georgia-Bold";
    std::wstring family, psName;
    bool bold = true, italic = false;
    EXPECT_TRUE(matcher.GetMatchedFont(name, name, family, psName, bold, italic, L"x"));
    EXPECT_EQ(L"Georgia Bold", name);
    EXPECT_EQ(L"Georgia", family);
}

TEST(CFontMatcherTest, RealFontName)
{
    EXPECT_EQ(L"Arial-BoldMT", CFontMatcher::GetRealFontName(L"ABCDEF+Arial-BoldMT"));
    EXPECT_EQ(L"X", CFontMatcher::GetRealFontName(L"123456+X"));
    EXPECT_EQ(L"ABCDEF+", CFontMatcher::GetRealFontName(L"ABCDEF+"));
    EXPECT_EQ(L"ABC+Arial", CFontMatcher::GetRealFontName(L"ABC+Arial"));
    EXPECT_EQ(L"", CFontMatcher::GetRealFontName(L""));
}

TEST(CFontMatcherTest, ListCopiesTheTableInOrder)
{
    CFontMatcher matcher;
    const auto& list = matcher.getFontTable();
    ASSERT_FALSE(list.empty());
    EXPECT_EQ(L"AmericanTypewriterLight", list.front().m_key1);
    EXPECT_EQ(L"Apple-Symbols", list.back().m_key2);
    EXPECT_EQ(L"Seravek-ExtraLightItalic", list[82].m_psName);
    EXPECT_EQ(L"Gill Sans UltraBold", list[50].m_regularFace);
}

// One memo serves a page's questions, each asked twice in turn: an answer
// remembered for a name must never be given for the same name with other
// flags or another kind of text, and each must be the table's own answer.
TEST(CFontMatcherMemoTest, RemembersAnswersByNameFlagsAndText)
{
    struct Query
    {
        const wchar_t* name;
        bool bold, italic;
        const wchar_t* text;
        bool fixedPitch;
        int flags;
    };
    const Query queries[] = {
        {L"ABCDEF+ArialMT", false, false, L"x", false, CFontMatcher::kNoDescriptorFlags},
        {L"ABCDEF+ArialMT", true, false, L"x", false, CFontMatcher::kNoDescriptorFlags},
        {L"ABCDEF+ArialMT", true, true, L"x", false, CFontMatcher::kNoDescriptorFlags},
        {L"CMTT8", false, false, L"int", true, CFontMatcher::kNoDescriptorFlags},
        {L"CMTT8", false, false, L"int", false, CFontMatcher::kNoDescriptorFlags},
        {L"CMTT8", false, false, L"int", false, 2},
        {L"CMTT8", false, false, L"int", false, 0},  // a descriptor without the Serif flag: sans-serif
        {L"CMTT8", false, false, L"\u4e2d", false, CFontMatcher::kNoDescriptorFlags},
        {L"Unknown-Bold", true, false, L"x", false, 32},
        {L"Unknown-Bold", false, true, L"x", false, 32},
    };
    CFontMatcher matcher;
    CFontMatcher::CMatchMemo memo;
    for (int round = 0; round < 2; ++round)
    {
        for (const Query& q : queries)
        {
            std::wstring face = q.name, family, psName;  // the page reader passes one string as name and face
            bool bold = q.bold, italic = q.italic;
            const bool matched =
                matcher.GetMatchedFont(memo, face, face, family, psName, bold, italic, q.text, q.fixedPitch, q.flags);
            std::wstring wantFace = q.name, wantFamily, wantPsName;
            bool wantBold = q.bold, wantItalic = q.italic;
            const bool wantMatched = matcher.GetMatchedFont(q.name, wantFace, wantFamily, wantPsName, wantBold,
                                                            wantItalic, q.text, q.fixedPitch, q.flags);
            const std::string what = std::string(q.name, q.name + std::wcslen(q.name)) + " round " +
                                     std::to_string(round);
            EXPECT_EQ(wantMatched, matched) << what;
            EXPECT_EQ(wantFace, face) << what;
            EXPECT_EQ(wantFamily, family) << what;
            EXPECT_EQ(wantPsName, psName) << what;
            EXPECT_EQ(wantBold, bold) << what;
            EXPECT_EQ(wantItalic, italic) << what;
        }
    }
}

namespace
{

// A sentence of everyday letters, 60 of them besides the blanks.
const wchar_t kPangram[] = L"The quick brown fox jumps over the lazy dog while five wizards judge.";

// The advance of a character in an installed face, in em.
double AdvanceIn(const wchar_t* family, bool bold, bool italic, wchar_t ch)
{
    const nsPlatform::CFontFace* face = nsPlatform::CFontService::Instance().Open(family, bold, italic);
    if (!face)
        return 0;
    const char16_t unit = static_cast<char16_t>(ch);
    uint32_t glyph = 0;
    face->GlyphsForCharacters(&unit, 1, &glyph);
    return face->Advance(glyph, 1.0);
}

// Adds the pangram's advances, times over, as a PDF font would give them:
// those of one installed face, or halfway between two.
void AddPangram(CFontMatcher::CWidthSample& sample, const wchar_t* family, const wchar_t* other, bool bold,
                bool italic, int times)
{
    for (int i = 0; i < times; ++i)
    {
        for (const wchar_t* c = kPangram; *c; ++c)
        {
            double advance = AdvanceIn(family, bold, italic, *c);
            if (other)
                advance = (advance + AdvanceIn(other, bold, italic, *c)) / 2;
            sample.Add(*c, static_cast<float>(advance), bold, italic);
        }
    }
}

} // namespace

struct WidthCase
{
    const char* name;
    const wchar_t* sampled;   // the PDF font whose advances are sampled
    const wchar_t* family;    // the installed face whose widths it has
    const wchar_t* halfwayTo; // or halfway between that face and this one
    bool bold, italic;        // the style of the sample and of the word
    int times;                // how often the pangram is sampled
    const wchar_t* matched;   // the PDF font then matched
    int flags;
    // expected
    std::wstring face;
    std::wstring family2;
};

void PrintTo(const WidthCase& c, std::ostream* os) { *os << c.name; }

class CFontMatcherWidthsTest : public ::testing::TestWithParam<WidthCase>
{
};

TEST_P(CFontMatcherWidthsTest, ChoosesTheSubstituteOfNearestWidths)
{
    const WidthCase& c = GetParam();
    CFontMatcher matcher;
    CFontMatcher::CWidthSample* sample = matcher.WidthSampleFor(c.sampled, false);
    ASSERT_NE(nullptr, sample);
    AddPangram(*sample, c.family, c.halfwayTo, c.bold, c.italic, c.times);
    std::wstring face, family, psName;
    bool bold = c.bold, italic = c.italic;
    EXPECT_FALSE(matcher.GetMatchedFont(c.matched, face, family, psName, bold, italic, L"x", false, c.flags));
    EXPECT_EQ(c.face, face);
    EXPECT_EQ(c.family2, family);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, CFontMatcherWidthsTest,
    ::testing::Values(
        // The widths beat the flags when they are clearly nearest one face.
        WidthCase{"SerifWidthsFlaggedSans", L"Brevant-Roman", L"Liberation Serif", nullptr, false, false, 3,
                  L"Brevant-Roman", 32, L"Times New Roman", L"Times New Roman"},
        WidthCase{"SerifWidthsFlaggedSymbolic", L"ABCDEF+Brevant", L"Liberation Serif", nullptr, false, false, 3,
                  L"GHIJKL+Brevant", 4, L"Times New Roman", L"Times New Roman"},
        WidthCase{"SansWidthsFlaggedSerif", L"Quillon-Text", L"Liberation Sans", nullptr, false, false, 3,
                  L"Quillon-Text", 34, L"Arial", L"Arial"},
        WidthCase{"MonoWidthsNotFlaggedFixed", L"Typer-Regular", L"Liberation Mono", nullptr, false, false, 3,
                  L"Typer-Regular", 32, L"Courier New", L"Courier New"},
        // Each style is measured against the substitute's face of that style.
        WidthCase{"BoldSerifWidths", L"Heft-Black", L"Liberation Serif", nullptr, true, false, 3, L"Heft-Black", 32,
                  L"Times New Roman Bold", L"Times New Roman"},
        WidthCase{"ItalicSansWidths", L"Quillon-Oblique", L"Liberation Sans", nullptr, false, true, 3,
                  L"Quillon-Oblique", 34, L"Arial Italic", L"Arial"},
        // The faces of one family share the decision.
        WidthCase{"FamilySharesTheDecision", L"Brevant-Roman", L"Liberation Serif", nullptr, false, false, 3,
                  L"Brevant-Bold", 32, L"Times New Roman", L"Times New Roman"},
        // Halfway between two faces the flags decide, as without widths.
        WidthCase{"HalfwayFlaggedSerif", L"Sparrow-Medium", L"Liberation Serif", L"Liberation Sans", false, false, 3,
                  L"Sparrow-Medium", 34, L"Times New Roman", L"Times New Roman"},
        WidthCase{"HalfwayFlaggedSans", L"Sparrow-Medium", L"Liberation Serif", L"Liberation Sans", false, false, 3,
                  L"Sparrow-Medium", 32, L"Arial", L"Arial"},
        // Too few characters to tell: the flags decide.
        WidthCase{"TooFewCharacters", L"Brevant-Roman", L"Liberation Serif", nullptr, false, false, 1,
                  L"Brevant-Roman", 32, L"Arial", L"Arial"}));

// A row, an alias, a TeX name, an installed family, a metric twin or a fixed
// pitch settles the face before widths would: no sample is taken for them,
// and their match stays what it was.
TEST(CFontMatcherWidthsTest, NoSampleWhereTheNameSettles)
{
    CFontMatcher matcher;
    for (const wchar_t* name : {L"ABCDEF+ArialMT", L"Georgia-Bold", L"Helvetica", L"TeXGyreTermes-Regular", L"CMR10",
                                L"LMSans10-Regular", L"ABCDEF+DejaVuSerif-Bold", L"Calibri,Bold", L"ABCDEF+Cambria"})
        EXPECT_EQ(nullptr, matcher.WidthSampleFor(name, false)) << std::string(name, name + std::wcslen(name));
    EXPECT_EQ(nullptr, matcher.WidthSampleFor(L"Typer-Regular", true));
    EXPECT_NE(nullptr, matcher.WidthSampleFor(L"Brevant-Roman", false));
}

// The sample and the match walk one order of steps; the one step the sample
// leaves out is the CJK one, which belongs to a word's text: a font sampled
// over its Latin words still sets its CJK words in the CJK substitute, and
// its Latin words by their widths.
TEST(CFontMatcherWidthsTest, CjkTextIsTheOneStepTheSampleLeavesOut)
{
    CFontMatcher matcher;
    CFontMatcher::CWidthSample* sample = matcher.WidthSampleFor(L"Brevant-Roman", false);
    ASSERT_NE(nullptr, sample);
    AddPangram(*sample, L"Liberation Serif", nullptr, false, false, 3);
    const struct
    {
        const wchar_t* name;
        const wchar_t* text;
        bool fixedPitch;
        const wchar_t* family;
    } cases[] = {
        {L"Brevant-Roman", L"\x6587", false, L"Arial Unicode MS"},
        {L"Brevant-Roman", L"x", false, L"Times New Roman"},
        {L"Brevant-Roman", L"x", true, L"Courier New"},
        {L"ABCDEF+Brevant-Roman", L"x\x3042", false, L"Arial Unicode MS"},
        {L"Helvetica", L"\x6587", false, L"Arial"},
    };
    for (const auto& c : cases)
    {
        std::wstring face, family, psName;
        bool bold = false, italic = false;
        matcher.GetMatchedFont(c.name, face, family, psName, bold, italic, c.text, c.fixedPitch, 32);
        EXPECT_EQ(c.family, family) << std::string(c.name, c.name + std::wcslen(c.name));
    }
}

// The first decision from a large enough sample stands for the rest of the
// document: a font keeps one face on every page.
TEST(CFontMatcherWidthsTest, DecisionStandsOnceTaken)
{
    CFontMatcher matcher;
    CFontMatcher::CWidthSample* sample = matcher.WidthSampleFor(L"Brevant-Roman", false);
    ASSERT_NE(nullptr, sample);
    AddPangram(*sample, L"Liberation Serif", nullptr, false, false, 2);
    std::wstring face, family, psName;
    bool bold = false, italic = false;
    matcher.GetMatchedFont(L"Brevant-Roman", face, family, psName, bold, italic, L"x", false, 32);
    EXPECT_EQ(L"Times New Roman", family);
    EXPECT_EQ(nullptr, matcher.WidthSampleFor(L"ABCDEF+Brevant-Italic", false));
    italic = true;
    matcher.GetMatchedFont(L"Brevant-Italic", face, family, psName, bold, italic, L"x", false, 96);
    EXPECT_EQ(L"Times New Roman Italic", face);
}

// Spaces, controls and CJK have no width to compare, and an advance outside
// any face's is no width.
TEST(CFontMatcherWidthsTest, SampleCountsOnlyComparableCharacters)
{
    CFontMatcher::CWidthSample sample;
    for (wchar_t c : std::wstring(L" \t\u00a0\u4e2d\u3000"))
        sample.Add(c, 0.5f, false, false);
    sample.Add(L'a', 0.0f, false, false);
    sample.Add(L'a', 40.0f, false, false);
    sample.Add(L'a', std::nanf(""), false, false);
    EXPECT_EQ(0, sample.Count());
    sample.Add(L'a', 0.44f, false, false);
    sample.Add(L'\u0436', 0.7f, true, true);
    EXPECT_EQ(2, sample.Count());
    CFontMatcher matcher;
    EXPECT_EQ(nullptr, matcher.NearestByWidths(sample));
}
