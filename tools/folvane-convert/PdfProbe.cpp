#include "PdfProbe.h"

#include <algorithm>

#include <mupdf/fitz.h>

namespace {

// The library's error scope holds only plain locals; the outcome is turned
// into ours after it.
int OpenAndCount(fz_context* ctx, const char* path, const char* password, int* needsPassword) {
    fz_document* doc = nullptr;
    int pages = -1;
    fz_var(doc);
    fz_var(pages);
    fz_try(ctx) {
        doc = fz_open_document(ctx, path);
        *needsPassword = fz_needs_password(ctx, doc);
        if (!*needsPassword || (password[0] && fz_authenticate_password(ctx, doc, password)))
            pages = fz_count_pages(ctx, doc);
        else
            pages = -4;
    }
    fz_always(ctx) { fz_drop_document(ctx, doc); }
    fz_catch(ctx) { pages = -5; }
    return pages;
}

void IgnoreMessage(void*, const char*) {}

}  // namespace

PdfProbe ProbePdf(const std::string& path, const std::string& userPassword, const std::string& ownerPassword) {
    PdfProbe probe;
    fz_context* ctx = fz_new_context(nullptr, nullptr, FZ_STORE_UNLIMITED);
    if (!ctx) return probe;
    // A damaged file is reported by the caller in one line of its own.
    fz_set_error_callback(ctx, IgnoreMessage, nullptr);
    fz_set_warning_callback(ctx, IgnoreMessage, nullptr);
    int registered = 1;
    fz_try(ctx) { fz_register_document_handlers(ctx); }
    fz_catch(ctx) { registered = 0; }
    if (registered) {
        // The library takes at most 255 bytes of a password.
        std::string password = !userPassword.empty() ? userPassword : ownerPassword;
        if (password.size() > 255) password.resize(255);
        int needsPassword = 0;
        int pages = OpenAndCount(ctx, path.c_str(), password.c_str(), &needsPassword);
        if (pages >= 0) {
            probe.state = PdfProbe::Opened;
            probe.pageCount = pages;
        } else if (pages == -4) {
            probe.state = password.empty() ? PdfProbe::NeedsPassword : PdfProbe::PasswordRefused;
        }
        std::fill(password.begin(), password.end(), '\0');
    }
    fz_drop_context(ctx);
    return probe;
}
