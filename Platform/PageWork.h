#pragma once
// The work one run of a page's content may cause, bounded. A few kilobytes
// of content can draw the same thing millions of times (forms that draw the
// next form twice, 24 deep, are 16.7 million drawings), and the library's
// interpreter does not stop a form in the middle: a cookie only stops it
// between the page's own operators. So every run of a page's content goes
// through a device made here, which counts the calls the content makes.
//
// Words are the last thing a page loses: past a bound of drawings, the
// drawings (paths, images, shadings and the clips, masks and groups they
// open) are left out while text still passes; past a bound of text, or of
// every call (the drawings left out included), the next call is refused with
// the library's abort error, which ends the interpretation at once, however
// deep the forms. What came before is kept and the report says which page lost
// what. The same refusal ends a cancelled job's run within one call.
//
// No ordinary page comes near the bounds: a page of two hundred thousand
// images is half of the first.

#include <string>

extern "C" {
#include <mupdf/fitz.h>
}

namespace nsPlatform {

// The drawing calls (paths, images, shadings, clips, groups) one run of a
// page's content may pass on; past them drawings are left out.
constexpr long kPageDrawingCalls = 400000;
// The drawing and text calls one run may pass on: past them text ends the
// run. What is above the drawing bound is kept for the text a page draws
// after its drawings, as plotting programs draw their labels last.
constexpr long kPagePassedCalls = 450000;
// The calls of every kind, drawings left out included, one run may make
// before it is ended: what the interpreter spends on drawings it reads and
// leaves out stays bounded too.
constexpr long kPageContentCalls = 600000;

class CPageWork {
public:
    CPageWork() : CPageWork(kPageDrawingCalls, kPagePassedCalls, kPageContentCalls) {}
    CPageWork(long drawings, long passed, long calls)
        : m_drawings(drawings), m_drawingsLeft(drawings), m_passed(passed), m_passedLeft(passed), m_calls(calls),
          m_left(calls) {}

    // The file (UTF-8 path, may be empty), the 1-based page and what the run
    // makes of the page ("page image", ...), for the report.
    void Name(const std::string& file, int page, const char* what) {
        m_file = file;
        m_page = page;
        m_what = what;
    }

    // Counts one call of any kind; false once the bound of every call is
    // passed, when the run is to end.
    bool Take() { return Count(m_left, EEnd::Calls); }
    // Counts one text call (after Take); false once the bound of the calls
    // passed on is passed, when the run is to end.
    bool TakeText() { return Count(m_passedLeft, EEnd::Passed); }
    // Counts one drawing (after Take); false once the drawing bound, or that
    // of the calls passed on, is passed, when the drawing is to be left out.
    bool TakeDrawing() {
        if (m_drawingsLeft > 0 && m_passedLeft > 0) {
            --m_drawingsLeft;
            --m_passedLeft;
            return true;
        }
        ++m_drawingsLeftOut;
        if (m_drawingsLeft == 0) ++m_drawingsPastBound;
        return false;
    }
    // Whether the run was ended at a bound, so that the rest of the content
    // was left out.
    bool Reached() const { return m_ended != EEnd::None; }
    // The drawings left out past the drawing bound.
    long DrawingsLeftOut() const { return m_drawingsLeftOut; }

    // Says on standard error, once, what of the page's content was left out
    // at the bounds, naming the file and page.
    void Report();

private:
    enum class EEnd : unsigned char { None, Passed, Calls };
    bool Count(long& left, EEnd end) {
        if (left > 0) {
            --left;
            return true;
        }
        if (m_ended == EEnd::None) m_ended = end;
        return false;
    }

    long m_drawings;
    long m_drawingsLeft;
    long m_drawingsLeftOut = 0;
    long m_drawingsPastBound = 0;  // of them, those past the drawing bound
    long m_passed;
    long m_passedLeft;
    long m_calls;
    long m_left;
    EEnd m_ended = EEnd::None;
    bool m_reported = false;
    std::string m_file;
    int m_page = 0;
    const char* m_what = "page";
};

// A device that passes every call to target (borrowed; it must outlive the
// device) and counts the calls in work (borrowed too). Past the first bound
// it swallows drawings, with the ends of the clips, masks, groups and tiles
// it swallowed, and passes text on. Once the text bound or the bound of
// every call is passed, or the job on this thread is cancelled, it refuses
// every call by throwing
// FZ_ERROR_ABORT; the ends of opens that target was given are passed on as
// they come, and closing the device ends those still open before it closes
// target. Caller owns the result
// (fz_close_device, then fz_drop_device; dropping leaves target alone).
fz_device* NewPageWorkDevice(fz_context* ctx, fz_device* target, CPageWork* work);

}  // namespace nsPlatform
