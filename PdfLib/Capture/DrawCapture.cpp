#include "PdfLib/Capture/DrawCapture.h"

#include "PdfLib/Capture/DeferredPaint.h"
#include "Platform/PrintedColour.h"

#include <algorithm>
#include <cmath>
#include <memory>
#include <new>
#include <unordered_map>
#include <vector>

namespace nsCapture {

namespace nsDrawDetail {

float StrokeWidth(float lineWidth, fz_matrix ctm)
{
    float expansion = fz_matrix_expansion(ctm);
    // Hairlines are painted one device pixel wide.
    if (expansion > 0 && lineWidth * expansion < 0.1f)
        return 1.0f / expansion;
    return lineWidth;
}

float StrokeWidthInPoints(float lineWidth, fz_matrix ctm, float pointsPerPixel)
{
    // A page scaled down before its rules are drawn (as Ghostscript writes
    // them) sets widths in its own small units; what the reader sees is the
    // painted width.
    return StrokeWidth(lineWidth, ctm) * fz_matrix_expansion(ctm) * pointsPerPixel;
}

int DashKind(const float* d, int n, fz_matrix ctm)
{
    if (n <= 0)
        return 0;
    float sum = 0;
    for (int i = 0; i < n; ++i)
        sum += d[i];
    if (sum < 0.01f)
        return 0;
    float scale = std::max(std::max(std::fabs(ctm.a), std::fabs(ctm.b)), std::max(std::fabs(ctm.c), std::fabs(ctm.d)));
    if (sum * scale < 0.5f)
        return 0;
    if (n == 1) {
        if (std::fabs(d[0]) < 0.001f)
            return 0;
        if (d[0] < 2)
            return 2;
        if (d[0] < 8)
            return 3;
        return 4;
    }
    // A short dash is a dot whatever the gap after it.
    if (n == 2)
        return d[0] <= 3 ? 2 : 1;
    if (n == 3 || n == 4)
        return (d[0] <= 3 && d[2] <= 3) ? 2 : 3;
    if (n == 5 || n == 6)
        return 3;
    return 0;
}

// A raster coordinate of a record's box, truncated toward zero. A damaged
// transform can put a path or an image billions of pixels away, past what
// an int holds: such a coordinate is held at a billion, far past any page.
int BoxCoordinate(float v)
{
    if (!(v > -1e9f))
        return v != v ? 0 : -1000000000;
    if (v > 1e9f)
        return 1000000000;
    return static_cast<int>(v);
}

void CalculateGraphicBox(fz_graphic* g)
{
    if (!g->lines)
        return;
    bool first = true;
    int minx = 0, miny = 0, maxx = 0, maxy = 0;
    for (const fz_line* l = g->lines; l; l = l->next) {
        const float* pts[2] = {l->p0, l->p1};
        for (const float* p : pts) {
            if (first) {
                minx = maxx = BoxCoordinate(p[0]);
                miny = maxy = BoxCoordinate(p[1]);
                first = false;
                continue;
            }
            if (p[0] < minx)
                minx = BoxCoordinate(p[0]);
            if (p[0] > maxx)
                maxx = BoxCoordinate(p[0]);
            if (p[1] < miny)
                miny = BoxCoordinate(p[1]);
            if (p[1] > maxy)
                maxy = BoxCoordinate(p[1]);
        }
    }
    float hw = g->lines->width / 2;
    g->bbox[0] = BoxCoordinate(minx - hw);
    g->bbox[1] = BoxCoordinate(miny - hw);
    g->bbox[2] = BoxCoordinate(maxx + hw);
    g->bbox[3] = BoxCoordinate(maxy + hw);
}

void ValidateGraphic(fz_graphic* g)
{
    if (!g->lines)
        return;
    float mnx = 65535, mny = 65535, mxx = -65535, mxy = -65535;
    bool curve = false;
    int n = 0;
    // A width or a coordinate past the range of int (a damaged file's) is
    // held within it, as every box coordinate is.
    int w0 = BoxCoordinate(g->lines->width);
    for (const fz_line* l = g->lines; l; l = l->next) {
        mnx = std::min(mnx, std::min(l->p0[0], l->p1[0]));
        mny = std::min(mny, std::min(l->p0[1], l->p1[1]));
        mxx = std::max(mxx, std::max(l->p0[0], l->p1[0]));
        mxy = std::max(mxy, std::max(l->p0[1], l->p1[1]));
        curve = curve || l->is_curve;
        ++n;
    }
    if ((n == 4 || n == 5) && !curve) {
        float W = mxx - mnx;
        float H = mxy - mny;
        fz_line* line = nullptr;
        if (W < 3.1f && H > W) {
            line = fz_new_line();
            line->p0[0] = mxx;
            line->p0[1] = mny;
            line->p1[0] = mxx;
            line->p1[1] = mxy;
            line->width = W;
        } else if (H < 3.1f) {
            line = fz_new_line();
            line->p0[0] = mnx;
            line->p0[1] = mxy;
            line->p1[0] = mxx;
            line->p1[1] = mxy;
            line->width = H;
        }
        if (line) {
            line->c1[0] = line->c2[0] = line->p0[0];
            line->c1[1] = line->c2[1] = line->p0[1];
            line->is_stroked = 1;
            line->dash_kind = 0;
            const float* rgb = g->filled ? g->rgb : g->lines->rgb;
            std::copy(rgb, rgb + 3, line->rgb);
            g->bbox[0] = BoxCoordinate(mnx);
            g->bbox[1] = BoxCoordinate(mny);
            g->bbox[2] = BoxCoordinate(mxx);
            g->bbox[3] = BoxCoordinate(mxy);
            g->closed = 0;
            g->filled = 0;
            fz_free_line(g->lines);
            g->lines = nullptr;
            fz_push_line(g, line);
        }
        return;
    }
    if (n == 1 && !curve) {
        if (g->bbox[0] > g->bbox[2])
            std::swap(g->bbox[0], g->bbox[2]);
        if (g->bbox[1] > g->bbox[3])
            std::swap(g->bbox[1], g->bbox[3]);
        if (g->bbox[0] == g->bbox[2])
            g->bbox[2] = g->bbox[0] + w0;
        if (g->bbox[1] == g->bbox[3])
            g->bbox[3] = g->bbox[1] + w0;
    }
}


namespace {

// How far a shape may reach past its clip, in page points, and still be
// kept as it is: the clip's box comes back through raster pixels, which
// float rounding puts a little off the path that made it.
const float kClipSlack = 0.05f;
// The straight pieces a curve is cut into when a clip cuts its shape.
const int kCurvePieces = 16;

struct Vertex {
    float x, y;
};

// The points after a segment's start: its end, or a curve's straight pieces.
void AppendSegmentPoints(const fz_line* l, std::vector<Vertex>& out)
{
    if (!l->is_curve) {
        out.push_back(Vertex{l->p1[0], l->p1[1]});
        return;
    }
    for (int i = 1; i <= kCurvePieces; ++i) {
        const double t = static_cast<double>(i) / kCurvePieces, u = 1 - t;
        const double a = u * u * u, b = 3 * u * u * t, c = 3 * u * t * t, d = t * t * t;
        out.push_back(Vertex{static_cast<float>(a * l->p0[0] + b * l->c1[0] + c * l->c2[0] + d * l->p1[0]),
                             static_cast<float>(a * l->p0[1] + b * l->c1[1] + c * l->c2[1] + d * l->p1[1])});
    }
}

// The vertices of a closed shape, curves cut into straight pieces.
std::vector<Vertex> Outline(const fz_graphic* g)
{
    std::vector<Vertex> out;
    for (const fz_line* l = g->lines; l; l = l->next) {
        if (out.empty())
            out.push_back(Vertex{l->p0[0], l->p0[1]});
        AppendSegmentPoints(l, out);
    }
    return out;
}

// One pass of polygon clipping against the half plane where
// side * (coordinate axis of the point - edge) <= 0.
std::vector<Vertex> ClipAgainst(const std::vector<Vertex>& in, int axis, float edge, float side)
{
    std::vector<Vertex> out;
    if (in.empty())
        return out;
    auto inside = [&](const Vertex& v) { return side * ((axis == 0 ? v.x : v.y) - edge) <= 0; };
    Vertex prev = in.back();
    bool prevIn = inside(prev);
    for (const Vertex& cur : in) {
        const bool curIn = inside(cur);
        if (curIn != prevIn) {
            const float pa = axis == 0 ? prev.x : prev.y, ca = axis == 0 ? cur.x : cur.y;
            const float t = (edge - pa) / (ca - pa);
            Vertex cut{prev.x + t * (cur.x - prev.x), prev.y + t * (cur.y - prev.y)};
            if (axis == 0)
                cut.x = edge;
            else
                cut.y = edge;
            out.push_back(cut);
        }
        if (curIn)
            out.push_back(cur);
        prev = cur;
        prevIn = curIn;
    }
    return out;
}

}  // namespace

bool ClipFillToBox(fz_graphic* g, const float box[4])
{
    if (!g->lines || !g->filled || !(box[0] <= box[2]) || !(box[1] <= box[3]))
        return true;
    std::vector<Vertex> outline = Outline(g);
    bool within = true;
    for (const Vertex& v : outline)
        within = within && v.x >= box[0] - kClipSlack && v.x <= box[2] + kClipSlack && v.y >= box[1] - kClipSlack &&
                 v.y <= box[3] + kClipSlack;
    // Control points bound a curve: a curve whose points all lie inside
    // lies inside too.
    for (const fz_line* l = g->lines; within && l; l = l->next)
        if (l->is_curve)
            within = l->c1[0] >= box[0] && l->c1[0] <= box[2] && l->c1[1] >= box[1] && l->c1[1] <= box[3] &&
                     l->c2[0] >= box[0] && l->c2[0] <= box[2] && l->c2[1] >= box[1] && l->c2[1] <= box[3];
    if (within)
        return true;
    outline = ClipAgainst(outline, 0, box[0], -1);
    outline = ClipAgainst(outline, 0, box[2], 1);
    outline = ClipAgainst(outline, 1, box[1], -1);
    outline = ClipAgainst(outline, 1, box[3], 1);
    // Repeated points (the clip's corners met twice, a closing point on the
    // first) make segments of no length.
    std::vector<Vertex> points;
    for (const Vertex& v : outline)
        if (points.empty() || v.x != points.back().x || v.y != points.back().y)
            points.push_back(v);
    while (points.size() > 1 && points.front().x == points.back().x && points.front().y == points.back().y)
        points.pop_back();
    float x0 = box[2], y0 = box[3], x1 = box[0], y1 = box[1];
    for (const Vertex& v : points) {
        x0 = std::min(x0, v.x);
        y0 = std::min(y0, v.y);
        x1 = std::max(x1, v.x);
        y1 = std::max(y1, v.y);
    }
    if (points.size() < 3 || !(x1 > x0) || !(y1 > y0))
        return false;
    const fz_line* model = g->lines;
    fz_line* rebuilt = nullptr;
    fz_line** tail = &rebuilt;
    try {
        for (size_t i = 0; i < points.size(); ++i) {
            const Vertex& a = points[i];
            const Vertex& b = points[(i + 1) % points.size()];
            fz_line* l = fz_new_line();
            *tail = l;
            tail = &l->next;
            l->p0[0] = l->c1[0] = l->c2[0] = a.x;
            l->p0[1] = l->c1[1] = l->c2[1] = a.y;
            l->p1[0] = b.x;
            l->p1[1] = b.y;
            std::copy(model->rgb, model->rgb + 3, l->rgb);
            l->width = model->width;
            l->is_stroked = model->is_stroked;
            l->dash_kind = model->dash_kind;
            std::copy(model->dash, model->dash + kMaxDashes, l->dash);
            l->dash_len = model->dash_len;
            l->dash_phase = model->dash_phase;
        }
    } catch (...) {
        fz_free_line(rebuilt);
        throw;
    }
    fz_free_line(g->lines);
    g->lines = nullptr;
    g->last_line = nullptr;
    for (fz_line* l = rebuilt; l;) {
        fz_line* next = l->next;
        fz_push_line(g, l);
        l = next;
    }
    g->closed = 1;
    CalculateGraphicBox(g);
    return true;
}

namespace {

// The part of the straight piece a..b inside the box grown by kClipSlack, as
// the stretch t0..t1 of it (Liang and Barsky's cut); false when none is.
bool CutToBox(const Vertex& a, const Vertex& b, const float box[4], float& t0, float& t1)
{
    t0 = 0;
    t1 = 1;
    const float d[2] = {b.x - a.x, b.y - a.y};
    const float from[2] = {a.x, a.y};
    for (int axis = 0; axis < 2; ++axis) {
        const float low = box[axis] - kClipSlack, high = box[axis + 2] + kClipSlack;
        if (d[axis] == 0) {
            if (from[axis] < low || from[axis] > high)
                return false;
            continue;
        }
        float enter = (low - from[axis]) / d[axis], leave = (high - from[axis]) / d[axis];
        if (enter > leave)
            std::swap(enter, leave);
        t0 = std::max(t0, enter);
        t1 = std::min(t1, leave);
    }
    return t0 < t1;
}

bool InsideBox(const float p[2], const float box[4])
{
    return p[0] >= box[0] - kClipSlack && p[0] <= box[2] + kClipSlack && p[1] >= box[1] - kClipSlack &&
           p[1] <= box[3] + kClipSlack;
}

// Control points bound a curve: a segment whose points all lie inside lies
// inside too.
bool SegmentInsideBox(const fz_line* l, const float box[4])
{
    return InsideBox(l->p0, box) && InsideBox(l->p1, box) &&
           (!l->is_curve || (InsideBox(l->c1, box) && InsideBox(l->c2, box)));
}

}  // namespace

fz_graphic* ClipStrokeToBox(fz_graphic* g, const float clip[4])
{
    if (!g->lines || g->filled || !(clip[0] <= clip[2]) || !(clip[1] <= clip[3]))
        return g;
    // A stroke paints half its width either side of its path: a path just
    // outside the clip (a table's rule on the page's edge) still shows.
    const float reach = std::max(0.0f, g->lines->width / 2);
    const float box[4] = {clip[0] - reach, clip[1] - reach, clip[2] + reach, clip[3] + reach};
    bool within = true;
    for (const fz_line* l = g->lines; within && l; l = l->next)
        within = SegmentInsideBox(l, box);
    if (within)
        return g;
    // Each run of the path inside the box becomes a shape of its own, as a
    // subpath is: a run ends where the path leaves the box.
    fz_graphic* runs = nullptr;
    fz_graphic** tail = &runs;
    fz_graphic* run = nullptr;
    // A segment of the run: the model itself, or a straight piece a..b of
    // it, with the model's stroke.
    auto push = [&](const fz_line* model, bool asIs, Vertex a, Vertex b) {
        if (!run) {
            run = fz_new_graphic();
            *tail = run;
            tail = &run->next;
            run->seq_num = g->seq_num;
        }
        fz_line* l = new fz_line(*model);
        l->next = nullptr;
        if (!asIs) {
            l->is_curve = 0;
            l->p0[0] = l->c1[0] = l->c2[0] = a.x;
            l->p0[1] = l->c1[1] = l->c2[1] = a.y;
            l->p1[0] = b.x;
            l->p1[1] = b.y;
        }
        fz_push_line(run, l);
    };
    try {
        for (const fz_line* l = g->lines; l; l = l->next) {
            if (SegmentInsideBox(l, box)) {
                push(l, true, Vertex{}, Vertex{});
                continue;
            }
            // A curve that the box cuts goes in straight pieces.
            std::vector<Vertex> points{Vertex{l->p0[0], l->p0[1]}};
            AppendSegmentPoints(l, points);
            for (size_t i = 0; i + 1 < points.size(); ++i) {
                const Vertex& a = points[i];
                const Vertex& b = points[i + 1];
                float t0 = 0, t1 = 0;
                if (!CutToBox(a, b, box, t0, t1)) {
                    run = nullptr;
                    continue;
                }
                if (t0 > 0)
                    run = nullptr;
                const Vertex from{a.x + t0 * (b.x - a.x), a.y + t0 * (b.y - a.y)};
                const Vertex to{a.x + t1 * (b.x - a.x), a.y + t1 * (b.y - a.y)};
                push(l, false, from, to);
                if (t1 < 1)
                    run = nullptr;
            }
        }
    } catch (...) {
        fz_free_graphic_list(runs);
        throw;
    }
    for (fz_graphic* r = runs; r; r = r->next)
        CalculateGraphicBox(r);
    fz_free_graphic(g);
    return runs;
}

namespace {

// How far along the path a hole looks for the outline holding it: a letter's
// counters come next to its outline (before or after it), and a fill of
// thousands of subpaths (a map) is not searched through for each.
const size_t kHolderReach = 16;

struct Extent {
    float x0, y0, x1, y1;
};

// The extent of a shape's segments, control points included.
Extent ExtentOf(const fz_graphic* g)
{
    Extent e{g->lines->p0[0], g->lines->p0[1], g->lines->p0[0], g->lines->p0[1]};
    for (const fz_line* l = g->lines; l; l = l->next)
        for (const float* p : {l->p0, l->c1, l->c2, l->p1}) {
            e.x0 = std::min(e.x0, p[0]);
            e.y0 = std::min(e.y0, p[1]);
            e.x1 = std::max(e.x1, p[0]);
            e.y1 = std::max(e.y1, p[1]);
        }
    return e;
}

bool Inside(const Extent& in, const Extent& out)
{
    return in.x0 >= out.x0 && in.y0 >= out.y0 && in.x1 <= out.x1 && in.y1 <= out.y1 &&
           (in.x0 > out.x0 || in.y0 > out.y0 || in.x1 < out.x1 || in.y1 < out.y1);
}

// Twice the signed area of the shape's outline through its end points:
// its sign is the way round the subpath runs.
double Winding(const fz_graphic* g)
{
    double area = 0;
    for (const fz_line* l = g->lines; l; l = l->next)
        area += static_cast<double>(l->p0[0]) * l->p1[1] - static_cast<double>(l->p1[0]) * l->p0[1];
    return area;
}

}  // namespace

fz_graphic* JoinFillHoles(fz_graphic* first, bool evenOdd)
{
    std::vector<fz_graphic*> shapes;
    for (fz_graphic* g = first; g; g = g->next)
        shapes.push_back(g);
    if (shapes.size() < 2)
        return first;
    const size_t n = shapes.size();
    std::vector<Extent> extents(n);
    std::vector<bool> clockwise(n), fillable(n);
    std::vector<double> area(n, 0);
    for (size_t i = 0; i < n; ++i) {
        fillable[i] = shapes[i]->lines && shapes[i]->filled;
        if (!fillable[i])
            continue;
        extents[i] = ExtentOf(shapes[i]);
        clockwise[i] = Winding(shapes[i]) < 0;
        area[i] = static_cast<double>(extents[i].x1 - extents[i].x0) * (extents[i].y1 - extents[i].y0);
        // A damaged path's coordinate that is not a number sorts as nothing.
        if (!(area[i] >= 0))
            area[i] = 0;
    }
    // The larger outlines are settled first, so that a counter drawn before
    // its letter finds the letter all the same: each subpath is a hole of a
    // settled outline near it in the path that holds it, or an outline.
    std::vector<size_t> bySize;
    for (size_t i = 0; i < n; ++i)
        if (fillable[i])
            bySize.push_back(i);
    std::stable_sort(bySize.begin(), bySize.end(), [&](size_t a, size_t b) { return area[a] > area[b]; });
    const size_t kNone = n;
    std::vector<size_t> holderOf(n, kNone);
    std::vector<bool> outline(n, false);
    for (size_t i : bySize) {
        const size_t from = i > kHolderReach ? i - kHolderReach : 0, to = std::min(n, i + kHolderReach + 1);
        for (size_t j = from; j < to && holderOf[i] == kNone; ++j)
            if (outline[j] && Inside(extents[i], extents[j]) && (evenOdd || clockwise[i] != clockwise[j]))
                holderOf[i] = j;
        outline[i] = holderOf[i] == kNone;
    }
    // The chain again, each outline followed by the segments of its holes.
    fz_graphic* head = nullptr;
    fz_graphic** tail = &head;
    for (size_t i = 0; i < n; ++i) {
        shapes[i]->next = nullptr;
        if (holderOf[i] != kNone)
            continue;
        *tail = shapes[i];
        tail = &shapes[i]->next;
    }
    for (size_t i = 0; i < n; ++i) {
        if (holderOf[i] == kNone)
            continue;
        fz_graphic* holder = shapes[holderOf[i]];
        fz_graphic* hole = shapes[i];
        fz_line* end = holder->last_line ? holder->last_line : holder->lines;
        while (end->next)
            end = end->next;
        end->next = hole->lines;
        while (end->next)
            end = end->next;
        holder->last_line = end;
        hole->lines = nullptr;
        hole->last_line = nullptr;
        fz_free_graphic(hole);
        CalculateGraphicBox(holder);
    }
    return head;
}

}  // namespace nsDrawDetail

using namespace nsDrawDetail;

namespace {

// A stroke's dash pattern in page points.
struct DashPattern {
    int kind = 0;
    float lengths[kMaxDashes] = {0, 0, 0, 0, 0, 0, 0, 0};
    int count = 0;
    float phase = 0;
};

void SetDash(fz_line* l, const DashPattern& dash)
{
    l->dash_kind = dash.kind;
    std::copy(dash.lengths, dash.lengths + kMaxDashes, l->dash);
    l->dash_len = dash.count;
    l->dash_phase = dash.phase;
}

// The recording side of the device, in plain C++.
class CDrawCapture {
public:
    // The exact inverse of the float scale the page capture draws with, so
    // that page points survive the round trip through raster pixels.
    CDrawCapture() : m_scale(1.0 / static_cast<double>(g_render_dpi / 72.0f)) {}
    ~CDrawCapture()
    {
        fz_free_graphic_list(m_graphics);
        cd_free_image_list(m_images);
    }

