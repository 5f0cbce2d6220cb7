/*
 * Renders PDF pages to pixels and stores them as files: TIFF for page images and covers, JPEG for
 * text recognition. One path goes through m_document and Render into m_pageImage, a bitmap that
 * later calls of Render reuse. The other, the Read overload taking a library context, draws the
 * page with DrawRaster, cuts out the user's image areas and blanks them before encoding.
 * SetTempFilePath has to come before either Read, since NextTempName builds the file names from
 * that folder, and SetPageImageRotation affects only the second path.
 */
#include "PdfLib/Images/XpdfImageOutputDev.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <unistd.h>

extern "C" {
#include <mupdf/fitz.h>
}

#include "Common/CommonFunction.h"
#include "PdfLib/Images/JPEGFilter.h"
#include "PdfLib/Images/SafeFile.h"
#include "Platform/DrawBudget.h"
#include "Platform/FormAppearances.h"
#include "Platform/PageWork.h"
#include "Platform/PageRaster.h"
#include "Platform/RenderPage.h"
#include "Platform/RunCookie.h"
#include "Platform/TempFolder.h"

using nsPDFData::CGrid;
using nsPDFData::CImage;
using nsPDFData::CLayout;
using nsPDFData::CTextPage;

namespace {

// fz_new_display_list_from_page with a cookie for the run and a count of its
// work: raises as it does.
fz_display_list* ListPage(fz_context* ctx, fz_page* page, fz_cookie* cookie, nsPlatform::CPageWork* work) {
    // Created outside the try block because nothing needs releasing if this raises. From here on
    // the list belongs to this function until it is returned, so the catch branch drops it before
    // raising again.
    fz_display_list* list = fz_new_display_list(ctx, fz_bound_page(ctx, page));
    fz_device* device = nullptr;
    fz_device* counted = nullptr;
    fz_var(device);
    fz_var(counted);
    fz_try(ctx) {
        device = fz_new_list_device(ctx, list);
        counted = nsPlatform::NewPageWorkDevice(ctx, device, work);
        fz_run_page(ctx, page, counted, fz_identity, cookie);
        // The wrapping device is closed first, so that anything it still passes on finds the list
        // device open.
        fz_close_device(ctx, counted);
        fz_close_device(ctx, device);
    }
    fz_always(ctx) {
        fz_drop_device(ctx, counted);
        fz_drop_device(ctx, device);
    }
    fz_catch(ctx) {
        fz_drop_display_list(ctx, list);
        fz_rethrow(ctx);
    }
    return list;
}

// The page drawn with its text at ctm into a new RGB pixmap; null on a
// library error, or when a cancel of the job cut the drawing short. Caller
// owns the result. bounds receives the page bounds. Its paths spend budget.
fz_pixmap* DrawRaster(fz_context* ctx, fz_document* doc, int index, float scale, float rotation, fz_rect* bounds,
                      nsPlatform::CDrawBudget* budget, nsPlatform::CPageWork* work) {
    nsPlatform::CRunCookie run;
    fz_cookie* cookie = run.get();
    fz_page* volatile page = nullptr;
    fz_display_list* volatile list = nullptr;
    fz_pixmap* volatile pixmap = nullptr;
    fz_device* volatile device = nullptr;
    fz_var(page);
    fz_var(list);
    fz_var(pixmap);
    fz_var(device);
    fz_try(ctx) {
        page = nsPlatform::LoadPdfPage(ctx, doc, index);
        // Done before the page is listed, since the list records the page as it stands at that
        // moment.
        nsPlatform::BuildFormAppearances(ctx, page);
        *bounds = fz_bound_page(ctx, page);
        list = ListPage(ctx, page, cookie, work);
        fz_matrix ctm = fz_concat(fz_scale(scale, scale), fz_rotate(rotation));
        // Rotation turns the page about the origin, so the box may start at negative coordinates:
        // 600 x 800 pixels turned by 90 degrees cover x -800 to 0. Giving the pixmap this box puts
        // its first sample at the top-left corner of the turned page.
        fz_irect box = fz_round_rect(fz_transform_rect(*bounds, ctm));
        // No alpha channel, and every byte set to 255: the page is drawn on opaque white.
        pixmap = fz_new_pixmap_with_bbox(ctx, fz_device_rgb(ctx), box, nullptr, 0);
        fz_clear_pixmap_with_value(ctx, pixmap, 255);
        device = nsPlatform::NewBoundedDrawDevice(ctx, pixmap, budget);
        fz_run_display_list(ctx, list, device, ctm, fz_infinite_rect, cookie);
        fz_close_device(ctx, device);
    }
    fz_always(ctx) {
        fz_drop_device(ctx, device);
        fz_drop_display_list(ctx, list);
        fz_drop_page(ctx, page);
    }
    fz_catch(ctx) {
        fz_drop_pixmap(ctx, pixmap);
        pixmap = nullptr;
    }
    // A stopped run ends without raising, so the catch branch never sees it. The half-drawn pixmap
    // is dropped here so that it is not read as a complete page.
    if (pixmap && run.Stopped()) {
        fz_drop_pixmap(ctx, pixmap);
        return nullptr;
    }
    work->Report();
    return pixmap;
}

// A page image's resolution in dots per inch as pixels per point: a page
// of W x H points becomes W x dpi / 72 by H x dpi / 72 pixels.
double PixelsPerPoint(double dpi) { return dpi / 72.0; }

// The cover keeps its own scale: 0.0075 pixels per point, a US Letter page
// in 5 x 6 pixels.
const double kCoverPixelsPerPoint = 0.75 * 72.0 / 100.0 / 72.0;

// Rounds toward zero, saturating outside the int range.
int Truncate(double value) {
    // Converting NaN or a value outside the range of int is undefined in C++, so these cases are
    // answered before the cast. Otherwise 3.7 gives 3 and -3.7 gives -3.
    if (std::isnan(value)) return 0;
    if (value > 2e9) return 2000000000;
    if (value < -2e9) return -2000000000;
    return static_cast<int>(value);
}

}  // namespace

