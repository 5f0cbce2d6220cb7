#include "CaptureTestSupport.h"

#include "PdfLib/Capture/DrawCapture.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <unistd.h>

using namespace nsCapture;
using namespace nsCapture::nsDrawDetail;
using namespace nsCaptureTest;

namespace {

// The capture of one page of a fixture, with the records in vectors.
class CPageRecords {
public:
    CPageRecords(const char* fixture, int page, int drawText = 0)
        : m_doc(fixture), m_capture(m_doc.ctx(), m_doc.doc()), m_result(m_doc.ctx())
    {
        CCaptureOptions options;
        options.drawText = drawText;
        rc = m_capture.CapturePage(page - 1, options, m_result);
        for (fz_graphic* g = m_result.graphic_list; g; g = g->next)
            graphics.push_back(g);
        for (cd_image* i = m_result.image_list; i; i = i->next)
            images.push_back(i);
    }

    static std::vector<const fz_line*> Lines(const fz_graphic* g)
    {
        std::vector<const fz_line*> out;
        for (const fz_line* l = g->lines; l; l = l->next)
            out.push_back(l);
        return out;
    }

    fz_pixmap* raster() { return m_result.Raster(); }
    fz_context* ctx() const { return m_doc.ctx(); }
    CDocumentCapture& capture() { return m_capture; }
    CPageCaptureResult& result() { return m_result; }

    int rc = 0;
    std::vector<fz_graphic*> graphics;
    std::vector<cd_image*> images;

private:
    CFixtureDoc m_doc;
    CDocumentCapture m_capture;
    CPageCaptureResult m_result;
};

bool AllWhite(fz_context* ctx, fz_pixmap* pix)
{
    const unsigned char* s = fz_pixmap_samples(ctx, pix);
    size_t n = static_cast<size_t>(fz_pixmap_stride(ctx, pix)) * fz_pixmap_height(ctx, pix);
    for (size_t i = 0; i < n; ++i)
        if (s[i] != 255)
            return false;
    return true;
}

void ExpectBox(const int* box, int x0, int y0, int x1, int y1)
{
    EXPECT_EQ(box[0], x0);
    EXPECT_EQ(box[1], y0);
    EXPECT_EQ(box[2], x1);
    EXPECT_EQ(box[3], y1);
}

}  // namespace

TEST(CDrawCaptureTest, BlendsColoursWithWhiteExactly)
{
    // Opaque colours come through unchanged: no byte truncation on the way.
    EXPECT_EQ(BlendWithWhite(0, 1), 0);
    EXPECT_EQ(BlendWithWhite(1, 1), 1);
    EXPECT_EQ(BlendWithWhite(0.5f, 1), 0.5);
    EXPECT_EQ(BlendWithWhite(0, 0), 1);
    EXPECT_DOUBLE_EQ(BlendWithWhite(0.25f, 0.5f), 0.625);
    // Out of range and NaN are clamped.
    EXPECT_EQ(BlendWithWhite(2, 1), 1);
    EXPECT_EQ(BlendWithWhite(std::nanf(""), 1), 0);
    EXPECT_EQ(BlendWithWhite(0, -1), 1);
}

TEST(CDrawCaptureTest, HairlinesAreOnePixelWide)
{
    fz_matrix m = fz_scale(120.0f / 72, 120.0f / 72);
    EXPECT_NEAR(StrokeWidth(0, m), 0.6f, 1e-5);
    EXPECT_FLOAT_EQ(StrokeWidth(2, m), 2);
    EXPECT_FLOAT_EQ(StrokeWidth(0, fz_scale(0, 0)), 0);
}

