#include "PdfLib/Images/JPEGFilter.h"

#include <csetjmp>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include <jpeglib.h>
#include <jerror.h>
#include <unistd.h>

#include "PdfLib/Images/SafeFile.h"

using nsPDFData::CImage;

namespace {

const size_t kBufferSize = 4096;
const size_t kMinimumCopy = 10240;

// The compressor's destination: the library fills buffer; every full buffer,
// and the remainder at the end, goes to the file (when there is one) and to a
// growing in-memory copy. Plain C storage only, because a library error
// leaves the compressor by longjmp.
struct CxFileJpg {
    jpeg_destination_mgr pub;  // first, so the library's pointer is ours
    JOCTET buffer[kBufferSize];
    FILE* file;
    unsigned char* copy;
    size_t length;
    size_t capacity;
};

struct CJpegError {
    jpeg_error_mgr pub;  // first, for the same reason
    jmp_buf jump;
    char* text;  // the filter's 512-byte error buffer
};

void ErrorExit(j_common_ptr cinfo) {
    CJpegError* error = reinterpret_cast<CJpegError*>(cinfo->err);
    // Library messages are at most JMSG_LENGTH_MAX (200) bytes long.
    (*cinfo->err->format_message)(cinfo, error->text);
    std::longjmp(error->jump, 1);
}

// Warnings would go to standard error; an encoding that goes on needs none.
void OutputMessage(j_common_ptr) {}

bool Flush(CxFileJpg* dest, size_t count) {
    if (count == 0) return true;
    if (dest->file && std::fwrite(dest->buffer, 1, count, dest->file) != count) return false;
    if (dest->length + count > dest->capacity) {
        size_t capacity = dest->capacity * 2;
        while (capacity < dest->length + count) capacity *= 2;
        unsigned char* grown = static_cast<unsigned char*>(std::realloc(dest->copy, capacity));
        if (!grown) return false;
        dest->copy = grown;
        dest->capacity = capacity;
    }
    std::memcpy(dest->copy + dest->length, dest->buffer, count);
    dest->length += count;
    return true;
}

void InitDestination(j_compress_ptr cinfo) {
    CxFileJpg* dest = reinterpret_cast<CxFileJpg*>(cinfo->dest);
    dest->pub.next_output_byte = dest->buffer;
    dest->pub.free_in_buffer = kBufferSize;
}

boolean EmptyOutputBuffer(j_compress_ptr cinfo) {
    CxFileJpg* dest = reinterpret_cast<CxFileJpg*>(cinfo->dest);
    if (!Flush(dest, kBufferSize)) ERREXIT(cinfo, JERR_FILE_WRITE);
    dest->pub.next_output_byte = dest->buffer;
    dest->pub.free_in_buffer = kBufferSize;
    return TRUE;
}

void TermDestination(j_compress_ptr cinfo) {
    CxFileJpg* dest = reinterpret_cast<CxFileJpg*>(cinfo->dest);
    if (!Flush(dest, kBufferSize - dest->pub.free_in_buffer)) ERREXIT(cinfo, JERR_FILE_WRITE);
    // Buffered bytes that cannot reach the disk are a failed write too.
    if (dest->file && std::fflush(dest->file) != 0) ERREXIT(cinfo, JERR_FILE_WRITE);
}

// Runs the compressor over the rows of pixels. Only plain values live in this
// setjmp scope; the caller owns every resource.
bool Compress(const unsigned char* pixels, int width, int height, CxFileJpg* dest, char* errorText) {
    jpeg_compress_struct cinfo;
    std::memset(&cinfo, 0, sizeof(cinfo));
    CJpegError error;
    cinfo.err = jpeg_std_error(&error.pub);
    error.pub.error_exit = ErrorExit;
    error.pub.output_message = OutputMessage;
    error.text = errorText;
    if (setjmp(error.jump)) {
        jpeg_destroy_compress(&cinfo);
        return false;
    }
    jpeg_create_compress(&cinfo);
    dest->pub.init_destination = InitDestination;
    dest->pub.empty_output_buffer = EmptyOutputBuffer;
    dest->pub.term_destination = TermDestination;
    cinfo.dest = &dest->pub;

    cinfo.image_width = static_cast<JDIMENSION>(width);
    cinfo.image_height = static_cast<JDIMENSION>(height);
    cinfo.input_components = 3;
    cinfo.in_color_space = JCS_RGB;
    // The defaults write a JFIF header with density unit 0 and ratio 1:1, so
    // the file states no resolution: the recogniser must not take one from it.
    jpeg_set_defaults(&cinfo);
    jpeg_set_quality(&cinfo, 100, TRUE);
    jpeg_start_compress(&cinfo, TRUE);
    const size_t stride = static_cast<size_t>(width) * 3;
    while (cinfo.next_scanline < cinfo.image_height) {
        JSAMPROW row = const_cast<JSAMPROW>(pixels + stride * cinfo.next_scanline);
        jpeg_write_scanlines(&cinfo, &row, 1);
    }
    jpeg_finish_compress(&cinfo);
    jpeg_destroy_compress(&cinfo);
    return true;
}

// Converts a pixel coordinate to int, saturating far outside any raster.
int ClampToInt(double value) {
    if (std::isnan(value)) return 0;
    if (value > 1e9) return 1000000000;
    if (value < -1e9) return -1000000000;
    return static_cast<int>(value);
}

}  // namespace

