/*
 * Draws fixture pages as page images, covers and recognition rasters, then compares their sizes
 * and the mean of pixel boxes with numbers worked out from the page in points. A renderer opens
 * the PDF by its path, while RenderCover and the longer overload of Read take a context and
 * document the test has opened itself; two tests check that covers made both ways agree.
 * SetTempFilePath comes before the calls of Read, a failure shows as an empty path or false, and
 * the tests delete the pictures they made.
 */
#include <cstdio>
#include <string>

#include <gtest/gtest.h>
#include <sys/stat.h>

extern "C" {
#include <mupdf/fitz.h>
}

#include "Common/CommonFunction.h"
#include "PdfLib/Images/XpdfImageOutputDev.h"
#include "Platform/PageRaster.h"
#include "Platform/RenderPage.h"
#include "Platform/TempFolder.h"

using nsPDFData::CGrid;
using nsPDFData::CImage;
using nsPDFData::CLayout;
using nsPDFData::CTextPage;

namespace {

// Three pages: the first is 612 x 792 points, the second the same size on its side, and the third
// carries the text and the area used for the recognition raster.
const std::wstring kRender = Utf8ToWide(FOLVANE_IMAGE_FIXTURES "/render.pdf");

// The closing slash is part of the value, as in the other folder these tests pass to
// SetTempFilePath.
std::wstring Folder() { return GetTemporaryFolder() + L"/"; }

// Mean of the red channel over a pixel box of an RGB bitmap.
double Mean(const nsPlatform::CRgbBitmap& b, int x0, int y0, int x1, int y1) {
    // Pixels are three bytes each and rows follow one another without padding, so red is at (y *
    // width + x) * 3. The cast keeps the product out of int range trouble on large rasters. The
    // box must not be empty: 0 / 0 gives NaN, which fails both EXPECT_LT and EXPECT_GT.
    double sum = 0;
    for (int y = y0; y < y1; ++y)
        for (int x = x0; x < x1; ++x) sum += b.pixels[(static_cast<size_t>(y) * b.width + x) * 3];
    return sum / ((x1 - x0) * (y1 - y0));
}

}  // namespace

TEST(CXpdfImageOutputDevTest, PageImagesHaveTheSizesOfTheirResolution) {
    struct Case {
        int page, value, width, height;
    } cases[] = {{1, 96, 816, 1056}, {1, 300, 2550, 3300}, {2, 96, 1056, 816}};  // dpi / 72 pixels a point
    for (const Case& c : cases) {
        CXpdfImageOutputDev dev(kRender, "");
        dev.SetTempFilePath(Folder());
        int width = 0, height = 0;
        std::wstring path = dev.Read(c.page, c.value, width, height, nullptr);
        ASSERT_FALSE(path.empty());
        EXPECT_EQ(c.width, width);
        EXPECT_EQ(c.height, height);
        nsPlatform::CRgbBitmap read;
        ASSERT_TRUE(nsPlatform::DecodeBitmapFile(WideToUtf8(path), read));
        EXPECT_EQ(c.width, read.width);
        EXPECT_EQ(c.height, read.height);
        // At 96 dpi the square covers pixels 96 to about 229, so the box 100..225 keeps clear of
        // its blended edges.
        if (c.page == 1 && c.value == 96) {
            // The black square at (72, 72)-(172, 172) points, white elsewhere.
            EXPECT_LT(Mean(read, 100, 100, 225, 225), 5);
            EXPECT_GT(Mean(read, 300, 300, 500, 700), 250);
        }
        deleteFile(path);
    }
}

TEST(CXpdfImageOutputDevTest, CoverOfALetterPageIsFiveBySixPixels) {
    CXpdfImageOutputDev dev(kRender, "");
    // Starting at -1 shows that the call itself sets both sizes.
    int width = -1, height = -1;
    std::wstring path = dev.GetCoverImage(1, width, height);
    ASSERT_FALSE(path.empty());
    EXPECT_EQ(5, width);
    EXPECT_EQ(6, height);
    // No folder was set on this renderer, so the cover goes to the temporary folder by itself.
    EXPECT_EQ(0u, path.find(GetTemporaryFolder() + L"/"));
    nsPlatform::CRgbBitmap read;
    ASSERT_TRUE(nsPlatform::DecodeBitmapFile(WideToUtf8(path), read));
    EXPECT_EQ(5, read.width);
    // The thumbnail part takes it as JPEG bytes.
    std::string jpeg;
    ASSERT_TRUE(CXpdfImageOutputDev::ImageFileToJpeg(path, jpeg));
    ASSERT_GT(jpeg.size(), 4u);
    // Both sides are char, so the test also holds where char is signed; against the int 0xFF it
    // would fail there.
    EXPECT_EQ('\xFF', jpeg[0]);
    EXPECT_EQ('\xD8', jpeg[1]);
    deleteFile(path);
    // The string still holds the JPEG from above, so this also shows that a failed read empties
    // it.
    EXPECT_FALSE(CXpdfImageOutputDev::ImageFileToJpeg(path, jpeg));
    EXPECT_TRUE(jpeg.empty());
}

