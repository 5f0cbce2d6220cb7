#include "Platform/DrawBudget.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <mutex>
#include <new>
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

// ---- The estimate ----

struct CostWalk {
    fz_matrix ctm;
    float top, bottom;  // the rows that count
    float reach;        // half the stroke width in device pixels; 0 for a fill
    bool stroke;
    double rows = 0;   // edge-rows
    double edges = 0;  // edges, curves flattened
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
    double edges, rows, crossings, runArea;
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
    // Hairlines are drawn a pixel wide; a miter reaches further at sharp joins.
    if (width < 1) width = 1;
    if (stroke->linejoin == FZ_LINEJOIN_MITER || stroke->linejoin == FZ_LINEJOIN_MITER_XPS)
        width *= std::min(std::max(stroke->miterlimit, 1.0f), 4.0f);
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
    return PathCost{known, w.stroke, w.edges, w.rows, Crossings(w), w.runArea};
}

// ---- The device ----

// What a bounded draw device keeps beside the library's own device, whose
// struct is the library's: found by the device's address.
struct Bounded {
    CDrawBudget* budget;
    fz_irect box;  // the destination's pixels
    decltype(fz_device::fill_path) fill;
    decltype(fz_device::stroke_path) stroke;
    decltype(fz_device::clip_path) clip;
    decltype(fz_device::clip_stroke_path) clipStroke;
    decltype(fz_device::drop_device) drop;
};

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
fz_image* CoverageMask(fz_context* ctx, fz_pixmap* gray) {
    const int w = fz_pixmap_width(ctx, gray), h = fz_pixmap_height(ctx, gray);
    fz_pixmap* mask = fz_new_pixmap(ctx, nullptr, w, h, nullptr, 1);
    const unsigned char* src = fz_pixmap_samples(ctx, gray);
    unsigned char* dst = fz_pixmap_samples(ctx, mask);
    const ptrdiff_t srcStride = fz_pixmap_stride(ctx, gray), dstStride = fz_pixmap_stride(ctx, mask);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) dst[y * dstStride + x] = static_cast<unsigned char>(255 - src[y * srcStride + x]);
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

