#include "Convert/PDFCreator.h"

#include <cmath>
#include <limits>
#include <ostream>
#include <string>
#include <thread>
#include <vector>

#include <gtest/gtest.h>

#include "Platform/FontService.h"

namespace
{

struct Measured
{
    bool ok = false;
    float width = -1;
    float height = -1;
};

Measured Width(const std::wstring& text, const std::wstring& font, float size, bool bold = false, bool italic = false)
{
    Measured m;
    m.ok = GetWidthOfString(text, font, size, bold, italic, m.width, m.height);
    return m;
}

Measured BBox(const std::wstring& text, const std::wstring& font, float size, bool bold = false, bool italic = false)
{
    Measured m;
    m.ok = GetBBoxOfString(text, font, size, bold, italic, m.width, m.height);
    return m;
}

// The substitutes only stand in when the system lacks the real font.
bool SystemHasFamily(const std::wstring& family)
{
    const nsPlatform::CFontFace* face = nsPlatform::CFontService::Instance().Open(family, false, false);
    std::string narrow(family.begin(), family.end());
    return face && face->Family() == narrow;
}

} // namespace

// Every way a call can come back must leave the callers a usable pair:
// both zero, or both at least 0.1 (height exactly 0 for the bounding-box
// callback), and never a negative, infinite or NaN value.
const float kAnyWidth = -1; // any whole width of at least 1

struct EdgeCase
{
    const char* name;
    std::wstring text;
    std::wstring font;
    float size;
    bool bold;
    bool italic;
    // GetWidthOfString
    bool widthMeasures; // false: 0 x 0
    // GetBBoxOfString
    bool bboxOk;
    float bboxWidth; // when bboxOk
};

void PrintTo(const EdgeCase& c, std::ostream* os) { *os << c.name; }

class PDFCreatorEdgeTest : public ::testing::TestWithParam<EdgeCase>
{
};

TEST_P(PDFCreatorEdgeTest, GivesTheDocumentedResult)
{
    const EdgeCase& c = GetParam();
    const Measured w = Width(c.text, c.font, c.size, c.bold, c.italic);
    EXPECT_TRUE(w.ok);
    if (c.widthMeasures)
    {
        EXPECT_GE(w.width, 0.1f);
        EXPECT_GE(w.height, 0.1f);
        EXPECT_TRUE(std::isfinite(w.width) && std::isfinite(w.height));
    }
    else
    {
        EXPECT_EQ(0.0f, w.width);
        EXPECT_EQ(0.0f, w.height);
    }

    const Measured b = BBox(c.text, c.font, c.size, c.bold, c.italic);
    EXPECT_EQ(c.bboxOk, b.ok);
    EXPECT_EQ(0.0f, b.height);
    if (c.bboxOk && c.bboxWidth == kAnyWidth)
    {
        EXPECT_GE(b.width, 1.0f);
        EXPECT_EQ(std::floor(b.width), b.width);
    }
    else
        EXPECT_EQ(c.bboxOk ? c.bboxWidth : 0.0f, b.width);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, PDFCreatorEdgeTest,
    ::testing::Values(
        EdgeCase{"EmptyText", L"", L"Liberation Sans", 12, false, false, false, false, 0},
        // 3 x 1229/2048 x 9.8 = 17.64 in all, but each advance 5.88 counts 5.
        EdgeCase{"WholeAdvances", L"abc", L"Liberation Mono", 9.8f, false, false, true, true, 15},
        // 0.08 pt: the line height 0.092 is below 0.1, the width 0.75 is not.
        EdgeCase{"TinyLineHeight", L"WWWWWWWWWW", L"Liberation Serif", 0.08f, false, false, false, false, 0},
        // The family has no bold and no italic face: the styled measurement
        // fails, while the width callback measures the plain face regardless.
        EdgeCase{"BoldOfFaceWithoutBold", L"Hello", L"DejaVu Math TeX Gyre", 12, true, false, true, false, 0},
        EdgeCase{"ItalicOfFaceWithoutItalic", L"Hello", L"DejaVu Math TeX Gyre", 12, false, true, true, false, 0},
        EdgeCase{"BoldItalicOfFaceWithoutEither", L"Hello", L"DejaVu Math TeX Gyre", 12, true, true, true, false, 0},
        EdgeCase{"ZeroSize", L"Hello", L"Liberation Sans", 0, false, false, false, false, 0},
        EdgeCase{"NegativeSize", L"Hello", L"Liberation Sans", -12, false, false, false, false, 0},
        EdgeCase{"NaNSize", L"Hello", L"Liberation Sans", std::numeric_limits<float>::quiet_NaN(), false, false,
                 false, false, 0},
        EdgeCase{"InfiniteSize", L"Hello", L"Liberation Sans", std::numeric_limits<float>::infinity(), false,
                 false, false, false, 0},
        // The sum no longer fits a float: no infinity reaches the callers.
        EdgeCase{"SizeBeyondFloatRange", L"WWWWWWWWWW", L"Liberation Sans", 3e38f, false, false, false, false, 0},
        // A wide string holding a non-character converts to the empty text.
        EdgeCase{"TextWithSurrogateValue", std::wstring(L"ab") + wchar_t(0xD800), L"Liberation Sans", 12, false,
                 false, false, false, 0},
        EdgeCase{"TextBeyondUnicode", std::wstring(L"ab") + wchar_t(0x110000), L"Liberation Sans", 12, false, false,
                 false, false, 0},
        // A name that cannot be converted measures with the default font.
        EdgeCase{"FontNameWithSurrogateValue", L"Hello", std::wstring(L"Arial") + wchar_t(0xDC00), 12, false, false,
                 true, true, kAnyWidth},
        EdgeCase{"UnknownFontName", L"Hello", L"Nonexistent Mac Font", 12, false, false, true, true, kAnyWidth},
        EdgeCase{"EmptyFontName", L"Hello", L"", 12, false, false, true, true, kAnyWidth}),
    [](const ::testing::TestParamInfo<EdgeCase>& info) { return std::string(info.param.name); });

