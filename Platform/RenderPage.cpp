#include "Platform/RenderPage.h"

#include "Platform/DrawBudget.h"
#include "Platform/PageRaster.h"

#include <algorithm>
#include <climits>
#include <cmath>
#include <cstdio>
#include <cstring>

extern "C" {
#include <mupdf/fitz.h>
#include <mupdf/pdf.h>
}
#include <leptonica/allheaders.h>

#include "Platform/FormAppearances.h"
#include "Platform/LibraryMessages.h"
#include "Platform/PageWork.h"
#include "Platform/RunCookie.h"

namespace nsPlatform {

namespace {

// Each library call sits in its own small error scope: plain locals only,
// no C++ object alive inside, no return from inside.

fz_document* OpenDocument(fz_context* ctx, const char* path, const char* password, int* pageCount) {
    fz_document* volatile doc = nullptr;
    int volatile count = 0;
    fz_try(ctx) {
        pdf_document* pdf = OpenPdfDocument(ctx, path);
        doc = &pdf->super;
        // Trying a password replaces the key that the right one gave: asking
        // again after unlocking would lock the file once more. It is asked
        // once.
        if (UnlockPdfDocument(ctx, pdf, password)) {
            SettleDocument(ctx, doc);
            count = fz_count_pages(ctx, doc);
        }
    }
    fz_catch(ctx) {
        count = 0;
    }
    *pageCount = count;
    return doc;
}

// Renders into samples (width × height × 3, owned by the caller). With
// `turn`, the page is drawn through it (user space to the picture, before
// scaling) instead of through the page's own rotation.
// The drawing of paths is bounded per page (DrawBudget.h); what could not be
// drawn is reported under name.
bool DrawPage(fz_context* ctx, fz_document* doc, int index, double scale, const fz_matrix* turn,
              unsigned char* samples, int width, int height, const std::string& name, const char* picture) {
    CRunCookie run;  // a drawing cut short by a cancel is no drawing of the page
    fz_cookie* cookie = run.get();
    CDrawBudget budget;
    budget.Name(name, index + 1, picture);
    CPageWork work;
    work.Name(name, index + 1, picture);
    fz_page* volatile page = nullptr;
    fz_pixmap* volatile pixmap = nullptr;
    fz_device* volatile device = nullptr;
    fz_device* volatile counted = nullptr;
    int volatile ok = 0;
    fz_var(page);
    fz_var(pixmap);
    fz_var(device);
    fz_var(counted);
    fz_try(ctx) {
        page = LoadPdfPage(ctx, doc, index);
        BuildFormAppearances(ctx, page);
        fz_rect bounds = fz_bound_page(ctx, page);
        // The bounds are the rotated crop box; move its corner to the origin.
        fz_matrix ctm = fz_concat(fz_translate(-bounds.x0, -bounds.y0), fz_scale((float)scale, (float)scale));
        if (turn) {
            // The page's own transform is undone first, so that `turn` sees user space.
            pdf_page* pdfPage = pdf_page_from_fz_page(ctx, page);
            fz_matrix own = fz_identity;
            fz_rect box;
            if (pdfPage) pdf_page_transform(ctx, pdfPage, &box, &own);
            ctm = fz_concat(fz_concat(fz_invert_matrix(own), *turn), fz_scale((float)scale, (float)scale));
        }
        pixmap = fz_new_pixmap_with_data(ctx, fz_device_rgb(ctx), width, height, nullptr, 0, width * 3, samples);
        fz_clear_pixmap_with_value(ctx, pixmap, 255);
        device = NewBoundedDrawDevice(ctx, pixmap, &budget);
        counted = NewPageWorkDevice(ctx, device, &work);
        fz_run_page(ctx, page, counted, ctm, cookie);
        fz_close_device(ctx, counted);
        fz_close_device(ctx, device);
        ok = 1;
    }
    fz_always(ctx) {
        fz_drop_device(ctx, counted);
        fz_drop_device(ctx, device);
        fz_drop_pixmap(ctx, pixmap);
        fz_drop_page(ctx, page);
    }
    fz_catch(ctx) {
        ok = 0;
    }
    budget.Report();
    const bool stopped = run.Stopped();
    if (!stopped) work.Report();
    return ok != 0 && !stopped;
}

// The crop box in user space and the own rotation; a document of another
// kind has its bounds and no rotation. userUnit, when asked, receives the
// page's points per unit.
bool UserBox(fz_context* ctx, fz_document* doc, int index, fz_rect* out, int* rotation, double* userUnit = nullptr) {
    fz_page* volatile page = nullptr;
    int volatile ok = 0;
    fz_var(page);
    fz_try(ctx) {
        page = LoadPdfPage(ctx, doc, index);
        if (userUnit) *userUnit = PageUserUnit(ctx, page);
        pdf_page* pdfPage = pdf_page_from_fz_page(ctx, page);
        *rotation = 0;
        if (pdfPage) {
            fz_matrix own;
            pdf_page_transform(ctx, pdfPage, out, &own);
            *rotation = pdf_to_int(ctx, pdf_dict_get_inheritable(ctx, pdfPage->obj, PDF_NAME(Rotate)));
        } else {
            *out = fz_bound_page(ctx, page);
        }
        ok = 1;
    }
    fz_always(ctx) {
        fz_drop_page(ctx, page);
    }
    fz_catch(ctx) {
        ok = 0;
    }
    return ok != 0;
}

// User space (y up) to a picture turned `displayed` degrees clockwise, y
// down, with the turned box's corner at the origin.
fz_matrix TurnMatrix(const fz_rect& box, int displayed) {
    const float x0 = box.x0, y0 = box.y0, w = box.x1 - box.x0, h = box.y1 - box.y0;
    switch (displayed) {
        case 90: return fz_make_matrix(0, 1, 1, 0, -y0, -x0);
        case 180: return fz_make_matrix(-1, 0, 0, 1, w + x0, -y0);
        case 270: return fz_make_matrix(0, -1, -1, 0, h + y0, w + x0);
        default: return fz_make_matrix(1, 0, 0, -1, -x0, h + y0);
    }
}

int QuarterTurns(int degrees) {
    // Rotations that are no multiple of 90 count as none, as the library does.
    if (degrees % 90 != 0) return 0;
    degrees %= 360;
    return degrees < 0 ? degrees + 360 : degrees;
}

bool PageBounds(fz_context* ctx, fz_document* doc, int index, fz_rect* out, double* userUnit) {
    fz_page* volatile page = nullptr;
    int volatile ok = 0;
    fz_var(page);
    fz_try(ctx) {
        page = LoadPdfPage(ctx, doc, index);
        *out = fz_bound_page(ctx, page);
        *userUnit = PageUserUnit(ctx, page);
        ok = 1;
    }
    fz_always(ctx) {
        fz_drop_page(ctx, page);
    }
    fz_catch(ctx) {
        ok = 0;
    }
    return ok != 0;
}

// The document's page count; 0 when the library cannot tell.
int PageCount(fz_context* ctx, fz_document* doc) {
    int volatile count = 0;
    fz_try(ctx) {
        count = fz_count_pages(ctx, doc);
    }
    fz_catch(ctx) {
        count = 0;
    }
    return count;
}

bool DrawInto(fz_context* ctx, fz_document* doc, int page, double pixelsPerPoint, const int* displayed,
              double maxPixels, const std::string& name, const char* picture, CRgbBitmap& out);

// The 1-based page of a document of pageCount pages drawn into out, or out
// emptied. maxPixels, when above 0, lowers the page's budget; name is the
// file's and picture what is drawn, for the standard error lines.
bool RenderInto(fz_context* ctx, fz_document* doc, int pageCount, int page, double pixelsPerPoint,
                const int* displayed, double maxPixels, const std::string& name, const char* picture,
                CRgbBitmap& out) {
    // The pixels' storage is kept: a caller rendering page after page into
    // the same bitmap allocates (and faults in) a full page once, not per
    // page, and resizing keeps the old bytes instead of zeroing them.
    out.width = 0;
    out.height = 0;
    out.dotsPerInch = 0;
    if (!ctx || !doc || page < 1 || page > pageCount ||
        !DrawInto(ctx, doc, page, pixelsPerPoint, displayed, maxPixels, name, picture, out)) {
        out.width = 0;
        out.height = 0;
        out.pixels.clear();
        return false;
    }
    return true;
}

// The 1-based page, known to exist, drawn into out.
bool DrawInto(fz_context* ctx, fz_document* doc, int page, double pixelsPerPoint, const int* displayed,
              double maxPixels, const std::string& name, const char* picture, CRgbBitmap& out) {
    if (!(pixelsPerPoint > 0)) return false;
    fz_rect bounds;
    fz_matrix turn = fz_identity;
    double userUnit = 1;
    if (displayed) {
        int own = 0;
        if (!UserBox(ctx, doc, page - 1, &bounds, &own, &userUnit)) return false;
        const int turned = QuarterTurns(*displayed);
        turn = TurnMatrix(bounds, turned);
        if (turned == 90 || turned == 270) bounds = fz_make_rect(0, 0, bounds.y1 - bounds.y0, bounds.x1 - bounds.x0);
    } else if (!PageBounds(ctx, doc, page - 1, &bounds, &userUnit)) {
        return false;
    }
    const double pageWidth = static_cast<double>(bounds.x1) - bounds.x0;
    const double pageHeight = static_cast<double>(bounds.y1) - bounds.y0;
    const double asked = pageWidth * pixelsPerPoint * pageHeight * pixelsPerPoint;
    const double pageBudget = PagePixelBudget(pageWidth, pageHeight, userUnit);
    const double budget = maxPixels > 0 && maxPixels < pageBudget ? maxPixels : pageBudget;
    // A huge page at the asked resolution would take gigabytes and minutes
    // to draw and encode, and a long one would be wider than an image file
    // holds: it is drawn at the largest resolution that keeps both limits.
    double lowered = pixelsPerPoint;
    if (asked > budget) lowered = pixelsPerPoint * std::sqrt(budget / asked);
    const double longest = std::max(pageWidth, pageHeight);
    if (longest * lowered + 0.5 >= kMaxPageSide + 1) lowered = kMaxPageSide / longest;
    const double w = pageWidth * lowered + 0.5;
    const double h = pageHeight * lowered + 0.5;
    // A bitmap is at least one pixel, and far below what a row index can hold.
    if (!(w >= 1) || !(h >= 1) || w >= kMaxPageSide + 1 || h >= kMaxPageSide + 1) return false;
    if (lowered < pixelsPerPoint) {
        std::fprintf(stderr,
                     "folvane: page %d would be a %.0f x %.0f pixel image%s; it is drawn at %.2g%% of the asked "
                     "resolution instead (%d x %d pixels)\n",
                     page, pageWidth * pixelsPerPoint, pageHeight * pixelsPerPoint,
                     pageBudget < kMaxPagePixels ? " of a page larger than a PDF page can be" : "",
                     100.0 * lowered / pixelsPerPoint, static_cast<int>(w), static_cast<int>(h));
        pixelsPerPoint = lowered;
    }
    const int width = static_cast<int>(w);
    const int height = static_cast<int>(h);
    // The draw clears the pixels to white itself.
    out.pixels.resize(static_cast<size_t>(width) * height * 3);
    if (!DrawPage(ctx, doc, page - 1, pixelsPerPoint, displayed ? &turn : nullptr, out.pixels.data(), width,
                  height, name, picture))
        return false;
    out.width = width;
    out.height = height;
    out.dotsPerInch = pixelsPerPoint * 72.0;
    return true;
}

}  // namespace

PIX* BitmapToPix(const CRgbBitmap& bitmap) {
    if (bitmap.width <= 0 || bitmap.height <= 0 ||
        bitmap.pixels.size() < static_cast<size_t>(bitmap.width) * bitmap.height * 3)
        return nullptr;
    // Every word is written below, so the picture need not be cleared first.
    PIX* pix = pixCreateNoInit(bitmap.width, bitmap.height, 32);
    if (!pix) return nullptr;
    pixSetSpp(pix, 3);
    l_uint32* data = pixGetData(pix);
    const l_int32 wpl = pixGetWpl(pix);
    const unsigned char* src = bitmap.pixels.data();
    for (int y = 0; y < bitmap.height; ++y) {
        l_uint32* line = data + static_cast<size_t>(wpl) * y;
        // The words composeRGBPixel makes (alpha byte 0), without a call per pixel.
        for (int x = 0; x < bitmap.width; ++x, src += 3)
            line[x] = (static_cast<l_uint32>(src[0]) << L_RED_SHIFT) | (static_cast<l_uint32>(src[1]) << L_GREEN_SHIFT) |
                      (static_cast<l_uint32>(src[2]) << L_BLUE_SHIFT);
    }
    return pix;
}

CPdfRenderDocument::CPdfRenderDocument(const std::string& path, const std::string& password) : m_path(path) {
    m_ctx = fz_new_context(nullptr, nullptr, FZ_STORE_DEFAULT);
    if (!m_ctx) return;
    RouteLibraryMessages(m_ctx);
    fz_try(m_ctx) {
        fz_register_document_handlers(m_ctx);
    }
    fz_catch(m_ctx) {
        fz_drop_context(m_ctx);
        m_ctx = nullptr;
    }
    if (!m_ctx) return;
    m_doc = OpenDocument(m_ctx, path.c_str(), password.c_str(), &m_pageCount);
}

CPdfRenderDocument::~CPdfRenderDocument() {
    if (m_ctx) {
        fz_drop_document(m_ctx, m_doc);
        fz_drop_context(m_ctx);
    }
}

bool CPdfRenderDocument::RenderPage(int page, double pixelsPerPoint, CRgbBitmap& out, double maxPixels) {
    return Render(page, pixelsPerPoint, nullptr, maxPixels, out);
}

bool CPdfRenderDocument::RenderPageTurned(int page, double pixelsPerPoint, int displayed, CRgbBitmap& out) {
    return Render(page, pixelsPerPoint, &displayed, 0, out);
}

bool CPdfRenderDocument::GetPageBox(int page, double& x0, double& y0, double& width, double& height,
                                    int& rotation) {
    if (!m_ctx || !m_doc || page < 1 || page > m_pageCount) return false;
    fz_rect box;
    int own = 0;
    if (!UserBox(m_ctx, m_doc, page - 1, &box, &own)) return false;
    x0 = box.x0;
    y0 = box.y0;
    width = static_cast<double>(box.x1) - box.x0;
    height = static_cast<double>(box.y1) - box.y0;
    rotation = QuarterTurns(own);
    return true;
}

bool CPdfRenderDocument::Render(int page, double pixelsPerPoint, const int* displayed, double maxPixels,
                                CRgbBitmap& out) {
    return RenderInto(m_ctx, m_doc, m_pageCount, page, pixelsPerPoint, displayed, maxPixels, m_path, "page image",
                      out);
}

bool RenderDocumentPage(fz_context* ctx, fz_document* doc, int page, double pixelsPerPoint, CRgbBitmap& out,
                        double maxPixels, const std::string& name) {
    return RenderInto(ctx, doc, ctx && doc ? PageCount(ctx, doc) : 0, page, pixelsPerPoint, nullptr, maxPixels, name,
                      "thumbnail", out);
}

bool EncodeBitmap(const CRgbBitmap& bitmap, EImageFormat format, int quality, std::vector<unsigned char>& bytes) {
    bytes.clear();
    PIX* pix = BitmapToPix(bitmap);
    if (!pix) return false;
    l_uint8* data = nullptr;
    size_t size = 0;
    l_int32 failed = 1;
    switch (format) {
        case ifPng: failed = pixWriteMemPng(&data, &size, pix, 0); break;
        case ifJpeg:
            if (quality < 1) quality = 1;
            if (quality > 100) quality = 100;
            failed = pixWriteMemJpeg(&data, &size, pix, quality, 0);
            break;
        case ifGif: {
            // GIF holds at most 256 colours: quantise as the format requires.
            PIX* mapped = pixOctreeColorQuant(pix, 240, 0);
            if (mapped) failed = pixWriteMemGif(&data, &size, mapped);
            pixDestroy(&mapped);
            break;
        }
        case ifBmp: failed = pixWriteMemBmp(&data, &size, pix); break;
        case ifTiff: failed = pixWriteMemTiff(&data, &size, pix, IFF_TIFF); break;
    }
    pixDestroy(&pix);
    if (failed || !data) {
        if (data) lept_free(data);
        return false;
    }
    bytes.assign(data, data + size);
    lept_free(data);
    return true;
}

bool DecodeBitmapFile(const std::string& path, CRgbBitmap& out) {
    out = CRgbBitmap();
    PIX* pix = pixRead(path.c_str());
    if (!pix) return false;
    PIX* rgb = pixConvertTo32(pix);
    pixDestroy(&pix);
    if (!rgb) return false;
    out.width = pixGetWidth(rgb);
    out.height = pixGetHeight(rgb);
    out.pixels.resize(static_cast<size_t>(out.width) * out.height * 3);
    unsigned char* dst = out.pixels.data();
    for (int y = 0; y < out.height; ++y) {
        for (int x = 0; x < out.width; ++x, dst += 3) {
            l_uint32 value = 0;
            pixGetPixel(rgb, x, y, &value);
            l_int32 r, g, b;
            extractRGBValues(value, &r, &g, &b);
            dst[0] = static_cast<unsigned char>(r);
            dst[1] = static_cast<unsigned char>(g);
            dst[2] = static_cast<unsigned char>(b);
        }
    }
    pixDestroy(&rgb);
    return true;
}

}  // namespace nsPlatform
