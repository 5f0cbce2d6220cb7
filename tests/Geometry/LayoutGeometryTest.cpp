/*
 * Checks the rectangle arithmetic that page layout rests on: uniting and intersecting rectangles,
 * containment with tolerances, ordering, cached measuring of words, and recomputing a text tree's
 * rectangles from its words and tables. The early tests compare plain rectangles; the later ones
 * build small trees of blocks, lines and words, run one function and look at both the returned
 * rectangle and those left in the tree. FakeMeasure stands for the font measuring, so expected
 * sizes are fixed numbers, and its call counter is shared, which is why tests that count reset it
 * first. The last two tests run the shortcut recomputations on the trees of CombineCases and
 * demand the same outcome as a whole CombineSubRect.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <iterator>
#include <list>
#include <memory>
#include <vector>

#include "tests/Support/PageBuilders.h"
#include "PdfLib/Geometry/LayoutGeometry.h"

using namespace nsPDFData;
using namespace filtertest;

namespace {

// Compares within gtest's four units in the last place, so rounding in a sum of edges passes.
// Tests that need exact equality use SameBits instead.
void ExpectRect(const CLayout& r, float x, float y, float w, float h) {
    EXPECT_FLOAT_EQ(r.pos.x, x);
    EXPECT_FLOAT_EQ(r.pos.y, y);
    EXPECT_FLOAT_EQ(r.siz.sx, w);
    EXPECT_FLOAT_EQ(r.siz.sy, h);
}

// Reports failure and leaves both output sizes as they were.
bool FailingMeasure(const std::wstring&, const std::wstring&, float, bool, bool, float&, float&) { return false; }

}  // namespace

TEST(LayoutGeometryTest, UnionAndCommonRect) {
    // The right edges are 40 and 5, the bottoms 60 and 70, so the union runs from (0, 20) to (40,
    // 70): 40 wide and 50 high.
    ExpectRect(UnionRect(Rect(10, 20, 30, 40), Rect(0, 50, 5, 20)), 0, 20, 40, 50);
    ExpectRect(CommonRect(Rect(0, 0, 10, 10), Rect(5, 5, 10, 10)), 5, 5, 5, 5);
    // Apart by 5 points: negative width, nothing clamped.
    EXPECT_FLOAT_EQ(CommonRect(Rect(0, 0, 10, 10), Rect(15, 0, 10, 10)).siz.sx, -5);
    // The tolerance of 2 moves the far edges of the common part from 10 to 12 and leaves its left
    // and top at 5, hence 7 by 7.
    ExpectRect(CommonRectOffset(Rect(0, 0, 10, 10), Rect(5, 5, 10, 10), 2), 5, 5, 7, 7);
}

// The comparison is strict: the first rectangle ends at 10, so one starting at 10 has nothing in
// common with it, while one starting at 9.9 has.
TEST(LayoutGeometryTest, TouchingRectsHaveNoCommonRect) {
    struct {
        CLayout b;
        bool common;
    } cases[] = {
        {Rect(10, 0, 10, 10), false},    // shares the right edge
        {Rect(0, 10, 10, 10), false},    // shares the bottom edge
        {Rect(9.9f, 0, 10, 10), true},   // overlaps by 0.1
        {Rect(0, 9.9f, 10, 10), true},
        {Rect(15, 0, 10, 10), false},
    };
    for (const auto& c : cases) EXPECT_EQ(HasCommonRect(Rect(0, 0, 10, 10), c.b), c.common) << c.b.pos.x;
}

TEST(LayoutGeometryTest, ContainRectCountsSharedEdgesAsInside) {
    EXPECT_TRUE(ContainRect(Rect(0, 0, 10, 10), Rect(0, 0, 10, 10)));
    EXPECT_FALSE(ContainRect(Rect(0, 0, 10, 10), Rect(0, 0, 10.01f, 10)));
    EXPECT_FALSE(ContainRect(Rect(0, 0, 10, 10), Rect(-0.01f, 0, 5, 5)));
}

TEST(LayoutGeometryTest, ContainRectOffsetTolerance) {
    // With a tolerance of 2 the outer rectangle, 10 to 110, admits 8 to 112 on both axes. A box at
    // 8 with size 104 ends exactly at 112 and still counts; the four failing cases overstep one
    // edge apiece.
    CLayout outer = Rect(10, 10, 100, 100);
    EXPECT_TRUE(ContainRectOffset(outer, Rect(8, 8, 104, 104), 2));
    EXPECT_FALSE(ContainRectOffset(outer, Rect(7.99f, 8, 104, 104), 2));
    EXPECT_FALSE(ContainRectOffset(outer, Rect(8, 7.99f, 104, 104), 2));
    EXPECT_FALSE(ContainRectOffset(outer, Rect(8, 8, 104.02f, 104), 2));
    EXPECT_FALSE(ContainRectOffset(outer, Rect(8, 8, 104, 104.02f), 2));
}

// Without a tolerance argument the vertical test is a share of the inner height, while left and
// right allow no overhang at all. An inner box from 11 to 21 has 9 of its 10 points above the
// outer bottom at 20, just enough; from 11.1 only 8.9 are covered.
TEST(LayoutGeometryTest, ContainRectOffsetTwoArgumentsNeedsNinetyPercentHeight) {
    CLayout outer = Rect(0, 0, 100, 20);
    EXPECT_TRUE(ContainRectOffset(outer, Rect(10, 11, 50, 10)));    // 9 of 10 covered
    EXPECT_FALSE(ContainRectOffset(outer, Rect(10, 11.1f, 50, 10))); // 8.9 covered
    EXPECT_FALSE(ContainRectOffset(outer, Rect(-0.01f, 0, 50, 10))); // starts left of outer
    EXPECT_FALSE(ContainRectOffset(outer, Rect(60, 0, 40.01f, 10))); // ends right of outer
}

TEST(LayoutGeometryTest, PredicatesOrderByTheirKey) {
    // The two words order one way by x and the other way by y, so a predicate reading the wrong
    // coordinate fails. The graphics below are set up alike, with y against sequence number and
    // then x against y.
    std::unique_ptr<CTextWord> a(Word(L"a", 5, 30, 1, 1)), b(Word(L"b", 10, 20, 1, 1));
    EXPECT_TRUE(SortByXPos(a.get(), b.get()));
    EXPECT_FALSE(SortByXPos(b.get(), a.get()));
    // An element must not come before itself: std::sort and list::sort need a strict ordering, and
    // a predicate using <= would break them.
    EXPECT_FALSE(SortByXPos(a.get(), a.get()));
    EXPECT_TRUE(SortByYPos(b.get(), a.get()));
    CGraphicsLine g1, g2;
    g1.m_layout = Rect(0, 5, 1, 1);
    g2.m_layout = Rect(0, 6, 1, 1);
    g1.m_seqNum = 9;
    g2.m_seqNum = 3;
    EXPECT_TRUE(SortGraphByYPos(&g1, &g2));
    EXPECT_TRUE(SortGraphicsLinesBySeqNum(&g2, &g1));
    sGraphics s1, s2;
    s1.m_layout = Rect(1, 9, 1, 1);
    s2.m_layout = Rect(2, 8, 1, 1);
    EXPECT_TRUE(SortLineByXPos(&s1, &s2));
    EXPECT_TRUE(SortLineByYPos(&s2, &s1));
}

// Four letters at size 10 measure 20 by 12. The outputs are zeroed before the second call, so the
// 20 must be written from the word's cache, and the counter staying at 1 shows that the callback
// was not asked again.
TEST(LayoutGeometryTest, WordMeasuredOnceWhileCachedWidthIsPositive) {
    std::unique_ptr<CTextWord> word(Word(L"abcd", 0, 0, 10, 10, 10));
    ResetMeasureCalls();
    float w = 0, h = 0;
    CalculateWordSize(word.get(), w, h, FakeMeasure);
    EXPECT_FLOAT_EQ(w, 20);
    EXPECT_FLOAT_EQ(h, 12);
    w = h = 0;
    CalculateWordSize(word.get(), w, h, FakeMeasure);
    EXPECT_FLOAT_EQ(w, 20);
    EXPECT_EQ(MeasureCalls(), 1);
    // Space size is a separate cache.
    w = h = 0;
    CalculateWordSpaceSize(word.get(), w, h, FakeMeasure);
    EXPECT_FLOAT_EQ(w, 2.5f);
    CalculateWordSpaceSize(word.get(), w, h, FakeMeasure);
    // One call for the word and one for its space: the second space request is answered from the
    // cache too.
    EXPECT_EQ(MeasureCalls(), 2);
}

// A cached width counts as present only when it is above zero. An empty word measures 0 wide, so
// the second request goes to the callback again and the count reaches 2.
TEST(LayoutGeometryTest, ZeroWidthMeasurementIsMeasuredAgain) {
    std::unique_ptr<CTextWord> word(Word(L"", 0, 0, 10, 10, 10));
    ResetMeasureCalls();
    float w = 0, h = 0;
    CalculateWordSize(word.get(), w, h, FakeMeasure);
    EXPECT_FLOAT_EQ(w, 0);
    CalculateWordSize(word.get(), w, h, FakeMeasure);
    EXPECT_EQ(MeasureCalls(), 2);
}

TEST(LayoutGeometryTest, NullCallbackOrNonWordMeasuresNothing) {
    std::unique_ptr<CTextWord> word(Word(L"ab", 0, 0, 10, 10, 10));
    float w = 0, h = 0;
    CalculateWordSize(word.get(), w, h, nullptr);
    EXPECT_FLOAT_EQ(w, 0);
    // A line is no word, so even with a working callback the width stays 0.
    CTextLine line;
    CalculateWordSize(&line, w, h, FakeMeasure);
    EXPECT_FLOAT_EQ(w, 0);
}

TEST(LayoutGeometryTest, FailedSpaceMeasurementPrintsFontAndFlags) {
    std::unique_ptr<CTextWord> word(Word(L"ab", 0, 0, 10, 10, 10));
    // The letter outside ASCII shows that the wide face name reaches standard output in the same
    // encoding as the literal below.
    word->m_font.m_faceName = L"Brökn";
    word->m_font.m_bBold = true;
    testing::internal::CaptureStdout();
    float w = 0, h = 0;
    CalculateWordSpaceSize(word.get(), w, h, FailingMeasure);
    fflush(stdout);
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "Brökn10\n");
}

TEST(LayoutGeometryTest, ReCalculateLeafTakesMeasuredHeights) {
    std::unique_ptr<CTextLine> line(Line({Word(L"ab", 10, 20, 8, 3, 10), Word(L"cd", 30, 18, 8, 3, 10)}));
    // Both heights grow from 3 to the measured 12, so the words span 20 to 32 and 18 to 30. The
    // line then runs from 18 to 32, 14 high, and from 10 to 38, 28 wide.
    ExpectRect(ReCalculateTextLayout(line.get(), FakeMeasure), 10, 18, 28, 14);
    EXPECT_FLOAT_EQ(WordAt(line.get(), 0)->m_layout.siz.sy, 12);
    EXPECT_FLOAT_EQ(WordAt(line.get(), 0)->m_layout.siz.sx, 8);  // width stays
}

TEST(LayoutGeometryTest, ReCalculateEdgeCases) {
    CTextLine empty(CTextBase::emLine);
    empty.m_layout = Rect(5, 5, 5, 5);
    // A line without words yields a zero rectangle, not the one it held before.
    ExpectRect(ReCalculateTextLayout(&empty, FakeMeasure), 0, 0, 0, 0);
    // The first list holds the row edges (y), the second the column edges (x), so the table lies
    // at x 20, y 10 and is 60 by 40.
    CLogicTable table({10, 50}, {20, 80});
    ExpectRect(ReCalculateTextLayout(&table, FakeMeasure), 20, 10, 60, 40);
    std::unique_ptr<CTextLine> line(Line({Word(L"ab", 10, 20, 8, 3, 10)}));
    // Without a callback the heights in the words are kept and only the union is taken.
    ExpectRect(ReCalculateTextLayout(line.get(), nullptr), 10, 20, 8, 3);
    EXPECT_FLOAT_EQ(WordAt(line.get(), 0)->m_layout.siz.sy, 3);
}

TEST(LayoutGeometryTest, ReCalculateEmptyFirstChildSeedsButLaterOneIsIgnored) {
    std::unique_ptr<CTextLine> block(Node(CTextBase::emBlock, {Line({Word(L"ab", 10, 20, 8, 12, 10)})}));
    block->m_lstChildren.push_back(new CTextLine(CTextBase::emLine));
    ExpectRect(ReCalculateTextLayout(block.get(), FakeMeasure), 10, 20, 8, 12);
    block->m_lstChildren.push_front(new CTextLine(CTextBase::emLine));
    // A fresh line's zero rectangle stretches the result to the origin.
    ExpectRect(ReCalculateTextLayout(block.get(), FakeMeasure), 0, 0, 18, 32);
}

TEST(LayoutGeometryTest, SetLayoutOffsetMovesWords) {
    std::unique_ptr<CTextLine> block(
        Node(CTextBase::emBlock, {Line({Word(L"a", 10, 20, 5, 5)}), Line({Word(L"b", 10, 30, 5, 5)})}));
    // The words cover (10, 20) to (15, 35); moved by (2, -3), that becomes (12, 17) with the size
    // unchanged.
    ExpectRect(SetLayoutOffset(block.get(), 2, -3), 12, 17, 5, 15);
    ExpectRect(WordAt(Child(block.get(), 1), 0)->m_layout, 12, 27, 5, 5);
    CTextLine empty(CTextBase::emLine);
    empty.m_layout = Rect(5, 5, 5, 5);
    ExpectRect(SetLayoutOffset(&empty, 1, 1), 0, 0, 0, 0);
}

// With 5 for both arguments, tops go down by 5 and heights shrink by 5, so bottoms stay. Word b
// goes from 22 with height 10 to 27 with height 5, ending at 32 both times.
TEST(LayoutGeometryTest, ModifyFlowLayoutKeepsBottoms) {
    std::unique_ptr<CTextLine> flow(CapturedFlow({Word(L"a", 10, 20, 5, 12), Word(L"b", 20, 22, 5, 10)}));
    modifyFlowLayout(flow.get(), 5, 5);
    ExpectRect(flow->m_layout, 10, 25, 15, 7);
    CTextLine* line = Child(Child(flow.get(), 0), 0);
    ExpectRect(line->m_layout, 10, 25, 15, 7);
    ExpectRect(WordAt(line, 1)->m_layout, 20, 27, 5, 5);
}

TEST(LayoutGeometryTest, CombineSubRectLineWithoutWordsKeepsItsRect) {
    CTextLine empty(CTextBase::emLine);
    empty.m_layout = Rect(5, 5, 5, 5);
    // The width of -1 marks "no rectangle", which sets it apart from a real rectangle of zero
    // size. The line's own rectangle is not overwritten.
    ExpectRect(CombineSubRect(&empty), 0, 0, -1, 0);
    ExpectRect(empty.m_layout, 5, 5, 5, 5);
}

TEST(LayoutGeometryTest, CombineSubRectTables) {
    // A table after an empty first line replaces the no-rectangle seed ...
    auto* block = new CTextLine(CTextBase::emBlock);
    block->m_lstChildren.push_back(new CTextLine(CTextBase::emLine));
    block->m_lstChildren.push_back(new CLogicTable({100, 150}, {50, 300}));
    std::unique_ptr<CTextLine> owner(block);
    ExpectRect(CombineSubRect(block), 50, 100, 250, 50);
    // ... and is united with a real one.
    block->m_lstChildren.push_front(Line({Word(L"a", 60, 40, 10, 10)}));
    // The order is now line, empty line, table. The line gives a real rectangle from y 40, the
    // table reaches to 150 and spans x 50 to 300, and the empty line between them changes nothing.
    ExpectRect(CombineSubRect(block), 50, 40, 250, 110);
}

// Unlike a table, a line is united with the seed of an empty first line, so the seed's origin (0,
// 0) becomes the top left corner and the result reaches to (70, 50).
TEST(LayoutGeometryTest, CombineSubRectNoRectSeedPullsToOrigin) {
    auto* block = new CTextLine(CTextBase::emBlock);
    std::unique_ptr<CTextLine> owner(block);
    block->m_lstChildren.push_back(new CTextLine(CTextBase::emLine));
    block->m_lstChildren.push_back(Line({Word(L"a", 60, 40, 10, 10)}));
    ExpectRect(CombineSubRect(block), 0, 0, 70, 50);
}

namespace {

// Compares the bytes of the four floats, so a last-bit difference or a zero of the other sign
// counts. Comparing member by member keeps anything else in CLayout out of it.
bool SameBits(const CLayout& a, const CLayout& b) {
    return std::memcmp(&a.pos.x, &b.pos.x, sizeof(float)) == 0 && std::memcmp(&a.pos.y, &b.pos.y, sizeof(float)) == 0 &&
           std::memcmp(&a.siz.sx, &b.siz.sx, sizeof(float)) == 0 && std::memcmp(&a.siz.sy, &b.siz.sy, sizeof(float)) == 0;
}

// Blocks whose rectangles a recomputation from a known part must give as a
// whole one does: words stacked at one point, equal tops, a line inside
// another, a nested block, an empty first line (the no-rectangle seed),
// tables first, between and after an empty line, a negative height.
std::vector<CTextLine* (*)()> CombineCases() {
    // Makers rather than finished trees, because combining writes rectangles into the tree, and
    // the tests need a fresh identical one for each split point or known child.
    return {
        [] {
            return Node(CTextBase::emBlock, {Line({Word(L"w0", 0, 0, 0, 0)}), Line({Word(L"w1", 0, 0, 0, 0)}),
                                             Line({Word(L"w2", 0, 0, 0, 0)}), Line({Word(L"w3", 0, 0, 0, 0)})});
        },
        [] {
            return Node(CTextBase::emBlock, {Line({Word(L"a", 72, 100, 10, 10)}), Line({Word(L"b", 60, 100, 30, 10)}),
                                             Line({Word(L"c", 72, 100, 10, 12)})});
        },
        [] {
            return Node(CTextBase::emBlock,
                        {Line({Word(L"outer", 50, 50, 200, 40)}), Line({Word(L"inner", 60, 60, 20, 5)}),
                         Node(CTextBase::emBlock, {Line({Word(L"deep", 70, 70, 5, 5)}), Line({Word(L"er", 65.5f, 71, 1, 1)})}),
                         Line({Word(L"x", 0.1f, 300.3f, 0.7f, 9.9f)})});
        },
        [] {
            auto* block = Node(CTextBase::emBlock, {Line({Word(L"a", 60, 40, 10, 10)}), Line({Word(L"b", 90, 80, 5, 5)})});
            block->m_lstChildren.push_front(new CTextLine(CTextBase::emLine));
            return block;
        },
        [] {
            auto* block = new CTextLine(CTextBase::emBlock);
            block->m_lstChildren.push_back(new CLogicTable({100, 150}, {50, 300}));
            block->m_lstChildren.push_back(new CTextLine(CTextBase::emLine));
            block->m_lstChildren.push_back(Line({Word(L"a", 60, 40, 10, 10)}));
            block->m_lstChildren.push_back(new CLogicTable({10, 20}, {5, 6}));
            return block;
        },
        [] {
            auto* block = new CTextLine(CTextBase::emBlock);
            block->m_lstChildren.push_back(new CTextLine(CTextBase::emLine));
            block->m_lstChildren.push_back(new CLogicTable({100, 150}, {50, 300}));
            block->m_lstChildren.push_back(Line({Word(L"a", 60, 200, 10, -4)}));
            block->m_lstChildren.push_back(new CTextLine(CTextBase::emLine));
            // Near 1e7 neighbouring floats are 1 apart, so adding the width of 0.001 to x is lost
            // in rounding. The result then depends on how the edges are computed, which the
            // bitwise comparison notices.
            block->m_lstChildren.push_back(Line({Word(L"b", 1e7f, 3, 1e-3f, 1)}));
            return block;
        },
    };
}

}  // namespace

TEST(LayoutGeometryTest, CombineSubRectAfterAPrefixGivesTheWholeRecomputation) {
    int index = 0;
    for (auto make : CombineCases()) {
        std::unique_ptr<CTextLine> whole(make());
        const CLayout expected = CombineSubRect(whole.get());
        const size_t count = whole->m_lstChildren.size();
        // Starts at 1 because the prefix must hold a child for std::prev below to point at.
        for (size_t known = 1; known < count; ++known) {
            std::unique_ptr<CTextLine> grown(make());
            // Combine the first children alone, then append the others.
            std::list<CTextBase*> later;
            auto cut = std::next(grown->m_lstChildren.begin(), static_cast<long>(known));
            later.splice(later.end(), grown->m_lstChildren, cut, grown->m_lstChildren.end());
            const CLayout prefix = CombineSubRect(grown.get());
            // Taken while the list holds only the prefix, so it names the last known child.
            // Splicing the others back keeps std::list iterators valid, and CombineSubRectAfter
            // carries on behind it.
            auto last = std::prev(grown->m_lstChildren.end());
            grown->m_lstChildren.splice(grown->m_lstChildren.end(), later);
            const CLayout got = CombineSubRectAfter(grown.get(), last, prefix);
            EXPECT_EQ(TreeDump(grown.get()), TreeDump(whole.get())) << "case " << index << " after " << known;
            EXPECT_TRUE(SameBits(got, expected)) << "case " << index << " after " << known;
        }
        ++index;
    }
}

TEST(LayoutGeometryTest, CombineSubRectKnowingAChildGivesTheWholeRecomputation) {
    int index = 0;
    for (auto make : CombineCases()) {
        std::unique_ptr<CTextLine> whole(make());
        CombineSubRect(whole.get());
        const size_t count = whole->m_lstChildren.size();
        for (size_t k = 0; k < count; ++k) {
            std::unique_ptr<CTextLine> tree(make());
            CTextLine* known = Child(tree.get(), static_cast<int>(k));
            // Only a child with something under it is ever known.
            if (known->m_lstChildren.empty() && known->m_lstTextWords.empty()) continue;
            // Combining the child alone first settles the rectangles beneath it and gives the one
            // handed over, so the parent's recomputation can rely on it. The tree dumps must then
            // match for a child in any position.
            const CLayout rect = CombineSubRect(known);
            CombineSubRectKnowing(tree.get(), known, rect);
            EXPECT_EQ(TreeDump(tree.get()), TreeDump(whole.get())) << "case " << index << " knowing " << k;
        }
        ++index;
    }
}