TEST(CDrawCaptureTest, StrokeWidthIsScaledByTheTransform)
{
    // Device pixels at 120 dpi, 0.6 pt each.
    const float pointsPerPixel = 72.0f / 120;
    const fz_matrix device = fz_scale(120.0f / 72, 120.0f / 72);
    struct Case {
        fz_matrix user;  // the page's own transform before the rule is drawn
        float lineWidth;
        float points;
    } cases[] = {
        {fz_identity, 2, 2},                       // an unscaled page
        {fz_scale(0.1f, 0.1f), 3.98f, 0.398f},     // Ghostscript's tenths of a point
        {fz_scale(2, 2), 1.5f, 3},                 // an enlarged figure
        {fz_rotate(90), 1, 1},                     // a turn keeps the width
        {fz_scale(0.1f, 0.1f), 0, 0.6f},           // a hairline stays one pixel wide
    };
    for (const Case& c : cases) {
        EXPECT_NEAR(StrokeWidthInPoints(c.lineWidth, fz_concat(c.user, device), pointsPerPixel), c.points, 1e-4)
            << c.lineWidth;
    }
}

TEST(CDrawCaptureTest, ClassifiesDashLists)
{
    struct Case {
        std::vector<float> dashes;
        int kind;
    };
    const Case cases[] = {
        {{}, 0},      {{3}, 3},          {{1}, 2},    {{9}, 4},       {{6, 2}, 1},
        {{2, 2}, 2},  {{2, 1, 2, 1}, 2}, {{4, 1, 4}, 3}, {{1, 1, 1, 1, 1}, 3}, {{1, 1, 1, 1, 1, 1, 1, 1}, 0},
        {{0.005f}, 0}, {{0.2f}, 0},      {{0.0005f, 0.5f}, 2}, {{2, 10}, 2},
    };
    fz_matrix m = fz_scale(120.0f / 72, -120.0f / 72);
    for (const Case& c : cases)
        EXPECT_EQ(DashKind(c.dashes.data(), static_cast<int>(c.dashes.size()), m), c.kind)
            << "dash list of " << c.dashes.size() << " starting " << (c.dashes.empty() ? 0 : c.dashes[0]);
}

// A filled shape under a clip: what lies outside the clip's box is cut
// away; a shape inside it, or reaching past it by float rounding, stays.
TEST(CDrawCaptureTest, FillIsCutToTheClipBox)
{
    struct Case {
        std::vector<std::pair<float, float>> points;  // a closed polygon
        float clip[4];
        bool kept;
        float box[4];  // the shape's extent afterwards
        size_t sides;
    } cases[] = {
        // A page-size fill clipped to a cell is the cell.
        {{{0, 0}, {612, 0}, {612, 792}, {0, 792}}, {72, 100, 232, 124}, true, {72, 100, 232, 124}, 4},
        // A cell fill that is the clip stays as it is.
        {{{72, 100}, {232, 100}, {232, 124}, {72, 124}}, {72, 100.02f, 232.01f, 124}, true, {72, 100, 232, 124}, 4},
        // A triangle across the clip's right edge keeps its slanted side.
        {{{0, 0}, {100, 0}, {0, 100}}, {0, 0, 50, 100}, true, {0, 0, 50, 100}, 4},
        // A fill wholly outside the clip paints nothing.
        {{{0, 0}, {10, 0}, {10, 10}, {0, 10}}, {20, 20, 30, 30}, false, {0, 0, 0, 0}, 0},
    };
    for (const Case& c : cases) {
        fz_graphic* g = fz_new_graphic();
        g->filled = 1;
        for (size_t i = 0; i < c.points.size(); ++i) {
            fz_line* l = fz_new_line();
            const auto& a = c.points[i];
            const auto& b = c.points[(i + 1) % c.points.size()];
            l->p0[0] = l->c1[0] = l->c2[0] = a.first;
            l->p0[1] = l->c1[1] = l->c2[1] = a.second;
            l->p1[0] = b.first;
            l->p1[1] = b.second;
            fz_push_line(g, l);
        }
        EXPECT_EQ(ClipFillToBox(g, c.clip), c.kept) << c.clip[0];
        if (c.kept) {
            auto lines = CPageRecords::Lines(g);
            EXPECT_EQ(lines.size(), c.sides) << c.clip[0];
            float x0 = 1e9f, y0 = 1e9f, x1 = -1e9f, y1 = -1e9f;
            for (const fz_line* l : lines) {
                x0 = std::min({x0, l->p0[0], l->p1[0]});
                y0 = std::min({y0, l->p0[1], l->p1[1]});
                x1 = std::max({x1, l->p0[0], l->p1[0]});
                y1 = std::max({y1, l->p0[1], l->p1[1]});
            }
            EXPECT_NEAR(x0, c.box[0], 0.01) << c.clip[0];
            EXPECT_NEAR(y0, c.box[1], 0.01) << c.clip[0];
            EXPECT_NEAR(x1, c.box[2], 0.01) << c.clip[0];
            EXPECT_NEAR(y1, c.box[3], 0.01) << c.clip[0];
        }
        fz_free_graphic(g);
    }
}

