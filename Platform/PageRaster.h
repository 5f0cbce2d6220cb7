#pragma once
// How many pixels a picture of a whole page may have: the capture raster,
// page images and the cover. A page is drawn at the asked resolution unless
// its picture would pass the budget; it is then drawn at the resolution that
// fits, so that both its memory and the work of drawing and encoding it stay
// bounded.
//
// A PDF page box is at most 14,400 units a side (200 inches, UserUnit aside).
// A box beyond that is no paper anyone prints, and a crafted file of fifty
// 200,000-point pages took minutes at the full budget: the budget of such a
// page shrinks with the area by which it passes the largest page (twice that
// area, half the pixels), down to a floor of about a Letter page at twice the
// default image resolution.
//
// Every road loads its pages through LoadPdfPage, so that a page's size, and
// with it its budget, rests on a UserUnit that is a size.

extern "C" {
#include <mupdf/fitz.h>
#include <mupdf/pdf.h>
}

#include "Platform/PageStructure.h"

namespace nsPlatform {

// The largest picture of a page, in pixels (192 MB of RGB).
constexpr double kMaxPagePixels = 64.0e6;
// The longest side of a picture of a page, in pixels: the least of what the
// image files take (JPEG 65,500; GIF 65,535; PNG, BMP and TIFF far more).
// A long page (a timeline, a banner) is drawn coarser to fit it, as a
// large one is to fit the pixel budget.
constexpr double kMaxPageSide = 65500.0;
// The largest side of a page box, in default user space units.
constexpr double kLargestPageUnits = 14400.0;
// The least budget of a page whose box is larger than that.
constexpr double kMinOversizedPagePixels = 1.0e6;
// The budget of a cover, a thumbnail that is 5 x 6 pixels for a Letter
// page: a page of a kilometre's points is no reason to draw one of 64 M
// pixels and encode it twice.
constexpr double kMaxCoverPixels = kMinOversizedPagePixels;

// The largest UserUnit taken for a size: a page of a billion points per unit
// is no page but a number meant to overflow what draws it.
constexpr double kMaxUserUnit = 1e9;

// Whether value is a UserUnit the page is drawn at: a positive number below
// kMaxUserUnit. Any other (0, negative, absurd) means 1, the default.
inline bool IsUserUnit(double value) { return value > 0 && value < kMaxUserUnit; }

// Points per user space unit of the page (its UserUnit): 1 for a page of
// another kind and for a value that is no size. Call inside the library's
// error scope.
inline double PageUserUnit(fz_context* ctx, fz_page* page) {
    pdf_page* pdfPage = pdf_page_from_fz_page(ctx, page);
    if (!pdfPage) return 1.0;
    const double unit = pdf_dict_get_real(ctx, pdfPage->obj, PDF_NAME(UserUnit));
    return IsUserUnit(unit) ? unit : 1.0;
}

// Loads the 0-based page as fz_load_page does, after dropping from its
// dictionary a UserUnit that is no size. The library scales the page by any
// number it finds there: by 0 the page has no size and cannot be drawn, a
// negative one turns it upside down. Without the entry every road, the
// library's included, sees the default unit 1. The document changes in memory
// only; nothing is written to the file. Call inside the library's error
// scope; throws as fz_load_page does. The page's structure is settled first
// (PageStructure.h): forms nested too deep and unreadable images left out.
inline fz_page* LoadPdfPage(fz_context* ctx, fz_document* doc, int index) {
    // The page is looked up once, by the load: in a flat page tree a lookup
    // walks the kids before it. Only a page that had such a unit is loaded
    // again, so that nothing the library took from it at load keeps it.
    fz_page* page = fz_load_page(ctx, doc, index);
    int settled = 0;
    fz_var(settled);
    fz_try(ctx) {
        pdf_page* pdfPage = pdf_page_from_fz_page(ctx, page);
        pdf_obj* unit = pdfPage ? pdf_dict_get(ctx, pdfPage->obj, PDF_NAME(UserUnit)) : nullptr;
        // A value that is no number the library takes for 1 already.
        if (pdf_is_number(ctx, unit) && !IsUserUnit(pdf_to_real(ctx, unit))) {
            pdf_dict_del(ctx, pdfPage->obj, PDF_NAME(UserUnit));
            settled = 1;
        }
    }
    fz_catch(ctx) {
        fz_drop_page(ctx, page);
        fz_rethrow(ctx);
    }
    if (settled) {
        fz_drop_page(ctx, page);
        page = fz_load_page(ctx, doc, index);
    }
    SettlePage(ctx, page);
    return page;
}

// The pixel budget of a page of width x height points at userUnit points per
// unit.
inline double PagePixelBudget(double width, double height, double userUnit) {
    const double limit = kLargestPageUnits * userUnit;
    if (!(width > limit || height > limit)) return kMaxPagePixels;
    const double shrunk = kMaxPagePixels * (limit / width) * (limit / height);
    return shrunk > kMaxPagePixels ? kMaxPagePixels : shrunk < kMinOversizedPagePixels ? kMinOversizedPagePixels : shrunk;
}

}  // namespace nsPlatform
