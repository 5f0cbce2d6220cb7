/*
 * Exercises the filter that cuts a rectangle out of a raw RGB raster and leaves it in an image as
 * a JPEG. Each cutting test builds a raster with known bytes, puts the wanted rectangle in points
 * into an image's layout, calls subImage with a resolution, then reads back the image's pixel
 * size, layout and data. Refused input must leave the image without data. Tests that set a path
 * before cutting or encoding also look at the file in the temporary folder, which must hold the
 * same bytes as memory or not exist at all.
 */
#include <csignal>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include <gtest/gtest.h>
#include <jpeglib.h>
#include <sys/resource.h>
#include <sys/stat.h>

#include "Common/CommonFunction.h"
#include "PdfLib/Images/JPEGFilter.h"
#include "Platform/TempFolder.h"

using nsPDFData::CImage;

namespace {

// A width × height raster whose pixels encode their position.
void MakeRaster(CImage& raster, int width, int height) {
    // The size is kept in bytes, three to a pixel, and is what the filter has to check the claimed
    // width and height against. RasterShorterThanItsSizeIsRefused relies on it staying at the true
    // amount.
    raster.m_dataSize = static_cast<long>(width) * height * 3;
    raster.m_pData = new unsigned char[raster.m_dataSize];
    // The pattern repeats only after 251 bytes, which is not a multiple of three, so a cut that
    // starts a pixel or a channel off encodes different bytes.
    for (long i = 0; i < raster.m_dataSize; ++i) raster.m_pData[i] = static_cast<unsigned char>((i * 7) % 251);
    raster.m_layout.siz.sx = static_cast<float>(width);
    raster.m_layout.siz.sy = static_cast<float>(height);
}

// Densities start at -1 because 0 is a real value in a JPEG header, so a header that was never
// read can't pass for one without a resolution.
struct Decoded {
    int width = 0, height = 0, densityUnit = -1, xDensity = -1;
    bool ok = false;
};

// Reads only the header through libjpeg, so it proves size and density but not the pixels. The
// result's ok needs a JFIF marker as well as a readable header, since without that marker the
// density fields come from no part of the file.
Decoded Decode(const unsigned char* data, long size) {
    Decoded out;
    jpeg_decompress_struct cinfo;
    jpeg_error_mgr err;
    // The error handler has to be in place before the decompressor is created, because libjpeg
    // reports failures during creation through it too.
    cinfo.err = jpeg_std_error(&err);
    jpeg_create_decompress(&cinfo);
    jpeg_mem_src(&cinfo, data, static_cast<unsigned long>(size));
    if (jpeg_read_header(&cinfo, TRUE) == JPEG_HEADER_OK) {
        out.width = static_cast<int>(cinfo.image_width);
        out.height = static_cast<int>(cinfo.image_height);
        out.densityUnit = cinfo.density_unit;
        out.xDensity = cinfo.X_density;
        out.ok = cinfo.saw_JFIF_marker;
    }
    // Decompression was never started, so there is nothing to finish; destroying the object
    // releases all it holds.
    jpeg_destroy_decompress(&cinfo);
    return out;
}

// Gives an empty string when the file can't be opened, so a missing file and an empty one look
// alike to the caller.
std::string ReadFile(const std::string& path) {
    std::string bytes;
    FILE* f = std::fopen(path.c_str(), "rb");
    if (!f) return bytes;
    char buf[4096];
    size_t n;
    while ((n = std::fread(buf, 1, sizeof(buf), f)) > 0) bytes.append(buf, n);
    std::fclose(f);
    return bytes;
}

std::string TempPath(const char* name) { return WideToUtf8(GetTemporaryFolder()) + "/" + name; }

}  // namespace

// Ten points at 120 dpi are 16.67 pixels, which are widened to 17 whole ones. The layout must then
// report what was really cut: 17 * 72 / 120 = 10.2 points, not the 10 asked for.
TEST(CJPEGFilterTest, CutsWholePixelsAndGivesTheRectangleBackInPoints) {
    CImage raster;
    MakeRaster(raster, 200, 200);
    CImage image;
    image.m_layout.siz.sx = 10;
    image.m_layout.siz.sy = 10;
    CJPEGFilter filter;
    ASSERT_TRUE(filter.subImage(&raster, &image, 120));
    EXPECT_EQ(17, image.m_width);
    EXPECT_EQ(17, image.m_height);
    EXPECT_NEAR(10.2f, image.m_layout.siz.sx, 1e-4);
    EXPECT_NEAR(10.2f, image.m_layout.siz.sy, 1e-4);
    Decoded jpeg = Decode(image.m_pData, image.m_dataSize);
    EXPECT_TRUE(jpeg.ok);
    EXPECT_EQ(17, jpeg.width);
    EXPECT_EQ(17, jpeg.height);
    // No resolution in the header: unit 0, ratio 1:1.
    EXPECT_EQ(0, jpeg.densityUnit);
    EXPECT_EQ(1, jpeg.xDensity);
}

