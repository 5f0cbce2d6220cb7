#include <gtest/gtest.h>

#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <string>

#include "Platform/PrintedColour.h"

using nsPlatform::CInkProfile;
using nsPlatform::PrintedRgb;

namespace {

// 0..1 components as the 0..255 bytes a writer gives them.
std::string Hex(const float rgb[3]) {
    char text[8];
    std::snprintf(text, sizeof text, "#%02x%02x%02x", static_cast<int>(rgb[0] * 255 + 0.5f),
                  static_cast<int>(rgb[1] * 255 + 0.5f), static_cast<int>(rgb[2] * 255 + 0.5f));
    return text;
}

class CPrintedColourTest : public ::testing::Test {
protected:
    void SetUp() override {
        m_ctx = fz_new_context(nullptr, nullptr, FZ_STORE_DEFAULT);
        ASSERT_NE(m_ctx, nullptr);
    }
    void TearDown() override { fz_drop_context(m_ctx); }
    fz_context* m_ctx = nullptr;
};

}  // namespace

// The inks of the standard profile as readers show them: an InDesign box's
// blue-grey (C .278 Y .071, not 1 - C - K's mint #b8ffed), a pale green (not
// lime #dbffa6), black ink as the warm black of print, and no ink as white.
TEST_F(CPrintedColourTest, StandardProfileMixesInksAsPrinted) {
    const CInkProfile inks(nsPlatform::kStandardCmykProfile);
    ASSERT_TRUE(inks.Usable()) << nsPlatform::kStandardCmykProfile;
    const struct {
        float cmyk[4];
        const char* rgb;
    } cases[] = {{{0.278f, 0, 0.071f, 0}, "#b4e2ea"},
                 {{0.14f, 0, 0.35f, 0}, "#ddebb7"},
                 {{0, 0, 0, 1}, "#231f20"},
                 {{1, 0, 0, 0}, "#00aeef"},
                 {{0, 0, 0, 0}, "#ffffff"}};
    for (const auto& c : cases) {
        float rgb[3] = {-1, -1, -1};
        ASSERT_TRUE(inks.Rgb(c.cmyk, rgb));
        EXPECT_EQ(Hex(rgb), c.rgb);
    }
}

// A profile that is missing, no profile, or no CMYK profile is unusable:
// nothing is converted and nothing crashes.
TEST_F(CPrintedColourTest, MissingOrWrongProfileIsUnusable) {
    char path[] = "/tmp/folvane-profile-XXXXXX";
    const int fd = ::mkstemp(path);
    ASSERT_GE(fd, 0);
    ASSERT_EQ(::write(fd, "not a profile at all", 20), 20);
    ::close(fd);
    for (const std::string& file :
         {std::string("/nonexistent/cmyk.icc"), std::string(path), std::string("/usr/share/color/icc/ghostscript/srgb.icc")}) {
        const CInkProfile inks(file);
        EXPECT_FALSE(inks.Usable()) << file;
        const float cmyk[4] = {0.5f, 0, 0, 0};
        float rgb[3] = {0.25f, 0.25f, 0.25f};
        EXPECT_FALSE(inks.Rgb(cmyk, rgb)) << file;
        EXPECT_EQ(rgb[0], 0.25f);
    }
    ::unlink(path);
}

// Each space of the page: CMYK through the profile, Lab through its
// definition, grey and RGB as they are, no space as black.
TEST_F(CPrintedColourTest, EachSpaceAsReadersShowIt) {
    const fz_color_params params = fz_default_color_params;
    const float blueGrey[4] = {0.278f, 0, 0.071f, 0}, lab[3] = {60, 20, -30}, grey[1] = {0.5f}, rgb[3] = {0.3f, 0.5f, 0.8f};
    float out[3];
    PrintedRgb(m_ctx, fz_device_cmyk(m_ctx), blueGrey, params, out);
    EXPECT_EQ(Hex(out), "#b4e2ea");
    PrintedRgb(m_ctx, fz_device_lab(m_ctx), lab, params, out);
    EXPECT_EQ(Hex(out), "#a085c6");
    PrintedRgb(m_ctx, fz_device_gray(m_ctx), grey, params, out);
    EXPECT_EQ(Hex(out), "#808080");
    PrintedRgb(m_ctx, fz_device_rgb(m_ctx), rgb, params, out);
    EXPECT_EQ(Hex(out), "#4d80cc");
    PrintedRgb(m_ctx, nullptr, rgb, params, out);
    EXPECT_EQ(Hex(out), "#000000");
    PrintedRgb(m_ctx, fz_device_rgb(m_ctx), nullptr, params, out);
    EXPECT_EQ(Hex(out), "#000000");
}

// A drawing device paints CMYK, Lab and spot colours in the RGB readers
// show; grey and RGB colours pass as they are.
TEST_F(CPrintedColourTest, PaintedColourTurnsOnlyWhatTheLibraryMixesWrongly) {
    const fz_color_params params = fz_default_color_params;
    const float blueGrey[4] = {0.278f, 0, 0.071f, 0}, grey[1] = {0.5f};
    float rgb[3] = {-1, -1, -1};
    EXPECT_EQ(nsPlatform::PaintedColour(m_ctx, fz_device_cmyk(m_ctx), blueGrey, params, rgb), fz_device_rgb(m_ctx));
    EXPECT_EQ(Hex(rgb), "#b4e2ea");
    float untouched[3] = {-1, -1, -1};
    EXPECT_EQ(nsPlatform::PaintedColour(m_ctx, fz_device_gray(m_ctx), grey, params, untouched), fz_device_gray(m_ctx));
    EXPECT_EQ(untouched[0], -1);
    EXPECT_EQ(nsPlatform::PaintedColour(m_ctx, nullptr, grey, params, untouched), nullptr);
}