CXpdfImageOutputDev::CXpdfImageOutputDev(const std::wstring& path, const std::string& password)
    : m_document(new nsPlatform::CPdfRenderDocument(WideToUtf8(path), password)), m_name(WideToUtf8(path)) {}

CXpdfImageOutputDev::~CXpdfImageOutputDev() = default;

int CXpdfImageOutputDev::GetPageCount() { return m_document ? m_document->GetPageCount() : 0; }

void CXpdfImageOutputDev::SetTempFilePath(const std::wstring& folder) { m_tempFolder = folder; }

// The value should be 0, 90, 180 or 270: DrawRaster turns the page by any angle, but
// TransformImageLayout maps rectangles only for the quarter turns.
void CXpdfImageOutputDev::SetPageImageRotation(int degrees) { m_rotation = degrees; }

std::string CXpdfImageOutputDev::NextTempName(int page) {
    // The renderer keeps its own generator, seeded 0, so the names repeat for
    // every renderer without touching the process's generator.
    char name[64];
    // Each call advances m_randomState, so two files for the same page normally get different
    // names. The name is appended to the folder as it is, so m_tempFolder must end with a
    // separator.
    std::snprintf(name, sizeof(name), "%d%d.tmp", rand_r(&m_randomState), page);
    return WideToUtf8(m_tempFolder) + name;
}

// The result points into m_pageImage and stays the property of this object. The next call that
// goes through Render draws over it, so a caller that needs the pixels longer must copy them.
const nsPlatform::CRgbBitmap* CXpdfImageOutputDev::RenderPageImage(int page, int dpi) {
    return Render(page, PixelsPerPoint(dpi)) ? m_pageImage.get() : nullptr;
}

