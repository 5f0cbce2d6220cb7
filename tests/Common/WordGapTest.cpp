#include "Common/WordGap.h"

#include <gtest/gtest.h>

#include <memory>

using namespace nsPDFData;

namespace {

// A word of 10 points, its box at x, y (top) w wide, painted seq-th.
std::unique_ptr<CTextWord> Word(const wchar_t* text, float x, float y, float w, int seq) {
    auto word = std::make_unique<CTextWord>();
    word->m_text = text;
    word->m_layout.pos = CPoint{x, y};
    word->m_layout.siz = CSize{w, 12};
    word->m_font.m_size = 10;
    word->m_seqNum = seq;
    return word;
}

}  // namespace

// Condensed text (LibreOffice's charts) draws its space glyph between words
// whose boxes touch or overlap: the drawn space is a word gap, but only
// between the words it was drawn between.
TEST(CWordGapTest, ASpaceGlyphDrawnBetweenTwoWordsIsAWordGap) {
    const struct {
        const char* name;
        float secondX;
        bool spaceBefore;
        int secondSeq;
        bool gap;
    } cases[] = {
        {"overlapping, a space drawn between", 19, true, 1, true},
        {"touching, a space drawn between", 20, true, 1, true},
        {"overlapping, no space drawn", 19, false, 1, false},
        // The space was drawn before another word painted in between.
        {"a space drawn before a later word", 19, true, 2, false},
        {"apart, no space drawn", 23, false, 1, true},
    };
    for (const auto& c : cases) {
        const auto first = Word(L"Jan", 0, 0, 20, 0);
        const auto second = Word(L"11", c.secondX, 0, 10, c.secondSeq);
        second->m_spaceBefore = c.spaceBefore;
        EXPECT_EQ(IsWordGap(*first, *second), c.gap) << c.name;
    }
}