// The engine draws the cover from the document it has open, before it
// captures the page; the picture must be the renderer's own, pixel for pixel
// and byte for byte, for pages of text, shapes and pictures, and also when
// the context has drawn another page before.
TEST(CXpdfImageOutputDevTest, CoverFromTheEngineDocumentIsTheRenderersCover) {
    const char* files[] = {FOLVANE_IMAGE_FIXTURES "/pictures.pdf", FOLVANE_IMAGE_FIXTURES "/render.pdf",
                           FOLVANE_IMAGE_FIXTURES "/textattrs.pdf", FOLVANE_IMAGE_FIXTURES "/chart.pdf"};
    for (const char* file : files) {
        // One context serves both pages of a file, so the second cover is drawn with whatever the
        // first left in its store.
        fz_context* ctx = fz_new_context(nullptr, nullptr, FZ_STORE_DEFAULT);
        ASSERT_NE(ctx, nullptr);
        fz_register_document_handlers(ctx);
        fz_document* doc = fz_open_document(ctx, file);
        CXpdfImageOutputDev renderer(Utf8ToWide(file), "");
        for (int page = 1; page <= renderer.GetPageCount() && page <= 2; ++page) {
            int width = 0, height = 0;
            const std::wstring expected = renderer.GetCoverImage(page, width, height);
            ASSERT_FALSE(expected.empty()) << file;
            nsPlatform::CRgbBitmap cover;
            ASSERT_TRUE(CXpdfImageOutputDev::RenderCover(ctx, doc, page, cover)) << file;
            int w = 0, h = 0;
            const std::wstring written = CXpdfImageOutputDev::WriteCoverImage(cover, w, h);
            ASSERT_FALSE(written.empty());
            EXPECT_EQ(width, w);
            EXPECT_EQ(height, h);
            nsPlatform::CRgbBitmap read;
            ASSERT_TRUE(nsPlatform::DecodeBitmapFile(WideToUtf8(expected), read));
            // Compares the bitmap in memory with the one read back from the renderer's file; the
            // JPEG comparison below then covers the file WriteCoverImage made.
            EXPECT_EQ(read.pixels, cover.pixels) << file << " page " << page;
            std::string a, b;
            ASSERT_TRUE(CXpdfImageOutputDev::ImageFileToJpeg(expected, a));
            ASSERT_TRUE(CXpdfImageOutputDev::ImageFileToJpeg(written, b));
            EXPECT_EQ(a, b) << file << " page " << page;
            deleteFile(expected);
            deleteFile(written);
        }
        // Pages count from 1, so 0 and one past the last are refused. The bitmap stays empty, and
        // writing it gives no path and sets the width from -1 to 0.
        nsPlatform::CRgbBitmap none;
        EXPECT_FALSE(CXpdfImageOutputDev::RenderCover(ctx, doc, 0, none));
        EXPECT_FALSE(CXpdfImageOutputDev::RenderCover(ctx, doc, renderer.GetPageCount() + 1, none));
        int w = -1, h = -1;
        EXPECT_TRUE(CXpdfImageOutputDev::WriteCoverImage(none, w, h).empty());
        EXPECT_EQ(0, w);
        fz_drop_document(ctx, doc);
        fz_drop_context(ctx);
    }
}

