/*
 * Checks the path text and the visibility decision that CShapePath derives from a CGraphicsLine.
 * Fill turns a short table of segments into heap-allocated CLineObject entries, so a case lists
 * only points and a curve flag. Points are absolute, while the expected paths are relative to the
 * box corner at (100, 200). The last test leaves the path text aside and varies fill colour, fill
 * flag, stroke alpha and the presence of segments.
 */
#include "IWorkLib/IWorkGenerate/ShapePath.h"

#include <gtest/gtest.h>

#include <vector>

using namespace nsPDFData;
using nsIWork::CShapePath;

namespace {

struct Seg {
    CPoint start, c1, c2, end;
    bool curve;
};

// A shape whose box starts at (100, 200); owns its segments.
void Fill(CGraphicsLine& shape, const std::vector<Seg>& segs) {
    // Paths are measured from this corner, so a point left of it turns negative: x = 99.5 is
    // written as -0.5.
    shape.m_layout.pos = {100, 200};
    for (const Seg& s : segs) {
        auto* line = new CLineObject;
        line->m_ptStart = s.start;
        line->m_ptCtrl1 = s.c1;
        line->m_ptCtrl2 = s.c2;
        line->m_ptEnd = s.end;
        line->m_bCurve = s.curve;
        line->m_color = CColor(0, 0, 0, 255);
        shape.m_vecLines.push_back(line);
    }
}

}  // namespace

TEST(CShapePathTest, WritesTheFourPathForms) {
    // Spacing is part of the expected text: a lone line ends without a blank, a lone curve with
    // one. The closed rectangle ends in Z and then moves to the start of its last segment, (100,
    // 250), written as 0 50.
    struct Case {
        std::vector<Seg> segs;
        const wchar_t* expected;
    } cases[] = {
        {{{{100, 200}, {}, {}, {300, 200}, false}}, L"M 0 0 L 200 0"},
        {{{{100, 200}, {110, 200}, {120, 205}, {130, 205}, true}}, L"M 0 0 C 10 0 20 5 30 5 "},
        {{{{100, 200}, {}, {}, {300, 200}, false},
          {{300, 200}, {}, {}, {300, 250}, false},
          {{300, 250}, {}, {}, {100, 250}, false},
          {{100, 250}, {}, {}, {100, 200}, false}},
         L"M 0 0 L 200 0  L 200 50  L 0 50  L 0 0 Z M 0 50"},
        {{{{100, 200}, {110, 200}, {120, 205}, {130, 205}, true}, {{130, 205}, {}, {}, {140, 205}, false}},
         L"M 0 0C 10 0 20 5 30 5  L 40 5 "},
        {{{{99.5f, 200}, {}, {}, {100, 201}, false}}, L"M -0.5 0 L 0 1"},
    };
    for (const Case& c : cases) {
        CGraphicsLine shape;
        Fill(shape, c.segs);
        EXPECT_EQ(CShapePath().GetGraphicsPath(shape), c.expected);
    }
}

// A plotted curve is an open stroke: no side back to its start. Filled,
// the same outline is closed, as the fill closes it.
TEST(CShapePathTest, OpenStrokeStaysOpen) {
    const std::vector<Seg> zigzag = {{{100, 200}, {}, {}, {150, 250}, false},
                                     {{150, 250}, {}, {}, {200, 200}, false},
                                     {{200, 200}, {}, {}, {250, 250}, false}};
    // fill keeps the default m_bFilled, which has to count as filled for the closing Z to appear.
    CGraphicsLine stroke, fill;
    Fill(stroke, zigzag);
    stroke.m_bFilled = false;
    EXPECT_EQ(CShapePath().GetGraphicsPath(stroke), L"M 0 0 L 50 50  L 100 0  L 150 50 ");
    Fill(fill, zigzag);
    EXPECT_EQ(CShapePath().GetGraphicsPath(fill), L"M 0 0 L 50 50  L 100 0  L 150 50 Z M 100 0");
}

TEST(CShapePathTest, WritesVisibleShapesOnly) {
    struct Case {
        CColor fill;
        bool filled;
        double strokeAlpha;
        bool segments, expected;
    } cases[] = {
        {{250, 250, 250, 255}, true, 0, true, true},    // light, not white
        {{250, 250, 251, 255}, true, 0, true, false},   // counts as white
        {{255, 255, 255, 255}, true, 255, true, true},  // white with an outline
        {{10, 10, 10, 0}, true, 0, true, false},        // fill without alpha
        {{10, 10, 10, 255}, false, 0, true, false},     // neither filled nor stroked
        {{10, 10, 10, 255}, true, 255, false, false},   // no segment: nothing to draw
    };
    for (const Case& c : cases) {
        CGraphicsLine shape;
        if (c.segments) Fill(shape, {{{100, 200}, {}, {}, {110, 200}, false}});
        // Replaces the alpha of 255 that Fill gave. Without segments the loop does nothing, so
        // strokeAlpha has no effect in the last case.
        for (CLineObject* line : shape.m_vecLines) line->m_color.a = c.strokeAlpha;
        shape.m_fillColor = c.fill;
        shape.m_bFilled = c.filled;
        EXPECT_EQ(CShapePath().IsShouldCreateGraphicObj(shape), c.expected) << c.fill.b;
    }
}
