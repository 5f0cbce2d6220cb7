/*
 * Checks how captured drawing records become the shapes and images of a text page. Helpers build
 * linked records by hand, fz_set_page_graphic or fz_set_page_image converts them, and the tests
 * inspect the lists left on the page. Between them they cover field conversion, dropping, clipping
 * to the page, and removal under areas the user marked. The last test runs the same path from a
 * real PDF through Open and Read.
 */
#include <gtest/gtest.h>

#include <climits>
#include <memory>

#include "EngineTestSupport.h"
#include "PdfLib/Capture/CaptureRecords.h"
#include "PdfLib/Engine/MuInterface.h"

using namespace nsPDFData;
using nsCapture::cd_image;
using nsCapture::fz_graphic;
using nsCapture::fz_line;

namespace {

// Builds one segment record. A straight segment has both control points on its start; a curve has
// them 5 units inward from its two ends, so the two kinds differ in geometry as well as in the
// flag.
fz_line* Segment(float x0, float y0, float x1, float y1, float width = 1, bool curve = false) {
    fz_line* line = nsCapture::fz_new_line();
    line->p0[0] = x0;
    line->p0[1] = y0;
    line->p1[0] = x1;
    line->p1[1] = y1;
    line->c1[0] = curve ? x0 + 5 : x0;
    line->c1[1] = y0;
    line->c2[0] = curve ? x1 - 5 : x0;
    line->c2[1] = curve ? y1 : y0;
    line->width = width;
    line->is_curve = curve ? 1 : 0;
    line->is_stroked = 1;
    line->rgb[0] = 300;  // clamped to 255
    return line;
}

// A shape record with the box of its segments' end points.
fz_graphic* Shape(std::initializer_list<fz_line*> lines, bool filled = true, int seq = 7) {
    fz_graphic* g = nsCapture::fz_new_graphic();
    // The bounds start inside out so that the first segment sets them. An empty list would leave
    // them that way, so a shape needs at least one segment.
    float x0 = 1e9f, y0 = 1e9f, x1 = -1e9f, y1 = -1e9f;
    for (fz_line* line : lines) {
        nsCapture::fz_push_line(g, line);
        x0 = std::min({x0, line->p0[0], line->p1[0]});
        y0 = std::min({y0, line->p0[1], line->p1[1]});
        x1 = std::max({x1, line->p0[0], line->p1[0]});
        y1 = std::max({y1, line->p0[1], line->p1[1]});
    }
    // The record's box holds whole numbers and the cast cuts toward zero: a line from y 0.5 to
    // 300.5 gets a box from 0 to 300. Control points are not counted, so a curve could bulge out
    // of its box.
    g->bbox[0] = static_cast<int>(x0);
    g->bbox[1] = static_cast<int>(y0);
    g->bbox[2] = static_cast<int>(x1);
    g->bbox[3] = static_cast<int>(y1);
    g->filled = filled ? 1 : 0;
    g->rgb[1] = 128;
    g->seq_num = seq;
    return g;
}

// Four segments run round from the top left corner and back to it. With curve set, the right side
// alone is curved, which is enough to make the shape count as curved.
fz_graphic* Rectangle(float x, float y, float w, float h, bool curve = false) {
    return Shape({Segment(x, y, x + w, y), Segment(x + w, y, x + w, y + h, 1, curve), Segment(x + w, y + h, x, y + h),
                  Segment(x, y + h, x, y)});
}

fz_graphic* Chain(std::initializer_list<fz_graphic*> records) {
    fz_graphic* head = nullptr;
    // tail points at the link to fill next, first head and then the next field of the record just
    // added, so the order is kept and an empty list gives null.
    fz_graphic** tail = &head;
    for (fz_graphic* g : records) {
        *tail = g;
        tail = &g->next;
    }
    return head;
}

class CMuInterfaceGraphicsTest : public ::testing::Test {
protected:
    void SetUp() override {
        m_page.m_layout.siz = CSize{300, 300};
        m_area.m_gridType = 2;
        // The area spans 100 to 150 both ways, well inside the 300 x 300 page. Segments and images
        // in the tests are placed in or out of it by these numbers.
        m_area.m_layout.pos = CPoint{100, 100};
        m_area.m_layout.siz = CSize{50, 50};
    }

