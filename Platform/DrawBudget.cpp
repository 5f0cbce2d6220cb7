#include "Platform/DrawBudget.h"

#include "Common/JobStop.h"
#include "Platform/CoarseFill.h"
#include "Platform/PrintedColour.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <iterator>
#include <mutex>
#include <new>
#include <set>
#include <tuple>
#include <unordered_map>
#include <vector>

namespace nsPlatform {

namespace {

// The estimate, in nanoseconds of one core: each edge (flattening, stroking,
// sorting it in), each edge crossing one row (the library sweeps fifteen
// sub-rows a row at full anti-aliasing, three at the coarse raster's), each
// crossing of two edges (a swap in the sorted active list), and each pixel
// of the box a rasterised piece covers (its coverage is blitted row by row).
constexpr double kEdgeNs = 200.0;
constexpr double kRowNs = 330.0;
constexpr double kCoarseRowNs = 60.0;
constexpr double kCrossingNs = 12.0;
constexpr double kPixelNs = 2.0;
// A path that costs less than this is drawn as it is even when the page has
// spent its budget: the work of such paths grows with the file, as that of
// its glyphs does, and a map of many small shapes stays as it is drawn.
constexpr double kSmallPathNs = 1.0e6;
// The anti-aliasing of the coarse raster, in bits.
constexpr int kCoarseAaBits = 2;
// A stroke painted at a coarser raster goes in runs of this many segments:
// short enough that few of its edges meet in one run, long enough that the
// blitting of each run's box stays small beside its edges.
constexpr int kRunSegments = 256;
// The coarsest raster, as a factor of the asked one.
constexpr double kCoarsestFactor = 64.0;
// A mesh shading: each triangle the library paints (set up, its edges
// walked), and each pixel it covers (colours interpolated and blended).
// (Calibrated on timed draws of meshes of 6,000 to 2,560,000 triangles at
// 18 to 288 dpi.)
constexpr double kTriangleNs = 900.0;
constexpr double kShadePixelNs = 30.0;
// The same, painted coarser here (MeshPainter): the library's walk of the
// mesh, and each pixel's colour.
constexpr double kCoarseTriangleNs = 250.0;
constexpr double kCoarseShadePixelNs = 15.0;
// A tiling: each repetition of its cell the library lays (timed at some
// 130 ns however small the cell, on patterns of millions of cells), and
// each drawing of the cell's content into a cell of cells (BoundedEndTile),
// beside what that content spends itself.
constexpr double kTileNs = 130.0;
constexpr double kCellNs = 5000.0;
// The widest cell of cells, as repetitions of the cell a side.
constexpr int kMostCellsASide = 256;
// The largest cell of cells, in pixels a side.
constexpr double kLargestCellPixels = 4096.0;

// ---- The estimate ----

struct CostWalk {
    fz_matrix ctm;
    float top, bottom;  // the rows that count
    float reach;        // half the stroke width in device pixels; 0 for a fill
    bool stroke;
    double rows = 0;   // edge-rows
    double edges = 0;  // edges, curves flattened
    double length = 0;  // of a stroke, in device pixels, curves as their control polygons
    fz_point start{0, 0}, at{0, 0};
    // The segments (x0, y0, x1, y1), curves as their chords, from which
    // crossings are sampled; recording stops when memory runs out.
    std::vector<float> segments;
    bool segmentsComplete = true;
    // Runs of kRunSegments segments (strokes only): their boxes' areas.
    int runSegments = 0;
    fz_rect runBox = fz_empty_rect;
    double runArea = 0;
};

void AddEdge(CostWalk* w, float y0, float y1, double edges) {
    float lo = std::min(y0, y1) - w->reach, hi = std::max(y0, y1) + w->reach;
    lo = std::max(lo, w->top);
    hi = std::min(hi, w->bottom);
    // A stroke's segment is two edges of its outline, and a join or cap
    // about as many again across the width.
    const double sides = w->stroke ? 2.0 : 1.0;
    w->edges += sides * edges;
    if (!(hi > lo)) return;
    w->rows += sides * (hi - lo + 1) + (w->stroke ? 2.0 * (2 * w->reach + 1) : 0);
}

// Records the segment for the crossing estimate.
void Keep(CostWalk* w, fz_point a, fz_point b) {
    if (!w->segmentsComplete) return;
    try {
        w->segments.insert(w->segments.end(), {a.x, a.y, b.x, b.y});
    } catch (...) {
        w->segmentsComplete = false;
    }
}

bool Cross(const float* s, const float* t) {
    auto side = [](const float* p, float x, float y) {
        return (static_cast<double>(p[2]) - p[0]) * (static_cast<double>(y) - p[1]) -
               (static_cast<double>(p[3]) - p[1]) * (static_cast<double>(x) - p[0]);
    };
    const double a = side(s, t[0], t[1]), b = side(s, t[2], t[3]);
    const double c = side(t, s[0], s[1]), d = side(t, s[2], s[3]);
    return ((a < 0 && b > 0) || (a > 0 && b < 0)) && ((c < 0 && d > 0) || (c > 0 && d < 0));
}

// The crossings among the edges: every crossing is a swap in the sorted
// active list, whatever the resolution. Estimated from a fixed sample of
// pairs of segments (the same for the same path, so that a page is drawn the
// same every time); a stroke's outline has two edges a segment, and so four
// crossings a crossing.
double Crossings(const CostWalk& w) {
    const size_t n = w.segments.size() / 4;
    if (n < 2) return 0;
    const double pairs = 0.5 * static_cast<double>(n) * (n - 1);
    if (!w.segmentsComplete) return pairs;  // all of them, when not known
    constexpr int kSamples = 4096;
    unsigned long long state = 0x9E3779B97F4A7C15ull;
    auto next = [&state, n]() {
        state = state * 6364136223846793005ull + 1442695040888963407ull;
        return static_cast<size_t>((state >> 33) % n);
    };
    int hits = 0, tried = 0;
    if (pairs <= kSamples) {
        for (size_t i = 0; i < n; ++i)
            for (size_t j = i + 1; j < n; ++j, ++tried) hits += Cross(&w.segments[4 * i], &w.segments[4 * j]);
    } else {
        for (; tried < kSamples; ++tried) {
            const size_t i = next(), j = next();
            if (i != j) hits += Cross(&w.segments[4 * i], &w.segments[4 * j]);
        }
    }
    return pairs * hits / std::max(1, tried) * (w.stroke ? 4.0 : 1.0);
}

// What the estimate found, in plain values.
struct PathCost {
    bool known;  // false when the walk failed
    bool stroke;
    double edges, rows, crossings, runArea, length;
};

// The cost of drawing the path as it is.
double FullCost(const PathCost& c) { return c.edges * kEdgeNs + c.rows * kRowNs + c.crossings * kCrossingNs; }

// The cost of drawing it factor times coarser: a stroke in runs, within
// which few edges meet; a fill whole.
double CoarseCost(const PathCost& c, double factor, double pixels) {
    double crossings = c.crossings;
    double blitted = pixels;
    if (c.stroke) {
        crossings *= std::min(1.0, 2.0 * kRunSegments / std::max(1.0, c.edges));
        blitted = std::min(c.runArea, pixels * (1 + c.edges / (2.0 * kRunSegments)));
    }
    return c.edges * kEdgeNs + c.rows * kCoarseRowNs / factor + crossings * kCrossingNs +
           blitted * kPixelNs / (factor * factor);
}

void CloseRun(CostWalk* w) {
    if (!fz_is_empty_rect(w->runBox))
        w->runArea += static_cast<double>(w->runBox.x1 - w->runBox.x0 + 2 * w->reach + 1) *
                      std::max(0.0f, std::min(w->runBox.y1 + w->reach, w->bottom) -
                                         std::max(w->runBox.y0 - w->reach, w->top) + 1);
    w->runBox = fz_empty_rect;
    w->runSegments = 0;
}

void Reach(CostWalk* w, fz_point p) {
    w->runBox = fz_include_point_in_rect(w->runBox, p);
    if (++w->runSegments >= kRunSegments) CloseRun(w);
}

void CostMove(fz_context*, void* arg, float x, float y) {
    CostWalk* w = static_cast<CostWalk*>(arg);
    w->start = w->at = fz_transform_point_xy(x, y, w->ctm);
}

// A line to p, in device space.
void LineTo(CostWalk* w, fz_point p) {
    if (fz_is_empty_rect(w->runBox)) w->runBox = fz_make_rect(w->at.x, w->at.y, w->at.x, w->at.y);
    AddEdge(w, w->at.y, p.y, 1);
    if (w->stroke) w->length += std::hypot(static_cast<double>(p.x) - w->at.x, static_cast<double>(p.y) - w->at.y);
    Keep(w, w->at, p);
    Reach(w, p);
    w->at = p;
}

void CostLine(fz_context*, void* arg, float x, float y) {
    CostWalk* w = static_cast<CostWalk*>(arg);
    LineTo(w, fz_transform_point_xy(x, y, w->ctm));
}

void CostCurve(fz_context*, void* arg, float x1, float y1, float x2, float y2, float x3, float y3) {
    CostWalk* w = static_cast<CostWalk*>(arg);
    const fz_point a = w->at, b = fz_transform_point_xy(x1, y1, w->ctm), c = fz_transform_point_xy(x2, y2, w->ctm),
                   d = fz_transform_point_xy(x3, y3, w->ctm);
    // The control polygon bounds the rows the curve spans; the library
    // flattens it into at most 256 pieces, fewer the flatter it is.
    const float span = std::fabs(b.y - a.y) + std::fabs(c.y - b.y) + std::fabs(d.y - c.y);
    const float width = std::fabs(b.x - a.x) + std::fabs(c.x - b.x) + std::fabs(d.x - c.x);
    const double pieces = std::min(256.0, 1.0 + std::sqrt((span + width) / 0.3));
    if (fz_is_empty_rect(w->runBox)) w->runBox = fz_make_rect(a.x, a.y, a.x, a.y);
    AddEdge(w, a.y, a.y + (d.y >= a.y ? span : -span), pieces);
    if (w->stroke)
        w->length +=
            std::hypot(b.x - a.x, b.y - a.y) + std::hypot(c.x - b.x, c.y - b.y) + std::hypot(d.x - c.x, d.y - c.y);
    Keep(w, a, d);
    w->runBox = fz_include_point_in_rect(fz_include_point_in_rect(w->runBox, b), c);
    Reach(w, d);
    w->at = d;
}

void CostClose(fz_context*, void* arg) {
    CostWalk* w = static_cast<CostWalk*>(arg);
    LineTo(w, w->start);
}

const fz_path_walker kCostWalker = {CostMove, CostLine, CostCurve, CostClose, nullptr, nullptr, nullptr, nullptr};

float StrokeReach(const fz_stroke_state* stroke, fz_matrix ctm) {
    if (!stroke) return 0;
    const float expansion = fz_matrix_expansion(ctm);
    float width = stroke->linewidth * expansion;
    // Hairlines are drawn a pixel wide. A miter reaches further only at the
    // few joins sharp enough and not beyond the limit: counting every join
    // at its limit made a page of small scribbles seem twice its cost.
    if (width < 1) width = 1;
    return width / 2;
}

// Fills w by walking the path; false on a library error.
bool Walk(fz_context* ctx, const fz_path* path, const fz_stroke_state* stroke, fz_matrix ctm, float top,
          float bottom, CostWalk* w) {
    w->ctm = ctm;
    w->top = top;
    w->bottom = bottom;
    w->stroke = stroke != nullptr;
    w->reach = StrokeReach(stroke, ctm);
    int volatile ok = 1;
    fz_try(ctx) {
        fz_walk_path(ctx, path, &kCostWalker, w);
    }
    fz_catch(ctx) {
        ok = 0;
    }
    CloseRun(w);
    return ok != 0;
}

// The estimate of the path's cost, counting the rows in [top, bottom).
PathCost Estimate(fz_context* ctx, const fz_path* path, const fz_stroke_state* stroke, fz_matrix ctm, float top,
                  float bottom) {
    CostWalk w;
    const bool known = Walk(ctx, path, stroke, ctm, top, bottom, &w);
    return PathCost{known, w.stroke, w.edges, w.rows, Crossings(w), w.runArea, w.length};
}

// ---- The device ----

// What a bounded draw device keeps beside the library's own device, whose
// struct is the library's: found by the device's address.
struct Bounded {
    CDrawBudget* budget;
    fz_irect box;  // the destination's pixels
    fz_colorspace* cs;  // the destination's, borrowed
    decltype(fz_device::fill_path) fill;
    decltype(fz_device::stroke_path) stroke;
    decltype(fz_device::clip_path) clip;
    decltype(fz_device::clip_stroke_path) clipStroke;
    decltype(fz_device::fill_text) fillText;
    decltype(fz_device::stroke_text) strokeText;
    decltype(fz_device::clip_text) clipText;
    decltype(fz_device::clip_stroke_text) clipStrokeText;
    decltype(fz_device::fill_shade) fillShade;
    decltype(fz_device::fill_image) fillImage;
    decltype(fz_device::begin_tile) beginTile;
    decltype(fz_device::end_tile) endTile;
    decltype(fz_device::drop_device) drop;
    struct TileRecord* tile;  // owns; a heavy tiling being recorded, or null
};

// Type 3 glyphs the library has drawn (and cached) at a size on a device:
// (device, font, glyph, the size's matrix).
using GlyphKey = std::tuple<const fz_device*, const fz_font*, int, float, float, float, float>;
std::set<GlyphKey>& DrawnGlyphs() {
    static std::set<GlyphKey> glyphs;
    return glyphs;
}

// The devices alive, by address; devices of several threads may be.
std::mutex g_boundedLock;
std::unordered_map<const fz_device*, Bounded>& BoundedDevices() {
    static std::unordered_map<const fz_device*, Bounded> devices;
    return devices;
}

// Every device that calls here was registered by NewBoundedDrawDevice.
Bounded Find(const fz_device* dev) {
    std::lock_guard<std::mutex> lock(g_boundedLock);
    return BoundedDevices().find(dev)->second;
}

// The rows of device space the path may paint: the current clip's and the
// destination's.
fz_irect Visible(fz_context* ctx, fz_device* dev, const Bounded& b) {
    fz_irect area = b.box;
    const fz_rect scissor = fz_device_current_scissor(ctx, dev);
    if (!fz_is_infinite_rect(scissor)) area = fz_intersect_irect(area, fz_irect_from_rect(scissor));
    return area;
}

enum class EPaint { Fill, Stroke, Clip, ClipStroke };

// A stroke drawn as runs of at most kRunSegments segments, each stroked on
// its own as soon as it is complete (a run's first point repeats the last of
// the run before).
struct RunSplit {
    fz_device* dev;
    const fz_stroke_state* stroke;
    fz_matrix ctm;
    fz_path* current = nullptr;  // owns
    int segments = 0;
    fz_point start{0, 0}, at{0, 0};
};

void StrokeRun(fz_context* ctx, RunSplit* s) {
    if (!s->current) return;
    const float black = 0;
    fz_path* run = s->current;
    s->current = nullptr;
    fz_try(ctx) {
        // A cancelled job's picture is thrown away: the rest of the runs
        // need not be drawn.
        if (!StopRequested())
            fz_stroke_path(ctx, s->dev, run, s->stroke, s->ctm, fz_device_gray(ctx), &black, 1, fz_default_color_params);
    }
    fz_always(ctx) {
        fz_drop_path(ctx, run);
    }
    fz_catch(ctx) {
        fz_rethrow(ctx);
    }
}

fz_path* Current(fz_context* ctx, RunSplit* s) {
    if (s->current && s->segments >= kRunSegments) StrokeRun(ctx, s);
    if (!s->current) {
        s->current = fz_new_path(ctx);
        fz_moveto(ctx, s->current, s->at.x, s->at.y);
        s->segments = 0;
    }
    ++s->segments;
    return s->current;
}

void RunMove(fz_context* ctx, void* arg, float x, float y) {
    RunSplit* s = static_cast<RunSplit*>(arg);
    s->start = s->at = fz_make_point(x, y);
    if (s->current) fz_moveto(ctx, s->current, x, y);
}

void RunLine(fz_context* ctx, void* arg, float x, float y) {
    RunSplit* s = static_cast<RunSplit*>(arg);
    fz_lineto(ctx, Current(ctx, s), x, y);
    s->at = fz_make_point(x, y);
}

void RunCurve(fz_context* ctx, void* arg, float x1, float y1, float x2, float y2, float x3, float y3) {
    RunSplit* s = static_cast<RunSplit*>(arg);
    fz_curveto(ctx, Current(ctx, s), x1, y1, x2, y2, x3, y3);
    s->at = fz_make_point(x3, y3);
}

void RunClose(fz_context* ctx, void* arg) {
    RunSplit* s = static_cast<RunSplit*>(arg);
    // A subpath cut into runs closes with a segment back to its start.
    if (s->current && s->segments > 0 && s->segments < kRunSegments && s->at.x == s->start.x &&
        s->at.y == s->start.y)
        fz_closepath(ctx, s->current);
    else
        fz_lineto(ctx, Current(ctx, s), s->start.x, s->start.y);
    s->at = s->start;
}

const fz_path_walker kRunWalker = {RunMove, RunLine, RunCurve, RunClose, nullptr, nullptr, nullptr, nullptr};

// Draws the path in black on white into gray (its pixels are the area at
// 1/factor), in runs when it is stroked. Throws.
void DrawCoarse(fz_context* ctx, fz_pixmap* gray, const fz_path* path, const fz_stroke_state* stroke, int evenOdd,
                fz_matrix ctm) {
    const float black = 0;
    RunSplit split;
    split.stroke = stroke;
    split.ctm = ctm;
    // The coarse raster is laid on scaled up, where fine anti-aliasing
    // would not show; fewer sub-rows make it cheaper. The level is read
    // when the device is made.
    const int aa = fz_graphics_aa_level(ctx);
    fz_set_graphics_aa_level(ctx, std::min(aa, kCoarseAaBits));
    fz_try(ctx) {
        split.dev = fz_new_draw_device(ctx, fz_identity, gray);
    }
    fz_always(ctx) {
        fz_set_graphics_aa_level(ctx, aa);
    }
    fz_catch(ctx) {
        fz_rethrow(ctx);
    }
    fz_try(ctx) {
        if (stroke) {
            fz_walk_path(ctx, path, &kRunWalker, &split);
            StrokeRun(ctx, &split);
        } else {
            fz_fill_path(ctx, split.dev, path, evenOdd, ctm, fz_device_gray(ctx), &black, 1, fz_default_color_params);
        }
        fz_close_device(ctx, split.dev);
    }
    fz_always(ctx) {
        fz_drop_path(ctx, split.current);
        fz_drop_device(ctx, split.dev);
    }
    fz_catch(ctx) {
        fz_rethrow(ctx);
    }
}

// The coverage of the coarse drawing as an image mask. Caller owns the result.
fz_image* CoverageMask(fz_context* ctx, fz_pixmap* gray, float strength) {
    const int w = fz_pixmap_width(ctx, gray), h = fz_pixmap_height(ctx, gray);
    fz_pixmap* mask = fz_new_pixmap(ctx, nullptr, w, h, nullptr, 1);
    const unsigned char* src = fz_pixmap_samples(ctx, gray);
    unsigned char* dst = fz_pixmap_samples(ctx, mask);
    const ptrdiff_t srcStride = fz_pixmap_stride(ctx, gray), dstStride = fz_pixmap_stride(ctx, mask);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
            dst[y * dstStride + x] = static_cast<unsigned char>((255 - src[y * srcStride + x]) * strength + 0.5f);
    fz_image* volatile image = nullptr;
    fz_try(ctx) {
        image = fz_new_image_from_pixmap(ctx, mask, nullptr);
    }
    fz_always(ctx) {
        fz_drop_pixmap(ctx, mask);
    }
    fz_catch(ctx) {
        fz_rethrow(ctx);
    }
    return image;
}

// The path drawn in black on white into a new gray pixmap of w x h, the
// area at 1/factor. Throws; caller owns the result.
fz_pixmap* CoarseDrawing(fz_context* ctx, int w, int h, const fz_path* path, const fz_stroke_state* stroke,
                         int evenOdd, fz_matrix coarse) {
    fz_pixmap* gray = fz_new_pixmap(ctx, fz_device_gray(ctx), w, h, nullptr, 0);
    fz_try(ctx) {
        fz_clear_pixmap_with_value(ctx, gray, 255);
        DrawCoarse(ctx, gray, path, stroke, evenOdd, coarse);
    }
    fz_catch(ctx) {
        fz_drop_pixmap(ctx, gray);
        fz_rethrow(ctx);
    }
    return gray;
}

// The coverage of a coarse drawing (black on white), in its pixels.
double Coverage(fz_context* ctx, fz_pixmap* gray) {
    const int w = fz_pixmap_width(ctx, gray), h = fz_pixmap_height(ctx, gray);
    const unsigned char* src = fz_pixmap_samples(ctx, gray);
    const ptrdiff_t stride = fz_pixmap_stride(ctx, gray);
    double sum = 0;
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) sum += 255 - src[y * stride + x];
    return sum / 255;
}

// Lays the coverage of gray onto the device over place: painted, or as the
// clip. Throws.
void LayCoverage(fz_context* ctx, fz_device* dev, EPaint kind, fz_pixmap* gray, float strength, fz_matrix place,
                 fz_colorspace* cs,
                 const float* color, float alpha, fz_color_params cp, fz_rect scissor) {
    fz_image* mask = CoverageMask(ctx, gray, strength);
    fz_try(ctx) {
        // The library's own calls, not the wrappers: the wrapper of this
        // path call has already counted the clip it opens.
        if (kind == EPaint::Clip || kind == EPaint::ClipStroke)
            dev->clip_image_mask(ctx, dev, mask, place, scissor);
        else
            dev->fill_image_mask(ctx, dev, mask, place, cs, color, alpha, cp);
    }
    fz_always(ctx) {
        fz_drop_image(ctx, mask);
    }
    fz_catch(ctx) {
        fz_rethrow(ctx);
    }
}

// A raster factor times coarser than device space over area: its pixels a
// side, the path's matrix into it and the place it is laid over.
struct CoarseGrid {
    int w, h;
    fz_matrix coarse, place;
};

// With fit, the coarse pixels shrink a little so that the raster covers area
// exactly: a coarse pixel reaching past area, whose coverage is spread over
// all of it, would lose ink to a clip to area (a glyph's mask is one).
CoarseGrid GridOver(fz_matrix ctm, fz_irect area, double factor, bool fit = false) {
    CoarseGrid g;
    const int across = area.x1 - area.x0, down = area.y1 - area.y0;
    g.w = std::max(1, static_cast<int>(std::ceil(across / factor)));
    g.h = std::max(1, static_cast<int>(std::ceil(down / factor)));
    const double fx = fit ? std::max(1, across) / static_cast<double>(g.w) : factor;
    const double fy = fit ? std::max(1, down) / static_cast<double>(g.h) : factor;
    g.coarse = fz_concat(ctm, fz_concat(fz_translate(-static_cast<float>(area.x0), -static_cast<float>(area.y0)),
                                        fz_scale(static_cast<float>(1 / fx), static_cast<float>(1 / fy))));
    g.place = fz_make_matrix(static_cast<float>(g.w * fx), 0, 0, static_cast<float>(g.h * fy),
                             static_cast<float>(area.x0), static_cast<float>(area.y0));
    return g;
}

// Paints (or clips to) the path at a coarser raster laid over its box, at
// factor times fewer pixels a side; length is the path's in device pixels.
// Throws.
void PaintCoarse(fz_context* ctx, fz_device* dev, EPaint kind, const fz_path* path, const fz_stroke_state* stroke,
                 int evenOdd, fz_matrix ctm, fz_irect area, double factor, double length, fz_colorspace* cs,
                 const float* color, float alpha, fz_color_params cp, fz_rect scissor) {
    const CoarseGrid grid = GridOver(ctm, area, factor);
    const fz_matrix place = grid.place;
    fz_pixmap* gray = CoarseDrawing(ctx, grid.w, grid.h, path, stroke, evenOdd, grid.coarse);
    fz_try(ctx) {
        // A stroke thinner than a coarse pixel comes out wider than it is
        // there: painted as much fainter, it keeps the ink it has.
        float strength = 1;
        if (kind == EPaint::Stroke) {
            const double width = std::max(1.0f, stroke->linewidth * fz_matrix_expansion(ctm));
            if (width < factor) {
                const double drawn = Coverage(ctx, gray) * factor * factor;
                const double ink = length * width;
                if (drawn > ink) strength = static_cast<float>(ink / drawn);
            }
        }
        LayCoverage(ctx, dev, kind, gray, strength, place, cs, color, alpha, cp, scissor);
    }
    fz_always(ctx) {
        fz_drop_pixmap(ctx, gray);
    }
    fz_catch(ctx) {
        fz_rethrow(ctx);
    }
}

// Fills (or clips to) the path through our own scan converter at factor
// times coarser (1: at the device's raster) over area, laid on as PaintCoarse
// lays the library's drawing; most is the work it may take. Lays nothing and
// returns false when the work, measured once the path is flattened, passes
// most. Throws.
bool PaintOwnFill(fz_context* ctx, fz_device* dev, EPaint kind, const fz_path* path, int evenOdd, fz_matrix ctm,
                  fz_irect area, double factor, double most, fz_colorspace* cs, const float* color, float alpha,
                  fz_color_params cp, fz_rect scissor) {
    const CoarseGrid grid = GridOver(ctm, area, factor, true);
    fz_pixmap* gray = fz_new_pixmap(ctx, fz_device_gray(ctx), grid.w, grid.h, nullptr, 0);
    int volatile drawn = 0;
    fz_try(ctx) {
        fz_clear_pixmap_with_value(ctx, gray, 255);
        drawn = FillCoarse(ctx, gray, path, evenOdd, grid.coarse, most);
        if (drawn) LayCoverage(ctx, dev, kind, gray, 1, grid.place, cs, color, alpha, cp, scissor);
    }
    fz_always(ctx) {
        fz_drop_pixmap(ctx, gray);
    }
    fz_catch(ctx) {
        fz_rethrow(ctx);
    }
    return drawn != 0;
}

// A clip to nothing but the rectangle r under ctm. Throws.
void ClipToRect(fz_context* ctx, fz_device* dev, const Bounded& b, fz_rect r, fz_matrix ctm, fz_rect scissor) {
    fz_path* box = fz_new_path(ctx);
    fz_try(ctx) {
        fz_rectto(ctx, box, r.x0, r.y0, r.x1, r.y1);
        b.clip(ctx, dev, box, 0, ctm, scissor);
    }
    fz_always(ctx) {
        fz_drop_path(ctx, box);
    }
    fz_catch(ctx) {
        fz_rethrow(ctx);
    }
}

// A clip to nothing but the path's box, so that the clip stack stays
// balanced when the path itself cannot be drawn. Throws.
void ClipToBox(fz_context* ctx, fz_device* dev, const Bounded& b, const fz_path* path,
               const fz_stroke_state* stroke, fz_matrix ctm, fz_rect scissor) {
    ClipToRect(ctx, dev, b, fz_bound_path(ctx, path, stroke, fz_identity), ctm, scissor);
}

// The least factor of the coarse raster at which cost(factor) fits in left,
// or 0 when none does, for an area whose longer side is side pixels.
template <class Cost>
double LeastFactor(const Cost& cost, double left, double side) {
    for (double factor = 2; factor <= kCoarsestFactor && side / factor >= 1; factor *= 1.5)
        if (cost(factor) <= left) return factor;
    return 0;
}

// The factor of an item that does not fit in what the page's budget has
// left, drawn from all that is left with the reserve: the least whose cost
// is within half again that of the coarsest raster, so that each such item
// takes little more than it must and the reserve lasts for many; 0 when
// not even the coarsest raster fits. An item of a pixel or two has no
// coarser raster: it is drawn as it is (1) when its cost, full, fits.
// The coarsest factor of the raster for an area whose longer side is side
// pixels; 0 when it has none (a pixel or two).
double CoarsestFactor(double side) {
    double coarsest = 0;
    for (double f = 2; f <= kCoarsestFactor && side / f >= 1; f *= 1.5) coarsest = f;
    return coarsest;
}

template <class Cost>
double ReserveFactor(const Cost& cost, double full, double total, double side) {
    const double coarsest = CoarsestFactor(side);
    if (coarsest == 0) return full <= total ? 1 : 0;
    const double floor = cost(coarsest);
    if (floor > total) return 0;
    return LeastFactor(cost, std::min(total, 1.5 * floor), side);
}

// The raster of an item that does not fit as it is, spent from the budget:
// a factor coarser that fits in what is left, else one from the reserve
// (ReserveFactor: 1 is as it is), or 0 when it is left out.
template <class Cost>
double ChooseFactor(const Cost& cost, double full, CDrawBudget* budget, double side) {
    double factor = LeastFactor(cost, budget->Left(), side);
    if (factor > 0) {
        budget->Spend(cost(factor));
        return factor;
    }
    factor = ReserveFactor(cost, full, budget->Left() + budget->Reserve(), side);
    if (factor > 0) budget->SpendReserve(factor == 1 ? full : cost(factor));
    return factor;
}

// Whether the crossings of a path's edges are most of what its library's
// coarsest raster costs: they cost the library the same at every raster, so
// a coarser one does not make such a fill cheaper there.
bool CrossingsDominate(const PathCost& c, double pixels) {
    const double crossings = c.crossings * kCrossingNs;
    return crossings > CoarseCost(c, kCoarsestFactor, pixels) - crossings;
}

// Whether a fill that has to be drawn from the reserve costs less at our own
// coarsest raster than at the library's: each such item takes little more
// than its coarsest raster costs, so the reserve lasts for the most of them.
bool OwnCoarsestIsCheaper(const PathCost& c, double pixels, double side) {
    const double coarsest = CoarsestFactor(side);
    return coarsest > 0 &&
           CoarseFillCost(c.edges, c.rows, pixels, coarsest) < CoarseCost(c, coarsest, pixels);
}

// A fill (or a clip to one) too heavy to draw as it is: one whose crossings
// dominate, one drawn from the reserve that costs less here, or one that not
// even the library's coarsest raster can draw in what is left. Our own scan
// converter's work falls with the raster whatever the edges do, so it draws
// the fill at the device's raster when that fits in what the page has left,
// else as ChooseFactor chooses. Only here, so every page the library can
// draw, and every path drawn coarser within the page's budget, comes out as
// it did. False when it does not fit even so. Throws.
bool PaintOwn(fz_context* ctx, fz_device* dev, EPaint kind, const PathCost& c, const fz_path* path, int evenOdd,
              fz_matrix ctm, fz_irect area, CDrawBudget* budget, fz_colorspace* cs, const float* color, float alpha,
              fz_color_params cp, fz_rect scissor) {
    const double pixels = static_cast<double>(area.x1 - area.x0) * (area.y1 - area.y0);
    const double side = std::max(area.x1 - area.x0, area.y1 - area.y0);
    const auto cost = [&c, pixels](double f) { return CoarseFillCost(c.edges, c.rows, pixels, f); };
    double factor = 1;
    if (cost(1) <= budget->Left())
        budget->Spend(cost(1));
    else
        factor = ChooseFactor(cost, cost(1), budget, side);
    // The estimate counts curves as the library flattens them, finer than
    // here; twice it bounds the work measured.
    return factor > 0 &&
           PaintOwnFill(ctx, dev, kind, path, evenOdd, ctm, area, factor, 2 * cost(factor), cs, color, alpha, cp,
                        scissor);
}

// The one rule of every path call: paint the path when it fits in what the
// page has left, else at a coarser raster that fits, else leave it out (a
// clip then keeps to the path's box).
void Paint(fz_context* ctx, fz_device* dev, EPaint kind, const fz_path* path, const fz_stroke_state* stroke,
           int evenOdd, fz_matrix ctm, fz_colorspace* cs, const float* color, float alpha, fz_color_params cp,
           fz_rect scissor) {
    const Bounded b = Find(dev);
    const bool clip = kind == EPaint::Clip || kind == EPaint::ClipStroke;
    if (StopRequested()) {
        // The picture of a cancelled job is thrown away; the clip stack
        // stays balanced all the same.
        if (clip) ClipToBox(ctx, dev, b, path, stroke, ctm, scissor);
        return;
    }
    const fz_irect visible = Visible(ctx, dev, b);
    // Plain values only from here: the library's calls below may jump out.
    const PathCost c =
        Estimate(ctx, path, stroke, ctm, static_cast<float>(visible.y0), static_cast<float>(visible.y1));
    const double cost = FullCost(c);
    CDrawBudget* budget = b.budget;
    const auto asItIs = [&]() {
        switch (kind) {
            case EPaint::Fill: b.fill(ctx, dev, path, evenOdd, ctm, cs, color, alpha, cp); break;
            case EPaint::Stroke: b.stroke(ctx, dev, path, stroke, ctm, cs, color, alpha, cp); break;
            case EPaint::Clip: b.clip(ctx, dev, path, evenOdd, ctm, scissor); break;
            case EPaint::ClipStroke: b.clipStroke(ctx, dev, path, stroke, ctm, scissor); break;
        }
    };
    if (!c.known || cost <= budget->Left() || cost <= kSmallPathNs) {
        budget->Spend(cost);
        asItIs();
        return;
    }
    fz_irect area = fz_intersect_irect(fz_round_rect(fz_bound_path(ctx, path, stroke, ctm)), visible);
    if (fz_is_empty_irect(area)) {
        // Nothing of it can show; a clip to it hides all that follows.
        if (clip) ClipToBox(ctx, dev, b, path, stroke, ctm, scissor);
        return;
    }
    const double pixels = static_cast<double>(area.x1 - area.x0) * (area.y1 - area.y0);
    const double side = std::max(area.x1 - area.x0, area.y1 - area.y0);
    const bool fill = kind == EPaint::Fill || kind == EPaint::Clip;
    const auto coarseCost = [&c, pixels](double f) { return CoarseCost(c, f, pixels); };
    if (fill && (CrossingsDominate(c, pixels) ||
                 (LeastFactor(coarseCost, budget->Left(), side) == 0 && OwnCoarsestIsCheaper(c, pixels, side)))) {
        if (PaintOwn(ctx, dev, kind, c, path, evenOdd, ctm, area, budget, cs, color, alpha, cp, scissor)) {
            budget->CountCoarse();
        } else {
            budget->CountLeftOut();
            if (clip) ClipToBox(ctx, dev, b, path, stroke, ctm, scissor);
        }
        return;
    }
    const double factor = ChooseFactor(coarseCost, cost, budget, side);
    if (factor == 1) {
        asItIs();
        return;
    }
    if (factor > 0) {
        budget->CountCoarse();
        PaintCoarse(ctx, dev, kind, path, stroke, evenOdd, ctm, area, factor, c.length, cs, color, alpha, cp, scissor);
        return;
    }
    if (fill && PaintOwn(ctx, dev, kind, c, path, evenOdd, ctm, area, budget, cs, color, alpha, cp, scissor)) {
        budget->CountCoarse();
        return;
    }
    budget->CountLeftOut();
    if (clip) ClipToBox(ctx, dev, b, path, stroke, ctm, scissor);
}

// Paints take their colours as readers show them (PrintedColour.h).
void BoundedFillPath(fz_context* ctx, fz_device* dev, const fz_path* path, int evenOdd, fz_matrix ctm,
                     fz_colorspace* cs, const float* color, float alpha, fz_color_params cp) {
    float rgb[3];
    fz_colorspace* painted = PaintedColour(ctx, cs, color, cp, rgb);
    Paint(ctx, dev, EPaint::Fill, path, nullptr, evenOdd, ctm, painted, painted == cs ? color : rgb, alpha, cp,
          fz_infinite_rect);
}

void BoundedStrokePath(fz_context* ctx, fz_device* dev, const fz_path* path, const fz_stroke_state* stroke,
                       fz_matrix ctm, fz_colorspace* cs, const float* color, float alpha, fz_color_params cp) {
    float rgb[3];
    fz_colorspace* painted = PaintedColour(ctx, cs, color, cp, rgb);
    Paint(ctx, dev, EPaint::Stroke, path, stroke, 0, ctm, painted, painted == cs ? color : rgb, alpha, cp,
          fz_infinite_rect);
}

void BoundedClipPath(fz_context* ctx, fz_device* dev, const fz_path* path, int evenOdd, fz_matrix ctm,
                     fz_rect scissor) {
    Paint(ctx, dev, EPaint::Clip, path, nullptr, evenOdd, ctm, nullptr, nullptr, 1, fz_default_color_params, scissor);
}

void BoundedClipStrokePath(fz_context* ctx, fz_device* dev, const fz_path* path, const fz_stroke_state* stroke,
                           fz_matrix ctm, fz_rect scissor) {
    Paint(ctx, dev, EPaint::ClipStroke, path, stroke, 0, ctm, nullptr, nullptr, 1, fz_default_color_params, scissor);
}

// ---- Shadings ----

struct ShadeCount {
    int components;
    double triangles = 0;
    double pixels = 0;
};

void CountPrepare(fz_context*, void* arg, fz_vertex* v, const float* c) {
    const ShadeCount* count = static_cast<const ShadeCount*>(arg);
    for (int i = 0; i < count->components; ++i) v->c[i] = c[i];
}

void CountTriangle(fz_context*, void* arg, fz_vertex* a, fz_vertex* b, fz_vertex* c) {
    ShadeCount* count = static_cast<ShadeCount*>(arg);
    count->triangles += 1;
    count->pixels += 0.5 * std::fabs(static_cast<double>(b->p.x - a->p.x) * (c->p.y - a->p.y) -
                                     static_cast<double>(c->p.x - a->p.x) * (b->p.y - a->p.y));
}

// The estimated cost of painting the shading over area at 1/factor: a mesh
// its triangles (walked here as the library walks them) and the pixels
// they cover, any other kind the pixels of its box. Throws.
void CountShade(fz_context* ctx, fz_shade* shd, fz_matrix ctm, fz_irect area, ShadeCount* count) {
    if (shd->type >= FZ_MESH_TYPE4) {
        count->components = shd->use_function ? 1 : fz_colorspace_n(ctx, shd->colorspace);
        count->components = std::min(std::max(count->components, 0), static_cast<int>(FZ_MAX_COLORS));
        fz_process_shade(ctx, shd, ctm, fz_rect_from_irect(area), CountPrepare, CountTriangle, count);
        count->pixels = std::min(count->pixels, static_cast<double>(area.x1 - area.x0) * (area.y1 - area.y0) *
                                                    std::max(1.0, count->triangles));
    } else {
        count->pixels = static_cast<double>(area.x1 - area.x0) * (area.y1 - area.y0);
    }
}

double ShadeCost(const ShadeCount& c, double factor) {
    if (factor > 1 && c.triangles > 0)  // a mesh, painted here (below)
        return c.triangles * kCoarseTriangleNs + c.pixels * kCoarseShadePixelNs / (factor * factor);
    return c.triangles * kTriangleNs + c.pixels * kShadePixelNs / (factor * factor);
}

// A mesh painted into a coarse raster here rather than by the library: its
// triangles are tiny there, where the library's set-up of each costs more
// than its pixels, and the painting stops at the job's cancel.
struct MeshPainter {
    fz_shade* shade;
    fz_colorspace* to;  // the raster's
    fz_color_params cp;
    fz_pixmap* pix;     // colours and alpha
    int components;     // of the shading's vertices
    long painted = 0;
    bool stopped = false;
};

void MeshPrepare(fz_context* ctx, void* arg, fz_vertex* v, const float* c) {
    MeshPainter* m = static_cast<MeshPainter*>(arg);
    float from[FZ_MAX_COLORS] = {0};
    const fz_shade* shd = m->shade;
    const int n = std::min(fz_colorspace_n(ctx, shd->colorspace), static_cast<int>(FZ_MAX_COLORS));
    if (shd->use_function) {
        const int at = std::min(255, std::max(0, static_cast<int>(c[0] * 255 + 0.5f)));
        for (int i = 0; i < n; ++i) from[i] = shd->function[at][i];
    } else {
        for (int i = 0; i < std::min(n, m->components); ++i) from[i] = c[i];
    }
    fz_convert_color(ctx, shd->colorspace, from, m->to, v->c, nullptr, m->cp);
}

// v as a pixel index held to [lo, hi]; lo when it is not a number.
int PixelWithin(double v, int lo, int hi) {
    if (!(v >= lo)) return lo;
    return v > hi ? hi : static_cast<int>(v);
}

void MeshTriangle(fz_context* ctx, void* arg, fz_vertex* a, fz_vertex* b, fz_vertex* c) {
    MeshPainter* m = static_cast<MeshPainter*>(arg);
    if (m->stopped || ((++m->painted & 4095) == 0 && StopRequested())) {
        m->stopped = true;
        return;
    }
    const double area = static_cast<double>(b->p.x - a->p.x) * (c->p.y - a->p.y) -
                        static_cast<double>(c->p.x - a->p.x) * (b->p.y - a->p.y);
    if (area == 0) return;
    const int w = fz_pixmap_width(ctx, m->pix), h = fz_pixmap_height(ctx, m->pix);
    const int n = fz_pixmap_components(ctx, m->pix);  // colours and alpha
    const ptrdiff_t stride = fz_pixmap_stride(ctx, m->pix);
    unsigned char* samples = fz_pixmap_samples(ctx, m->pix);
    // Clamped before they become pixels: a vertex may lie far past any int.
    const int x0 = PixelWithin(std::floor(std::min({a->p.x, b->p.x, c->p.x})), 0, w);
    const int x1 = PixelWithin(std::ceil(std::max({a->p.x, b->p.x, c->p.x})), -1, w - 1);
    const int y0 = PixelWithin(std::floor(std::min({a->p.y, b->p.y, c->p.y})), 0, h);
    const int y1 = PixelWithin(std::ceil(std::max({a->p.y, b->p.y, c->p.y})), -1, h - 1);
    for (int y = y0; y <= y1; ++y)
        for (int x = x0; x <= x1; ++x) {
            // The pixel's centre in barycentric terms.
            const double px = x + 0.5, py = y + 0.5;
            const double wa = ((b->p.x - px) * (c->p.y - py) - (c->p.x - px) * (b->p.y - py)) / area;
            const double wb = ((c->p.x - px) * (a->p.y - py) - (a->p.x - px) * (c->p.y - py)) / area;
            const double wc = 1 - wa - wb;
            if (wa < 0 || wb < 0 || wc < 0) continue;
            unsigned char* p = samples + y * stride + x * n;
            for (int k = 0; k < n - 1; ++k) {
                const double v = wa * a->c[k] + wb * b->c[k] + wc * c->c[k];
                p[k] = static_cast<unsigned char>(std::min(255.0, std::max(0.0, v * 255 + 0.5)));
            }
            p[n - 1] = 255;
        }
}

void LayShade(fz_context* ctx, fz_device* dev, const Bounded& b, fz_shade* shd, fz_matrix coarse, fz_matrix place,
              int across, int down, float alpha, fz_color_params cp);

// The shading's colour and coverage drawn at 1/factor over area, laid onto
// the device scaled up. Throws.
void PaintShadeCoarse(fz_context* ctx, fz_device* dev, const Bounded& b, fz_shade* shd, fz_matrix ctm,
                      float alpha, fz_color_params cp, fz_irect area, double factor) {
    const int across = std::max(1, static_cast<int>(std::ceil((area.x1 - area.x0) / factor)));
    const int down = std::max(1, static_cast<int>(std::ceil((area.y1 - area.y0) / factor)));
    const fz_matrix coarse =
        fz_concat(ctm, fz_concat(fz_translate(-static_cast<float>(area.x0), -static_cast<float>(area.y0)),
                                 fz_scale(static_cast<float>(1 / factor), static_cast<float>(1 / factor))));
    const fz_matrix place = fz_make_matrix(static_cast<float>(across * factor), 0, 0,
                                           static_cast<float>(down * factor), static_cast<float>(area.x0),
                                           static_cast<float>(area.y0));
    LayShade(ctx, dev, b, shd, coarse, place, across, down, alpha, cp);
}

// Draws the shading under coarse into a pixmap of across x down and lays it
// onto the device over place. Throws.
void LayShade(fz_context* ctx, fz_device* dev, const Bounded& b, fz_shade* shd, fz_matrix coarse, fz_matrix place,
              int across, int down, float alpha, fz_color_params cp) {
    fz_colorspace* cs = b.cs ? b.cs : fz_device_rgb(ctx);
    fz_pixmap* drawn = nullptr;
    fz_image* image = nullptr;
    fz_device* draw = nullptr;
    fz_var(drawn);
    fz_var(image);
    fz_var(draw);
    fz_try(ctx) {
        drawn = fz_new_pixmap(ctx, cs, across, down, nullptr, 1);
        fz_clear_pixmap(ctx, drawn);
        if (shd->type >= FZ_MESH_TYPE4) {
            MeshPainter painter{shd, cs, cp, drawn, shd->use_function ? 1 : fz_colorspace_n(ctx, shd->colorspace)};
            fz_process_shade(ctx, shd, coarse, fz_rect_from_irect(fz_pixmap_bbox(ctx, drawn)), MeshPrepare,
                             MeshTriangle, &painter);
        } else {
            draw = fz_new_draw_device(ctx, fz_identity, drawn);
            fz_fill_shade(ctx, draw, shd, coarse, 1, cp);
            fz_close_device(ctx, draw);
        }
        // The library's images may carry alpha (premultiplied, as its
        // pixmaps are); a soft mask beside the image would not be applied
        // by the draw device.
        image = fz_new_image_from_pixmap(ctx, drawn, nullptr);
        b.fillImage(ctx, dev, image, place, alpha, cp);
    }
    fz_always(ctx) {
        fz_drop_device(ctx, draw);
        fz_drop_image(ctx, image);
        fz_drop_pixmap(ctx, drawn);
    }
    fz_catch(ctx) {
        fz_rethrow(ctx);
    }
}

// A shading takes the rule of a path: as it is when it fits, else coarser,
// else left out.
void BoundedFillShade(fz_context* ctx, fz_device* dev, fz_shade* shd, fz_matrix ctm, float alpha,
                      fz_color_params cp) {
    const Bounded b = Find(dev);
    if (StopRequested()) return;
    const fz_irect area = fz_intersect_irect(fz_round_rect(fz_bound_shade(ctx, shd, ctm)), Visible(ctx, dev, b));
    if (fz_is_empty_irect(area)) return;
    ShadeCount count;
    CountShade(ctx, shd, ctm, area, &count);
    CDrawBudget* budget = b.budget;
    const double cost = ShadeCost(count, 1);
    if (cost <= budget->Left() || cost <= kSmallPathNs) {
        budget->Spend(cost);
        b.fillShade(ctx, dev, shd, ctm, alpha, cp);
        return;
    }
    const double side = std::max(area.x1 - area.x0, area.y1 - area.y0);
    const auto coarseCost = [&count](double f) { return ShadeCost(count, f); };
    const double factor = ChooseFactor(coarseCost, cost, budget, side);
    if (factor == 1) {
        b.fillShade(ctx, dev, shd, ctm, alpha, cp);
        return;
    }
    if (factor == 0) {
        budget->CountLeftOutShade();
        return;
    }
    budget->CountCoarse();
    PaintShadeCoarse(ctx, dev, b, shd, ctm, alpha, cp, area, factor);
}

// ---- Type 3 glyphs ----

// Adds up the estimated cost of the paths a glyph's procedure draws.
struct CostDevice {
    fz_device super;
    float top, bottom;
    double cost;
};

void CostFill(fz_context* ctx, fz_device* dev, const fz_path* path, int, fz_matrix ctm, fz_colorspace*,
              const float*, float, fz_color_params) {
    CostDevice* d = reinterpret_cast<CostDevice*>(dev);
    d->cost += FullCost(Estimate(ctx, path, nullptr, ctm, d->top, d->bottom));
}

void CostStroke(fz_context* ctx, fz_device* dev, const fz_path* path, const fz_stroke_state* stroke, fz_matrix ctm,
                fz_colorspace*, const float*, float, fz_color_params) {
    CostDevice* d = reinterpret_cast<CostDevice*>(dev);
    d->cost += FullCost(Estimate(ctx, path, stroke, ctm, d->top, d->bottom));
}

void CostClip(fz_context* ctx, fz_device* dev, const fz_path* path, int, fz_matrix ctm, fz_rect) {
    CostDevice* d = reinterpret_cast<CostDevice*>(dev);
    d->cost += FullCost(Estimate(ctx, path, nullptr, ctm, d->top, d->bottom));
}

void CostClipStroke(fz_context* ctx, fz_device* dev, const fz_path* path, const fz_stroke_state* stroke,
                    fz_matrix ctm, fz_rect) {
    CostDevice* d = reinterpret_cast<CostDevice*>(dev);
    d->cost += FullCost(Estimate(ctx, path, stroke, ctm, d->top, d->bottom));
}

// The library keeps a Type 3 glyph drawn at up to this size (its matrix's
// expansion, in pixels) and draws it once over the whole of its box, on the
// page or off it; a larger one it draws within the page's scissor each time.
constexpr float kKeptGlyphSize = 256.0f;
// A kept glyph of a larger box than this, in pixels (a procedure whose
// numbers reach far past its box), is drawn through the device, over what is
// visible of it only: the library would allocate and clear all of its box,
// gigabytes for a damaged one.
constexpr double kMostKeptGlyphPixels = 4096.0 * 4096.0;

double Pixels(fz_irect area) {
    return fz_is_empty_irect(area) ? 0.0
                                   : static_cast<double>(area.x1 - area.x0) * static_cast<double>(area.y1 - area.y0);
}

// The estimated cost of the paths of the glyph at trm (device space), over
// the rows of area. Throws.
double GlyphCost(fz_context* ctx, fz_font* font, int gid, fz_matrix trm, fz_irect area) {
    CostDevice* d = fz_new_derived_device(ctx, CostDevice);
    d->super.fill_path = CostFill;
    d->super.stroke_path = CostStroke;
    d->super.clip_path = CostClip;
    d->super.clip_stroke_path = CostClipStroke;
    d->top = static_cast<float>(area.y0);
    d->bottom = static_cast<float>(area.y1);
    d->cost = 0;
    double cost = 0;
    fz_try(ctx) {
        fz_run_t3_glyph(ctx, font, gid, trm, &d->super);
        fz_close_device(ctx, &d->super);
        cost = d->cost;
    }
    fz_always(ctx) {
        fz_drop_device(ctx, &d->super);
    }
    fz_catch(ctx) {
        fz_rethrow(ctx);
    }
    return cost;
}

// A glyph the library is not to draw: drawn through the device instead.
struct HeavyGlyph {
    fz_font* font;
    int gid;
    fz_matrix trm;  // device space
};

bool HasType3(fz_context* ctx, const fz_text* text) {
    for (const fz_text_span* span = text->head; span; span = span->next)
        if (fz_font_t3_procs(ctx, span->font)) return true;
    return false;
}

// Runs the glyph's procedure through the bounded device, so its paths take
// the device's rule: a glyph that takes the text's colour (the usual kind)
// through a mask of what it covers, a coloured one as it is. Throws.
void DrawGlyphThrough(fz_context* ctx, fz_device* dev, const Bounded& b, const HeavyGlyph& g, fz_irect visible,
                      fz_colorspace* cs, const float* color, float alpha, fz_color_params cp) {
    const unsigned short flags = g.font->t3flags ? g.font->t3flags[g.gid] : 0;
    if ((flags & FZ_DEVFLAG_COLOR) && !(flags & FZ_DEVFLAG_MASK)) {
        fz_run_t3_glyph(ctx, g.font, g.gid, g.trm, dev);
        return;
    }
    const fz_irect area = fz_intersect_irect(fz_round_rect(fz_bound_glyph(ctx, g.font, g.gid, g.trm)), visible);
    if (fz_is_empty_irect(area)) return;
    const fz_rect box = fz_rect_from_irect(area);
    fz_path* rect = fz_new_path(ctx);
    fz_try(ctx) {
        fz_rectto(ctx, rect, box.x0, box.y0, box.x1, box.y1);
        fz_begin_mask(ctx, dev, box, 0, nullptr, nullptr, cp);
        fz_run_t3_glyph(ctx, g.font, g.gid, g.trm, dev);
        fz_end_mask(ctx, dev);
        b.fill(ctx, dev, rect, 0, fz_identity, cs, color, alpha, cp);
        fz_pop_clip(ctx, dev);
    }
    fz_always(ctx) {
        fz_drop_path(ctx, rect);
    }
    fz_catch(ctx) {
        fz_rethrow(ctx);
    }
}

// Shows the k-th glyph of span in text, as the span has it. Throws.
void CopyGlyph(fz_context* ctx, fz_text* text, const fz_text_span* span, int k) {
    fz_matrix m = span->trm;
    m.e = span->items[k].x;
    m.f = span->items[k].y;
    fz_show_glyph(ctx, text, span->font, m, span->items[k].gid, span->items[k].ucs, span->wmode, span->bidi_level,
                  static_cast<fz_bidi_direction>(span->markup_dir), static_cast<fz_text_language>(span->language));
}

// Sorts the text's glyphs: those the library draws (into light, made when
// the first heavy one is found) and the heavy ones. Returns 1 when a library
// call failed (its error is the current one), else 0.
int SortGlyphs(fz_context* ctx, const fz_device* dev, CDrawBudget* budget, const fz_text* text, fz_matrix ctm,
               fz_irect visible, std::vector<HeavyGlyph>* heavy, fz_text** light) {
    int volatile failed = 0;
    fz_try(ctx) {
        for (const fz_text_span* span = text->head; span; span = span->next) {
            const bool type3 = fz_font_t3_procs(ctx, span->font) != nullptr;
            for (int i = 0; i < span->len; ++i) {
                const fz_text_item& item = span->items[i];
                fz_matrix trm = span->trm;
                trm.e = item.x;
                trm.f = item.y;
                const fz_matrix at = fz_concat(trm, ctm);
                bool isHeavy = false;
                if (type3 && item.gid >= 0 && item.gid < 256) {
                    const GlyphKey key{dev, span->font, item.gid, at.a, at.b, at.c, at.d};
                    bool drawn;
                    {
                        std::lock_guard<std::mutex> lock(g_boundedLock);
                        drawn = DrawnGlyphs().count(key) != 0;
                    }
                    if (!drawn) {
                        // What the library would draw: a kept glyph's whole
                        // box, else the part of it that is visible.
                        const fz_irect box = fz_round_rect(fz_bound_glyph(ctx, span->font, item.gid, at));
                        const bool kept = fz_matrix_expansion(at) <= kKeptGlyphSize;
                        const fz_irect area = kept ? box : fz_intersect_irect(box, visible);
                        const double pixels = Pixels(area);
                        const double cost = GlyphCost(ctx, span->font, item.gid, at, area) + pixels * kPixelNs;
                        if ((cost > kSmallPathNs && cost > budget->Left()) || (kept && pixels > kMostKeptGlyphPixels)) {
                            isHeavy = true;
                        } else {
                            if (cost > kSmallPathNs) budget->Spend(cost);
                            if (kept) {
                                // The library draws it once at this size and
                                // keeps it; it is not weighed again. A larger
                                // one it draws anew every time.
                                std::lock_guard<std::mutex> lock(g_boundedLock);
                                try {
                                    DrawnGlyphs().insert(key);
                                } catch (...) {
                                    // Without memory it is only weighed again.
                                }
                            }
                        }
                    }
                }
                if (isHeavy && !*light) {
                    // The glyphs before the first heavy one are the library's.
                    *light = fz_new_text(ctx);
                    for (const fz_text_span* s = text->head; s != span; s = s->next)
                        for (int k = 0; k < s->len; ++k) CopyGlyph(ctx, *light, s, k);
                    for (int k = 0; k < i; ++k) CopyGlyph(ctx, *light, span, k);
                }
                if (isHeavy)
                    heavy->push_back(HeavyGlyph{span->font, item.gid, at});  // room was made beforehand
                else if (*light)
                    CopyGlyph(ctx, *light, span, i);
            }
        }
    }
    fz_catch(ctx) {
        failed = 1;
    }
    return failed;
}

// The library's own call for text of the kind. Throws.
void TextAsItIs(fz_context* ctx, fz_device* dev, const Bounded& b, EPaint kind, const fz_text* text,
                const fz_stroke_state* stroke, fz_matrix ctm, fz_colorspace* cs, const float* color, float alpha,
                fz_color_params cp, fz_rect scissor) {
    switch (kind) {
        case EPaint::Fill: b.fillText(ctx, dev, text, ctm, cs, color, alpha, cp); break;
        case EPaint::Stroke: b.strokeText(ctx, dev, text, stroke, ctm, cs, color, alpha, cp); break;
        case EPaint::Clip: b.clipText(ctx, dev, text, ctm, scissor); break;
        case EPaint::ClipStroke: b.clipStrokeText(ctx, dev, text, stroke, ctm, scissor); break;
    }
}

// A clip to the text's box, so that the clip stack stays balanced when the
// text is not drawn. Throws.
void ClipTextToBox(fz_context* ctx, fz_device* dev, const Bounded& b, const fz_text* text,
                   const fz_stroke_state* stroke, fz_matrix ctm, fz_rect scissor) {
    ClipToRect(ctx, dev, b, fz_bound_text(ctx, text, stroke, ctm), fz_identity, scissor);
}

// Text: the library draws it (fills, strokes or clips to it), but for Type 3
// glyphs too heavy for what the page has left, which are drawn through the
// device (coarser, or left out, as their paths must be). The library draws a
// Type 3 glyph's procedure as it is whatever the text's mode, so a stroked
// heavy glyph is drawn as a filled one; clipped text becomes one clip, a
// mask of its light and heavy glyphs.
void BoundedText(fz_context* ctx, fz_device* dev, EPaint kind, const fz_text* text, const fz_stroke_state* stroke,
                 fz_matrix ctm, fz_colorspace* cs, const float* color, float alpha, fz_color_params cp,
                 fz_rect scissor) {
    const Bounded b = Find(dev);
    const bool clip = kind == EPaint::Clip || kind == EPaint::ClipStroke;
    if (StopRequested()) {
        // The picture of a cancelled job is thrown away; the clip stack
        // stays balanced all the same.
        if (clip) ClipTextToBox(ctx, dev, b, text, stroke, ctm, scissor);
        return;
    }
    if (!HasType3(ctx, text)) {
        TextAsItIs(ctx, dev, b, kind, text, stroke, ctm, cs, color, alpha, cp, scissor);
        return;
    }
    const fz_irect visible = Visible(ctx, dev, b);
    size_t glyphs = 0;
    for (const fz_text_span* span = text->head; span; span = span->next) glyphs += static_cast<size_t>(span->len);
    fz_text* light = nullptr;
    int failed = 0;
    {
        std::vector<HeavyGlyph> heavy;
        try {
            heavy.reserve(glyphs);
        } catch (...) {
            fz_throw(ctx, FZ_ERROR_MEMORY, "draw budget: out of memory");
        }
        failed = SortGlyphs(ctx, dev, b.budget, text, ctm, visible, &heavy, &light);
        if (!failed && heavy.empty()) {
            fz_try(ctx) {
                TextAsItIs(ctx, dev, b, kind, text, stroke, ctm, cs, color, alpha, cp, scissor);
            }
            fz_catch(ctx) {
                failed = 1;
            }
        } else if (!failed) {
            fz_try(ctx) {
                const float black = 0;
                if (clip) {
                    // The library's own mask calls: the caller's wrapper has
                    // already counted the one clip this call opens.
                    if (fz_is_empty_irect(visible)) {
                        ClipTextToBox(ctx, dev, b, text, stroke, ctm, scissor);
                    } else {
                        dev->begin_mask(ctx, dev, fz_rect_from_irect(visible), 0, nullptr, nullptr, cp);
                        if (light && light->head) {
                            if (kind == EPaint::ClipStroke)
                                b.strokeText(ctx, dev, light, stroke, ctm, fz_device_gray(ctx), &black, 1, cp);
                            else
                                b.fillText(ctx, dev, light, ctm, fz_device_gray(ctx), &black, 1, cp);
                        }
                        for (const HeavyGlyph& g : heavy) {
                            if (StopRequested()) break;
                            DrawGlyphThrough(ctx, dev, b, g, visible, fz_device_gray(ctx), &black, 1, cp);
                        }
                        dev->end_mask(ctx, dev);
                    }
                } else {
                    if (light && light->head)
                        TextAsItIs(ctx, dev, b, kind, light, stroke, ctm, cs, color, alpha, cp, scissor);
                    for (const HeavyGlyph& g : heavy) {
                        if (StopRequested()) break;
                        DrawGlyphThrough(ctx, dev, b, g, visible, cs, color, alpha, cp);
                    }
                }
            }
            fz_catch(ctx) {
                failed = 1;
            }
        }
    }
    fz_drop_text(ctx, light);
    if (failed) fz_rethrow(ctx);
}

void BoundedFillText(fz_context* ctx, fz_device* dev, const fz_text* text, fz_matrix ctm, fz_colorspace* cs,
                     const float* color, float alpha, fz_color_params cp) {
    float rgb[3];
    fz_colorspace* painted = PaintedColour(ctx, cs, color, cp, rgb);
    BoundedText(ctx, dev, EPaint::Fill, text, nullptr, ctm, painted, painted == cs ? color : rgb, alpha, cp,
                fz_infinite_rect);
}

void BoundedStrokeText(fz_context* ctx, fz_device* dev, const fz_text* text, const fz_stroke_state* stroke,
                       fz_matrix ctm, fz_colorspace* cs, const float* color, float alpha, fz_color_params cp) {
    float rgb[3];
    fz_colorspace* painted = PaintedColour(ctx, cs, color, cp, rgb);
    BoundedText(ctx, dev, EPaint::Stroke, text, stroke, ctm, painted, painted == cs ? color : rgb, alpha, cp,
                fz_infinite_rect);
}

void BoundedClipText(fz_context* ctx, fz_device* dev, const fz_text* text, fz_matrix ctm, fz_rect scissor) {
    BoundedText(ctx, dev, EPaint::Clip, text, nullptr, ctm, nullptr, nullptr, 1, fz_default_color_params, scissor);
}

void BoundedClipStrokeText(fz_context* ctx, fz_device* dev, const fz_text* text, const fz_stroke_state* stroke,
                           fz_matrix ctm, fz_rect scissor) {
    BoundedText(ctx, dev, EPaint::ClipStroke, text, stroke, ctm, nullptr, nullptr, 1, fz_default_color_params,
                scissor);
}

// ---- Tilings ----

// The library lays a tiling's cell once for every repetition over the area,
// however few pixels the cell covers, so a tiny step over a large area costs
// its repetitions, not its pixels, and a coarser raster would not help. A
// heavy tiling is laid with a cell of k x k cells instead: its content is
// recorded while the library would draw it and drawn k x k times into the
// larger cell, each time clipped to the cell's box as the library clips it,
// and the larger cell is laid k * k times less often. The page comes out as
// the library draws it, within the pixel; only a tiling even the largest
// cell of cells cannot lay in what is left is left out.

// The device calls that a recording sends on to the list instead.
#define FOLVANE_TILE_CALLS(X)                                                                                     \
    X(fill_path) X(stroke_path) X(clip_path) X(clip_stroke_path) X(fill_text) X(stroke_text) X(clip_text)       \
    X(clip_stroke_text) X(ignore_text) X(fill_shade) X(fill_image) X(fill_image_mask) X(clip_image_mask)        \
    X(pop_clip) X(begin_mask) X(end_mask) X(begin_group) X(end_group) X(begin_tile) X(end_tile) X(render_flags) \
    X(set_default_colorspaces) X(begin_layer) X(end_layer)

struct TileRecord {
    fz_display_list* list = nullptr;
    fz_device* rec = nullptr;  // populates list
    int depth = 0;             // tilings opened within the recorded one
    int cells = 0;             // k; 0 when the tiling is left out
    fz_rect area{}, view{};
    float xstep = 0, ystep = 0;
    fz_matrix ctm{};
    fz_device saved{};  // the device's calls while it records
};

void DropRecord(fz_context* ctx, TileRecord* t) {
    if (!t) return;
    if (t->rec) {
        fz_try(ctx) {
            fz_close_device(ctx, t->rec);
        }
        fz_catch(ctx) {
            // Nothing of the recording is used.
        }
        fz_drop_device(ctx, t->rec);
    }
    fz_drop_display_list(ctx, t->list);
    delete t;
}

// A recording's list and the device that populates it. Throws; caller owns
// the result (DropRecord).
TileRecord* NewRecord(fz_context* ctx) {
    TileRecord* t = new (std::nothrow) TileRecord;
    if (!t) fz_throw(ctx, FZ_ERROR_MEMORY, "draw budget: out of memory");
    fz_try(ctx) {
        t->list = fz_new_display_list(ctx, fz_infinite_rect);
        t->rec = fz_new_list_device(ctx, t->list);
    }
    fz_catch(ctx) {
        DropRecord(ctx, t);
        fz_rethrow(ctx);
    }
    return t;
}

// Gives the device back its own calls.
void Restore(fz_device* dev, const TileRecord* t) {
#define FOLVANE_RESTORE(f) dev->f = t->saved.f;
    FOLVANE_TILE_CALLS(FOLVANE_RESTORE)
#undef FOLVANE_RESTORE
}

fz_device* Recorder(const fz_device* dev) {
    std::lock_guard<std::mutex> lock(g_boundedLock);
    return BoundedDevices().find(dev)->second.tile->rec;
}

// A call of the device while it records, sent on to the list device.
template <class T>
struct Forward;
template <class R, class... A>
struct Forward<R (*)(fz_context*, fz_device*, A...)> {
    template <R (*fz_device::*M)(fz_context*, fz_device*, A...)>
    static R Call(fz_context* ctx, fz_device* dev, A... a) {
        fz_device* rec = Recorder(dev);
        if (!(rec->*M)) return R();
        return (rec->*M)(ctx, rec, a...);
    }
};

int RecordBeginTile(fz_context* ctx, fz_device* dev, fz_rect area, fz_rect view, float xstep, float ystep,
                    fz_matrix ctm, int id) {
    TileRecord* t;
    {
        std::lock_guard<std::mutex> lock(g_boundedLock);
        t = BoundedDevices().find(dev)->second.tile;
    }
    ++t->depth;
    return t->rec->begin_tile ? t->rec->begin_tile(ctx, t->rec, area, view, xstep, ystep, ctm, id) : 0;
}

void FinishTile(fz_context* ctx, fz_device* dev, const Bounded& b, TileRecord* t);

void RecordEndTile(fz_context* ctx, fz_device* dev) {
    TileRecord* t;
    {
        std::lock_guard<std::mutex> lock(g_boundedLock);
        t = BoundedDevices().find(dev)->second.tile;
    }
    if (t->depth > 0) {
        --t->depth;
        if (t->rec->end_tile) t->rec->end_tile(ctx, t->rec);
        return;
    }
    // The recorded tiling ends: the device is itself again, and lays it.
    Restore(dev, t);
    Bounded b;
    {
        std::lock_guard<std::mutex> lock(g_boundedLock);
        Bounded& kept = BoundedDevices().find(dev)->second;
        kept.tile = nullptr;
        b = kept;
    }
    fz_try(ctx) {
        FinishTile(ctx, dev, b, t);
    }
    fz_always(ctx) {
        DropRecord(ctx, t);
    }
    fz_catch(ctx) {
        fz_rethrow(ctx);
    }
}

// Lays the recorded tiling with a cell of t->cells x t->cells cells. Throws.
void FinishTile(fz_context* ctx, fz_device* dev, const Bounded& b, TileRecord* t) {
    fz_close_device(ctx, t->rec);
    const int k = t->cells;
    if (k == 0 || StopRequested()) return;
    const float xs = t->xstep, ys = t->ystep;
    fz_rect view = t->view;
    const float dx = (k - 1) * xs, dy = (k - 1) * ys;
    view.x0 += std::min(0.0f, dx);
    view.x1 += std::max(0.0f, dx);
    view.y0 += std::min(0.0f, dy);
    view.y1 += std::max(0.0f, dy);
    fz_path* box = fz_new_path(ctx);
    int volatile opened = 0;
    fz_try(ctx) {
        fz_rectto(ctx, box, t->view.x0, t->view.y0, t->view.x1, t->view.y1);
        // No cache id: the library's cache knows the cell, not this one.
        b.beginTile(ctx, dev, t->area, view, k * xs, k * ys, t->ctm, 0);
        opened = 1;
        for (int j = 0; j < k && !StopRequested(); ++j)
            for (int i = 0; i < k; ++i) {
                const fz_matrix at = fz_concat(fz_translate(i * xs, j * ys), t->ctm);
                const fz_point d = fz_transform_vector(fz_make_point(i * xs, j * ys), t->ctm);
                fz_clip_path(ctx, dev, box, 0, at, fz_infinite_rect);
                fz_run_display_list(ctx, t->list, dev, fz_translate(d.x, d.y), fz_infinite_rect, nullptr);
                fz_pop_clip(ctx, dev);
            }
        opened = 0;
        b.endTile(ctx, dev);
    }
    fz_always(ctx) {
        fz_drop_path(ctx, box);
    }
    fz_catch(ctx) {
        if (opened) {
            fz_try(ctx) {
                b.endTile(ctx, dev);
            }
            fz_catch(ctx) {
                // The first error is the one to report.
            }
        }
        fz_rethrow(ctx);
    }
}

// The repetitions of the cell over the area. The library walks every one of
// them wherever it is drawn, even when a band of the page shows few.
double TileRepetitions(fz_rect area, float xstep, float ystep) {
    const double cells = std::fabs(static_cast<double>(xstep) * ystep);  // in the pattern's space, as the area
    if (!(cells > 0) || fz_is_empty_rect(area) || fz_is_infinite_rect(area)) return 0;
    return static_cast<double>(area.x1 - area.x0) * (area.y1 - area.y0) / cells;
}

// The cells a side of the cell the tiling is laid with: 1 as it is, 0 when
// it is left out; spent from the budget. most is the most cells a side the
// cell of cells may have in pixels.
int TileCells(double repetitions, double cost, int most, CDrawBudget* budget) {
    if (StopRequested()) return 0;  // the picture of a cancelled job is thrown away
    if (cost <= kSmallPathNs || cost <= budget->Left()) {
        budget->Spend(cost);
        return 1;
    }
    // The cells a side that cost least: the cost of k falls until k^4 is
    // repetitions * kTileNs / kCellNs. A cell of cells draws the same as the
    // cell, so fewer would only spend more.
    const auto costOf = [repetitions](double k) { return repetitions / (k * k) * kTileNs + k * k * kCellNs; };
    const int best = static_cast<int>(std::min<double>(
        most, std::max(2.0, std::floor(std::sqrt(std::sqrt(repetitions * kTileNs / kCellNs))))));
    const double total = budget->Left() + budget->Reserve();
    int cells = 0;
    if (best >= 2 && costOf(best) <= total)
        cells = best;
    else if (best < 2 && cost <= total)
        cells = 1;  // a cell too large to gather: as it is, from the reserve
    if (cells == 0) {
        budget->CountLeftOut();
        return 0;
    }
    budget->SpendReserve(cells == 1 ? cost : costOf(cells));
    budget->CountCoarse();
    return cells;
}

int BoundedBeginTile(fz_context* ctx, fz_device* dev, fz_rect area, fz_rect view, float xstep, float ystep,
                     fz_matrix ctm, int id) {
    const Bounded b = Find(dev);
    const double repetitions = TileRepetitions(area, xstep, ystep);
    const double cost = repetitions * kTileNs;
    CDrawBudget* budget = b.budget;
    // The cell of cells stays within kLargestCellPixels a side.
    const fz_rect cell = fz_transform_rect(view, ctm);
    const double stepSide = std::max(std::fabs(xstep), std::fabs(ystep)) * fz_matrix_expansion(ctm);
    const double cellSide = std::max({1.0, static_cast<double>(cell.x1 - cell.x0),
                                      static_cast<double>(cell.y1 - cell.y0), stepSide});
    const int most = static_cast<int>(std::min<double>(kMostCellsASide, std::floor(kLargestCellPixels / cellSide)));
    const int cells = TileCells(repetitions, cost, most, budget);
    if (cells == 1) {
        return b.beginTile(ctx, dev, area, view, xstep, ystep, ctm, id);
    }
    // Recorded (or, when left out, swallowed) until its end.
    TileRecord* t = NewRecord(ctx);
    t->cells = cells;
    t->area = area;
    t->view = view;
    t->xstep = xstep;
    t->ystep = ystep;
    t->ctm = ctm;
    t->saved = *dev;
    {
        std::lock_guard<std::mutex> lock(g_boundedLock);
        BoundedDevices().find(dev)->second.tile = t;
    }
#define FOLVANE_FORWARD(f) dev->f = Forward<decltype(fz_device::f)>::Call<&fz_device::f>;
    FOLVANE_TILE_CALLS(FOLVANE_FORWARD)
#undef FOLVANE_FORWARD
    dev->begin_tile = RecordBeginTile;
    dev->end_tile = RecordEndTile;
    return 0;
}

void BoundedDrop(fz_context* ctx, fz_device* dev) {
    decltype(fz_device::drop_device) drop = nullptr;
    TileRecord* record = nullptr;  // a recording the device's error left open
    {
        std::lock_guard<std::mutex> lock(g_boundedLock);
        auto at = BoundedDevices().find(dev);
        if (at != BoundedDevices().end()) {
            drop = at->second.drop;
            record = at->second.tile;
            if (record) Restore(dev, record);
            BoundedDevices().erase(at);
        }
        auto& glyphs = DrawnGlyphs();
        for (auto g = glyphs.begin(); g != glyphs.end();)
            g = std::get<0>(*g) == dev ? glyphs.erase(g) : std::next(g);
    }
    DropRecord(ctx, record);
    if (drop) drop(ctx, dev);
}

}  // namespace