// Pages up to the largest a PDF can describe keep the full budget; a box
// beyond it (and its cover) gets less the further it passes it, so that a
// file of many such pages takes seconds, not minutes.
TEST(CXpdfImageOutputDevTest, OversizedPagesAreDrawnWithinTheirOwnBudget) {
    using nsPlatform::kMaxPagePixels;
    using nsPlatform::kMinOversizedPagePixels;
    // The budget shrinks with the area measured in user units against 14400 x 14400: 28800 x 14400
    // is twice that and gets half. 200000 x 200000 is about 193 times it and stops at the lower
    // limit. The strip is longer than 14400 but small in area, so it loses nothing.
    struct {
        double width, height, userUnit, budget;
    } cases[] = {
        {14400, 14400, 1, kMaxPagePixels},           {14401, 10, 1, kMaxPagePixels},  // a strip: little area
        {28800, 14400, 1, kMaxPagePixels / 2},       {200000, 200000, 1, kMinOversizedPagePixels},
        {20000, 20000, 2, kMaxPagePixels},  // UserUnit 2: a box of 10,000 units
    };
    for (const auto& c : cases)
        EXPECT_DOUBLE_EQ(nsPlatform::PagePixelBudget(c.width, c.height, c.userUnit), c.budget) << c.width;
    CXpdfImageOutputDev dev(Utf8ToWide(FOLVANE_CAPTURE_FIXTURES "/oversized-page.pdf"), "");
    dev.SetTempFilePath(Folder());
    int width = 0, height = 0;
    const std::wstring page = dev.Read(1, 96, width, height, nullptr);
    ASSERT_FALSE(page.empty());
    // At 96 dpi the page would be about 266,667 pixels wide. The budget sets the scale instead: a
    // 2:1 picture of 1,000,000 pixels is 1414.2 x 707.1, cut to whole pixels.
    EXPECT_EQ(width, 1414);  // 200,000 x 100,000 points in 1,000,000 pixels
    EXPECT_EQ(height, 707);
    deleteFile(page);
    const std::wstring cover = dev.GetCoverImage(1, width, height);
    ASSERT_FALSE(cover.empty());
    EXPECT_LE(static_cast<double>(width) * height, nsPlatform::kMinOversizedPagePixels);
    deleteFile(cover);
}

TEST(CXpdfImageOutputDevTest, RenderersRepeatTheirTemporaryNames) {
    std::wstring first[2], second[2];
    // The pointers reach the outer arrays, so the names outlive each renderer. Both files are
    // deleted before the second renderer starts, so its names meet no leftovers, and 10 dpi keeps
    // the pictures small.
    for (std::wstring* names : {first, second}) {
        CXpdfImageOutputDev dev(kRender, "");
        dev.SetTempFilePath(Folder());
        int w, h;
        names[0] = dev.Read(1, 10, w, h, nullptr);
        names[1] = dev.Read(2, 10, w, h, nullptr);
        deleteFile(names[0]);
        deleteFile(names[1]);
    }
    EXPECT_EQ(first[0], second[0]);
    EXPECT_EQ(first[1], second[1]);
    EXPECT_NE(first[0], first[1]);
    EXPECT_EQ(L".tmp", first[1].substr(first[1].size() - 4));
    EXPECT_EQ(L"2.tmp", first[1].substr(first[1].size() - 5));
}

TEST(CXpdfImageOutputDevTest, MissingPageOrFileGivesNoPicture) {
    int w = 0, h = 0;
    CXpdfImageOutputDev dev(kRender, "");
    dev.SetTempFilePath(Folder());
    EXPECT_EQ(3, dev.GetPageCount());
    EXPECT_TRUE(dev.Read(4, 96, w, h, nullptr).empty());
    EXPECT_TRUE(dev.Read(0, 96, w, h, nullptr).empty());
    // Construction with a missing file does not fail; it shows afterwards as a page count of 0 and
    // empty paths.
    CXpdfImageOutputDev missing(L"/nonexistent/file.pdf", "");
    missing.SetTempFilePath(Folder());
    EXPECT_EQ(0, missing.GetPageCount());
    EXPECT_TRUE(missing.Read(1, 96, w, h, nullptr).empty());
    EXPECT_TRUE(missing.GetCoverImage(1, w, h).empty());
    EXPECT_EQ(0, w);
}

TEST(CXpdfImageOutputDevTest, UnwritableFolderGivesNoPath) {
    CXpdfImageOutputDev dev(kRender, "");
    dev.SetTempFilePath(L"/nonexistent-folder/");
    int w, h;
    EXPECT_TRUE(dev.Read(1, 96, w, h, nullptr).empty());
}

