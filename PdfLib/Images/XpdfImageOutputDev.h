#pragma once
// Whole pages as pictures: image output and the document cover through the
// platform renderer (TIFF files), and the 288-dpi raster that recognition
// reads (a JPEG file), drawn with the engine's own library context.

#include <memory>
#include <string>
#include <vector>

#include "Common/BaseData.h"

struct fz_context;
struct fz_document;

namespace nsPlatform {
class CPdfRenderDocument;
struct CRgbBitmap;
}

class CXpdfImageOutputDev {
public:
    // Opens path with password for the platform renderer; the password is
    // used to unlock the file and kept nowhere. The temporary-name sequence
    // starts over with every renderer.
    CXpdfImageOutputDev(const std::wstring& path, const std::string& password);
    ~CXpdfImageOutputDev();
    CXpdfImageOutputDev(const CXpdfImageOutputDev&) = delete;
    CXpdfImageOutputDev& operator=(const CXpdfImageOutputDev&) = delete;

    int GetPageCount();
    // folder ends with a path separator; names are appended to it directly.
    void SetTempFilePath(const std::wstring& folder);
    void SetPageImageRotation(int degrees);

    // Image output: the 1-based page at dpi dots per inch (dpi / 72 pixels
    // per point) as a TIFF file "%d%d.tmp" in the temporary folder. Returns
    // the path, or empty.
    std::wstring Read(int page, int dpi, int& width, int& height, const std::vector<nsPDFData::CGrid*>* areas);

    // Image output without the TIFF file: the page drawn at dpi dots per inch
    // into the renderer's one page bitmap, which every call reuses.
    // The bitmap stays the renderer's and holds the page until the next call;
    // null when the page cannot be drawn.
    const nsPlatform::CRgbBitmap* RenderPageImage(int page, int dpi);

    // The cover: the page at 0.0075 pixels per point as a TIFF file with a
    // unique name in the process's temporary folder. Returns the path, or empty.
    std::wstring GetCoverImage(int page, int& width, int& height);

    // The same cover in two steps, drawn from a document the engine has open
    // in its own context rather than by a renderer of its own (which opens
    // the file again and loads every font of the page a second time).
    // RenderCover draws the picture into cover (false when the page cannot
    // be drawn); WriteCoverImage writes a drawn cover as GetCoverImage does
    // and returns the path, or empty.
    // name is the file's (UTF-8), for standard error lines.
    static bool RenderCover(fz_context* ctx, fz_document* doc, int page, nsPlatform::CRgbBitmap& cover,
                            const std::string& name = std::string());
    static std::wstring WriteCoverImage(const nsPlatform::CRgbBitmap& cover, int& width, int& height);

    // The recognition raster: the page drawn with its text at dpi (which may
    // be fractional) and the page-image rotation, saved as JPEG "%d%d.tmp".
    // Every user image area of target is first cut out as an image of
    // target, then blanked. Returns the path, or empty when the page cannot
    // be drawn.
    std::wstring Read(int page, double dpi, fz_context* ctx, fz_document* doc, int& width, int& height,
                      nsPDFData::CTextPage* target);

    // The picture of an image file (the cover's TIFF) as JPEG bytes, for the
    // package thumbnails, which are JPEG parts. False when the file cannot be
    // read or encoded.
    static bool ImageFileToJpeg(const std::wstring& path, std::string& jpeg);

    // Maps rect of the unrotated page into a raster rendered with rotation.
    static void TransformImageLayout(const nsPDFData::CLayout& page, int rotation, nsPDFData::CLayout rect, int& x0,
                                     int& y0, int& x1, int& y1);

private:
    // Draws the page at pixelsPerPoint into m_pageImage, within maxPixels
    // when above 0.
    bool Render(int page, double pixelsPerPoint, double maxPixels = 0);
    // The bitmap as a TIFF file at path.
    static bool WriteTiff(const nsPlatform::CRgbBitmap& bitmap, const std::string& path);
    // At dpi dots per inch; writes the TIFF to path.
    bool RenderToTiff(int page, double dpi, const std::string& path, int& width, int& height);
    std::string NextTempName(int page);

    std::unique_ptr<nsPlatform::CPdfRenderDocument> m_document;
    std::string m_name;  // the file's UTF-8 path, for standard error lines
    std::unique_ptr<nsPlatform::CRgbBitmap> m_pageImage;  // the page drawn last; owns
    std::wstring m_tempFolder;
    int m_rotation = 0;
    unsigned int m_randomState = 0;
};
