#include "Platform/CoarseFill.h"

#include "Common/JobStop.h"

#include <algorithm>
#include <cmath>
#include <vector>

namespace nsPlatform {

namespace {

// The most edges a fill is flattened into here (some 100 MB with the sweep's
// lists): the estimate's edges count curves at device resolution, so a path
// near this has millions of segments of its own.
constexpr size_t kMostEdges = size_t(1) << 22;
// A curve is flattened into at most this many pieces, within a quarter of a
// raster pixel of it.
constexpr int kMostCurvePieces = 256;
constexpr double kCurveTolerance = 0.25;

// An edge of the flattened outline, top to bottom; dir is +1 where the path
// runs down, -1 where it runs up.
struct Edge {
    float x0, y0, x1, y1;
    int dir;
};

struct Flatten {
    fz_matrix ctm;
    std::vector<Edge> edges;
    size_t most;  // edges
    bool over = false;    // more edges than most
    bool memory = false;  // out of memory
    fz_point start{0, 0}, at{0, 0};
};

void AddEdge(Flatten* f, fz_point a, fz_point b) {
    if (a.y == b.y || f->over || f->memory) return;
    // Points beyond a float (a damaged path's numbers) have no place.
    if (!std::isfinite(a.x) || !std::isfinite(a.y) || !std::isfinite(b.x) || !std::isfinite(b.y)) return;
    if (f->edges.size() >= f->most) {
        f->over = true;
        return;
    }
    try {
        if (a.y < b.y)
            f->edges.push_back(Edge{a.x, a.y, b.x, b.y, 1});
        else
            f->edges.push_back(Edge{b.x, b.y, a.x, a.y, -1});
    } catch (...) {
        f->memory = true;
    }
}

void FlatMove(fz_context*, void* arg, float x, float y) {
    Flatten* f = static_cast<Flatten*>(arg);
    AddEdge(f, f->at, f->start);  // a fill closes every subpath
    f->start = f->at = fz_transform_point_xy(x, y, f->ctm);
}

void FlatLine(fz_context*, void* arg, float x, float y) {
    Flatten* f = static_cast<Flatten*>(arg);
    const fz_point p = fz_transform_point_xy(x, y, f->ctm);
    AddEdge(f, f->at, p);
    f->at = p;
}

void FlatCurve(fz_context*, void* arg, float x1, float y1, float x2, float y2, float x3, float y3) {
    Flatten* f = static_cast<Flatten*>(arg);
    const fz_point a = f->at, b = fz_transform_point_xy(x1, y1, f->ctm), c = fz_transform_point_xy(x2, y2, f->ctm),
                   d = fz_transform_point_xy(x3, y3, f->ctm);
    // Uniform steps are within the tolerance when their number's square is
    // three quarters of the control polygon's greatest bend over it.
    const double bend = std::max(std::hypot(a.x - 2.0 * b.x + c.x, a.y - 2.0 * b.y + c.y),
                                 std::hypot(b.x - 2.0 * c.x + d.x, b.y - 2.0 * c.y + d.y));
    const double wanted = std::ceil(std::sqrt(0.75 * bend / kCurveTolerance));
    const int pieces = std::isfinite(wanted) ? std::max(1, static_cast<int>(std::min<double>(kMostCurvePieces, wanted)))
                                             : kMostCurvePieces;
    fz_point from = a;
    for (int i = 1; i <= pieces; ++i) {
        const double t = static_cast<double>(i) / pieces, u = 1 - t;
        const double wa = u * u * u, wb = 3 * u * u * t, wc = 3 * u * t * t, wd = t * t * t;
        const fz_point to = i == pieces ? d
                                        : fz_make_point(static_cast<float>(wa * a.x + wb * b.x + wc * c.x + wd * d.x),
                                                        static_cast<float>(wa * a.y + wb * b.y + wc * c.y + wd * d.y));
        AddEdge(f, from, to);
        from = to;
    }
    f->at = d;
}

void FlatClose(fz_context*, void* arg) {
    Flatten* f = static_cast<Flatten*>(arg);
    AddEdge(f, f->at, f->start);
    f->at = f->start;
}

const fz_path_walker kFlattenWalker = {FlatMove, FlatLine, FlatCurve, FlatClose, nullptr, nullptr, nullptr, nullptr};

// The first and the one-past-last sub-row whose sample (at its middle) the
// edge spans, within [0, subRows].
int SubRowOf(float y, int subRows) {
    const double j = std::ceil(static_cast<double>(y) * kFillSubRows - 0.5);
    return static_cast<int>(std::min<double>(subRows, std::max(0.0, j)));
}

// Where in its cell, 0 to 1 across, the sample of cell c of sub-row j lies:
// a fixed scatter, so that a comb as fine as the samples' spacing cannot
// fall in step with them (evenly spaced samples saw a comb's teeth all, or
// none of them: a quarter of its ink) and a page draws the same each time.
double Jitter(int c, int j) {
    unsigned h = static_cast<unsigned>(c) * 0x9E3779B1u ^ static_cast<unsigned>(j) * 0x85EBCA77u;
    h ^= h >> 15;
    h *= 0x2C1B3C6Du;
    h ^= h >> 12;
    return (h >> 8) * (1.0 / 16777216.0);
}

// An edge the sweep has taken in: where it crosses the current sub-row, how
// far it moves to the next, and the sub-row it ends before.
struct Active {
    double x, step;
    int end, dir;
};

enum class EFill { Drawn, Over, Stopped, Memory };

// Sweeps the edges down the raster. The edges are taken in by a count of
// each sub-row's starts, so that the sweep meets each edge once; on each
// sub-row its crossings are counted on kFillSubColumns samples a pixel, one
// scattered within each cell, and the winding is summed along the samples
// between the first crossing and the last (outside them it is 0).
EFill Sweep(const std::vector<Edge>& edges, bool evenOdd, int width, int height, unsigned char* samples,
            ptrdiff_t stride, double most) {
    const int subRows = height * kFillSubRows;
    const int columns = width * kFillSubColumns;
    try {
        std::vector<int> first(edges.size()), starts(static_cast<size_t>(subRows) + 1, 0);
        double crossings = 0;
        for (size_t i = 0; i < edges.size(); ++i) {
            first[i] = SubRowOf(edges[i].y0, subRows);
            const int last = SubRowOf(edges[i].y1, subRows);
            if (last > first[i]) {
                crossings += last - first[i];
                ++starts[first[i]];
            } else {
                first[i] = subRows;  // crosses no sample
            }
        }
        const double work = edges.size() * kFillEdgeNs + crossings * kFillCrossingNs +
                            static_cast<double>(width) * height * kFillPixelNs;
        if (work > most) return EFill::Over;
        for (int j = 0, sum = 0; j <= subRows; ++j) {
            const int n = starts[j];
            starts[j] = sum;
            sum += n;
        }
        std::vector<int> order(static_cast<size_t>(starts[subRows]));
        {
            std::vector<int> fill(starts.begin(), starts.end() - 1);
            for (size_t i = 0; i < edges.size(); ++i)
                if (first[i] < subRows) order[fill[first[i]]++] = static_cast<int>(i);
        }
        std::vector<Active> active;
        // The winding's change at each sample of a sub-row (one spare past
        // the last), and each pixel's samples inside the fill over a row.
        std::vector<int> change(static_cast<size_t>(columns) + 1, 0), inside(static_cast<size_t>(width), 0);
        const double perSubRow = 1.0 / kFillSubRows;
        size_t next = 0;  // in order
        for (int y = 0; y < height; ++y) {
            if (active.empty()) {
                if (next == order.size()) break;
                // Rows that no edge crosses stay white.
                y = std::max(y, first[order[next]] / kFillSubRows);
            }
            if ((y & 63) == 0 && StopRequested()) return EFill::Stopped;
            int low = columns, high = 0;  // the samples of the row's crossings
            for (int s = 0; s < kFillSubRows; ++s) {
                const int j = y * kFillSubRows + s;
                const double sample = (j + 0.5) * perSubRow;
                for (; next < order.size() && first[order[next]] <= j; ++next) {
                    const Edge& e = edges[order[next]];
                    const double slope = (static_cast<double>(e.x1) - e.x0) / (static_cast<double>(e.y1) - e.y0);
                    active.push_back(Active{e.x0 + (sample - e.y0) * slope, slope * perSubRow,
                                            SubRowOf(e.y1, subRows), evenOdd ? 1 : e.dir});
                }
                int from = columns, to = 0;
                for (size_t k = 0; k < active.size();) {
                    Active& a = active[k];
                    if (a.end <= j) {
                        a = active.back();
                        active.pop_back();
                        continue;
                    }
                    // The first sample at or right of the crossing.
                    const double at = std::min<double>(columns, std::max(0.0, a.x * kFillSubColumns));
                    int c = static_cast<int>(at);
                    if (c < columns && Jitter(c, j) < at - c) ++c;
                    change[c] += a.dir;
                    from = std::min(from, c);
                    to = std::max(to, c);
                    a.x += a.step;
                    ++k;
                }
                int winding = 0;
                for (int c = from; c < to; ++c) {
                    winding += change[c];
                    change[c] = 0;
                    if (evenOdd ? (winding & 1) != 0 : winding != 0) ++inside[c / kFillSubColumns];
                }
                if (to >= from) change[to] = 0;
                low = std::min(low, from);
                high = std::max(high, to);
            }
            unsigned char* row = samples + y * stride;
            constexpr int kSamples = kFillSubRows * kFillSubColumns;
            for (int x = low / kFillSubColumns; x < std::min(width, high / kFillSubColumns + 1); ++x) {
                if (inside[x] > 0) row[x] = static_cast<unsigned char>(255 - (inside[x] * 255 + kSamples / 2) / kSamples);
                inside[x] = 0;
            }
        }
    } catch (...) {
        return EFill::Memory;
    }
    return EFill::Drawn;
}

}  // namespace

double CoarseFillCost(double edges, double edgeRows, double pixels, double factor) {
    return edges * kFillEdgeNs + (edgeRows / factor + edges) * kFillSubRows * kFillCrossingNs +
           pixels / (factor * factor) * kFillPixelNs;
}

bool FillCoarse(fz_context* ctx, fz_pixmap* gray, const fz_path* path, int evenOdd, fz_matrix ctm, double most) {
    if (fz_pixmap_components(ctx, gray) != 1 || fz_pixmap_alpha(ctx, gray))
        fz_throw(ctx, FZ_ERROR_GENERIC, "coarse fill: not a gray raster");
    EFill result = EFill::Drawn;
    int volatile failed = 0;
    {
        Flatten f;
        f.ctm = ctm;
        f.most = static_cast<size_t>(std::max(1.0, std::min<double>(kMostEdges, most / kFillEdgeNs)));
        fz_try(ctx) {
            fz_walk_path(ctx, path, &kFlattenWalker, &f);
        }
        fz_catch(ctx) {
            failed = 1;
        }
        if (!failed) {
            AddEdge(&f, f.at, f.start);
            if (f.memory)
                result = EFill::Memory;
            else if (f.over)
                result = EFill::Over;
            else
                result = Sweep(f.edges, evenOdd != 0, fz_pixmap_width(ctx, gray), fz_pixmap_height(ctx, gray),
                               fz_pixmap_samples(ctx, gray), fz_pixmap_stride(ctx, gray), most);
        }
    }
    if (failed) fz_rethrow(ctx);
    if (result == EFill::Memory) fz_throw(ctx, FZ_ERROR_MEMORY, "coarse fill: out of memory");
    return result == EFill::Drawn;
}

}  // namespace nsPlatform
