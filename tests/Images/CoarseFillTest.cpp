// Our own scan converter for fills too heavy for the library's: it covers
// what the library's drawing of the same path at the same raster covers,
// nonzero and even-odd alike, keeps within its raster whatever the path's
// numbers, and draws nothing when the work passes its bound.
#include <cmath>
#include <cstdlib>
#include <string>

#include <gtest/gtest.h>

extern "C" {
#include <mupdf/fitz.h>
}

#include "Platform/CoarseFill.h"

namespace {

constexpr int kSide = 120;

// A gray raster of kSide x kSide, white.
fz_pixmap* White(fz_context* ctx) {
    fz_pixmap* pix = fz_new_pixmap(ctx, fz_device_gray(ctx), kSide, kSide, nullptr, 0);
    fz_clear_pixmap_with_value(ctx, pix, 255);
    return pix;
}

// The darkness of each pixel, 0 to 1, summed.
double Ink(fz_context* ctx, fz_pixmap* pix) {
    const unsigned char* s = fz_pixmap_samples(ctx, pix);
    double sum = 0;
    for (int y = 0; y < kSide; ++y)
        for (int x = 0; x < kSide; ++x) sum += (255 - s[y * fz_pixmap_stride(ctx, pix) + x]) / 255.0;
    return sum;
}

// The mean difference of a pixel between two rasters, 0 to 255.
double MeanApart(fz_context* ctx, fz_pixmap* a, fz_pixmap* b) {
    double sum = 0;
    for (int y = 0; y < kSide; ++y)
        for (int x = 0; x < kSide; ++x)
            sum += std::abs(fz_pixmap_samples(ctx, a)[y * fz_pixmap_stride(ctx, a) + x] -
                            fz_pixmap_samples(ctx, b)[y * fz_pixmap_stride(ctx, b) + x]);
    return sum / (kSide * kSide);
}

void Star(fz_context* ctx, fz_path* path, float cx, float cy, float r, int points, int step) {
    for (int i = 0; i <= points; ++i) {
        const double a = 2 * 3.14159265358979 * ((i * step) % points) / points;
        const float x = cx + r * static_cast<float>(std::cos(a)), y = cy + r * static_cast<float>(std::sin(a));
        if (i == 0)
            fz_moveto(ctx, path, x, y);
        else
            fz_lineto(ctx, path, x, y);
    }
    fz_closepath(ctx, path);
}

// A square of fractional corners, a circle of curves, a five-pointed star
// and a ring (two circles, the inner one running the same way) whose middle
// nonzero fills and even-odd leaves out, and a star of many crossings.
enum class EShape { Square, Circle, Star, Ring, Crossings };

fz_path* Shape(fz_context* ctx, EShape shape) {
    fz_path* path = fz_new_path(ctx);
    const float k = 0.5523f;  // a quarter circle's control points
    auto circle = [&](float cx, float cy, float r) {
        fz_moveto(ctx, path, cx + r, cy);
        fz_curveto(ctx, path, cx + r, cy + k * r, cx + k * r, cy + r, cx, cy + r);
        fz_curveto(ctx, path, cx - k * r, cy + r, cx - r, cy + k * r, cx - r, cy);
        fz_curveto(ctx, path, cx - r, cy - k * r, cx - k * r, cy - r, cx, cy - r);
        fz_curveto(ctx, path, cx + k * r, cy - r, cx + r, cy - k * r, cx + r, cy);
        fz_closepath(ctx, path);
    };
    switch (shape) {
        case EShape::Square: fz_rectto(ctx, path, 10.3f, 20.6f, 97.5f, 101.2f); break;
        case EShape::Circle: circle(60, 60, 47.3f); break;
        case EShape::Star: Star(ctx, path, 60, 60, 50, 5, 2); break;
        case EShape::Ring:
            circle(60, 60, 50);
            circle(60, 60, 25);
            break;
        case EShape::Crossings: Star(ctx, path, 60, 60, 55, 301, 150); break;
    }
    return path;
}

}  // namespace

