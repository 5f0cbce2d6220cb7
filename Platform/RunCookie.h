#pragma once
// The cookie of one MuPDF run (a page, its contents, a display list), tied to
// the job on the calling thread: a cancel of the job aborts the run at the
// library's next operator or list entry. The library then returns as if the
// page had ended, so a run whose cookie stopped left a partial page that must
// be thrown away, never used as the page. On a thread without a job the
// cookie never stops.
//
//     nsPlatform::CRunCookie run;
//     fz_cookie* cookie = run.get();  // a plain pointer into the error scope
//     fz_try(ctx) { fz_run_page(ctx, page, device, ctm, cookie); } ...
//     if (run.Stopped()) ... the page was not read
//
// Keep it outside the error scope, alive until the run has ended.

extern "C" {
#include <mupdf/fitz.h>
}

#include "Common/JobStop.h"

namespace nsPlatform {

class CRunCookie {
public:
    CRunCookie() : m_cookie(), m_link(&m_cookie.abort) {}
    CRunCookie(const CRunCookie&) = delete;
    CRunCookie& operator=(const CRunCookie&) = delete;

    fz_cookie* get() { return &m_cookie; }
    // Whether the run was aborted, leaving a partial result.
    bool Stopped() const { return m_link.Fired(); }

private:
    fz_cookie m_cookie;  // before m_link, which points into it
    CAbortLink m_link;
};

}  // namespace nsPlatform
