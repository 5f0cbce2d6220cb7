#include "Platform/PageImageEncoder.h"

#include <gtest/gtest.h>
#include <leptonica/allheaders.h>

#include <dirent.h>
#include <sys/stat.h>

#include <array>
#include <fstream>
#include <iterator>
#include <vector>

#include "Common/CommonFunction.h"
#include "Platform/RenderPage.h"
#include "tests/Support/TempDir.h"
#include "tests/Support/TestSupport.h"

using nsPlatform::CRgbBitmap;

namespace {

// A 63 x 48 page drawn at 150 dpi (an odd width, so that BMP rows are
// padded): white with a red bar, a blue square and a grey ramp at the right
// edge, or all white when blank.
CRgbBitmap SourcePage(bool blank = false) {
    CRgbBitmap page;
    page.width = 63;
    page.height = 48;
    page.dotsPerInch = 150;
    page.pixels.assign(static_cast<size_t>(page.width) * page.height * 3, 255);
    auto set = [&](int x, int y, int r, int g, int b) {
        unsigned char* p = &page.pixels[(static_cast<size_t>(y) * page.width + x) * 3];
        p[0] = static_cast<unsigned char>(r);
        p[1] = static_cast<unsigned char>(g);
        p[2] = static_cast<unsigned char>(b);
    };
    for (int y = 5; y < 15 && !blank; ++y)
        for (int x = 4; x < 60; ++x) set(x, y, 220, 20, 20);
    for (int y = 25; y < 45 && !blank; ++y)
        for (int x = 20; x < 40; ++x) set(x, y, 10, 30, 200);
    for (int y = 0; y < page.height && !blank; ++y) set(page.width - 1, y, 5 * y, 255 - 5 * y, 3 * y);
    return page;
}

int FormatOf(const std::string& path) {
    l_int32 format = IFF_UNKNOWN;
    findFileFormat(path.c_str(), &format);
    return format;
}

std::string ReadFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

size_t EntriesIn(const std::string& folder) {
    size_t count = 0;
    DIR* dir = ::opendir(folder.c_str());
    while (dirent* entry = ::readdir(dir))
        if (entry->d_name[0] != '.') ++count;
    ::closedir(dir);
    return count;
}

// The file Leptonica's own encoder makes of the page at the resolution it
// was drawn at: the bytes page images had when they were re-encoded from a
// TIFF file.
std::string LeptonicaFile(const CRgbBitmap& page, int format, int quality) {
    PIX* pix = nsPlatform::BitmapToPix(page);
    pixSetResolution(pix, static_cast<l_int32>(page.dotsPerInch), static_cast<l_int32>(page.dotsPerInch));
    l_uint8* data = nullptr;
    size_t size = 0;
    switch (format) {
        case 1: pixWriteMemPng(&data, &size, pix, 0.0f); break;
        case 2: pixWriteMemJpeg(&data, &size, pix, quality, 0); break;
        case 3: pixWriteMemGif(&data, &size, pix); break;
        case 4: pixWriteMemBmp(&data, &size, pix); break;
        case 5: pixWriteMemTiff(&data, &size, pix, IFF_TIFF); break;
    }
    pixDestroy(&pix);
    std::string bytes(reinterpret_cast<const char*>(data), size);
    lept_free(data);
    return bytes;
}

const struct {
    int format;
    const char* name;
    int fileFormat;
} kFormats[] = {{1, "1.png", IFF_PNG}, {2, "1.jpg", IFF_JFIF_JPEG}, {3, "1.gif", IFF_GIF}, {4, "1.bmp", IFF_BMP},
                {5, "1.tiff", IFF_TIFF}};

}  // namespace

