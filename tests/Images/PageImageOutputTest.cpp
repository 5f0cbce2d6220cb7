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

class CPageImageOutputTest : public ::testing::Test {
protected:
    void SetUp() override {
        folder = WideToUtf8(GetTemporaryFolder()) + "/page-images-" + std::to_string(std::rand());
        ASSERT_TRUE(CreatePathDir(Utf8ToWide(folder)));
    }
    void TearDown() override { deletePathDir(Utf8ToWide(folder)); }
    // Converts render.pdf; the output folder, or empty when this build has no
    // page-image output yet.
    std::string Convert(const std::string& type, const std::string& options, const std::string& into) {
        const std::string out = folder + "/" + into;
        CreatePathDir(Utf8ToWide(out));
        int status = 0;
        const std::string text = testsupport::Run(std::string("'") + FOLVANE_CONVERT_TOOL + "' --type " + type + " " +
                                                options + " --out '" + out + "' '" FOLVANE_IMAGE_FIXTURES "/render.pdf'",
                                            status);
        if (text.find("not available in this build") != std::string::npos) return std::string();
        EXPECT_EQ(0, status) << text;
        return out + "/render";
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
    for (int k = 1; k <= 3; ++k) ASSERT_TRUE(document.RenderPage(k, 0.96, drawn[k - 1]));
    for (const Case& c : cases) {
        const std::string out = Convert(c.type, "", c.type);
        if (out.empty()) GTEST_SKIP() << "this build writes no page images yet";
        const int sizes[3][2] = {{588, 760}, {760, 588}, {588, 760}};  // page 2 is turned by /Rotate 90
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
    EXPECT_EQ(1836, bitmap.width);
    EXPECT_EQ(2376, bitmap.height);

    const std::string low = Convert("jpeg", "--quality 10 --pages 3", "low");
    const std::string high = Convert("jpeg", "--quality 95 --pages 3", "high");
    EXPECT_GT(FileSize(high + "/1.jpg"), FileSize(low + "/1.jpg"));
    EXPECT_GT(FileSize(low + "/1.jpg"), 0);
}
