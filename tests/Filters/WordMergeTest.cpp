/*
 * Checks how MergeWords and its helpers SameText and DeleteSameWords tidy a page: overprinted
 * copies of words go, pieces painted in sequence join into one line, and a large initial moves to
 * a text box. Page tests build flows with Row, push them into m_lstTexts, run MergeWords and then
 * read the flows that are left. Box positions and sequence numbers both steer the outcome, so the
 * numbers in a test sit just inside or just outside a limit.
 */
#include <gtest/gtest.h>

#include "tests/Support/PageBuilders.h"
#include "PdfLib/Filters/WordMerge.h"

using namespace nsPDFData;
using namespace filtertest;

namespace {

// Words of 5 points per character laid out left to right with one space
// (5 points) between them.
CTextLine* Row(std::initializer_list<const wchar_t*> texts, float x, float y, int firstSeq, float h = 12,
               float size = 10) {
    auto* line = new CTextLine(CTextBase::emLine);
    int seq = firstSeq;
    for (const wchar_t* t : texts) {
        std::wstring text(t);
        float w = 5.0f * text.size();
        // Words take consecutive sequence numbers, so a row of two starting at 13 uses 13 and 14,
        // and 15 is the next in painting order.
        line->m_lstTextWords.push_back(Word(text, x, y, w, h, size, seq++));
        x += w + 5;
    }
    auto* flow = Node(CTextBase::emFlow, {Node(CTextBase::emBlock, {line})});
    Child(flow, 0)->m_layout = flow->m_layout = Rect(0, 0, 0, 0);
    // Rectangles from the words.
    line->m_layout = WordAt(line, 0)->m_layout;
    // Only the right edge grows; position and height stay those of word 0, which works because the
    // words of a row share y and h. At least one text is therefore needed. For "one two" at 72,
    // the words end at 87 and 107, giving a width of 35.
    for (CTextBase* w : line->m_lstTextWords) {
        float r = std::max(line->m_layout.pos.x + line->m_layout.siz.sx, w->m_layout.pos.x + w->m_layout.siz.sx);
        line->m_layout.siz.sx = r - line->m_layout.pos.x;
    }
    // Block and flow hold just this line, so they share its box.
    Child(flow, 0)->m_layout = flow->m_layout = line->m_layout;
    return flow;
}

// Goes down from flow to first block to first line; later blocks or lines would go unnoticed.
std::wstring FirstLineText(const CTextPage& page, int flow) { return LineText(Child(Child(Flow(page, flow), 0), 0)); }

}  // namespace

TEST(WordMergeTest, ShiftedCopyOfOneWordIsRemoved) {
    CTextPage page;
    page.m_lstTexts.push_back(Row({L"Title"}, 72, 100, 1));
    page.m_lstTexts.push_back(Row({L"Title"}, 72.5f, 100.5f, 2));
    MergeWords(&page);
    ASSERT_EQ(page.m_lstTexts.size(), 1u);
    EXPECT_EQ(FirstLineText(page, 0), L"Title");
    // The copies differ by half a point, so x tells which one survived: the first, at 72.
    EXPECT_FLOAT_EQ(WordAt(Child(Child(Flow(page, 0), 0), 0), 0)->m_layout.pos.x, 72);
}

// The second row covers only "one" and "two"; "three" and "four" have no copy and must still end
// up in the same line.
TEST(WordMergeTest, WordsWithoutCopyJoinAfterTwoKeptWords) {
    CTextPage page;
    page.m_lstTexts.push_back(Row({L"one", L"two", L"three", L"four"}, 72, 100, 1));
    page.m_lstTexts.push_back(Row({L"one", L"two"}, 72.5f, 100.5f, 5));
    MergeWords(&page);
    ASSERT_EQ(page.m_lstTexts.size(), 1u);
    EXPECT_EQ(FirstLineText(page, 0), L"one two three four");
}

TEST(WordMergeTest, RepeatedWordOfOneLineIsNoCopy) {
    // "the" occurs twice in the line but the two never overlap: nothing of
    // the line may be lost to the overprinted "cat and".
    CTextPage page;
    page.m_lstTexts.push_back(Row({L"the", L"cat", L"and", L"the", L"dog"}, 72, 100, 1));
    page.m_lstTexts.push_back(Row({L"cat", L"and"}, 92.5f, 100.5f, 6));
    MergeWords(&page);
    ASSERT_EQ(page.m_lstTexts.size(), 1u);
    EXPECT_EQ(FirstLineText(page, 0), L"the cat and the dog");
}

