#include "PdfLib/Images/XpdfImageExtract.h"

#include <cstdio>
#include <cstring>

#include "Common/CommonFunction.h"
#include "PdfLib/Images/JPEGFilter.h"

using nsPDFData::CGrid;
using nsPDFData::CImage;
using nsPDFData::CTextPage;

namespace {

std::string NumberedName(const std::string& folder, int number) {
    char digits[16];
    std::snprintf(digits, sizeof(digits), "%d", number);
    return folder + digits;
}

// Names the image's file and cuts it. The file is listed only when the
// filter accepted its name and the picture was written. False when the
// image has no picture.
bool CutImage(CJPEGFilter& filter, const CRasterView& source, CImage* image, bool nameFiles, const std::string& folder,
              int& number, float dpi, std::list<std::string>& jpgFiles) {
    std::string name;
    if (nameFiles) {
        name = NumberedName(folder, number) + ".jpg";
        ++number;
        if (!filter.setTempFilePathName(name.c_str(), static_cast<int>(name.size()))) name.clear();
    } else {
        filter.setTempFilePathName("", 0);
    }
    const bool ok = filter.subImage(source, image, dpi);
    if (ok && !name.empty()) {
        image->m_filePath = name;
        jpgFiles.push_back(name);
    }
    return ok;
}

}  // namespace

bool MakeCropSource(fz_context* ctx, fz_pixmap* raster, CRasterView& source) {
    if (!ctx || !raster) return false;
    // Bytes per pixel, alpha included; the first three are red, green, blue.
    const int n = fz_pixmap_components(ctx, raster);
    if (fz_pixmap_colorants(ctx, raster) != 3 || n < 3) return false;
    const int width = fz_pixmap_width(ctx, raster);
    const int height = fz_pixmap_height(ctx, raster);
    const ptrdiff_t stride = fz_pixmap_stride(ctx, raster);
    const unsigned char* samples = fz_pixmap_samples(ctx, raster);
    if (width <= 0 || height <= 0 || !samples || stride < static_cast<ptrdiff_t>(width) * n) return false;
    // Each image copies its own rectangle; a whole-page copy first would
    // cost a page of fresh memory for every page with a picture.
    source.samples = samples;
    source.width = width;
    source.height = height;
    source.stride = static_cast<size_t>(stride);
    source.components = n;
    return true;
}

void DeleteImageFiles(std::list<std::string>& jpgFiles) {
    for (const std::string& name : jpgFiles) {
        std::wstring path;
        MultiBytesStringToWideString(name, path);
        deleteFile(path);
    }
    jpgFiles.clear();
}

void DivideImages(fz_context* ctx, fz_pixmap* raster, CTextPage* page, bool nameFiles,
                  const std::string& tempFolderUtf8, float dpi, std::list<std::string>& jpgFiles,
                  int& imageFileCount) {
    CRasterView source;
    const bool haveSource = MakeCropSource(ctx, raster, source);
    DeleteImageFiles(jpgFiles);
    imageFileCount = 0;
    if (!page) return;
    CJPEGFilter filter;
    int number = 1;
    for (auto it = page->m_lstImages.begin(); it != page->m_lstImages.end();) {
        CImage* image = *it;
        ++imageFileCount;
        if (haveSource && CutImage(filter, source, image, nameFiles, tempFolderUtf8, number, dpi, jpgFiles)) {
            ++it;
            continue;
        }
        // Nothing to show: an image off the page, or one that failed to encode.
        delete image;
        it = page->m_lstImages.erase(it);
    }
}

void DivideImagesWithText(fz_context* ctx, fz_pixmap* rasterWithText, CTextPage* page, bool nameFiles,
                          const std::string& tempFolderUtf8, float dpi, std::list<std::string>& jpgFiles,
                          int& imageFileCount, int& graphicSeqNum) {
    if (!page) return;
    CRasterView source;
    const bool haveSource = MakeCropSource(ctx, rasterWithText, source);
    CJPEGFilter filter;
    int number = imageFileCount + 1;
    for (const CGrid* area : page->m_vecImageGrids) {
        CImage* image = new CImage;
        image->m_layout = area->m_layout;
        image->m_width = area->m_layout.siz.sx;
        image->m_height = area->m_layout.siz.sy;
        image->m_seqNum = graphicSeqNum++;
        if (haveSource && CutImage(filter, source, image, nameFiles, tempFolderUtf8, number, dpi, jpgFiles)) {
            page->m_lstImages.push_back(image);
        } else {
            delete image;
        }
    }
}