CJPEGFilter::CJPEGFilter() {
    std::memset(m_filePath, 0, sizeof(m_filePath));
    std::memset(m_errorText, 0, sizeof(m_errorText));
}

bool CJPEGFilter::setTempFilePathName(const char* path, int length) {
    std::memset(m_filePath, 0, sizeof(m_filePath));
    if (!path || length < 0 || length >= static_cast<int>(sizeof(m_filePath))) return false;
    std::memcpy(m_filePath, path, static_cast<size_t>(length));
    return true;
}

bool CJPEGFilter::subImage(const CImage* raster, CImage* image, float dpi) {
    if (!raster || !raster->m_pData || !image) return false;
    CRasterView view;
    view.samples = raster->m_pData;
    view.width = ClampToInt(raster->m_layout.siz.sx);
    view.height = ClampToInt(raster->m_layout.siz.sy);
    if (view.width <= 0 || view.height <= 0) return false;
    view.stride = static_cast<size_t>(view.width) * 3;
    // A raster shorter than its stated size would be read past its end.
    if (raster->m_dataSize < 0 || static_cast<size_t>(raster->m_dataSize) < view.stride * view.height) return false;
    return subImage(view, image, dpi);
}

bool CJPEGFilter::subImage(const CRasterView& raster, CImage* image, float dpi) {
    if (!raster.samples || !image || raster.components < 3) return false;
    const int rasterWidth = raster.width;
    const int rasterHeight = raster.height;
    if (rasterWidth <= 0 || rasterHeight <= 0) return false;
    const size_t components = static_cast<size_t>(raster.components);
    if (raster.stride < static_cast<size_t>(rasterWidth) * components) return false;

    const float scale = dpi / 72.0f;
    const nsPDFData::CLayout& rect = image->m_layout;
    int left = ClampToInt(rect.pos.x * scale);
    int top = ClampToInt(rect.pos.y * scale);
    int right = ClampToInt(std::ceil((rect.pos.x + rect.siz.sx) * scale));
    int bottom = ClampToInt(std::ceil((rect.pos.y + rect.siz.sy) * scale));
    if (left < 0) left = 0;
    if (top < 0) top = 0;
    if (right > rasterWidth) right = rasterWidth;
    if (bottom > rasterHeight) bottom = rasterHeight;
    const int width = right - left;
    const int height = bottom - top;
    if (width <= 0 || height <= 0) return false;

    const size_t rowBytes = static_cast<size_t>(width) * 3;
    const size_t size = rowBytes * height;
    unsigned char* pixels = new unsigned char[size];
    for (int row = 0; row < height; ++row) {
        const unsigned char* src = raster.samples + raster.stride * (top + row) + static_cast<size_t>(left) * components;
        unsigned char* dst = pixels + rowBytes * row;
        if (components == 3) {
            std::memcpy(dst, src, rowBytes);
            continue;
        }
        for (int x = 0; x < width; ++x, src += components, dst += 3) std::memcpy(dst, src, 3);
    }
    delete[] image->m_pData;
    image->m_pData = pixels;
    image->m_dataSize = static_cast<long>(size);
    image->m_width = static_cast<float>(width);
    image->m_height = static_cast<float>(height);
    image->m_layout.pos.x = left / scale;
    image->m_layout.pos.y = top / scale;
    image->m_layout.siz.sx = width / scale;
    image->m_layout.siz.sy = height / scale;
    return transformImage(image);
}

bool CJPEGFilter::transformImage(CImage* image) {
    if (!image) return false;
    const int width = ClampToInt(image->m_width);
    const int height = ClampToInt(image->m_height);
    if (width > 0 && height > 0 &&
        (!image->m_pData || image->m_dataSize < 0 ||
         static_cast<size_t>(image->m_dataSize) / 3 / static_cast<size_t>(width) < static_cast<size_t>(height))) {
        std::snprintf(m_errorText, sizeof(m_errorText), "image data shorter than %d x %d pixels", width, height);
        return false;
    }

    const std::string path(m_filePath);
    FILE* file = path.empty() ? nullptr : nsImages::OpenReplacing(path);

    CxFileJpg* dest = static_cast<CxFileJpg*>(std::calloc(1, sizeof(CxFileJpg)));
    size_t capacity = image->m_dataSize > 0 ? static_cast<size_t>(image->m_dataSize) * 2 : 0;
    if (capacity < kMinimumCopy) capacity = kMinimumCopy;
    unsigned char* copy = dest ? static_cast<unsigned char*>(std::malloc(capacity)) : nullptr;
    bool ok = false;
    if (dest && copy) {
        dest->file = file;
        dest->copy = copy;
        dest->capacity = capacity;
        ok = Compress(image->m_pData, width, height, dest, m_errorText);
        copy = dest->copy;
    } else {
        std::snprintf(m_errorText, sizeof(m_errorText), "out of memory");
    }
    if (file) {
        if (std::fclose(file) != 0) ok = false;
        // A file cut short by a failed write is removed rather than left half-written.
        if (!ok) ::unlink(path.c_str());
    }
    if (ok) {
        unsigned char* bytes = new unsigned char[dest->length];
        std::memcpy(bytes, copy, dest->length);
        delete[] image->m_pData;
        image->m_pData = bytes;
        image->m_dataSize = static_cast<long>(dest->length);
    }
    std::free(copy);
    std::free(dest);
    return ok;
}
