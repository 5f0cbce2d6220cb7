// The bounded drawing of paths, shadings and Type 3 glyphs: ordinary ones
// are drawn as the library draws them, a plot of fifty thousand points is
// drawn whole in every picture of the page, what is too heavy for what the
// page has left is drawn coarser (from a reserve once the budget is spent),
// only what cannot be drawn at all is left out, with a line on standard
// error, and a cancel of the job stops the drawing.
#include <cmath>
#include <string>

#include <gtest/gtest.h>

extern "C" {
#include <mupdf/fitz.h>
}

#include "Common/JobStop.h"
#include "Platform/DrawBudget.h"
#include "Platform/PageSource.h"
#include "Platform/RenderPage.h"

using nsPlatform::CDrawBudget;

namespace {

const std::string kFixtures = FOLVANE_IMAGE_FIXTURES;
const std::string kHostile = FOLVANE_HOSTILE_FIXTURES;

// The share of pixels that are not white.
double Inked(const nsPlatform::CRgbBitmap& b) {
    size_t inked = 0;
    for (size_t i = 0; i + 2 < b.pixels.size(); i += 3)
        if (b.pixels[i] != 255 || b.pixels[i + 1] != 255 || b.pixels[i + 2] != 255) ++inked;
    return b.pixels.empty() ? 0 : static_cast<double>(inked) * 3 / b.pixels.size();
}

double Inked(fz_context* ctx, fz_pixmap* pix) {
    const int w = fz_pixmap_width(ctx, pix), h = fz_pixmap_height(ctx, pix), n = fz_pixmap_components(ctx, pix);
    const unsigned char* s = fz_pixmap_samples(ctx, pix);
    size_t inked = 0;
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            const unsigned char* p = s + y * fz_pixmap_stride(ctx, pix) + x * n;
            if (p[0] != 255 || p[1] != 255 || p[2] != 255) ++inked;
        }
    return static_cast<double>(inked) / (static_cast<double>(w) * h);
}

// One page of a fixture drawn into an RGB pixmap at scale, through a bounded
// device with the given budget, or the library's own device when budget is
// null.
class CDrawn {
public:
    CDrawn(const std::string& file, float scale, CDrawBudget* budget) {
        m_ctx = fz_new_context(nullptr, nullptr, FZ_STORE_DEFAULT);
        fz_register_document_handlers(m_ctx);
        fz_document* doc = fz_open_document(m_ctx, file.c_str());
        fz_page* page = fz_load_page(m_ctx, doc, 0);
        const fz_matrix ctm = fz_scale(scale, scale);
        const fz_irect box = fz_round_rect(fz_transform_rect(fz_bound_page(m_ctx, page), ctm));
        m_pix = fz_new_pixmap_with_bbox(m_ctx, fz_device_rgb(m_ctx), box, nullptr, 0);
        fz_clear_pixmap_with_value(m_ctx, m_pix, 255);
        fz_device* dev = budget ? nsPlatform::NewBoundedDrawDevice(m_ctx, m_pix, budget)
                                : fz_new_draw_device(m_ctx, fz_identity, m_pix);
        fz_run_page(m_ctx, page, dev, ctm, nullptr);
        fz_close_device(m_ctx, dev);
        fz_drop_device(m_ctx, dev);
        fz_drop_page(m_ctx, page);
        fz_drop_document(m_ctx, doc);
    }
    ~CDrawn() {
        fz_drop_pixmap(m_ctx, m_pix);
        fz_drop_context(m_ctx);
    }
    std::string Bytes() const {
        return std::string(reinterpret_cast<const char*>(fz_pixmap_samples(m_ctx, m_pix)),
                           static_cast<size_t>(fz_pixmap_stride(m_ctx, m_pix)) * fz_pixmap_height(m_ctx, m_pix));
    }
    double Inked() const { return ::Inked(m_ctx, m_pix); }
    // The mean darkness of the pixels, 0 (white) to 1, and of each channel.
    double Ink() const {
        const double* m = Mean();
        return 1 - (m[0] + m[1] + m[2]) / 3;
    }
    const double* Mean() const {
        const int w = fz_pixmap_width(m_ctx, m_pix), h = fz_pixmap_height(m_ctx, m_pix);
        const unsigned char* s = fz_pixmap_samples(m_ctx, m_pix);
        double sum[3] = {0, 0, 0};
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x)
                for (int k = 0; k < 3; ++k) sum[k] += s[y * fz_pixmap_stride(m_ctx, m_pix) + x * 3 + k];
        for (int k = 0; k < 3; ++k) m_mean[k] = sum[k] / (255.0 * w * h);
        return m_mean;
    }

