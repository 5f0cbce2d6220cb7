// Draw capture: wraps MuPDF's draw device on the capture raster. It paints
// the page as usual and, in capture mode (g_drawText 0 or below), records
// every filled or stroked path as shapes in page points and every image,
// shading and tiling-pattern area in raster pixels; glyphs are then left out
// of the raster. In draw-text mode it paints everything, text included, and
// records nothing.
//
// It expects operations in raster pixels (the page capture's run device
// scales them) and reads the painting-order number of each path from
// g_currGraphicSeqNum. Image areas get local numbers 0, 1, 2 ... in
// recording order; the page capture renumbers them after the page's last path.
#pragma once

#include "PdfLib/Capture/CaptureRecords.h"
#include "Platform/DrawBudget.h"

extern "C" {
#include <mupdf/fitz.h>
}

namespace nsCapture {

// Creates the draw capture painting into `dest` (not owned; it must outlive
// the device). `dest` may be uninitialised: the device makes it white before
// the first operation that reaches the draw device, and leaves it as it is
// when none does (see cd_raster_touched). With `holdPaint`, path painting
// is held back while nothing else paints (see cd_take_deferred_paint). The
// painting of paths spends budget (not owned; it must outlive the device,
// and the held paint's replay spends the same). Returns null when the
// devices cannot be created. Caller owns the result (fz_close_device, then
// fz_drop_device).
fz_device* cd_new_draw_capture(fz_context* ctx, fz_pixmap* dest, nsPlatform::CDrawBudget* budget,
                               bool holdPaint = true);

// Gives the transform from path space to page points of the very next fill
// or stroke. Segment points are then taken from it directly instead of being
// scaled back from raster pixels, which float rounding would put a step off
// whole points.
void cd_set_point_transform(fz_device* dev, fz_matrix ctm);

// Hands the recorded shapes and image areas to the caller, who then owns
// them; the device's lists are empty afterwards.
void cd_take_records(fz_device* dev, fz_graphic** graphics, cd_image** images);

// Whether any operation reached the draw device, so that `dest` was made
// white and painted on. When not, `dest` is as it was given.
bool cd_raster_touched(fz_device* dev);
class CDeferredPaint;
// The path painting the device still holds back, when it held back all the
// painting of the page: paint it into `dest`, made white, to have the raster
// (CDeferredPaint::Replay on a new draw device). Null when there is none;
// the caller owns the result. Take it after closing the device.
CDeferredPaint* cd_take_deferred_paint(fz_device* dev);

// The rules of the capture that need no device, exposed for tests.
namespace nsDrawDetail {
// The stroke width used for painting and recording under the transform.
float StrokeWidth(float lineWidth, fz_matrix ctm);
// The width a stroke covers on the page, in page points: the line width
// scaled by the transform in force (device pixels back to points by
// `pointsPerPixel`).
float StrokeWidthInPoints(float lineWidth, fz_matrix ctm, float pointsPerPixel);
// The dash class 0..4 of a stroke under the transform.
int DashKind(const float* dashes, int count, fz_matrix ctm);
// A box coordinate truncated toward zero, held within a billion either way.
int BoxCoordinate(float v);
// Recomputes a shape's box (page points) from its segments.
void CalculateGraphicBox(fz_graphic* g);
// Cuts a filled shape to the clip box (page points x0, y0, x1, y1): a
// shape reaching past it becomes its outline inside the box (curves cut
// into straight pieces). False when nothing of it is left. Throws
// std::bad_alloc, leaving the shape as it was.
bool ClipFillToBox(fz_graphic* g, const float box[4]);
// Cuts a stroked shape to the clip box: a path whose ink (half its width
// either side) reaches past it becomes its runs inside the box grown by
// that half width, one shape each (curves the box cuts in straight
// pieces). Caller owns the result: g itself when it lies inside, else the
// runs (null when nothing is left) and g is freed. Throws std::bad_alloc,
// leaving g as it was.
fz_graphic* ClipStrokeToBox(fz_graphic* g, const float box[4]);
// Turns thin rectangles into single lines and puts single-line boxes in order.
void ValidateGraphic(fz_graphic* g);
// The holes of one fill's chain of shapes (one shape a subpath) joined to
// the shape that holds them: a filled subpath inside another one near it
// in the path (before or after it) is a hole by the even-odd rule, and by
// the nonzero rule when it runs the other way round. The hole's segments
// follow the holder's, so that a writer gives both to one path and the
// reader's fill leaves the hole open; the hole's shape is freed. Returns
// the chain's new first shape. Throws std::bad_alloc, leaving the chain as
// it was.
fz_graphic* JoinFillHoles(fz_graphic* first, bool evenOdd);
}  // namespace nsDrawDetail

}  // namespace nsCapture
