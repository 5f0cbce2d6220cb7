#include "Common/Bidi.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// The characters of placed in the order ReadingOrder reads them.
std::wstring Read(const std::wstring& placed, bool* rightToLeft = nullptr) {
    bool direction = false;
    const std::vector<size_t> order = nsBidi::ReadingOrder(placed, &direction);
    if (rightToLeft) *rightToLeft = direction;
    std::wstring read;
    for (size_t at : order) read += placed.at(at);
    EXPECT_EQ(order.size(), placed.size());
    return read;
}

struct Case {
    const char* name;
    const wchar_t* placed;  // left to right on the page
    const wchar_t* read;
    bool rightToLeft;
};

// Placed text as a right-to-left paragraph shows it, and as it is read.
const Case kCases[] = {
    {"HebrewWords", L"?\u05DD\u05DC\u05D5\u05DB \u05D4\u05DE \u05DD\u05DC\u05D5\u05E2",
     L"\u05E2\u05D5\u05DC\u05DD \u05DE\u05D4 \u05DB\u05D5\u05DC\u05DD?", true},
    // Numbers and a Latin word keep their own order inside the line.
    {"NumberAndLatinInHebrew", L"\u05DD\u05DC\u05D5\u05DB\u05DC 2024 \u05EA\u05E0\u05E9\u05D1 Linux \u05EA\u05DB",
     L"\u05DB\u05EA Linux \u05D1\u05E9\u05E0\u05EA 2024 \u05DC\u05DB\u05D5\u05DC\u05DD", true},
    {"TwoLatinWordsTogether", L"\u05D4\u05D3\u05D2 ab cd \u05D1\u05D0\u05D5",
     L"\u05D5\u05D0\u05D1 ab cd \u05D2\u05D3\u05D4", true},
    {"DecimalNumber", L"\u05D0 3.14 \u05D1", L"\u05D1 3.14 \u05D0", true},
    // Arabic-Indic digits after Arabic letters read left to right.
    {"ArabicIndicDigits", L"\u0662\u0660\u0662\u0662 \u0629\u0646\u0633", L"\u0633\u0646\u0629 \u0662\u0660\u0662\u0662",
     true},
    // A point placed on its letter stays after it.
    {"MarkStaysAfterItsLetter", L"\u05D1\u05D0\u05B8", L"\u05D0\u05B8\u05D1", true},
    // A Hebrew word in a Latin line is the only run turned round.
    {"HebrewWordInLatinLine", L"say \u05DD\u05D5\u05DC\u05E9 to all", L"say \u05E9\u05DC\u05D5\u05DD to all", false},
    {"LatinOnly", L"plain text 12", L"plain text 12", false},
};

class CBidiTest : public ::testing::TestWithParam<Case> {};

TEST_P(CBidiTest, ReadsPlacedTextInReadingOrder) {
    const Case& c = GetParam();
    bool rightToLeft = !c.rightToLeft;
    EXPECT_EQ(Read(c.placed, &rightToLeft), c.read);
    EXPECT_EQ(rightToLeft, c.rightToLeft);
}

INSTANTIATE_TEST_SUITE_P(Lines, CBidiTest, ::testing::ValuesIn(kCases),
                         [](const ::testing::TestParamInfo<Case>& info) { return std::string(info.param.name); });

TEST(CBidiTypesTest, LevelsMarkTheRightToLeftCharacters) {
    bool rightToLeft = false;
    std::vector<unsigned char> levels;
    nsBidi::ReadingOrder(L"\u05D0 12 \u05D1", &rightToLeft, &levels);
    ASSERT_EQ(levels.size(), 6u);
    EXPECT_EQ(levels[0] % 2, 1);
    EXPECT_EQ(levels[2], 2);
    EXPECT_EQ(levels[3], 2);
    EXPECT_EQ(levels[5] % 2, 1);
}

TEST(CBidiTypesTest, TellsRightToLeftText) {
    EXPECT_TRUE(nsBidi::HasRightToLeft(L"abc \u05D0"));
    EXPECT_TRUE(nsBidi::HasRightToLeft(L"\uFEB3"));  // an Arabic presentation form
    EXPECT_TRUE(nsBidi::HasRightToLeft(L"\u0710"));  // Syriac
    EXPECT_TRUE(nsBidi::HasRightToLeft(L"\u0780"));  // Thaana
    EXPECT_TRUE(nsBidi::HasRightToLeft(L"\u07CA"));  // N'Ko
    EXPECT_FALSE(nsBidi::HasRightToLeft(L"abc \u0661\u0662 \u05B8"));  // digits and a point are no letters
    EXPECT_TRUE(nsBidi::ReadsRightToLeft(L"\u05D0\u05D1 ab"));
    EXPECT_FALSE(nsBidi::ReadsRightToLeft(L"\u05D0 abc"));
}