private:
    fz_context* m_ctx;
    fz_pixmap* m_pix;
    mutable double m_mean[3] = {0, 0, 0};
};

}  // namespace

// What an ordinary page shows does not change by a pixel.
TEST(CDrawBudgetTest, OrdinaryPathsAreDrawnAsTheLibraryDrawsThem) {
    for (const char* file : {"chart.pdf", "drawings.pdf", "plot.pdf"}) {
        CDrawBudget budget;
        CDrawn bounded(kFixtures + "/" + file, 2.0f, &budget);
        CDrawn plain(kFixtures + "/" + file, 2.0f, nullptr);
        EXPECT_TRUE(bounded.Bytes() == plain.Bytes()) << file;
        EXPECT_EQ(0, budget.Coarse()) << file;
        EXPECT_EQ(0, budget.LeftOut()) << file;
        EXPECT_LT(budget.Left(), nsPlatform::kPageDrawUnits) << file;  // its paths were counted
    }
}

// The plot is in the page image, its turned form and the preview, with as
// much ink as `mutool draw` gives it at the same size (588 x 760 pixels:
// 1.454 % of the pixels are not white).
TEST(CDrawBudgetTest, PlotOfFiftyThousandPointsIsInEveryPicture) {
    const double kMutoolInked = 0.01454;
    nsPlatform::CPdfRenderDocument document(kFixtures + "/plot.pdf", "");
    nsPlatform::CRgbBitmap image, turned, preview;
    ASSERT_TRUE(document.RenderPage(1, 0.96, image));
    ASSERT_TRUE(document.RenderPageTurned(1, 0.96, 0, turned));
    nsPlatform::CMuPageSource source(kFixtures + "/plot.pdf", "");
    ASSERT_TRUE(source.render(1, 0.96, 0, preview));
    for (const nsPlatform::CRgbBitmap* b : {&image, &turned, &preview}) {
        ASSERT_EQ(588, b->width);
        ASSERT_EQ(760, b->height);
        EXPECT_NEAR(Inked(*b), kMutoolInked, kMutoolInked * 0.05);
    }
}

// A path that costs more than the page has left is drawn at a coarser raster
// that fits: it still shows, and the page keeps within its budget.
TEST(CDrawBudgetTest, HeavyPathIsDrawnCoarserWithinTheBudget) {
    const std::string file = kHostile + "/reduced/random-path.pdf";
    CDrawn plain(file, 1.0f, nullptr);
    for (double units : {5.0e7, 1.0e7}) {
        CDrawBudget budget(units);
        CDrawn bounded(file, 1.0f, &budget);
        EXPECT_EQ(1, budget.Coarse()) << units;
        EXPECT_EQ(0, budget.LeftOut()) << units;
        EXPECT_GE(budget.Left(), 0) << units;
        // The scribble covers most of the page either way.
        EXPECT_GT(bounded.Inked(), plain.Inked() * 0.8) << units;
    }
}

// With nothing left the path is left out, and the report names the file,
// the page and what was left out, once.
TEST(CDrawBudgetTest, PathThatCannotBeDrawnIsLeftOutAndNamed) {
    const std::string file = kHostile + "/reduced/random-path.pdf";
    CDrawBudget budget(0);
    budget.Name("in.pdf", 3, "page image");
    CDrawn bounded(file, 1.0f, &budget);
    EXPECT_EQ(1, budget.LeftOut());
    EXPECT_LT(bounded.Inked(), 0.01);  // only the title
    testing::internal::CaptureStderr();
    budget.Report();
    budget.Report();
    const std::string err = testing::internal::GetCapturedStderr();
    EXPECT_EQ("folvane: in.pdf: page 3: 1 path too complex to draw in the time a page may take was left out of the "
              "page image\n",
              err);
}