    // Each returns false when memory ran out; nothing is then recorded.
    // `pointCtm` maps the path to page points; when it is null the raster
    // transform `ctm` is used and scaled back.
    // clipBox: the box of the clip in force, raster pixels (empty when the
    // page is not clipped).
    bool RecordFill(fz_context* ctx, const fz_path* path, bool evenOdd, fz_matrix ctm, const fz_matrix* pointCtm,
                    fz_irect area, fz_rect clipBox, const float rgb[3]) noexcept;
    bool RecordStroke(fz_context* ctx, const fz_path* path, fz_matrix ctm, const fz_matrix* pointCtm,
                      fz_irect area, fz_rect clipBox, const float rgb[3], float width,
                      const DashPattern& dash) noexcept;
    // clip: the raster area the image may paint, inside the clip in force.
    bool RecordImage(fz_matrix ctm, fz_irect clip) noexcept;
    bool RecordArea(int x, int y, int w, int h) noexcept;

    bool BeginTile() noexcept;
    bool InTile() const { return !m_savedDrawText.empty(); }
    // Returns the g_drawText value saved at the tile's beginning; false when no tile is open.
    bool EndTile(int* saved) noexcept;

    void Take(fz_graphic** graphics, cd_image** images)
    {
        *graphics = m_graphics;
        *images = m_images;
        m_graphics = nullptr;
        m_images = nullptr;
        m_graphicsTail = &m_graphics;
        m_imagesTail = &m_images;
        m_firstOfSeq.clear();
        m_nextImage = 0;
    }