bool CXpdfImageOutputDev::Render(int page, double pixelsPerPoint, double maxPixels) {
    if (!m_pageImage) m_pageImage.reset(new nsPlatform::CRgbBitmap());
    return m_document && m_document->RenderPage(page, pixelsPerPoint, *m_pageImage, maxPixels);
}

bool CXpdfImageOutputDev::WriteTiff(const nsPlatform::CRgbBitmap& bitmap, const std::string& path) {
    std::vector<unsigned char> bytes;
    if (!nsPlatform::EncodeBitmap(bitmap, nsPlatform::ifTiff, 0, bytes)) return false;
    return nsImages::WriteReplacing(path, bytes.data(), bytes.size());
}

// After a failed rendering width and height keep their old values. They are already set when only
// the writing of the file fails, so the return value has to be checked first.
bool CXpdfImageOutputDev::RenderToTiff(int page, double dpi, const std::string& path, int& width, int& height) {
    if (!Render(page, PixelsPerPoint(dpi))) return false;
    width = m_pageImage->width;
    height = m_pageImage->height;
    return WriteTiff(*m_pageImage, path);
}

std::wstring CXpdfImageOutputDev::Read(int page, int dpi, int& width, int& height,
                                       const std::vector<CGrid*>* areas) {
    const std::string name = NextTempName(page);
    if (!RenderToTiff(page, dpi, name, width, height)) return std::wstring();
    return Utf8ToWide(name);
}

std::wstring CXpdfImageOutputDev::GetCoverImage(int page, int& width, int& height) {
    width = 0;
    height = 0;
    // The cover goes through the same m_pageImage as the page images, so a bitmap obtained earlier
    // from RenderPageImage is overwritten here.
    if (!Render(page, kCoverPixelsPerPoint, nsPlatform::kMaxCoverPixels)) return std::wstring();
    return WriteCoverImage(*m_pageImage, width, height);
}

// Draws into the caller's bitmap from an already open document and touches neither m_document nor
// m_pageImage. WriteCoverImage can then store the result as a separate step.
bool CXpdfImageOutputDev::RenderCover(fz_context* ctx, fz_document* doc, int page, nsPlatform::CRgbBitmap& cover,
                                      const std::string& name) {
    return nsPlatform::RenderDocumentPage(ctx, doc, page, kCoverPixelsPerPoint, cover,
                                          nsPlatform::kMaxCoverPixels, name);
}

std::wstring CXpdfImageOutputDev::WriteCoverImage(const nsPlatform::CRgbBitmap& cover, int& width, int& height) {
    width = 0;
    height = 0;
    if (cover.width <= 0 || cover.height <= 0) return std::wstring();
    const std::string folder = WideToUtf8(GetTemporaryFolder());
    if (folder.empty()) return std::wstring();
    std::string templ = folder + "/cover-XXXXXX.tiff";
    // The 5 is the length of ".tiff", which mkstemps leaves alone while it fills in the X
    // characters before it. The call also creates the file, so the name is unique in the folder;
    // the descriptor is not needed, because WriteTiff opens the path anew.
    const int fd = ::mkstemps(&templ[0], 5);
    if (fd < 0) return std::wstring();
    ::close(fd);
    // If encoding fails, WriteReplacing is never reached and the empty file from mkstemps is still
    // there, so it is removed here. Width and height stay 0 in that case.
    if (!WriteTiff(cover, templ)) {
        ::unlink(templ.c_str());
        return std::wstring();
    }
    width = cover.width;
    height = cover.height;
    return Utf8ToWide(templ);
}

