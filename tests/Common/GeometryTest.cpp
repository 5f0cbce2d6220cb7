#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "Common/CommonFunction.h"

using nsPDFData::CLayout;
using nsPDFData::CMatrix;

namespace {

// A text matrix in the page's y-down space, rising by degrees.
CMatrix TurnedBy(float degrees) {
    const float r = degrees / 180.0f * 3.14159265f;
    CMatrix m;
    m.a = std::cos(r);
    m.b = -std::sin(r);
    m.c = std::sin(r);
    m.d = std::cos(r);
    return m;
}

}  // namespace

TEST(GeometryTest, PoundsToTwips) {
    struct {
        float points;
        int twips;
    } cases[] = {
        {0.0f, 0},   {1.0f, 20},   {0.05f, 1},   {-0.05f, -1}, {12.35f, 247},
        {-1.0f, -20}, {-0.5f, -10}, {200.0f, 4000}, {0.0498f, 0}, {std::nanf(""), 0},
    };
    for (const auto& c : cases) EXPECT_EQ(POUNDS_TO_T(c.points), c.twips) << c.points;
    EXPECT_GT(POUNDS_TO_T(std::numeric_limits<float>::infinity()), 2000000000);
}

TEST(GeometryTest, RightAndBottomOfALayoutBox) {
    struct {
        CLayout box;
        float right, bottom;
    } cases[] = {
        {{{0, 0}, {0, 0}}, 0, 0},
        {{{10, 20}, {30, 40}}, 40, 60},
        {{{-5, -5}, {2, 3}}, -3, -2},
        {{{100, 50}, {-10, -20}}, 90, 30},  // a box turned inside out stays so
    };
    for (const auto& c : cases) {
        EXPECT_FLOAT_EQ(Right(c.box), c.right);
        EXPECT_FLOAT_EQ(Bottom(c.box), c.bottom);
    }
}

TEST(GeometryTest, FloatEquality) {
    EXPECT_TRUE(IsFloatEqual(1.5f, 1.5f));
    EXPECT_FALSE(IsFloatEqual(1.0f, std::nextafter(1.0f, 2.0f)));
    EXPECT_TRUE(IsFloatEqual(0.0f, 1e-14f));
}

TEST(GeometryTest, MatrixRotationAtQuarterAngles) {
    struct {
        CMatrix m;
        float angle;
    } cases[] = {
        {{1, 0, 0, 1, 5, 5}, 0.0f},
        {{0, 1, -1, 0, 5, 5}, 1.5707964f},
        {{-1, 0, 0, -1, 5, 5}, 3.1415927f},
        {{0, -1, 1, 0, 5, 5}, 4.712389f},
        {{12, 0, 0, 12, 0, 0}, 0.0f},
    };
    for (const auto& c : cases) {
        float angle = -1;
        getMatrixRotateValue(c.m, angle);
        EXPECT_NEAR(angle, c.angle, 1e-6) << c.m.a << " " << c.m.b;
    }
}

TEST(GeometryTest, DegenerateMatrixGivesZeroNotNaN) {
    const CMatrix degenerate[] = {{0, 0, 0, 0, 0, 0}, {0, 0, 0, 1, 0, 0}, {0, 1, 0, 0, 0, 0}};
    for (const CMatrix& m : degenerate) {
        float angle = -1;
        getMatrixRotateValue(m, angle);
        EXPECT_FALSE(std::isnan(angle));
        EXPECT_GE(angle, 0.0f);
        EXPECT_LT(angle, 6.2831855f);
    }
}

// A gap of up to kMostBlankParagraphs whole units reaches the writers as it
// is, so their paragraphs stay the same; a longer one is cut to that many
// units and its remainder under one unit.
TEST(GeometryTest, BlankGapsAreCappedAtTheMostParagraphs) {
    const float inf = std::numeric_limits<float>::infinity();
    struct {
        float gap, unit, capped;
    } cases[] = {
        {0, 10, 0},         {9.5f, 10, 9.5f},     {25, 10, 25},          {10009.5f, 10, 10009.5f},
        {-3, 10, -3},       {-1e8f, 10, -1e8f},   {10010, 10, 10000},    {100005, 10, 10005},
        {1e8f, 10, 10000},  {inf, 10, 10000},     {1e8f, 0, 1e8f},       {4000.5f, 2, 2000.5f},
    };
    for (const auto& c : cases) EXPECT_EQ(CappedBlankGap(c.gap, c.unit), c.capped) << c.gap << " / " << c.unit;
    EXPECT_TRUE(std::isnan(CappedBlankGap(std::nanf(""), 10)));
    EXPECT_EQ(TruncToInt(CappedBlankGap(1e30f, 10) / 10), kMostBlankParagraphs);
}

