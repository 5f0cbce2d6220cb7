// folvane-dump: prints what the engine sees of a PDF page, for debugging and
// for tests.
//
//   folvane-dump FILE.pdf [--page N] [--type T] [--password-file FILE] [--before-layout]
//   folvane-dump FILE.pdf --page N --capture [--chars] [--dpi D] [--draw-text] [--png OUT.png]
//
// The default mode reads the pages through the engine, as a conversion to
// output type T (docx, doc, rtf, txt, pptx, xlsx, csv, pages, numbers, key,
// epub, html; docx by default) would, and prints the page model as JSON:
// flows, blocks, lines and words with font, size, colour and box, text
// boxes, tables, graphics and images. Every page, or page N only.
// --before-layout prints the pages as captured, before the layout stages.
// The password is read from the first line of FILE: a command line is
// visible to every user of the machine.
//
// The capture mode prints the capture records of page N (1-based): the text
// spans with font, size, colour, matrix and sequence numbers, and the shape
// and image records. --png writes the capture raster.
#include "Common/CommonFunction.h"
#include "Common/PasswordFile.h"
#include "Common/WidthScale.h"
#include "Convert/PDFCreator.h"
#include "PdfLib/Capture/CaptureDump.h"
#include "PdfLib/Capture/PageCapture.h"
#include "Convert/WriterRoad.h"
#include "PdfLib/Engine/MuInterface.h"
#include "PdfLib/Engine/PageModelJson.h"
#include "Platform/PageStructure.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <string>

extern "C" {
#include <mupdf/fitz.h>
}

