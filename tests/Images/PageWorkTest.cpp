// The bound on the drawing calls of one run of a page's content, and inline
// images kept compressed: a page within the bound is drawn as the library
// draws it; past the bound the run ends at once, what came before it stays
// on the page, and every clip and group is ended; a large inline mask is
// drawn as the library draws it, without being decoded whole.
#include <cstdlib>
#include <string>

#include <gtest/gtest.h>

extern "C" {
#include <mupdf/fitz.h>
}

#include "Platform/PageWork.h"

using nsPlatform::CPageWork;

namespace {

const std::string kWorkImageFixtures = FOLVANE_IMAGE_FIXTURES;
const std::string kWorkHostileFixtures = FOLVANE_HOSTILE_FIXTURES;

// An allocator that refuses any one block over 32 MB.
void* CappedMalloc(void*, size_t size) { return size > (32u << 20) ? nullptr : std::malloc(size); }
void* CappedRealloc(void*, void* old, size_t size) { return size > (32u << 20) ? nullptr : std::realloc(old, size); }
void CappedFree(void*, void* p) { std::free(p); }
fz_alloc_context g_capped = {nullptr, CappedMalloc, CappedRealloc, CappedFree};

// The first page of a file drawn at scale into an RGB pixmap, through the
// work device when work is given, else straight into the library's device;
// with capped, no one allocation of the library may pass 32 MB.
class CDrawnPage {
public:
    CDrawnPage(const std::string& file, float scale, CPageWork* work, bool capped = false) {
        m_ctx = fz_new_context(capped ? &g_capped : nullptr, nullptr, FZ_STORE_DEFAULT);
        fz_register_document_handlers(m_ctx);
        fz_document* doc = fz_open_document(m_ctx, file.c_str());
        fz_page* page = fz_load_page(m_ctx, doc, 0);
        const fz_matrix ctm = fz_scale(scale, scale);
        const fz_irect box = fz_round_rect(fz_transform_rect(fz_bound_page(m_ctx, page), ctm));
        m_pix = fz_new_pixmap_with_bbox(m_ctx, fz_device_rgb(m_ctx), box, nullptr, 0);
        fz_clear_pixmap_with_value(m_ctx, m_pix, 255);
        fz_device* draw = fz_new_draw_device(m_ctx, fz_identity, m_pix);
        fz_device* counted = work ? nsPlatform::NewPageWorkDevice(m_ctx, draw, work) : nullptr;
        fz_try(m_ctx) {
            fz_run_page(m_ctx, page, counted ? counted : draw, ctm, nullptr);
            if (counted) fz_close_device(m_ctx, counted);
            fz_close_device(m_ctx, draw);
        }
        fz_catch(m_ctx) {
            m_failed = true;
        }
        fz_drop_device(m_ctx, counted);
        fz_drop_device(m_ctx, draw);
        fz_drop_page(m_ctx, page);
        fz_drop_document(m_ctx, doc);
    }
    ~CDrawnPage() {
        fz_drop_pixmap(m_ctx, m_pix);
        fz_drop_context(m_ctx);
    }
    bool Failed() const { return m_failed; }
    std::string Bytes() const {
        return std::string(reinterpret_cast<const char*>(fz_pixmap_samples(m_ctx, m_pix)),
                           static_cast<size_t>(fz_pixmap_stride(m_ctx, m_pix)) * fz_pixmap_height(m_ctx, m_pix));
    }
    // The pixel at (x, y), as 0xRRGGBB.
    unsigned long Pixel(int x, int y) const {
        const unsigned char* p = fz_pixmap_samples(m_ctx, m_pix) + y * fz_pixmap_stride(m_ctx, m_pix) + x * 3;
        return (static_cast<unsigned long>(p[0]) << 16) | (p[1] << 8) | p[2];
    }
    // Whether any pixel of the rows [y0, y1) is not white, within the
    // columns [x0, x1) when given.
    bool InkIn(int y0, int y1, int x0 = 0, int x1 = -1) const {
        if (x1 < 0) x1 = fz_pixmap_width(m_ctx, m_pix);
        for (int y = y0; y < y1; ++y)
            for (int x = x0; x < x1; ++x)
                if (Pixel(x, y) != 0xFFFFFF) return true;
        return false;
    }

private:
    fz_context* m_ctx;
    fz_pixmap* m_pix;
    bool m_failed = false;
};

}  // namespace