TEST(PageImageEncoderTest, WritesEachFormatWithThePageSize) {
    TempDir dir;
    for (double dpi : {150.0, 0.0}) {
        for (const auto& c : kFormats) {
            CRgbBitmap source = SourcePage();
            source.dotsPerInch = dpi;
            std::string dest = dir.path() + "/" + c.name;
            ASSERT_TRUE(EncodePageImage(source, c.format, 90, Utf8ToWide(dest))) << c.name;
            EXPECT_EQ(FormatOf(dest), c.fileFormat) << c.name;
            PIX* back = pixRead(dest.c_str());
            ASSERT_NE(back, nullptr) << c.name;
            EXPECT_EQ(pixGetWidth(back), 63);
            EXPECT_EQ(pixGetHeight(back), 48);
            if (c.format != 3) {
                // Each file states the resolution its page was drawn at; a bitmap
                // that says none gets none.
                EXPECT_EQ(pixGetXRes(back), static_cast<int>(dpi)) << c.name;
                EXPECT_EQ(pixGetYRes(back), static_cast<int>(dpi)) << c.name;
            }
            PIX* rgb = pixConvertTo32(back);  // GIF comes back with a colour map
            l_int32 r = 0, g = 0, b = 0;
            pixGetRGBPixel(rgb, 30, 10, &r, &g, &b);
            pixDestroy(&rgb);
            EXPECT_GT(r, 150) << c.name;  // the red bar survives encoding
            EXPECT_LT(g, 90) << c.name;
            pixDestroy(&back);
        }
    }
}

// Encoding straight from the pixels writes the same file as the Leptonica
// encoders did, byte for byte, in every format and at several qualities.
TEST(PageImageEncoderTest, WritesTheBytesOfTheLeptonicaEncoders) {
    TempDir dir;
    for (bool blank : {false, true}) {
        const CRgbBitmap source = SourcePage(blank);
        for (const auto& c : kFormats) {
            // A blank page's GIF has a colour table of its own (below).
            if (blank && c.format == 3) continue;
            for (int quality : {5, 75, 100}) {
                if (c.format != 2 && quality != 100) continue;
                const std::string dest = dir.path() + "/" + c.name;
                ASSERT_TRUE(EncodePageImage(source, c.format, quality, Utf8ToWide(dest))) << c.name;
                EXPECT_TRUE(ReadFile(dest) == LeptonicaFile(source, c.format, quality))
                    << c.name << " at quality " << quality << (blank ? ", blank" : "");
            }
        }
    }
}

// A page of one colour is a page like any other (GIF once failed on it).
TEST(PageImageEncoderTest, WritesABlankPageInEachFormat) {
    TempDir dir;
    const CRgbBitmap source = SourcePage(true);
    for (int format = 1; format <= 5; ++format) {
        const std::string dest = dir.path() + "/blank" + std::to_string(format);
        ASSERT_TRUE(EncodePageImage(source, format, 90, Utf8ToWide(dest))) << format;
        PIX* back = pixRead(dest.c_str());
        ASSERT_NE(back, nullptr) << format;
        PIX* rgb = pixConvertTo32(back);
        l_int32 r = 0, g = 0, b = 0;
        pixGetRGBPixel(rgb, 62, 47, &r, &g, &b);
        EXPECT_EQ(r + g + b, 3 * 255) << format;
        pixDestroy(&rgb);
        pixDestroy(&back);
    }
}

// A page of a few colours, as a fill smaller than a pixel renders: white
// with the given pixels.
CRgbBitmap FewColours(int width, int height, const std::vector<std::array<int, 5>>& pixels) {
    CRgbBitmap page;
    page.width = width;
    page.height = height;
    page.pixels.assign(static_cast<size_t>(width) * height * 3, 255);
    for (const auto& p : pixels) {
        unsigned char* at = &page.pixels[(static_cast<size_t>(p[1]) * width + p[0]) * 3];
        at[0] = static_cast<unsigned char>(p[2]);
        at[1] = static_cast<unsigned char>(p[3]);
        at[2] = static_cast<unsigned char>(p[4]);
    }
    return page;
}

// Every pixel of the GIF, as ImageMagick reads it, has the page's colour.
// (Leptonica's own reader takes a GIF of two colours for black and white.)
void ExpectSamePixels(const CRgbBitmap& page, const std::string& gif, const char* what) {
    const std::string raw = gif + ".rgb";
    ASSERT_EQ(testsupport::Shell("convert " + testsupport::Quote(gif) + " -depth 8 rgb:" + testsupport::Quote(raw)), 0)
        << what;
    const std::string pixels = ReadFile(raw);
    ASSERT_EQ(pixels.size(), page.pixels.size()) << what;
    size_t wrong = 0, first = 0;
    for (size_t i = 0; i < pixels.size(); ++i)
        if (static_cast<unsigned char>(pixels[i]) != page.pixels[i] && wrong++ == 0) first = i;
    EXPECT_EQ(wrong, 0u) << what << ": first at pixel " << first / 3;
}

