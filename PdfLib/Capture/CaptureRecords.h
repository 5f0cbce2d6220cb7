// Graphic and image records of the page capture, and the process-wide
// capture state that the capture devices share.
//
// The records are plain heap structs chained through `next`, independent of
// the MuPDF context: whoever takes them from a capture result walks the
// chains and frees every record (fz_free_graphic, cd_free_image).
#pragma once

namespace nsCapture {

// One segment of a captured shape. Points are page points (y downward).
struct fz_line {
    fz_line* next = nullptr;
    float bbox[4] = {0, 0, 0, 0};  // x0, y0, x1, y1: end points, x1/y1 grown by width
    float p0[2] = {0, 0};
    float p1[2] = {0, 0};
    float c1[2] = {0, 0};          // control points; both equal p0 for a straight segment
    float c2[2] = {0, 0};
    float rgb[3] = {0, 0, 0};      // stroke colour blended with white, 0..255; 0 when not stroked
    float width = 1.0f;            // stroke width in the path's own units
    int is_curve = 0;
    int is_stroked = 0;
    int dash_kind = 0;             // 0 solid, 1..4 dash classes
    // The stroke's dash array and phase in page points (dash_len 0 when
    // solid); a longer array keeps its first kMaxDashes, an even count.
    float dash[8] = {0, 0, 0, 0, 0, 0, 0, 0};
    int dash_len = 0;
    float dash_phase = 0;
};
const int kMaxDashes = 8;

// One captured shape: one subpath of a painted path.
struct fz_graphic {
    fz_graphic* next = nullptr;
    fz_line* lines = nullptr;      // owns the segment chain
    fz_line* last_line = nullptr;  // the chain's last segment while lines is set, for appending
    float rgb[3] = {0, 0, 0};      // fill colour blended with white, 0..255
    int closed = 0;
    int filled = 0;
    int bbox[4] = {0, 0, 0, 0};    // page points once recomputed from the segments
    int seq_num = -2;
    // Painting order on the page, one count across text, paths and images
    // (see g_currPaintOrder); -1 when the page was not run for it.
    int paint_order = -1;
    // Painted hiding what lies below: alpha of 0.75 or more and no blend
    // group, soft mask or pattern cell around it (fills only).
    int opaque = 0;
    // Where the paint may reach: its bounds inside the clip in force, page
    // points; x0 > x1 when not known.
    float clip[4] = {0, 0, 0, 0};
};

// One image area (image, shading or tiling pattern), in device pixels of
// the capture raster.
struct cd_image {
    cd_image* next = nullptr;
    int bbox[4] = {0, 0, 0, 0};
    float w = 0;
    float h = 0;
    int seq_num = 0;
    int paint_order = -1;          // as for fz_graphic
    int opaque = 0;                // an image without mask or colour key, painted as opaque fills are
    float clip[4] = {0, 0, 0, 0};  // as for fz_graphic
};

fz_graphic* fz_new_graphic();
// Frees the graphic and its segments; graphics chained after it are untouched.
void fz_free_graphic(fz_graphic* graphic);
// Frees a whole chain of graphics, following next.
void fz_free_graphic_list(fz_graphic* first);
// The first graphic from `first` on whose seq_num equals `number`, or null.
fz_graphic* fz_find_graphic(fz_graphic* first, int number);

fz_line* fz_new_line();
// Frees the line and every line chained after it.
void fz_free_line(fz_line* line);
// Sets the line's box from its end points (grown by its width) and appends it
// to the graphic's segment chain.
void fz_push_line(fz_graphic* graphic, fz_line* line);

// A device colour component (0..1) painted with the alpha (0..1) over white,
// on the 0..1 scale. Kept exact, not passed through bytes: an opaque colour
// comes through unchanged (pure red stays 1, a half grey 0.5) and alpha 0
// gives white. Values outside 0..1 are clamped; NaN reads 0.
double BlendWithWhite(float component, float alpha);

cd_image* cd_new_image();
void cd_free_image(cd_image* image);
void cd_free_image_list(cd_image* first);

// Process-wide capture state. Only one capture runs at a time in the process.
//
// g_drawText: 0 or below = capture mode (the draw capture records paths and
// image areas and paints no glyphs); above 0 = draw-text mode (glyphs are
// painted, nothing is recorded).
extern int g_drawText;
// The g_drawText value saved by the innermost open tile.
extern int g_drawTile;
// The next painting-order number of paths and image areas; never reset.
extern int g_graphicSeqNum;
// The number of the fill or stroke being passed to the draw capture.
extern int g_currGraphicSeqNum;
// The next word number of the page being captured.
extern int g_currTextSeqNum;
// The painting order of the operation being passed to the capture devices:
// one page-local count over text, paths and images as the page paints them,
// so that text covered by what is painted after it can be told (-1 outside
// a page run, and for text that is never shown); with it, whether that
// operation hides what lies below it (see fz_graphic::opaque).
extern int g_currPaintOrder;
extern int g_currPaintOpaque;
// Glyph-name decisions of the open document (reset when a document opens).
extern int bCheck;
extern int hex;
// Resolution of the capture raster, dots per inch.
extern float g_render_dpi;

}  // namespace nsCapture
