#include "Platform/PageImageEncoder.h"

#include <algorithm>
#include <cerrno>
#include <cstdarg>
#include <csetjmp>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <mutex>
#include <string>

#include <jpeglib.h>
#include <leptonica/allheaders.h>
#include <png.h>
#include <sys/stat.h>
#include <tiffio.h>
#include <unistd.h>

#include "Common/CommonFunction.h"
#include "Common/JobStop.h"
#include "Platform/RenderPage.h"

using nsPlatform::CRgbBitmap;

namespace {

// Each file states the resolution its page was drawn at, so that an image
// program or a printer gives it the page's size. A bitmap that says none
// (0) gets no resolution stated.
bool StatesResolution(const CRgbBitmap& bitmap) {
    return bitmap.dotsPerInch > 0 && bitmap.dotsPerInch < 1e6;
}

// Dots per inch as whole dots per metre (PNG, BMP), rounded.
unsigned PixelsPerMetre(const CRgbBitmap& bitmap) {
    return StatesResolution(bitmap) ? static_cast<unsigned>(bitmap.dotsPerInch / 0.0254 + 0.5) : 0;
}

// Whole dots per inch (JPEG), rounded, at least 1.
unsigned WholeDotsPerInch(const CRgbBitmap& bitmap) {
    return std::max(1u, static_cast<unsigned>(bitmap.dotsPerInch + 0.5));
}

// Leptonica prints a line for every error it returns; the caller reports
// failures itself, so keep standard error for our own messages.
void QuietLeptonica() {
    static std::once_flag once;
    std::call_once(once, [] { setMsgSeverity(L_SEVERITY_NONE); });
}

// --- The output file ------------------------------------------------------

// Buffered writes to the output file, every write checked; the reason of
// the first failed one is kept for the caller.
struct FileSink {
    int fd = -1;
    int error = 0;
    size_t used = 0;
    unsigned char buffer[1 << 16];
};

bool Flush(FileSink& sink) {
    if (sink.error) return false;
    if (sink.used && !writeAllBytes(sink.fd, reinterpret_cast<const char*>(sink.buffer), sink.used)) {
        sink.error = errno ? errno : EIO;
        return false;
    }
    sink.used = 0;
    return true;
}

bool Put(FileSink& sink, const unsigned char* data, size_t size) {
    while (size > 0) {
        if (sink.used == sizeof(sink.buffer) && !Flush(sink)) return false;
        const size_t n = std::min(size, sizeof(sink.buffer) - sink.used);
        std::memcpy(sink.buffer + sink.used, data, n);
        sink.used += n;
        data += n;
        size -= n;
    }
    return !sink.error;
}

const unsigned char* Row(const CRgbBitmap& bitmap, int y) {
    return bitmap.pixels.data() + static_cast<size_t>(y) * bitmap.width * 3;
}

// --- PNG ------------------------------------------------------------------

// Error scopes of the PNG and JPEG libraries hold plain locals only and are
// left by returning; the library's structures are freed by the caller.

void PngWrite(png_structp png, png_bytep data, png_size_t size) {
    if (!Put(*static_cast<FileSink*>(png_get_io_ptr(png)), data, size)) png_error(png, "write failed");
}

void PngFlush(png_structp) {}

void PngError(png_structp png, png_const_charp) { png_longjmp(png, 1); }

void PngWarning(png_structp, png_const_charp) {}

// 8-bit RGB at the library's default compression and filters, as the
// pages have always been written.
bool WritePngRows(png_structp png, png_infop info, const CRgbBitmap& bitmap, FileSink& sink) {
    if (setjmp(png_jmpbuf(png))) return false;
    png_set_write_fn(png, &sink, PngWrite, PngFlush);
    png_set_IHDR(png, info, bitmap.width, bitmap.height, 8, PNG_COLOR_TYPE_RGB, PNG_INTERLACE_NONE,
                 PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
    // A resolution below half a dot per metre (a page larger than any paper,
    // drawn at what fits) has no whole number to say.
    if (PixelsPerMetre(bitmap) > 0)
        png_set_pHYs(png, info, PixelsPerMetre(bitmap), PixelsPerMetre(bitmap), PNG_RESOLUTION_METER);
    png_write_info(png, info);
    for (int y = 0; y < bitmap.height; ++y) {
        if (StopRequested()) return false;  // the job was cancelled
        png_write_row(png, Row(bitmap, y));
    }
    png_write_end(png, info);
    return true;
}

bool WritePng(const CRgbBitmap& bitmap, FileSink& sink) {
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, PngError, PngWarning);
    if (!png) return false;
    png_infop info = png_create_info_struct(png);
    const bool ok = info && WritePngRows(png, info, bitmap, sink);
    png_destroy_write_struct(&png, info ? &info : nullptr);
    return ok;
}

// --- JPEG -----------------------------------------------------------------

struct JpegError {
    jpeg_error_mgr manager;
    std::jmp_buf jump;
};

void JpegErrorExit(j_common_ptr info) { std::longjmp(reinterpret_cast<JpegError*>(info->err)->jump, 1); }

void JpegQuiet(j_common_ptr, int) {}

// The encoder writes into the sink's buffer itself.
struct JpegDestination {
    jpeg_destination_mgr manager;
    FileSink* sink;
};

void JpegInit(j_compress_ptr info) {
    JpegDestination* dest = reinterpret_cast<JpegDestination*>(info->dest);
    dest->manager.next_output_byte = dest->sink->buffer;
    dest->manager.free_in_buffer = sizeof(dest->sink->buffer);
}

boolean JpegEmpty(j_compress_ptr info) {
    JpegDestination* dest = reinterpret_cast<JpegDestination*>(info->dest);
    dest->sink->used = sizeof(dest->sink->buffer);
    if (!Flush(*dest->sink)) info->err->error_exit(reinterpret_cast<j_common_ptr>(info));
    JpegInit(info);
    return TRUE;
}

// The rest of the buffer is flushed by the caller, which can report it.
void JpegTerm(j_compress_ptr info) {
    JpegDestination* dest = reinterpret_cast<JpegDestination*>(info->dest);
    dest->sink->used = sizeof(dest->sink->buffer) - dest->manager.free_in_buffer;
}

// The library's defaults at the quality asked, with the stated resolution.
bool WriteJpegRows(jpeg_compress_struct& info, JpegError& error, const CRgbBitmap& bitmap, int quality) {
    if (setjmp(error.jump)) return false;
    info.image_width = static_cast<JDIMENSION>(bitmap.width);
    info.image_height = static_cast<JDIMENSION>(bitmap.height);
    info.input_components = 3;
    info.in_color_space = JCS_RGB;
    jpeg_set_defaults(&info);
    info.optimize_coding = FALSE;
    if (StatesResolution(bitmap)) {
        info.density_unit = 1;  // dots per inch
        info.X_density = static_cast<UINT16>(std::min(65535u, WholeDotsPerInch(bitmap)));
        info.Y_density = info.X_density;
    }
    jpeg_set_quality(&info, quality, TRUE);
    jpeg_start_compress(&info, TRUE);
    for (int y = 0; y < bitmap.height; ++y) {
        if (StopRequested()) return false;  // the job was cancelled
        JSAMPROW row = const_cast<JSAMPROW>(Row(bitmap, y));
        jpeg_write_scanlines(&info, &row, 1);
    }
    jpeg_finish_compress(&info);
    return true;
}

bool WriteJpeg(const CRgbBitmap& bitmap, int quality, FileSink& sink) {
    if (quality < 1) quality = 1;  // the encoder's lowest quality
    if (quality > 100) quality = 100;
    jpeg_compress_struct info;
    JpegError error;
    info.err = jpeg_std_error(&error.manager);
    error.manager.error_exit = JpegErrorExit;
    error.manager.emit_message = JpegQuiet;
    jpeg_create_compress(&info);
    JpegDestination dest;
    dest.manager.init_destination = JpegInit;
    dest.manager.empty_output_buffer = JpegEmpty;
    dest.manager.term_destination = JpegTerm;
    dest.sink = &sink;
    info.dest = &dest.manager;
    const bool ok = WriteJpegRows(info, error, bitmap, quality);
    jpeg_destroy_compress(&info);
    return ok;
}

// --- BMP ------------------------------------------------------------------

void PutLe(unsigned char*& at, unsigned value, int bytes) {
    for (int i = 0; i < bytes; ++i) *at++ = static_cast<unsigned char>(value >> (8 * i));
}

// 24-bit, bottom-up rows of blue, green, red padded to four bytes, behind
// the 54-byte header of the plain Windows bitmap.
bool WriteBmp(const CRgbBitmap& bitmap, FileSink& sink) {
    const size_t rowBytes = (static_cast<size_t>(bitmap.width) * 3 + 3) / 4 * 4;
    const size_t imageBytes = rowBytes * bitmap.height;
    if (imageBytes > 0xFFFFFFFFu - 54) return false;
    unsigned char header[54];
    unsigned char* at = header;
    *at++ = 'B';
    *at++ = 'M';
    PutLe(at, static_cast<unsigned>(imageBytes + 54), 4);
    PutLe(at, 0, 4);
    PutLe(at, 54, 4);
    PutLe(at, 40, 4);
    PutLe(at, static_cast<unsigned>(bitmap.width), 4);
    PutLe(at, static_cast<unsigned>(bitmap.height), 4);
    PutLe(at, 1, 2);
    PutLe(at, 24, 2);
    PutLe(at, 0, 4);
    PutLe(at, static_cast<unsigned>(imageBytes), 4);
    PutLe(at, PixelsPerMetre(bitmap), 4);
    PutLe(at, PixelsPerMetre(bitmap), 4);
    PutLe(at, 0, 4);
    PutLe(at, 0, 4);
    if (!Put(sink, header, sizeof(header))) return false;
    std::unique_ptr<unsigned char[]> line(new unsigned char[rowBytes]());
    for (int y = bitmap.height - 1; y >= 0; --y) {
        if (StopRequested()) return false;  // the job was cancelled
        const unsigned char* src = Row(bitmap, y);
        unsigned char* dst = line.get();
        for (int x = 0; x < bitmap.width; ++x, src += 3, dst += 3) {
            dst[0] = src[2];
            dst[1] = src[1];
            dst[2] = src[0];
        }
        // The padding repeats the row's last blue byte, as the files have
        // always had it, so that a page's file stays byte for byte the same.
        const unsigned char blue = src[-1];
        for (unsigned char* end = line.get() + rowBytes; dst < end; ++dst) *dst = blue;
        if (!Put(sink, line.get(), rowBytes)) return false;
    }
    return true;
}

// --- TIFF -----------------------------------------------------------------

// The library's messages stay out of standard error; the failure is ours to report.
int TiffQuiet(TIFF*, void*, const char*, const char*, va_list) { return 1; }

// Uncompressed 8-bit RGB in one strip: the bitmap's rows are that strip as
// they are. The library writes the file itself, through a descriptor of its
// own, and seeks in it.
bool WriteTiff(const CRgbBitmap& bitmap, FileSink& sink) {
    const int fd = ::dup(sink.fd);
    if (fd < 0) {
        sink.error = errno;
        return false;
    }
    TIFFOpenOptions* options = TIFFOpenOptionsAlloc();
    if (!options) {
        ::close(fd);
        sink.error = ENOMEM;
        return false;
    }
    TIFFOpenOptionsSetErrorHandlerExtR(options, TiffQuiet, nullptr);
    TIFFOpenOptionsSetWarningHandlerExtR(options, TiffQuiet, nullptr);
    TIFF* tif = TIFFFdOpenExt(fd, "page", "w", options);
    TIFFOpenOptionsFree(options);
    if (!tif) {
        ::close(fd);
        sink.error = errno ? errno : EIO;
        return false;
    }
    const tmsize_t size = static_cast<tmsize_t>(bitmap.width) * bitmap.height * 3;
    errno = 0;
    bool ok = TIFFSetField(tif, TIFFTAG_IMAGEWIDTH, static_cast<uint32_t>(bitmap.width)) &&
              TIFFSetField(tif, TIFFTAG_IMAGELENGTH, static_cast<uint32_t>(bitmap.height)) &&
              TIFFSetField(tif, TIFFTAG_BITSPERSAMPLE, 8) && TIFFSetField(tif, TIFFTAG_SAMPLESPERPIXEL, 3) &&
              TIFFSetField(tif, TIFFTAG_COMPRESSION, COMPRESSION_NONE) &&
              TIFFSetField(tif, TIFFTAG_PHOTOMETRIC, PHOTOMETRIC_RGB) &&
              TIFFSetField(tif, TIFFTAG_ORIENTATION, ORIENTATION_TOPLEFT) &&
              TIFFSetField(tif, TIFFTAG_PLANARCONFIG, PLANARCONFIG_CONTIG) &&
              TIFFSetField(tif, TIFFTAG_ROWSPERSTRIP, static_cast<uint32_t>(bitmap.height)) &&
              (!StatesResolution(bitmap) ||
               (TIFFSetField(tif, TIFFTAG_RESOLUTIONUNIT, RESUNIT_INCH) &&
                TIFFSetField(tif, TIFFTAG_XRESOLUTION, static_cast<float>(bitmap.dotsPerInch)) &&
                TIFFSetField(tif, TIFFTAG_YRESOLUTION, static_cast<float>(bitmap.dotsPerInch)))) &&
              // A bounded write buffer: the library's default is the whole strip.
              TIFFWriteBufferSetup(tif, nullptr, sizeof(sink.buffer)) &&
              TIFFWriteEncodedStrip(tif, 0, const_cast<unsigned char*>(bitmap.pixels.data()), size) == size &&
              TIFFFlush(tif);
    const int why = errno;
    TIFFClose(tif);
    if (!ok) sink.error = why ? why : EIO;
    return ok;
}

// --- GIF, through Leptonica -------------------------------------------------

// The page's colours as a colour-mapped picture, each pixel its own colour,
// when it has at most 256 of them; null otherwise.
PIX* ExactColourMap(const CRgbBitmap& bitmap) {
    PIX* mapped = pixCreate(bitmap.width, bitmap.height, 8);
    PIXCMAP* map = mapped ? pixcmapCreate(8) : nullptr;
    if (!map) {
        pixDestroy(&mapped);
        return nullptr;
    }
    pixSetColormap(mapped, map);
    // An open-addressed table of the colours met, four times the most a
    // GIF holds, so that a lookup is a probe or two whatever the page.
    constexpr unsigned kSlots = 1024;
    l_uint32 slotColour[kSlots];
    int slotIndex[kSlots];
    std::fill(slotIndex, slotIndex + kSlots, -1);
    int count = 0;
    l_uint32* data = pixGetData(mapped);
    const l_int32 wpl = pixGetWpl(mapped);
    const unsigned char* src = bitmap.pixels.data();
    for (int y = 0; y < bitmap.height; ++y) {
        if (y % 256 == 0 && StopRequested()) {  // the job was cancelled
            pixDestroy(&mapped);
            return nullptr;
        }
        l_uint32* line = data + static_cast<size_t>(wpl) * y;
        for (int x = 0; x < bitmap.width; ++x, src += 3) {
            const l_uint32 colour = (static_cast<l_uint32>(src[0]) << 16) | (static_cast<l_uint32>(src[1]) << 8) | src[2];
            unsigned slot = (colour * 2654435761u) >> 22;  // the top 10 bits
            while (slotIndex[slot] >= 0 && slotColour[slot] != colour) slot = (slot + 1) % kSlots;
            if (slotIndex[slot] < 0) {
                if (count == 256 || pixcmapAddColor(map, src[0], src[1], src[2]) != 0) {
                    pixDestroy(&mapped);
                    return nullptr;
                }
                slotColour[slot] = colour;
                slotIndex[slot] = count++;
            }
            SET_DATA_BYTE(line, x, slotIndex[slot]);
        }
    }
    return mapped;
}

// GIF's colour table has at least two entries, and the encoder refuses a
// table of one: a page of one colour, or one whose few colours quantise to
// one (a pixel of 254,254,255 on white), gets an unused second entry.
bool FillColourTable(PIX* mapped) {
    PIXCMAP* map = pixGetColormap(mapped);
    if (!map) return false;
    if (pixcmapGetCount(map) >= 2) return true;
    l_int32 r = 0, g = 0, b = 0;
    return pixcmapGetColor(map, 0, &r, &g, &b) == 0 && pixcmapAddColor(map, 255 - r, 255 - g, 255 - b) == 0;
}

// The encoder's own quantisation (a colour table of at most 256 entries) is
// kept wherever it leaves two colours or more, so those files stay byte for
// byte the same. Where it merges a page into one colour (a faint pixel on
// white), a page of at most 256 colours gets a table of exactly its colours,
// so that the pixel still shows. 0 on success; caller frees *data
// (lept_free).
int EncodeGif(const CRgbBitmap& bitmap, l_uint8** data, size_t* size) {
    // The library's steps run whole, each a second or more on a huge page;
    // a cancel is looked at between them.
    PIX* pix = nsPlatform::BitmapToPix(bitmap);
    if (!pix) return 1;
    PIX* mapped = StopRequested() ? nullptr : pixConvertRGBToColormap(pix, 1);
    pixDestroy(&pix);
    if (!mapped || StopRequested()) {
        pixDestroy(&mapped);
        return 1;
    }
    const PIXCMAP* quantised = pixGetColormap(mapped);
    if (quantised && pixcmapGetCount(quantised) < 2) {
        if (PIX* exact = ExactColourMap(bitmap)) {
            pixDestroy(&mapped);
            mapped = exact;
        }
    }
    int result = 1;
    if (!StopRequested() && FillColourTable(mapped)) result = pixWriteMemGif(data, size, mapped);
    pixDestroy(&mapped);
    return result;
}

// The encoder compresses the page in memory; the file gets the bytes
// through the sink.
bool WriteGif(const CRgbBitmap& bitmap, FileSink& sink) {
    l_uint8* data = nullptr;
    size_t size = 0;
    const bool encoded = EncodeGif(bitmap, &data, &size) == 0 && data;
    const bool ok = encoded && Put(sink, data, size);
    if (data) lept_free(data);
    return ok;
}

bool WriteImage(const CRgbBitmap& bitmap, int imageFormat, int quality, FileSink& sink) {
    switch (imageFormat) {
        case 1: return WritePng(bitmap, sink) && Flush(sink);
        case 2: return WriteJpeg(bitmap, quality, sink) && Flush(sink);
        case 3: return WriteGif(bitmap, sink) && Flush(sink);
        case 4: return WriteBmp(bitmap, sink) && Flush(sink);
        case 5: return WriteTiff(bitmap, sink);
        default: return false;
    }
}

}  // namespace