// Edges go outwards to whole pixels and are then clipped to the raster. In the first case the left
// edge is 50 * 120 / 72 = 83.3, taken as 83, and the right edge of 250 is clipped to 120, leaving
// 37 pixels. The second case runs from -33.3 to 16.67 and leaves 0 to 17.
TEST(CJPEGFilterTest, ClipsToTheRasterOrCutsNothing) {
    struct Case {
        float x, y, w, h;
        bool ok;
        int width, height;
    } cases[] = {
        {50, 40, 100, 100, true, 120 - 83, 90 - 66},  // reaches past right and bottom
        {-20, -20, 30, 30, true, 17, 17},             // starts above and left of the raster
        {80, 10, 20, 20, false, 0, 0},                // wholly right of the raster
        {10, -40, 10, 20, false, 0, 0},               // wholly above it
    };
    for (const Case& c : cases) {
        CImage raster;
        MakeRaster(raster, 120, 90);
        CImage image;
        image.m_layout.pos.x = c.x;
        image.m_layout.pos.y = c.y;
        image.m_layout.siz.sx = c.w;
        image.m_layout.siz.sy = c.h;
        CJPEGFilter filter;
        EXPECT_EQ(c.ok, filter.subImage(&raster, &image, 120)) << c.x << "," << c.y;
        if (!c.ok) {
            // A rectangle that misses the raster must not leave an empty JPEG behind; callers can
            // tell by the null data as well as by the result.
            EXPECT_EQ(nullptr, image.m_pData);
            continue;
        }
        EXPECT_EQ(c.width, image.m_width) << c.x;
        EXPECT_EQ(c.height, image.m_height) << c.x;
        Decoded jpeg = Decode(image.m_pData, image.m_dataSize);
        EXPECT_EQ(c.width, jpeg.width);
        EXPECT_GE(image.m_layout.pos.x, 0);
        // The raster is 120 pixels at 120 dpi, so 72 points wide. In the first case 37 pixels are
        // 22.2 points, and a left edge still at 50 would end at 72.2; it has to move to the pixel
        // edge at 49.8.
        EXPECT_LE(image.m_layout.pos.x + image.m_layout.siz.sx, 120 / (120 / 72.0f) + 1e-3);
    }
}

// The raster states a size but has no data, and the second call has no raster at all. Both must
// fail before the image's layout is rewritten, so the size asked for is still 10.
TEST(CJPEGFilterTest, RasterWithoutPixelsLeavesTheImageAlone) {
    CImage raster;
    raster.m_layout.siz.sx = 100;
    raster.m_layout.siz.sy = 100;
    CImage image;
    image.m_layout.siz.sx = 10;
    image.m_layout.siz.sy = 10;
    CJPEGFilter filter;
    EXPECT_FALSE(filter.subImage(&raster, &image, 120));
    EXPECT_FALSE(filter.subImage(nullptr, &image, 120));
    EXPECT_EQ(nullptr, image.m_pData);
    EXPECT_EQ(10, image.m_layout.siz.sx);
}

TEST(CJPEGFilterTest, RasterShorterThanItsSizeIsRefused) {
    CImage raster;
    MakeRaster(raster, 10, 10);
    // The raster holds 300 bytes, while 1000 rows of 10 pixels need 30000. At 72 dpi a point is a
    // pixel, so the 500 rows asked for would read far past the buffer if the stated size were
    // believed.
    raster.m_layout.siz.sy = 1000;  // claims far more rows than it holds
    CImage image;
    image.m_layout.siz.sx = 10;
    image.m_layout.siz.sy = 500;
    CJPEGFilter filter;
    EXPECT_FALSE(filter.subImage(&raster, &image, 72));
}