bool CXpdfImageOutputDev::ImageFileToJpeg(const std::wstring& path, std::string& jpeg) {
    jpeg.clear();
    nsPlatform::CRgbBitmap bitmap;
    if (path.empty() || !nsPlatform::DecodeBitmapFile(WideToUtf8(path), bitmap)) return false;
    CImage image;
    image.m_width = static_cast<float>(bitmap.width);
    image.m_height = static_cast<float>(bitmap.height);
    image.m_dataSize = static_cast<long>(bitmap.pixels.size());
    // The pixels are copied into a buffer of the image's own because transformImage replaces
    // m_pData by the JPEG bytes. Afterwards m_dataSize is the length of the JPEG, no longer that
    // of the pixels.
    image.m_pData = new unsigned char[bitmap.pixels.size()];
    std::memcpy(image.m_pData, bitmap.pixels.data(), bitmap.pixels.size());
    CJPEGFilter filter;
    if (!filter.transformImage(&image)) return false;
    jpeg.assign(reinterpret_cast<const char*>(image.m_pData), static_cast<size_t>(image.m_dataSize));
    return true;
}

// Maps a rectangle in points from the upright page to the page turned by rotation. On a 600 x 800
// page, position (100, 50) with size 200 x 100 has the corners (100, 50) and (300, 150). At 90
// degrees these become (750, 100) and (650, 300), so the result is x 650 to 750 and y 100 to 300.
void CXpdfImageOutputDev::TransformImageLayout(const CLayout& page, int rotation, CLayout rect, int& x0, int& y0,
                                               int& x1, int& y1) {
    const int left = Truncate(rect.pos.x);
    const int top = Truncate(rect.pos.y);
    const int right = Truncate(rect.pos.x + rect.siz.sx);
    const int bottom = Truncate(rect.pos.y + rect.siz.sy);
    const float W = page.siz.sx;
    const float H = page.siz.sy;
    float ax = left, ay = top, bx = right, by = bottom;
    switch (rotation) {
        case 90: ax = H - top; ay = left; bx = H - bottom; by = right; break;
        case 180: ax = W - left; ay = H - top; bx = W - right; by = H - bottom; break;
        case 270: ax = top; ay = W - left; bx = bottom; by = W - right; break;
        default: break;
    }
    // Turning can swap which corner is left or upper, as 750 and 650 in the example, so the
    // corners are put in order again.
    x0 = Truncate(std::fmin(ax, bx));
    y0 = Truncate(std::fmin(ay, by));
    x1 = Truncate(std::fmax(ax, bx));
    y1 = Truncate(std::fmax(ay, by));
}

