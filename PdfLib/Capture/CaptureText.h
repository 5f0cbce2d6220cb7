// Text capture: a device that turns the text a page shows into word-sized
// spans, grouped into lines and blocks, each word with its font, size,
// colour, text matrix, character boxes and painting-order number.
//
// Coordinates are those of the device transform the page is run with; the
// page capture runs pages with the identity, so they are page points with
// the origin at the top left and y growing downward.
#pragma once

#include "PdfLib/Capture/CaptureFonts.h"

#include <memory>
#include <vector>

extern "C" {
#include <mupdf/fitz.h>
}

namespace nsCapture {

struct fz_text_char {
    fz_rect bbox;  // axis-aligned box of the glyph (its share of it for ligatures and multi-value glyphs)
    int ucs;
};

// One text style, shared by all words drawn with the same font, size,
// writing mode and colour.
struct fz_text_style_s {
    fz_text_style_s* next = nullptr;
    int id = 0;
    fz_font* font = nullptr;      // holds a reference
    CCaptureFontInfo font_info;   // BaseFont name and guessed-codes flag of the font
    float size = 1;               // expansion of the text matrix under the device transform, in the font's em
    // How large the font's em is in text space: 1, but for a Type 3 font
    // whose FontMatrix draws its glyphs in an em of another size.
    float em_scale = 1;
    int wmode = 0;
    int script = 0;
    int is_new_object = 0;
    float space_advance = 0;      // advance of the font's space in em; 0 when the font has none
    double rgb[3] = {0, 0, 0};    // fill colour 0..1, or -2, 0, 0 for text without fill colour
    fz_matrix trm = {0, 0, 0, 0, 0, 0};  // text matrix of the last filled text of this style
    // The same text matrix mapped into the page the usual way round (text
    // matrix first, then the device transform): the direction the text runs
    // on the page, also where the page itself is turned.
    fz_matrix device_trm = {0, 0, 0, 0, 0, 0};
};

// The styles of one page. Owns them and their font references.
class fz_text_sheet {
public:
    explicit fz_text_sheet(fz_context* ctx) : m_ctx(ctx) {}
    ~fz_text_sheet();
    fz_text_sheet(const fz_text_sheet&) = delete;
    fz_text_sheet& operator=(const fz_text_sheet&) = delete;

    int maxid = 0;
    fz_text_style_s* styles = nullptr;  // newest first

private:
    fz_context* m_ctx;
};

// How a word's glyphs were painted: filled (also text that only clips or is
// invisible), only stroked (render mode 1: an outline), or filled and then
// stroked at the same place (mode 2, or a stroke pass over filled glyphs).
enum ETextPaint { kTextFilled = 0, kTextStroked = 1, kTextFilledAndStroked = 2 };

// One word, or one space. The character arrays grow without limit: widths and
// heights are kept for every character.
struct fz_text_span_s {
    fz_rect bbox = {0, 0, 0, 0};
    int seq_num = 0;  // painting order on the page from 0, or -1 for a span of spaces only
    // The latest painting order (g_currPaintOrder) of the span's glyphs, in
    // the one count the page's paths and images share; -1 when unknown.
    int paint_order = -1;
    std::vector<fz_text_char> text;
    fz_text_style_s* style = nullptr;  // not owned
    std::vector<float> char_width;
    std::vector<float> char_height;
    fz_matrix trm = {0, 0, 0, 0, 0, 0};         // the style's trm when the span was started
    fz_matrix device_trm = {0, 0, 0, 0, 0, 0};  // the style's device_trm then
    // How far the outlines of the span's glyphs reach up and down the page
    // (top and bottom, as drawn, not the font's box); only when has_ink.
    bool has_ink = false;
    float ink_y0 = 0;
    float ink_y1 = 0;
    // Where the baseline of most of the span's glyphs stands down the page,
    // for text that runs left to right unturned; only when has_baseline.
    // baseline_votes is the running count behind it while the span grows.
    bool has_baseline = false;
    float baseline_y = 0;
    int baseline_votes = 0;
    // A space the capture put in for a gap between glyphs (no space glyph
    // was drawn there).
    bool gap_space = false;
    // The letter spacing of the tracked run the span's letters stand in, in
    // em of their size; 0 for text set close.
    float tracking = 0;
    // How the glyphs were painted; with a stroke, its colour (0..1) and
    // line width on the page.
    ETextPaint paint = kTextFilled;
    double stroke_rgb[3] = {0, 0, 0};
    float stroke_width = 0;
    // Numbers the capture's words while the page is captured, from 0; -1
    // until the word's first glyph.
    int capture_id = -1;
    // The word's text object starts where the clip of the text drawn before
    // it ends, that text running up to its clip's edge: the next cell of a
    // sheet that clips each cell's text at its edge.
    bool clip_start = false;
};

struct fz_text_line_s {
    fz_rect bbox = {0, 0, 0, 0};
    std::vector<fz_text_span_s> spans;  // in the order they were completed
};

struct fz_text_block {
    fz_rect bbox = {0, 0, 0, 0};
    std::vector<fz_text_line_s> lines;
};

struct fz_text_page_s {
    fz_rect mediabox = {0, 0, 0, 0};
    std::vector<fz_text_block> blocks;  // in order of creation
    // Glyphs drawn with ink for which neither the PDF nor their font gives
    // any text (they read as spaces), and glyphs that have text.
    long untexted_glyphs = 0;
    long texted_glyphs = 0;
};

// Starts a text page: resets the page's word counter.
std::unique_ptr<fz_text_page_s> fz_new_text_page(fz_rect mediabox);

// Creates the text capture device on a sheet and a page (neither owned; the
// page must be freed before the sheet). Fonts are looked up in `fonts`
// (may be null: names then stay empty). Close the device with
// fz_close_device to complete the last word and line, then drop it.
// Caller owns the result.
fz_device* fz_new_text_device(fz_context* ctx, fz_text_sheet* sheet, fz_text_page_s* page,
                              const CCaptureFontTable* fonts);

// The parts of the capture that do not need a device, exposed for tests.
namespace nsTextDetail {
// Union of two boxes; an empty box (x0 == x1 or y0 == y1) is ignored.
fz_rect UnionBox(fz_rect a, fz_rect b);
// The smallest gap along the writing direction, in em, that reads as a word
// gap, for a font whose space advances spaceAdvance em (0: the font has no
// space glyph).
float WordGapThreshold(float spaceAdvance);
// How large a Type 3 font's em is in text space, from its FontMatrix and
// its box there: 1 for the usual thousandth, or where the box is about an
// em high as it is.
float Type3EmScale(fz_matrix fontMatrix, fz_rect box);
// Letter-spaced text (tracking) in line: where the gaps between the letters
// of a run of words (words parted only by gaps, not by space glyphs) repeat
// evenly, a gap is judged against that letter gap; the gap spaces that are
// only tracking go, and the letters they parted are one word again.
void JoinTrackedLetters(fz_text_line_s& line);
}  // namespace nsTextDetail

}  // namespace nsCapture
