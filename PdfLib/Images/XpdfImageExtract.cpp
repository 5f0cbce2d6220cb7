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
bool CutImage(CJPEGFilter& filter, const CImage& source, CImage* image, bool nameFiles, const std::string& folder,
              int& number, float dpi, std::list<std::string>& jpgFiles) {
    std::string name;
    if (nameFiles) {
        name = NumberedName(folder, number) + ".jpg";
        ++number;
        if (!filter.setTempFilePathName(name.c_str(), static_cast<int>(name.size()))) name.clear();
    } else {
        filter.setTempFilePathName("", 0);
    }
    const bool ok = filter.subImage(&source, image, dpi);
    if (ok && !name.empty()) {
        image->m_filePath = name;
        jpgFiles.push_back(name);
    }
    return ok;
}

}  // namespace

bool MakeCropSource(fz_context* ctx, fz_pixmap* raster, CImage& source) {
    if (!ctx || !raster) return false;
    // Bytes per pixel, alpha included; the first three are red, green, blue.
    const int n = fz_pixmap_components(ctx, raster);
    if (fz_pixmap_colorants(ctx, raster) != 3 || n < 3) return false;
    const int width = fz_pixmap_width(ctx, raster);
    const int height = fz_pixmap_height(ctx, raster);
    const ptrdiff_t stride = fz_pixmap_stride(ctx, raster);
    const unsigned char* samples = fz_pixmap_samples(ctx, raster);
    if (width <= 0 || height <= 0 || !samples) return false;
    delete[] source.m_pData;
    source.m_dataSize = static_cast<long>(width) * height * 3;
    source.m_pData = new unsigned char[source.m_dataSize];
    for (int y = 0; y < height; ++y) {
        const unsigned char* src = samples + stride * y;
        unsigned char* dst = source.m_pData + static_cast<size_t>(width) * 3 * y;
        for (int x = 0; x < width; ++x, src += n, dst += 3) std::memcpy(dst, src, 3);
    }
    source.m_width = static_cast<float>(width);
    source.m_height = static_cast<float>(height);
    source.m_layout.siz.sx = static_cast<float>(width);
    source.m_layout.siz.sy = static_cast<float>(height);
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
    CImage source;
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
    CImage source;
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