// Within the bound nothing changes by a pixel: pages of paths, forms,
// images, clips and groups, and tags that end before the clips set in them
// (once the clip's end was taken for the tag's, and the text after it lost).
TEST(CPageWorkTest, PagesWithinTheBoundAreDrawnAsTheLibraryDrawsThem) {
    const std::string files[] = {kWorkImageFixtures + "/chart.pdf", kWorkImageFixtures + "/drawings.pdf", kWorkImageFixtures + "/plot.pdf",
                                 kWorkHostileFixtures + "/scribble-grid.pdf", kWorkHostileFixtures + "/reduced/many-images.pdf",
                                 kWorkHostileFixtures + "/reduced/many-rects.pdf", kWorkHostileFixtures + "/reduced/fan-out-words.pdf",
                                 kWorkHostileFixtures + "/marked-clips.pdf"};
    for (const std::string& file : files) {
        CPageWork work;
        CDrawnPage counted(file, 1.0f, &work);
        CDrawnPage plain(file, 1.0f, nullptr);
        EXPECT_FALSE(counted.Failed()) << file;
        EXPECT_TRUE(counted.Bytes() == plain.Bytes()) << file;
        EXPECT_FALSE(work.Reached()) << file;
    }
}

// Forms 14 deep, each drawing the next twice (16,384 lines, each inside its
// form's clip), after the page's line of text: past a bound of drawings the
// lines are left out and the run goes on; past the bound of every call, or
// of the calls passed on, it ends without an error. The line of text (drawn
// first) is on the page, the lines the forms draw (at 300 points from the
// bottom) only when the bounds let some through, and the forms' clips were
// ended (the draw device would fail to close, or leak, otherwise).
TEST(CPageWorkTest, ContentPastTheBoundIsCutAfterWhatCameFirst) {
    const std::string file = kWorkHostileFixtures + "/reduced/fan-out-lines.pdf";
    CDrawnPage plain(file, 1.0f, nullptr);
    ASSERT_TRUE(plain.InkIn(20, 40));
    ASSERT_TRUE(plain.InkIn(488, 496));
    const long kAll = 1000000000;
    const struct {
        long drawings, passed, calls;
        bool lines, ended;
    } cases[] = {
        {5000, kAll, kAll, true, false},  // drawings left out, the run read to its end
        {3, kAll, kAll, false, false},    // only the text and the first clips
        {5000, kAll, 8000, true, true},   // ended by the bound of every call
        {3, kAll, 5, false, true},
        {kAll, 5000, kAll, true, false},  // drawings past the calls passed on are left out too
    };
    for (const auto& c : cases) {
        CPageWork work(c.drawings, c.passed, c.calls);
        CDrawnPage counted(file, 1.0f, &work);
        const std::string context = std::to_string(c.drawings) + " " + std::to_string(c.passed) + " " +
                                    std::to_string(c.calls);
        EXPECT_FALSE(counted.Failed()) << context;
        EXPECT_EQ(c.ended, work.Reached()) << context;
        EXPECT_GT(work.DrawingsLeftOut(), 0) << context;
        EXPECT_TRUE(counted.InkIn(20, 40)) << context;
        EXPECT_EQ(c.lines, counted.InkIn(488, 496)) << context;
    }
}

