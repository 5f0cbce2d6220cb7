// Page-image output end to end: folvane-convert renders every selected page
// and writes one file per page in the chosen format, at the pixel size of the
// resolution setting.
#include <cstdio>
#include <string>

#include <gtest/gtest.h>
#include <sys/stat.h>

#include "Common/CommonFunction.h"
#include "Platform/RenderPage.h"
#include "Platform/TempFolder.h"
#include "tests/Support/TestSupport.h"

namespace {

long FileSize(const std::string& path) {
    struct stat st;
    return ::stat(path.c_str(), &st) == 0 ? static_cast<long>(st.st_size) : -1;
}

unsigned Big(const std::string& b, size_t at, int bytes) {
    unsigned v = 0;
    for (int i = 0; i < bytes && at + i < b.size(); ++i) v = v << 8 | static_cast<unsigned char>(b[at + i]);
    return v;
}

unsigned Little(const std::string& b, size_t at, int bytes) {
    unsigned v = 0;
    for (int i = bytes - 1; i >= 0; --i) v = v << 8 | (at + i < b.size() ? static_cast<unsigned char>(b[at + i]) : 0);
    return v;
}

// The horizontal resolution a page-image file states, in dots per inch
// (rounded to a whole number); 0 when it states none.
int StatedDpi(const std::string& path) {
    const std::string b = testsupport::ReadAll(path);
    if (b.compare(0, 4, "\x89PNG") == 0) {
        const size_t at = b.find("pHYs");
        if (at == std::string::npos || b[at + 12] != 1) return 0;
        return static_cast<int>(Big(b, at + 4, 4) * 0.0254 + 0.5);
    }
    if (b.compare(0, 2, "\xff\xd8") == 0) {
        const size_t at = b.find(std::string("JFIF\0", 5));
        return at != std::string::npos && b[at + 7] == 1 ? static_cast<int>(Big(b, at + 8, 2)) : 0;
    }
    if (b.compare(0, 2, "BM") == 0) return static_cast<int>(Little(b, 38, 4) * 0.0254 + 0.5);
    if (b.compare(0, 4, std::string("II*\0", 4)) == 0) {
        const unsigned ifd = Little(b, 4, 4);
        bool inches = false;
        double x = 0;
        for (unsigned k = 0, n = Little(b, ifd, 2); k < n; ++k) {
            const size_t entry = ifd + 2 + 12 * k;
            const unsigned tag = Little(b, entry, 2);
            if (tag == 296) inches = Little(b, entry + 8, 2) == 2;
            if (tag == 282) {
                const unsigned at = Little(b, entry + 8, 4), den = Little(b, at + 4, 4);
                x = den ? static_cast<double>(Little(b, at, 4)) / den : 0;
            }
        }
        return inches ? static_cast<int>(x + 0.5) : 0;
    }
    return 0;  // GIF holds no resolution
}

class CPageImageOutputTest : public ::testing::Test {
protected:
    void SetUp() override {
        folder = WideToUtf8(GetTemporaryFolder()) + "/page-images-" + std::to_string(std::rand());
        ASSERT_TRUE(CreatePathDir(Utf8ToWide(folder)));
    }
    void TearDown() override { deletePathDir(Utf8ToWide(folder)); }
    // Converts the fixture (render.pdf by default); the output folder, or
    // empty when this build has no page-image output yet.
    std::string Convert(const std::string& type, const std::string& options, const std::string& into,
                        const std::string& fixture = "render") {
        const std::string out = folder + "/" + into;
        CreatePathDir(Utf8ToWide(out));
        int status = 0;
        const std::string text = testsupport::Run(std::string("'") + FOLVANE_CONVERT_TOOL + "' --type " + type + " " +
                                                options + " --out '" + out + "' '" FOLVANE_IMAGE_FIXTURES "/" + fixture +
                                                ".pdf'",
                                            status);
        if (text.find("not available in this build") != std::string::npos) return std::string();
        EXPECT_EQ(0, status) << text;
        return out + "/" + fixture;
    }
    std::string folder;
};

}  // namespace

