#include "Common/DashPattern.h"

#include <gtest/gtest.h>

using namespace nsPDFData;

// TCPDF's five dash arrays on a 2-point line, and the dash classes alone.
TEST(CDashPatternTest, NearestPresetKeepsDotsDashesAndTheirOrder)
{
    struct Case {
        std::vector<float> dashes;
        float width;
        int dashClass;
        EDashPreset preset;
    } cases[] = {
        {{10, 10}, 2, 1, dpDash},
        {{2, 10}, 2, 2, dpDot},
        {{20, 10}, 2, 1, dpLongDash},
        {{10, 20, 5, 10}, 2, 3, dpDashDot},
        {{30, 10, 5, 10}, 2, 3, dpLongDashDot},
        {{30, 10, 2, 10, 2, 10}, 2, 3, dpLongDashDotDot},
        {{3, 1}, 1, 1, dpShortDash},
        {{}, 1, 0, dpSolid},
        {{}, 1, 2, dpDot},
    };
    for (const Case& c : cases)
        EXPECT_EQ(NearestDashPreset(c.dashes, c.width, c.dashClass), c.preset) << c.dashes.size() << " " << c.width;
    EXPECT_STREQ(VmlDashStyle(dpLongDashDot), L"longdashdot");
    EXPECT_STREQ(DrawingDashName(dpLongDashDot), L"lgDashDot");
    EXPECT_EQ(VmlDashStyle(dpSolid), nullptr);
}

// The pattern in line widths starts where the phase puts it.
TEST(CDashPatternTest, PatternInLineWidthsStartsAtThePhase)
{
    struct Case {
        std::vector<float> dashes;
        float phase;
        std::vector<float> widths;
    } cases[] = {
        {{10, 20, 5, 10}, 0, {5, 10, 2.5f, 5}},
        {{10, 10}, 4, {3, 5, 2, 0}},   // inside the dash: its rest, then the cut part
        {{10, 10}, 15, {5, 5}},        // inside the gap: from the next dash
        {{10, 10}, 20, {5, 5}},        // a whole round
        {{}, 0, {}},
    };
    for (const Case& c : cases) {
        const std::vector<float> got = DashInLineWidths(c.dashes, c.phase, 2);
        ASSERT_EQ(got.size(), c.widths.size()) << c.phase;
        for (size_t i = 0; i < got.size(); ++i) EXPECT_NEAR(got[i], c.widths[i], 1e-4) << c.phase << " " << i;
    }
}
