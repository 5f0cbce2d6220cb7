// folvane-dump: prints what the engine sees of a PDF page, for debugging and
// for tests.
//
//   folvane-dump FILE.pdf --page N --capture [--chars] [--dpi D] [--draw-text] [--png OUT.png]
//
// The capture mode prints the capture records of page N (1-based): the text
// spans with font, size, colour, matrix and sequence numbers, and the shape
// and image records. --png writes the capture raster.
#include "PdfLib/Capture/CaptureDump.h"
#include "PdfLib/Capture/PageCapture.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

extern "C" {
#include <mupdf/fitz.h>
}

namespace {

enum class EMode { None, Capture };

struct CArgs {
    std::string file;
    int page = 1;
    EMode mode = EMode::None;
    bool chars = false;
    bool drawText = false;
    float dpi = 120.0f;
    std::string png;
};

void Usage()
{
    std::fprintf(stderr,
                 "usage: folvane-dump FILE.pdf --page N --capture [--chars] [--dpi D] [--draw-text] "
                 "[--png OUT.png]\n");
}

bool ParseArgs(int argc, char** argv, CArgs& args)
{
    for (int i = 1; i < argc; ++i) {
        std::string a = argv[i];
        auto value = [&](const char* name) -> const char* {
            if (i + 1 >= argc) {
                std::fprintf(stderr, "folvane-dump: %s needs a value\n", name);
                return nullptr;
            }
            return argv[++i];
        };
        if (a == "--page") {
            const char* v = value("--page");
            if (!v)
                return false;
            char* end = nullptr;
            long n = std::strtol(v, &end, 10);
            if (!end || *end || n < 1 || n > 1000000) {
                std::fprintf(stderr, "folvane-dump: bad page number '%s'\n", v);
                return false;
            }
            args.page = static_cast<int>(n);
        } else if (a == "--capture") {
            args.mode = EMode::Capture;
        } else if (a == "--chars") {
            args.chars = true;
        } else if (a == "--draw-text") {
            args.drawText = true;
        } else if (a == "--dpi") {
            const char* v = value("--dpi");
            if (!v)
                return false;
            char* end = nullptr;
            double d = std::strtod(v, &end);
            if (!end || *end || !(d >= 9 && d <= 1200)) {
                std::fprintf(stderr, "folvane-dump: bad resolution '%s'\n", v);
                return false;
            }
            args.dpi = static_cast<float>(d);
        } else if (a == "--png") {
            const char* v = value("--png");
            if (!v)
                return false;
            args.png = v;
        } else if (!a.empty() && a[0] == '-') {
            std::fprintf(stderr, "folvane-dump: unknown option '%s'\n", a.c_str());
            return false;
        } else if (args.file.empty()) {
            args.file = a;
        } else {
            std::fprintf(stderr, "folvane-dump: more than one file given\n");
            return false;
        }
    }
    if (args.file.empty() || args.mode == EMode::None) {
        Usage();
        return false;
    }
    return true;
}

fz_document* OpenDocument(fz_context* ctx, const char* path)
{
    fz_document* doc = nullptr;
    fz_var(doc);
    fz_try(ctx)
        doc = fz_open_document(ctx, path);
    fz_catch(ctx)
        doc = nullptr;
    return doc;
}

bool NeedsPassword(fz_context* ctx, fz_document* doc)
{
    int needs = 0;
    fz_var(needs);
    fz_try(ctx)
        needs = fz_needs_password(ctx, doc);
    fz_catch(ctx)
        needs = 1;
    return needs != 0;
}

bool SavePng(fz_context* ctx, fz_pixmap* pix, const char* path)
{
    int ok = 1;
    fz_try(ctx)
        fz_save_pixmap_as_png(ctx, pix, path);
    fz_catch(ctx)
        ok = 0;
    return ok != 0;
}

// The capture mode: one page through the capture devices, listed.
int RunCaptureMode(fz_context* ctx, fz_document* doc, const CArgs& args)
{
    nsCapture::CDocumentCapture capture(ctx, doc);
    nsCapture::CPageCaptureResult result(ctx);
    nsCapture::CCaptureOptions options;
    options.renderDpi = args.dpi;
    options.drawText = args.drawText ? 1 : 0;
    int rc = capture.CapturePage(args.page - 1, options, result);
    if (rc != nsCapture::kCaptureOk) {
        std::fprintf(stderr, "folvane-dump: cannot capture page %d (%d)\n", args.page, rc);
        return 1;
    }
    std::string out;
    nsCapture::CDumpOptions dump;
    dump.chars = args.chars;
    nsCapture::DumpCapture(ctx, result, dump, out);
    std::fwrite(out.data(), 1, out.size(), stdout);
    if (!args.png.empty()) {
        if (!result.raster) {
            std::fprintf(stderr, "folvane-dump: no capture raster\n");
            return 1;
        }
        if (!SavePng(ctx, result.raster, args.png.c_str())) {
            std::fprintf(stderr, "folvane-dump: cannot write '%s'\n", args.png.c_str());
            return 1;
        }
    }
    return 0;
}

}  // namespace

int main(int argc, char** argv)
{
    CArgs args;
    if (!ParseArgs(argc, argv, args))
        return 2;
    fz_context* ctx = fz_new_context(nullptr, nullptr, 256u << 20);
    if (!ctx) {
        std::fprintf(stderr, "cannot initialise context\n");
        return 1;
    }
    int rc = 1;
    fz_register_document_handlers(ctx);
    fz_document* doc = OpenDocument(ctx, args.file.c_str());
    if (!doc) {
        std::fprintf(stderr, "folvane-dump: cannot open '%s'\n", args.file.c_str());
    } else if (NeedsPassword(ctx, doc)) {
        std::fprintf(stderr, "folvane-dump: '%s' needs a password\n", args.file.c_str());
    } else if (args.mode == EMode::Capture) {
        rc = RunCaptureMode(ctx, doc, args);
    }
    fz_drop_document(ctx, doc);
    fz_drop_context(ctx);
    return rc;
}
