#pragma once
// The platform's page renderer and image encoder: renders PDF pages into
// 8-bit RGB bitmaps and writes bitmaps as image files. On this platform MuPDF
// draws the pages, through a library context of the renderer's own, and
// Leptonica encodes the files.

#include <string>
#include <vector>

struct fz_context;
struct fz_document;
struct Pix;

namespace nsPlatform {

// An 8-bit RGB picture: 3 bytes per pixel, rows top to bottom, no padding.
struct CRgbBitmap {
    int width = 0;
    int height = 0;
    std::vector<unsigned char> pixels;
    // The resolution the page was drawn at, in dots per inch (a page drawn
    // coarser than asked says so); 0 when it is not a drawn page.
    double dotsPerInch = 0;
};

class CPdfRenderDocument {
public:
    // Opens the file (UTF-8 path) and unlocks it with password when that is
    // not empty. A file that cannot be opened gives a document of no pages.
    CPdfRenderDocument(const std::string& path, const std::string& password);
    ~CPdfRenderDocument();
    CPdfRenderDocument(const CPdfRenderDocument&) = delete;
    CPdfRenderDocument& operator=(const CPdfRenderDocument&) = delete;

    int GetPageCount() const { return m_pageCount; }

    // Renders the 1-based page's crop box, turned by the page's own rotation,
    // onto white at pixelsPerPoint. The picture is the scaled box's width and
    // height plus 0.5, truncated. A picture of more pixels than the page's
    // budget (PageRaster.h) is drawn at the resolution that fits instead,
    // with a line on standard error saying so. False when there is no such
    // page or it cannot be drawn. maxPixels, when above 0, is a lower budget
    // of the caller's (a thumbnail's).
    // out's storage is reused: render page after page into one bitmap.
    bool RenderPage(int page, double pixelsPerPoint, CRgbBitmap& out, double maxPixels = 0);

    // The 1-based page's crop box in its unrotated user space (y up), and
    // its own rotation (0, 90, 180 or 270). False when there is no such page.
    bool GetPageBox(int page, double& x0, double& y0, double& width, double& height, int& rotation);

    // Renders the 1-based page as RenderPage does, but turned by `displayed`
    // degrees clockwise from its unrotated box instead of by its own
    // rotation.
    bool RenderPageTurned(int page, double pixelsPerPoint, int displayed, CRgbBitmap& out);

private:
    bool Render(int page, double pixelsPerPoint, const int* displayed, double maxPixels, CRgbBitmap& out);

    std::string m_path;  // for the standard error lines
    fz_context* m_ctx = nullptr;
    fz_document* m_doc = nullptr;
    int m_pageCount = 0;
};

// Renders the 1-based page of a document the caller has open in its own
// context, as CPdfRenderDocument::RenderPage does: the same drawing, without
// opening the file a second time and loading its fonts again. The library
// caches of the context (fonts, decoded images) serve and keep what this
// drawing uses. Not to be called while another call runs in that context.
// name is the file's (UTF-8), for standard error lines.
bool RenderDocumentPage(fz_context* ctx, fz_document* doc, int page, double pixelsPerPoint, CRgbBitmap& out,
                        double maxPixels = 0, const std::string& name = std::string());

// Output formats of the encoder.
enum EImageFormat {
    ifPng = 1,
    ifJpeg = 2,
    ifGif = 3,
    ifBmp = 4,
    ifTiff = 5,
};

// Encodes the bitmap in memory: TIFF uncompressed, JPEG at quality (1..100).
// False when the encoder fails.
bool EncodeBitmap(const CRgbBitmap& bitmap, EImageFormat format, int quality, std::vector<unsigned char>& bytes);

// The bitmap as a 32-bit Leptonica picture of 3 samples a pixel, for the
// encoders that need one. Caller owns the result (pixDestroy); null when the
// bitmap is empty or memory runs out.
Pix* BitmapToPix(const CRgbBitmap& bitmap);

// Decodes an image file (any format the encoder writes) into RGB. False when
// it cannot be read.
bool DecodeBitmapFile(const std::string& path, CRgbBitmap& out);

}  // namespace nsPlatform