TEST(CJPEGFilterTest, WritesTheFileOnlyWhenAPathIsSet) {
    const std::string path = TempPath("filter-out.jpg");
    // A file left by an earlier run would make the check for no file fail.
    std::remove(path.c_str());
    CImage raster;
    MakeRaster(raster, 60, 60);

    CImage inMemory;
    inMemory.m_layout.siz.sx = 20;
    inMemory.m_layout.siz.sy = 20;
    CJPEGFilter memoryOnly;
    ASSERT_TRUE(memoryOnly.subImage(&raster, &inMemory, 72));
    struct stat st;
    EXPECT_NE(0, ::stat(path.c_str(), &st));

    CImage onDisk;
    onDisk.m_layout.siz.sx = 20;
    onDisk.m_layout.siz.sy = 20;
    CJPEGFilter filter;
    ASSERT_TRUE(filter.setTempFilePathName(path.c_str(), static_cast<int>(path.size())));
    ASSERT_TRUE(filter.subImage(&raster, &onDisk, 72));
    EXPECT_EQ(std::string(reinterpret_cast<char*>(onDisk.m_pData), onDisk.m_dataSize), ReadFile(path));
    // Both images cut the same rectangle from the same raster, so setting a path must change
    // nothing in the encoded bytes, only add the copy on disk.
    EXPECT_EQ(std::string(reinterpret_cast<char*>(inMemory.m_pData), inMemory.m_dataSize), ReadFile(path));
    std::remove(path.c_str());
}

TEST(CJPEGFilterTest, LinkUnderTheNameIsReplacedNotFollowed) {
    const std::string outside = TempPath("outside-target");
    const std::string path = TempPath("linked.jpg");
    // symlink fails when the name already exists, so anything left under it has to go first.
    std::remove(path.c_str());
    FILE* f = std::fopen(outside.c_str(), "wb");
    std::fputs("keep", f);
    std::fclose(f);
    ASSERT_EQ(0, ::symlink(outside.c_str(), path.c_str()));
    CImage raster;
    MakeRaster(raster, 30, 30);
    CImage image;
    image.m_layout.siz.sx = 10;
    image.m_layout.siz.sy = 10;
    CJPEGFilter filter;
    filter.setTempFilePathName(path.c_str(), static_cast<int>(path.size()));
    ASSERT_TRUE(filter.subImage(&raster, &image, 72));
    EXPECT_EQ("keep", ReadFile(outside));
    struct stat st;
    // lstat looks at the name itself. With stat a link still in place would be followed to its
    // target and also show up as a regular file.
    ASSERT_EQ(0, ::lstat(path.c_str(), &st));
    EXPECT_TRUE(S_ISREG(st.st_mode));
    std::remove(path.c_str());
    std::remove(outside.c_str());
}

// A length of 512 is already too much, whatever the string holds beyond it. The refusal must also
// drop the path accepted just before, or the next cut would write to a file the caller no longer
// means.
TEST(CJPEGFilterTest, OverlongPathIsRefusedAndEncodingGoesToMemory) {
    std::string longPath = TempPath("") + std::string(600, 'a');
    CJPEGFilter filter;
    EXPECT_FALSE(filter.setTempFilePathName(longPath.c_str(), 512));
    std::string fits = TempPath("fits.jpg");
    EXPECT_TRUE(filter.setTempFilePathName(fits.c_str(), static_cast<int>(fits.size())));
    EXPECT_FALSE(filter.setTempFilePathName(longPath.c_str(), static_cast<int>(longPath.size())));
    CImage raster;
    MakeRaster(raster, 30, 30);
    CImage image;
    image.m_layout.siz.sx = 10;
    image.m_layout.siz.sy = 10;
    EXPECT_TRUE(filter.subImage(&raster, &image, 72));
    struct stat st;
    EXPECT_NE(0, ::stat(fits.c_str(), &st));  // the refused path cleared the earlier one
}

TEST(CJPEGFilterTest, FailedWriteKeepsThePixelsAndLeavesNoFile) {
    const std::string path = TempPath("short.jpg");
    CImage image;
    image.m_width = 300;
    image.m_height = 300;
    image.m_dataSize = 300 * 300 * 3;
    image.m_pData = new unsigned char[image.m_dataSize];
    // Successive bytes step by 239 modulo 256, so neighbouring pixels differ sharply and compress
    // badly. The JPEG has to exceed the 2000-byte limit below, or the write would succeed.
    for (long i = 0; i < image.m_dataSize; ++i) image.m_pData[i] = static_cast<unsigned char>((i * 7919) % 256);
    CJPEGFilter filter;
    filter.setTempFilePathName(path.c_str(), static_cast<int>(path.size()));

    // A file-size limit makes the writes fail part way, as a full disk would.
    struct rlimit saved;
    ::getrlimit(RLIMIT_FSIZE, &saved);
    struct rlimit small = saved;
    small.rlim_cur = 2000;
    // Going over the file-size limit raises SIGXFSZ, which ends the process by default. When it is
    // ignored the write returns an error instead, which is the path under test.
    auto previous = std::signal(SIGXFSZ, SIG_IGN);
    ::setrlimit(RLIMIT_FSIZE, &small);
    const bool ok = filter.transformImage(&image);
    ::setrlimit(RLIMIT_FSIZE, &saved);
    // Limit and signal handling belong to the whole process, so both are put back before the
    // checks, whose own output may go to a file.
    std::signal(SIGXFSZ, previous);

    EXPECT_FALSE(ok);
    EXPECT_NE(nullptr, std::strstr(filter.lastError(), "write"));
    // transformImage encodes in place, so on failure the image must still hold its 270000 raw
    // bytes and not a partial JPEG.
    EXPECT_EQ(300 * 300 * 3, image.m_dataSize);
    EXPECT_EQ(static_cast<unsigned char>((5 * 7919) % 256), image.m_pData[5]);
    struct stat st;
    EXPECT_NE(0, ::stat(path.c_str(), &st));
}

