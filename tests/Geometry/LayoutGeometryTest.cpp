#include <gtest/gtest.h>

#include <memory>

#include "tests/Support/PageBuilders.h"
#include "PdfLib/Geometry/LayoutGeometry.h"

using namespace nsPDFData;
using namespace filtertest;

namespace {

void ExpectRect(const CLayout& r, float x, float y, float w, float h) {
    EXPECT_FLOAT_EQ(r.pos.x, x);
    EXPECT_FLOAT_EQ(r.pos.y, y);
    EXPECT_FLOAT_EQ(r.siz.sx, w);
    EXPECT_FLOAT_EQ(r.siz.sy, h);
}

bool FailingMeasure(const std::wstring&, const std::wstring&, float, bool, bool, float&, float&) { return false; }

}  // namespace

TEST(LayoutGeometryTest, UnionAndCommonRect) {
    ExpectRect(UnionRect(Rect(10, 20, 30, 40), Rect(0, 50, 5, 20)), 0, 20, 40, 50);
    ExpectRect(CommonRect(Rect(0, 0, 10, 10), Rect(5, 5, 10, 10)), 5, 5, 5, 5);
    // Apart by 5 points: negative width, nothing clamped.
    EXPECT_FLOAT_EQ(CommonRect(Rect(0, 0, 10, 10), Rect(15, 0, 10, 10)).siz.sx, -5);
    ExpectRect(CommonRectOffset(Rect(0, 0, 10, 10), Rect(5, 5, 10, 10), 2), 5, 5, 7, 7);
}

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
    CLayout outer = Rect(10, 10, 100, 100);
    EXPECT_TRUE(ContainRectOffset(outer, Rect(8, 8, 104, 104), 2));
    EXPECT_FALSE(ContainRectOffset(outer, Rect(7.99f, 8, 104, 104), 2));
    EXPECT_FALSE(ContainRectOffset(outer, Rect(8, 7.99f, 104, 104), 2));
    EXPECT_FALSE(ContainRectOffset(outer, Rect(8, 8, 104.02f, 104), 2));
    EXPECT_FALSE(ContainRectOffset(outer, Rect(8, 8, 104, 104.02f), 2));
}

TEST(LayoutGeometryTest, ContainRectOffsetTwoArgumentsNeedsNinetyPercentHeight) {
    CLayout outer = Rect(0, 0, 100, 20);
    EXPECT_TRUE(ContainRectOffset(outer, Rect(10, 11, 50, 10)));    // 9 of 10 covered
    EXPECT_FALSE(ContainRectOffset(outer, Rect(10, 11.1f, 50, 10))); // 8.9 covered
    EXPECT_FALSE(ContainRectOffset(outer, Rect(-0.01f, 0, 50, 10))); // starts left of outer
    EXPECT_FALSE(ContainRectOffset(outer, Rect(60, 0, 40.01f, 10))); // ends right of outer
}

TEST(LayoutGeometryTest, PredicatesOrderByTheirKey) {
    std::unique_ptr<CTextWord> a(Word(L"a", 5, 30, 1, 1)), b(Word(L"b", 10, 20, 1, 1));
    EXPECT_TRUE(SortByXPos(a.get(), b.get()));
    EXPECT_FALSE(SortByXPos(b.get(), a.get()));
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
    EXPECT_EQ(MeasureCalls(), 2);
}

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
    CTextLine line;
    CalculateWordSize(&line, w, h, FakeMeasure);
    EXPECT_FLOAT_EQ(w, 0);
}

TEST(LayoutGeometryTest, FailedSpaceMeasurementPrintsFontAndFlags) {
    std::unique_ptr<CTextWord> word(Word(L"ab", 0, 0, 10, 10, 10));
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
    ExpectRect(ReCalculateTextLayout(line.get(), FakeMeasure), 10, 18, 28, 14);
    EXPECT_FLOAT_EQ(WordAt(line.get(), 0)->m_layout.siz.sy, 12);
    EXPECT_FLOAT_EQ(WordAt(line.get(), 0)->m_layout.siz.sx, 8);  // width stays
}

TEST(LayoutGeometryTest, ReCalculateEdgeCases) {
    CTextLine empty(CTextBase::emLine);
    empty.m_layout = Rect(5, 5, 5, 5);
    ExpectRect(ReCalculateTextLayout(&empty, FakeMeasure), 0, 0, 0, 0);
    CLogicTable table({10, 50}, {20, 80});
    ExpectRect(ReCalculateTextLayout(&table, FakeMeasure), 20, 10, 60, 40);
    std::unique_ptr<CTextLine> line(Line({Word(L"ab", 10, 20, 8, 3, 10)}));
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
    ExpectRect(SetLayoutOffset(block.get(), 2, -3), 12, 17, 5, 15);
    ExpectRect(WordAt(Child(block.get(), 1), 0)->m_layout, 12, 27, 5, 5);
    CTextLine empty(CTextBase::emLine);
    empty.m_layout = Rect(5, 5, 5, 5);
    ExpectRect(SetLayoutOffset(&empty, 1, 1), 0, 0, 0, 0);
}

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
    ExpectRect(CombineSubRect(block), 50, 40, 250, 110);
}

TEST(LayoutGeometryTest, CombineSubRectNoRectSeedPullsToOrigin) {
    auto* block = new CTextLine(CTextBase::emBlock);
    std::unique_ptr<CTextLine> owner(block);
    block->m_lstChildren.push_back(new CTextLine(CTextBase::emLine));
    block->m_lstChildren.push_back(Line({Word(L"a", 60, 40, 10, 10)}));
    ExpectRect(CombineSubRect(block), 0, 0, 70, 50);
}
