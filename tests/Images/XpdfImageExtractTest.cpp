/*
 * Cuts the image regions of a page out of one plain grey raster into JPEGs and checks their names,
 * numbers, sizes and removal. The fixture holds the raster, the file list, the image count and the
 * sequence number; the calls under test change the last three, which carry state from one page to
 * the next. DivideImages handles the images the page already lists, and DivideImagesWithText,
 * called after it, appends one for each marked area and goes on with the same count.
 */
#include <memory>
#include <string>

#include <gtest/gtest.h>

#include "Common/CommonFunction.h"
#include "PdfLib/Images/XpdfImageExtract.h"
#include "Platform/TempFolder.h"
#include "tests/Support/TestSupport.h"

using namespace nsPDFData;

namespace {

using testsupport::Exists;

CImage* Image(float x, float y, float w, float h) {
    CImage* image = new CImage;
    image->m_layout.pos = {x, y};
    image->m_layout.siz = {w, h};
    return image;
}

class CImageRegionsTest : public ::testing::Test {
protected:
    void SetUp() override {
        ctx = fz_new_context(nullptr, nullptr, FZ_STORE_DEFAULT);
        // A 612 × 792-point page at 72 dpi, with alpha as the capture makes it.
        raster = fz_new_pixmap(ctx, fz_device_rgb(ctx), 612, 792, nullptr, 1);
        fz_clear_pixmap_with_value(ctx, raster, 200);
        folder = WideToUtf8(GetTemporaryFolder()) + "/regions/";
        CreatePathDir(Utf8ToWide(folder));
    }
    void TearDown() override {
        // The list holds the paths the last page left on disk, so the next test starts without old
        // pictures.
        DeleteImageFiles(files);
        fz_drop_pixmap(ctx, raster);
        fz_drop_context(ctx);
    }
    CTextPage* PageWithImages(int count) {
        CTextPage* page = new CTextPage;
        // The boxes start 60 points apart and are 50 wide: three of them cover x 10..60, 70..120
        // and 130..180 without touching.
        for (int i = 0; i < count; ++i) page->m_lstImages.push_back(Image(10 + 60 * i, 10, 50, 40));
        return page;
    }
    fz_context* ctx = nullptr;
    fz_pixmap* raster = nullptr;
    std::string folder;
    std::list<std::string> files;
    int count = 0;
    int seq = 500;
};

}  // namespace

TEST_F(CImageRegionsTest, PagesOfFileOutputsNumberImagesThenAreas) {
    std::unique_ptr<CTextPage> page(PageWithImages(3));
    CGrid areas[2];
    for (int i = 0; i < 2; ++i) {
        areas[i].m_gridType = 2;
        areas[i].m_layout.pos = {100.0f + 100 * i, 300};
        areas[i].m_layout.siz = {80, 60};
        page->m_vecImageGrids.push_back(&areas[i]);
    }
    DivideImages(ctx, raster, page.get(), true, folder, 72, files, count);
    // The count runs on from DivideImages: the three images take 1.jpg to 3.jpg, the two areas
    // 4.jpg and 5.jpg.
    DivideImagesWithText(ctx, raster, page.get(), true, folder, 72, files, count, seq);
    ASSERT_EQ(5u, page->m_lstImages.size());
    int n = 1;
    for (const CImage* image : page->m_lstImages) {
        EXPECT_EQ(folder + std::to_string(n) + ".jpg", image->m_filePath);
        EXPECT_TRUE(Exists(image->m_filePath));
        // Guards the two reads below; FF D8 is the marker that opens a JPEG.
        ASSERT_GT(image->m_dataSize, 2);
        EXPECT_EQ(0xFF, image->m_pData[0]);
        EXPECT_EQ(0xD8, image->m_pData[1]);
        ++n;
    }
    EXPECT_EQ(5u, files.size());
    // The areas take 500 and 501, so seq is left at 502, the next free number.
    EXPECT_EQ(500, page->m_lstImages.back()->m_seqNum - 1);
    EXPECT_EQ(502, seq);
    EXPECT_EQ(80, page->m_lstImages.back()->m_width);

    // The next page deletes these files before writing its own.
    std::unique_ptr<CTextPage> next(PageWithImages(1));
    // count comes in as 5, yet this page is numbered from 1 again.
    DivideImages(ctx, raster, next.get(), true, folder, 72, files, count);
    EXPECT_TRUE(Exists(folder + "1.jpg"));
    EXPECT_FALSE(Exists(folder + "2.jpg"));
    EXPECT_FALSE(Exists(folder + "5.jpg"));

    // A page without images still deletes the files of the page before it.
    std::unique_ptr<CTextPage> empty(new CTextPage);
    DivideImages(ctx, raster, empty.get(), true, folder, 72, files, count);
    EXPECT_FALSE(Exists(folder + "1.jpg"));
    EXPECT_TRUE(files.empty());
}

TEST_F(CImageRegionsTest, WordJobsKeepJpegsInMemoryOnly) {
    std::unique_ptr<CTextPage> page(PageWithImages(2));
    DivideImages(ctx, raster, page.get(), false, folder, 72, files, count);
    EXPECT_TRUE(files.empty());
    // The images are counted even when no file is written.
    EXPECT_EQ(2, count);
    for (const CImage* image : page->m_lstImages) {
        EXPECT_TRUE(image->m_filePath.empty());
        EXPECT_GT(image->m_dataSize, 0);
    }
    EXPECT_FALSE(Exists(folder + "1.jpg"));
}

TEST_F(CImageRegionsTest, ImagesWithoutPictureAreDropped) {
    std::unique_ptr<CTextPage> page(PageWithImages(1));
    CImage* off = Image(700, 10, 50, 50);  // wholly right of the page
    page->m_lstImages.push_back(off);
    page->m_lstImages.push_back(Image(600, 780, 50, 50));  // partly off: clipped
    DivideImages(ctx, raster, page.get(), true, folder, 72, files, count);
    ASSERT_EQ(2u, page->m_lstImages.size());
    // Of the 50 points only 612 - 600 = 12 lie on the page.
    EXPECT_EQ(12, page->m_lstImages.back()->m_layout.siz.sx);
    EXPECT_EQ(2u, files.size());
    // The dropped image uses up number 2, so the two files are 1.jpg and 3.jpg.
    EXPECT_EQ(folder + "3.jpg", page->m_lstImages.back()->m_filePath);
}

TEST_F(CImageRegionsTest, MissingRasterGivesNoPictures) {
    std::unique_ptr<CTextPage> page(PageWithImages(2));
    DivideImages(ctx, nullptr, page.get(), false, folder, 72, files, count);
    EXPECT_TRUE(page->m_lstImages.empty());
}
