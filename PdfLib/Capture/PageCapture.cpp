#include "PdfLib/Capture/PageCapture.h"

#include "PdfLib/Capture/DeferredPaint.h"
#include "PdfLib/Capture/DeviceAlloc.h"
#include "PdfLib/Capture/DrawCapture.h"
#include "Platform/FormAppearances.h"
#include "Platform/PageWork.h"
#include "Platform/RunCookie.h"

#include <cmath>

namespace nsCapture {

// ---- Result ----

CPageCaptureResult::~CPageCaptureResult() { Clear(); }

void CPageCaptureResult::Clear()
{
    text_page.reset();
    sheet.reset();
    fz_free_graphic_list(graphic_list);
    graphic_list = nullptr;
    cd_free_image_list(image_list);
    image_list = nullptr;
    delete m_deferred;
    m_deferred = nullptr;
    fz_drop_pixmap(m_ctx, m_raster);
    m_raster = nullptr;
    m_rasterBlank = false;
    bounds = fz_rect{0, 0, 0, 0};
}

fz_graphic* CPageCaptureResult::TakeGraphics()
{
    fz_graphic* g = graphic_list;
    graphic_list = nullptr;
    return g;
}

cd_image* CPageCaptureResult::TakeImages()
{
    cd_image* i = image_list;
    image_list = nullptr;
    return i;
}

namespace {

// Paints held-back operations into the raster through a draw device like
// the one the capture had. A failure leaves what was painted before it, as
// a failing operation did when painted during the capture.
void PaintHeld(fz_context* ctx, const CDeferredPaint& held, fz_pixmap* raster, nsPlatform::CDrawBudget* budget)
{
    fz_device* volatile draw = nullptr;
    fz_var(draw);
    fz_try(ctx)
    {
        draw = nsPlatform::NewBoundedDrawDevice(ctx, raster, budget);
        held.Replay(draw);
        fz_close_device(ctx, draw);
    }
    fz_always(ctx)
        fz_drop_device(ctx, draw);
    fz_catch(ctx)
        fz_warn(ctx, "capture raster: %s", fz_caught_message(ctx));
}

}  // namespace

fz_pixmap* CPageCaptureResult::Raster()
{
    if (m_raster && m_rasterBlank)
        fz_clear_pixmap_with_value(m_ctx, m_raster, 255);
    m_rasterBlank = false;
    if (CDeferredPaint* held = m_deferred) {
        m_deferred = nullptr;
        if (m_raster)
            PaintHeld(m_ctx, *held, m_raster, &m_budget);
        delete held;
        m_budget.Report();
    }
    return m_raster;
}

fz_pixmap* CPageCaptureResult::TakeRaster()
{
    fz_pixmap* p = Raster();
    m_raster = nullptr;
    return p;
}

namespace {

// ---- The run device: numbering and fan-out ----
//
// Numbers are given here, as the interpreter produces the operations, and
// not during a display-list replay: a replay drops what lies outside its
// own clip, so positions would not match.

struct RunDevice {
    fz_device super;
    fz_device* text;   // text capture, borrowed; called directly (it keeps the clip boxes only)
    fz_device* draw;   // draw capture, borrowed; may be null
    fz_matrix scale;   // page points to capture raster pixels
    int number;        // give painting-order numbers
    // The fill just passed on, for a stroke of the same path that follows it
    // directly (fill-and-stroke operators): the interpreter hands the same
    // path object to both, and nothing comes between them.
    const fz_path* lastFill;
    int lastFillSeq;
    int fillPending;
    // One painting order over text, paths and images (g_currPaintOrder),
    // and what decides whether a paint hides what lies below: the nesting
    // of groups, clips, soft masks and pattern cells around it.
    int paint;
    int groupDepth;
    int seeThroughFrom;  // depth of the outermost group that blends or fades; 0 for none
    int clipDepth;
    int maskFrom;        // clip depth of the outermost soft mask in force; 0 for none
    int maskDefinition;  // inside a soft mask's own content, which is never shown
    int tileDepth;
};

RunDevice* Run(fz_device* dev) { return reinterpret_cast<RunDevice*>(dev); }

// The least alpha of a paint that hides what lies below it: at most a
// quarter of the page below shows through (a poster's boxes laid over its
// title at 0.75). The writers paint every fill solid in its colour blended
// with white, so what such a paint covers is hidden in their output too.
constexpr float kHidingAlpha = 0.75f;

// Numbers the next painting operation and says whether it hides what lies
// below: enough alpha and nothing around it that blends, fades or masks it.
void Paint(RunDevice* r, float alpha, bool opaqueKind)
{
    g_currPaintOrder = r->paint++;
    g_currPaintOpaque = opaqueKind && alpha >= kHidingAlpha && r->seeThroughFrom == 0 && r->maskFrom == 0 &&
                        r->maskDefinition == 0 && r->tileDepth == 0;
}

// Text that only clips or is never shown: nothing of it can be covered.
void Unpainted()
{
    g_currPaintOrder = -1;
    g_currPaintOpaque = 0;
}

// An image shows everything below it where no mask, colour key or stencil
// leaves holes.
bool PaintsWhole(const fz_image* img) { return img && !img->mask && !img->use_colorkey && !img->imagemask; }

fz_matrix ToDraw(RunDevice* r, fz_matrix ctm) { return fz_concat(ctm, r->scale); }

fz_rect ToDraw(RunDevice* r, fz_rect rect)
{
    if (fz_is_infinite_rect(rect) || fz_is_empty_rect(rect))
        return rect;
    return fz_transform_rect(rect, r->scale);
}

void run_fill_path(fz_context* ctx, fz_device* dev, const fz_path* path, int even_odd, fz_matrix ctm,
                   fz_colorspace* cs, const float* color, float alpha, fz_color_params cp)
{
    RunDevice* r = Run(dev);
    Paint(r, alpha, true);
    if (r->number) {
        int seq = g_graphicSeqNum++;
        g_currGraphicSeqNum = seq;
        r->lastFill = path;
        r->lastFillSeq = seq;
        r->fillPending = 1;
    }
    if (r->draw) {
        cd_set_point_transform(r->draw, ctm);
        fz_fill_path(ctx, r->draw, path, even_odd, ToDraw(r, ctm), cs, color, alpha, cp);
    }
}

void run_stroke_path(fz_context* ctx, fz_device* dev, const fz_path* path, const fz_stroke_state* stroke,
                     fz_matrix ctm, fz_colorspace* cs, const float* color, float alpha, fz_color_params cp)
{
    RunDevice* r = Run(dev);
    // A stroke that completes the fill just numbered shares its place.
    if (!(r->fillPending && r->lastFill == path))
        Paint(r, alpha, false);
    if (r->number) {
        if (r->fillPending && r->lastFill == path)
            g_currGraphicSeqNum = r->lastFillSeq;
        else
            g_currGraphicSeqNum = g_graphicSeqNum++;
        r->fillPending = 0;
    }
    if (r->draw) {
        cd_set_point_transform(r->draw, ctm);
        fz_stroke_path(ctx, r->draw, path, stroke, ToDraw(r, ctm), cs, color, alpha, cp);
    }
}

void run_clip_path(fz_context* ctx, fz_device* dev, const fz_path* path, int even_odd, fz_matrix ctm,
                   fz_rect scissor)
{
    RunDevice* r = Run(dev);
    r->fillPending = 0;
    ++r->clipDepth;
    if (r->text && r->text->clip_path)
        r->text->clip_path(ctx, r->text, path, even_odd, ctm, scissor);
    if (r->draw)
        fz_clip_path(ctx, r->draw, path, even_odd, ToDraw(r, ctm), ToDraw(r, scissor));
}

void run_clip_stroke_path(fz_context* ctx, fz_device* dev, const fz_path* path, const fz_stroke_state* stroke,
                          fz_matrix ctm, fz_rect scissor)
{
    RunDevice* r = Run(dev);
    r->fillPending = 0;
    ++r->clipDepth;
    if (r->text && r->text->clip_stroke_path)
        r->text->clip_stroke_path(ctx, r->text, path, stroke, ctm, scissor);
    if (r->draw)
        fz_clip_stroke_path(ctx, r->draw, path, stroke, ToDraw(r, ctm), ToDraw(r, scissor));
}

void run_fill_text(fz_context* ctx, fz_device* dev, const fz_text* text, fz_matrix ctm, fz_colorspace* cs,
                   const float* color, float alpha, fz_color_params cp)
{
    RunDevice* r = Run(dev);
    r->fillPending = 0;
    Paint(r, alpha, false);
    if (r->text && r->text->fill_text)
        r->text->fill_text(ctx, r->text, text, ctm, cs, color, alpha, cp);
    if (r->draw)
        fz_fill_text(ctx, r->draw, text, ToDraw(r, ctm), cs, color, alpha, cp);
}

void run_stroke_text(fz_context* ctx, fz_device* dev, const fz_text* text, const fz_stroke_state* stroke,
                     fz_matrix ctm, fz_colorspace* cs, const float* color, float alpha, fz_color_params cp)
{
    RunDevice* r = Run(dev);
    r->fillPending = 0;
    Paint(r, alpha, false);
    if (r->text && r->text->stroke_text)
        r->text->stroke_text(ctx, r->text, text, stroke, ctm, cs, color, alpha, cp);
    if (r->draw)
        fz_stroke_text(ctx, r->draw, text, stroke, ToDraw(r, ctm), cs, color, alpha, cp);
}

void run_clip_text(fz_context* ctx, fz_device* dev, const fz_text* text, fz_matrix ctm, fz_rect scissor)
{
    RunDevice* r = Run(dev);
    r->fillPending = 0;
    Unpainted();
    ++r->clipDepth;
    if (r->text && r->text->clip_text)
        r->text->clip_text(ctx, r->text, text, ctm, scissor);
    if (r->draw)
        fz_clip_text(ctx, r->draw, text, ToDraw(r, ctm), ToDraw(r, scissor));
}

void run_clip_stroke_text(fz_context* ctx, fz_device* dev, const fz_text* text, const fz_stroke_state* stroke,
                          fz_matrix ctm, fz_rect scissor)
{
    RunDevice* r = Run(dev);
    r->fillPending = 0;
    Unpainted();
    ++r->clipDepth;
    if (r->text && r->text->clip_stroke_text)
        r->text->clip_stroke_text(ctx, r->text, text, stroke, ctm, scissor);
    if (r->draw)
        fz_clip_stroke_text(ctx, r->draw, text, stroke, ToDraw(r, ctm), ToDraw(r, scissor));
}

void run_ignore_text(fz_context* ctx, fz_device* dev, const fz_text* text, fz_matrix ctm)
{
    RunDevice* r = Run(dev);
    r->fillPending = 0;
    Unpainted();
    if (r->text && r->text->ignore_text)
        r->text->ignore_text(ctx, r->text, text, ctm);
    if (r->draw)
        fz_ignore_text(ctx, r->draw, text, ToDraw(r, ctm));
}

void run_fill_shade(fz_context* ctx, fz_device* dev, fz_shade* shd, fz_matrix ctm, float alpha,
                    fz_color_params cp)
{
    RunDevice* r = Run(dev);
    r->fillPending = 0;
    Paint(r, alpha, false);
    if (r->draw)
        fz_fill_shade(ctx, r->draw, shd, ToDraw(r, ctm), alpha, cp);
}

void run_fill_image(fz_context* ctx, fz_device* dev, fz_image* img, fz_matrix ctm, float alpha, fz_color_params cp)
{
    RunDevice* r = Run(dev);
    r->fillPending = 0;
    Paint(r, alpha, PaintsWhole(img));
    if (r->draw)
        fz_fill_image(ctx, r->draw, img, ToDraw(r, ctm), alpha, cp);
}

void run_fill_image_mask(fz_context* ctx, fz_device* dev, fz_image* img, fz_matrix ctm, fz_colorspace* cs,
                         const float* color, float alpha, fz_color_params cp)
{
    RunDevice* r = Run(dev);
    r->fillPending = 0;
    Paint(r, alpha, false);
    if (r->draw)
        fz_fill_image_mask(ctx, r->draw, img, ToDraw(r, ctm), cs, color, alpha, cp);
}

void run_clip_image_mask(fz_context* ctx, fz_device* dev, fz_image* img, fz_matrix ctm, fz_rect scissor)
{
    RunDevice* r = Run(dev);
    r->fillPending = 0;
    ++r->clipDepth;
    if (r->text && r->text->clip_image_mask)
        r->text->clip_image_mask(ctx, r->text, img, ctm, scissor);
    if (r->draw)
        fz_clip_image_mask(ctx, r->draw, img, ToDraw(r, ctm), ToDraw(r, scissor));
}

void run_pop_clip(fz_context* ctx, fz_device* dev)
{
    RunDevice* r = Run(dev);
    r->fillPending = 0;
    if (r->clipDepth > 0) {
        if (r->clipDepth == r->maskFrom)
            r->maskFrom = 0;
        --r->clipDepth;
    }
    if (r->text && r->text->pop_clip)
        r->text->pop_clip(ctx, r->text);
    if (r->draw)
        fz_pop_clip(ctx, r->draw);
}

void run_begin_mask(fz_context* ctx, fz_device* dev, fz_rect area, int luminosity, fz_colorspace* cs,
                    const float* bc, fz_color_params cp)
{
    RunDevice* r = Run(dev);
    r->fillPending = 0;
    ++r->maskDefinition;
    if (r->draw)
        fz_begin_mask(ctx, r->draw, ToDraw(r, area), luminosity, cs, bc, cp);
}

void run_end_mask(fz_context* ctx, fz_device* dev)
{
    RunDevice* r = Run(dev);
    r->fillPending = 0;
    if (r->maskDefinition > 0)
        --r->maskDefinition;
    // The mask is in force as a clip until its pop.
    ++r->clipDepth;
    if (r->maskFrom == 0)
        r->maskFrom = r->clipDepth;
    if (r->text && r->text->end_mask)
        r->text->end_mask(ctx, r->text);
    if (r->draw)
        fz_end_mask(ctx, r->draw);
}

void run_begin_group(fz_context* ctx, fz_device* dev, fz_rect area, fz_colorspace* cs, int isolated, int knockout,
                     int blendmode, float alpha)
{
    RunDevice* r = Run(dev);
    r->fillPending = 0;
    ++r->groupDepth;
    if (r->seeThroughFrom == 0 && (blendmode != FZ_BLEND_NORMAL || alpha < kHidingAlpha))
        r->seeThroughFrom = r->groupDepth;
    if (r->draw)
        fz_begin_group(ctx, r->draw, ToDraw(r, area), cs, isolated, knockout, blendmode, alpha);
}

void run_end_group(fz_context* ctx, fz_device* dev)
{
    RunDevice* r = Run(dev);
    r->fillPending = 0;
    if (r->groupDepth > 0) {
        if (r->groupDepth == r->seeThroughFrom)
            r->seeThroughFrom = 0;
        --r->groupDepth;
    }
    if (r->draw)
        fz_end_group(ctx, r->draw);
}

int run_begin_tile(fz_context* ctx, fz_device* dev, fz_rect area, fz_rect view, float xstep, float ystep,
                   fz_matrix ctm, int id)
{
    RunDevice* r = Run(dev);
    r->fillPending = 0;
    ++r->tileDepth;
    if (r->text && r->text->begin_tile)
        r->text->begin_tile(ctx, r->text, area, view, xstep, ystep, ctm, id);
    // Area and view are in pattern space; only the transform changes.
    if (r->draw)
        return fz_begin_tile_id(ctx, r->draw, area, view, xstep, ystep, ToDraw(r, ctm), id);
    return 0;
}

void run_end_tile(fz_context* ctx, fz_device* dev)
{
    RunDevice* r = Run(dev);
    r->fillPending = 0;
    if (r->tileDepth > 0)
        --r->tileDepth;
    if (r->text && r->text->end_tile)
        r->text->end_tile(ctx, r->text);
    Paint(r, 1, false);
    if (r->draw)
        fz_end_tile(ctx, r->draw);
}

void run_render_flags(fz_context* ctx, fz_device* dev, int set, int clear)
{
    RunDevice* r = Run(dev);
    if (r->draw)
        fz_render_flags(ctx, r->draw, set, clear);
}

void run_set_default_colorspaces(fz_context* ctx, fz_device* dev, fz_default_colorspaces* cs)
{
    RunDevice* r = Run(dev);
    if (r->draw)
        fz_set_default_colorspaces(ctx, r->draw, cs);
}

void run_begin_layer(fz_context* ctx, fz_device* dev, const char* name)
{
    RunDevice* r = Run(dev);
    if (r->draw)
        fz_begin_layer(ctx, r->draw, name);
}

void run_end_layer(fz_context* ctx, fz_device* dev)
{
    RunDevice* r = Run(dev);
    if (r->draw)
        fz_end_layer(ctx, r->draw);
}

RunDevice* NewRunDevice(fz_context* ctx)
{
    RunDevice* dev = NewDerivedDevice<RunDevice>(ctx);
    if (!dev)
        return nullptr;
    dev->super.fill_path = run_fill_path;
    dev->super.stroke_path = run_stroke_path;
    dev->super.clip_path = run_clip_path;
    dev->super.clip_stroke_path = run_clip_stroke_path;
    dev->super.fill_text = run_fill_text;
    dev->super.stroke_text = run_stroke_text;
    dev->super.clip_text = run_clip_text;
    dev->super.clip_stroke_text = run_clip_stroke_text;
    dev->super.ignore_text = run_ignore_text;
    dev->super.fill_shade = run_fill_shade;
    dev->super.fill_image = run_fill_image;
    dev->super.fill_image_mask = run_fill_image_mask;
    dev->super.clip_image_mask = run_clip_image_mask;
    dev->super.pop_clip = run_pop_clip;
    dev->super.begin_mask = run_begin_mask;
    dev->super.end_mask = run_end_mask;
    dev->super.begin_group = run_begin_group;
    dev->super.end_group = run_end_group;
    dev->super.begin_tile = run_begin_tile;
    dev->super.end_tile = run_end_tile;
    dev->super.render_flags = run_render_flags;
    dev->super.set_default_colorspaces = run_set_default_colorspaces;
    dev->super.begin_layer = run_begin_layer;
    dev->super.end_layer = run_end_layer;
    return dev;
}

// ---- Library calls, one error scope each ----

fz_page* LoadPage(fz_context* ctx, fz_document* doc, int index, fz_rect* bounds, double* userUnit)
{
    fz_page* page = nullptr;
    fz_var(page);
    fz_try(ctx)
    {
        if (index < 0 || index >= fz_count_pages(ctx, doc))
            fz_throw(ctx, FZ_ERROR_GENERIC, "no page %d", index + 1);
        page = nsPlatform::LoadPdfPage(ctx, doc, index);
        nsPlatform::BuildFormAppearances(ctx, page);
        *bounds = fz_bound_page(ctx, page);
        *userUnit = nsPlatform::PageUserUnit(ctx, page);
    }
    fz_catch(ctx)
    {
        fz_drop_page(ctx, page);
        page = nullptr;
    }
    return page;
}

// Runs the page into the run device, through a count of its work, and
// closes every device. Returns 0, or -1 when the library raised an error.
int RunPage(fz_context* ctx, fz_page* page, fz_device* run, fz_device* text, fz_device* draw, fz_cookie* cookie,
            nsPlatform::CPageWork* work)
{
    int rc = 0;
    fz_device* counted = nullptr;
    fz_var(counted);
    fz_try(ctx)
    {
        counted = nsPlatform::NewPageWorkDevice(ctx, run, work);
        fz_run_page(ctx, page, counted, fz_identity, cookie);
        fz_close_device(ctx, counted);
        fz_close_device(ctx, run);
        if (text)
            fz_close_device(ctx, text);
        if (draw)
            fz_close_device(ctx, draw);
    }
    fz_always(ctx)
        fz_drop_device(ctx, counted);
    fz_catch(ctx)
    {
        rc = -1;
    }
    return rc;
}

// The capture raster: device RGB over the page bounds at the capture
// resolution, widened to whole pixels. Not cleared: the draw capture or
// CPageCaptureResult::Raster makes it white when it is first needed.
fz_pixmap* NewRaster(fz_context* ctx, fz_rect bounds, fz_matrix scale)
{
    fz_pixmap* pix = nullptr;
    fz_var(pix);
    fz_try(ctx)
    {
        pix = fz_new_pixmap_with_bbox(ctx, fz_device_rgb(ctx), fz_round_rect(fz_transform_rect(bounds, scale)),
                                      nullptr, 0);
    }
    fz_catch(ctx)
    {
        fz_drop_pixmap(ctx, pix);
        pix = nullptr;
    }
    return pix;
}

// The raster resolution for a page: the asked one, lowered for pages so
// large that their raster would pass their budget (kMaxRasterPixels, less
// for a page larger than a PDF page can be). 0 for bounds that are not
// finite.
float RasterDpi(fz_rect bounds, float dpi, bool raster, double userUnit)
{
    double w = static_cast<double>(bounds.x1) - bounds.x0;
    double h = static_cast<double>(bounds.y1) - bounds.y0;
    if (!std::isfinite(w) || !std::isfinite(h) || !std::isfinite(dpi) || dpi <= 0)
        return 0;
    if (!raster)
        return dpi;
    double pixels = (w * dpi / 72) * (h * dpi / 72);
    const double budget = nsPlatform::PagePixelBudget(w, h, userUnit);
    if (pixels > budget)
        dpi = static_cast<float>(dpi * std::sqrt(budget / pixels));
    return dpi;
}

}  // namespace

// ---- Document capture ----

CDocumentCapture::CDocumentCapture(fz_context* ctx, fz_document* doc)
    : m_ctx(ctx), m_doc(doc), m_pdf(pdf_specifics(ctx, doc)), m_fonts(ctx)
{
    // Glyph names are judged afresh for every document.
    bCheck = 0;
    hex = 0;
}

int CDocumentCapture::CapturePage(int pageIndex, const CCaptureOptions& options, CPageCaptureResult& out)
{
    out.Clear();
    g_render_dpi = options.renderDpi;
    g_drawText = options.drawText;

    fz_rect bounds{0, 0, 0, 0};
    double userUnit = 1;
    fz_page* page = LoadPage(m_ctx, m_doc, pageIndex, &bounds, &userUnit);
    if (!page)
        return kCannotLoadPage;
    float dpi = RasterDpi(bounds, options.renderDpi, options.renderRaster, userUnit);
    if (dpi <= 0) {
        fz_drop_page(m_ctx, page);
        return kCannotLoadPage;
    }
    g_render_dpi = dpi;
    if (m_pdf)
        m_fonts.LoadPageFonts(m_pdf, pdf_page_from_fz_page(m_ctx, page));

    int rc = kCaptureOk;
    float s = dpi / 72.0f;
    fz_matrix scale = fz_scale(s, s);
    fz_device* text = nullptr;
    fz_device* draw = nullptr;
    RunDevice* run = nullptr;
    try {
        if (options.captureText) {
            out.sheet = std::make_unique<fz_text_sheet>(m_ctx);
            out.text_page = fz_new_text_page(bounds);
            text = fz_new_text_device(m_ctx, out.sheet.get(), out.text_page.get(), &m_fonts);
            if (!text)
                rc = kCaptureNoMemory;
        }
    } catch (...) {
        rc = kCaptureNoMemory;
    }
    if (rc == kCaptureOk && options.renderRaster) {
        m_drawn = true;
        out.m_raster = NewRaster(m_ctx, bounds, scale);
        out.m_budget = nsPlatform::CDrawBudget();
        out.m_budget.Name(m_name, pageIndex + 1, "raster the page's pictures are cut from");
        draw = out.m_raster ? cd_new_draw_capture(m_ctx, out.m_raster, &out.m_budget, options.holdPaint) : nullptr;
        if (!draw)
            rc = kCaptureNoMemory;
    }
    if (rc == kCaptureOk) {
        run = NewRunDevice(m_ctx);
        if (!run)
            rc = kCaptureNoMemory;
    }
    if (rc == kCaptureOk) {
        run->text = text;
        run->draw = draw;
        run->scale = scale;
        run->number = options.numberPaths ? 1 : 0;
        nsPlatform::CRunCookie cookie;
        nsPlatform::CPageWork work;
        work.Name(m_name, pageIndex + 1, "page's text and drawings");
        const int ran = RunPage(m_ctx, page, &run->super, text, draw, cookie.get(), &work);
        // Records made outside a page run carry no painting order.
        g_currPaintOrder = -1;
        g_currPaintOpaque = 0;
        if (ran != 0)
            rc = kCannotRunPage;
        else if (cookie.Stopped())
            rc = kCaptureStopped;
        else
            work.Report();
    }
    if (rc == kCaptureOk && draw) {
        cd_take_records(draw, &out.graphic_list, &out.image_list);
        out.m_rasterBlank = !cd_raster_touched(draw);
        out.m_deferred = cd_take_deferred_paint(draw);
        out.m_budget.Report();
        // Image areas are numbered after the page's last path.
        for (cd_image* image = out.image_list; image; image = image->next)
            image->seq_num = g_graphicSeqNum++;
    }

    if (run)
        fz_drop_device(m_ctx, &run->super);
    fz_drop_device(m_ctx, draw);
    fz_drop_device(m_ctx, text);
    fz_drop_page(m_ctx, page);
    if (rc != kCaptureOk) {
        out.Clear();
        return rc;
    }
    out.bounds = bounds;
    return kCaptureOk;
}

}  // namespace nsCapture