// A clip too heavy to draw becomes a coarser mask, or the path's box when
// nothing is left; either way the clip stack stays balanced and what is
// painted inside it shows.
TEST(CDrawBudgetTest, HeavyClipIsACoarserMaskOrItsBox) {
    fz_context* ctx = fz_new_context(nullptr, nullptr, FZ_STORE_DEFAULT);
    // A star of 4,001 points over a 400 x 400 square, filled even-odd.
    fz_path* star = fz_new_path(ctx);
    for (int i = 0; i <= 4000; ++i) {
        const int k = (i * 1999) % 4001;
        const float a = static_cast<float>(k * 2 * 3.14159265 / 4001);
        const float x = 200 + 190 * std::cos(a), y = 200 + 190 * std::sin(a);
        if (i == 0)
            fz_moveto(ctx, star, x, y);
        else
            fz_lineto(ctx, star, x, y);
    }
    fz_closepath(ctx, star);
    fz_path* square = fz_new_path(ctx);
    fz_rectto(ctx, square, 0, 0, 400, 400);
    const float black = 0;
    double inked[3];
    // Enough for the star, for a coarser star, and for the square alone.
    const double budgets[3] = {nsPlatform::kPageDrawUnits, 1.0e8, 1.0e6};
    for (int k = 0; k < 3; ++k) {
        fz_pixmap* pix = fz_new_pixmap(ctx, fz_device_rgb(ctx), 400, 400, nullptr, 0);
        fz_clear_pixmap_with_value(ctx, pix, 255);
        CDrawBudget budget(budgets[k]);
        fz_device* dev = nsPlatform::NewBoundedDrawDevice(ctx, pix, &budget);
        fz_clip_path(ctx, dev, star, 1, fz_identity, fz_infinite_rect);
        fz_fill_path(ctx, dev, square, 0, fz_identity, fz_device_gray(ctx), &black, 1, fz_default_color_params);
        fz_pop_clip(ctx, dev);
        fz_close_device(ctx, dev);
        fz_drop_device(ctx, dev);
        inked[k] = Inked(ctx, pix);
        fz_drop_pixmap(ctx, pix);
        EXPECT_EQ(k == 1 ? 1 : 0, budget.Coarse()) << k;
        EXPECT_EQ(k == 2 ? 1 : 0, budget.LeftOut()) << k;
    }
    EXPECT_GT(inked[0], 0.1);
    EXPECT_NEAR(inked[1], inked[0], inked[0] * 0.15);
    // The box of the star: the whole square but its margin.
    EXPECT_NEAR(inked[2], 380.0 * 380 / (400 * 400), 0.02);
    fz_drop_path(ctx, square);
    fz_drop_path(ctx, star);
    fz_drop_context(ctx);
}

// A page of many medium drawings (a grid of scribbles of 200 short
// segments, drawn large enough that each costs over a millisecond): once the
// budget is spent, every path that follows is drawn coarser from the
// reserve, none left out, and the page holds the ink the library gives it;
// without a reserve the rest is left out, as every path after the budget
// once was.
TEST(CDrawBudgetTest, ManyMediumPathsAreAllDrawnOnceTheBudgetIsSpent) {
    const std::string file = kHostile + "/reduced/scribble-grid.pdf";
    CDrawn plain(file, 12.0f, nullptr);
    const struct {
        double units, reserve;
        bool whole;
    } cases[] = {{0, nsPlatform::kPageReserveUnits, true},
                 {5.0e7, nsPlatform::kPageReserveUnits, true},
                 {5.0e7, 0, false}};
    for (const auto& c : cases) {
        CDrawBudget budget(c.units, c.reserve);
        CDrawn bounded(file, 12.0f, &budget);
        const std::string what = std::to_string(c.units) + " + " + std::to_string(c.reserve);
        if (c.whole) {
            EXPECT_EQ(0, budget.LeftOut()) << what;
            EXPECT_GT(budget.Coarse(), 60) << what;
            EXPECT_GT(bounded.Ink(), plain.Ink() * 0.9) << what;
            EXPECT_LT(bounded.Ink(), plain.Ink() * 1.3) << what;
        } else {
            EXPECT_GT(budget.LeftOut(), 60) << what;
        }
    }
}

// Mesh shadings (Coons patches, triangles): within the budget as the library
// draws them; past it coarser, in about the same colours; with nothing left
// at all, left out and named.
TEST(CDrawBudgetTest, HeavyShadingIsDrawnCoarserWithinTheBudget) {
    for (const char* name : {"reduced/coons-mesh.pdf", "reduced/triangle-mesh.pdf"}) {
        const std::string file = kHostile + "/" + name;
        CDrawn plain(file, 0.5f, nullptr);
        {
            CDrawBudget budget;
            CDrawn bounded(file, 0.5f, &budget);
            EXPECT_TRUE(bounded.Bytes() == plain.Bytes()) << name;
            EXPECT_EQ(0, budget.Coarse()) << name;
            EXPECT_LT(budget.Left(), nsPlatform::kPageDrawUnits) << name;  // it was counted
        }
        {
            CDrawBudget budget(1.0e7, nsPlatform::kPageReserveUnits);
            CDrawn bounded(file, 0.5f, &budget);
            EXPECT_EQ(1, budget.Coarse()) << name;
            EXPECT_EQ(0, budget.LeftOutShades()) << name;
            const double* p = plain.Mean();
            const double want[3] = {p[0], p[1], p[2]};
            const double* got = bounded.Mean();
            for (int k = 0; k < 3; ++k) EXPECT_NEAR(got[k], want[k], 0.05) << name << " channel " << k;
        }
        {
            CDrawBudget budget(1.0e6);
            budget.Name("in.pdf", 1, "page image");
            CDrawn bounded(file, 0.5f, &budget);
            EXPECT_EQ(1, budget.LeftOutShades()) << name;
            EXPECT_LT(bounded.Ink(), 0.01) << name;  // only the title
            testing::internal::CaptureStderr();
            budget.Report();
            EXPECT_EQ("folvane: in.pdf: page 1: 1 shading too complex to draw in the time a page may take was left "
                      "out of the page image\n",
                      testing::internal::GetCapturedStderr());
        }
    }
}