TEST(PDFCreatorTest, UnknownNamesMeasureWithARealFont)
{
    for (const std::wstring& font : {std::wstring(L"Nonexistent Mac Font"), std::wstring(), std::wstring(L"Futura")})
    {
        const Measured w = Width(L"Hello", font, 12);
        EXPECT_GT(w.width, 10.0f);
        EXPECT_GT(w.height, 10.0f);
        const Measured b = BBox(L"Hello", font, 12);
        EXPECT_TRUE(b.ok);
        EXPECT_GE(b.width, 10.0f);
        EXPECT_EQ(std::floor(b.width), b.width);
    }
}

TEST(PDFCreatorTest, SumsUnroundedAdvancesAndGivesLineHeight)
{
    // Liberation Mono: every glyph advances 1229 of 2048 units; the line is
    // ascent 1705, descent 615 and no gap.
    const PDFCreator::TextSize s = PDFCreator::getInstance()->getTextSize(L"Liberation Mono", 10, false, false, L"abc");
    EXPECT_DOUBLE_EQ(3 * 1229 * 10 / 2048.0, s.width);
    const PDFCreator::TextSize t = PDFCreator::getInstance()->getTextSize(L"Liberation Mono", 9.8f, false, false, L"abc");
    EXPECT_NEAR(17.643, t.width, 0.001);
    EXPECT_EQ(15, PDFCreator::getInstance()->getTextBBoxSize(L"Liberation Mono", 9.8f, false, false, L"abc").width);
    EXPECT_EQ(0, PDFCreator::getInstance()->getTextBBoxSize(L"Liberation Mono", 9.8f, false, false, L"abc").height);
    // Liberation Sans: ascent 1854, descent 434, gap 67 of 2048.
    const PDFCreator::TextSize u = PDFCreator::getInstance()->getTextSize(L"Liberation Sans", 12, false, false, L"x");
    EXPECT_DOUBLE_EQ((1854 + 434 + 67) * 12 / 2048.0, u.height);
}

TEST(PDFCreatorTest, StyledMeasurementFailsWithoutTheFace)
{
    const PDFCreator::TextSize s =
        PDFCreator::getInstance()->getTextSize(L"DejaVu Math TeX Gyre", 12, true, false, L"Hello");
    EXPECT_EQ(0, s.width);
    EXPECT_EQ(0, s.height);
    const PDFCreator::TextSize plain =
        PDFCreator::getInstance()->getTextSize(L"DejaVu Math TeX Gyre", 12, false, false, L"Hello");
    EXPECT_GT(plain.width, 0);
}