// Corners are worked out on the turned page, with x0 < x1 and y0 < y1 kept. The rectangle spans
// 10..30 by 20..40 on a page of 600 x 800. At 90 degrees x comes from 800 - y, giving 760..780,
// and y from x, giving 10..30. At 180 both are mirrored: 600 - 30 = 570 and 800 - 40 = 760. At 270
// x is the old y, and y is 600 - x, giving 570..590.
TEST(CXpdfImageOutputDevTest, TransformImageLayoutFollowsTheRotation) {
    CLayout page;
    page.siz.sx = 600;
    page.siz.sy = 800;
    CLayout rect;
    rect.pos.x = 10;
    rect.pos.y = 20;
    rect.siz.sx = 20;
    rect.siz.sy = 20;
    struct Case {
        int rotation, x0, y0, x1, y1;
    } cases[] = {{0, 10, 20, 30, 40}, {90, 760, 10, 780, 30}, {180, 570, 760, 590, 780}, {270, 20, 570, 40, 590}};
    for (const Case& c : cases) {
        int x0, y0, x1, y1;
        CXpdfImageOutputDev::TransformImageLayout(page, c.rotation, rect, x0, y0, x1, y1);
        EXPECT_EQ(c.x0, x0) << c.rotation;
        EXPECT_EQ(c.y0, y0) << c.rotation;
        EXPECT_EQ(c.x1, x1) << c.rotation;
        EXPECT_EQ(c.y1, y1) << c.rotation;
    }
}

// Opens the document in a context of the test's own, which is what the longer overload of Read
// draws from. The document is dropped first because dropping it needs the context.
class CRecognitionRasterTest : public ::testing::Test {
protected:
    void SetUp() override {
        ctx = fz_new_context(nullptr, nullptr, FZ_STORE_DEFAULT);
        fz_register_document_handlers(ctx);
        doc = fz_open_document(ctx, WideToUtf8(kRender).c_str());
    }
    void TearDown() override {
        fz_drop_document(ctx, doc);
        fz_drop_context(ctx);
    }
    fz_context* ctx = nullptr;
    fz_document* doc = nullptr;
};

TEST_F(CRecognitionRasterTest, UserImageAreaBecomesAnImageAndIsBlanked) {
    CXpdfImageOutputDev dev(kRender, "");
    dev.SetTempFilePath(Folder());
    CTextPage page;
    CGrid area;
    area.m_gridType = 2;
    area.m_layout.pos.x = 300;
    area.m_layout.pos.y = 500;
    area.m_layout.siz.sx = 100;
    area.m_layout.siz.sy = 100;
    page.m_vecImageGrids.push_back(&area);
    int width = 0, height = 0;
    // At 288 dpi a point is 4 pixels, so the page is 2448 x 3168 and the area at (300, 500) covers
    // pixels 1200..1600 by 2000..2400. The new image keeps its layout in points, 100 wide, but its
    // m_width in pixels, 400.
    std::wstring path = dev.Read(3, 288, ctx, doc, width, height, &page);
    ASSERT_FALSE(path.empty());
    EXPECT_EQ(2448, width);
    EXPECT_EQ(3168, height);
    ASSERT_EQ(1u, page.m_lstImages.size());
    const CImage* image = page.m_lstImages.front();
    EXPECT_EQ(300, image->m_layout.pos.x);
    EXPECT_EQ(100, image->m_layout.siz.sx);
    EXPECT_EQ(400, image->m_width);
    ASSERT_NE(nullptr, image->m_pData);
    EXPECT_EQ(0xFF, image->m_pData[0]);
    EXPECT_EQ(0xD8, image->m_pData[1]);

    nsPlatform::CRgbBitmap read;
    ASSERT_TRUE(nsPlatform::DecodeBitmapFile(WideToUtf8(path), read));
    EXPECT_EQ(2448, read.width);
    // The box lies 10 pixels inside the area, so its edges do not count; the next one starts 100
    // pixels to the right of it.
    EXPECT_LT(Mean(read, 1210, 2010, 1590, 2390), 8);   // the area, near black
    EXPECT_GT(Mean(read, 1700, 2100, 2000, 2300), 245);  // white beside it
    EXPECT_LT(Mean(read, 288, 1200, 1000, 1340), 235);   // the text is drawn
    deleteFile(path);
}

TEST_F(CRecognitionRasterTest, RotationTurnsTheRaster) {
    CXpdfImageOutputDev dev(kRender, "");
    dev.SetTempFilePath(Folder());
    dev.SetPageImageRotation(90);
    int width = 0, height = 0;
    // At 72 dpi a pixel is a point, so the quarter turn shows as 612 x 792 with its sides swapped.
    // No page is passed, so nothing is collected from the raster.
    std::wstring path = dev.Read(1, 72, ctx, doc, width, height, nullptr);
    ASSERT_FALSE(path.empty());
    EXPECT_EQ(792, width);
    EXPECT_EQ(612, height);
    deleteFile(path);
}

