#pragma once
// The work one run of a page's content may cause, bounded. A few kilobytes
// of content can draw the same thing millions of times (forms that draw the
// next form twice, 24 deep, are 16.7 million drawings), and the library's
// interpreter does not stop a form in the middle: a cookie only stops it
// between the page's own operators. So every run of a page's content goes
// through a device made here, which counts the drawing calls the content
// makes; past the bound it refuses the next one with the library's abort
// error, which ends the interpretation at once, however deep the forms. What
// came before the bound is kept and the report says which page lost the
// rest. The same refusal ends a cancelled job's run within one call.
//
// No ordinary page comes near the bound: a page of two hundred thousand
// images is half of it.

#include <string>

extern "C" {
#include <mupdf/fitz.h>
}

namespace nsPlatform {

// The drawing calls (paths, text, images, shadings, clips, groups) one run
// of a page's content may make.
constexpr long kPageDrawingCalls = 400000;

class CPageWork {
public:
    CPageWork() : m_left(kPageDrawingCalls) {}
    explicit CPageWork(long calls) : m_left(calls) {}

    // The file (UTF-8 path, may be empty), the 1-based page and what the run
    // makes of the page ("page image", ...), for the report.
    void Name(const std::string& file, int page, const char* what) {
        m_file = file;
        m_page = page;
        m_what = what;
    }

    // Counts one call; false once the bound is passed.
    bool Take() {
        if (m_left > 0) {
            --m_left;
            return true;
        }
        m_reached = true;
        return false;
    }
    // Whether the content asked for more than the bound, so that the rest of
    // it was left out.
    bool Reached() const { return m_reached; }

    // Says on standard error, once, that the page's content was cut at the
    // bound, naming the file and page.
    void Report();

private:
    long m_left;
    bool m_reached = false;
    bool m_reported = false;
    std::string m_file;
    int m_page = 0;
    const char* m_what = "page";
};

// A device that passes every call to target (borrowed; it must outlive the
// device) and counts the drawing calls in work (borrowed too). Once the bound
// is passed, or the job on this thread is cancelled, it refuses every drawing
// call by throwing FZ_ERROR_ABORT; the ends of clips, masks, groups and tiles
// that target was given are passed on as they come, and closing the device
// ends those still open before it closes target. Caller owns the result
// (fz_close_device, then fz_drop_device; dropping leaves target alone).
fz_device* NewPageWorkDevice(fz_context* ctx, fz_device* target, CPageWork* work);

}  // namespace nsPlatform
