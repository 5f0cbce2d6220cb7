// Checks the ink-mask comparison the round-trip tests rely on: it must pass
// a page against itself and fail pages that differ.
#include <string>

#include <gtest/gtest.h>

#include "Common/CommonFunction.h"
#include "Platform/TempFolder.h"
#include "tests/Images/InkMask.h"

TEST(CInkMaskTest, SamePageMatchesDifferentPagesDoNot) {
    const std::string folder = WideToUtf8(GetTemporaryFolder());
    const std::string drawings = inkmask::RenderPage(FOLVANE_IMAGE_FIXTURES "/drawings.pdf", 1, 36, folder);
    const std::string pictures = inkmask::RenderPage(FOLVANE_IMAGE_FIXTURES "/pictures.pdf", 1, 36, folder);
    ASSERT_FALSE(drawings.empty());
    ASSERT_FALSE(pictures.empty());
    inkmask::CMask a, b;
    ASSERT_TRUE(inkmask::MakeMask(drawings, 8, a));
    ASSERT_TRUE(inkmask::MakeMask(pictures, 8, b));
    EXPECT_GT(a.Count(), 20);
    EXPECT_EQ(0.0, inkmask::Missing(a, a));
    EXPECT_GT(inkmask::Missing(a, b), 0.5);
    EXPECT_GT(inkmask::Missing(b, a), 0.5);
    deleteFile(Utf8ToWide(drawings));
    deleteFile(Utf8ToWide(pictures));
}