// A stroked path under a clip: each run of it whose ink lies inside the
// clip's box is a shape of its own, cut where its ink leaves the box; a path
// inside the box (or on its edge, as a grid rule on the axes' side, or a
// table's rule on the page's edge) stays as it is, and one wholly outside
// paints nothing.
TEST(CDrawCaptureTest, StrokeIsCutToTheClipBox)
{
    struct Case {
        const char* name;
        std::vector<std::pair<float, float>> points;  // an open polyline
        std::vector<std::vector<std::pair<float, float>>> runs;  // the ends of each run's segments
    } cases[] = {
        {"polyline inside", {{20, 20}, {50, 60}, {80, 30}}, {{{20, 20}, {50, 60}, {80, 30}}}},
        {"rule on the box's bottom edge", {{10, 100}, {90, 100}}, {{{10, 100}, {90, 100}}}},
        {"rule within half its width below the box", {{10, 100.6f}, {90, 100.6f}}, {{{10, 100.6f}, {90, 100.6f}}}},
        {"rule past half its width below the box", {{10, 101}, {90, 101}}, {}},
        // Cut where its ink leaves the box: half the width of 1.5 past it.
        {"polyline leaving and coming back",
         {{0, 50}, {20, 50}, {50, 130}, {80, 50}},
         {{{9.25f, 50}, {20, 50}, {39.03f, 100.75f}}, {{60.97f, 100.75f}, {80, 50}}}},
        {"polyline outside", {{0, 0}, {5, 5}, {0, 9}}, {}},
    };
    const float box[4] = {10, 10, 90, 100};
    for (const Case& c : cases) {
        fz_graphic* g = fz_new_graphic();
        g->seq_num = 7;
        for (size_t i = 0; i + 1 < c.points.size(); ++i) {
            fz_line* l = fz_new_line();
            l->p0[0] = l->c1[0] = l->c2[0] = c.points[i].first;
            l->p0[1] = l->c1[1] = l->c2[1] = c.points[i].second;
            l->p1[0] = c.points[i + 1].first;
            l->p1[1] = c.points[i + 1].second;
            l->is_stroked = 1;
            l->width = 1.5f;
            l->rgb[2] = 200;
            fz_push_line(g, l);
        }
        fz_graphic* runs = ClipStrokeToBox(g, box);
        std::vector<fz_graphic*> got;
        for (fz_graphic* r = runs; r; r = r->next)
            got.push_back(r);
        ASSERT_EQ(got.size(), c.runs.size()) << c.name;
        if (c.runs.size() == 1 && c.runs[0] == c.points)
            EXPECT_EQ(runs, g) << c.name;
        for (size_t k = 0; k < got.size(); ++k) {
            auto lines = CPageRecords::Lines(got[k]);
            ASSERT_EQ(lines.size() + 1, c.runs[k].size()) << c.name << " run " << k;
            EXPECT_EQ(got[k]->seq_num, 7) << c.name;
            EXPECT_EQ(got[k]->filled, 0) << c.name;
            for (size_t i = 0; i < lines.size(); ++i) {
                EXPECT_NEAR(lines[i]->p0[0], c.runs[k][i].first, 0.1) << c.name << " run " << k << " point " << i;
                EXPECT_NEAR(lines[i]->p0[1], c.runs[k][i].second, 0.1) << c.name << " run " << k << " point " << i;
                EXPECT_NEAR(lines[i]->p1[0], c.runs[k][i + 1].first, 0.1) << c.name << " run " << k;
                EXPECT_NEAR(lines[i]->p1[1], c.runs[k][i + 1].second, 0.1) << c.name << " run " << k;
                EXPECT_EQ(lines[i]->is_stroked, 1) << c.name;
                EXPECT_FLOAT_EQ(lines[i]->width, 1.5f) << c.name;
                EXPECT_FLOAT_EQ(lines[i]->rgb[2], 200) << c.name;
            }
        }
        fz_free_graphic_list(runs);
    }
}