TEST(PDFCreatorTest, WidthCallbackIgnoresBoldAndItalic)
{
    const Measured plain = Width(L"Hello world", L"Liberation Serif", 12);
    const Measured styled = Width(L"Hello world", L"Liberation Serif", 12, true, true);
    EXPECT_EQ(plain.width, styled.width);
    EXPECT_EQ(plain.height, styled.height);
    // The bounding-box callback does apply them: bold Liberation Serif is wider.
    EXPECT_GT(BBox(L"Hello world", L"Liberation Serif", 12, true, false).width,
              BBox(L"Hello world", L"Liberation Serif", 12).width);
}

TEST(PDFCreatorTest, SurrogatePairCountsAsOneCharacter)
{
    // Neither character is in the font: each is one missing-glyph box.
    const Measured pair = Width(std::wstring(1, wchar_t(0x1F600)), L"Liberation Sans", 12);
    const Measured bmp = Width(std::wstring(1, wchar_t(0xE000)), L"Liberation Sans", 12);
    EXPECT_GT(pair.width, 0.0f);
    EXPECT_EQ(bmp.width, pair.width);
}

// The metric-compatible substitutes: a document in these fonts measures as it
// would with the original, so line breaks survive.
struct SubstituteCase
{
    std::wstring name;
    std::wstring original; // the family that must be missing for the case to apply
    std::wstring substitute;
};

void PrintTo(const SubstituteCase& c, std::ostream* os) { *os << std::string(c.name.begin(), c.name.end()); }

class PDFCreatorSubstituteTest : public ::testing::TestWithParam<SubstituteCase>
{
};

TEST_P(PDFCreatorSubstituteTest, MeasuresLikeTheSubstitute)
{
    const SubstituteCase& c = GetParam();
    if (SystemHasFamily(c.original))
        GTEST_SKIP() << "the system has the original font";
    const Measured asked = Width(L"Hello", c.name, 12);
    const Measured expected = Width(L"Hello", c.substitute, 12);
    EXPECT_GT(expected.width, 0.0f);
    EXPECT_EQ(expected.width, asked.width);
    EXPECT_EQ(expected.height, asked.height);
    const Measured askedBold = BBox(L"Hello Wide World", c.name, 12, true, false);
    const Measured expectedBold = BBox(L"Hello Wide World", c.substitute, 12, true, false);
    EXPECT_TRUE(askedBold.ok);
    EXPECT_EQ(expectedBold.width, askedBold.width);
}

INSTANTIATE_TEST_SUITE_P(
    Table, PDFCreatorSubstituteTest,
    ::testing::Values(SubstituteCase{L"Times New Roman", L"Times New Roman", L"Liberation Serif"},
                      SubstituteCase{L"Times", L"Times", L"Liberation Serif"},
                      SubstituteCase{L"Arial", L"Arial", L"Liberation Sans"},
                      SubstituteCase{L"Helvetica", L"Helvetica", L"Liberation Sans"},
                      SubstituteCase{L"Courier New", L"Courier New", L"Liberation Mono"},
                      SubstituteCase{L"Courier", L"Courier", L"Liberation Mono"},
                      SubstituteCase{L"Calibri", L"Calibri", L"Carlito"},
                      SubstituteCase{L"Cambria", L"Cambria", L"Caladea"},
                      // Face names carry their style over to the substitute.
                      SubstituteCase{L"Times New Roman Bold", L"Times New Roman", L"Liberation Serif Bold"},
                      SubstituteCase{L"Times New Roman Bold Italic", L"Times New Roman",
                                     L"Liberation Serif Bold Italic"},
                      SubstituteCase{L"Arial Italic", L"Arial", L"Liberation Sans Italic"},
                      SubstituteCase{L"Helvetica Bold Oblique", L"Helvetica", L"Liberation Sans Bold Italic"},
                      SubstituteCase{L"arial", L"Arial", L"Liberation Sans"}),
    [](const ::testing::TestParamInfo<SubstituteCase>& info) {
        std::string name;
        for (wchar_t c : info.param.name)
            if ((c >= L'a' && c <= L'z') || (c >= L'A' && c <= L'Z'))
                name += static_cast<char>(c);
        return name + std::to_string(info.index);
    });