    CTextPage m_page;
    // Members are destroyed in reverse order, so the area goes before the page. A test that puts
    // its address into the page's list must empty that list before it ends.
    CGrid m_area;
};

}  // namespace

TEST_F(CMuInterfaceGraphicsTest, ConvertsSegmentsAndShapeFields) {
    CMuInterface::fz_set_page_graphic(Chain({Shape({Segment(10, 20, 4, 30, 2)}, false, 42)}), &m_page);
    ASSERT_EQ(1u, m_page.m_vecGraphics.size());
    const CGraphicsLine* g = m_page.m_vecGraphics[0];
    EXPECT_EQ(42, g->m_seqNum);
    EXPECT_FALSE(g->m_bFilled);
    // The green from the record is kept even though the shape is not filled; alpha alone tells the
    // difference.
    EXPECT_EQ(CColor(0, 128, 0, 0), g->m_fillColor);  // not filled: alpha 0
    ASSERT_EQ(1u, g->m_vecLines.size());
    const CLineObject* line = g->m_vecLines[0];
    EXPECT_EQ(10, line->m_ptStart.x);
    EXPECT_EQ(30, line->m_ptEnd.y);
    EXPECT_EQ(CColor(255, 0, 0, 255), line->m_color);
    EXPECT_EQ(2, line->m_width);
    // The segment box: end points grown by the width.
    EXPECT_EQ(4, line->m_bbox.pos.x);
    // The corner stays at the smaller coordinates, 4 and 20, and the width of 2 is added to the
    // size alone: 10 - 4 + 2 = 8 across and 30 - 20 + 2 = 12 down.
    EXPECT_EQ(20, line->m_bbox.pos.y);
    EXPECT_EQ(8, line->m_bbox.siz.sx);
    EXPECT_EQ(12, line->m_bbox.siz.sy);
    EXPECT_TRUE(line->m_bStroked);
    EXPECT_FALSE(line->m_bCurve);
}

TEST_F(CMuInterfaceGraphicsTest, KeepsHairLinesAndDropsDotsAndFarBackgrounds) {
    CMuInterface::fz_set_page_graphic(
        Chain({Shape({Segment(20, 0.5f, 20, 300.5f, 0.5f)}),           // a hair line 300 long
               Shape({Segment(50, 50, 50.5f, 50.5f)}),                 // under 1 x 1
               Rectangle(-200, -200, 20200, 20200)}),                  // a background far beyond the page
        &m_page);
    // The hair line's box has no width, so a test on width alone would lose it; its length of 300
    // keeps it, while the dot is small both ways.
    ASSERT_EQ(1u, m_page.m_vecGraphics.size());
    EXPECT_EQ(20, m_page.m_vecGraphics[0]->m_vecLines[0]->m_ptStart.x);
}

TEST_F(CMuInterfaceGraphicsTest, PullsPlainShapesOffThePageBackAndLeavesCurvesAlone) {
    CMuInterface::fz_set_page_graphic(Chain({Rectangle(250, 200, 80, 40), Rectangle(250, 100, 80, 40, true)}),
                                      &m_page);
    ASSERT_EQ(2u, m_page.m_vecGraphics.size());
    const CGraphicsLine* clipped = m_page.m_vecGraphics[0];
    EXPECT_EQ(250, clipped->m_layout.pos.x);
    // The rectangle ran from 250 to 330. Cut at the page edge of 300, it keeps 50 of its 80.
    EXPECT_EQ(50, clipped->m_layout.siz.sx);
    EXPECT_EQ(40, clipped->m_layout.siz.sy);
    for (const CLineObject* line : clipped->m_vecLines) {
        EXPECT_LE(line->m_ptStart.x, 300);
        EXPECT_LE(line->m_ptEnd.x, 300);
        // Control points of a straight segment sit on its start, so clipping has to move them
        // along with it.
        EXPECT_EQ(line->m_ptStart.x, line->m_ptCtrl1.x);
        EXPECT_EQ(line->m_ptStart.y, line->m_ptCtrl2.y);
    }
    const CGraphicsLine* curved = m_page.m_vecGraphics[1];
    EXPECT_EQ(80, curved->m_layout.siz.sx);
    // 250 + 80 = 330: the curved shape keeps its end point beyond the page edge, as cutting the
    // points would bend the curve.
    EXPECT_EQ(330, curved->m_vecLines[0]->m_ptEnd.x);
}

