// Lengths in EMU, link relationships and their targets, and the skeleton copy.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "Common/CommonFunction.h"
#include "Platform/TempFolder.h"
#include "PptxLib/CommFunction.h"
#include "tests/Support/TestSupport.h"

using namespace PptxWriter;
using nsPDFData::CHyperLink;

// A point is 12700 EMU, and the product is rounded to single precision before its fraction is cut.
// 595.3f is really about 595.299988, so the exact product is about 7560309.85; floats of that size
// are 0.5 apart, which rounds it to 7560310. Truncating a double product would give 7560309
// instead.
TEST(CommFunctionTest, PoundsToUnitTruncatesTheSinglePrecisionProduct) {
    const struct {
        float points;
        const wchar_t* emu;
    } cases[] = {{612, L"7772400"},   {792, L"10058400"}, {0.5f, L"6350"}, {-1.5f, L"-19050"}, {0.00001f, L"0"},
                 {595.3f, L"7560310"}, {14.5f, L"184150"}, {0, L"0"}};
    for (const auto& c : cases) EXPECT_EQ(POUNDS_TO_UNIT(c.points), c.emu) << c.points;
}

// Casting NaN or an out-of-range floating value to an integer is undefined in C++, so such lengths
// have to be caught before the cast. NaN becomes 0, while infinities and huge values keep their
// sign.
TEST(CommFunctionTest, PoundsToUnitOfNanOrInfinityIsDefined) {
    EXPECT_EQ(POUNDS_TO_UNIT(std::numeric_limits<float>::quiet_NaN()), L"0");
    EXPECT_GT(PointsToEmu(std::numeric_limits<float>::infinity()), 0);
    EXPECT_LT(PointsToEmu(-std::numeric_limits<float>::infinity()), 0);
    EXPECT_GT(PointsToEmu(1e30f), 0);
}

// DrawingML's coordinates end at 27273042316900 EMU either way.
TEST(CommFunctionTest, LengthsStayWithinTheCoordinateRange) {
    // The limit is 2^31 - 1 points: 2147483647 * 12700 = 27273042316900. The 2^30 case below is
    // about half of that and must come through unclamped.
    EXPECT_EQ(PointsToEmu(1e30f), 27273042316900LL);
    EXPECT_EQ(PointsToEmu(-1e30f), -27273042316900LL);
    EXPECT_EQ(PointsToEmu(std::numeric_limits<float>::infinity()), 27273042316900LL);
    EXPECT_EQ(PointsToEmu(1073741824.0f), 13636521164800LL);  // 2^30 points, exact in single precision
}

// A page over 56 inches a side is drawn at the one factor that brings its
// longer side to 56 inches; every other page at its size.
TEST(CommFunctionTest, SlideScaleFitsTheLongerSideOfALargePage) {
    // 56 inches are 4032 points, so the factor is 4032 divided by the longer side: 4032 / 5000 =
    // 0.8064 and 4032 / 40320 = 0.1. A NaN side is passed over and the other side decides; an
    // infinite or negative size leaves the factor at 1.
    const struct {
        float w, h, scale;
    } cases[] = {{612, 792, 1},        {4032, 4032, 1},          {5000, 5000, 0.8064f}, {8064, 1000, 0.5f},
                 {1000, 40320, 0.1f},  {1e10f, 1e10f, 4.032e-7f}, {0, 0, 1},
                 {std::numeric_limits<float>::quiet_NaN(), 5000, 0.8064f},
                 {std::numeric_limits<float>::infinity(), 10, 1}, {-9000, -9000, 1}};
    for (const auto& c : cases) EXPECT_FLOAT_EQ(SlideScale(c.w, c.h), c.scale) << c.w << " x " << c.h;
}

// While a slide is drawn smaller, lengths, text sizes and spacings follow;
// afterwards every length is the page's again.
TEST(CommFunctionTest, SlideScaleScopeScalesEveryLengthUntilItEnds) {
    {
        const CSlideScaleScope scale(0.5f);
        EXPECT_EQ(POUNDS_TO_UNIT(5000), L"31750000");
        EXPECT_FLOAT_EQ(SlidePoints(48), 24);
        {
            // A nested scope replaces the outer factor rather than multiplying it: 10 points give
            // 127000 here, not 63500. When it ends, the outer 0.5 is in force again.
            const CSlideScaleScope inner(std::numeric_limits<float>::quiet_NaN());  // no factor: as it is
            EXPECT_EQ(POUNDS_TO_UNIT(10), L"127000");
        }
        EXPECT_EQ(POUNDS_TO_UNIT(10), L"63500");
        // 10^10 points at 4.032e-7 lie within the largest slide.
        const CSlideScaleScope unit(SlideScale(1e10f, 1e10f));
        // The largest slide side is 4032 * 12700 = 51206400 EMU. The slack of 10 covers rounding,
        // since floats of this size are 4 apart.
        EXPECT_LE(PointsToEmu(1e10f), 51206400LL + 10);
    }
    EXPECT_EQ(POUNDS_TO_UNIT(5000), L"63500000");
    EXPECT_FLOAT_EQ(SlidePoints(48), 48);
}

