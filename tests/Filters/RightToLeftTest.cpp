#include "PdfLib/Filters/RightToLeft.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "tests/Support/PageBuilders.h"

using namespace nsPDFData;
using filtertest::Line;
using filtertest::Node;
using filtertest::Word;

namespace {

std::vector<CTextWord*> WordsOf(const CTextLine& line) {
    std::vector<CTextWord*> words;
    for (CTextBase* node : line.m_lstTextWords) words.push_back(dynamic_cast<CTextWord*>(node));
    return words;
}

// Three Hebrew words placed left to right as the page shows them ("תנשב
// 2024 םולש"), a tab after the first placed and a blank after the second.
TEST(CRightToLeftTest, PutsWordsCharactersAndGapsInReadingOrder) {
    CTextWord* left = Word(L"\u05EA\u05E0\u05E9\u05D1", 10, 0, 40, 12);
    CTextWord* number = Word(L"2024", 80, 0, 40, 12);
    CTextWord* right = Word(L"\u05DD\u05D5\u05DC\u05E9", 130, 0, 40, 12);
    left->m_spaceCount = -1;
    left->m_tabPos = 78;
    number->m_spaceCount = 1;
    right->m_spaceCount = 1;  // the line's end
    for (CTextWord* w : {left, number, right})
        for (size_t k = 0; k < w->m_text.size(); ++k) w->m_vecCharSizes.push_back(CSize{float(k + 1), 12});
    std::unique_ptr<CTextLine> line(Line({left, number, right}));

    nsRightToLeft::CReadWords read;
    nsRightToLeft::ReadLine(*line, read);

    EXPECT_TRUE(line->m_bRightToLeft);
    const std::vector<CTextWord*> words = WordsOf(*line);
    ASSERT_EQ(words.size(), 3u);
    EXPECT_EQ(words[0], right);
    EXPECT_EQ(words[1], number);
    EXPECT_EQ(words[2], left);
    EXPECT_EQ(right->m_text, L"\u05E9\u05DC\u05D5\u05DD");
    EXPECT_EQ(number->m_text, L"2024");
    EXPECT_EQ(left->m_text, L"\u05D1\u05E9\u05E0\u05EA");
    // The blank between the number and the right word now follows the
    // right word; the tab between the left word and the number follows the
    // number, its stop where the left word, read next, starts (its right
    // edge); the line's end goes to the word read last.
    EXPECT_EQ(right->m_spaceCount, 1);
    EXPECT_EQ(number->m_spaceCount, -1);
    EXPECT_FLOAT_EQ(number->m_tabPos, 50);
    EXPECT_EQ(left->m_spaceCount, 1);
    // The characters' sizes go with them; boxes stay where the page shows them.
    EXPECT_FLOAT_EQ(left->m_vecCharSizes.front().sx, 4);
    EXPECT_FLOAT_EQ(left->m_layout.pos.x, 10);
    EXPECT_TRUE(right->m_bRightToLeft);
    EXPECT_FALSE(number->m_bRightToLeft);

    // A copy of the line shares its words: they are not turned again.
    CTextLine copy(CTextBase::emLine);
    copy.m_lstTextWords = line->m_lstTextWords;
    nsRightToLeft::ReadLine(copy, read);
    EXPECT_TRUE(copy.m_bRightToLeft);
    EXPECT_EQ(right->m_text, L"\u05E9\u05DC\u05D5\u05DD");
    copy.m_lstTextWords.clear();
}

TEST(CRightToLeftTest, ArabicPresentationFormsBecomeLetters) {
    // "سلام" placed in its joined shapes, left to right: meem final, lam-alef
    // final, seen initial.
    CTextWord* word = Word(L"\uFEE2\uFEFC\uFEB3", 10, 0, 30, 12);
    word->m_vecCharSizes = {CSize{10, 12}, CSize{10, 12}, CSize{10, 12}};
    std::unique_ptr<CTextLine> line(Line({word}));
    nsRightToLeft::CReadWords read;
    nsRightToLeft::ReadLine(*line, read);
    EXPECT_EQ(word->m_text, L"\u0633\u0644\u0627\u0645");
    ASSERT_EQ(word->m_vecCharSizes.size(), 4u);
    EXPECT_FLOAT_EQ(word->m_vecCharSizes[1].sx, 5);
}

TEST(CRightToLeftTest, KeepsAWordWithoutCharacters) {
    CTextWord* empty = Word(L"", 10, 0, 0, 12);
    CTextWord* word = Word(L"\u05D1\u05D0", 20, 0, 20, 12);
    std::unique_ptr<CTextLine> line(Line({empty, word}));
    nsRightToLeft::CReadWords read;
    nsRightToLeft::ReadLine(*line, read);
    EXPECT_EQ(WordsOf(*line), (std::vector<CTextWord*>{word, empty}));
    EXPECT_EQ(word->m_text, L"\u05D0\u05D1");
}

std::vector<std::wstring> TextsOf(const CTextLine& line) {
    std::vector<std::wstring> texts;
    for (CTextWord* word : WordsOf(line)) texts.push_back(word->m_text);
    return texts;
}

// An Arabic heading ending in a bracketed Latin phrase, placed left to right
// as XeTeX places it: "(Calendar operations) " and the Arabic word, its
// letters reversed. Read right to left, the Latin words keep their order
// and the blank between them, each bracket going with the word it is read
// beside; the brackets, named by the shapes drawn, open and close the
// phrase as read.
TEST(CRightToLeftTest, BracketsStayWithTheWordsTheyAreReadBeside) {
    CTextWord* open = Word(L"(Calendar", 100, 0, 40, 12);
    CTextWord* close = Word(L"operations)", 144, 0, 46, 12);
    CTextWord* arabic = Word(L"\u0644\u0627\u0645\u0639\u0623", 200, 0, 30, 12);
    std::unique_ptr<CTextLine> line(Line({open, close, arabic}));
    nsRightToLeft::CReadWords read;
    const bool rightToLeft = true;
    nsRightToLeft::ReadLine(*line, read, &rightToLeft);
    EXPECT_EQ(TextsOf(*line),
              (std::vector<std::wstring>{L"\u0623\u0639\u0645\u0627\u0644", L"(Calendar", L"operations)"}));
    EXPECT_EQ(WordsOf(*line)[1]->m_spaceCount, 1);
    EXPECT_FALSE(WordsOf(*line)[1]->m_bRightToLeft);
    EXPECT_TRUE(line->m_bRightToLeft);
}

// A bracket drawn as a word of its own, touching the word beside it, on a
// road that has not counted its blanks (every word says one): it joins
// that word as read, and its emptied word stays at the line's end.
TEST(CRightToLeftTest, ATouchingBracketJoinsItsWord) {
    CTextWord* bracket = Word(L")", 10, 0, 4, 12);
    CTextWord* latin = Word(L"ab", 14, 0, 16, 12);
    CTextWord* hebrew = Word(L"\u05D1\u05D0", 40, 0, 20, 12);
    std::unique_ptr<CTextLine> line(Line({bracket, latin, hebrew}));
    nsRightToLeft::CReadWords read;
    nsRightToLeft::ReadLine(*line, read);
    EXPECT_EQ(TextsOf(*line), (std::vector<std::wstring>{L"\u05D0\u05D1", L"ab)", L""}));
}

// A tab in a line read right to left takes the word read after it to its
// stop, which stands on that word's right, where it starts.
TEST(CRightToLeftTest, ATabStopStandsWhereItsNextWordStarts) {
    CTextWord* left = Word(L"\u05D0", 10, 0, 10, 12);
    left->m_spaceCount = -1;
    left->m_tabPos = 50;
    CTextWord* right = Word(L"\u05D2\u05D1", 50, 0, 20, 12);
    std::unique_ptr<CTextLine> line(Line({left, right}));
    nsRightToLeft::CReadWords read;
    nsRightToLeft::ReadLine(*line, read);
    ASSERT_EQ(WordsOf(*line), (std::vector<CTextWord*>{right, left}));
    EXPECT_EQ(right->m_spaceCount, -1);
    EXPECT_FLOAT_EQ(right->m_tabPos, 20);
}

// Paragraphs of a block that fit either direction and stand against
// neither edge start from the edge most of the others start from.
TEST(CRightToLeftTest, AParagraphThatFitsEitherReadsAsItsNeighbours) {
    auto hebrew = [] { return Node(CTextBase::emSection, {Line({Word(L"\u05D0\u05D1", 10, 0, 20, 12)})}); };
    CTextLine* heading =
        Node(CTextBase::emSection, {Line({Word(L"ab", 10, 20, 20, 12), Word(L"\u05D0", 40, 20, 10, 12)})});
    std::unique_ptr<CTextLine> block(Node(CTextBase::emBlock, {hebrew(), heading, hebrew()}));
    EXPECT_EQ(nsRightToLeft::ParagraphReading(*heading), nsBidi::EReading::Either);
    nsRightToLeft::SideFromNeighbours(*block);
    EXPECT_EQ(heading->m_setAgainst, nsBidi::ESetAgainst::Right);
    EXPECT_EQ(nsRightToLeft::ParagraphReading(*heading), nsBidi::EReading::RightToLeft);
}

TEST(CRightToLeftTest, LeavesLeftToRightLinesAlone) {
    CTextWord* a = Word(L"plain", 10, 0, 30, 12);
    CTextWord* b = Word(L"words", 50, 0, 30, 12);
    std::unique_ptr<CTextLine> line(Line({a, b}));
    nsRightToLeft::CReadWords read;
    nsRightToLeft::ReadLine(*line, read);
    EXPECT_FALSE(line->m_bRightToLeft);
    EXPECT_EQ(WordsOf(*line), (std::vector<CTextWord*>{a, b}));
    EXPECT_FALSE(a->m_bRightToLeft);
}

}  // namespace