// Both threads measure at once; the shared cache must give each the answer it
// would get alone.
TEST(PDFCreatorTest, ConcurrentMeasurementsAgreeWithSerialOnes)
{
    const std::vector<std::wstring> fonts = {L"Carlito",       L"Caladea Bold", L"Courier",   L"DejaVu Serif",
                                             L"Unknown Font 1", L"Cambria",     L"Liberation Sans Narrow"};
    const std::vector<std::wstring> words = {L"Hello", L" ", L"Typographic", L"\x4E2D\x6587", L"naïve"};
    auto run = [&](std::vector<float>& out) {
        for (int round = 0; round < 20; ++round)
            for (const auto& font : fonts)
                for (const auto& word : words)
                    for (bool bold : {false, true})
                    {
                        float w = 0, h = 0;
                        GetBBoxOfString(word, font + std::to_wstring(round % 3), 11, bold, false, w, h);
                        out.push_back(w);
                        GetWidthOfString(word, font, 11, bold, false, w, h);
                        out.push_back(w);
                        out.push_back(h);
                    }
    };
    std::vector<std::vector<float>> results(4);
    std::vector<std::thread> threads;
    for (auto& result : results)
        threads.emplace_back(run, std::ref(result));
    for (auto& thread : threads)
        thread.join();
    std::vector<float> serial;
    run(serial);
    for (const auto& result : results)
        EXPECT_EQ(serial, result);
}

// No Latin font has ideographs or kana: measured as missing-glyph boxes they
// came out 0.6 em wide, and CJK lines were compressed or spaced wrongly. They
// measure in the CJK font, about an em each, instead; the rest of the text keeps
// the named font.
TEST(PDFCreatorTest, CjkCharactersMeasureInTheCjkFont)
{
    struct
    {
        std::wstring font;
        std::wstring cjk;
        double ems;
    } cases[] = {
        {L"Arial Unicode MS", L"\u6587\u5b57\u8bc6\u522b", 4},     // Chinese
        {L"Times New Roman", L"\u3072\u3089\u304c\u306a", 4},      // hiragana
        {L"Liberation Sans", L"\u30ab\u30bf\u30ab\u30ca\u3002", 5}, // katakana and a full stop
        {L"Courier New", L"\ud55c\uad6d\uc5b4", 3},                // Hangul
    };
    for (const auto& c : cases)
    {
        const double latin = PDFCreator::getInstance()->getTextSize(c.font, 12, false, false, L"ab").width;
        const double mixed = PDFCreator::getInstance()->getTextSize(c.font, 12, false, false, L"ab" + c.cjk).width;
        const double own = PDFCreator::getInstance()->getTextSize(L"WenQuanYi Zen Hei", 12, false, false, c.cjk).width;
        EXPECT_NEAR(mixed - latin, own, 0.001) << c.cjk.size();
        EXPECT_GE(own, 0.99 * c.ems * 12);
        EXPECT_LE(own, 1.03 * c.ems * 12);
        EXPECT_EQ(PDFCreator::getInstance()->getTextBBoxSize(L"WenQuanYi Zen Hei", 12, false, false, c.cjk).width,
                  PDFCreator::getInstance()->getTextBBoxSize(c.font, 12, false, false, c.cjk).width);
    }
    // A character outside the CJK ranges stays a missing-glyph box.
    EXPECT_EQ(Width(std::wstring(1, wchar_t(0xE000)), L"Liberation Sans", 12).width,
              Width(std::wstring(1, wchar_t(0xE001)), L"Liberation Sans", 12).width);
}

// Text the face it is measured in has no glyph for (Lepcha, which no
// installed font has, a private-use code) is reported, so that its measured
// width, the missing-glyph box's, is not taken for the text's; blanks,
// controls and CJK characters, which the CJK font measures, are not.
TEST(PDFCreatorTest, TellsTextMeasuredWithoutItsGlyphs)
{
    struct
    {
        std::wstring text;
        std::wstring font;
        bool lacks;
    } cases[] = {
        {L"Quarterly totals", L"Times New Roman", false},
        {L"\u1c00\u1c01\u1c02", L"Arial", true},
        {L"ab\u1c00", L"Times New Roman", true},
        {std::wstring(1, wchar_t(0xE000)), L"Liberation Sans", true},
        {L" \t\u00a0\u200b\u00ad", L"Arial", false},
        {L"ab\u6587\u5b57", L"Times New Roman", false},
        {L"", L"Arial", false},
    };
    for (const auto& c : cases)
        EXPECT_EQ(LacksGlyphsOfString(c.text, c.font), c.lacks) << c.text.size() << " " << c.text[0];
}
