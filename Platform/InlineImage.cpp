// Inline images, bounded like image objects. The library decodes an inline
// image whole, as a pixmap of a byte a sample, the moment the page's content
// is read, before any device sees it: a 40,000 x 40,000 one-bit mask of a
// few hundred kilobytes asked for 1.6 GB and minutes on every road, text
// roads included. The same mask as an image object is kept compressed and
// decoded at the size it is drawn. The library's loader is wrapped at link
// time (cmake/Dependencies.cmake): a large inline image of a plain kind (an
// image mask, or device grey, RGB or CMYK samples) is kept compressed here
// the same way; every other is loaded as the library loads it.
//
// An inline image the library cannot load (a width of 0, data it cannot
// decode) would end the whole page's interpretation with it, words and all,
// where the same damage in an image object only loses the image. So such an
// image is left out the same way: a stand-in that paints nothing takes its
// place, the page's device passes it over (Platform/PageWork), and a warning
// says what was left out.

extern "C" {
#include <mupdf/fitz.h>
#include <mupdf/pdf.h>

fz_image* __real_pdf_load_inline_image(fz_context* ctx, pdf_document* doc, pdf_obj* rdb, pdf_obj* dict,
                                       fz_stream* file);
fz_image* __wrap_pdf_load_inline_image(fz_context* ctx, pdf_document* doc, pdf_obj* rdb, pdf_obj* dict,
                                       fz_stream* file);
int folvane_is_left_out_inline_image(const fz_image* image);
}

namespace {

// Samples past which an inline image is kept compressed: a 4096 x 4096 grey
// image, larger than any inline image a producer writes on purpose.
constexpr double kWholeSamples = 4096.0 * 4096.0;

pdf_obj* Entry(fz_context* ctx, pdf_obj* dict, pdf_obj* full, pdf_obj* abbreviated) {
    return pdf_dict_geta(ctx, dict, full, abbreviated);
}

// The device colour space a plain inline image names (borrowed), or null.
fz_colorspace* PlainColorspace(fz_context* ctx, pdf_obj* name) {
    if (!pdf_is_name(ctx, name)) return nullptr;
    if (pdf_name_eq(ctx, name, PDF_NAME(G)) || pdf_name_eq(ctx, name, PDF_NAME(DeviceGray)))
        return fz_device_gray(ctx);
    if (pdf_name_eq(ctx, name, PDF_NAME(RGB)) || pdf_name_eq(ctx, name, PDF_NAME(DeviceRGB)))
        return fz_device_rgb(ctx);
    if (pdf_name_eq(ctx, name, PDF_NAME(CMYK)) || pdf_name_eq(ctx, name, PDF_NAME(DeviceCMYK)))
        return fz_device_cmyk(ctx);
    return nullptr;
}

// Keeps the image's data compressed, read past in the content stream as the
// library reads it: the filters before the last are undone, the last one's
// input is kept, and its output is read through to find the data's end.
fz_image* LoadCompressed(fz_context* ctx, pdf_document* doc, pdf_obj* dict, fz_stream* file, int w, int h,
                         int bpc, int n, fz_colorspace* cs, int imageMask) {
    float decode[FZ_MAX_COLORS * 2];
    float* volatile decoding = nullptr;
    pdf_obj* d = Entry(ctx, dict, PDF_NAME(Decode), PDF_NAME(D));
    if (pdf_is_array(ctx, d) && pdf_array_len(ctx, d) == 2 * n) {
        for (int i = 0; i < 2 * n; ++i) decode[i] = pdf_array_get_real(ctx, d, i);
        decoding = decode;
    }
    const int interpolate = pdf_to_bool(ctx, Entry(ctx, dict, PDF_NAME(Interpolate), PDF_NAME(I)));
    const size_t stride = (static_cast<size_t>(w) * n * bpc + 7) / 8;
    const size_t length = stride * static_cast<size_t>(h);
    fz_compressed_buffer* volatile kept = nullptr;
    fz_stream* volatile raw = nullptr;
    fz_stream* volatile leech = nullptr;
    fz_stream* volatile decoded = nullptr;
    fz_image* volatile image = nullptr;
    fz_var(image);
    fz_var(kept);
    fz_var(raw);
    fz_var(leech);
    fz_var(decoded);
    fz_try(ctx) {
        kept = fz_malloc_struct(ctx, fz_compressed_buffer);
        kept->buffer = fz_new_buffer(ctx, 1024);
        const int asked = length > 0x7fffffff ? 0x7fffffff : static_cast<int>(length);
        raw = pdf_open_inline_stream(ctx, doc, dict, asked, file, &kept->params);
        leech = fz_open_leecher(ctx, raw, kept->buffer);
        int l2factor = 0;
        decoded = fz_open_image_decomp_stream(ctx, leech, &kept->params, &l2factor);
        size_t left = length;
        while (left > 0) {
            const size_t step = left < (1u << 30) ? left : (1u << 30);
            const size_t skipped = fz_skip(ctx, decoded, step);
            if (skipped == 0) break;
            left -= skipped;
        }
        fz_drop_stream(ctx, decoded);
        decoded = nullptr;
        fz_drop_stream(ctx, leech);
        leech = nullptr;
        fz_drop_stream(ctx, raw);
        raw = nullptr;
        fz_compressed_buffer* handed = kept;
        kept = nullptr;  // the image owns it from here, or dropped it on failure
        image = fz_new_image_from_compressed_buffer(ctx, w, h, bpc, cs, 96, 96, interpolate, imageMask, decoding,
                                                    nullptr, handed, nullptr);
    }
    fz_always(ctx) {
        fz_drop_stream(ctx, decoded);
        fz_drop_stream(ctx, leech);
        fz_drop_stream(ctx, raw);
        fz_drop_compressed_buffer(ctx, kept);
    }
    fz_catch(ctx) {
        fz_rethrow(ctx);
    }
    return image;
}

// The stand-in made last on this thread. The interpreter shows an inline
// image as soon as it is loaded, so the next image the page's device sees is
// this one; it is compared by its shape too, should it not be drawn at all.
thread_local const fz_image* t_standIn = nullptr;

// One transparent pixel: nothing on the page if a device draws it after all.
fz_image* NewStandIn(fz_context* ctx) {
    fz_pixmap* pixel = fz_new_pixmap(ctx, nullptr, 1, 1, nullptr, 1);
    fz_image* image = nullptr;
    fz_try(ctx) {
        fz_clear_pixmap(ctx, pixel);
        image = fz_new_image_from_pixmap(ctx, pixel, nullptr);
    }
    fz_always(ctx) fz_drop_pixmap(ctx, pixel);
    fz_catch(ctx) fz_rethrow(ctx);
    t_standIn = image;
    return image;
}

fz_image* LoadInline(fz_context* ctx, pdf_document* doc, pdf_obj* rdb, pdf_obj* dict, fz_stream* file, int w,
                     int h, int bpc, int n, fz_colorspace* cs, int imageMask, bool compressed) {
    fz_image* image = nullptr;
    fz_try(ctx) {
        image = compressed ? LoadCompressed(ctx, doc, dict, file, w, h, bpc, n, cs, imageMask)
                           : __real_pdf_load_inline_image(ctx, doc, rdb, dict, file);
    }
    fz_catch(ctx) {
        const int code = fz_caught(ctx);
        if (code == FZ_ERROR_ABORT || code == FZ_ERROR_MEMORY || code == FZ_ERROR_TRYLATER) fz_rethrow(ctx);
        // The interpreter finds the image's end (EI) from wherever the
        // loader stopped reading, as it does after a loaded image.
        fz_warn(ctx, "an unreadable inline image was left out");
        image = NewStandIn(ctx);
    }
    return image;
}

}  // namespace