TEST(CCoarseFillTest, CoversWhatTheLibraryCovers) {
    fz_context* ctx = fz_new_context(nullptr, nullptr, FZ_STORE_DEFAULT);
    // apart: the mean difference of a pixel, 0 to 255, allowed by sampling
    // each pixel 16 times where the library does 255 times; slivers thinner
    // than a sample, as many crossings make, differ most.
    const struct {
        EShape shape;
        int evenOdd;
        double apart;
        const char* name;
    } cases[] = {{EShape::Square, 0, 1, "square"},
                 {EShape::Circle, 0, 2, "circle"},
                 {EShape::Star, 0, 1, "star nonzero"},
                 {EShape::Star, 1, 1, "star even-odd"},
                 {EShape::Ring, 0, 2, "ring nonzero"},
                 {EShape::Ring, 1, 2, "ring even-odd"},
                 {EShape::Crossings, 0, 10, "many crossings nonzero"},
                 {EShape::Crossings, 1, 10, "many crossings even-odd"}};
    for (const auto& c : cases) {
        fz_path* path = Shape(ctx, c.shape);
        // Turned a little and scaled, as a glyph's matrix may be.
        const fz_matrix ctm = fz_concat(fz_translate(-60, -60),
                                        fz_concat(fz_rotate(7), fz_concat(fz_scale(0.9f, 0.95f), fz_translate(60, 60))));
        fz_pixmap* ours = White(ctx);
        fz_pixmap* library = White(ctx);
        EXPECT_TRUE(nsPlatform::FillCoarse(ctx, ours, path, c.evenOdd, ctm, 1e12)) << c.name;
        fz_device* dev = fz_new_draw_device(ctx, fz_identity, library);
        const float black = 0;
        fz_fill_path(ctx, dev, path, c.evenOdd, ctm, fz_device_gray(ctx), &black, 1, fz_default_color_params);
        fz_close_device(ctx, dev);
        fz_drop_device(ctx, dev);
        const double want = Ink(ctx, library);
        EXPECT_GT(want, 500) << c.name;
        EXPECT_NEAR(Ink(ctx, ours), want, want * 0.01) << c.name;
        EXPECT_LE(MeanApart(ctx, ours, library), c.apart) << c.name;
        fz_drop_pixmap(ctx, library);
        fz_drop_pixmap(ctx, ours);
        fz_drop_path(ctx, path);
    }
    fz_drop_context(ctx);
}

// The ring's middle and the even-odd star's centre are empty, the nonzero
// ones full.
TEST(CCoarseFillTest, WindingRuleDecidesWhatOverlapsShow) {
    fz_context* ctx = fz_new_context(nullptr, nullptr, FZ_STORE_DEFAULT);
    for (EShape shape : {EShape::Ring, EShape::Star})
        for (int evenOdd : {0, 1}) {
            fz_path* path = Shape(ctx, shape);
            fz_pixmap* pix = White(ctx);
            ASSERT_TRUE(nsPlatform::FillCoarse(ctx, pix, path, evenOdd, fz_identity, 1e12));
            const unsigned char centre = fz_pixmap_samples(ctx, pix)[60 * fz_pixmap_stride(ctx, pix) + 60];
            EXPECT_EQ(evenOdd ? 255 : 0, centre) << static_cast<int>(shape) << " " << evenOdd;
            fz_drop_pixmap(ctx, pix);
            fz_drop_path(ctx, path);
        }
    fz_drop_context(ctx);
}

// Points far past the raster, and past what an int or a float holds once
// scaled: the raster's part of the fill is drawn, nothing outside it is
// touched (the sanitizers watch every conversion).
TEST(CCoarseFillTest, PathFarPastTheRasterFillsWhatIsWithinIt) {
    fz_context* ctx = fz_new_context(nullptr, nullptr, FZ_STORE_DEFAULT);
    const struct {
        float x0, y0, x1, y1;
        fz_matrix ctm;
    } cases[] = {{-1e30f, -1e30f, 1e30f, 1e30f, fz_identity},
                 {-1e6f, -1e6f, 1e6f, 1e6f, fz_scale(1e30f, 1e30f)},
                 {-5, -5, 1e9f, 1e9f, fz_identity}};
    for (const auto& c : cases) {
        fz_path* path = fz_new_path(ctx);
        fz_moveto(ctx, path, c.x0, c.y0);
        fz_lineto(ctx, path, c.x1, c.y0);
        fz_curveto(ctx, path, c.x1, c.y1, c.x1, c.y1, c.x1, c.y1);
        fz_lineto(ctx, path, c.x0, c.y1);
        fz_closepath(ctx, path);
        fz_pixmap* pix = White(ctx);
        nsPlatform::FillCoarse(ctx, pix, path, 0, c.ctm, 1e12);
        EXPECT_NEAR(Ink(ctx, pix), kSide * kSide, 1) << c.x1;
        fz_drop_pixmap(ctx, pix);
        fz_drop_path(ctx, path);
    }
    fz_drop_context(ctx);
}

// Work past the bound, measured once the path is flattened: nothing drawn.
// The same path within its bound is drawn.
TEST(CCoarseFillTest, DrawsNothingPastItsBound) {
    fz_context* ctx = fz_new_context(nullptr, nullptr, FZ_STORE_DEFAULT);
    fz_path* path = Shape(ctx, EShape::Crossings);
    fz_pixmap* pix = White(ctx);
    EXPECT_FALSE(nsPlatform::FillCoarse(ctx, pix, path, 0, fz_identity, 1e4));
    EXPECT_EQ(0, Ink(ctx, pix));
    EXPECT_TRUE(nsPlatform::FillCoarse(ctx, pix, path, 0, fz_identity, 1e8));
    EXPECT_GT(Ink(ctx, pix), 1000);
    fz_drop_pixmap(ctx, pix);
    fz_drop_path(ctx, path);
    fz_drop_context(ctx);
}