// Lays the coverage of gray onto the device over place: painted, or as the
// clip. Throws.
void LayCoverage(fz_context* ctx, fz_device* dev, EPaint kind, fz_pixmap* gray, fz_matrix place, fz_colorspace* cs,
                 const float* color, float alpha, fz_color_params cp, fz_rect scissor) {
    fz_image* mask = CoverageMask(ctx, gray);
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

// Paints (or clips to) the path at a coarser raster laid over its box, at
// factor times fewer pixels a side. Throws.
void PaintCoarse(fz_context* ctx, fz_device* dev, EPaint kind, const fz_path* path, const fz_stroke_state* stroke,
                 int evenOdd, fz_matrix ctm, fz_irect area, double factor, fz_colorspace* cs, const float* color,
                 float alpha, fz_color_params cp, fz_rect scissor) {
    const int w = std::max(1, static_cast<int>(std::ceil((area.x1 - area.x0) / factor)));
    const int h = std::max(1, static_cast<int>(std::ceil((area.y1 - area.y0) / factor)));
    const fz_matrix coarse =
        fz_concat(ctm, fz_concat(fz_translate(-static_cast<float>(area.x0), -static_cast<float>(area.y0)),
                                 fz_scale(static_cast<float>(1 / factor), static_cast<float>(1 / factor))));
    const fz_matrix place = fz_make_matrix(static_cast<float>(w * factor), 0, 0, static_cast<float>(h * factor),
                                           static_cast<float>(area.x0), static_cast<float>(area.y0));
    fz_pixmap* gray = CoarseDrawing(ctx, w, h, path, stroke, evenOdd, coarse);
    fz_try(ctx) {
        LayCoverage(ctx, dev, kind, gray, place, cs, color, alpha, cp, scissor);
    }
    fz_always(ctx) {
        fz_drop_pixmap(ctx, gray);
    }
    fz_catch(ctx) {
        fz_rethrow(ctx);
    }
}

// A clip to nothing but the path's box, so that the clip stack stays
// balanced when the path itself cannot be drawn. Throws.
void ClipToBox(fz_context* ctx, fz_device* dev, const Bounded& b, const fz_path* path,
               const fz_stroke_state* stroke, fz_matrix ctm, fz_rect scissor) {
    fz_path* box = nullptr;
    fz_var(box);
    fz_try(ctx) {
        const fz_rect r = fz_bound_path(ctx, path, stroke, fz_identity);
        box = fz_new_path(ctx);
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

// The least factor of the coarse raster at which the path fits in what is
// left, or 0 when none does.
double CoarseFactor(const PathCost& c, double left, fz_irect area) {
    const double pixels = static_cast<double>(area.x1 - area.x0) * (area.y1 - area.y0);
    const double side = std::max(area.x1 - area.x0, area.y1 - area.y0);
    for (double factor = 2; factor <= kCoarsestFactor && side / factor >= 1; factor *= 1.5)
        if (CoarseCost(c, factor, pixels) <= left) return factor;
    return 0;
}

// The one rule of every path call: paint the path when it fits in what the
// page has left, else at a coarser raster that fits, else leave it out (a
// clip then keeps to the path's box).
void Paint(fz_context* ctx, fz_device* dev, EPaint kind, const fz_path* path, const fz_stroke_state* stroke,
           int evenOdd, fz_matrix ctm, fz_colorspace* cs, const float* color, float alpha, fz_color_params cp,
           fz_rect scissor) {
    const Bounded b = Find(dev);
    const fz_irect visible = Visible(ctx, dev, b);
    // Plain values only from here: the library's calls below may jump out.
    const PathCost c =
        Estimate(ctx, path, stroke, ctm, static_cast<float>(visible.y0), static_cast<float>(visible.y1));
    const double cost = FullCost(c);
    CDrawBudget* budget = b.budget;
    if (!c.known || cost <= budget->Left() || cost <= kSmallPathNs) {
        budget->Spend(cost);
        switch (kind) {
            case EPaint::Fill: b.fill(ctx, dev, path, evenOdd, ctm, cs, color, alpha, cp); break;
            case EPaint::Stroke: b.stroke(ctx, dev, path, stroke, ctm, cs, color, alpha, cp); break;
            case EPaint::Clip: b.clip(ctx, dev, path, evenOdd, ctm, scissor); break;
            case EPaint::ClipStroke: b.clipStroke(ctx, dev, path, stroke, ctm, scissor); break;
        }
        return;
    }
    fz_irect area = fz_intersect_irect(fz_round_rect(fz_bound_path(ctx, path, stroke, ctm)), visible);
    const bool clip = kind == EPaint::Clip || kind == EPaint::ClipStroke;
    if (fz_is_empty_irect(area)) {
        // Nothing of it can show; a clip to it hides all that follows.
        if (clip) ClipToBox(ctx, dev, b, path, stroke, ctm, scissor);
        return;
    }
    const double factor = CoarseFactor(c, budget->Left(), area);
    if (factor > 0) {
        budget->Spend(CoarseCost(c, factor, static_cast<double>(area.x1 - area.x0) * (area.y1 - area.y0)));
        budget->CountCoarse();
        PaintCoarse(ctx, dev, kind, path, stroke, evenOdd, ctm, area, factor, cs, color, alpha, cp, scissor);
        return;
    }
    budget->CountLeftOut();
    if (clip) ClipToBox(ctx, dev, b, path, stroke, ctm, scissor);
}

void BoundedFillPath(fz_context* ctx, fz_device* dev, const fz_path* path, int evenOdd, fz_matrix ctm,
                     fz_colorspace* cs, const float* color, float alpha, fz_color_params cp) {
    Paint(ctx, dev, EPaint::Fill, path, nullptr, evenOdd, ctm, cs, color, alpha, cp, fz_infinite_rect);
}

void BoundedStrokePath(fz_context* ctx, fz_device* dev, const fz_path* path, const fz_stroke_state* stroke,
                       fz_matrix ctm, fz_colorspace* cs, const float* color, float alpha, fz_color_params cp) {
    Paint(ctx, dev, EPaint::Stroke, path, stroke, 0, ctm, cs, color, alpha, cp, fz_infinite_rect);
}

void BoundedClipPath(fz_context* ctx, fz_device* dev, const fz_path* path, int evenOdd, fz_matrix ctm,
                     fz_rect scissor) {
    Paint(ctx, dev, EPaint::Clip, path, nullptr, evenOdd, ctm, nullptr, nullptr, 1, fz_default_color_params, scissor);
}

void BoundedClipStrokePath(fz_context* ctx, fz_device* dev, const fz_path* path, const fz_stroke_state* stroke,
                           fz_matrix ctm, fz_rect scissor) {
    Paint(ctx, dev, EPaint::ClipStroke, path, stroke, 0, ctm, nullptr, nullptr, 1, fz_default_color_params, scissor);
}

void BoundedDrop(fz_context* ctx, fz_device* dev) {
    decltype(fz_device::drop_device) drop = nullptr;
    {
        std::lock_guard<std::mutex> lock(g_boundedLock);
        auto at = BoundedDevices().find(dev);
        if (at != BoundedDevices().end()) {
            drop = at->second.drop;
            BoundedDevices().erase(at);
        }
    }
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
    if (m_leftOut == m_reported) return;
    const int count = m_leftOut - m_reported;
    m_reported = m_leftOut;
    if (!m_file.empty())
        std::fprintf(stderr, "folvane: %s: page %d: ", m_file.c_str(), m_page);
    else
        std::fprintf(stderr, "folvane: page %d: ", m_page);
    std::fprintf(stderr, "%d path%s too complex to draw in the time a page may take %s left out of the %s\n", count,
                 count == 1 ? "" : "s", count == 1 ? "was" : "were", m_picture);
}

fz_device* NewBoundedDrawDevice(fz_context* ctx, fz_pixmap* dest, CDrawBudget* budget) {
    fz_device* dev = fz_new_draw_device(ctx, fz_identity, dest);
    Bounded b{budget, fz_pixmap_bbox(ctx, dest), dev->fill_path, dev->stroke_path, dev->clip_path,
              dev->clip_stroke_path, dev->drop_device};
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
    dev->drop_device = BoundedDrop;
    return dev;
}

}  // namespace nsPlatform