// The report counts as drawings past the drawing bound only those: a form
// fanned out to ten thousand words, each inside its forms' clips, that runs
// out of the calls passed on refuses the next clip as part of what it draws
// after them (once reported as "the 1 drawings before them").
TEST(CPageWorkTest, ReportCountsOnlyTheDrawingsPastTheDrawingBound) {
    const long kAll = 1000000000;
    const struct {
        const char* file;
        long drawings, passed, calls;
        const char* says;
        bool pastBound;  // names drawings past the drawing bound
    } cases[] = {
        {"/reduced/fan-out-words.pdf", kAll, 50, kAll, "more than 50 drawings and texts", false},
        {"/reduced/fan-out-lines.pdf", kAll, 5000, kAll, "more than 5000 drawings and texts", false},
        {"/reduced/fan-out-lines.pdf", 3, kAll, 5000, "more than 5000 drawings and texts", true},
        {"/reduced/fan-out-lines.pdf", 3, kAll, kAll, "more than 3 drawings; for the page", true},
    };
    for (const auto& c : cases) {
        CPageWork work(c.drawings, c.passed, c.calls);
        CDrawnPage counted(kWorkHostileFixtures + c.file, 1.0f, &work);
        testing::internal::CaptureStderr();
        work.Report();
        const std::string said = testing::internal::GetCapturedStderr();
        EXPECT_NE(said.find(c.says), std::string::npos) << c.file << " " << said;
        if (c.pastBound) {
            EXPECT_NE(said.find(" " + std::to_string(work.DrawingsLeftOut()) + " drawings"), std::string::npos) << said;
        } else {
            EXPECT_EQ(said.find("drawings before them"), std::string::npos) << said;
        }
    }
}

// An ordinary page just past the bound of drawings (a scatter plot of
// 420,000 markers, its axis labels and caption drawn after them, as plotting
// programs do): the markers past the bound are left out, the run goes on,
// and the labels and caption are drawn. Before, the run ended at the bound
// and the page lost every word.
TEST(CPageWorkTest, TextAfterTheDrawingBoundIsKept) {
    const std::string file = kWorkHostileFixtures + "/scatter-past-bound.pdf";
    CPageWork work;
    CDrawnPage counted(file, 0.5f, &work);
    CDrawnPage plain(file, 0.5f, nullptr);
    EXPECT_FALSE(counted.Failed());
    EXPECT_FALSE(work.Reached());
    EXPECT_GT(work.DrawingsLeftOut(), 20000);
    // The caption's line, 110 points from the bottom, and the top axis
    // label ("100", left of the markers, 650 points up).
    ASSERT_TRUE(plain.InkIn(334, 343, 30, 200));
    EXPECT_TRUE(counted.InkIn(334, 343, 30, 200));
    ASSERT_TRUE(plain.InkIn(68, 73, 10, 22));
    EXPECT_TRUE(counted.InkIn(68, 73, 10, 22));
    // The lowest rows of markers are drawn; the top ones were left out.
    EXPECT_TRUE(counted.InkIn(316, 322, 100, 280));
    ASSERT_TRUE(plain.InkIn(70, 76, 100, 280));
    EXPECT_FALSE(counted.InkIn(70, 76, 100, 280));
}

// An inline mask of 8,000 x 8,000 pixels (64 million samples) of zeros,
// painted in blue over 500 points square: drawn whole from its compressed
// data, within allocations of 32 MB (decoded whole it would take 64 MB in one
// block, and be left out).
TEST(CPageWorkTest, LargeInlineMaskIsDrawnWhole) {
    CDrawnPage page(kWorkHostileFixtures + "/reduced/inline-mask.pdf", 0.5f, nullptr, true);
    ASSERT_FALSE(page.Failed());
    // The mask covers x 56..556, y 200..700 in PDF space: device y 92..592.
    EXPECT_EQ(0x0000FFUL, page.Pixel(150, 170));
    EXPECT_EQ(0x0000FFUL, page.Pixel(40, 60));
    EXPECT_EQ(0xFFFFFFUL, page.Pixel(10, 170));
    EXPECT_EQ(0xFFFFFFUL, page.Pixel(150, 380));
}
