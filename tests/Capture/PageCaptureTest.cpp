#include "CaptureTestSupport.h"

#include "PdfLib/Capture/PageCapture.h"

#include <gtest/gtest.h>

using namespace nsCapture;
using namespace nsCaptureTest;

TEST(CDocumentCaptureTest, NumbersEveryFillAndStrokeOnceAndFillAndStrokeShareOne)
{
    CFixtureDoc doc("order.pdf");
    ASSERT_TRUE(doc.ok());
    CDocumentCapture capture(doc.ctx(), doc.doc());
    CPageCaptureResult result(doc.ctx());
    CCaptureOptions options;
    options.renderRaster = false;
    int before = g_graphicSeqNum;
    ASSERT_EQ(capture.CapturePage(0, options, result), kCaptureOk);
    // re f (1), re B (1, fill and stroke share it), the pattern-filled re B:
    // the pattern cell's path (1) and the stroke (1) of its own.
    EXPECT_EQ(g_graphicSeqNum - before, 4);
}

TEST(CDocumentCaptureTest, RerenderingWithoutNumberingLeavesCounterAlone)
{
    CFixtureDoc doc("order.pdf");
    ASSERT_TRUE(doc.ok());
    CDocumentCapture capture(doc.ctx(), doc.doc());
    CPageCaptureResult result(doc.ctx());
    CCaptureOptions options;
    options.numberPaths = false;
    options.captureText = false;
    options.drawText = 1;
    int before = g_graphicSeqNum;
    ASSERT_EQ(capture.CapturePage(0, options, result), kCaptureOk);
    EXPECT_EQ(g_graphicSeqNum, before);
    EXPECT_EQ(g_drawText, 1);
}

TEST(CDocumentCaptureTest, PageOutsideDocumentFailsAndDocumentStaysUsable)
{
    CFixtureDoc doc("order.pdf");
    ASSERT_TRUE(doc.ok());
    CDocumentCapture capture(doc.ctx(), doc.doc());
    CPageCaptureResult result(doc.ctx());
    EXPECT_EQ(capture.CapturePage(3, CCaptureOptions(), result), kCannotLoadPage);
    EXPECT_EQ(capture.CapturePage(-1, CCaptureOptions(), result), kCannotLoadPage);
    EXPECT_EQ(result.text_page, nullptr);
    EXPECT_EQ(capture.CapturePage(2, CCaptureOptions(), result), kCaptureOk);
    EXPECT_FLOAT_EQ(result.bounds.x1, 200);
}

TEST(CDocumentCaptureTest, SetsResolutionAndCaptureModeFromOptions)
{
    CFixtureDoc doc("order.pdf");
    ASSERT_TRUE(doc.ok());
    CDocumentCapture capture(doc.ctx(), doc.doc());
    CPageCaptureResult result(doc.ctx());
    CCaptureOptions options;
    options.renderDpi = 72;
    g_drawText = 5;
    ASSERT_EQ(capture.CapturePage(0, options, result), kCaptureOk);
    EXPECT_FLOAT_EQ(g_render_dpi, 72);
    EXPECT_EQ(g_drawText, 0);
}

namespace {
std::vector<const fz_graphic*> GraphicsOf(const CPageCaptureResult& r)
{
    std::vector<const fz_graphic*> out;
    for (const fz_graphic* g = r.graphic_list; g; g = g->next)
        out.push_back(g);
    return out;
}
}  // namespace