TEST(GeometryTest, SlantedTurnsStandTenDegreesFromEveryRightAngle) {
    struct {
        int degrees;
        bool slanted;
    } cases[] = {{0, false}, {9, false}, {10, true}, {45, true}, {80, true}, {81, false}, {90, false},
                 {135, true}, {180, false}, {305, true}, {351, false}, {-45, true}, {-5, false}};
    for (const auto& c : cases) EXPECT_EQ(IsSlantedTurn(c.degrees), c.slanted) << c.degrees;
    // Text matrices, in the page's y-down space: rising by 45 and 80
    // degrees, falling by 30, upright, read upward, upside down.
    struct {
        float degrees;
        bool slanted;
    } turns[] = {{45, true}, {80, true}, {-30, true}, {0, false}, {90, false}, {180, false}, {85, false}};
    for (const auto& t : turns) EXPECT_EQ(IsSlantedMatrix(TurnedBy(t.degrees)), t.slanted) << t.degrees;
}

TEST(GeometryTest, TextBoxPaintedBeforeEveryFlowWordStandsBehindThem) {
    auto word = [](int seq) {
        auto* w = new nsPDFData::CTextWord;
        w->m_seqNum = seq;
        return w;
    };
    auto flowOf = [](nsPDFData::CTextWord* w) {
        auto* line = new nsPDFData::CTextLine(nsPDFData::CTextBase::emLine);
        line->m_lstTextWords.push_back(w);
        auto* flow = new nsPDFData::CTextLine(nsPDFData::CTextBase::emFlow);
        flow->m_lstChildren.push_back(line);
        return flow;
    };
    nsPDFData::CTextPage page;
    page.m_lstTexts.push_back(flowOf(word(7)));
    page.m_lstTexts.push_back(flowOf(word(3)));
    nsPDFData::CTextBox box;
    EXPECT_FALSE(PaintedBeforeFlows(box, page));  // a box without text
    nsPDFData::CTextWord* watermark = word(2);
    box.m_pText = flowOf(watermark);
    EXPECT_TRUE(PaintedBeforeFlows(box, page));   // a watermark drawn first
    watermark->m_seqNum = 5;
    EXPECT_FALSE(PaintedBeforeFlows(box, page));  // painted among the text
    nsPDFData::CTextPage empty;
    EXPECT_FALSE(PaintedBeforeFlows(box, empty));
}

// A writer turns an upright box about its centre by the text's turn,
// clockwise on the page: text rising by 45 degrees turns by 315.
TEST(GeometryTest, TurnedBoxesTurnClockwiseAboutTheirCentre) {
    struct {
        float degrees;  // counter-clockwise, as the text rises
        int clockwise;
    } turns[] = {{45, 315}, {30, 330}, {29.9999f, 330}, {-30, 30}, {90, 270}, {0, 0}, {0.4f, 0}, {-0.4f, 0}};
    for (const auto& t : turns) EXPECT_EQ(ClockwiseTurnDegrees(TurnedBy(t.degrees)), t.clockwise) << t.degrees;
    CMatrix flat;
    flat.a = flat.b = flat.c = flat.d = 0;
    EXPECT_EQ(ClockwiseTurnDegrees(flat), 0);

    const CLayout widened = CentredOn(CLayout{{100, 200}, {400, 100}}, 480, 110);
    EXPECT_FLOAT_EQ(widened.pos.x, 60);
    EXPECT_FLOAT_EQ(widened.pos.y, 195);
    EXPECT_FLOAT_EQ(widened.siz.sx, 480);
    EXPECT_FLOAT_EQ(widened.siz.sy, 110);
}

// Only aslant text painted before the page's text stands behind it: an
// upright box (a drop capital) or a stamp painted last does not.
TEST(GeometryTest, AslantTextPaintedFirstStandsBehindTheText) {
    auto lineOf = [](int seq) {
        auto* w = new nsPDFData::CTextWord;
        w->m_seqNum = seq;
        auto* line = new nsPDFData::CTextLine(nsPDFData::CTextBase::emLine);
        line->m_lstTextWords.push_back(w);
        return line;
    };
    nsPDFData::CTextPage page;
    auto* flow = new nsPDFData::CTextLine(nsPDFData::CTextBase::emFlow);
    flow->m_lstChildren.push_back(lineOf(7));
    page.m_lstTexts.push_back(flow);
    struct {
        int seq;
        bool aslant, behind;
    } cases[] = {{2, true, true}, {9, true, false}, {2, false, false}, {9, false, false}};
    for (const auto& c : cases) {
        nsPDFData::CTextBox box;
        box.m_pText = lineOf(c.seq);
        if (c.aslant) box.m_matrix = TurnedBy(45);
        EXPECT_EQ(StandsBehindText(box, page), c.behind) << c.seq << (c.aslant ? " aslant" : " upright");
    }
}