namespace {

enum class EMode { Model, Capture };

struct CArgs {
    std::string file;
    int page = 0;  // 0: every page (page 1 in the capture mode)
    EMode mode = EMode::Model;
    nsPDFData::EFileType type = nsPDFData::ftDocx;
    std::string passwordFile;
    bool beforeLayout = false;
    bool chars = false;
    bool drawText = false;
    float dpi = 120.0f;
    std::string png;
};

void Usage()
{
    std::fprintf(stderr,
                 "usage: folvane-dump FILE.pdf [--page N] [--type T] [--password-file FILE] [--before-layout]\n"
                 "       folvane-dump FILE.pdf --page N --capture [--chars] [--dpi D] [--draw-text] "
                 "[--png OUT.png]\n");
}

bool ParseType(const std::string& name, nsPDFData::EFileType& type)
{
    static const struct {
        const char* name;
        nsPDFData::EFileType type;
    } kTypes[] = {
        {"docx", nsPDFData::ftDocx}, {"pptx", nsPDFData::ftPptx},   {"xlsx", nsPDFData::ftXlsx},
        {"csv", nsPDFData::ftCsv},   {"txt", nsPDFData::ftTxt},     {"epub", nsPDFData::ftEpub},
        {"html", nsPDFData::ftHtml}, {"rtf", nsPDFData::ftRtf},     {"doc", nsPDFData::ftDoc},
        {"pages", nsPDFData::ftPages}, {"numbers", nsPDFData::ftNumbers}, {"key", nsPDFData::ftKeynote},
    };
    for (const auto& t : kTypes) {
        if (name == t.name) {
            type = t.type;
            return true;
        }
    }
    return false;
}

// The first line of the file, without its line end. The password is never
// echoed, not even in an error message.
bool ReadPasswordFileOrSay(const std::string& path, std::string& password)
{
    std::string error;
    if (ReadPasswordFile(path, password, error))
        return true;
    std::fprintf(stderr, "folvane-dump: cannot read the password file '%s': %s\n", path.c_str(), error.c_str());
    return false;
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
        } else if (a == "--type") {
            const char* v = value("--type");
            if (!v)
                return false;
            if (!ParseType(v, args.type)) {
                std::fprintf(stderr, "folvane-dump: unknown output type '%s'\n", v);
                return false;
            }
        } else if (a == "--password-file") {
            const char* v = value("--password-file");
            if (!v)
                return false;
            args.passwordFile = v;
        } else if (a == "--password") {
            std::fprintf(stderr, "folvane-dump: give the password with --password-file FILE, never on the "
                                 "command line\n");
            return false;
        } else if (a == "--before-layout") {
            args.beforeLayout = true;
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
    if (args.file.empty()) {
        Usage();
        return false;
    }
    return true;
}

// The model mode: pages read through the engine, printed as JSON.
int RunModelMode(const CArgs& args)
{
    std::string password;
    if (!args.passwordFile.empty() && !ReadPasswordFileOrSay(args.passwordFile, password))
        return 1;
    CMuInterface engine;
    engine.setType(args.type, nsPDFData::woFlow);
    engine.setLayoutOptions(LayoutOptionsOf(args.type, nsPDFData::woFlow, false));
    engine.SetGetStringWidthFunc(GetWidthOfString);
    nsWidthScale::SetLacksGlyphsFunc(LacksGlyphsOfString);
    engine.setRunLayoutStages(!args.beforeLayout);
    const std::wstring path = Utf8ToWide(args.file);
    const long count = engine.Open(path, password, "");
    std::fill(password.begin(), password.end(), '\0');
    if (count < 0) {
        const std::string why = count == CMuInterface::kPasswordRefused ? "needs a password, or the password is wrong"
                                : count == CMuInterface::kNoContext   ? "cannot initialise the PDF library"
                                : count == CMuInterface::kLockedUnreadable
                                    ? "is " + CMuInterface::LockedUnreadableReason(engine.LockedWith()).substr(6)
                                    : "is damaged or unreadable";
        std::fprintf(stderr, "folvane-dump: '%s' %s\n", args.file.c_str(), why.c_str());
        return 1;
    }
    if (args.page > count) {
        std::fprintf(stderr, "folvane-dump: '%s' has %ld pages\n", args.file.c_str(), count);
        return 1;
    }
    // Spreadsheet types detect tables only with their detection method 1,
    // which is the default.
    const bool detectTables = true;
    const int first = args.page > 0 ? args.page : 1;
    const int last = args.page > 0 ? args.page : static_cast<int>(count);
    std::string out = "{\"file\":" + JsonString(path) + ",\"pageCount\":" + std::to_string(count) + ",\"pages\":[";
    int rc = 0;
    bool firstPage = true;
    for (int n = first; n <= last; ++n) {
        nsPDFData::CTextPage* page = engine.Read(n, detectTables);
        if (!page) {
            std::fprintf(stderr, "folvane-dump: cannot read page %d\n", n);
            rc = 1;
            continue;
        }
        if (!firstPage)
            out += ',';
        firstPage = false;
        AppendPageJson(*page, n, out);
        out += '\n';
    }
    out += "]}\n";
    std::fwrite(out.data(), 1, out.size(), stdout);
    engine.Close();
    return rc;
}

fz_document* OpenDocument(fz_context* ctx, const char* path)
{
    fz_document* doc = nullptr;
    fz_var(doc);
    fz_try(ctx)
        doc = &nsPlatform::OpenPdfDocument(ctx, path)->super;
    fz_catch(ctx)
        doc = nullptr;
    return doc;
}

bool NeedsPassword(fz_context* ctx, fz_document* doc)
{
    int needs = 0;
    fz_var(needs);
    fz_try(ctx)
        needs = !nsPlatform::UnlockPdfDocument(ctx, pdf_document_from_fz_document(ctx, doc), nullptr);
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
        if (!result.Raster()) {
            std::fprintf(stderr, "folvane-dump: no capture raster\n");
            return 1;
        }
        if (!SavePng(ctx, result.Raster(), args.png.c_str())) {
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
    if (args.mode == EMode::Model)
        return RunModelMode(args);
    if (args.page == 0)
        args.page = 1;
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