TEST(CommFunctionTest, WebTargetsKeepTheirSchemeAndMailGetsMailto) {
    const struct {
        const wchar_t* in;
        const wchar_t* web;
    } cases[] = {{L"https://example.com/x", L"https://example.com/x"},
                 {L"http://example.com", L"http://example.com"},
                 {L"ftp://files.example.com", L"ftp://files.example.com"},
                 {L"www.example.com", L"http://www.example.com"},
                 {L"a.io", L"http://a.io"},
                 {L"www.example.com:8080/x", L"http://www.example.com:8080/x"}};
    for (const auto& c : cases) EXPECT_EQ(WebTarget(c.in), c.web) << c.in;
    EXPECT_EQ(MailTarget(L"someone@example.com"), L"mailto:someone@example.com");
    EXPECT_EQ(MailTarget(L"mailto:someone@example.com"), L"mailto:someone@example.com");
    EXPECT_EQ(MailTarget(L"MAILTO:a@b.c"), L"MAILTO:a@b.c");
}

// Only links that will have a relationship get an id: a click action whose
// r:id names nothing makes the slide unreadable.
TEST(CommFunctionTest, AppendLinkRelationSkipsLinksWithoutATarget) {
    // Type 1 is tried with a web address, 2 with a mail address and 3 with a slide number, which
    // must be a whole number from 1 to slideCount: "2x", "0" and "4" of 3 slides are refused. The
    // first relationship gets id 2, not 1.
    const struct {
        int type;
        const wchar_t* target;
        long id;  // 0: no relationship
    } cases[] = {{-1, L"http://a", 0}, {0, L"x", 0},   {4, L"x", 0},    {1, L"", 0},      {1, L"a.com", 2},
                 {2, L"a@b.c", 2},     {3, L"1", 2},   {3, L"3", 2},    {3, L"4", 0},     {3, L"0", 0},
                 {3, L"-1", 0},        {3, L"2x", 0},  {3, L"", 0},     {3, L"99999999999", 0}};
    for (const auto& c : cases) {
        SlideRelations relations;
        relations.slideCount = 3;
        CHyperLink link;
        link.m_linkType = c.type;
        link.m_target = c.target;
        EXPECT_EQ(AppendLinkRelation(relations, link), c.id) << c.type << " " << c.target;
        // A refused link must leave the list untouched, because ids follow from the number of
        // entries.
        EXPECT_EQ(relations.entries.size(), c.id ? 1u : 0u);
    }
}

TEST(CommFunctionTest, SkeletonCopyRenamesTempRelsAndSweepsFinderFiles) {
    const std::string root = WideToUtf8(GetTemporaryFolder()) + "/pptx-skeleton-XXXXXX";
    std::string folder = root;
    ASSERT_NE(::mkdtemp(&folder[0]), nullptr);
    const std::wstring w = Utf8ToWide(folder);
    ASSERT_TRUE(CreatePathDir(w + L"/src"));
    ASSERT_TRUE(CreatePathDir(w + L"/src/a"));
    // A folder bearing the Finder file's name, with such a file inside, checks that the sweep goes
    // into it and deletes only files.
    ASSERT_TRUE(CreatePathDir(w + L"/src/a/.DS_Store"));
    ASSERT_TRUE(CreatePathDir(w + L"/out"));
    // Only a file named exactly temp.rels becomes .rels, at any depth; my-temp.rels checks that a
    // matching ending is not enough.
    for (const wchar_t* file : {L"/src/temp.rels", L"/src/a/temp.rels", L"/src/a/my-temp.rels", L"/src/a/x.xml",
                                L"/src/.DS_Store", L"/src/a/.DS_Store/.DS_Store"}) {
        ASSERT_TRUE(fileFromString(w + file, L"x"));
    }
    EXPECT_TRUE(InitialPptxResW(w + L"/src", w + L"/out"));
    for (const char* file : {"/out/.rels", "/out/a/.rels", "/out/a/my-temp.rels", "/out/a/x.xml"})
        EXPECT_TRUE(testsupport::Exists(folder + file)) << file;
    EXPECT_FALSE(testsupport::Exists(folder + "/out/temp.rels"));
    deletePptDS_StoreFilesW(w + L"/out");
    EXPECT_FALSE(testsupport::Exists(folder + "/out/.DS_Store"));
    EXPECT_FALSE(testsupport::Exists(folder + "/out/a/.DS_Store/.DS_Store"));
    EXPECT_TRUE(testsupport::Exists(folder + "/out/a/.DS_Store"));  // a folder is swept, not removed
    EXPECT_FALSE(InitialPptxResW(w + L"/missing", w + L"/out"));
    deletePathDir(w);
}