std::wstring CXpdfImageOutputDev::Read(int page, double dpi, fz_context* ctx, fz_document* doc, int& width,
                                       int& height, CTextPage* target) {
    // Pages count from 1 here and from 0 in DrawRaster. The negated comparison also refuses a NaN
    // dpi.
    if (!ctx || !doc || page < 1 || !(dpi > 0)) return std::wstring();
    fz_rect bounds;
    // Recognition reads what was drawn: a path too heavy for the page's time
    // is drawn coarser, or left out and named on standard error.
    nsPlatform::CDrawBudget budget;
    budget.Name(m_name, page, "raster read for text recognition");
    nsPlatform::CPageWork work;
    work.Name(m_name, page, "raster read for text recognition");
    fz_pixmap* pixmap = DrawRaster(ctx, doc, page - 1, static_cast<float>(dpi / 72), static_cast<float>(m_rotation),
                                   &bounds, &budget, &work);
    // Reported before the null check, so that paths simplified or left out are named even when no
    // raster came back.
    budget.Report();
    if (!pixmap) return std::wstring();

    // The raster drops the pixmap's alpha (there is none: it was made opaque).
    const int w = fz_pixmap_width(ctx, pixmap);
    const int h = fz_pixmap_height(ctx, pixmap);
    const int n = fz_pixmap_components(ctx, pixmap);
    const ptrdiff_t stride = fz_pixmap_stride(ctx, pixmap);
    const unsigned char* samples = fz_pixmap_samples(ctx, pixmap);
    CImage raster;
    raster.m_dataSize = static_cast<long>(w) * h * 3;
    raster.m_pData = new unsigned char[raster.m_dataSize];
    for (int y = 0; y < h; ++y) {
        // Rows are found by the pixmap's stride, which may be larger than width times components,
        // while the copy is packed at exactly 3 bytes per pixel as subImage and transformImage
        // expect.
        const unsigned char* src = samples + stride * y;
        unsigned char* dst = raster.m_pData + static_cast<size_t>(w) * 3 * y;
        for (int x = 0; x < w; ++x, src += n, dst += 3) std::memcpy(dst, src, 3);
    }
    fz_drop_pixmap(ctx, pixmap);
    raster.m_width = static_cast<float>(w);
    raster.m_height = static_cast<float>(h);
    raster.m_layout.siz.sx = static_cast<float>(w);
    raster.m_layout.siz.sy = static_cast<float>(h);
    // Set as soon as the raster exists, so a later failure returns an empty path with the size
    // already filled in.
    width = w;
    height = h;

    // The size of the page before rotation, in points: TransformImageLayout does the turning
    // itself and needs the unturned width and height.
    CLayout pageRect;
    pageRect.siz.sx = bounds.x1 - bounds.x0;
    pageRect.siz.sy = bounds.y1 - bounds.y0;
    if (target) {
        // Cut every user image area out first: blanking comes after, so no
        // area loses pixels to the blanking of another.
        for (const CGrid* area : target->m_vecImageGrids) {
            int x0, y0, x1, y1;
            TransformImageLayout(pageRect, m_rotation, area->m_layout, x0, y0, x1, y1);
            CLayout mapped;
            mapped.pos.x = static_cast<float>(x0);
            mapped.pos.y = static_cast<float>(y0);
            mapped.siz.sx = static_cast<float>(x1 - x0);
            mapped.siz.sy = static_cast<float>(y1 - y0);
            CImage* image = new CImage;
            image->m_layout = mapped;
            CJPEGFilter filter;
            filter.subImage(&raster, image, static_cast<float>(dpi));
            // subImage clips the layout to the raster, so the full mapped rectangle is put back.
            // The image thus keeps its place in points on the turned page.
            image->m_layout = mapped;
            target->m_lstImages.push_back(image);
        }
        const float scale = static_cast<float>(dpi / 72);
        for (const CGrid* area : target->m_vecImageGrids) {
            int x0, y0, x1, y1;
            TransformImageLayout(pageRect, m_rotation, area->m_layout, x0, y0, x1, y1);
            // From points to pixels: at 144 dpi the scale is 2, so x 650 to 750 becomes columns
            // 1300 to 1500. A start below 1 point is moved to the edge, which also removes
            // negative values.
            int left = x0 < 1 ? 0 : Truncate(x0 * scale);
            int top = y0 < 1 ? 0 : Truncate(y0 * scale);
            int right = Truncate(x1 * scale);
            int bottom = Truncate(y1 * scale);
            // Together with the lower bounds above, these limits keep the fill inside the raster.
            // An area wholly outside leaves left >= right or top >= bottom, and nothing is
            // written.
            if (right > w) right = w;
            if (bottom > h) bottom = h;
            for (int y = top; y < bottom; ++y) {
                if (left < right)
                    std::memset(raster.m_pData + (static_cast<size_t>(w) * y + left) * 3, 1,
                                static_cast<size_t>(right - left) * 3);
            }
        }
    }

    const std::string name = NextTempName(page);
    CJPEGFilter filter;
    // A refused name would make the encoder work in memory only, and there would be no file whose
    // path could be returned.
    if (!filter.setTempFilePathName(name.c_str(), static_cast<int>(name.size()))) return std::wstring();
    // The encoder falls back to memory when the file cannot be made; the
    // recogniser needs the file.
    if (!filter.transformImage(&raster) || ::access(name.c_str(), F_OK) != 0) return std::wstring();
    return Utf8ToWide(name);
}