// A curve that the clip's box cuts keeps its part inside, in straight
// pieces that stay within the box.
TEST(CDrawCaptureTest, CurveIsCutToTheClipBoxInStraightPieces)
{
    fz_graphic* g = fz_new_graphic();
    fz_line* l = fz_new_line();
    l->p0[0] = 20;
    l->p0[1] = 90;
    l->c1[0] = 20;
    l->c1[1] = -50;
    l->c2[0] = 80;
    l->c2[1] = -50;
    l->p1[0] = 80;
    l->p1[1] = 90;
    l->is_curve = 1;
    l->is_stroked = 1;
    fz_push_line(g, l);
    const float box[4] = {10, 10, 90, 100};
    fz_graphic* runs = ClipStrokeToBox(g, box);
    std::vector<fz_graphic*> got;
    for (fz_graphic* r = runs; r; r = r->next)
        got.push_back(r);
    // The curve's top (y = -15) lies above the box: it leaves and comes back.
    ASSERT_EQ(got.size(), 2u);
    for (fz_graphic* r : got)
        for (const fz_line* piece : CPageRecords::Lines(r)) {
            EXPECT_EQ(piece->is_curve, 0);
            for (const float* p : {piece->p0, piece->p1}) {  // half the width of 1 past the box at most
                EXPECT_GE(p[1], 10 - 0.6);
                EXPECT_LE(p[1], 100 + 0.6);
            }
        }
    EXPECT_NEAR(CPageRecords::Lines(got[0]).front()->p0[1], 90, 0.01);
    EXPECT_NEAR(CPageRecords::Lines(got[1]).back()->p1[1], 90, 0.01);
    fz_free_graphic_list(runs);
}

TEST(CDrawCaptureTest, ThinFilledRectangleBecomesOneLineOnItsLowerEdge)
{
    CPageRecords p("paths.pdf", 1);
    ASSERT_EQ(p.rc, kCaptureOk);
    ASSERT_EQ(p.graphics.size(), 1u);
    const fz_graphic* g = p.graphics[0];
    EXPECT_EQ(g->filled, 0);
    EXPECT_EQ(g->closed, 0);
    auto lines = CPageRecords::Lines(g);
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_FLOAT_EQ(lines[0]->p0[1], 150);  // the larger y of 148..150
    EXPECT_FLOAT_EQ(lines[0]->p1[0], 150);
    EXPECT_FLOAT_EQ(lines[0]->width, 2);
    EXPECT_EQ(lines[0]->is_stroked, 1);
    EXPECT_FLOAT_EQ(lines[0]->rgb[2], 255);  // the fill colour
    ExpectBox(g->bbox, 50, 148, 150, 150);
}

TEST(CDrawCaptureTest, FillAndStrokeGivesLineStrokeAttributes)
{
    CPageRecords p("paths.pdf", 2);
    ASSERT_EQ(p.graphics.size(), 1u);
    auto lines = CPageRecords::Lines(p.graphics[0]);
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_FLOAT_EQ(lines[0]->rgb[0], 255);
    EXPECT_FLOAT_EQ(lines[0]->rgb[2], 0);
    EXPECT_FLOAT_EQ(lines[0]->width, 1.5f);
    EXPECT_EQ(lines[0]->dash_kind, 3);
}

TEST(CDrawCaptureTest, DashedStrokeOfThinRectangleIsSolidLineOfItsThickness)
{
    CPageRecords p("paths.pdf", 3);
    ASSERT_EQ(p.graphics.size(), 1u);
    auto lines = CPageRecords::Lines(p.graphics[0]);
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_FLOAT_EQ(lines[0]->width, 2);
    EXPECT_EQ(lines[0]->dash_kind, 0);
    EXPECT_FLOAT_EQ(lines[0]->rgb[0], 255);
}