    double m_scale;  // raster pixels back to page points

private:
    void AppendGraphics(fz_graphic* chain);
    void AppendImage(cd_image* image);
    fz_graphic* FirstOfSeq(int seq) const;

    fz_graphic* m_graphics = nullptr;  // owns
    cd_image* m_images = nullptr;      // owns
    // The ends of both lists and the first shape of each painting-order
    // number, so that a page of many paths or images is recorded in time
    // linear in their count rather than walking the lists for each one.
    fz_graphic** m_graphicsTail = &m_graphics;
    cd_image** m_imagesTail = &m_images;
    std::unordered_map<int, fz_graphic*> m_firstOfSeq;
    int m_nextImage = 0;
    std::vector<int> m_savedDrawText;  // one per open tile
};

// State of one walk over a path's items.
struct PathWalk {
    fz_matrix ctm;  // path space to page points when scale is 1, else to raster pixels
    double scale;
    bool stroke;
    float strokeRgb[3];
    float width;
    DashPattern dash;
    int seq;
    float fillRgb[3];
    fz_graphic* first;
    fz_graphic* g;
    fz_point s, p;
    int count;
    bool curveInSubpath;  // the current subpath has a curve: one curve encloses an area
    bool seenMove;
    bool anyItem;
    bool failed;
};

// Raster pixels back to page points. Worked in double so that points on
// whole page coordinates come back whole, rather than a float step short
// (which the truncation of boxes would turn into a point less).
void ToPage(const PathWalk* w, fz_point pt, float out[2])
{
    const fz_matrix& m = w->ctm;
    out[0] = static_cast<float>((static_cast<double>(pt.x) * m.a + static_cast<double>(pt.y) * m.c + m.e) * w->scale);
    out[1] = static_cast<float>((static_cast<double>(pt.x) * m.b + static_cast<double>(pt.y) * m.d + m.f) * w->scale);
}

void PushSegment(PathWalk* w, fz_point p0, fz_point c1, fz_point c2, fz_point p1, int curve)
{
    fz_line* l = new fz_line();
    ToPage(w, p0, l->p0);
    ToPage(w, c1, l->c1);
    ToPage(w, c2, l->c2);
    ToPage(w, p1, l->p1);
    l->is_curve = curve;
    if (w->stroke) {
        std::copy(w->strokeRgb, w->strokeRgb + 3, l->rgb);
        l->is_stroked = 1;
        l->width = w->width;
        SetDash(l, w->dash);
    }
    fz_push_line(w->g, l);
}

// Ends the current subpath of a fill as the fill paints it: an open
// subpath is closed by a straight side back to its start, and one that
// encloses nothing (a single straight segment, or none) is not filled.
void EndFillSubpath(PathWalk* w)
{
    const bool encloses = w->count >= 2 || (w->count == 1 && w->curveInSubpath);
    if (!encloses) {
        w->g->filled = 0;
        return;
    }
    if (w->p.x != w->s.x || w->p.y != w->s.y)
        PushSegment(w, w->p, w->p, w->p, w->s, 0);
}

fz_graphic* NewShape(const PathWalk* w)
{
    fz_graphic* g = fz_new_graphic();
    g->seq_num = w->seq;
    if (!w->stroke) {
        g->filled = 1;
        std::copy(w->fillRgb, w->fillRgb + 3, g->rgb);
    }
    return g;
}

void walk_moveto(fz_context*, void* arg, float x, float y)
{
    PathWalk* w = static_cast<PathWalk*>(arg);
    if (w->failed)
        return;
    try {
        w->anyItem = true;
        if (w->seenMove) {
            if (!w->stroke)
                EndFillSubpath(w);
            CalculateGraphicBox(w->g);
            w->count = 0;
            w->curveInSubpath = false;
            fz_graphic* next = NewShape(w);
            w->g->next = next;
            w->g = next;
        }
        w->seenMove = true;
        w->s = w->p = fz_point{x, y};
    } catch (...) {
        w->failed = true;
    }
}

void walk_lineto(fz_context*, void* arg, float x, float y)
{
    PathWalk* w = static_cast<PathWalk*>(arg);
    if (w->failed)
        return;
    try {
        w->anyItem = true;
        fz_point pt{x, y};
        PushSegment(w, w->p, w->p, w->p, pt, 0);
        w->p = pt;
        ++w->count;
    } catch (...) {
        w->failed = true;
    }
}

void walk_curveto(fz_context*, void* arg, float x1, float y1, float x2, float y2, float x3, float y3)
{
    PathWalk* w = static_cast<PathWalk*>(arg);
    if (w->failed)
        return;
    try {
        w->anyItem = true;
        fz_point end{x3, y3};
        PushSegment(w, w->p, fz_point{x1, y1}, fz_point{x2, y2}, end, 1);
        w->p = end;
        ++w->count;
        w->curveInSubpath = true;
    } catch (...) {
        w->failed = true;
    }
}

void walk_closepath(fz_context*, void* arg)
{
    PathWalk* w = static_cast<PathWalk*>(arg);
    if (w->failed)
        return;
    try {
        w->anyItem = true;
        PushSegment(w, w->p, w->p, w->p, w->s, 0);
        w->g->closed = 1;
        w->p = w->s;
        ++w->count;
    } catch (...) {
        w->failed = true;
    }
}

// rectto, quadto, curvetov and curvetoy stay null: MuPDF then hands them
// over as move, line, curve and close items, so a rectangle arrives as a
// move, three lines and a close that becomes its fourth segment.
const fz_path_walker kPathWalker = {walk_moveto, walk_lineto, walk_curveto, walk_closepath,
                                    nullptr,     nullptr,     nullptr,      nullptr};

// The painting order and opacity of the operation being recorded
// (g_currPaintOrder), and where it may reach: area, in raster pixels.
void SetPaintFacts(int* order, int* opaque, float clip[4], fz_irect area, double scale)
{
    *order = g_currPaintOrder;
    *opaque = g_currPaintOpaque;
    if (fz_is_empty_irect(area) || fz_is_infinite_irect(area)) {
        clip[0] = 1;
        clip[1] = clip[2] = clip[3] = 0;
        return;
    }
    clip[0] = static_cast<float>(area.x0 * scale);
    clip[1] = static_cast<float>(area.y0 * scale);
    clip[2] = static_cast<float>(area.x1 * scale);
    clip[3] = static_cast<float>(area.y1 * scale);
}

// Throws std::bad_alloc before anything is appended, when the index cannot grow.
void CDrawCapture::AppendGraphics(fz_graphic* chain)
{
    m_firstOfSeq.emplace(chain->seq_num, chain);
    *m_graphicsTail = chain;
    while (*m_graphicsTail)
        m_graphicsTail = &(*m_graphicsTail)->next;
}

void CDrawCapture::AppendImage(cd_image* image)
{
    *m_imagesTail = image;
    while (*m_imagesTail)
        m_imagesTail = &(*m_imagesTail)->next;
}

fz_graphic* CDrawCapture::FirstOfSeq(int seq) const
{
    auto it = m_firstOfSeq.find(seq);
    return it == m_firstOfSeq.end() ? nullptr : it->second;
}

bool CDrawCapture::RecordFill(fz_context* ctx, const fz_path* path, bool evenOdd, fz_matrix ctm,
                              const fz_matrix* pointCtm, fz_irect area, fz_rect clipBox, const float rgb[3]) noexcept
{
    PathWalk w{};
    w.ctm = pointCtm ? *pointCtm : ctm;
    w.scale = pointCtm ? 1.0 : m_scale;
    w.stroke = false;
    w.seq = g_currGraphicSeqNum;
    std::copy(rgb, rgb + 3, w.fillRgb);
    try {
        w.first = NewShape(&w);
    } catch (...) {
        return false;
    }
    w.first->bbox[0] = area.x0;
    w.first->bbox[1] = area.y0;
    w.first->bbox[2] = area.x1;
    w.first->bbox[3] = area.y1;
    w.g = w.first;
    fz_walk_path(ctx, path, &kPathWalker, &w);
    // Every subpath is filled closed, as PDF fills it; the earlier ones
    // were closed at the move that ended them.
    if (!w.failed && w.anyItem && (w.p.x != w.s.x || w.p.y != w.s.y)) {
        try {
            EndFillSubpath(&w);
        } catch (...) {
            w.failed = true;
        }
    }
    if (w.failed) {
        fz_free_graphic_list(w.first);
        return false;
    }
    if (w.seenMove)
        CalculateGraphicBox(w.g);
    // A fill paints its path inside the clip, not the path: a browser's
    // table paints each cell as a page-size fill clipped to the cell.
    if (!fz_is_empty_rect(clipBox) && !fz_is_infinite_rect(clipBox)) {
        const float box[4] = {static_cast<float>(clipBox.x0 * m_scale), static_cast<float>(clipBox.y0 * m_scale),
                              static_cast<float>(clipBox.x1 * m_scale), static_cast<float>(clipBox.y1 * m_scale)};
        fz_graphic* kept = nullptr;
        fz_graphic** keptTail = &kept;
        try {
            while (w.first) {
                fz_graphic* g = w.first;
                w.first = g->next;
                g->next = nullptr;
                if (ClipFillToBox(g, box)) {
                    *keptTail = g;
                    keptTail = &g->next;
                } else {
                    fz_free_graphic(g);
                }
            }
        } catch (...) {
            fz_free_graphic_list(kept);
            fz_free_graphic_list(w.first);
            return false;
        }
        w.first = kept;
        if (!w.first)
            return true;
    }
    // A letter's counter stays open: the hole goes with the outline round it.
    try {
        w.first = JoinFillHoles(w.first, evenOdd);
    } catch (...) {
        fz_free_graphic_list(w.first);
        return false;
    }
    for (fz_graphic* g = w.first; g; g = g->next)
        SetPaintFacts(&g->paint_order, &g->opaque, g->clip, area, m_scale);
    try {
        AppendGraphics(w.first);
    } catch (...) {
        fz_free_graphic_list(w.first);
        return false;
    }
    try {
        ValidateGraphic(w.first);
    } catch (...) {
        return false;
    }
    return true;
}

bool CDrawCapture::RecordStroke(fz_context* ctx, const fz_path* path, fz_matrix ctm, const fz_matrix* pointCtm,
                                fz_irect area, fz_rect clipBox, const float rgb[3], float width,
                                const DashPattern& dash) noexcept
{
    int seq = g_currGraphicSeqNum;
    // The stroke of a path just filled in a plain colour completes the
    // fill's first shape instead of recording new ones.
    if (fz_graphic* filled = FirstOfSeq(seq)) {
        if (filled->lines) {
            for (fz_line* l = filled->lines; l; l = l->next) {
                std::copy(rgb, rgb + 3, l->rgb);
                l->is_stroked = 1;
                l->width = width;
                SetDash(l, dash);
            }
            try {
                ValidateGraphic(filled);
            } catch (...) {
                return false;
            }
        }
        return true;
    }
    PathWalk w{};
    w.ctm = pointCtm ? *pointCtm : ctm;
    w.scale = pointCtm ? 1.0 : m_scale;
    w.stroke = true;
    std::copy(rgb, rgb + 3, w.strokeRgb);
    w.width = width;
    w.dash = dash;
    w.seq = seq;
    try {
        w.first = NewShape(&w);
    } catch (...) {
        return false;
    }
    w.first->bbox[0] = area.x0;
    w.first->bbox[1] = area.y0;
    w.first->bbox[2] = area.x1;
    w.first->bbox[3] = area.y1;
    w.g = w.first;
    fz_walk_path(ctx, path, &kPathWalker, &w);
    if (w.failed) {
        fz_free_graphic_list(w.first);
        return false;
    }
    if (w.seenMove)
        CalculateGraphicBox(w.g);
    // A stroke paints only inside the clip: a plotted line clipped to its
    // axes keeps what lies within them.
    if (!fz_is_empty_rect(clipBox) && !fz_is_infinite_rect(clipBox)) {
        const float box[4] = {static_cast<float>(clipBox.x0 * m_scale), static_cast<float>(clipBox.y0 * m_scale),
                              static_cast<float>(clipBox.x1 * m_scale), static_cast<float>(clipBox.y1 * m_scale)};
        fz_graphic* kept = nullptr;
        fz_graphic** keptTail = &kept;
        fz_graphic* cut = nullptr;
        try {
            while (w.first) {
                cut = w.first;
                w.first = cut->next;
                cut->next = nullptr;
                *keptTail = ClipStrokeToBox(cut, box);
                cut = nullptr;
                while (*keptTail)
                    keptTail = &(*keptTail)->next;
            }
        } catch (...) {
            fz_free_graphic(cut);
            fz_free_graphic_list(kept);
            fz_free_graphic_list(w.first);
            return false;
        }
        w.first = kept;
        if (!w.first)
            return true;
    }
    // A stroke covers a band along its path, not the box it spans.
    for (fz_graphic* g = w.first; g; g = g->next) {
        SetPaintFacts(&g->paint_order, &g->opaque, g->clip, area, m_scale);
        g->opaque = 0;
    }
    try {
        AppendGraphics(w.first);
    } catch (...) {
        fz_free_graphic_list(w.first);
        return false;
    }
    try {
        ValidateGraphic(w.first);
    } catch (...) {
        return false;
    }
    return true;
}

bool CDrawCapture::RecordImage(fz_matrix ctm, fz_irect clip) noexcept
{
    const fz_point corners[4] = {{0, 0}, {1, 0}, {0, 1}, {1, 1}};
    float x0 = 0, y0 = 0, x1 = 0, y1 = 0;
    for (int i = 0; i < 4; ++i) {
        fz_point p = fz_transform_point(corners[i], ctm);
        if (i == 0 || p.x < x0)
            x0 = p.x;
        if (i == 0 || p.y < y0)
            y0 = p.y;
        if (i == 0 || p.x > x1)
            x1 = p.x;
        if (i == 0 || p.y > y1)
            y1 = p.y;
    }
    x0 = std::max(x0, 0.0f);
    y0 = std::max(y0, 0.0f);
    float w = x1 - x0;
    float h = y1 - y0;
    if (w < 1.1f && h < 1.1f)
        return true;
    cd_image* image = new (std::nothrow) cd_image();
    if (!image)
        return false;
    image->bbox[0] = BoxCoordinate(x0);
    image->bbox[1] = BoxCoordinate(y0);
    image->bbox[2] = BoxCoordinate(x1);
    image->bbox[3] = BoxCoordinate(y1);
    image->w = w;
    image->h = h;
    image->seq_num = m_nextImage++;
    SetPaintFacts(&image->paint_order, &image->opaque, image->clip, clip, m_scale);
    AppendImage(image);
    return true;
}

bool CDrawCapture::RecordArea(int x, int y, int w, int h) noexcept
{
    cd_image* image = new (std::nothrow) cd_image();
    if (!image)
        return false;
    image->bbox[0] = x;
    image->bbox[1] = y;
    image->bbox[2] = x + w;
    image->bbox[3] = y + h;
    image->w = static_cast<float>(w);
    image->h = static_cast<float>(h);
    image->seq_num = m_nextImage++;
    // Shadings and pattern cells may leave parts of their area unpainted.
    SetPaintFacts(&image->paint_order, &image->opaque, image->clip, fz_irect{x, y, x + w, y + h}, m_scale);
    image->opaque = 0;
    AppendImage(image);
    return true;
}

bool CDrawCapture::BeginTile() noexcept
{
    try {
        m_savedDrawText.push_back(g_drawText);
    } catch (...) {
        return false;
    }
    g_drawTile = g_drawText;
    // Everything inside a pattern cell is painted, text included, and
    // recorded nowhere; the tile's area is recorded at its end.
    g_drawText = 1;
    return true;
}

bool CDrawCapture::EndTile(int* saved) noexcept
{
    if (m_savedDrawText.empty())
        return false;
    *saved = m_savedDrawText.back();
    m_savedDrawText.pop_back();
    g_drawTile = m_savedDrawText.empty() ? 0 : m_savedDrawText.back();
    return true;
}

// ---- The device ----

struct DrawCaptureDevice {
    fz_device super;
    fz_device* draw;        // the draw device; owned
    fz_pixmap* dest;        // borrowed
    CDrawCapture* capture;  // owned
    // The page-point transform of the next fill or stroke, when the caller
    // knows it (cd_set_point_transform).
    fz_matrix pointCtm;
    int hasPointCtm;
    // Whether dest has been made white. It is allocated without clearing and
    // cleared only before the first operation that reaches the draw device,
    // so a page of plain text never pays for a raster nothing reads.
    int destReady;
    // Path painting held back (owned); null once painting goes straight to
    // dest. A page with nothing but held operations hands them to its
    // result, which paints them when the raster is read.
    CDeferredPaint* deferred;
};

// Takes the page-point transform set for this path, if any.
const fz_matrix* TakePointCtm(DrawCaptureDevice* d, fz_matrix* store)
{
    if (!d->hasPointCtm)
        return nullptr;
    d->hasPointCtm = 0;
    *store = d->pointCtm;
    return store;
}

DrawCaptureDevice* Cap(fz_device* dev) { return reinterpret_cast<DrawCaptureDevice*>(dev); }

// The draw device, for an operation that may paint, clip or group: the
// raster is made white first if this is the first such operation, and the
// held operations are painted before it.
fz_device* Draw(fz_context* ctx, DrawCaptureDevice* d)
{
    if (!d->destReady) {
        fz_clear_pixmap_with_value(ctx, d->dest, 255);
        d->destReady = 1;
    }
    if (CDeferredPaint* held = d->deferred) {
        d->deferred = nullptr;
        fz_try(ctx)
            held->Replay(d->draw);
        fz_always(ctx)
            delete held;
        fz_catch(ctx)
            fz_rethrow(ctx);
    }
    return d->draw;
}

// The paint to hold an operation in, or null when it goes to the draw
// device now (see Draw).
CDeferredPaint* Held(DrawCaptureDevice* d)
{
    if (d->deferred && d->deferred->Full())
        return nullptr;
    return d->deferred;
}

bool CaptureMode() { return g_drawText <= 0; }

void ThrowOutOfMemory(fz_context* ctx) { fz_throw(ctx, FZ_ERROR_MEMORY, "draw capture: out of memory"); }

// Device RGB of a colour as readers show it, blended with white by the
// alpha, on the 0..255 scale.
void BlendedRgb(fz_context* ctx, fz_colorspace* cs, const float* color, float alpha, fz_color_params cp,
                float out[3])
{
    float rgb[3] = {0, 0, 0};
    nsPlatform::PrintedRgb(ctx, cs, color, cp, rgb);
    for (int k = 0; k < 3; ++k)
        out[k] = static_cast<float>(BlendWithWhite(rgb[k], alpha) * 255);
}

// The painted area of a path: its rasterised box within the current clip
// and the raster. Empty when nothing would be painted.
fz_irect PaintedArea(fz_context* ctx, DrawCaptureDevice* d, const fz_path* path, const fz_stroke_state* stroke,
                     fz_matrix ctm)
{
    fz_irect area = fz_empty_irect;
    fz_try(ctx)
    {
        area = fz_round_rect(fz_bound_path(ctx, path, stroke, ctm));
        fz_rect scissor = fz_device_current_scissor(ctx, &d->super);
        if (!fz_is_infinite_rect(scissor))
            area = fz_intersect_irect(area, fz_irect_from_rect(scissor));
        area = fz_intersect_irect(area, fz_pixmap_bbox(ctx, d->dest));
    }
    fz_catch(ctx)
        area = fz_empty_irect;
    return area;
}

// The box of the clip in force, raster pixels; infinite when there is none.
fz_rect ClipBox(fz_context* ctx, DrawCaptureDevice* d)
{
    fz_rect box = fz_infinite_rect;
    fz_try(ctx)
        box = fz_device_current_scissor(ctx, &d->super);
    fz_catch(ctx)
        box = fz_infinite_rect;
    return box;
}

fz_irect ClipArea(fz_context* ctx, DrawCaptureDevice* d)
{
    fz_irect area = fz_empty_irect;
    fz_try(ctx)
    {
        area = fz_pixmap_bbox(ctx, d->dest);
        fz_rect scissor = fz_device_current_scissor(ctx, &d->super);
        if (!fz_is_infinite_rect(scissor))
            area = fz_intersect_irect(area, fz_irect_from_rect(scissor));
    }
    fz_catch(ctx)
        area = fz_empty_irect;
    return area;
}

fz_irect ShadeArea(fz_context* ctx, DrawCaptureDevice* d, fz_shade* shd, fz_matrix ctm)
{
    fz_irect area = fz_empty_irect;
    fz_try(ctx)
        area = fz_intersect_irect(fz_irect_from_rect(fz_bound_shade(ctx, shd, ctm)), ClipArea(ctx, d));
    fz_catch(ctx)
        area = fz_empty_irect;
    return area;
}

// The raster area an image under ctm may paint: its unit square inside the clip.
fz_irect ImageClip(fz_context* ctx, DrawCaptureDevice* d, fz_matrix ctm)
{
    return fz_intersect_irect(fz_irect_from_rect(fz_transform_rect(fz_unit_rect, ctm)), ClipArea(ctx, d));
}

void cap_fill_path(fz_context* ctx, fz_device* dev, const fz_path* path, int even_odd, fz_matrix ctm,
                   fz_colorspace* cs, const float* color, float alpha, fz_color_params cp)
{
    DrawCaptureDevice* d = Cap(dev);
    fz_matrix pointStore;
    const fz_matrix* pointCtm = TakePointCtm(d, &pointStore);
    // Inside a pattern cell the draw device paints into a tile of its own,
    // which the page's clip and raster box do not describe; nothing is
    // recorded there, so the cell is only painted.
    if (d->capture->InTile()) {
        fz_fill_path(ctx, Draw(ctx, d), path, even_odd, ctm, cs, color, alpha, cp);
        return;
    }
    fz_irect area = PaintedArea(ctx, d, path, nullptr, ctm);
    if (fz_is_empty_irect(area))
        return;
    if (CDeferredPaint* held = Held(d))
        held->FillPath(path, even_odd, ctm, cs, color, alpha, cp);
    else
        fz_fill_path(ctx, Draw(ctx, d), path, even_odd, ctm, cs, color, alpha, cp);
    if (!CaptureMode())
        return;
    float rgb[3];
    BlendedRgb(ctx, cs, color, alpha, cp, rgb);
    if (!d->capture->RecordFill(ctx, path, even_odd != 0, ctm, pointCtm, area, ClipBox(ctx, d), rgb))
        ThrowOutOfMemory(ctx);
}

void cap_stroke_path(fz_context* ctx, fz_device* dev, const fz_path* path, const fz_stroke_state* stroke,
                     fz_matrix ctm, fz_colorspace* cs, const float* color, float alpha, fz_color_params cp)
{
    DrawCaptureDevice* d = Cap(dev);
    fz_matrix pointStore;
    const fz_matrix* pointCtm = TakePointCtm(d, &pointStore);
    if (d->capture->InTile()) {
        fz_stroke_path(ctx, Draw(ctx, d), path, stroke, ctm, cs, color, alpha, cp);
        return;
    }
    fz_irect area = PaintedArea(ctx, d, path, stroke, ctm);
    if (fz_is_empty_irect(area))
        return;
    if (CDeferredPaint* held = Held(d))
        held->StrokePath(path, stroke, ctm, cs, color, alpha, cp);
    else
        fz_stroke_path(ctx, Draw(ctx, d), path, stroke, ctm, cs, color, alpha, cp);
    if (!CaptureMode())
        return;
    float rgb[3];
    BlendedRgb(ctx, cs, color, alpha, cp, rgb);
    float width = StrokeWidthInPoints(stroke->linewidth, ctm, g_render_dpi > 0 ? 72.0f / g_render_dpi : 1.0f);
    DashPattern dash;
    dash.kind = DashKind(stroke->dash_list, stroke->dash_len, ctm);
    if (dash.kind != 0) {
        // In page points, as the width is; an odd array repeats once to
        // give on and off their turns, as PDF reads it.
        const float scale = fz_matrix_expansion(ctm) * (g_render_dpi > 0 ? 72.0f / g_render_dpi : 1.0f);
        const int n = stroke->dash_len % 2 ? 2 * stroke->dash_len : stroke->dash_len;
        dash.count = std::min(n, kMaxDashes) & ~1;
        for (int i = 0; i < dash.count; ++i)
            dash.lengths[i] = std::max(0.0f, stroke->dash_list[i % stroke->dash_len]) * scale;
        dash.phase = stroke->dash_phase * scale;
    }
    if (!d->capture->RecordStroke(ctx, path, ctm, pointCtm, area, ClipBox(ctx, d), rgb, width, dash))
        ThrowOutOfMemory(ctx);
}

void cap_clip_path(fz_context* ctx, fz_device* dev, const fz_path* path, int even_odd, fz_matrix ctm,
                   fz_rect scissor)
{
    DrawCaptureDevice* d = Cap(dev);
    if (CDeferredPaint* held = Held(d))
        held->ClipPath(path, even_odd, ctm, scissor);
    else
        fz_clip_path(ctx, Draw(ctx, d), path, even_odd, ctm, scissor);
}

void cap_clip_stroke_path(fz_context* ctx, fz_device* dev, const fz_path* path, const fz_stroke_state* stroke,
                          fz_matrix ctm, fz_rect scissor)
{
    DrawCaptureDevice* d = Cap(dev);
    if (CDeferredPaint* held = Held(d))
        held->ClipStrokePath(path, stroke, ctm, scissor);
    else
        fz_clip_stroke_path(ctx, Draw(ctx, d), path, stroke, ctm, scissor);
}

// Glyphs that a Type 3 font paints in colours of its own.
bool IsColourGlyph(const fz_font* font, int gid)
{
    return font->t3procs && font->t3flags && gid >= 0 && gid < 256 && (font->t3flags[gid] & FZ_DEVFLAG_COLOR);
}

// A glyph for which neither the PDF nor its font gives any text (the
// interpreter's replacement character): the text reads it as a space, so
// the raster keeps it where it stands, as a picture.
bool IsUntextedGlyph(const fz_text_item& it) { return it.gid >= 0 && it.ucs == FZ_REPLACEMENT_CHARACTER; }

// The raster box of one glyph's ink; empty for a glyph without ink or when
// the library raised an error.
fz_rect GlyphBox(fz_context* ctx, const fz_text_span* span, const fz_text_item& it, fz_matrix ctm)
{
    fz_rect box = fz_empty_rect;
    fz_try(ctx)
    {
        fz_matrix trm = span->trm;
        trm.e = it.x;
        trm.f = it.y;
        box = fz_transform_rect(fz_bound_glyph(ctx, span->font, it.gid, trm), ctm);
    }
    fz_catch(ctx)
        box = fz_empty_rect;
    return box;
}

// Adds one glyph of the span to `out`, made first when null. Returns false
// when the library raised an error.
bool CopyGlyph(fz_context* ctx, fz_text** out, const fz_text_span* span, const fz_text_item& it)
{
    bool done = false;
    fz_var(done);
    fz_try(ctx)
    {
        if (!*out)
            *out = fz_new_text(ctx);
        fz_matrix trm = span->trm;
        trm.e = it.x;
        trm.f = it.y;
        fz_show_glyph(ctx, *out, span->font, trm, it.gid, it.ucs, span->wmode, span->bidi_level,
                      static_cast<fz_bidi_direction>(span->markup_dir),
                      static_cast<fz_text_language>(span->language));
        done = true;
    }
    fz_catch(ctx)
        done = false;
    return done;
}

// The glyphs of a text that capture mode paints on the raster: colour
// glyphs, and glyphs without text that show ink, each unbroken run of the
// latter in a span giving one raster box in `areas`. Null when there are
// none; false when the library raised an error (`*out` then holds what was
// copied, for the caller to drop).
bool PaintedGlyphs(fz_context* ctx, const fz_text* text, fz_matrix ctm, fz_text** out, std::vector<fz_rect>& areas)
{
    for (const fz_text_span* span = text->head; span; span = span->next) {
        fz_rect run = fz_empty_rect;
        for (int i = 0; i < span->len; ++i) {
            const fz_text_item& it = span->items[i];
            const bool colour = IsColourGlyph(span->font, it.gid);
            fz_rect box = fz_empty_rect;
            if (!colour && IsUntextedGlyph(it))
                box = GlyphBox(ctx, span, it, ctm);
            if (fz_is_empty_rect(box) && it.gid >= 0 && !fz_is_empty_rect(run)) {
                areas.push_back(run);
                run = fz_empty_rect;
            }
            if (!colour && fz_is_empty_rect(box))
                continue;
            if (!fz_is_empty_rect(box))
                run = fz_is_empty_rect(run) ? box : fz_union_rect(run, box);
            if (!CopyGlyph(ctx, out, span, it))
                return false;
        }
        if (!fz_is_empty_rect(run))
            areas.push_back(run);
    }
    return true;
}

// The glyphs of the text that capture mode paints (see PaintedGlyphs), with
// the raster boxes of those without text recorded as areas of the page's
// pictures. Null when there are none; *ok false when memory or the library
// failed.
fz_text* TakePaintedGlyphs(fz_context* ctx, DrawCaptureDevice* d, const fz_text* text, fz_matrix ctm,
                           bool* ok) noexcept
{
    fz_text* painted = nullptr;
    *ok = false;
    try {
        std::vector<fz_rect> areas;
        if (PaintedGlyphs(ctx, text, ctm, &painted, areas)) {
            const fz_irect clip = ClipArea(ctx, d);
            *ok = true;
            for (const fz_rect& area : areas) {
                const fz_irect box = fz_intersect_irect(fz_round_rect(area), clip);
                if (!fz_is_empty_irect(box) &&
                    !d->capture->RecordArea(box.x0, box.y0, box.x1 - box.x0, box.y1 - box.y0))
                    *ok = false;
            }
        }
    } catch (...) {
        *ok = false;
    }
    if (!*ok) {
        fz_drop_text(ctx, painted);
        painted = nullptr;
    }
    return painted;
}

void cap_fill_text(fz_context* ctx, fz_device* dev, const fz_text* text, fz_matrix ctm, fz_colorspace* cs,
                   const float* color, float alpha, fz_color_params cp)
{
    DrawCaptureDevice* d = Cap(dev);
    if (!CaptureMode()) {
        fz_fill_text(ctx, Draw(ctx, d), text, ctm, cs, color, alpha, cp);
        return;
    }
    // Capture mode leaves glyphs out of the raster, except colour glyphs
    // and glyphs without text, which the page's pictures then hold.
    bool ok = false;
    fz_text* painted = TakePaintedGlyphs(ctx, d, text, ctm, &ok);
    if (!ok)
        ThrowOutOfMemory(ctx);
    if (!painted)
        return;
    fz_try(ctx)
        fz_fill_text(ctx, Draw(ctx, d), painted, ctm, cs, color, alpha, cp);
    fz_always(ctx)
        fz_drop_text(ctx, painted);
    fz_catch(ctx)
        fz_rethrow(ctx);
}

void cap_stroke_text(fz_context* ctx, fz_device* dev, const fz_text* text, const fz_stroke_state* stroke,
                     fz_matrix ctm, fz_colorspace* cs, const float* color, float alpha, fz_color_params cp)
{
    if (!CaptureMode())
        fz_stroke_text(ctx, Draw(ctx, Cap(dev)), text, stroke, ctm, cs, color, alpha, cp);
}

// Text used as a clip masks everything in capture mode, since its glyph
// masks are not painted.
void ClipNothing(fz_context* ctx, DrawCaptureDevice* d, fz_matrix ctm, fz_rect scissor)
{
    fz_path* empty = fz_new_path(ctx);
    fz_try(ctx)
    {
        if (CDeferredPaint* held = Held(d))
            held->ClipPath(empty, 0, ctm, scissor);
        else
            fz_clip_path(ctx, Draw(ctx, d), empty, 0, ctm, scissor);
    }
    fz_always(ctx)
        fz_drop_path(ctx, empty);
    fz_catch(ctx)
        fz_rethrow(ctx);
}

void cap_clip_text(fz_context* ctx, fz_device* dev, const fz_text* text, fz_matrix ctm, fz_rect scissor)
{
    if (!CaptureMode())
        fz_clip_text(ctx, Draw(ctx, Cap(dev)), text, ctm, scissor);
    else
        ClipNothing(ctx, Cap(dev), ctm, scissor);
}

void cap_clip_stroke_text(fz_context* ctx, fz_device* dev, const fz_text* text, const fz_stroke_state* stroke,
                          fz_matrix ctm, fz_rect scissor)
{
    if (!CaptureMode())
        fz_clip_stroke_text(ctx, Draw(ctx, Cap(dev)), text, stroke, ctm, scissor);
    else
        ClipNothing(ctx, Cap(dev), ctm, scissor);
}

void cap_ignore_text(fz_context* ctx, fz_device* dev, const fz_text* text, fz_matrix ctm)
{
    fz_ignore_text(ctx, Cap(dev)->draw, text, ctm);
}

void cap_fill_shade(fz_context* ctx, fz_device* dev, fz_shade* shd, fz_matrix ctm, float alpha, fz_color_params cp)
{
    DrawCaptureDevice* d = Cap(dev);
    if (d->capture->InTile()) {
        fz_fill_shade(ctx, Draw(ctx, d), shd, ctm, alpha, cp);
        return;
    }
    fz_irect area = ShadeArea(ctx, d, shd, ctm);
    if (fz_is_empty_irect(area))
        return;
    // Held like a path: a mesh may take seconds to paint, and a page whose
    // raster nobody reads need not paint it.
    if (CDeferredPaint* held = Held(d))
        held->FillShade(shd, ctm, alpha, cp);
    else
        fz_fill_shade(ctx, Draw(ctx, d), shd, ctm, alpha, cp);
    if (CaptureMode() && !d->capture->RecordArea(area.x0, area.y0, area.x1 - area.x0, area.y1 - area.y0))
        ThrowOutOfMemory(ctx);
}

void cap_fill_image(fz_context* ctx, fz_device* dev, fz_image* img, fz_matrix ctm, float alpha, fz_color_params cp)
{
    DrawCaptureDevice* d = Cap(dev);
    if (img->w == 0 || img->h == 0)
        return;
    fz_fill_image(ctx, Draw(ctx, d), img, ctm, alpha, cp);
    if (CaptureMode() && !d->capture->RecordImage(ctm, ImageClip(ctx, d, ctm)))
        ThrowOutOfMemory(ctx);
}

void cap_fill_image_mask(fz_context* ctx, fz_device* dev, fz_image* img, fz_matrix ctm, fz_colorspace* cs,
                         const float* color, float alpha, fz_color_params cp)
{
    DrawCaptureDevice* d = Cap(dev);
    if (img->w == 0 || img->h == 0)
        return;
    fz_fill_image_mask(ctx, Draw(ctx, d), img, ctm, cs, color, alpha, cp);
    if (CaptureMode() && !d->capture->RecordImage(ctm, ImageClip(ctx, d, ctm)))
        ThrowOutOfMemory(ctx);
}

void cap_clip_image_mask(fz_context* ctx, fz_device* dev, fz_image* img, fz_matrix ctm, fz_rect scissor)
{
    fz_clip_image_mask(ctx, Draw(ctx, Cap(dev)), img, ctm, scissor);
}

// Ends of clips, masks and groups go where their openings went: while
// operations are held, all of them are.
void cap_pop_clip(fz_context* ctx, fz_device* dev)
{
    DrawCaptureDevice* d = Cap(dev);
    if (d->deferred)
        d->deferred->PopClip();
    else
        fz_pop_clip(ctx, d->draw);
}

void cap_begin_mask(fz_context* ctx, fz_device* dev, fz_rect area, int luminosity, fz_colorspace* cs,
                    const float* bc, fz_color_params cp)
{
    DrawCaptureDevice* d = Cap(dev);
    if (CDeferredPaint* held = Held(d))
        held->BeginMask(area, luminosity, cs, bc, cp);
    else
        fz_begin_mask(ctx, Draw(ctx, d), area, luminosity, cs, bc, cp);
}

void cap_end_mask(fz_context* ctx, fz_device* dev)
{
    DrawCaptureDevice* d = Cap(dev);
    if (d->deferred)
        d->deferred->EndMask();
    else
        fz_end_mask(ctx, d->draw);
}

void cap_begin_group(fz_context* ctx, fz_device* dev, fz_rect area, fz_colorspace* cs, int isolated, int knockout,
                     int blendmode, float alpha)
{
    DrawCaptureDevice* d = Cap(dev);
    if (CDeferredPaint* held = Held(d))
        held->BeginGroup(area, cs, isolated, knockout, blendmode, alpha);
    else
        fz_begin_group(ctx, Draw(ctx, d), area, cs, isolated, knockout, blendmode, alpha);
}

void cap_end_group(fz_context* ctx, fz_device* dev)
{
    DrawCaptureDevice* d = Cap(dev);
    if (d->deferred)
        d->deferred->EndGroup();
    else
        fz_end_group(ctx, d->draw);
}

int cap_begin_tile(fz_context* ctx, fz_device* dev, fz_rect area, fz_rect view, float xstep, float ystep,
                   fz_matrix ctm, int id)
{
    DrawCaptureDevice* d = Cap(dev);
    if (!d->capture->BeginTile())
        ThrowOutOfMemory(ctx);
    return fz_begin_tile_id(ctx, Draw(ctx, d), area, view, xstep, ystep, ctm, id);
}

void cap_end_tile(fz_context* ctx, fz_device* dev)
{
    DrawCaptureDevice* d = Cap(dev);
    int saved = 0;
    bool open = d->capture->EndTile(&saved);
    fz_end_tile(ctx, d->draw);
    if (!open)
        return;
    // The copies went into the area of the current clip: the clip of the
    // path or text the pattern fills.
    if (saved <= 0) {
        fz_irect area = ClipArea(ctx, d);
        if (!fz_is_empty_irect(area) &&
            !d->capture->RecordArea(area.x0, area.y0, area.x1 - area.x0, area.y1 - area.y0)) {
            g_drawText = saved;
            ThrowOutOfMemory(ctx);
        }
    }
    g_drawText = saved;
}

void cap_render_flags(fz_context* ctx, fz_device* dev, int set, int clear)
{
    DrawCaptureDevice* d = Cap(dev);
    if (d->deferred)
        d->deferred->RenderFlags(set, clear);
    else
        fz_render_flags(ctx, d->draw, set, clear);
}

void cap_set_default_colorspaces(fz_context* ctx, fz_device* dev, fz_default_colorspaces* cs)
{
    DrawCaptureDevice* d = Cap(dev);
    if (d->deferred)
        d->deferred->DefaultColorspaces(cs);
    else
        fz_set_default_colorspaces(ctx, d->draw, cs);
}

void cap_begin_layer(fz_context* ctx, fz_device* dev, const char* name) { fz_begin_layer(ctx, Cap(dev)->draw, name); }

void cap_end_layer(fz_context* ctx, fz_device* dev) { fz_end_layer(ctx, Cap(dev)->draw); }

void cap_close_device(fz_context* ctx, fz_device* dev) { fz_close_device(ctx, Cap(dev)->draw); }

void cap_drop_device(fz_context* ctx, fz_device* dev)
{
    DrawCaptureDevice* d = Cap(dev);
    delete d->deferred;
    d->deferred = nullptr;
    fz_drop_device(ctx, d->draw);
    d->draw = nullptr;
    delete d->capture;
    d->capture = nullptr;
}

// Both devices, or neither. Returns null on failure.
DrawCaptureDevice* NewDevices(fz_context* ctx, fz_pixmap* dest, bool holdPaint, nsPlatform::CDrawBudget* budget)
{
    fz_device* draw = nullptr;
    DrawCaptureDevice* d = nullptr;
    fz_var(draw);
    fz_var(d);
    fz_try(ctx)
    {
        draw = nsPlatform::NewBoundedDrawDevice(ctx, dest, budget);
        d = fz_new_derived_device(ctx, DrawCaptureDevice);
    }
    fz_catch(ctx)
    {
        fz_drop_device(ctx, draw);
        return nullptr;
    }
    d->draw = draw;
    d->dest = dest;
    // Without it every operation is painted as it comes.
    d->deferred = holdPaint ? new (std::nothrow) CDeferredPaint(ctx) : nullptr;
    return d;
}

}  // namespace

fz_device* cd_new_draw_capture(fz_context* ctx, fz_pixmap* dest, nsPlatform::CDrawBudget* budget, bool holdPaint)
{
    std::unique_ptr<CDrawCapture> capture(new (std::nothrow) CDrawCapture());
    if (!capture)
        return nullptr;
    DrawCaptureDevice* d = NewDevices(ctx, dest, holdPaint, budget);
    if (!d)
        return nullptr;
    d->super.fill_path = cap_fill_path;
    d->super.stroke_path = cap_stroke_path;
    d->super.clip_path = cap_clip_path;
    d->super.clip_stroke_path = cap_clip_stroke_path;
    d->super.fill_text = cap_fill_text;
    d->super.stroke_text = cap_stroke_text;
    d->super.clip_text = cap_clip_text;
    d->super.clip_stroke_text = cap_clip_stroke_text;
    d->super.ignore_text = cap_ignore_text;
    d->super.fill_shade = cap_fill_shade;
    d->super.fill_image = cap_fill_image;
    d->super.fill_image_mask = cap_fill_image_mask;
    d->super.clip_image_mask = cap_clip_image_mask;
    d->super.pop_clip = cap_pop_clip;
    d->super.begin_mask = cap_begin_mask;
    d->super.end_mask = cap_end_mask;
    d->super.begin_group = cap_begin_group;
    d->super.end_group = cap_end_group;
    d->super.begin_tile = cap_begin_tile;
    d->super.end_tile = cap_end_tile;
    d->super.render_flags = cap_render_flags;
    d->super.set_default_colorspaces = cap_set_default_colorspaces;
    d->super.begin_layer = cap_begin_layer;
    d->super.end_layer = cap_end_layer;
    d->super.close_device = cap_close_device;
    d->super.drop_device = cap_drop_device;
    d->capture = capture.release();
    return &d->super;
}

void cd_set_point_transform(fz_device* dev, fz_matrix ctm)
{
    Cap(dev)->pointCtm = ctm;
    Cap(dev)->hasPointCtm = 1;
}

void cd_take_records(fz_device* dev, fz_graphic** graphics, cd_image** images)
{
    Cap(dev)->capture->Take(graphics, images);
}

bool cd_raster_touched(fz_device* dev) { return Cap(dev)->destReady != 0; }

CDeferredPaint* cd_take_deferred_paint(fz_device* dev)
{
    DrawCaptureDevice* d = Cap(dev);
    CDeferredPaint* held = d->deferred;
    d->deferred = nullptr;
    if (held && held->Empty()) {
        delete held;
        held = nullptr;
    }
    return held;
}

}  // namespace nsCapture
