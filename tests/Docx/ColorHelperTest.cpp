/*
 * Checks how CColorHelper turns RGB values into highlight colour names, first with a table of
 * samples, then with extreme input and the edge of IsInRGBArea.
 */
#include <gtest/gtest.h>

#include <limits>

#include "DocxLib/DocxGenerate/BlockWriter.h"

namespace {

TEST(CColorHelperTest, NamesHighlightColours) {
    struct Case {
        double r, g, b;
        const wchar_t* name;
    } cases[] = {
        {0, 0, 0, L"black"},        {30, 40, 20, L"black"},        {128, 128, 128, L"darkGray"},
        {150, 150, 150, L"darkGray"}, {200, 200, 200, L"lightGray"}, {245, 245, 245, L"yellow"},
        {255, 255, 0, L"yellow"},   {0, 0, 255, L"blue"},          {0, 0, 128, L"darkBlue"},
        {255, 0, 0, L"red"},        {128, 0, 0, L"darkRed"},       {0, 255, 255, L"cyan"},
        {0, 255, 0, L"green"},      {255, 0, 255, L"magenta"},     {128, 0, 128, L"darkMagenta"},
        {0, 128, 128, L"darkCyan"}, {0, 128, 0, L"darkGreen"},     {128, 128, 0, L"darkYellow"},
        {255.9, 0, 0, L"red"},      {40, 60, 40, L"darkCyan"},
    };
    CColorHelper helper;
    for (const Case& c : cases) {
        EXPECT_EQ(helper.GetColor(c.r, c.g, c.b), c.name) << c.r << "," << c.g << "," << c.b;
    }
}

TEST(CColorHelperTest, AcceptsAnyInput) {
    CColorHelper helper;
    const double nan = std::numeric_limits<double>::quiet_NaN();
    // Casting NaN or 1e300 straight to int is undefined in C++, so the helper has to settle such
    // values before any cast.
    EXPECT_EQ(helper.GetColor(nan, nan, nan), L"black");
    EXPECT_EQ(helper.GetColor(1e300, -1e300, 5), L"yellow");
    // 40.9 passes although it exceeds 40, while 41 fails; a plain comparison of doubles against 40
    // would break this.
    EXPECT_TRUE(helper.IsInRGBArea(40.9, 40, 0));
    EXPECT_FALSE(helper.IsInRGBArea(41, 40, 0));
}

}  // namespace
