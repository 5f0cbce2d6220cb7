#include "CaptureTestSupport.h"

#include "PdfLib/Capture/PageCapture.h"

#include <gtest/gtest.h>

using namespace nsCapture;
using namespace nsCaptureTest;

TEST(CDocumentCaptureTest, NumbersEveryFillAndStrokeOnceAndFillAndStrokeShareOne)
{
    CFixtureDoc doc("order.pdf");
    ASSERT_TRUE(doc.ok());
    CDocumentCapture capture(doc.ctx(), doc.doc());
    CPageCaptureResult result(doc.ctx());
    CCaptureOptions options;
    options.renderRaster = false;
    int before = g_graphicSeqNum;
    ASSERT_EQ(capture.CapturePage(0, options, result), kCaptureOk);
    // re f (1), re B (1, fill and stroke share it), the pattern-filled re B:
    // the pattern cell's path (1) and the stroke (1) of its own.
    EXPECT_EQ(g_graphicSeqNum - before, 4);
}

TEST(CDocumentCaptureTest, RerenderingWithoutNumberingLeavesCounterAlone)
{
    CFixtureDoc doc("order.pdf");
    ASSERT_TRUE(doc.ok());
    CDocumentCapture capture(doc.ctx(), doc.doc());
    CPageCaptureResult result(doc.ctx());
    CCaptureOptions options;
    options.numberPaths = false;
    options.captureText = false;
    options.drawText = 1;
    int before = g_graphicSeqNum;
    ASSERT_EQ(capture.CapturePage(0, options, result), kCaptureOk);
    EXPECT_EQ(g_graphicSeqNum, before);
    EXPECT_EQ(g_drawText, 1);
}

TEST(CDocumentCaptureTest, PageOutsideDocumentFailsAndDocumentStaysUsable)
{
    CFixtureDoc doc("order.pdf");
    ASSERT_TRUE(doc.ok());
    CDocumentCapture capture(doc.ctx(), doc.doc());
    CPageCaptureResult result(doc.ctx());
    EXPECT_EQ(capture.CapturePage(3, CCaptureOptions(), result), kCannotLoadPage);
    EXPECT_EQ(capture.CapturePage(-1, CCaptureOptions(), result), kCannotLoadPage);
    EXPECT_EQ(result.text_page, nullptr);
    EXPECT_EQ(capture.CapturePage(2, CCaptureOptions(), result), kCaptureOk);
    EXPECT_FLOAT_EQ(result.bounds.x1, 200);
}

TEST(CDocumentCaptureTest, SetsResolutionAndCaptureModeFromOptions)
{
    CFixtureDoc doc("order.pdf");
    ASSERT_TRUE(doc.ok());
    CDocumentCapture capture(doc.ctx(), doc.doc());
    CPageCaptureResult result(doc.ctx());
    CCaptureOptions options;
    options.renderDpi = 72;
    g_drawText = 5;
    ASSERT_EQ(capture.CapturePage(0, options, result), kCaptureOk);
    EXPECT_FLOAT_EQ(g_render_dpi, 72);
    EXPECT_EQ(g_drawText, 0);
}
