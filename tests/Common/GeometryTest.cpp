#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "Common/CommonFunction.h"

using nsPDFData::CMatrix;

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