TEST(WordMergeTest, DeleteSameWordsNeedsOverlappingBoxes) {
    // In a, "x" spans 0 to 10 and "y" 20 to 30. The copies in b start exactly at 10 and 30, while
    // those in c start 0.1 earlier and so overlap.
    std::unique_ptr<CTextLine> a(Line({Word(L"x", 0, 0, 10, 10), Word(L"y", 20, 0, 10, 10)}));
    std::unique_ptr<CTextLine> b(Line({Word(L"x", 10, 0, 10, 10), Word(L"y", 30, 0, 10, 10)}));
    EXPECT_FALSE(DeleteSameWords(a.get(), b.get()));  // touching copies do not overlap
    EXPECT_EQ(a->m_lstTextWords.size(), 2u);
    std::unique_ptr<CTextLine> c(Line({Word(L"x", 9.9f, 0, 10, 10), Word(L"y", 29.9f, 0, 10, 10)}));
    EXPECT_TRUE(DeleteSameWords(a.get(), c.get()));
    EXPECT_EQ(LineText(a.get()), L"x y");
    EXPECT_TRUE(c->m_lstTextWords.empty());
    EXPECT_FLOAT_EQ(WordAt(a.get(), 1)->m_layout.pos.x, 20);  // the left copy stays
}

// The boxes overlap almost entirely, but without a shared word neither line counts as a copy.
TEST(WordMergeTest, OverlappingLinesWithoutCommonWordStay) {
    CTextPage page;
    page.m_lstTexts.push_back(Row({L"alpha", L"beta"}, 72, 100, 1));
    page.m_lstTexts.push_back(Row({L"gamma", L"delta"}, 73, 101, 3));
    MergeWords(&page);
    EXPECT_EQ(page.m_lstTexts.size(), 2u);
}

TEST(WordMergeTest, ContainedFlowIsDeletedInEitherOrder) {
    // Only the sequence numbers change between rounds: "One" is painted before or after the longer
    // line, while its place in the list stays second.
    for (bool shortFirst : {false, true}) {
        CTextPage page;
        page.m_lstTexts.push_back(Row({L"Chapter", L"One"}, 72, 100, shortFirst ? 2 : 1));
        page.m_lstTexts.push_back(Row({L"One"}, 112, 100.5f, shortFirst ? 1 : 3));
        MergeWords(&page);
        ASSERT_EQ(page.m_lstTexts.size(), 1u) << shortFirst;
        EXPECT_EQ(FirstLineText(page, 0), L"Chapter One") << shortFirst;
    }
}

TEST(WordMergeTest, EightyPercentOverlapIsNotCompared) {
    struct {
        float y;
        size_t flows;
    } cases[] = {{102, 2}, {101.9f, 1}};
    for (const auto& c : cases) {
        CTextPage page;
        page.m_lstTexts.push_back(Row({L"Same"}, 72, 100, 1, 10));
        page.m_lstTexts.push_back(Row({L"Same"}, 72.5f, c.y, 2, 10));
        MergeWords(&page);
        EXPECT_EQ(page.m_lstTexts.size(), c.flows) << c.y;
    }
}

TEST(WordMergeTest, LargeInitialBecomesTextBox) {
    struct {
        float size;
        float height;
        bool box;
    } cases[] = {
        {40, 48, true},     // a drop cap
        {17.9f, 48, false}, // too small a font
        {18, 48, true},
        {40, 28.8f, false}, // exactly twice as tall: no display line
        {40, 28.9f, true},
    };
    for (const auto& c : cases) {
        CTextPage page;
        page.m_lstTexts.push_back(Row({L"W"}, 72, 100, 1, c.height, c.size));
        // The body text is 14.4 high, so the height limit for the initial is 28.8. Doubling a
        // float is exact, so the 28.8f case really tests equality.
        page.m_lstTexts.push_back(Row({L"hen", L"in"}, 80, 100, 2, 14.4f, 12));
        MergeWords(&page);
        EXPECT_EQ(page.m_vecTextBoxes.size(), c.box ? 1u : 0u) << c.size << " " << c.height;
        if (c.box) {
            // The initial has left the flow list, so only the body text remains there.
            ASSERT_EQ(page.m_lstTexts.size(), 1u);
            EXPECT_EQ(FirstLineText(page, 0), L"hen in");
            EXPECT_EQ(LineText(static_cast<CTextLine*>(page.m_vecTextBoxes[0]->m_pText)), L"W");
        }
    }
}