// A UserUnit that is no size (0, -1, a name, 10^12) means 1 on every road
// that draws a page: its box, the page image, the preview's turned picture
// and the recognition raster are those of a Letter page, upright.
TEST(CXpdfImageOutputDevTest, UserUnitThatIsNoSizeMeansOne) {
    const std::string file = FOLVANE_HOSTILE_FIXTURES "/user-units.pdf";
    // The same file is opened three times, once for each road: this document, the fz_document
    // below, and the renderer by its path.
    nsPlatform::CPdfRenderDocument document(file, "");
    ASSERT_EQ(document.GetPageCount(), 4);
    fz_context* ctx = fz_new_context(nullptr, nullptr, FZ_STORE_DEFAULT);
    ASSERT_NE(ctx, nullptr);
    fz_register_document_handlers(ctx);
    fz_document* doc = fz_open_document(ctx, file.c_str());
    CXpdfImageOutputDev dev(Utf8ToWide(file), "");
    dev.SetTempFilePath(Folder());
    for (int page = 1; page <= 4; ++page) {
        double x0 = -1, y0 = -1, w = 0, h = 0;
        int rotation = -1;
        ASSERT_TRUE(document.GetPageBox(page, x0, y0, w, h, rotation)) << page;
        EXPECT_EQ(w, 612) << page;
        EXPECT_EQ(h, 792) << page;
        nsPlatform::CRgbBitmap image, turned;
        ASSERT_TRUE(document.RenderPage(page, 1.0, image)) << page;
        ASSERT_TRUE(document.RenderPageTurned(page, 1.0, 0, turned)) << page;
        // Size alone would not show a page drawn upside down, so both pictures must also have ink
        // near the top and none at the bottom. A mean of exactly 255 allows no dark pixel in that
        // box.
        for (const nsPlatform::CRgbBitmap* b : {&image, &turned}) {
            EXPECT_EQ(b->width, 612) << page;
            EXPECT_EQ(b->height, 792) << page;
            // The line of text stands near the top, not the bottom.
            EXPECT_LT(Mean(*b, 72, 70, 200, 95), 250) << page;
            EXPECT_EQ(Mean(*b, 72, 700, 200, 725), 255) << page;
        }
        // A fresh page for each raster, so nothing collected from one page reaches the next.
        CTextPage target;
        int width = 0, height = 0;
        const std::wstring raster = dev.Read(page, 288, ctx, doc, width, height, &target);
        ASSERT_FALSE(raster.empty()) << page;
        EXPECT_EQ(width, 2448) << page;
        EXPECT_EQ(height, 3168) << page;
        deleteFile(raster);
    }
    fz_drop_document(ctx, doc);
    fz_drop_context(ctx);
}

// A cover is a thumbnail: the cover of a page of 10^8 points (a box of 1000
// units of 10^5 points, which keeps the full budget of a page image) is
// drawn within the least budget, not at 64 M pixels.
TEST(CXpdfImageOutputDevTest, CoverOfAHugePageIsAThumbnail) {
    const std::string file = FOLVANE_HOSTILE_FIXTURES "/unit-huge.pdf";
    CXpdfImageOutputDev dev(Utf8ToWide(file), "");
    int width = 0, height = 0;
    const std::wstring cover = dev.GetCoverImage(1, width, height);
    ASSERT_FALSE(cover.empty());
    EXPECT_LE(static_cast<double>(width) * height, nsPlatform::kMaxCoverPixels);
    // The upper bound alone would also accept a tiny picture; this lower one shows that the cover
    // uses nearly all its budget, as a square 990 pixels wide has 980,100.
    EXPECT_GE(width, 990);
    deleteFile(cover);
    fz_context* ctx = fz_new_context(nullptr, nullptr, FZ_STORE_DEFAULT);
    ASSERT_NE(ctx, nullptr);
    fz_register_document_handlers(ctx);
    fz_document* doc = fz_open_document(ctx, file.c_str());
    nsPlatform::CRgbBitmap drawn;
    ASSERT_TRUE(CXpdfImageOutputDev::RenderCover(ctx, doc, 1, drawn));
    // The cover drawn from the open document must be held to the same limit as the renderer's own.
    EXPECT_EQ(drawn.width, width);
    EXPECT_EQ(drawn.height, height);
    fz_drop_document(ctx, doc);
    fz_drop_context(ctx);
}