// A line reads as the first strong letter it is read from: its leftmost
// read left to right, its rightmost read right to left. Placed left to
// right as the page shows them.
TEST(CBidiTypesTest, LineReadsAsItsFirstLetterRead) {
    using nsBidi::EReading;
    using nsBidi::ESetAgainst;
    // An Arabic word placed right of a bracketed Latin phrase: an Arabic heading
    // ending in the phrase, or a Latin line ending in the Arabic word.
    const std::wstring heading = L"(Calendar operations) \u0644\u0627\u0645\u0639\u0623";
    const struct {
        const wchar_t* placed;
        ESetAgainst side;
        EReading reading;
    } cases[] = {
        {heading.c_str(), ESetAgainst::Neither, EReading::Either},
        {heading.c_str(), ESetAgainst::Right, EReading::RightToLeft},
        {heading.c_str(), ESetAgainst::Left, EReading::LeftToRight},
        // Hebrew on both ends, a Latin word inside: right to left, wherever set.
        {L"\u05D0 Linux \u05D1", ESetAgainst::Left, EReading::RightToLeft},
        // Latin on both ends, a Hebrew word inside: left to right.
        {L"say \u05DD\u05D5\u05DC\u05E9 to all", ESetAgainst::Right, EReading::LeftToRight},
        // Hebrew on the left, Latin on the right fits neither reading.
        {L"\u05D0\u05D1 ab", ESetAgainst::Neither, EReading::Either},
        {L"12 plain", ESetAgainst::Right, EReading::LeftToRight},
    };
    for (const auto& c : cases) EXPECT_EQ(nsBidi::LineReading(c.placed, c.side), c.reading);
    // Either way, the letters that make most of it decide.
    EXPECT_FALSE(nsBidi::ReadsRightToLeft(heading));
    EXPECT_TRUE(nsBidi::ReadsRightToLeft(heading, ESetAgainst::Right));
    EXPECT_TRUE(nsBidi::HasStrongLetter(L"1 a"));
    EXPECT_FALSE(nsBidi::HasStrongLetter(L"12 (3) \u0661"));
}

// Brackets of a right-to-left line, placed as the page shows them: named by
// their shapes (as XeTeX's glyph names give them) they are mirrored once
// read; named by what they mean (as LibreOffice's maps give them), or alone,
// they stay.
TEST(CBidiTypesTest, BracketsNamedByTheirShapesAreMirroredWhenRead) {
    const struct {
        const wchar_t* placed;
        const wchar_t* read;
    } cases[] = {
        // "(ab)" drawn left of an Arabic word, each glyph named by its shape.
        {L"(ab) \u062C\u0628\u0627", L"\u0627\u0628\u062C (ab)"},
        // The same brackets named by their meaning.
        {L")ab( \u062C\u0628\u0627", L"\u0627\u0628\u062C (ab)"},
        // Hebrew in brackets inside a Hebrew line, by shape: nested.
        {L"\u05D0 [(\u05D1)] \u05D2", L"\u05D2 [(\u05D1)] \u05D0"},
        // A lone bracket (a list number) stays as named.
        {L"\u05D0 (1", L"1( \u05D0"},
        {L"\u05D0 )1", L"1) \u05D0"},
    };
    for (size_t k = 0; k < sizeof cases / sizeof cases[0]; ++k) {
        const auto& c = cases[k];
        std::wstring placed = c.placed;
        std::vector<unsigned char> levels;
        const std::vector<size_t> order = nsBidi::ReadingOrderIn(placed, true, &levels);
        nsBidi::MirrorShapedBrackets(placed, order, levels);
        std::wstring read;
        for (size_t at : order) read += placed.at(at);
        EXPECT_EQ(read, c.read) << "case " << k;
    }
    // A line read left to right has no odd level: nothing is mirrored.
    std::wstring latin = L")ab(";
    std::vector<unsigned char> levels;
    const std::vector<size_t> order = nsBidi::ReadingOrderIn(latin, false, &levels);
    nsBidi::MirrorShapedBrackets(latin, order, levels);
    EXPECT_EQ(latin, L")ab(");
}

TEST(CBidiTypesTest, PresentationFormsBecomeTheirLetters) {
    EXPECT_EQ(nsBidi::BaseLetters(0xFEB3), L"\u0633");        // seen, initial
    EXPECT_EQ(nsBidi::BaseLetters(0xFE94), L"\u0629");        // teh marbuta, final
    EXPECT_EQ(nsBidi::BaseLetters(0xFEFC), L"\u0644\u0627");  // lam-alef, final: lam read first
    EXPECT_EQ(nsBidi::BaseLetters(0xFB8B), L"\u0698");        // jeh, final
    EXPECT_EQ(nsBidi::BaseLetters(0xFE72), L"\u064C");        // dammatan, isolated: the mark alone
    EXPECT_EQ(nsBidi::BaseLetters(L'a'), L"a");
    EXPECT_EQ(nsBidi::BaseLetters(0xFE00), std::wstring(1, wchar_t(0xFE00)));
}

}  // namespace
