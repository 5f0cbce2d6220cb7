// The page capture: runs one page of an open document once through the
// capture devices and hands back what they recorded.
//
// One pass feeds everything: a run device numbers every fill and stroke in
// painting order as the interpreter produces them, passes the text to the
// text capture (page points, identity transform) and every operation to the
// draw capture (capture raster pixels, scaled by render dpi / 72), which
// records shapes and image areas and paints the capture raster.
//
// Process-wide state (CaptureRecords.h): the capture sets g_render_dpi and
// g_drawText from the options (g_render_dpi lower for huge pages, see
// kMaxRasterPixels), advances g_graphicSeqNum and resets
// g_currTextSeqNum. Only one capture may run at a time in the process.
//
// Typical use by the page reader:
//
//     nsCapture::CDocumentCapture capture(ctx, doc);   // once per opened document
//     nsCapture::CPageCaptureResult result(ctx);
//     if (capture.CapturePage(pageIndex, nsCapture::CCaptureOptions(), result) == 0) {
//         // result.text_page: blocks, lines, spans (words) with styles
//         // result.TakeGraphics(), result.TakeImages(): shape and image records
//         // result.Raster(): the capture raster (device RGB, glyphs left out)
//     }
#pragma once

#include "PdfLib/Capture/CaptureFonts.h"
#include "PdfLib/Capture/CaptureRecords.h"
#include "PdfLib/Capture/CaptureText.h"
#include "Platform/DrawBudget.h"
#include "Platform/PageRaster.h"

#include <memory>
#include <string>

extern "C" {
#include <mupdf/fitz.h>
#include <mupdf/pdf.h>
}

namespace nsCapture {

class CDeferredPaint;

// The largest capture raster, in pixels (192 MB of RGB), as for every picture
// of a page (Platform/PageRaster.h; a page larger than a PDF page can be gets
// less). A page whose raster at the asked resolution would be larger is
// captured at the highest resolution that fits; g_render_dpi then holds that
// resolution, and image areas are in pixels at it.
constexpr double kMaxRasterPixels = nsPlatform::kMaxPagePixels;

struct CCaptureOptions {
    // Resolution of the capture raster (g_render_dpi): 120 for page reads,
    // 72 for the preview's recognition.
    float renderDpi = 120.0f;
    // g_drawText: 0 = capture mode (shapes and image areas are recorded and
    // glyphs are left out of the raster); 1 = draw-text mode (the raster
    // shows everything, nothing is recorded).
    int drawText = 0;
    // Run the text capture.
    bool captureText = true;
    // Run the draw capture: shape and image records and the capture raster.
    bool renderRaster = true;
    // Hold path painting back until the raster is read (the raster comes out
    // the same either way; off paints every operation as it comes).
    bool holdPaint = true;
    // Give paths painting-order numbers. Turn off for a second rendering of
    // a page already captured, so the numbers of later pages do not move.
    bool numberPaths = true;
};

// Everything one page capture produced. Owns it all until taken; whatever is
// left is freed by the destructor. The context must outlive the result.
class CPageCaptureResult {
public:
    explicit CPageCaptureResult(fz_context* ctx) : m_ctx(ctx) {}
    ~CPageCaptureResult();
    CPageCaptureResult(const CPageCaptureResult&) = delete;
    CPageCaptureResult& operator=(const CPageCaptureResult&) = delete;

    // Frees everything and returns to the empty state.
    void Clear();

    // Chains of records in recording order. Caller owns the result (free
    // with fz_free_graphic_list / cd_free_image_list).
    fz_graphic* TakeGraphics();
    cd_image* TakeImages();
    // The capture raster, null when none was made. A page whose operations
    // never reached the raster has it made white here, on first ask, and
    // its held-back path painting done, so pages whose raster nobody reads
    // never clear or paint it.
    fz_pixmap* Raster();
    // The same, handed over: caller owns the result (fz_drop_pixmap).
    fz_pixmap* TakeRaster();

    fz_rect bounds = {0, 0, 0, 0};  // the page bounds in points (origin 0, 0)
    // The sheet is declared first so it outlives the page: spans point at styles.
    std::unique_ptr<fz_text_sheet> sheet;
    std::unique_ptr<fz_text_page_s> text_page;
    fz_graphic* graphic_list = nullptr;  // owns
    cd_image* image_list = nullptr;      // owns

private:
    friend class CDocumentCapture;
    fz_context* m_ctx;
    fz_pixmap* m_raster = nullptr;  // owns
    bool m_rasterBlank = false;     // m_raster's samples are not set yet: white
    // The page's path painting, held back until the raster is read (owns).
    CDeferredPaint* m_deferred = nullptr;
    // The work the raster's paths may take, spent by the capture's painting
    // and then by the held paint's.
    nsPlatform::CDrawBudget m_budget;
};

// Result codes of CapturePage.
enum ECaptureResult {
    kCaptureOk = 0,
    kCannotLoadPage = -1,   // no such page, or the page cannot be loaded
    kCannotRunPage = -2,    // the library raised an error while running the page
    kCaptureNoMemory = -3,  // devices or raster could not be created
    kCaptureStopped = -4,   // the job was cancelled while the page ran
};

// The capture of one open document. Construct it when the document has been
// opened: it resets the document's glyph-name decisions (bCheck, hex) and
// keeps the document's font facts until it is destroyed. Neither the context
// nor the document is owned; both must outlive this object.
class CDocumentCapture {
public:
    CDocumentCapture(fz_context* ctx, fz_document* doc);
    CDocumentCapture(const CDocumentCapture&) = delete;
    CDocumentCapture& operator=(const CDocumentCapture&) = delete;

    // Runs page `pageIndex` (0-based) once and fills `out` (cleared first).
    // Returns an ECaptureResult; on failure `out` is left empty.
    int CapturePage(int pageIndex, const CCaptureOptions& options, CPageCaptureResult& out);

    const CCaptureFontTable& Fonts() const { return m_fonts; }

    // The file (UTF-8 path) that standard error lines about its pages name.
    void SetSourceName(const std::string& name) { m_name = name; }

    // Whether a capture of this document has painted a raster: the context's
    // caches then hold pictures decoded at the capture's resolution, which a
    // later drawing at another size would take in place of its own decoding.
    bool HasDrawn() const { return m_drawn; }

private:
    fz_context* m_ctx;
    fz_document* m_doc;
    pdf_document* m_pdf;  // null for documents that are not PDF
    CCaptureFontTable m_fonts;
    bool m_drawn = false;
    std::string m_name;
};

}  // namespace nsCapture