// A new image has neither dimensions nor pixels; it must be refused without data being allocated
// for it.
TEST(CJPEGFilterTest, ImageWithoutSizeIsNoJpeg) {
    CImage image;
    CJPEGFilter filter;
    EXPECT_FALSE(filter.transformImage(&image));
    EXPECT_EQ(nullptr, image.m_pData);
}

// A renderer's raster is cut where it lies, whatever its pixel size and row
// padding: the picture is the one the same pixels give as a packed RGB copy.
TEST(CJPEGFilterTest, RasterViewGivesThePicturesOfItsRgbCopy) {
    struct Case {
        int components;
        size_t padding;  // bytes past each row
        float x, y, w, h;
    } cases[] = {
        {3, 0, 5, 7, 20, 12}, {4, 0, 5, 7, 20, 12}, {4, 12, 0, 0, 40, 30}, {3, 5, 30, 20, 30, 30}, {4, 3, -5, -5, 8, 8},
    };
    const int width = 40, height = 30;
    // At 72 dpi points and pixels coincide, so the rectangles read as pixels. The fourth is
    // clipped to the last 10 by 10 pixels and the fifth to the first 3 by 3, which tests row steps
    // at both ends of the buffer.
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.components) + " components, padding " + std::to_string(c.padding));
        CImage rgb;
        MakeRaster(rgb, width, height);
        const size_t stride = static_cast<size_t>(width) * c.components + c.padding;
        // Fourth components and row padding keep the filler 0xEE. If the filter took one of them
        // for a colour, the JPEG would differ from that of the packed copy.
        std::vector<unsigned char> samples(stride * height, 0xEE);
        for (int y = 0; y < height; ++y)
            for (int x = 0; x < width; ++x)
                std::memcpy(&samples[stride * y + static_cast<size_t>(x) * c.components],
                            rgb.m_pData + (static_cast<size_t>(y) * width + x) * 3, 3);
        CRasterView view;
        view.samples = samples.data();
        view.width = width;
        view.height = height;
        view.stride = stride;
        view.components = c.components;
        CImage fromCopy, fromView;
        fromCopy.m_layout.pos = {c.x, c.y};
        fromCopy.m_layout.siz = {c.w, c.h};
        fromView.m_layout = fromCopy.m_layout;
        CJPEGFilter filter;
        ASSERT_TRUE(filter.subImage(&rgb, &fromCopy, 72));
        ASSERT_TRUE(filter.subImage(view, &fromView, 72));
        EXPECT_EQ(fromCopy.m_width, fromView.m_width);
        EXPECT_EQ(fromCopy.m_height, fromView.m_height);
        EXPECT_EQ(fromCopy.m_layout.pos.x, fromView.m_layout.pos.x);
        ASSERT_EQ(fromCopy.m_dataSize, fromView.m_dataSize);
        EXPECT_EQ(0, std::memcmp(fromCopy.m_pData, fromView.m_pData, static_cast<size_t>(fromCopy.m_dataSize)));
    }
    // A view whose rows are shorter than its pixels, or without enough
    // colours, cuts nothing.
    std::vector<unsigned char> samples(100 * 3);
    CRasterView view;
    view.samples = samples.data();
    view.width = 10;
    view.height = 10;
    view.stride = 20;
    CImage image;
    image.m_layout.siz = {5, 5};
    CJPEGFilter filter;
    EXPECT_FALSE(filter.subImage(view, &image, 72));
    // Thirty bytes now fit ten RGB pixels, so this refusal rests on the component count alone.
    view.stride = 30;
    view.components = 1;
    EXPECT_FALSE(filter.subImage(view, &image, 72));
}