TEST(CDrawCaptureTest, FilledOpenTriangleGetsClosingSegment)
{
    CPageRecords p("paths.pdf", 4);
    ASSERT_EQ(p.graphics.size(), 1u);
    const fz_graphic* g = p.graphics[0];
    EXPECT_EQ(g->filled, 1);
    EXPECT_EQ(g->closed, 0);
    auto lines = CPageRecords::Lines(g);
    ASSERT_EQ(lines.size(), 3u);
    EXPECT_FLOAT_EQ(lines[2]->p1[0], 10);
    EXPECT_FLOAT_EQ(lines[2]->p1[1], 240);
}

TEST(CDrawCaptureTest, FilledSingleLineIsNotFilled)
{
    CPageRecords p("paths.pdf", 5);
    ASSERT_EQ(p.graphics.size(), 1u);
    EXPECT_EQ(p.graphics[0]->filled, 0);
    EXPECT_EQ(CPageRecords::Lines(p.graphics[0]).size(), 1u);
}

// A fill closes every open subpath, not only the last: the first one's
// three segments get a fourth back to its start.
TEST(CDrawCaptureTest, EverySubpathIsClosedForFill)
{
    CPageRecords p("paths.pdf", 6);
    ASSERT_EQ(p.graphics.size(), 2u);
    auto first = CPageRecords::Lines(p.graphics[0]);
    ASSERT_EQ(first.size(), 4u);
    EXPECT_FLOAT_EQ(first[3]->p1[0], 10);
    EXPECT_FLOAT_EQ(first[3]->p1[1], 240);
    EXPECT_EQ(p.graphics[0]->filled, 1);
    EXPECT_EQ(CPageRecords::Lines(p.graphics[1]).size(), 3u);
    EXPECT_EQ(p.graphics[0]->seq_num, p.graphics[1]->seq_num);
}

// A move and one curve enclose an area: the fill closes it with a straight
// side and the shape stays filled.
TEST(CDrawCaptureTest, FillOfOneCurveIsClosedAndFilled)
{
    CPageRecords p("paths.pdf", 14);
    ASSERT_EQ(p.graphics.size(), 1u);
    EXPECT_EQ(p.graphics[0]->filled, 1);
    auto lines = CPageRecords::Lines(p.graphics[0]);
    ASSERT_EQ(lines.size(), 2u);
    EXPECT_EQ(lines[0]->is_curve, 1);
    EXPECT_EQ(lines[1]->is_curve, 0);
    EXPECT_FLOAT_EQ(lines[1]->p1[0], 10);
    EXPECT_FLOAT_EQ(lines[1]->p1[1], 240);
}

// A subpath inside another of the same fill is a hole by the even-odd
// rule, and by the nonzero rule when it runs the other way round: it joins
// the outline round it, its segments after the outline's, so that the
// writers draw both as one path, also when the hole came first (page 18).
// Otherwise it stays a shape of its own.
TEST(CDrawCaptureTest, HoleJoinsTheOutlineRoundIt)
{
    struct Case {
        int page;
        size_t shapes;
    } cases[] = {{15, 1}, {16, 2}, {17, 1}, {18, 1}};
    for (const Case& c : cases) {
        CPageRecords p("paths.pdf", c.page);
        ASSERT_EQ(p.graphics.size(), c.shapes) << c.page;
        auto lines = CPageRecords::Lines(p.graphics[0]);
        ASSERT_EQ(lines.size(), c.shapes == 1 ? 8u : 4u) << c.page;
        EXPECT_EQ(p.graphics[0]->filled, 1);
        if (c.shapes == 1) {
            // The outline first, then the hole, which starts where the
            // outline did not end, whichever came first in the path.
            EXPECT_FLOAT_EQ(lines[0]->p0[0], 10) << c.page;
            EXPECT_FALSE(lines[3]->p1[0] == lines[4]->p0[0] && lines[3]->p1[1] == lines[4]->p0[1]);
            EXPECT_FLOAT_EQ(lines[4]->p0[0], 30) << c.page;
            ExpectBox(p.graphics[0]->bbox, 9, 139, 110, 240);
        }
    }
}