bool EncodePageImage(const CRgbBitmap& bitmap, int imageFormat, int quality, const std::wstring& destination) {
    if (imageFormat < 1 || imageFormat > 5) return false;
    if (bitmap.width <= 0 || bitmap.height <= 0 ||
        bitmap.pixels.size() < static_cast<size_t>(bitmap.width) * bitmap.height * 3)
        return false;
    QuietLeptonica();
    const std::string destPath = WideToUtf8(destination);
    if (destPath.empty()) return false;

    std::string temp = destPath + ".part-XXXXXX";
    const int fd = ::mkstemp(&temp[0]);
    if (fd < 0) return false;
    // mkstemp makes the file private; the page image is an ordinary output.
    // (Reading the umask would change it for every thread for a moment.)
    ::fchmod(fd, 0644);
    std::unique_ptr<FileSink> sink(new FileSink);
    sink->fd = fd;
    bool ok = WriteImage(bitmap, imageFormat, quality, *sink);
    int why = ok ? 0 : sink->error;
    if (::close(fd) != 0 && ok) {
        why = errno;
        ok = false;
    }
    if (ok && std::rename(temp.c_str(), destPath.c_str()) != 0) {
        why = errno;
        ok = false;
    }
    if (!ok) {
        ::unlink(temp.c_str());
        errno = why;  // the write's reason, not the clean-up's
    }
    return ok;
}