TEST(CDocumentCaptureTest, ShapesAndImagesCarryPaintingOrder)
{
    CFixtureDoc doc("order.pdf");
    ASSERT_TRUE(doc.ok());
    CDocumentCapture capture(doc.ctx(), doc.doc());
    CPageCaptureResult page1(doc.ctx());
    int n = g_graphicSeqNum;
    ASSERT_EQ(capture.CapturePage(0, CCaptureOptions(), page1), kCaptureOk);
    auto g = GraphicsOf(page1);
    ASSERT_EQ(g.size(), 3u);
    EXPECT_EQ(g[0]->seq_num, n);      // re f
    EXPECT_EQ(g[1]->seq_num, n + 1);  // re B: one shape, filled and stroked
    EXPECT_EQ(g[1]->filled, 1);
    EXPECT_EQ(g[1]->lines->is_stroked, 1);
    // The pattern-filled rectangle: the cell's path takes n + 2 (painted in
    // the tile, not recorded), its stroke n + 3 of its own, and the tile area
    // comes after the page's last path.
    EXPECT_EQ(g[2]->seq_num, n + 3);
    EXPECT_EQ(g[2]->filled, 0);
    ASSERT_NE(page1.image_list, nullptr);
    EXPECT_EQ(page1.image_list->seq_num, n + 4);

    // An image painted before a path is numbered after it.
    CPageCaptureResult page2(doc.ctx());
    ASSERT_EQ(capture.CapturePage(1, CCaptureOptions(), page2), kCaptureOk);
    auto g2 = GraphicsOf(page2);
    ASSERT_EQ(g2.size(), 1u);
    EXPECT_EQ(g2[0]->seq_num, n + 5);
    ASSERT_NE(page2.image_list, nullptr);
    EXPECT_EQ(page2.image_list->seq_num, n + 6);

    // The next page goes on after the previous page's last image area.
    CPageCaptureResult page3(doc.ctx());
    ASSERT_EQ(capture.CapturePage(2, CCaptureOptions(), page3), kCaptureOk);
    ASSERT_NE(page3.graphic_list, nullptr);
    EXPECT_EQ(page3.graphic_list->seq_num, n + 7);
}

TEST(CDocumentCaptureTest, RasterCoversPageAtCaptureResolution)
{
    CFixtureDoc doc("order.pdf");
    ASSERT_TRUE(doc.ok());
    CDocumentCapture capture(doc.ctx(), doc.doc());
    CPageCaptureResult result(doc.ctx());
    ASSERT_EQ(capture.CapturePage(2, CCaptureOptions(), result), kCaptureOk);
    ASSERT_NE(result.Raster(), nullptr);
    EXPECT_EQ(fz_pixmap_width(doc.ctx(), result.Raster()), 334);
    EXPECT_EQ(fz_pixmap_height(doc.ctx(), result.Raster()), 334);
    EXPECT_EQ(fz_pixmap_components(doc.ctx(), result.Raster()), 3);
    fz_pixmap* taken = result.TakeRaster();
    EXPECT_EQ(result.Raster(), nullptr);
    fz_drop_pixmap(doc.ctx(), taken);
}

// A page whose raster at the capture resolution would pass its budget is
// captured at the resolution that fits: the full budget up to the largest
// page a PDF can describe, a small one beyond it (fifty such pages took
// minutes at the full budget).
TEST(CDocumentCaptureTest, HugePagesAreRasterisedWithinTheirBudgetAtLowerResolution)
{
    struct Case {
        const char* file;
        double budget;
        float lowestDpi, left, right;  // the resolution's floor and the fill's edges
    } cases[] = {
        {"huge-page.pdf", kMaxRasterPixels, 39, 99, 1100},
        {"oversized-page.pdf", nsPlatform::kMinOversizedPagePixels, 0.5f, 999, 51000},
    };
    for (const Case& c : cases) {
        CFixtureDoc doc(c.file);
        ASSERT_TRUE(doc.ok()) << c.file;
        CDocumentCapture capture(doc.ctx(), doc.doc());
        CPageCaptureResult result(doc.ctx());
        ASSERT_EQ(capture.CapturePage(0, CCaptureOptions(), result), kCaptureOk) << c.file;
        ASSERT_NE(result.Raster(), nullptr) << c.file;
        const double width = fz_pixmap_width(doc.ctx(), result.Raster());
        const double height = fz_pixmap_height(doc.ctx(), result.Raster());
        const double pixels = width * height;
        // Within the budget but for the row and column rounding may add.
        EXPECT_LE(pixels, c.budget + width + height) << c.file;
        EXPECT_GT(pixels, c.budget * 0.9) << c.file;  // lowered only as far as needed
        EXPECT_LT(g_render_dpi, 120) << c.file;
        EXPECT_GT(g_render_dpi, c.lowestDpi) << c.file;
        // Shapes stay in page points.
        ASSERT_NE(result.graphic_list, nullptr) << c.file;
        EXPECT_EQ(result.graphic_list->bbox[0], c.left) << c.file;
        EXPECT_EQ(result.graphic_list->bbox[2], c.right) << c.file;
    }
}