TEST(CDrawCaptureTest, StrokeCompletesOnlyFirstShapeOfFilledPath)
{
    CPageRecords p("paths.pdf", 7);
    ASSERT_EQ(p.graphics.size(), 2u);
    for (const fz_line* l : CPageRecords::Lines(p.graphics[0]))
        EXPECT_EQ(l->is_stroked, 1);
    auto square = CPageRecords::Lines(p.graphics[1]);
    ASSERT_EQ(square.size(), 4u);  // the rectangle's close is its fourth segment
    for (const fz_line* l : square)
        EXPECT_EQ(l->is_stroked, 0);
}

TEST(CDrawCaptureTest, ZeroWidthStrokeIsOnePixelWide)
{
    CPageRecords p("paths.pdf", 8);
    ASSERT_EQ(p.graphics.size(), 1u);
    EXPECT_NEAR(p.graphics[0]->lines->width, 0.6f, 1e-5);
}

TEST(CDrawCaptureTest, VerticalLineBoxHasHalfWidthOnEachSide)
{
    CPageRecords p("paths.pdf", 9);
    ASSERT_EQ(p.graphics.size(), 1u);
    ExpectBox(p.graphics[0]->bbox, 99, 49, 100, 200);
}

TEST(CDrawCaptureTest, DashListsOfStrokesAreClassified)
{
    CPageRecords p("paths.pdf", 10);
    const int expected[] = {3, 2, 4, 1, 2, 2, 3, 0, 0};
    ASSERT_EQ(p.graphics.size(), 9u);
    for (size_t i = 0; i < 9; ++i)
        EXPECT_EQ(p.graphics[i]->lines->dash_kind, expected[i]) << "line " << i;
}

TEST(CDrawCaptureTest, ShapesBeyondThePageKeepTheirPoints)
{
    // The background far beyond the page is recorded whole for the page
    // model to reject; shapes past the edge keep their points for clamping.
    CPageRecords bg("paths.pdf", 11);
    ASSERT_EQ(bg.graphics.size(), 1u);
    EXPECT_LT(bg.graphics[0]->bbox[0], -100);
    EXPECT_GT(bg.graphics[0]->bbox[2] - bg.graphics[0]->bbox[0], 10000);
    CPageRecords edge("paths.pdf", 12);
    ASSERT_EQ(edge.graphics.size(), 2u);
    EXPECT_EQ(edge.graphics[0]->bbox[2], 230);
    EXPECT_EQ(CPageRecords::Lines(edge.graphics[1])[2]->is_curve, 1);
}

TEST(CDrawCaptureTest, PathOutsideItsClipIsNotRecorded)
{
    CPageRecords p("paths.pdf", 13);
    ASSERT_EQ(p.rc, kCaptureOk);
    EXPECT_TRUE(p.graphics.empty());
}

TEST(CDrawCaptureTest, DrawTextModeRecordsNothing)
{
    CPageRecords p("paths.pdf", 1, 1);
    EXPECT_TRUE(p.graphics.empty());
    CPageRecords i("images.pdf", 4, 1);
    EXPECT_TRUE(i.images.empty());
}

TEST(CDrawCaptureTest, TinyImageIsSkippedAndThinImageKept)
{
    CPageRecords p("images.pdf", 1);
    ASSERT_EQ(p.images.size(), 1u);
    EXPECT_FLOAT_EQ(p.images[0]->w, 1);
    EXPECT_FLOAT_EQ(p.images[0]->h, 50);
}

TEST(CDrawCaptureTest, ImagePastLeftEdgeStartsAtZero)
{
    CPageRecords p("images.pdf", 2);
    ASSERT_EQ(p.images.size(), 1u);
    EXPECT_EQ(p.images[0]->bbox[0], 0);
    EXPECT_NEAR(p.images[0]->w, 40 * 120.0 / 72 - 30, 0.01);
}

TEST(CDrawCaptureTest, RotatedImageAreaIsBoxOfTurnedSquare)
{
    CPageRecords p("images.pdf", 3);
    ASSERT_EQ(p.images.size(), 1u);
    // A 40-point square turned by 45 degrees spans 40 * sqrt(2) points.
    EXPECT_NEAR(p.images[0]->w, 56.5686 * 120 / 72, 0.05);
    EXPECT_NEAR(p.images[0]->h, 56.5686 * 120 / 72, 0.05);
}