double PathDrawCost(fz_context* ctx, const fz_path* path, const fz_stroke_state* stroke, fz_matrix ctm, float rowTop,
                    float rowBottom, double* segments) {
    const PathCost c = Estimate(ctx, path, stroke, ctm, rowTop, rowBottom);
    if (segments) *segments = c.edges;
    return FullCost(c);
}

void CDrawBudget::Report() {
    const int paths = m_leftOut - m_reported, shades = m_leftOutShades - m_reportedShades;
    m_reported = m_leftOut;
    m_reportedShades = m_leftOutShades;
    for (int k = 0; k < 2; ++k) {
        const int count = k == 0 ? paths : shades;
        if (count == 0) continue;
        if (!m_file.empty())
            std::fprintf(stderr, "folvane: %s: page %d: ", m_file.c_str(), m_page);
        else
            std::fprintf(stderr, "folvane: page %d: ", m_page);
        std::fprintf(stderr, "%d %s%s too complex to draw in the time a page may take %s left out of the %s\n", count,
                     k == 0 ? "path" : "shading", count == 1 ? "" : "s", count == 1 ? "was" : "were", m_picture);
    }
}

fz_device* NewBoundedDrawDevice(fz_context* ctx, fz_pixmap* dest, CDrawBudget* budget) {
    fz_device* dev = fz_new_draw_device(ctx, fz_identity, dest);
    Bounded b{budget,           fz_pixmap_bbox(ctx, dest), fz_pixmap_colorspace(ctx, dest),
              dev->fill_path,   dev->stroke_path,          dev->clip_path,
              dev->clip_stroke_path, dev->fill_text,       dev->stroke_text,
              dev->clip_text,   dev->clip_stroke_text,     dev->fill_shade,
              dev->fill_image,  dev->begin_tile,           dev->end_tile,
              dev->drop_device, nullptr};
    bool kept = false;
    try {
        std::lock_guard<std::mutex> lock(g_boundedLock);
        BoundedDevices()[dev] = b;
        kept = true;
    } catch (...) {
        kept = false;
    }
    if (!kept) {
        fz_drop_device(ctx, dev);
        fz_throw(ctx, FZ_ERROR_MEMORY, "draw budget: out of memory");
    }
    dev->fill_path = BoundedFillPath;
    dev->stroke_path = BoundedStrokePath;
    dev->clip_path = BoundedClipPath;
    dev->clip_stroke_path = BoundedClipStrokePath;
    dev->fill_text = BoundedFillText;
    dev->stroke_text = BoundedStrokeText;
    dev->clip_text = BoundedClipText;
    dev->clip_stroke_text = BoundedClipStrokeText;
    dev->fill_shade = BoundedFillShade;
    dev->begin_tile = BoundedBeginTile;
    dev->drop_device = BoundedDrop;
    return dev;
}

}  // namespace nsPlatform
