/*
 * Checks what is left of a page's shapes and images once GraphicsFilter or ImageWordFilter has run
 * over it. Each test fills a blank page with the builders of PageBuilder.h, calls the filter and
 * then reads m_vecGraphics and m_lstImages, which the filter changes in place. Many cases stand in
 * pairs just inside and just outside a limit, so moving that limit fails one of the two. Sequence
 * numbers are given wherever the painting order of the result matters.
 */
#include <memory>

#include <gtest/gtest.h>

#include "PdfLib/Graphics/GraphicsFilter.h"
#include "tests/Graphics/PageBuilder.h"

using namespace testpage;

namespace {

// Adds shapes of 9 segments each (plus a remainder) in separate 30 × 30
// boxes down the page: sparse enough to stay shapes.
void AddSegments(CTextPage* page, int total) {
    int seq = 1;
    for (int i = 0; total > 0; ++i) {
        // A total of 999 gives 111 shapes of 9 segments; 1000 adds a twelfth row holding one shape
        // of a single segment. Boxes are 20 points apart across and 10 down, so none overlap.
        const int n = std::min(total, 9);
        page->m_vecGraphics.push_back(Polyline(Rect(10 + (i % 10) * 50, 10 + (i / 10) * 40, 30, 30), n, seq++));
        total -= n;
    }
}

bool IsWholePage(const CTextPage* page) {
    // The size is tested before front(), which must not be called on an empty list. The width of
    // 612 is that of Page(), and 1 is the lowest sequence number the callers hand out.
    return page->m_vecGraphics.empty() && page->m_lstImages.size() == 1 &&
           page->m_lstImages.front()->m_layout.siz.sx == 612 && page->m_lstImages.front()->m_seqNum == 1;
}

}  // namespace

TEST(CGraphicsFilterTest, SegmentLimitTurnsThePageIntoOnePicture) {
    for (int total : {999, 1000}) {
        std::unique_ptr<CTextPage> page(Page());
        AddSegments(page.get(), total);
        GraphicsFilter(page.get());
        EXPECT_EQ(total > 999, IsWholePage(page.get())) << total;
        if (total == 999) {
            // Not being a whole-page picture is not enough here: no group of shapes may have
            // become an image either.
            EXPECT_TRUE(page->m_lstImages.empty());
        }
    }
}

// With a shape on the page 100 images already turn it into one picture, and 99 do not; without a
// shape it takes 101.
TEST(CGraphicsFilterTest, ImageLimitsBeforeAndAfterTheCleanUp) {
    struct Case {
        int images;
        bool shape, whole;
    } cases[] = {{100, true, true}, {100, false, false}, {101, false, true}, {99, true, false}};
    for (const Case& c : cases) {
        std::unique_ptr<CTextPage> page(Page());
        // Images of 10 × 10 at steps of 30 points, twenty to a row, never overlap, so merging
        // cannot lower the count before it is compared with the limit.
        for (int i = 0; i < c.images; ++i)
            page->m_lstImages.push_back(Image(Rect(5 + (i % 20) * 30, 5 + (i / 20) * 30, 10, 10), i + 1));
        // The shape lies far below the last row of images, so it meets none of them.
        if (c.shape) page->m_vecGraphics.push_back(Polyline(Rect(10, 700, 100, 1), 1, 500));
        GraphicsFilter(page.get());
        EXPECT_EQ(c.whole, IsWholePage(page.get())) << c.images << c.shape;
        if (!c.whole) {
            EXPECT_EQ(static_cast<size_t>(c.images), page->m_lstImages.size());
        }
    }
}