namespace {
// The share of the raster's pixels that are not white.
double Inked(fz_context* ctx, fz_pixmap* pix)
{
    const unsigned char* s = fz_pixmap_samples(ctx, pix);
    const int w = fz_pixmap_width(ctx, pix), h = fz_pixmap_height(ctx, pix), n = fz_pixmap_components(ctx, pix);
    const ptrdiff_t stride = fz_pixmap_stride(ctx, pix);
    long inked = 0;
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            const unsigned char* p = s + y * stride + x * n;
            if (p[0] != 255 || p[1] != 255 || p[2] != 255)
                ++inked;
        }
    return static_cast<double>(inked) / (static_cast<double>(w) * h);
}
}  // namespace

// A path of a hundred thousand segments zigzagging over the page is recorded
// as a shape, from its first segment to its last, and painted into the
// raster (coarser, within the page's budget), held back or not.
TEST(CDocumentCaptureTest, HeavyPathIsRecordedAndPainted)
{
    for (bool hold : {true, false}) {
        CFixtureDoc doc("../hostile/long-path.pdf");
        ASSERT_TRUE(doc.ok());
        CDocumentCapture capture(doc.ctx(), doc.doc());
        CCaptureOptions options;
        options.holdPaint = hold;
        CPageCaptureResult result(doc.ctx());
        ASSERT_EQ(capture.CapturePage(0, options, result), kCaptureOk);
        auto g = GraphicsOf(result);
        ASSERT_FALSE(g.empty());
        const fz_line* last = g[0]->lines;
        ASSERT_NE(last, nullptr);
        while (last->next)
            last = last->next;
        // The zigzag's last point: x = (99999 * 7) % 612 points, at the top.
        EXPECT_NEAR(last->p1[0], (99999 * 7) % 612, 0.5);
        ASSERT_NE(result.Raster(), nullptr);
        // The zigzag covers the page from side to side.
        EXPECT_GT(Inked(doc.ctx(), result.Raster()), 0.9) << hold;
    }
}

// The raster that pictures are cut from shows a plot of fifty thousand
// points as `mutool draw` does at the same size (1020 x 1320 pixels: 1.048 %
// of the pixels are not white).
TEST(CDocumentCaptureTest, PlotIsInTheRaster)
{
    CFixtureDoc doc("../images/plot.pdf");
    ASSERT_TRUE(doc.ok());
    CDocumentCapture capture(doc.ctx(), doc.doc());
    CCaptureOptions options;
    options.drawText = 1;  // the title too, as mutool draws it
    CPageCaptureResult result(doc.ctx());
    ASSERT_EQ(capture.CapturePage(0, options, result), kCaptureOk);
    ASSERT_NE(result.Raster(), nullptr);
    ASSERT_EQ(fz_pixmap_width(doc.ctx(), result.Raster()), 1020);
    ASSERT_EQ(fz_pixmap_height(doc.ctx(), result.Raster()), 1320);
    EXPECT_NEAR(Inked(doc.ctx(), result.Raster()), 0.01048, 0.01048 * 0.05);
}

