// Captured shapes and image areas into the page model, and the tests that
// decide what the user's image areas cover.
#include <algorithm>
#include <cmath>
#include <memory>

#include "PdfLib/Capture/CaptureRecords.h"
#include "PdfLib/Engine/MuInterface.h"
#include "PdfLib/Geometry/LayoutGeometry.h"

using namespace nsPDFData;

namespace {

// A 0..255 colour component; anything that is not a number counts as 0.
double ClampByte(float v) {
    // The negated test sends NaN as well as negative values to 0, since every comparison with NaN
    // is false; 300 comes out as 255.
    if (!(v > 0)) return 0;
    return v > 255 ? 255 : v;
}

// A rectangle from integer corners. The size is taken in double, so no
// corner values, however far apart, overflow.
CLayout LayoutFromBox(const int box[4], double scale) {
    // The corners come as left, top, right, bottom: with a scale of 0.5, {100, 200, 300, 260}
    // becomes position (50, 100) and size 100 by 30.
    CLayout r;
    r.pos.x = static_cast<float>(box[0] * scale);
    r.pos.y = static_cast<float>(box[1] * scale);
    // Casting one corner is enough, because the other is then converted to double before the
    // subtraction.
    r.siz.sx = static_cast<float>((static_cast<double>(box[2]) - box[0]) * scale);
    r.siz.sy = static_cast<float>((static_cast<double>(box[3]) - box[1]) * scale);
    return r;
}

// What a paint hides below it: its box inside its clip (page points, none
// when clip[0] > clip[2]), or nothing when it is not opaque.
CLayout OpaqueBox(const CLayout& box, int opaque, const float clip[4]) {
    CLayout out;
    if (!opaque) return out;
    float x0 = box.pos.x, y0 = box.pos.y, x1 = box.pos.x + box.siz.sx, y1 = box.pos.y + box.siz.sy;
    if (clip[0] <= clip[2]) {
        x0 = std::max(x0, clip[0]);
        y0 = std::max(y0, clip[1]);
        x1 = std::min(x1, clip[2]);
        y1 = std::min(y1, clip[3]);
    }
    // A clip that misses the box leaves an edge pair crossed or equal, so nothing is reported as
    // hidden; written this way round, the test also rejects NaN edges.
    if (!(x1 > x0) || !(y1 > y0)) return out;
    out.pos = CPoint{x0, y0};
    out.siz = CSize{x1 - x0, y1 - y0};
    return out;
}

// Both axes must pass on their own: a box of 90 by 12 needs an overlap wider than 60 and higher
// than 8, so full width with height 8 is not enough.
bool OverlapIsLarge(const CLayout& common, const CLayout& rect) {
    return common.siz.sx > rect.siz.sx * 2 / 3 && common.siz.sy > rect.siz.sy * 2 / 3;
}

float Clamp(float v, float low, float high) {
    if (v < low) return low;
    if (v > high) return high;
    return v;
}

}  // namespace

// Strict test, used for text and line segments: the overlap must exceed two thirds of rect in
// width and in height. It is measured against rect, so the size of the area itself does not
// matter.
bool ContainLargeRect(const CLayout& area, const CLayout& rect) {
    const CLayout common = CommonRect(area, rect);
    return common.siz.sx > 0 && common.siz.sy > 0 && OverlapIsLarge(common, rect);
}

// Looser test, used for images: an overlap of more than 6 by 6 is enough however big the image is,
// so 7 by 7 of a 300 by 200 picture counts. The two-thirds rule still catches small images, such
// as a 6 by 6 icon overlapped by 5 by 5.
bool ContainPartRect(const CLayout& area, const CLayout& rect) {
    const CLayout common = CommonRect(area, rect);
    if (!(common.siz.sx > 0 && common.siz.sy > 0)) return false;
    return (common.siz.sx > 6 && common.siz.sy > 6) || OverlapIsLarge(common, rect);
}