// A shape of 2 × 2 points goes, while one a hundredth of a point wider stays although its other
// side is only 1.
TEST(CGraphicsFilterTest, TinyShapesAreDroppedAndLeaveImagesAlone) {
    std::unique_ptr<CTextPage> page(Page());
    page->m_vecGraphics.push_back(Polyline(Rect(10, 10, 2, 2), 1));
    // Sticks out 10 points at the left as a probe: ImageWordFilter would move such an image to 0.
    page->m_lstImages.push_back(Image(Rect(-10, 20, 50, 50)));
    GraphicsFilter(page.get());
    EXPECT_TRUE(page->m_vecGraphics.empty());
    EXPECT_EQ(-10, page->m_lstImages.front()->m_layout.pos.x);  // no clean-up ran

    std::unique_ptr<CTextPage> kept(Page());
    kept->m_vecGraphics.push_back(Polyline(Rect(10, 10, 2.01f, 1), 1));
    GraphicsFilter(kept.get());
    EXPECT_EQ(1u, kept->m_vecGraphics.size());
}

TEST(CGraphicsFilterTest, DenseClusterBecomesAnImageAtItsEarliestShape) {
    struct Case {
        int segments;
        bool image;
    } cases[] = {{20, false}, {21, true}};
    for (const Case& c : cases) {
        std::unique_ptr<CTextPage> page(Page());
        // Two overlapping filled shapes make one 20 × 20 cluster.
        page->m_vecGraphics.push_back(Polyline(Rect(100, 100, 20, 10), c.segments - 10, 70001, true));
        // Added second but painted first: the picture must take the lowest sequence number, not
        // that of the first shape in the vector. Both shapes are filled because a stroked path
        // would weigh as one, whatever its segments.
        page->m_vecGraphics.push_back(Polyline(Rect(105, 105, 15, 15), 10, 70000, true));
        GraphicsFilter(page.get());
        ASSERT_EQ(c.image ? 1u : 0u, page->m_lstImages.size()) << c.segments;
        EXPECT_EQ(c.image ? 0u : 2u, page->m_vecGraphics.size());
        if (c.image) {
            // Sequence numbers past 65535 are kept, so the picture sorts
            // where its first shape was painted.
            EXPECT_EQ(70000, page->m_lstImages.front()->m_seqNum);
            EXPECT_EQ(20, page->m_lstImages.front()->m_layout.siz.sx);
        }
    }
    std::unique_ptr<CTextPage> four(Page());
    four->m_vecGraphics.push_back(Polyline(Rect(100, 100, 3, 3), 4));
    GraphicsFilter(four.get());
    EXPECT_TRUE(four->m_lstImages.empty());
}

// A plotted curve is one stroke of many short segments: it weighs as one
// shape, so the plot's curves and frame stay shapes. A filled outline of
// as many segments is still dense.
TEST(CGraphicsFilterTest, StrokedPathWeighsAsOneShape) {
    for (bool filled : {false, true}) {
        std::unique_ptr<CTextPage> page(Page());
        // Stroked, the 100 segments count once and both shapes stay; filled, they count in full,
        // and the picture takes the line at 110 with it.
        page->m_vecGraphics.push_back(Polyline(Rect(100, 100, 20, 20), 100, 5, filled));
        page->m_vecGraphics.push_back(Polyline(Rect(100, 110, 20, 1), 1, 6));
        GraphicsFilter(page.get());
        EXPECT_EQ(filled ? 1u : 0u, page->m_lstImages.size()) << filled;
        EXPECT_EQ(filled ? 0u : 2u, page->m_vecGraphics.size()) << filled;
    }
}