// Colours so close that the encoder's quantisation merged them into one
// (one pixel of 254,254,255 on white once failed the page), and a page of
// one colour: each written with exactly its pixels.
TEST(PageImageEncoderTest, GifKeepsTheColoursOfAPageOfFew) {
    TempDir dir;
    const struct {
        const char* name;
        CRgbBitmap page;
    } cases[] = {
        {"a faint blue pixel", FewColours(612, 792, {{{72, 141, 254, 254, 255}}})},
        {"a faint red pixel", FewColours(612, 792, {{{72, 141, 255, 254, 254}}})},
        {"a faint pixel on a small page", FewColours(10, 10, {{{3, 3, 254, 254, 255}}})},
        {"one colour", FewColours(40, 30, {})},
        {"one dark colour", FewColours(1, 1, {{{0, 0, 12, 34, 56}}})},
        {"three close colours", FewColours(40, 30, {{{1, 1, 254, 254, 255}}, {{2, 1, 255, 254, 254}}})},
    };
    for (const auto& c : cases) {
        const std::string dest = dir.path() + "/1.gif";
        ASSERT_TRUE(EncodePageImage(c.page, 3, 90, Utf8ToWide(dest))) << c.name;
        EXPECT_EQ(FormatOf(dest), IFF_GIF) << c.name;
        ExpectSamePixels(c.page, dest, c.name);
    }
}

// A page of more colours than a GIF holds is quantised, not refused.
TEST(PageImageEncoderTest, GifQuantisesAPageOfManyColours) {
    TempDir dir;
    std::vector<std::array<int, 5>> ramp;
    for (int i = 0; i < 600; ++i) ramp.push_back({i % 40, i / 40, 255 - i % 200, 254, i % 3});
    const CRgbBitmap page = FewColours(40, 30, ramp);
    const std::string dest = dir.path() + "/1.gif";
    ASSERT_TRUE(EncodePageImage(page, 3, 90, Utf8ToWide(dest)));
    PIX* back = pixRead(dest.c_str());
    ASSERT_NE(back, nullptr);
    EXPECT_EQ(pixGetWidth(back), 40);
    pixDestroy(&back);
}

TEST(PageImageEncoderTest, JpegQualityChangesTheEncoding) {
    TempDir dir;
    const CRgbBitmap source = SourcePage();
    const std::string low = dir.path() + "/low.jpg", high = dir.path() + "/high.jpg";
    ASSERT_TRUE(EncodePageImage(source, 2, 5, Utf8ToWide(low)));
    ASSERT_TRUE(EncodePageImage(source, 2, 100, Utf8ToWide(high)));
    EXPECT_LT(ReadFile(low).size(), ReadFile(high).size());
    // Quality 0 is taken as the lowest the encoder has, not refused.
    EXPECT_TRUE(EncodePageImage(source, 2, 0, Utf8ToWide(dir.path() + "/zero.jpg")));
    EXPECT_EQ(ReadFile(dir.path() + "/zero.jpg"), LeptonicaFile(source, 2, 1));
}

TEST(PageImageEncoderTest, FailuresLeaveNothingBehind) {
    TempDir dir;
    const CRgbBitmap source = SourcePage();
    const std::string out = dir.path() + "/out";
    ASSERT_EQ(::mkdir(out.c_str(), 0700), 0);
    EXPECT_FALSE(EncodePageImage(CRgbBitmap(), 1, 100, Utf8ToWide(out + "/1.png")));
    CRgbBitmap truncated = source;
    truncated.pixels.resize(truncated.pixels.size() / 2);
    EXPECT_FALSE(EncodePageImage(truncated, 1, 100, Utf8ToWide(out + "/1.png")));
    EXPECT_FALSE(EncodePageImage(source, 6, 100, Utf8ToWide(out + "/1.png")));
    for (const auto& c : kFormats)
        EXPECT_FALSE(EncodePageImage(source, c.format, 100, Utf8ToWide(dir.path() + "/no/such/folder/" + c.name)));
    EXPECT_EQ(EntriesIn(out), 0u);
}
