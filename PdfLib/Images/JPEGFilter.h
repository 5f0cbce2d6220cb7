#pragma once
// Cuts image rectangles out of a page raster and encodes them as JPEG. The
// writers store every picture as JPEG bytes, so this is the one place where
// pixels become a picture file.

#include <cstddef>

#include "Common/BaseData.h"

// A page raster as the renderer holds it: rows top to bottom, stride bytes
// apart, components bytes per pixel of which the first three are red, green
// and blue (a fourth is alpha). Borrowed, not owned.
struct CRasterView {
    const unsigned char* samples = nullptr;
    int width = 0;
    int height = 0;
    size_t stride = 0;
    int components = 3;
};

class CJPEGFilter {
public:
    CJPEGFilter();

    // Makes the following encodings also write the JPEG file at path (length
    // bytes, UTF-8). A path of 512 bytes or more is refused and the path stays
    // empty, so later encodings go to memory only.
    bool setTempFilePathName(const char* path, int length);

    // Cuts image's rectangle (page points, scaled by dpi / 72) out of raster,
    // whose m_pData holds 3 bytes per pixel, rows top to bottom, and whose
    // m_layout size is its pixel width and height. The image's rectangle is
    // clipped to the raster and its pixels encoded in place. False when
    // nothing could be cut or the encoding failed.
    bool subImage(const nsPDFData::CImage* raster, nsPDFData::CImage* image, float dpi);
    // The same cut straight from a renderer's raster, which is then never
    // copied whole: only the image's rectangle is.
    bool subImage(const CRasterView& raster, nsPDFData::CImage* image, float dpi);

    // Replaces image's RGB pixels (m_width × m_height × 3 bytes) by the bytes
    // of a JPEG file. On failure the image keeps its pixels and the library's
    // message stands in lastError().
    bool transformImage(nsPDFData::CImage* image);

    const char* lastError() const { return m_errorText; }

private:
    char m_filePath[512];
    char m_errorText[512];
};
