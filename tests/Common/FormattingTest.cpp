/*
 * Pins the exact text the shared helpers give for numbers, colours and XML, and what they read
 * from font names and figures. Tests with many inputs walk a table and print the failing input,
 * and a failed row does not stop the rows after it. The convert functions replace their output
 * string while the append functions add to it, and both are held to the same expected text.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <cwchar>
#include <limits>
#include <string>

#include "Common/CommonFunction.h"

// The sign goes in front of lower-case hex digits, so -255 in base 16 is -ff and no two's
// complement pattern. Base 8 gives empty text, and the append form then leaves w= as it was. The
// lowest long has no positive counterpart to negate it to; its expected digits suppose a 64-bit
// long.
TEST(FormattingTest, LongToWstringInBothBases) {
    struct {
        long value;
        unsigned short base;
        const wchar_t* expected;
    } cases[] = {
        {42, 10, L"42"},   {-7, 10, L"-7"},    {0, 10, L"0"},    {255, 16, L"ff"},
        {-255, 16, L"-ff"}, {-1, 16, L"-1"},   {0, 16, L"0"},    {12, 8, L""},
        {std::numeric_limits<long>::min(), 10, L"-9223372036854775808"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(ConvertLongToWstring(c.value, c.base), c.expected) << c.value << " base " << c.base;
        EXPECT_EQ(ConvertIntToWstring(c.value, c.base), c.expected);
        std::wstring appended = L"w=";
        AppendLongToWstring(c.value, c.base, appended);
        EXPECT_EQ(appended, std::wstring(L"w=") + c.expected);
    }
}

// Decimals past the third are cut, not rounded: 1.05f is stored as about 1.04999995 and gives
// 1.049. -0.5f must keep its sign although its whole part is 0.
TEST(FormattingTest, FloatToWstringTruncatesInSinglePrecision) {
    struct {
        float value;
        const wchar_t* expected;
    } cases[] = {
        {2.5f, L"2.500"},     {0.007f, L"0.007"},   {-1.5f, L"-1.500"},   {-0.5f, L"-0.500"},
        {12.0f, L"12.000"},   {1.05f, L"1.049"},    {0.0f, L"0.000"},     {-0.25f, L"-0.250"},
        {100.9999f, L"100.999"}, {10.0f, L"10.000"}, {1000.0f / 55.0f, L"18.181"},
        {std::nanf(""), L"0.000"},
    };
    for (const auto& c : cases) EXPECT_EQ(ConvertFloatToWstring(c.value), c.expected) << c.value;
    // Out-of-range values are clamped rather than converted undefinedly.
    EXPECT_EQ(ConvertFloatToWstring(1e20f).substr(0, 3), L"214");
    // The prefix is one character longer than above because the minus sign takes the first place.
    EXPECT_EQ(ConvertFloatToWstring(-std::numeric_limits<float>::infinity()).substr(0, 4), L"-214");
}

// A component is padded to two hex digits, so 10 becomes 0a, and a negative one counts as 0. The
// upper end is not cut: 256 becomes 100 and the text grows to seven digits, so six digits need
// components of at most 255.
TEST(FormattingTest, ColorToWstring) {
    EXPECT_EQ(ConvertColorToWstring(255, 0, 128), L"ff0080");
    EXPECT_EQ(ConvertColorToWstring(-3, 10, 16), L"000a10");
    EXPECT_EQ(ConvertColorToWstring(256, 0, 0), L"1000000");
    EXPECT_EQ(ConvertColorToWstring(0, 0, 0), L"000000");
}

// 127.5 goes up to 128 while 127.49 goes down to 127. NaN compares false with both limits, so its
// result of 0 is a case to keep in mind when changing the clamp.
TEST(FormattingTest, ColourComponentsRoundHalfUpAndClamp) {
    // 0..1 components times 255: pure red is 255, half grey 128.
    const struct {
        double value;
        int component;
    } cases[] = {{1.0 * 255, 255}, {0.5 * 255, 128}, {0.2 * 255, 51}, {127.49, 127}, {0, 0},
                 {-4, 0},          {300, 255},       {std::nan(""), 0}};
    for (const auto& c : cases) EXPECT_EQ(RoundColorComponent(c.value), c.component) << c.value;
}

TEST(FormattingTest, RunFontNameIsTheFamilyOrElseTheFace) {
    nsPDFData::CFont font;
    font.m_faceName = L"Arial Bold";
    font.m_familyName = L"Arial";
    EXPECT_EQ(RunFontName(font), L"Arial");
    font.m_familyName.clear();
    EXPECT_EQ(RunFontName(font), L"Arial Bold");
}

// XML 1.0 forbids most control characters, 0xFFFE, 0xFFFF and lone surrogates such as 0xD800, so
// they are dropped; tab, line feed and carriage return stay. A zero character ends the text.
// Double quotes are escaped only for attributes. The literals are split so that b and c are not
// read as further hex digits of the escapes before them.
TEST(FormattingTest, SpecialCharEscapesAndDropsForbiddenCharacters) {
    struct {
        std::wstring in;
        std::wstring element;
        std::wstring attribute;
    } cases[] = {
        {L"", L"", L""},
        {L"a<b & c>d", L"a&lt;b &amp; c&gt;d", L"a&lt;b &amp; c&gt;d"},
        {L"\u2022 item \u00B7", L"\u2022 item \u00B7", L"\u2022 item \u00B7"},
        {L"say \"hi\" 'x'", L"say \"hi\" 'x'", L"say &quot;hi&quot; 'x'"},
        {L"tab\there\nline\r", L"tab\there\nline\r", L"tab\there\nline\r"},
        {L"a\x01" L"b\x1F" L"c\x0B", L"abc", L"abc"},
        {std::wstring(L"x") + wchar_t(0xFFFE) + wchar_t(0xFFFF) + wchar_t(0xD800) + L"y", L"xy", L"xy"},
        {std::wstring(L"cut") + L'\0' + L"after", L"cut", L"cut"},
        {L"\u00E9\u4E2D", L"\u00E9\u4E2D", L"\u00E9\u4E2D"},
    };
    for (const auto& c : cases) {
        // Old content must vanish here, while the append calls below must leave their prefix
        // alone: the ampersand in kept& is not escaped afterwards.
        std::wstring out = L"stale";
        ConvertSpecialChar(c.in, out);
        EXPECT_EQ(out, c.element);
        ConvertSpecialCharForAttribute(c.in, out);
        EXPECT_EQ(out, c.attribute);
        std::wstring appended = L"kept&";
        AppendSpecialChar(c.in, appended);
        EXPECT_EQ(appended, L"kept&" + c.element);
        appended = L"kept\"";
        AppendSpecialCharForAttribute(c.in, appended);
        EXPECT_EQ(appended, L"kept\"" + c.attribute);
    }
}

// Short forms such as Bd and the word Oblique count too, in either case of the first letter for
// bold. A null name has neither style.
TEST(FormattingTest, BoldAndItalicNameTests) {
    struct {
        const char* name;
        bool bold;
        bool italic;
    } cases[] = {
        {"Arial,Bold", true, false},       {"HelveticaBd", true, false},   {"Times-Oblique", false, true},
        {"ArialItalic", false, true},      {"Arial", false, false},        {"Times-BoldItalic", true, true},
        {"abcdef+Calibri-bold", true, false}, {nullptr, false, false},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(FindBoldString(c.name), c.bold) << (c.name ? c.name : "null");
        EXPECT_EQ(FindItalicString(c.name), c.italic) << (c.name ? c.name : "null");
    }
}

// The weight and slant a font's name states, read past its subset tag and
// its family's first word; names of no style words (TeX's, plain families)
// state nothing.
TEST(FormattingTest, FontNameStyleReadsTheStatedWeightAndSlant) {
    using W = ENameWeight;
    // Thin, Light, Book and Medium all read as Regular; Semibold, Demi and Black read as Bold.
    // Weight and slant are read apart, so DejaVuSans-Oblique is italic with its weight Unstated.
    const struct {
        const char* name;
        W weight;
        bool italic;
    } cases[] = {
        {"Times-Roman", W::Regular, false},
        {"BDMNBO+Times-Roman", W::Regular, false},  // the tag's BD is no weight
        {"ABCDEF+LucidaBright-Demi", W::Bold, false},
        {"Helvetica-BoldOblique", W::Bold, true},
        {"Arial,BoldItalic", W::Bold, true},
        {"MinionPro-Semibold", W::Bold, false},
        {"MinionPro-SemiboldIt", W::Bold, true},
        {"Roboto-Thin", W::Regular, false},
        {"Roboto-ExtraLight", W::Regular, false},
        {"OpenSans-ExtraBold", W::Bold, false},
        {"SourceSans-SemiBold", W::Bold, false},
        {"HelveticaBd", W::Bold, false},
        {"Arial-BlackItalic", W::Bold, true},
        {"TimesNewRomanPS-BoldItalicMT", W::Bold, true},
        {"TimesNewRomanPSMT", W::Regular, false},
        {"LMRoman10-Regular", W::Regular, false},
        {"NimbusSanL-ReguItal", W::Regular, true},
        {"URWPalladioL-Roma", W::Regular, false},
        {"FranklinGothic-Book", W::Regular, false},
        {"Futura-Medium", W::Regular, false},
        {"GillSans-Light", W::Regular, false},
        {"DejaVuSans-Oblique", W::Unstated, true},
        {"Garamond-Kursiv", W::Unstated, true},
        {"Cantarell-Slanted", W::Unstated, true},
        {"BookAntiqua", W::Unstated, false},  // the family's own word
        {"Helvetica", W::Unstated, false},
        {"CMBX10", W::Unstated, false},
        {"ABCDEF+CMTI10", W::Unstated, false},
        {"NimbusRomNo9L-Medi", W::Unstated, false},  // URW's bold: flags and program decide
        {"HelveticaNeueLTStd", W::Unstated, false},
        {"", W::Unstated, false},
        {nullptr, W::Unstated, false},
    };
    for (const auto& c : cases) {
        const CFontNameStyle style = FontNameStyle(c.name);
        EXPECT_EQ(static_cast<int>(style.weight), static_cast<int>(c.weight)) << (c.name ? c.name : "null");
        EXPECT_EQ(style.italic, c.italic) << (c.name ? c.name : "null");
    }
    EXPECT_STREQ(WithoutSubsetTag("ABCDEF+Calibri"), "Calibri");
    // A tag is six capitals and a plus sign; five letters, a small letter or a missing plus leave
    // the name whole.
    EXPECT_STREQ(WithoutSubsetTag("ABCDE+Calibri"), "ABCDE+Calibri");
    EXPECT_STREQ(WithoutSubsetTag("AbCDEF+Calibri"), "AbCDEF+Calibri");
    EXPECT_STREQ(WithoutSubsetTag("ABCDEF"), "ABCDEF");
}

// Small capitals as faces name them: a word of their own after the family's,
// or TeX's caps-and-small-caps code.
TEST(FormattingTest, FontNameStyleReadsSmallCaps) {
    for (const char* name : {"CharisSIL-SC", "ABCDEF+CharisSIL-BoldItalicSC", "LMRomanCaps10-Regular",
                             "Ibarra-SmallCaps", "Bodoni72Smallcaps-Book", "Garamond Small Caps", "ABCDEF+CMCSC10",
                             "Quillon-Smcp"})
        EXPECT_TRUE(FontNameStyle(name).smallCaps) << name;
    // SCALA begins with SC and Capsule with Caps, yet neither is a word of its own, so they must
    // not match.
    for (const char* name : {"Times-Roman", "Scala-Regular", "ABCDEF+SCALA", "CMR10", "Capsule-Bold", ""})
        EXPECT_FALSE(FontNameStyle(name).smallCaps) << name;
}

TEST(FormattingTest, NumberKeepsEveryDigitOnlyWithoutLeadingZerosAndPastFifteenDigits) {
    // A double surely holds 15 decimal digits. Zeros that open a fraction are not counted, so
    // 0.000123456789012345 has 15, but zeros that close a whole number are. 00123 is refused
    // because a number would lose its leading zeros.
    const struct {
        const wchar_t* text;
        bool number;
    } cases[] = {
        {L"0.5", true},      {L"123", true},     {L"1234.50", true},   {L"-7", true},   {L"12.30", true},
        {L"0", true},        {L"-0.25", true},   {L"0.000", true},     {L"100.000", true},
        {L"123456789012345", true},              {L"1.23456789012345", true},         {L"0.000123456789012345", true},
        {L"12345678901234.50000", true},         // trailing zeros of a fraction show no digit
        {L"00123", false},   {L"007", false},    {L"0012.30", false},  {L"-007", false}, {L"00", false},
        {L"1234567890123456", false},            {L"9999999999999999999", false},
        {L"3.14159265358979323846", false},      {L"100000000000000000000", false},
        {L"", false},        {L"-", false},      {L".5", false},       {L"1e5", false},  {L"1,234", false},
    };
    for (const auto& c : cases)
        EXPECT_EQ(NumberKeepsEveryDigit(c.text), c.number) << std::string(c.text, c.text + wcslen(c.text));
    // A fraction of one digit far right of the point underflows a double.
    EXPECT_TRUE(NumberKeepsEveryDigit(L"0." + std::wstring(299, L'0') + L"1"));
    // 299 zeros give 1e-300, which a double still holds; 400 give 1e-401, which would become 0.
    EXPECT_FALSE(NumberKeepsEveryDigit(L"0." + std::wstring(400, L'0') + L"1"));
}