TEST_F(CPageImageOutputTest, WritesEveryPageInEveryFormatAtItsSize) {
    struct Case {
        const char* type;
        const char* extension;
        bool lossless;
    } cases[] = {{"png", "png", true},
                 {"jpeg", "jpg", false},
                 {"gif", "gif", false},
                 {"bmp", "bmp", true},
                 {"tiff", "tiff", true}};
    // Each page drawn on its own: the job draws every page into one reused
    // bitmap, and no page may keep anything of the one before.
    nsPlatform::CPdfRenderDocument document(FOLVANE_IMAGE_FIXTURES "/render.pdf", "");
    nsPlatform::CRgbBitmap drawn[3];
    for (int k = 1; k <= 3; ++k) ASSERT_TRUE(document.RenderPage(k, 96 / 72.0, drawn[k - 1]));
    for (const Case& c : cases) {
        const std::string out = Convert(c.type, "", c.type);
        if (out.empty()) GTEST_SKIP() << "this build writes no page images yet";
        // 96 dpi, the default; page 2 is turned by /Rotate 90.
        const int sizes[3][2] = {{816, 1056}, {1056, 816}, {816, 1056}};
        for (int k = 1; k <= 3; ++k) {
            nsPlatform::CRgbBitmap bitmap;
            const std::string file = out + "/" + std::to_string(k) + "." + c.extension;
            ASSERT_TRUE(nsPlatform::DecodeBitmapFile(file, bitmap)) << file;
            EXPECT_EQ(sizes[k - 1][0], bitmap.width) << file;
            EXPECT_EQ(sizes[k - 1][1], bitmap.height) << file;
            if (c.lossless) {
                EXPECT_TRUE(bitmap.pixels == drawn[k - 1].pixels) << file;
            }
        }
        EXPECT_EQ(-1, FileSize(out + "/4." + c.extension));
    }
}

TEST_F(CPageImageOutputTest, ResolutionAndQualityApply) {
    const std::string large = Convert("png", "--dpi 300 --pages 1", "large");
    if (large.empty()) GTEST_SKIP() << "this build writes no page images yet";
    nsPlatform::CRgbBitmap bitmap;
    ASSERT_TRUE(nsPlatform::DecodeBitmapFile(large + "/1.png", bitmap));
    EXPECT_EQ(2550, bitmap.width);
    EXPECT_EQ(3300, bitmap.height);

    const std::string low = Convert("jpeg", "--quality 10 --pages 3", "low");
    const std::string high = Convert("jpeg", "--quality 95 --pages 3", "high");
    EXPECT_GT(FileSize(high + "/1.jpg"), FileSize(low + "/1.jpg"));
    EXPECT_GT(FileSize(low + "/1.jpg"), 0);
}

// A setting of dots per inch is dots per inch: an A4 page of 595 x 842
// points at 150 is 1240 x 1754 pixels in every format, and each file that
// can hold a resolution states 150.
TEST_F(CPageImageOutputTest, PagesHaveThePixelsAndStateTheResolutionAsked) {
    const struct {
        const char* type;
        const char* extension;
        int dpi;  // stated; GIF holds none
    } cases[] = {{"png", "png", 150}, {"jpeg", "jpg", 150}, {"gif", "gif", 0}, {"bmp", "bmp", 150},
                 {"tiff", "tiff", 150}};
    for (const auto& c : cases) {
        const std::string out = Convert(c.type, "--dpi 150", c.type, "a4");
        if (out.empty()) GTEST_SKIP() << "this build writes no page images yet";
        const std::string file = out + "/1." + c.extension;
        nsPlatform::CRgbBitmap bitmap;
        ASSERT_TRUE(nsPlatform::DecodeBitmapFile(file, bitmap)) << file;
        EXPECT_EQ(1240, bitmap.width) << file;
        EXPECT_EQ(1754, bitmap.height) << file;
        EXPECT_EQ(c.dpi, StatedDpi(file)) << file;
    }
    // The default states its 96.
    const std::string png = Convert("png", "", "default", "a4");
    EXPECT_EQ(96, StatedDpi(png + "/1.png"));
}