TEST_F(CMuInterfaceGraphicsTest, SegmentsUnderUserImageAreasAreRemoved) {
    m_page.m_vecImageGrids.push_back(&m_area);
    CMuInterface::fz_set_page_graphic(
        Chain({Shape({Segment(110, 110, 140, 110), Segment(10, 10, 40, 10)}), Shape({Segment(110, 120, 140, 120)})}),
        &m_page);
    ASSERT_EQ(1u, m_page.m_vecGraphics.size());  // the second shape lost its only segment
    ASSERT_EQ(1u, m_page.m_vecGraphics[0]->m_vecLines.size());
    EXPECT_EQ(10, m_page.m_vecGraphics[0]->m_vecLines[0]->m_ptStart.x);
    // Lets go of the fixture's area before the page is destroyed.
    m_page.m_vecImageGrids.clear();
}

TEST_F(CMuInterfaceGraphicsTest, ExtremeCornersDoNotOverflow) {
    fz_graphic* g = Shape({Segment(10, 10, 20, 20)});
    // The width of this box does not fit in an int, so it must be worked out in a wider type. The
    // segment itself is small and on the page: the box decides that the shape is dropped.
    g->bbox[0] = INT_MIN;
    g->bbox[1] = INT_MIN;
    g->bbox[2] = INT_MAX;
    g->bbox[3] = INT_MAX;
    CMuInterface::fz_set_page_graphic(g, &m_page);
    EXPECT_TRUE(m_page.m_vecGraphics.empty());  // a background far beyond the page
}

TEST_F(CMuInterfaceGraphicsTest, ImagesAreScaledToPointsAndDroppedUnderUserAreas) {
    CMuInterface engine;
    engine.AddGrid(&m_area);
    m_page.m_vecImageGrids.push_back(&m_area);
    // A global that the conversion reads, so it is set before the call. One pixel is 72 / 120 =
    // 0.6 points.
    nsCapture::g_render_dpi = 120;
    auto image = [](int x0, int y0, int x1, int y1, int seq) {
        cd_image* i = nsCapture::cd_new_image();
        i->bbox[0] = x0;
        i->bbox[1] = y0;
        i->bbox[2] = x1;
        i->bbox[3] = y1;
        i->w = static_cast<float>(x1 - x0);
        i->h = static_cast<float>(y1 - y0);
        i->seq_num = seq;
        return i;
    };
    // In pixels at 120 dpi: 5/3 pixels per point.
    cd_image* first = image(0, 0, 100, 50, 5);
    first->next = image(0, 0, 1000, 1000, 6);  // overlaps the area by more than 6 x 6 points
    // Starts at 500 x 0.6 = 300 points, clear of the area that ends at 150.
    first->next->next = image(500, 500, 1000, 1000, 7);
    engine.fz_set_page_image(first, &m_page);
    ASSERT_EQ(2u, m_page.m_lstImages.size());
    const CImage* kept = m_page.m_lstImages.front();
    // 100 x 50 pixels become 60 x 30 points, while m_width below stays in pixels.
    EXPECT_EQ(60, kept->m_layout.siz.sx);
    EXPECT_EQ(30, kept->m_layout.siz.sy);
    EXPECT_EQ(100, kept->m_width);
    EXPECT_EQ(5, kept->m_seqNum);
    EXPECT_EQ(300, m_page.m_lstImages.back()->m_layout.pos.x);
    m_page.m_vecImageGrids.clear();
}

