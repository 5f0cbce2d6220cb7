#include "Platform/PageImageEncoder.h"

#include <gtest/gtest.h>
#include <leptonica/allheaders.h>

#include <dirent.h>
#include <sys/stat.h>

#include "Common/CommonFunction.h"
#include "tests/Support/TempDir.h"

namespace {

// A 64 x 48 rendered page: white with a red bar and a blue square, or all
// white when blank.
std::string WriteSourceTiff(const TempDir& dir, bool blank = false) {
    PIX* pix = pixCreate(64, 48, 32);
    pixSetAll(pix);
    for (int y = 5; y < 15 && !blank; ++y)
        for (int x = 4; x < 60; ++x) pixSetRGBPixel(pix, x, y, 220, 20, 20);
    for (int y = 25; y < 45 && !blank; ++y)
        for (int x = 20; x < 40; ++x) pixSetRGBPixel(pix, x, y, 10, 30, 200);
    std::string path = dir.path() + (blank ? "/blank.tiff" : "/page.tiff");
    pixWrite(path.c_str(), pix, IFF_TIFF);
    pixDestroy(&pix);
    return path;
}

int FormatOf(const std::string& path) {
    l_int32 format = IFF_UNKNOWN;
    findFileFormat(path.c_str(), &format);
    return format;
}

size_t FileSize(const std::string& path) {
    struct stat info;
    return ::stat(path.c_str(), &info) == 0 ? static_cast<size_t>(info.st_size) : 0;
}

size_t EntriesIn(const std::string& folder) {
    size_t count = 0;
    DIR* dir = ::opendir(folder.c_str());
    while (dirent* entry = ::readdir(dir))
        if (entry->d_name[0] != '.') ++count;
    ::closedir(dir);
    return count;
}

}  // namespace

TEST(PageImageEncoderTest, WritesEachFormatWithThePageSize) {
    TempDir dir;
    const std::string source = WriteSourceTiff(dir);
    const struct {
        int format;
        const char* name;
        int fileFormat;
    } cases[] = {{1, "1.png", IFF_PNG}, {2, "1.jpg", IFF_JFIF_JPEG}, {3, "1.gif", IFF_GIF}, {4, "1.bmp", IFF_BMP},
                 {5, "1.tiff", IFF_TIFF}};
    for (const auto& c : cases) {
        std::string dest = dir.path() + "/" + c.name;
        ASSERT_TRUE(EncodePageImage(Utf8ToWide(source), c.format, 90, Utf8ToWide(dest))) << c.name;
        EXPECT_EQ(FormatOf(dest), c.fileFormat) << c.name;
        PIX* back = pixRead(dest.c_str());
        ASSERT_NE(back, nullptr) << c.name;
        EXPECT_EQ(pixGetWidth(back), 64);
        EXPECT_EQ(pixGetHeight(back), 48);
        PIX* rgb = pixConvertTo32(back);  // GIF comes back with a colour map
        l_int32 r = 0, g = 0, b = 0;
        pixGetRGBPixel(rgb, 30, 10, &r, &g, &b);
        pixDestroy(&rgb);
        EXPECT_GT(r, 150) << c.name;  // the red bar survives re-encoding
        EXPECT_LT(g, 90) << c.name;
        pixDestroy(&back);
    }
}

// A page of one colour is a page like any other (GIF once failed on it).
TEST(PageImageEncoderTest, WritesABlankPageInEachFormat) {
    TempDir dir;
    const std::string source = WriteSourceTiff(dir, true);
    for (int format = 1; format <= 5; ++format) {
        const std::string dest = dir.path() + "/blank" + std::to_string(format);
        ASSERT_TRUE(EncodePageImage(Utf8ToWide(source), format, 90, Utf8ToWide(dest))) << format;
        PIX* back = pixRead(dest.c_str());
        ASSERT_NE(back, nullptr) << format;
        PIX* rgb = pixConvertTo32(back);
        l_int32 r = 0, g = 0, b = 0;
        pixGetRGBPixel(rgb, 63, 47, &r, &g, &b);
        EXPECT_EQ(r + g + b, 3 * 255) << format;
        pixDestroy(&rgb);
        pixDestroy(&back);
    }
}

TEST(PageImageEncoderTest, JpegQualityChangesTheEncoding) {
    TempDir dir;
    const std::string source = WriteSourceTiff(dir);
    const std::string low = dir.path() + "/low.jpg", high = dir.path() + "/high.jpg";
    ASSERT_TRUE(EncodePageImage(Utf8ToWide(source), 2, 5, Utf8ToWide(low)));
    ASSERT_TRUE(EncodePageImage(Utf8ToWide(source), 2, 100, Utf8ToWide(high)));
    EXPECT_LT(FileSize(low), FileSize(high));
    // Quality 0 is taken as the lowest the encoder has, not refused.
    EXPECT_TRUE(EncodePageImage(Utf8ToWide(source), 2, 0, Utf8ToWide(dir.path() + "/zero.jpg")));
}

TEST(PageImageEncoderTest, FailuresLeaveNothingBehind) {
    TempDir dir;
    const std::string source = WriteSourceTiff(dir);
    const std::string out = dir.path() + "/out";
    ASSERT_EQ(::mkdir(out.c_str(), 0700), 0);
    EXPECT_FALSE(EncodePageImage(Utf8ToWide(dir.path() + "/missing.tiff"), 1, 100, Utf8ToWide(out + "/1.png")));
    EXPECT_FALSE(EncodePageImage(Utf8ToWide(source), 6, 100, Utf8ToWide(out + "/1.png")));
    ASSERT_TRUE(fileFromString(Utf8ToWide(dir.path() + "/not-an-image.tiff"), L"plain text"));
    EXPECT_FALSE(EncodePageImage(Utf8ToWide(dir.path() + "/not-an-image.tiff"), 1, 100, Utf8ToWide(out + "/1.png")));
    EXPECT_FALSE(EncodePageImage(Utf8ToWide(source), 1, 100, Utf8ToWide(dir.path() + "/no/such/folder/1.png")));
    EXPECT_EQ(EntriesIn(out), 0u);
}