// A Type 3 glyph whose procedure is a fill of 3,000 segments, at twelve
// sizes, filled, stroked and clipped to (the clip shown by a fill of the
// page): within the budget the library draws it; past it each glyph is
// drawn through the bounded device, coarser, none left out; with nothing
// left, each glyph's fill is left out and counted.
TEST(CDrawBudgetTest, HeavyType3GlyphsAreDrawnThroughTheBudget) {
    for (const char* name : {"reduced/heavy-glyph.pdf", "reduced/heavy-glyph-stroke.pdf",
                             "reduced/heavy-glyph-clip.pdf"}) {
        const std::string file = kHostile + "/" + name;
        CDrawn plain(file, 1.0f, nullptr);
        {
            CDrawBudget budget;
            CDrawn bounded(file, 1.0f, &budget);
            EXPECT_TRUE(bounded.Bytes() == plain.Bytes()) << name;
            EXPECT_LT(budget.Left(), nsPlatform::kPageDrawUnits) << name;  // the glyphs were counted
        }
        {
            CDrawBudget budget(0, nsPlatform::kPageReserveUnits);
            CDrawn bounded(file, 1.0f, &budget);
            EXPECT_EQ(0, budget.LeftOut()) << name;
            EXPECT_GE(budget.Coarse(), 10) << name;
            EXPECT_NEAR(bounded.Ink(), plain.Ink(), plain.Ink() * 0.35) << name;
        }
        {
            CDrawBudget budget(0);
            CDrawn bounded(file, 1.0f, &budget);
            EXPECT_EQ(12, budget.LeftOut()) << name;
            EXPECT_LT(bounded.Ink(), plain.Ink() * 0.2) << name;
        }
    }
}

// A Type 3 glyph whose procedure is a random walk of 3,000 steps, at twelve
// sizes: its edges cross one another tens of thousands of times, which costs
// the library's scan converter as much at its coarsest raster as at full.
// Within the budget the library draws it. Past it every glyph is drawn by
// our own scan conversion, with nine tenths of the ink the library gives it
// at least, from a reserve too small for the library's coarsest rasters of
// them all (once, most were left out); with nothing left, each is left out
// and counted.
TEST(CDrawBudgetTest, Type3GlyphOfManyCrossingsIsDrawnCoarserNotLeftOut) {
    const std::string file = kHostile + "/reduced/walk-glyph.pdf";
    for (float scale : {1.0f, 3.0f}) {
        CDrawn plain(file, scale, nullptr);
        {
            CDrawBudget budget;
            CDrawn bounded(file, scale, &budget);
            EXPECT_TRUE(bounded.Bytes() == plain.Bytes()) << scale;
        }
        for (double reserve : {nsPlatform::kPageReserveUnits, 1.0e7}) {
            CDrawBudget budget(0, reserve);
            CDrawn bounded(file, scale, &budget);
            EXPECT_EQ(0, budget.LeftOut()) << scale << " " << reserve;
            EXPECT_EQ(12, budget.Coarse()) << scale << " " << reserve;
            EXPECT_GT(bounded.Ink(), plain.Ink() * 0.9) << scale << " " << reserve;
            EXPECT_LT(bounded.Ink(), plain.Ink() * 1.1) << scale << " " << reserve;
        }
        {
            CDrawBudget budget(0);
            CDrawn bounded(file, scale, &budget);
            EXPECT_EQ(12, budget.LeftOut()) << scale;
            EXPECT_LT(bounded.Ink(), plain.Ink() * 0.2) << scale;
        }
    }
}