int folvane_is_left_out_inline_image(const fz_image* image) {
    if (!image || image != t_standIn) return 0;
    t_standIn = nullptr;
    return image->w == 1 && image->h == 1 && !image->colorspace && !image->imagemask;
}

fz_image* __wrap_pdf_load_inline_image(fz_context* ctx, pdf_document* doc, pdf_obj* rdb, pdf_obj* dict,
                                       fz_stream* file) {
    const int w = pdf_to_int(ctx, Entry(ctx, dict, PDF_NAME(Width), PDF_NAME(W)));
    const int h = pdf_to_int(ctx, Entry(ctx, dict, PDF_NAME(Height), PDF_NAME(H)));
    const int imageMask = pdf_to_bool(ctx, Entry(ctx, dict, PDF_NAME(ImageMask), PDF_NAME(IM)));
    int bpc = pdf_to_int(ctx, Entry(ctx, dict, PDF_NAME(BitsPerComponent), PDF_NAME(BPC)));
    fz_colorspace* cs = nullptr;
    int n = 1;
    if (imageMask) {
        bpc = 1;
    } else {
        cs = PlainColorspace(ctx, Entry(ctx, dict, PDF_NAME(ColorSpace), PDF_NAME(CS)));
        if (cs) n = fz_colorspace_n(ctx, cs);
    }
    const bool plain = (imageMask || cs) && (bpc == 1 || bpc == 2 || bpc == 4 || bpc == 8) && w > 0 && h > 0 &&
                       !pdf_dict_get(ctx, dict, PDF_NAME(Mask)) && !pdf_dict_get(ctx, dict, PDF_NAME(SMask));
    const bool compressed = plain && static_cast<double>(w) * h * n > kWholeSamples;
    return LoadInline(ctx, doc, rdb, dict, file, w, h, bpc, n, cs, imageMask, compressed);
}