TEST(WordMergeTest, PiecesPaintedInSequenceJoin) {
    struct {
        int secondSeq;
        size_t flows;
    } cases[] = {{15, 1}, {16, 2}};
    // "half" carries number 14, so 15 continues the painting order and 16 leaves a gap. The
    // position is the same in both cases, so the number alone decides.
    for (const auto& c : cases) {
        CTextPage page;
        page.m_lstTexts.push_back(Row({L"left", L"half"}, 72, 100, 13));  // 13, 14
        page.m_lstTexts.push_back(Row({L"right"}, 119, 100, c.secondSeq));  // 2 points right of "half"
        MergeWords(&page);
        ASSERT_EQ(page.m_lstTexts.size(), c.flows) << c.secondSeq;
        if (c.flows == 1) {
            EXPECT_EQ(FirstLineText(page, 0), L"left half right");
            // The joined box runs from 72 to the end of "right" at 119 + 25 = 144.
            EXPECT_FLOAT_EQ(Flow(page, 0)->m_layout.siz.sx, 72);
        }
    }
}

// A line painted word by word: each piece joins the line grown so far while
// the painting order runs on, whatever the pieces before it were. A piece
// painted out of turn (w5, painted last) starts a line of its own, and so
// does the piece after it.
TEST(WordMergeTest, ALinePaintedWordByWordJoinsWhileTheOrderRunsOn) {
    CTextPage page;
    const int pieces = 2000;
    for (int i = 0; i < pieces; ++i) {
        const std::wstring text = L"w" + std::to_wstring(i);
        // Piece 5 gets number 2001 instead of 6, so w4 has 5 and w6 has 7, and the run breaks
        // between them.
        page.m_lstTexts.push_back(Row({text.c_str()}, 72 + 30.0f * i, 100, i == 5 ? pieces + 1 : i + 1));
    }
    MergeWords(&page);
    ASSERT_EQ(page.m_lstTexts.size(), 3u);
    std::wstring rest;
    for (int i = 6; i < pieces; ++i) rest += (i == 6 ? L"w" : L" w") + std::to_wstring(i);
    EXPECT_EQ(FirstLineText(page, 0), L"w0 w1 w2 w3 w4");
    EXPECT_EQ(FirstLineText(page, 1), rest);
    // w5 was pushed sixth but comes out last, in line with its painting number.
    EXPECT_EQ(FirstLineText(page, 2), L"w5");
}

// The same word twice in one line is ordinary text; the two boxes do not overlap.
TEST(WordMergeTest, SingleFlowIsUntouched) {
    CTextPage page;
    page.m_lstTexts.push_back(Row({L"only", L"only"}, 72, 100, 1));
    MergeWords(&page);
    ASSERT_EQ(page.m_lstTexts.size(), 1u);
    EXPECT_EQ(FirstLineText(page, 0), L"only only");
}

TEST(WordMergeTest, SameTextMarksTheContainedLine) {
    std::unique_ptr<CTextLine> a(Line({Word(L"ab", 0, 0, 10, 10), Word(L"cd", 20, 0, 10, 10)}));
    std::unique_ptr<CTextLine> b(Line({Word(L"bc", 0, 0, 10, 10)}));
    // Starts as the opposite of the expected answer, so the check below proves that SameText wrote
    // it.
    bool deleteFirst = true;
    // "bc" is found across the word break of "ab cd", so the comparison ignores the blank between
    // words. The flag names the contained line, hence false here and true once the arguments are
    // swapped.
    EXPECT_TRUE(SameText(a.get(), b.get(), deleteFirst));
    EXPECT_FALSE(deleteFirst);
    EXPECT_TRUE(SameText(b.get(), a.get(), deleteFirst));
    EXPECT_TRUE(deleteFirst);
    CLogicTable table({0, 10}, {0, 10});
    // A table is not a text line: both helpers answer false, whether it comes as the second
    // argument or the first.
    EXPECT_FALSE(SameText(a.get(), &table, deleteFirst));
    EXPECT_FALSE(DeleteSameWords(&table, a.get()));
}