// A light glyph with two thin spikes reaching two thousand ems, at twelve
// sizes (a fuzzer's find): the library would draw each size over its whole
// box, gigabytes of pixels; it is drawn over the page only, and looks as its
// twin does, whose spikes end just past the page and which the library
// draws as it is.
TEST(CDrawBudgetTest, Type3GlyphReachingFarPastThePageIsDrawnOverThePage) {
    CDrawn twin(kHostile + "/far-glyph-twin.pdf", 1.0f, nullptr);
    CDrawBudget budget;
    CDrawn bounded(kHostile + "/far-glyph.pdf", 1.0f, &budget);
    EXPECT_EQ(0, budget.LeftOut());
    EXPECT_EQ(0, budget.Coarse());
    EXPECT_NEAR(bounded.Ink(), twin.Ink(), twin.Ink() * 0.1);
    EXPECT_GT(budget.Left(), nsPlatform::kPageDrawUnits * 0.9);  // no box was weighed whole
    // Spikes reaching past the range of a device coordinate, whose box the
    // library cannot even allocate: drawn all the same (where the rasteriser
    // puts such edges is its own affair).
    CDrawBudget farthest;
    CDrawn beyond(kHostile + "/farthest-glyph.pdf", 1.0f, &farthest);
    EXPECT_EQ(0, farthest.LeftOut());
    EXPECT_GT(beyond.Ink(), twin.Ink() * 0.5);
}

// A glyph of 2,000 segments at 150 points twelve times, drawn at twice the
// size: larger than the library keeps a glyph, so it draws each one anew,
// and each spends the budget; past it they are drawn coarser, none left out.
TEST(CDrawBudgetTest, Type3GlyphTooLargeToKeepIsWeighedEveryTime) {
    const std::string file = kHostile + "/big-glyph.pdf";
    CDrawn plain(file, 2.0f, nullptr);
    CDrawBudget budget;
    CDrawn bounded(file, 2.0f, &budget);
    EXPECT_EQ(0, budget.LeftOut());
    EXPECT_GE(budget.Coarse(), 1);
    EXPECT_NEAR(bounded.Ink(), plain.Ink(), plain.Ink() * 0.35);
}

// An image tiled 1.5 million times (a step of half a point): within the
// budget the library lays it; past it the tiling is laid with a cell of
// cells, as the library draws it within a pixel here; with nothing left it
// is left out and counted.
TEST(CDrawBudgetTest, HeavyTilingIsLaidWithACellOfCells) {
    const std::string file = kHostile + "/reduced/tiled-image.pdf";
    CDrawn plain(file, 1.0f, nullptr);
    {
        CDrawBudget budget;
        CDrawn bounded(file, 1.0f, &budget);
        EXPECT_TRUE(bounded.Bytes() == plain.Bytes());
        EXPECT_EQ(0, budget.Coarse());
        EXPECT_LT(budget.Left(), nsPlatform::kPageDrawUnits - 1.0e8);  // its repetitions were counted
    }
    {
        CDrawBudget budget(1.0e7, nsPlatform::kPageReserveUnits);
        CDrawn bounded(file, 1.0f, &budget);
        EXPECT_EQ(1, budget.Coarse());
        EXPECT_EQ(0, budget.LeftOut());
        const double* p = plain.Mean();
        const double want[3] = {p[0], p[1], p[2]};
        const double* got = bounded.Mean();
        for (int k = 0; k < 3; ++k) EXPECT_NEAR(got[k], want[k], 0.01) << "channel " << k;
        EXPECT_GT(budget.Left() + budget.Reserve(), nsPlatform::kPageReserveUnits * 0.9);  // it cost little
    }
    {
        CDrawBudget budget(0);
        CDrawn bounded(file, 1.0f, &budget);
        EXPECT_EQ(1, budget.LeftOut());
        EXPECT_LT(bounded.Ink(), 0.01);  // only the title
    }
}

// Once the job is cancelled nothing more of its pages is drawn (the picture
// is thrown away): paths, shadings, glyphs and tilings alike.
TEST(CDrawBudgetTest, DrawingStopsAtTheJobsCancel) {
    CCancelFlag flag;
    CJobStopScope scope(flag);
    flag = true;
    for (const char* name : {"reduced/scribble-grid.pdf", "reduced/coons-mesh.pdf", "reduced/heavy-glyph.pdf",
                             "reduced/heavy-glyph-clip.pdf", "reduced/tiled-image.pdf"}) {
        CDrawBudget budget;
        CDrawn bounded(kHostile + "/" + name, 1.0f, &budget);
        EXPECT_EQ(0, bounded.Inked()) << name;
        EXPECT_EQ(nsPlatform::kPageDrawUnits, budget.Left()) << name;
    }
}