// Turns two corners into position and size, so that a text span is judged by the same two-thirds
// rule as a line segment.
bool CMuInterface::ImageRectContainSpan(const std::vector<CGrid*>& areas, float x0, float y0, float x1, float y1) {
    CLayout span;
    span.pos = CPoint{x0, y0};
    span.siz = CSize{x1 - x0, y1 - y0};
    return ImageRectContainLine(areas, span);
}

// One area has to cover rect by itself; two areas that each cover half of it do not add up.
bool CMuInterface::ImageRectContainLine(const std::vector<CGrid*>& areas, const CLayout& rect) {
    for (const CGrid* area : areas)
        if (ContainLargeRect(area->m_layout, rect)) return true;
    return false;
}

bool CMuInterface::ImageRectContainImage(const std::vector<CGrid*>& areas, const CLayout& rect) {
    for (const CGrid* area : areas)
        if (ContainPartRect(area->m_layout, rect)) return true;
    return false;
}

// Tells whether a shape is kept, but may also move its points and replace its layout, so the
// layout has to be set before the call. The caller keeps ownership and discards the shape on
// false.
bool CMuInterface::ValidGrap(CGraphicsLine* graphic, const CTextPage* page) {
    const CLayout& r = graphic->m_layout;
    const float right = page->m_layout.pos.x + page->m_layout.siz.sx;
    const float bottom = page->m_layout.pos.y + page->m_layout.siz.sy;
    // Only a shape small in both directions is dropped: a rule 0.5 high and 200 wide stays.
    if (r.siz.sx < 1 && r.siz.sy < 1) return false;
    // A page-sized background drawn far beyond the page.
    if (r.pos.x < -100 && r.pos.y < -100 && r.siz.sx > 10000 && r.siz.sy > 10000) return false;
    if (r.pos.x >= 0 && r.pos.y >= 0 && r.pos.x + r.siz.sx <= right && r.pos.y + r.siz.sy <= bottom) return true;

    // Reaching off the page: a line or a plain rectangle is pulled back onto
    // it; other shapes keep their points.
    const size_t count = graphic->m_vecLines.size();
    // One segment is taken as a line, four or five as a rectangle. Segments under image areas were
    // left out before this count.
    if (count != 1 && count != 4 && count != 5) return true;
    for (const CLineObject* line : graphic->m_vecLines)
        if (line->m_bCurve) return true;
    // The new bounds are gathered from the clamped points; the first point seeds them, as starting
    // from 0 would stretch the box to the page's corner.
    float x0 = 0, y0 = 0, x1 = 0, y1 = 0;
    bool first = true;
    for (CLineObject* line : graphic->m_vecLines) {
        CPoint* ends[2] = {&line->m_ptStart, &line->m_ptEnd};
        for (CPoint* p : ends) {
            // On a page 612 wide, a line from x = -20 to x = 700 becomes one from 0 to 612.
            p->x = Clamp(p->x, 0, right);
            p->y = Clamp(p->y, 0, bottom);
            if (first) {
                x0 = x1 = p->x;
                y0 = y1 = p->y;
                first = false;
            } else {
                x0 = std::min(x0, p->x);
                y0 = std::min(y0, p->y);
                x1 = std::max(x1, p->x);
                y1 = std::max(y1, p->y);
            }
        }
        // The segments are straight here, so the control points just follow the moved start
        // instead of staying off the page.
        line->m_ptCtrl1 = line->m_ptStart;
        line->m_ptCtrl2 = line->m_ptStart;
    }
    graphic->m_layout.pos = CPoint{x0, y0};
    graphic->m_layout.siz = CSize{x1 - x0, y1 - y0};
    return true;
}