namespace {
std::string RasterBytes(fz_context* ctx, fz_pixmap* pix)
{
    if (!pix)
        return std::string();
    const unsigned char* s = fz_pixmap_samples(ctx, pix);
    return std::string(reinterpret_cast<const char*>(s),
                       static_cast<size_t>(fz_pixmap_stride(ctx, pix)) * fz_pixmap_height(ctx, pix));
}
}  // namespace

// Path painting held back until the raster is read gives the raster that
// painting every operation as it came gave: with groups, soft masks and
// clips, and with images, shadings, patterns and text arriving while clips
// are open, in capture and in draw-text mode; and the records are the same.
TEST(CDocumentCaptureTest, HeldPaintGivesTheRasterOfPaintingAsItComes)
{
    const char* files[] = {"held-paint.pdf", "paths.pdf", "order.pdf", "images.pdf", "text.pdf",
                           "../images/drawings.pdf", "../images/chart.pdf", "../hostile/long-path.pdf",
                           "../hostile/reduced/triangle-mesh.pdf"};
    for (const char* file : files) {
        CFixtureDoc doc(file);
        ASSERT_TRUE(doc.ok()) << file;
        const int pages = fz_count_pages(doc.ctx(), doc.doc());
        for (int drawText = 0; drawText <= 1; ++drawText) {
            for (int page = 0; page < pages; ++page) {
                std::string rasters[2];
                size_t shapes[2] = {0, 0}, images[2] = {0, 0};
                for (int hold = 0; hold <= 1; ++hold) {
                    CDocumentCapture capture(doc.ctx(), doc.doc());
                    CPageCaptureResult result(doc.ctx());
                    CCaptureOptions options;
                    options.holdPaint = hold != 0;
                    options.drawText = drawText;
                    options.numberPaths = false;
                    ASSERT_EQ(capture.CapturePage(page, options, result), kCaptureOk) << file << " " << page;
                    rasters[hold] = RasterBytes(doc.ctx(), result.Raster());
                    shapes[hold] = GraphicsOf(result).size();
                    for (const cd_image* i = result.image_list; i; i = i->next)
                        ++images[hold];
                }
                ASSERT_FALSE(rasters[0].empty()) << file << " " << page;
                EXPECT_TRUE(rasters[0] == rasters[1]) << file << " page " << page + 1 << " draw text " << drawText;
                EXPECT_EQ(shapes[0], shapes[1]) << file << " " << page;
                EXPECT_EQ(images[0], images[1]) << file << " " << page;
            }
        }
    }
}

// A page of paths only has its raster painted when it is read; one whose
// painting met an image has it painted already. Either way a page that
// painted something is not white.
TEST(CDocumentCaptureTest, HeldPaintIsPaintedWhenTheRasterIsRead)
{
    CFixtureDoc doc("held-paint.pdf");
    ASSERT_TRUE(doc.ok());
    for (int page : {0, 2}) {
        CDocumentCapture capture(doc.ctx(), doc.doc());
        CPageCaptureResult result(doc.ctx());
        ASSERT_EQ(capture.CapturePage(page, CCaptureOptions(), result), kCaptureOk);
        fz_pixmap* taken = result.TakeRaster();
        ASSERT_NE(taken, nullptr);
        const std::string bytes = RasterBytes(doc.ctx(), taken);
        EXPECT_NE(bytes.find_first_not_of('\xff'), std::string::npos) << page;
        fz_drop_pixmap(doc.ctx(), taken);
    }    // Held paint nobody read goes with its result.
    CDocumentCapture capture(doc.ctx(), doc.doc());
    CPageCaptureResult unread(doc.ctx());
    ASSERT_EQ(capture.CapturePage(0, CCaptureOptions(), unread), kCaptureOk);
    ASSERT_EQ(capture.CapturePage(4, CCaptureOptions(), unread), kCaptureOk);
}

