#pragma once
// The work of drawing a page, bounded: every picture of a page (page images,
// the preview, the capture raster, the recognition raster) is drawn through
// a draw device made here, which gives its paths, shadings and Type 3 glyphs
// the time a page may take.
//
// The library's scan converter keeps every edge that crosses a row in its
// active list and sorts that list on every sub-row, so the cost of a path is
// the sum over its edges of the rows each one spans, plus a swap for every
// crossing of two edges, not its segment count: a plot of fifty thousand
// short segments is drawn in a blink, while one path zigzagging over the
// page with a hundred thousand segments took minutes. A path that costs
// more than the page has left is painted into a coarser raster over its
// box, coarse enough to fit, and laid onto the page scaled up (a stroke in
// short runs of its segments, within which few edges cross); a clip becomes
// a mask drawn the same way. A mesh shading costs its triangles and the
// pixels they cover, and a heavy one is painted coarser the same way; a
// Type 3 glyph whose procedure is heavy is drawn through the device itself,
// so that its paths take the same rule, whether its text is filled, stroked
// or clipped to; so is one whose box, which the library would fill whole to
// keep the glyph, is far larger than a glyph's (it is drawn over what is
// visible of it only). A tiling costs the repetitions of its cell, which the
// library lays however few pixels the cell has; a heavy one is laid with a
// cell of many cells, drawn here, so far fewer times.
//
// When the page's budget is spent, what follows is still drawn, coarser,
// from a reserve, each item at little more than its coarsest raster costs,
// so that a page of many medium drawings comes out whole. The library pays
// for every crossing of two edges at every raster, so a fill whose
// crossings are most of its cost, or one that costs less so, is drawn
// coarser by a scan converter of our own (Platform/CoarseFill.h), whose
// work falls with the raster. Only what not even the coarsest raster can
// draw in what is left is left out (a stroke's crossings and a mesh's
// triangles do not grow fewer with the raster), and the page's report says
// so. Small paths are always drawn as they are, so
// an ordinary page comes out as the library draws it. A cancel of the job
// stops the drawing at the next item, and a coarse mesh within it.

#include <string>

extern "C" {
#include <mupdf/fitz.h>
}

namespace nsPlatform {

// Costs are estimated in nanoseconds of one core, from the path's geometry
// under the device transform (calibrated by hand on this library's scan
// converter). What one drawing of a page may spend on its paths, shadings
// and glyphs, and the reserve it draws coarser from once that is spent:
constexpr double kPageDrawUnits = 1.5e9;
constexpr double kPageReserveUnits = 1.5e9;

// The estimated cost of filling (stroke null) or stroking a path under ctm,
// counting only the rows within [rowTop, rowBottom) of device space. segments
// receives the number of edges the estimate counted (curves flattened).
double PathDrawCost(fz_context* ctx, const fz_path* path, const fz_stroke_state* stroke, fz_matrix ctm,
                    float rowTop, float rowBottom, double* segments = nullptr);

// The budget of one drawing of one page, shared by the devices that draw it.
class CDrawBudget {
public:
    CDrawBudget() : m_left(kPageDrawUnits), m_reserve(kPageReserveUnits) {}
    explicit CDrawBudget(double units, double reserve = 0) : m_left(units), m_reserve(reserve) {}

    // The file (UTF-8 path, may be empty), the 1-based page and the picture
    // ("page image", ...) that the report names.
    void Name(const std::string& file, int page, const char* picture) {
        m_file = file;
        m_page = page;
        m_picture = picture;
    }

    double Left() const { return m_left; }
    void Spend(double units) { m_left = units < m_left ? m_left - units : 0; }
    // What is left, beyond Left(), to draw coarser from what does not fit
    // in Left(); SpendReserve takes from Left() first.
    double Reserve() const { return m_reserve; }
    void SpendReserve(double units) {
        const double beyond = units - m_left;
        Spend(units);
        if (beyond > 0) m_reserve = beyond < m_reserve ? m_reserve - beyond : 0;
    }

    // Paths, shadings and glyphs painted at a coarser raster, and those (or
    // clips, kept to their boxes) left out, since the budget was made.
    int Coarse() const { return m_coarse; }
    int LeftOut() const { return m_leftOut; }
    void CountCoarse() { ++m_coarse; }
    void CountLeftOut() { ++m_leftOut; }
    int LeftOutShades() const { return m_leftOutShades; }
    void CountLeftOutShade() { ++m_leftOutShades; }

    // Says on standard error what was left out since the last report, if
    // anything, naming the file and page.
    void Report();

private:
    double m_left;
    double m_reserve;
    int m_coarse = 0;
    int m_leftOut = 0;
    int m_reported = 0;
    int m_leftOutShades = 0;
    int m_reportedShades = 0;
    std::string m_file;
    int m_page = 0;
    const char* m_picture = "picture";
};

// A draw device on dest (as fz_new_draw_device with the identity transform)
// whose path fills, strokes and clips, shadings, Type 3 glyphs and tilings spend
// budget, which must outlive the device. Throws (fz_throw) as the library's constructor does. Caller owns
// the result (fz_close_device, then fz_drop_device).
fz_device* NewBoundedDrawDevice(fz_context* ctx, fz_pixmap* dest, CDrawBudget* budget);

}  // namespace nsPlatform
