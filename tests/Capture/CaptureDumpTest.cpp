/*
 * Checks the text form of a page capture in two ways: by calling DumpCapture and FormatNumber
 * directly, and by running the dump tool through the shell and reading its output and exit status.
 * The expected strings are exact pieces of output, so spacing, field order and number format are
 * pinned too. CapturePage counts pages from 0, the tool's --page from 1.
 */
#include "CaptureTestSupport.h"

#include "PdfLib/Capture/CaptureDump.h"
#include "tests/Support/TestSupport.h"

#include <gtest/gtest.h>

#include <string>

using namespace nsCapture;
using namespace nsCaptureTest;

namespace {
// Runs the dump tool and returns its standard output; `status` gets the exit status.
std::string RunTool(const std::string& args, int* status)
{
    std::string out;
    *status = testsupport::Shell(std::string(FOLVANE_DUMP_TOOL) + " " + args + " 2>/dev/null", &out);
    return out;
}
}  // namespace

TEST(CCaptureDumpTest, ListsSpansWithFontSizeColourMatrixAndNumbers)
{
    CFixtureDoc doc("text.pdf");
    ASSERT_TRUE(doc.ok());
    CDocumentCapture capture(doc.ctx(), doc.doc());
    CPageCaptureResult result(doc.ctx());
    CCaptureOptions options;
    options.renderRaster = false;
    ASSERT_EQ(capture.CapturePage(0, options, result), kCaptureOk);
    std::string out;
    DumpCapture(doc.ctx(), result, CDumpOptions(), out);
    EXPECT_NE(out.find("page bounds=0,0,200,200\n"), std::string::npos) << out;
    // The last matrix value is 2400 because the page flip is taken before the text matrix: the
    // page height of 200 is multiplied by the size of 12.
    EXPECT_NE(out.find("span seq=0 \"Hello\" style=0 font=\"Helvetica\" base=\"Helvetica\" size=12 wmode=0 "
                       "rgb=0,0,0 trm=12,0,0,-12,0,2400 bbox=10,"),
              std::string::npos)
        << out;
    EXPECT_NE(out.find("span seq=-1 \" \""), std::string::npos);
}

TEST(CCaptureDumpTest, ToolPrintsCaptureOfPage)
{
    int status = 0;
    std::string out = RunTool(FixturePath("text.pdf") + " --page 4 --capture --chars", &status);
    EXPECT_EQ(status, 0);
    EXPECT_NE(out.find("span seq=2 \"z\xC2\xADw\""), std::string::npos) << out;
    EXPECT_NE(out.find("char U+00AD"), std::string::npos);
}

TEST(CCaptureDumpTest, ToolRejectsBadArgumentsAndFiles)
{
    // Status 2 stands for arguments wrong in themselves, such as no file name or page 0; status 1
    // for a page or file that turns out not to exist.
    int status = 0;
    RunTool("--capture", &status);
    EXPECT_EQ(status, 2);
    RunTool(FixturePath("text.pdf") + " --page 0 --capture", &status);
    EXPECT_EQ(status, 2);
    RunTool(FixturePath("text.pdf") + " --page 99 --capture", &status);
    EXPECT_EQ(status, 1);
    RunTool(FixturePath("missing.pdf") + " --capture", &status);
    EXPECT_EQ(status, 1);
}

TEST(CCaptureDumpTest, FormatsNumbersShortestAndWithoutNegativeZero)
{
    EXPECT_EQ(FormatNumber(-0.0), "0");
    EXPECT_EQ(FormatNumber(12), "12");
    EXPECT_EQ(FormatNumber(0.5), "0.5");
}

TEST(CCaptureDumpTest, ToolPrintsShapeAndImageRecords)
{
    int status = 0;
    std::string out = RunTool(FixturePath("paths.pdf") + " --page 1 --capture", &status);
    EXPECT_EQ(status, 0);
    // The segment's box grows by the width on its far sides only: 150 + 2 = 152, while the near
    // corner stays at 50,150.
    EXPECT_NE(out.find("  graphic seq=0 rgb=0,0,255 bbox=50,148,150,150\n"
                       "    segment line p0=50,150 p1=150,150 stroked rgb=0,0,255 width=2 dash=0 bbox=50,150,152,152\n"),
              std::string::npos)
        << out;
    out = RunTool(FixturePath("images.pdf") + " --page 2 --capture", &status);
    EXPECT_EQ(status, 0);
    EXPECT_NE(out.find("  image seq=0 bbox=0,100,36,166 w=36.666664 h=66.66666\n"), std::string::npos) << out;
}