TEST(CDrawCaptureTest, ShadingThroughClipRecordsClipBoxAndClippedAwayNothing)
{
    CPageRecords p("images.pdf", 4);
    ASSERT_EQ(p.images.size(), 1u);
    // Clip 20..80 points, 120 dpi, y from the top of the 200-point page.
    ExpectBox(p.images[0]->bbox, 33, 200, 134, 300);
}

TEST(CDrawCaptureTest, TilingPatternRecordsOneAreaAndPaintsCellText)
{
    CPageRecords p("images.pdf", 5);
    EXPECT_TRUE(p.graphics.empty());
    ASSERT_EQ(p.images.size(), 1u);
    ExpectBox(p.images[0]->bbox, 33, 166, 234, 300);
    EXPECT_EQ(g_drawText, 0);
    // The cell is painted, text included.
    ASSERT_NE(p.raster(), nullptr);
    EXPECT_FALSE(AllWhite(p.ctx(), p.raster()));
}

TEST(CDrawCaptureTest, NestedPatternRecordsOuterAreaOnlyAndCaptureResumes)
{
    CPageRecords p("images.pdf", 6);
    ASSERT_EQ(p.images.size(), 1u);
    ExpectBox(p.images[0]->bbox, 33, 133, 200, 300);
    // The path after the pattern is recorded again.
    ASSERT_EQ(p.graphics.size(), 1u);
    EXPECT_EQ(p.graphics[0]->bbox[0], 149);
}

TEST(CDrawCaptureTest, TileInDrawTextModeRecordsNothingAndKeepsMode)
{
    CPageRecords p("images.pdf", 5, 1);
    EXPECT_TRUE(p.images.empty());
    EXPECT_EQ(g_drawText, 1);
    EXPECT_EQ(g_drawTile, 0);
}

TEST(CDrawCaptureTest, ColourType3GlyphIsPaintedInCaptureMode)
{
    CPageRecords p("images.pdf", 7);
    ASSERT_NE(p.raster(), nullptr);
    EXPECT_FALSE(AllWhite(p.ctx(), p.raster()));
}

namespace {
// Writes the raster as PNG, reads it back and tells whether every pixel is white.
bool PngAllWhite(fz_context* ctx, fz_pixmap* raster)
{
    char path[] = "/tmp/folvane-capture-XXXXXX";
    int fd = mkstemp(path);
    if (fd < 0)
        return false;
    close(fd);
    bool white = false;
    fz_pixmap* back = nullptr;
    fz_image* image = nullptr;
    fz_var(back);
    fz_var(image);
    fz_try(ctx)
    {
        fz_save_pixmap_as_png(ctx, raster, path);
        image = fz_new_image_from_file(ctx, path);
        back = fz_get_pixmap_from_image(ctx, image, nullptr, nullptr, nullptr, nullptr);
    }
    fz_catch(ctx)
    {
        back = nullptr;
    }
    std::remove(path);
    if (back)
        white = AllWhite(ctx, back);
    fz_drop_pixmap(ctx, back);
    fz_drop_image(ctx, image);
    return white;
}
}  // namespace

TEST(CDrawCaptureTest, TextOnlyPageRastersWhiteInCaptureModeAndShowsTextInDrawTextMode)
{
    CPageRecords capture("text-only.pdf", 1);
    ASSERT_NE(capture.raster(), nullptr);
    EXPECT_EQ(fz_pixmap_width(capture.ctx(), capture.raster()), 334);
    EXPECT_TRUE(AllWhite(capture.ctx(), capture.raster()));
    EXPECT_TRUE(PngAllWhite(capture.ctx(), capture.raster()));
    EXPECT_TRUE(capture.graphics.empty());
    EXPECT_TRUE(capture.images.empty());

    CPageRecords drawn("text-only.pdf", 1, 1);
    ASSERT_NE(drawn.raster(), nullptr);
    EXPECT_FALSE(AllWhite(drawn.ctx(), drawn.raster()));
    EXPECT_FALSE(PngAllWhite(drawn.ctx(), drawn.raster()));
}
