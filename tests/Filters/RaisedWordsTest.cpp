#include "PdfLib/Filters/RaisedWords.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <vector>

#include "tests/Support/PageBuilders.h"

using namespace nsPDFData;
using filtertest::Line;
using filtertest::Word;

namespace {

// One word of a line: its text's length stands for its characters.
struct Piece {
    const wchar_t* text;
    float size;
    float baseline;  // down the page
};

struct Expect {
    int script;
    float shift;
};

struct Case {
    const char* name;
    std::vector<Piece> words;
    std::vector<Expect> expected;
};

CTextWord* Make(const Piece& p, float x) {
    CTextWord* w = Word(p.text, x, p.baseline - p.size, 5, p.size * 1.2f, p.size);
    w->m_baseline = p.baseline;
    return w;
}

const Case kCases[] = {
    {"NoteMarkAfterAWord",
     {{L"known", 11, 100}, {L"1", 6.5f, 96}, {L"and", 11, 100}},
     {{0, 0}, {1, 0}, {0, 0}}},
    {"SubscriptInAFormula",
     {{L"Water", 10, 100}, {L"H", 10, 100}, {L"2", 6, 102}, {L"O", 10, 100}},
     {{0, 0}, {0, 0}, {2, 0}, {0, 0}}},
    {"SameSizeWordRaisedIsShifted",
     {{L"stands", 10, 100}, {L"higher", 10, 96.5f}, {L"than", 10, 100}},
     {{0, 0}, {0, 3.5f}, {0, 0}}},
    {"SmallWordOnTheBaselineStays",
     {{L"a", 10, 100}, {L"SMALL", 7, 100}, {L"word", 10, 100}},
     {{0, 0}, {0, 0}, {0, 0}}},
    {"JitterOfHalfAPointStays",
     {{L"one", 10, 100}, {L"two", 10, 100.6f}, {L"three", 10, 99.5f}},
     {{0, 0}, {0, 0}, {0, 0}}},
    // Lines printed over each other are not raised words.
    {"FarOffWordStays",
     {{L"body", 10, 100}, {L"over", 6, 91}, {L"text", 10, 100}},
     {{0, 0}, {0, 0}, {0, 0}}},
    // The text size is the size of most characters, so a line of marks
    // around one long word measures against the word.
    {"TextSizeIsTheSizeOfMostCharacters",
     {{L"1", 6, 96}, {L"extraordinarily", 10, 100}, {L"2", 6, 96}},
     {{1, 0}, {0, 0}, {1, 0}}},
};

class CRaisedWordsTest : public ::testing::TestWithParam<Case> {};

TEST_P(CRaisedWordsTest, MarksWordsByTheirLinesBaseline) {
    const Case& c = GetParam();
    std::unique_ptr<CTextLine> line(Line({}));
    float x = 0;
    for (const Piece& p : c.words) {
        line->m_lstTextWords.push_back(Make(p, x));
        x += 10;
    }
    nsRaisedWords::MarkLine(*line);
    size_t i = 0;
    for (CTextBase* node : line->m_lstTextWords) {
        const auto* w = static_cast<CTextWord*>(node);
        EXPECT_EQ(w->m_script, c.expected[i].script) << "word " << i;
        EXPECT_NEAR(w->m_baselineShift, c.expected[i].shift, 0.01) << "word " << i;
        ++i;
    }
}

INSTANTIATE_TEST_SUITE_P(Lines, CRaisedWordsTest, ::testing::ValuesIn(kCases),
                         [](const ::testing::TestParamInfo<Case>& info) { return std::string(info.param.name); });

// A script word is written in the size of its line's text.
TEST(CRaisedWordsLineTest, ScriptWordTakesTheTextSize) {
    std::unique_ptr<CTextLine> line(Line({}));
    line->m_lstTextWords.push_back(Make({L"known", 11, 100}, 0));
    line->m_lstTextWords.push_back(Make({L"1", 6.5f, 96}, 30));
    nsRaisedWords::MarkLine(*line);
    const auto* mark = static_cast<CTextWord*>(line->m_lstTextWords.back());
    EXPECT_EQ(mark->m_script, 1);
    EXPECT_EQ(mark->m_scriptSize, 11);
}

// Words without a known baseline (recognised or turned text) are never
// marked, nor is a line of one word.
TEST(CRaisedWordsLineTest, WordsWithoutBaselineStay) {
    std::unique_ptr<CTextLine> line(Line({}));
    line->m_lstTextWords.push_back(Make({L"known", 11, 100}, 0));
    CTextWord* recognised = Make({L"1", 6.5f, 96}, 30);
    recognised->m_baseline = std::nanf("");
    line->m_lstTextWords.push_back(recognised);
    CTextWord* turned = Make({L"2", 6.5f, 96}, 40);
    turned->m_angle = 90;
    line->m_lstTextWords.push_back(turned);
    nsRaisedWords::MarkLine(*line);
    for (CTextBase* node : line->m_lstTextWords) EXPECT_EQ(static_cast<CTextWord*>(node)->m_script, 0);

    std::unique_ptr<CTextLine> alone(Line({}));
    alone->m_lstTextWords.push_back(Make({L"1", 6.5f, 96}, 0));
    nsRaisedWords::MarkLine(*alone);
    EXPECT_EQ(static_cast<CTextWord*>(alone->m_lstTextWords.front())->m_script, 0);
}

}  // namespace