// The first image ends at 100 + 50 = 150. A second one starting there only touches it; one
// starting at 149.99 overlaps by a hundredth and merges into a picture 99.99 points wide.
TEST(CGraphicsFilterTest, OverlappingImagesMergeTouchingOnesDoNot) {
    struct Case {
        float secondLeft;
        size_t count;
    } cases[] = {{150, 2}, {149.99f, 1}};
    for (const Case& c : cases) {
        std::unique_ptr<CTextPage> page(Page());
        page->m_lstImages.push_back(Image(Rect(100, 100, 50, 50), 9));
        page->m_lstImages.push_back(Image(Rect(c.secondLeft, 120, 50, 50), 4));
        ImageWordFilter(page.get());
        ASSERT_EQ(c.count, page->m_lstImages.size()) << c.secondLeft;
        if (c.count == 1) {
            // The merged image keeps the lower of the numbers 9 and 4.
            EXPECT_EQ(4, page->m_lstImages.front()->m_seqNum);
            EXPECT_FLOAT_EQ(c.secondLeft + 50 - 100, page->m_lstImages.front()->m_layout.siz.sx);
        } else {
            EXPECT_EQ(4, page->m_lstImages.front()->m_seqNum);  // ordered by painting
        }
    }
}

TEST(CGraphicsFilterTest, ImagesAreClippedToThePageAndSliversDropped) {
    std::unique_ptr<CTextPage> page(Page());
    // Clipping takes the 10 points left of the page off the width too: 50 - 10 = 40.
    page->m_lstImages.push_back(Image(Rect(-10, 100, 50, 30), 1));
    page->m_lstImages.push_back(Image(Rect(300, 300, 50, 0.05f), 2));
    // Runs from -800 to 100, so 100 points of its height are left on the page.
    page->m_lstImages.push_back(Image(Rect(100, -800, 50, 900), 3));
    ImageWordFilter(page.get());
    ASSERT_EQ(2u, page->m_lstImages.size());
    const CImage* first = page->m_lstImages.front();
    EXPECT_EQ(0, first->m_layout.pos.x);
    EXPECT_EQ(40, first->m_layout.siz.sx);
    const CImage* second = page->m_lstImages.back();
    EXPECT_EQ(0, second->m_layout.pos.y);
    EXPECT_EQ(100, second->m_layout.siz.sy);
}

TEST(CGraphicsFilterTest, ShapesInsideImagesAreAbsorbedByTolerance) {
    std::unique_ptr<CTextPage> page(Page());
    page->m_lstImages.push_back(Image(Rect(100, 100, 100, 100), 1));
    // Sticks 2 points out at the top and the right.
    CGraphicsLine* filled = Polyline(Rect(120, 98, 82, 50), 1, 2, true);
    page->m_vecGraphics.push_back(filled);
    CGraphicsLine* stroked = Polyline(Rect(100, 160, 50, 30), 1, 3, false, 2);
    page->m_vecGraphics.push_back(stroked);
    GraphicsFilter(page.get());
    ASSERT_EQ(1u, page->m_vecGraphics.size());
    EXPECT_EQ(stroked, page->m_vecGraphics[0]);
    // The image grows to cover what it absorbed: its top rises from 100 to 98 and its right edge
    // moves from 200 to 202. The stroked shape stays although its box lies within the image.
    EXPECT_EQ(98, page->m_lstImages.front()->m_layout.pos.y);
    EXPECT_EQ(102, page->m_lstImages.front()->m_layout.siz.sx);
}

TEST(CGraphicsFilterTest, KeptShapesComeBackInPaintingOrder) {
    std::unique_ptr<CTextPage> page(Page());
    CGraphicsLine* a = Polyline(Rect(10, 500, 50, 3), 1, 30);
    CGraphicsLine* b = Polyline(Rect(10, 10, 50, 3), 1, 10);
    CGraphicsLine* c = Polyline(Rect(300, 10, 50, 3), 1, 20);
    // Handed over with the sequence numbers 30, 10, 20; they must come back as 10, 20, 30, as the
    // same objects.
    page->m_vecGraphics = {a, b, c};
    GraphicsFilter(page.get());
    ASSERT_EQ(3u, page->m_vecGraphics.size());
    EXPECT_EQ(b, page->m_vecGraphics[0]);
    EXPECT_EQ(c, page->m_vecGraphics[1]);
    EXPECT_EQ(a, page->m_vecGraphics[2]);
}