// Consumes the record list: each record is freed after its values are copied, whether or not its
// shape is kept, so the caller must not use the list afterwards.
void CMuInterface::fz_set_page_graphic(nsCapture::fz_graphic* records, CTextPage* page) {
    while (records) {
        nsCapture::fz_graphic* record = records;
        // The link is read first because the record is freed at the end of the pass.
        records = record->next;
        std::unique_ptr<CGraphicsLine> graphic(new CGraphicsLine());
        for (const nsCapture::fz_line* seg = record->lines; seg; seg = seg->next) {
            std::unique_ptr<CLineObject> line(new CLineObject());
            line->m_ptStart = CPoint{seg->p0[0], seg->p0[1]};
            line->m_ptEnd = CPoint{seg->p1[0], seg->p1[1]};
            line->m_ptCtrl1 = CPoint{seg->c1[0], seg->c1[1]};
            line->m_ptCtrl2 = CPoint{seg->c2[0], seg->c2[1]};
            line->m_color = CColor(ClampByte(seg->rgb[0]), ClampByte(seg->rgb[1]), ClampByte(seg->rgb[2]),
                                   seg->is_stroked > 0 ? 255 : 0);
            line->m_width = seg->width;
            line->m_bbox.pos = CPoint{seg->bbox[0], seg->bbox[1]};
            line->m_bbox.siz = CSize{seg->bbox[2] - seg->bbox[0], seg->bbox[3] - seg->bbox[1]};
            line->m_bCurve = seg->is_curve > 0;
            line->m_bStroked = seg->is_stroked > 0;
            line->m_dashType = seg->dash_kind;
            if (seg->dash_kind != 0 && seg->dash_len > 0) {
                // The count is capped at kMaxDashes so that a larger dash_len cannot read beyond
                // the record's array.
                line->m_dashArray.assign(seg->dash, seg->dash + std::min(seg->dash_len, nsCapture::kMaxDashes));
                line->m_dashPhase = seg->dash_phase;
            }
            if (ImageRectContainLine(page->m_vecImageGrids, line->m_bbox)) continue;  // under a user image area
            // Ownership passes to the shape here; a segment skipped above is freed by its
            // unique_ptr.
            graphic->m_vecLines.push_back(line.release());
        }
        // A shape whose segments all lie under image areas has nothing left to draw and is dropped
        // whole.
        if (!graphic->m_vecLines.empty()) {
            // Shape boxes are used unscaled, unlike image boxes. The box is the record's own, even
            // when some segments were left out.
            graphic->m_layout = LayoutFromBox(record->bbox, 1.0);
            graphic->m_bFilled = record->filled > 0;
            graphic->m_seqNum = record->seq_num;
            graphic->m_paintOrder = record->paint_order;
            if (record->filled > 0)
                graphic->m_opaqueBox = OpaqueBox(graphic->m_layout, record->opaque, record->clip);
            graphic->m_fillColor = CColor(ClampByte(record->rgb[0]), ClampByte(record->rgb[1]),
                                          ClampByte(record->rgb[2]), record->filled > 0 ? 255 : 0);
            if (ValidGrap(graphic.get(), page)) page->m_vecGraphics.push_back(graphic.release());
        }
        nsCapture::fz_free_graphic(record);
    }
}

// Consumes its list as fz_set_page_graphic does, freeing covered images' records too. The scale
// depends on g_render_dpi, which must still hold the resolution of the capture: at 144 a pixel box
// is halved, at 72 it stays as it is.
void CMuInterface::fz_set_page_image(nsCapture::cd_image* records, CTextPage* page) {
    // Image areas are in capture-raster pixels.
    const double scale = nsCapture::g_render_dpi > 0 ? 72.0 / nsCapture::g_render_dpi : 1.0;
    while (records) {
        nsCapture::cd_image* record = records;
        records = record->next;
        std::unique_ptr<CImage> image(new CImage());
        image->m_layout = LayoutFromBox(record->bbox, scale);
        // The user's image area replaces what it covers.
        if (!ImageRectContainImage(m_vecImageGrids, image->m_layout)) {
            image->m_width = record->w;
            image->m_height = record->h;
            image->m_seqNum = record->seq_num;
            image->m_paintOrder = record->paint_order;
            // The clip is in page points, so it can only be applied to the box after scaling.
            image->m_opaqueBox = OpaqueBox(image->m_layout, record->opaque, record->clip);
            page->m_lstImages.push_back(image.release());
        }
        nsCapture::cd_free_image(record);
    }
}