namespace {

// The first span of the page whose text is word, or null.
const fz_text_span_s* SpanOf(const fz_text_page_s& page, const std::u32string& word)
{
    for (const fz_text_span_s* span : AllSpans(page))
        if (SpanText(*span) == word)
            return span;
    return nullptr;
}

// The filled shapes of a chain whose box starts at (x, y) page points, top
// down (boxes are cut to whole points, a point short of the fixture's own).
std::vector<const fz_graphic*> FillsAt(const fz_graphic* first, int x, int y)
{
    std::vector<const fz_graphic*> out;
    for (const fz_graphic* g = first; g; g = g->next)
        if (g->filled && g->bbox[0] == x && g->bbox[1] == y)
            out.push_back(g);
    return out;
}

}  // namespace

// The poster of the covered-text fixture: background, title, three boxes
// each followed by its text, then a veil at 0.3 alpha and a framed line.
TEST(CDocumentCaptureTest, NumbersTextAndPathsInOnePaintingOrder)
{
    CFixtureDoc doc("../covered/poster.pdf");
    ASSERT_TRUE(doc.ok());
    CDocumentCapture capture(doc.ctx(), doc.doc());
    CPageCaptureResult result(doc.ctx());
    ASSERT_EQ(capture.CapturePage(0, CCaptureOptions(), result), kCaptureOk);
    const fz_text_span_s* title = SpanOf(*result.text_page, U"Hidden");
    const fz_text_span_s* heading = SpanOf(*result.text_page, U"Box");
    const fz_text_span_s* faint = SpanOf(*result.text_page, U"Faint");
    ASSERT_TRUE(title && heading && faint);
    const std::vector<const fz_graphic*> background = FillsAt(result.graphic_list, 0, 0);
    const std::vector<const fz_graphic*> first = FillsAt(result.graphic_list, 35, 99);
    const std::vector<const fz_graphic*> second = FillsAt(result.graphic_list, 299, 99);
    const std::vector<const fz_graphic*> veil = FillsAt(result.graphic_list, 35, 551);
    ASSERT_EQ(background.size(), 1u);
    ASSERT_EQ(first.size(), 1u);
    ASSERT_EQ(second.size(), 1u);
    ASSERT_EQ(veil.size(), 1u);

    EXPECT_LT(background[0]->paint_order, title->paint_order);
    EXPECT_LT(title->paint_order, first[0]->paint_order);
    EXPECT_LT(first[0]->paint_order, heading->paint_order);
    EXPECT_LT(faint->paint_order, veil[0]->paint_order);
    // Opaque, at 0.75 alpha (as a poster's boxes), at 0.3 alpha.
    EXPECT_EQ(first[0]->opaque, 1);
    EXPECT_EQ(second[0]->opaque, 1);
    EXPECT_EQ(veil[0]->opaque, 0);
    // Nothing clips the box: it may paint its whole box.
    EXPECT_NEAR(first[0]->clip[0], 36, 1);
    EXPECT_NEAR(first[0]->clip[2], 276, 1);
}

TEST(CDocumentCaptureTest, BlendedFillHidesNothing)
{
    CFixtureDoc doc("../covered/poster.pdf");
    ASSERT_TRUE(doc.ok());
    CDocumentCapture capture(doc.ctx(), doc.doc());
    CPageCaptureResult result(doc.ctx());
    ASSERT_EQ(capture.CapturePage(1, CCaptureOptions(), result), kCaptureOk);
    // The highlight painted in Multiply over "highlighted", and the shading
    // under the cell's text.
    const std::vector<const fz_graphic*> highlight = FillsAt(result.graphic_list, 159, 167);
    const std::vector<const fz_graphic*> shading = FillsAt(result.graphic_list, 69, 119);
    ASSERT_EQ(highlight.size(), 1u);
    ASSERT_EQ(shading.size(), 1u);
    EXPECT_EQ(highlight[0]->opaque, 0);
    EXPECT_EQ(shading[0]->opaque, 1);
}