TEST(CMuInterfaceContainTest, LargeAndPartialCover) {
    CLayout area{{0, 0}, {100, 100}};
    CLayout mostly{{-30, 0}, {100, 100}};   // 70 % of its width covered
    CLayout half{{-50, 0}, {100, 100}};     // 50 %
    CLayout bigImage{{93, 93}, {500, 500}};  // 7 x 7 points covered
    CLayout corner{{95, 95}, {500, 500}};    // 5 x 5
    // The second rectangle is the one measured: 70 of its 100 units lie in the area, which is
    // enough, while exactly half is not.
    EXPECT_TRUE(ContainLargeRect(area, mostly));
    EXPECT_FALSE(ContainLargeRect(area, half));
    // Here the size of the overlap counts and not its share: 7 x 7 points pass although the image
    // is 500 wide.
    EXPECT_TRUE(ContainPartRect(area, bigImage));
    EXPECT_FALSE(ContainPartRect(area, corner));
    EXPECT_FALSE(CMuInterface::ImageRectContainImage({}, bigImage));
}

TEST(CMuInterfaceGraphicsReadTest, ReadsShapesAndImagesOfAPage) {
    CMuInterface engine;
    ASSERT_EQ(2, engine.Open(EngineFixture("graphics.pdf"), "", ""));
    const CTextPage* page = engine.Read(1, true);
    ASSERT_NE(nullptr, page);
    // The background far beyond the page is gone; the hair line, the clipped
    // rectangle and the curved shape stay, in painting order.
    ASSERT_EQ(3u, page->m_vecGraphics.size());
    const CGraphicsLine* hair = page->m_vecGraphics[0];
    EXPECT_FALSE(hair->m_bFilled);
    ASSERT_EQ(1u, hair->m_vecLines.size());
    EXPECT_EQ(0.5f, hair->m_vecLines[0]->m_width);
    EXPECT_EQ(255, hair->m_vecLines[0]->m_color.a);
    const CGraphicsLine* clipped = page->m_vecGraphics[1];
    EXPECT_EQ(250, clipped->m_layout.pos.x);
    EXPECT_EQ(50, clipped->m_layout.siz.sx);
    EXPECT_EQ(255, clipped->m_fillColor.a);
    EXPECT_GT(clipped->m_fillColor.r, 250);
    const CGraphicsLine* curved = page->m_vecGraphics[2];
    EXPECT_EQ(4u, curved->m_vecLines.size());
    EXPECT_GT(curved->m_layout.pos.x + curved->m_layout.siz.sx, 300);  // keeps its points
    EXPECT_LT(hair->m_seqNum, clipped->m_seqNum);
    EXPECT_LT(clipped->m_seqNum, curved->m_seqNum);
    EXPECT_TRUE(page->m_lstImages.empty());

    page = engine.Read(2, true);
    ASSERT_NE(nullptr, page);
    ASSERT_EQ(1u, page->m_lstImages.size());
    const CImage* image = page->m_lstImages.front();
    // 100 points square at (50, 150) from the top, to the capture raster's pixel.
    EXPECT_NEAR(50, image->m_layout.pos.x, 0.6);
    EXPECT_NEAR(150, image->m_layout.pos.y, 0.6);
    EXPECT_NEAR(100, image->m_layout.siz.sx, 0.6);
    EXPECT_NEAR(100, image->m_layout.siz.sy, 0.6);
    // The pixel width of 100 points at 120 dpi: 100 x 120 / 72 = 166.7. The tolerance of 0.6
    // points above is one such pixel.
    EXPECT_NEAR(500.0 / 3, image->m_width, 1);
}
