#pragma once
// A scan converter of our own, for fills the library's cannot draw in the
// time a page may take at any raster.
//
// The library keeps its active edges sorted from sub-row to sub-row, so
// every crossing of two edges costs a swap however coarse the raster: a
// random walk of thirty thousand steps crosses itself millions of times and
// costs the same at a sixty-fourth of the resolution as at full. Here no
// order is kept: on each sub-row every edge that crosses it marks the
// sample it reaches, and the winding is summed along the samples. The work
// is the path's edges, the crossings of edges and sub-rows, and the samples
// of the raster: a coarser raster has fewer of both, whatever the edges do
// to one another. A pixel is sampled kFillSubRows x kFillSubColumns times
// (each sample scattered across its cell of the row), enough for a raster
// that is laid on scaled up.

extern "C" {
#include <mupdf/fitz.h>
}

namespace nsPlatform {

constexpr int kFillSubRows = 4;
constexpr int kFillSubColumns = 4;

// The work in nanoseconds of one core (timed on random walks of 3,000 to
// 300,000 steps over 100 to 3,000 pixels, at 1 to 34 times coarser): each
// edge (flattened, taken in), each crossing of an edge and a sub-row (its
// sample marked), and each pixel of the raster (its samples summed).
constexpr double kFillEdgeNs = 40.0;
constexpr double kFillCrossingNs = 12.0;
constexpr double kFillPixelNs = 24.0;

// The estimated work of filling, factor times coarser than device space, a
// path of edges edges that cross edgeRows device rows between them over a
// box of pixels device pixels.
double CoarseFillCost(double edges, double edgeRows, double pixels, double factor);

// Fills the path under ctm (nonzero, or even-odd) into gray, an 8-bit gray
// pixmap without alpha that is white where nothing is drawn: each pixel
// darkens by the share of it the fill covers. Does nothing and returns false
// when the work measured once the path is flattened (in the units of
// CoarseFillCost) passes most; returns false, partly drawn, when the job is
// cancelled. Throws (fz_throw) on a library error or when out of memory.
bool FillCoarse(fz_context* ctx, fz_pixmap* gray, const fz_path* path, int evenOdd, fz_matrix ctm, double most);

}  // namespace nsPlatform
