#include "PdfLib/Capture/CaptureText.h"

#include "Common/JobStop.h"
#include "Common/SymbolFonts.h"
#include "Common/WordGap.h"
#include "PdfLib/Capture/CaptureRecords.h"
#include "PdfLib/Capture/DeviceAlloc.h"
#include "Platform/PrintedColour.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <new>
#include <unordered_map>
#include <utility>
#include <vector>

#include <ft2build.h>
#include FT_FREETYPE_H
#include FT_ADVANCES_H
#include FT_OUTLINE_H
#include FT_TRUETYPE_TABLES_H

namespace nsCapture {

namespace nsTextDetail {

static bool IsEmptyBox(const fz_rect& r) { return r.x0 == r.x1 || r.y0 == r.y1; }

fz_rect UnionBox(fz_rect a, fz_rect b)
{
    if (IsEmptyBox(b))
        return a;
    if (IsEmptyBox(a))
        return b;
    return fz_rect{std::fmin(a.x0, b.x0), std::fmin(a.y0, b.y0), std::fmax(a.x1, b.x1), std::fmax(a.y1, b.y1)};
}

float WordGapThreshold(float spaceAdvance)
{
    // Justified text and text positioned glyph by glyph (TJ offsets, TeX
    // output) draw no space characters: its word gaps are only moves, and
    // they shrink to about half a space. Half the font's own space tells them
    // from kerning, kept between the kerning step and a narrow gap.
    constexpr float kKernLimit = static_cast<float>(nsWordGap::kKerningStep);
    static_assert(kKernLimit == 0.11f, "capture's kerning step is the word gap's");
    float half = (spaceAdvance > 0 ? spaceAdvance : nsWordGap::kUsualSpace) / 2;
    return std::fmin(std::fmax(half, kKernLimit), nsWordGap::kNarrowGap);
}

float Type3EmScale(fz_matrix fontMatrix, fz_rect box)
{
    // Most producers draw Type 3 glyphs in a thousandth of text space, so
    // that the font size is the em; one that draws its letters in a larger
    // space (a FontMatrix of a ten-thousandth, its box a tenth of a unit
    // high) sets text at ten times the size it prints at, and every word
    // gap would be judged at that size. Its em is then its box's height.
    constexpr float kUsualScaleSlack = 0.1f;
    constexpr float kLeastEmBox = 0.5f;
    const float scale = fz_matrix_expansion(fontMatrix) * 1000;
    if (!std::isfinite(scale) || !(scale > 0) || std::fabs(scale - 1) < kUsualScaleSlack)
        return 1;
    const float height = box.y1 - box.y0;
    if (!std::isfinite(height) || !(height > 0) || height >= kLeastEmBox)
        return 1;
    return height;
}

namespace {

// A span that reads along x to the right: tracking is judged on such text.
bool Horizontal(const fz_text_span_s& span)
{
    const fz_matrix& m = span.trm;
    return span.style && span.style->wmode == 0 && m.a > 0 && std::fabs(m.b) < 1e-3f * m.a &&
           std::fabs(m.c) < 1e-3f * m.a;
}

bool SpacesOnly(const fz_text_span_s& span)
{
    for (const fz_text_char& c : span.text)
        if (c.ucs != 0x20)
            return false;
    return !span.text.empty();
}

// Appends the letters of from to to: one word.
void JoinSpans(fz_text_span_s& to, fz_text_span_s& from)
{
    to.bbox = UnionBox(to.bbox, from.bbox);
    to.text.insert(to.text.end(), from.text.begin(), from.text.end());
    to.char_width.insert(to.char_width.end(), from.char_width.begin(), from.char_width.end());
    to.char_height.insert(to.char_height.end(), from.char_height.begin(), from.char_height.end());
    to.paint_order = std::max(to.paint_order, from.paint_order);
    if (from.has_ink) {
        to.ink_y0 = to.has_ink ? std::min(to.ink_y0, from.ink_y0) : from.ink_y0;
        to.ink_y1 = to.has_ink ? std::max(to.ink_y1, from.ink_y1) : from.ink_y1;
        to.has_ink = true;
    }
}

// Joins the tracked letters of spans[begin, end): words and gap spaces.
void JoinTrackedRun(std::vector<fz_text_span_s>& spans, size_t begin, size_t end)
{
    // Every gap between two letters of the run, in em of its letters' size.
    std::vector<float> gaps;
    float size = spans[begin].style->size;
    if (!(size > 0))
        return;
    const fz_text_char* previous = nullptr;
    for (size_t k = begin; k < end; ++k) {
        if (spans[k].gap_space)
            continue;
        for (const fz_text_char& c : spans[k].text) {
            if (previous)
                gaps.push_back((c.bbox.x0 - previous->bbox.x1) / size);
            previous = &c;
        }
    }
    if (gaps.size() < 3)
        return;
    std::vector<float> sorted = gaps;
    std::nth_element(sorted.begin(), sorted.begin() + sorted.size() / 2, sorted.end());
    const float letterGap = sorted[sorted.size() / 2];
    // Ordinary text sets its letters close (kerning moves them a tenth of an
    // em at most, either way); a word space is a fifth of an em or more even
    // in tight justified text. Tracking is what lies between, and it
    // repeats: most letters stand that far apart.
    const float kKerning = 0.05f, kWordSpace = 0.2f, kEven = 0.04f;
    if (!(letterGap > kKerning) || !(letterGap < kWordSpace))
        return;
    size_t even = 0;
    for (float g : gaps)
        if (std::fabs(g - letterGap) <= kEven)
            ++even;
    if (even * 3 < gaps.size() * 2)
        return;
    for (size_t k = begin; k < end; ++k)
        spans[k].tracking = letterGap;
    // Two letters that stand no further apart than the letter gap plus the
    // word-gap threshold are one word, whether the capture put a gap space
    // between them or each came in a text object of its own (Scribus sets
    // tracked text a letter an object): the gap spaces between them go.
    size_t word = begin;
    while (word < end && spans[word].gap_space)
        ++word;
    for (size_t k = word + 1; k < end; ++k) {
        fz_text_span_s& next = spans[k];
        if (next.gap_space || next.text.empty())
            continue;
        const float gap = (next.text.front().bbox.x0 - spans[word].text.back().bbox.x1) / size;
        const float threshold = nsTextDetail::WordGapThreshold(next.style->space_advance);
        if (gap - letterGap <= threshold && next.style == spans[word].style) {
            JoinSpans(spans[word], next);
            for (size_t g = word + 1; g < k; ++g)
                spans[g].text.clear();
            next.text.clear();
        } else {
            word = k;
        }
    }
}

}  // namespace

void JoinTrackedLetters(fz_text_line_s& line)
{
    std::vector<fz_text_span_s>& spans = line.spans;
    size_t begin = 0;
    while (begin < spans.size()) {
        // A run: words and gap spaces of horizontal text, up to a space glyph.
        size_t end = begin;
        while (end < spans.size() && Horizontal(spans[end]) && (spans[end].gap_space || !SpacesOnly(spans[end])))
            ++end;
        if (end - begin >= 3)
            JoinTrackedRun(spans, begin, end);
        begin = end == begin ? begin + 1 : end;
    }
    spans.erase(std::remove_if(spans.begin(), spans.end(), [](const fz_text_span_s& s) { return s.text.empty(); }),
                spans.end());
}

}  // namespace nsTextDetail

using nsTextDetail::UnionBox;

fz_text_sheet::~fz_text_sheet()
{
    while (styles) {
        fz_text_style_s* next = styles->next;
        fz_drop_font(m_ctx, styles->font);
        delete styles;
        styles = next;
    }
}

std::unique_ptr<fz_text_page_s> fz_new_text_page(fz_rect mediabox)
{
    auto page = std::make_unique<fz_text_page_s>();
    page->mediabox = mediabox;
    g_currTextSeqNum = 0;
    return page;
}

namespace {

// The axis-aligned box of the four corners of a rectangle under a matrix.
fz_rect TransformBox(fz_rect r, fz_matrix m)
{
    fz_point p[4] = {fz_transform_point_xy(r.x0, r.y0, m), fz_transform_point_xy(r.x1, r.y0, m),
                     fz_transform_point_xy(r.x0, r.y1, m), fz_transform_point_xy(r.x1, r.y1, m)};
    fz_rect out{p[0].x, p[0].y, p[0].x, p[0].y};
    for (const fz_point& q : p) {
        out.x0 = std::fmin(out.x0, q.x);
        out.y0 = std::fmin(out.y0, q.y);
        out.x1 = std::fmax(out.x1, q.x);
        out.y1 = std::fmax(out.y1, q.y);
    }
    return out;
}

// The ligatures that are split into their letters.
int LigatureLetters(int ucs, int out[3])
{
    switch (ucs) {
    case 0xFB00: out[0] = 'f'; out[1] = 'f'; return 2;
    case 0xFB01: out[0] = 'f'; out[1] = 'i'; return 2;
    case 0xFB02: out[0] = 'f'; out[1] = 'l'; return 2;
    case 0xFB03: out[0] = 'f'; out[1] = 'f'; out[2] = 'i'; return 3;
    case 0xFB04: out[0] = 'f'; out[1] = 'f'; out[2] = 'l'; return 3;
    case 0xFB05:
    case 0xFB06: out[0] = 's'; out[1] = 't'; return 2;
    default: return 0;
    }
}

// Glyphs whose origins lie this close (points, either way, and at most this
// share of an em) stand at one place: producers write a copy with the same
// numbers, or rounded in their last digit, while a glyph's advance, even a
// thin letter's (a fifth of an em), is well above it.
constexpr float kSamePlace = 0.1f;
constexpr float kSamePlaceEm = 0.05f;
// An embedded program's advance and the PDF's width of a glyph that differ
// by more than this (in em) disagree: widths are written rounded to a
// thousandth, and a program's own are what the producer measured with, so
// only a real difference (a subset whose every glyph advances one em) is
// one. The interpreter places the next glyph by the PDF's width, which then
// decides.
constexpr float kWidthDisagreement = 0.02f;
// How many of the glyphs drawn last are looked at for copies: a producer
// strokes a label right after filling it (in the same text object, or the
// next one).
constexpr size_t kRecentGlyphs = 8192;
// Glyphs of one word whose baselines differ by at most this (points) stand
// on one baseline: rounding of a producer's positions, well below any shift
// a reader would see.
constexpr float kSameBaseline = 0.1f;
// No text face reaches this far (in em) from its ascender to its descender,
// nor this far above or below its baseline: an extent beyond it is a
// font-wide box spanning a stack of delimiters (an OpenType math font's is
// four to seven ems tall), not the height of a line.
constexpr float kLineExtentLimit = 3.0f;
// A font's typographic ascent and descent count only when they span at least
// this much of an em; a descriptor's 0 and 0 say nothing.
constexpr float kLeastLineExtent = 0.5f;
// The ascent and descent of an em square set on its baseline, for a font
// that gives none of its own worth taking.
constexpr float kUsualAscent = 0.8f;
constexpr float kUsualDescent = -0.2f;

// Whether a font's ascender and descender (em) reach past any line's.
bool BeyondLineExtent(float ascent, float descent)
{
    return ascent > kLineExtentLimit || descent < -kLineExtentLimit || ascent - descent > kLineExtentLimit;
}

// Whether an ascent and descent (em) give a line's height.
bool SaneLineExtent(float ascent, float descent)
{
    return std::isfinite(ascent) && std::isfinite(descent) && ascent > 0 && descent <= 0 &&
           !BeyondLineExtent(ascent, descent) && ascent - descent >= kLeastLineExtent;
}

// The characters of one glyph's items (the glyph and the fillers after it):
// a ToUnicode entry of more than one character reaches us as its UTF-16
// units, so a high and a low surrogate side by side are one character beyond
// the Basic Multilingual Plane (a flag's two regional-indicator letters are
// four units). A surrogate without its partner is no character.
std::vector<int> GlyphCharacters(const fz_text_item* items, int n)
{
    std::vector<int> out;
    for (int k = 0; k < n; ++k) {
        const int u = items[k].ucs;
        if (u >= 0xD800 && u <= 0xDBFF && k + 1 < n && items[k + 1].ucs >= 0xDC00 && items[k + 1].ucs <= 0xDFFF) {
            out.push_back(0x10000 + ((u - 0xD800) << 10) + (items[k + 1].ucs - 0xDC00));
            ++k;
        } else {
            out.push_back(u >= 0xD800 && u <= 0xDFFF ? 0xFFFD : u);
        }
    }
    return out;
}

// Marks and signs that combine with the character before them and may stand
// at its origin: a stacked glyph is kept when either one is such a mark.
bool CombinesWithPrevious(int ucs)
{
    return (ucs >= 0x0300 && ucs <= 0x036F) || (ucs >= 0x0483 && ucs <= 0x0489) || (ucs >= 0x0591 && ucs <= 0x05C7) ||
           (ucs >= 0x0610 && ucs <= 0x061A) || (ucs >= 0x064B && ucs <= 0x065F) || ucs == 0x0670 ||
           (ucs >= 0x06D6 && ucs <= 0x06ED) || (ucs >= 0x0900 && ucs <= 0x0DFF) || (ucs >= 0x0E31 && ucs <= 0x0E4E) ||
           (ucs >= 0x0EB1 && ucs <= 0x0ECD) || (ucs >= 0x0F18 && ucs <= 0x0FBC) || (ucs >= 0x1AB0 && ucs <= 0x1AFF) ||
           (ucs >= 0x1DC0 && ucs <= 0x1DFF) || (ucs >= 0x20D0 && ucs <= 0x20FF) || (ucs >= 0x3099 && ucs <= 0x309A) ||
           (ucs >= 0xFE00 && ucs <= 0xFE0F) || (ucs >= 0xFE20 && ucs <= 0xFE2F);
}

// How close two origins of glyphs of this size stand at one place.
float SamePlaceTolerance(float size) { return std::fmin(kSamePlace, kSamePlaceEm * size); }

// A text that ends within this share of an em of its clip's right edge ran
// up to it (its last letter cut there, or the letter before the hidden ones
// ending short of it); text after it that starts no further than a kerning
// step before that edge, and within an em after it, starts the next cell.
constexpr float kClipReach = 0.25f;
constexpr float kClipNextCell = 1.0f;

// Whether a glyph shows: some of it lies inside the clip in force (a letter
// cut at a cell's edge shows in part). A glyph of no width or height shows
// where its middle does.
bool InsideClip(fz_rect glyph, fz_rect clip)
{
    auto across = [](float low, float high, float clipLow, float clipHigh) {
        if (!(high > low))
            return low >= clipLow && low <= clipHigh;
        return std::fmin(high, clipHigh) > std::fmax(low, clipLow);
    };
    return across(glyph.x0, glyph.x1, clip.x0, clip.x1) && across(glyph.y0, glyph.y1, clip.y0, clip.y1);
}

// How much of two boxes lies in both.
float OverlapArea(fz_rect a, fz_rect b)
{
    const float w = std::fmin(a.x1, b.x1) - std::fmax(a.x0, b.x0);
    const float h = std::fmin(a.y1, b.y1) - std::fmax(a.y0, b.y0);
    return w > 0 && h > 0 ? w * h : 0;
}

// Whether two glyph origins stand at one place.
bool SamePlace(fz_point a, fz_point b, float tolerance)
{
    return std::fabs(a.x - b.x) <= tolerance && std::fabs(a.y - b.y) <= tolerance;
}

// The key of a glyph of a font in one cell of the kSamePlace grid.
uint64_t GlyphCell(const fz_font* font, int gid, long long qx, long long qy)
{
    const uint64_t mix = 0x9E3779B97F4A7C15ull;
    uint64_t h = static_cast<uint64_t>(reinterpret_cast<uintptr_t>(font));
    h = (h ^ static_cast<uint32_t>(gid)) * mix;
    h = (h ^ static_cast<uint64_t>(qx)) * mix;
    h = (h ^ static_cast<uint64_t>(qy)) * mix;
    return h ^ (h >> 29);
}

// The grid row or column of a coordinate; false where it is too far out to
// be numbered (such a glyph is never taken for a copy).
bool CellOf(float v, long long* q)
{
    if (!std::isfinite(v) || std::fabs(v) > 1e9f)
        return false;
    *q = static_cast<long long>(std::floor(v / kSamePlace));
    return true;
}

void WarnCharSize(fz_context* ctx, FT_Error err)
{
    const char* msg = FT_Error_String(err);
    if (msg)
        fz_warn(ctx, "freetype set character size: %s", msg);
    else
        fz_warn(ctx, "freetype set character size: error %d", static_cast<int>(err));
}

class CTextCapture {
public:
    CTextCapture(fz_text_sheet* sheet, fz_text_page_s* page, const CCaptureFontTable* fonts)
        : m_sheet(sheet), m_page(page), m_fonts(fonts)
    {
    }

    // Each returns false only when memory ran out.
    bool FillText(fz_context* ctx, const fz_text* text, fz_matrix ctm, const double rgb[3]) noexcept;
    // Stroked text in its stroke colour (0..1) and line width on the page.
    bool StrokeText(fz_context* ctx, const fz_text* text, fz_matrix ctm, const double rgb[3], float width) noexcept;
    bool OtherText(fz_context* ctx, const fz_text* text, fz_matrix ctm) noexcept;
    // The clips in force: each pushed one narrows the box of the one before
    // to its own box (page points), and a pop restores it. A mask pushes no
    // narrower box. With replace, the box is not narrowed by the one
    // before (a pattern cell's content).
    bool PushClip(fz_rect box, bool replace = false) noexcept;
    void PopClip() noexcept;
    bool Finish() noexcept;
    // Lets go of the fonts whose advances were kept.
    void Release(fz_context* ctx) noexcept;

private:
    fz_text_style_s* LookupStyle(fz_context* ctx, const fz_text_span* span, fz_matrix ctm, const double rgb[3],
                                 bool* created);
    void Extract(fz_context* ctx, const fz_text_span* span, fz_text_style_s* style, fz_matrix ctm);
    void FontExtent(fz_context* ctx, fz_font* font, bool guessed, float* ascender, float* descender);
    void TypographicExtent(fz_context* ctx, fz_font* font, bool guessed, const CCaptureFontInfo* info,
                           float* ascender, float* descender);
    float Advance(fz_context* ctx, fz_font* font, int gid, bool pdfWidths);
    // The glyph's outline extent in em: up the baseline (ymin, ymax) and,
    // where asked, along it from the origin (xmin, xmax).
    bool GlyphInk(fz_context* ctx, fz_font* font, int gid, float* ymin, float* ymax, float* xmin = nullptr,
                  float* xmax = nullptr);
    float SpaceAdvance(fz_context* ctx, fz_font* font, bool pdfWidths);
    void AddChar(fz_text_style_s* style, int ucs, fz_rect box);
    void AddCharImp(fz_text_style_s* style, int ucs, fz_rect box);
    void StartSpan(fz_text_style_s* style);
    // Moves the letter just added (its last `added` characters) before the
    // marks that end its word.
    void PutMarksAfterLetter(size_t added);
    void AppendSpan(fz_text_line_s& line, fz_text_span_s& span);
    void InsertLine(fz_text_line_s& line);
    int FindCopy(const fz_font* font, int gid, fz_point origin, float size) const;
    void Remember(const fz_font* font, int gid, fz_point origin, float size, int span);
    bool MarkStrokedCopies(const fz_text_span* span, fz_matrix ctm);
    void ApplyStrokeMarks();
    // Starts a text object: its glyphs are shown inside the clip now in force.
    void BeginObject();
    void EndObject();

    fz_text_sheet* m_sheet;
    fz_text_page_s* m_page;
    const CCaptureFontTable* m_fonts;
    fz_text_line_s m_curLine;
    fz_text_span_s m_curSpan;
    fz_point m_point = {-1, -1};
    fz_point m_prevOrigin = {-1, -1};  // the origin of the glyph that set m_point
    int m_lastchar = 0x20;
    bool m_finished = false;
    // The outline extent on the page of the glyph being added, for AddCharImp.
    bool m_glyphHasInk = false;
    fz_rect m_glyphInk = {0, 0, 0, 0};
    // Where the glyph being added stands down the page, when its text runs
    // left to right unturned: a word's baseline, for raised note marks.
    bool m_glyphUpright = false;
    float m_glyphBaseline = 0;
    // The glyph being added combines with the letter before it, or is the
    // letter of the marks before it: it joins their word whatever object or
    // clip it was drawn in.
    bool m_glyphCombines = false;
    // The marks that end the word being built: how many, their ink on the
    // page, and the box of the letter before them (none: they start it).
    struct CMarks {
        size_t count = 0;
        int span = -1;  // capture_id of their word
        fz_rect ink = {0, 0, 0, 0};
        fz_rect letter = {0, 0, 0, 0};
    };
    CMarks m_marks;
    // The last glyph added was a letter that moved the pen.
    bool m_lastMoved = false;
    // The text being extracted is stroked (StrokeText), in this colour and
    // width; otherwise it is filled, clips or is invisible.
    bool m_stroking = false;
    double m_strokeRgb[3] = {0, 0, 0};
    float m_strokeWidth = 0;
    int m_nextSpanId = 0;
    // The clip boxes in force, innermost last; none: the page is not clipped.
    // An infinite box clips nothing.
    std::vector<fz_rect> m_clips;
    // The text object being extracted: whether it showed a glyph yet, and of
    // its last glyph shown, for upright text, the right edge and baseline.
    bool m_objectShown = false;
    bool m_objectUpright = false;
    float m_objectRight = 0;
    float m_objectBaseline = 0;
    // The last text object that showed upright glyphs under a clip: that
    // clip's box, its last glyph's right edge and baseline.
    bool m_hasClippedObject = false;
    fz_rect m_lastObjectClip = {0, 0, 0, 0};
    float m_lastObjectRight = 0;
    float m_lastObjectBaseline = 0;
    // The next word starts a cell (clip_start).
    bool m_clipStartPending = false;
    // The glyphs drawn last, by where they stand, to tell text drawn again
    // over itself (a stroke pass over a fill, the same glyphs filled twice)
    // from new text: a ring of the last kRecentGlyphs, so that memory stays
    // flat however much text a page has.
    struct CPlacedGlyph {
        const fz_font* font;
        int gid;
        float x, y, size;
        int span;  // capture_id of the word that holds it
        uint64_t cell;
    };
    std::vector<CPlacedGlyph> m_recent;
    size_t m_recentNext = 0;
    std::unordered_multimap<uint64_t, size_t> m_recentByCell;
    // The words a stroke pass went over: capture_id to the stroke.
    struct CStrokeMark {
        double rgb[3];
        float width;
    };
    std::unordered_map<int, CStrokeMark> m_strokeMarks;
    // Advances measured on this page, by font: measuring a glyph costs as
    // much as loading its outline, and a page asks for the same few glyphs
    // thousands of times. Each font is held while it is here, so that no
    // other font can come to have its address.
    struct CMeasuredFont {
        fz_font* font;
        std::unordered_map<int, float> advances;
        // Outline extent of each glyph in em; equal values for a glyph
        // without outline.
        struct CInk {
            float low, high;   // up the baseline
            float left, right;  // along it, from the origin
        };
        std::unordered_map<int, CInk> inks;
    };
    std::vector<CMeasuredFont> m_measured;
    CMeasuredFont* Measured(fz_context* ctx, fz_font* font, bool create);
    // The sheet's styles by font, size and writing mode, each list oldest
    // first, for LookupStyle: a look down the whole sheet for every span
    // made a page of many sizes (turned text, whose sizes differ in their
    // last digits) take their number squared. Built again when the sheet
    // gained styles another capture made.
    struct CStyleKey {
        const fz_font* font;
        unsigned size;  // the bits of the size
        int wmode;
        bool operator==(const CStyleKey& o) const { return font == o.font && size == o.size && wmode == o.wmode; }
    };
    struct CStyleKeyHash {
        size_t operator()(const CStyleKey& k) const
        {
            return std::hash<const void*>()(k.font) ^ (std::hash<unsigned>()(k.size) * 31u) ^ static_cast<size_t>(k.wmode);
        }
    };
    std::unordered_map<CStyleKey, std::vector<fz_text_style_s*>, CStyleKeyHash> m_stylesByKey;
    const fz_text_style_s* m_stylesIndexed = nullptr;  // the sheet's first style when they were indexed
    static CStyleKey StyleKey(const fz_font* font, float size, int wmode);
};

// The style trm: the device transform taken first, then the text matrix.
fz_matrix StyleMatrix(fz_matrix t, fz_matrix m)
{
    return fz_matrix{t.a * m.a + t.b * m.c, t.a * m.b + t.b * m.d, t.c * m.a + t.d * m.c,
                     t.c * m.b + t.d * m.d, t.e * m.a + t.f * m.c + m.e, t.e * m.b + t.f * m.d + m.f};
}

// Both matrices a style keeps, from the text object drawn with it now.
void SetStyleMatrices(fz_text_style_s* style, fz_matrix ctm, fz_matrix textMatrix)
{
    style->trm = StyleMatrix(ctm, textMatrix);
    style->device_trm = fz_concat(textMatrix, ctm);
}

// A new, empty word of the style, with the style's matrices as they are now.
fz_text_span_s SpanOf(fz_text_style_s* style)
{
    fz_text_span_s span;
    span.style = style;
    span.trm = style->trm;
    span.device_trm = style->device_trm;
    return span;
}

fz_matrix WithoutTranslation(fz_matrix m)
{
    m.e = 0;
    m.f = 0;
    return m;
}

CTextCapture::CStyleKey CTextCapture::StyleKey(const fz_font* font, float size, int wmode)
{
    // Sizes that compare equal share a key: 0 and -0 too.
    if (size == 0)
        size = 0;
    unsigned bits = 0;
    static_assert(sizeof(bits) == sizeof(size), "a float is 32 bits");
    std::memcpy(&bits, &size, sizeof(bits));
    return CStyleKey{font, bits, wmode};
}

fz_text_style_s* CTextCapture::LookupStyle(fz_context* ctx, const fz_text_span* span, fz_matrix ctm,
                                          const double rgb[3], bool* created)
{
    const float emScale = span->font && span->font->t3procs
                              ? nsTextDetail::Type3EmScale(span->font->t3matrix, span->font->bbox)
                              : 1.0f;
    float size = fz_matrix_expansion(fz_concat(WithoutTranslation(span->trm), ctm)) * emScale;
    int wmode = span->wmode;
    *created = false;
    if (m_sheet->styles != m_stylesIndexed) {
        m_stylesByKey.clear();
        std::vector<fz_text_style_s*> all;
        for (fz_text_style_s* s = m_sheet->styles; s; s = s->next)
            all.push_back(s);
        for (auto s = all.rbegin(); s != all.rend(); ++s)
            if (!std::isnan((*s)->size))
                m_stylesByKey[StyleKey((*s)->font, (*s)->size, (*s)->wmode)].push_back(*s);
        m_stylesIndexed = m_sheet->styles;
    }
    // A size that is no number equals no style's.
    std::vector<fz_text_style_s*>* same = nullptr;
    if (!std::isnan(size)) {
        same = &m_stylesByKey[StyleKey(span->font, size, wmode)];
        // The newest first, as down the sheet.
        for (auto at = same->rbegin(); at != same->rend(); ++at) {
            fz_text_style_s* s = *at;
            if (s->script != 0)
                continue;
            if (rgb[0] < -1 || (std::fabs(rgb[0] - s->rgb[0]) < 0.001 && std::fabs(rgb[1] - s->rgb[1]) < 0.001 &&
                                std::fabs(rgb[2] - s->rgb[2]) < 0.001))
                return s;
        }
    }
    auto style = std::make_unique<fz_text_style_s>();
    style->id = m_sheet->maxid;
    style->font = span->font;
    if (m_fonts)
        if (const CCaptureFontInfo* info = m_fonts->Find(span->font))
            style->font_info = *info;
    style->size = size;
    style->em_scale = emScale;
    style->space_advance = SpaceAdvance(ctx, span->font, style->font_info.stand_in != 0);
    style->wmode = wmode;
    style->rgb[0] = rgb[0];
    style->rgb[1] = rgb[1];
    style->rgb[2] = rgb[2];
    SetStyleMatrices(style.get(), ctm, span->trm);
    fz_keep_font(ctx, span->font);
    style->next = m_sheet->styles;
    m_sheet->styles = style.release();
    if (same)
        same->push_back(m_sheet->styles);
    m_stylesIndexed = m_sheet->styles;
    ++m_sheet->maxid;
    *created = true;
    return m_sheet->styles;
}

void CTextCapture::FontExtent(fz_context* ctx, fz_font* font, bool guessed, float* ascender, float* descender)
{
    FT_Face face = static_cast<FT_Face>(font->ft_face);
    if (face) {
        fz_lock(ctx, FZ_LOCK_FREETYPE);
        if (guessed) {
            // Fonts whose codes were guessed measure in thousandths whatever
            // their units per em, so their boxes reach further.
            *ascender = face->ascender / 1000.0f;
            *descender = face->descender / 1000.0f;
        } else {
            FT_Error err = FT_Set_Char_Size(face, 64, 64, 72, 72);
            if (err)
                WarnCharSize(ctx, err);
            float upem = face->units_per_EM ? static_cast<float>(face->units_per_EM) : 1000.0f;
            *ascender = face->ascender / upem;
            *descender = face->descender / upem;
        }
        fz_unlock(ctx, FZ_LOCK_FREETYPE);
        return;
    }
    *ascender = 1;
    *descender = 0;
    fz_rect b = font->bbox;
    if (font->t3procs && b.x0 != b.x1 && b.y0 != b.y1) {
        *descender = b.y0;
        *ascender = b.y1;
    }
}

// A font whose ascender and descender are its font-wide box (FreeType gives
// a Type 1 or bare CFF program's box as both) measures its lines by its
// typographic ascent and descent: the OS/2 table's, else the descriptor's,
// else an em square's.
void CTextCapture::TypographicExtent(fz_context* ctx, fz_font* font, bool guessed, const CCaptureFontInfo* info,
                                     float* ascender, float* descender)
{
    FT_Face face = static_cast<FT_Face>(font->ft_face);
    float asc = 0, desc = 0;
    if (face && FT_IS_SFNT(face)) {
        fz_lock(ctx, FZ_LOCK_FREETYPE);
        const TT_OS2* os2 = static_cast<const TT_OS2*>(FT_Get_Sfnt_Table(face, FT_SFNT_OS2));
        if (os2 && os2->version != 0xFFFF) {
            const float upem =
                guessed || !face->units_per_EM ? 1000.0f : static_cast<float>(face->units_per_EM);
            asc = os2->sTypoAscender / upem;
            desc = os2->sTypoDescender / upem;
        }
        fz_unlock(ctx, FZ_LOCK_FREETYPE);
    }
    if (!SaneLineExtent(asc, desc) && info) {
        asc = info->descriptor_ascent;
        desc = info->descriptor_descent;
    }
    if (!SaneLineExtent(asc, desc)) {
        asc = kUsualAscent;
        desc = kUsualDescent;
    }
    *ascender = asc;
    *descender = desc;
}

float CTextCapture::Advance(fz_context* ctx, fz_font* font, int gid, bool pdfWidths)
{
    if (gid < 0)
        return 0;
    FT_Face face = static_cast<FT_Face>(font->ft_face);
    // The interpreter places glyphs by the widths the PDF gives; a font the
    // PDF does not carry is drawn with a stand-in whose own advances differ,
    // and they would misplace every glyph end and the gaps between words.
    // An embedded font's own advances are kept where they agree with the
    // PDF's widths: its width table takes the widest of all codes that share
    // a glyph, unused codes included.
    if (face && pdfWidths && font->width_table)
        return (gid < font->width_count ? font->width_table[gid] : font->width_default) / 1000.0f;
    const float pdfWidth =
        font->width_table && gid < font->width_count ? font->width_table[gid] / 1000.0f : 0.0f;
    const auto decided = [pdfWidth](float program) {
        return pdfWidth > 0 && std::fabs(program - pdfWidth) > kWidthDisagreement ? pdfWidth : program;
    };
    if (face) {
        CMeasuredFont* measured = Measured(ctx, font, false);
        if (measured) {
            auto it = measured->advances.find(gid);
            if (it != measured->advances.end())
                return decided(it->second);
        }
        FT_Fixed adv = 0;
        fz_lock(ctx, FZ_LOCK_FREETYPE);
        FT_Error err = FT_Set_Char_Size(face, 64, 64, 72, 72);
        if (err)
            WarnCharSize(ctx, err);
        // Only an answer at the size set here is the glyph's for good.
        bool keep = err == 0;
        if (FT_Get_Advance(face, gid, FT_LOAD_NO_BITMAP | FT_LOAD_NO_HINTING | FT_LOAD_IGNORE_TRANSFORM, &adv)) {
            adv = 0;
            keep = false;
        }
        fz_unlock(ctx, FZ_LOCK_FREETYPE);
        const float value = adv / 65536.0f;
        if (keep) {
            try {
                if (!measured) measured = Measured(ctx, font, true);
                measured->advances.emplace(gid, value);
            } catch (const std::bad_alloc&) {
                // Measured again next time.
            }
        }
        return decided(value);
    }
    if (font->t3widths && gid < 256)
        return font->t3widths[gid];
    return 0;
}

CTextCapture::CMeasuredFont* CTextCapture::Measured(fz_context* ctx, fz_font* font, bool create)
{
    for (CMeasuredFont& m : m_measured)
        if (m.font == font)
            return &m;
    if (!create)
        return nullptr;
    m_measured.reserve(m_measured.size() + 1);
    m_measured.push_back(CMeasuredFont{fz_keep_font(ctx, font), {}, {}});
    return &m_measured.back();
}

// The layout tells lines set close together from text printed over text by
// where the glyphs really reach: the font's box (and the ascender and
// descender taken from it) is often a good part taller than any glyph.
bool CTextCapture::GlyphInk(fz_context* ctx, fz_font* font, int gid, float* ymin, float* ymax, float* xmin,
                            float* xmax)
{
    FT_Face face = static_cast<FT_Face>(font->ft_face);
    if (!face || gid < 0)
        return false;
    auto give = [&](const CMeasuredFont::CInk& ink) {
        *ymin = ink.low;
        *ymax = ink.high;
        if (xmin) *xmin = ink.left;
        if (xmax) *xmax = ink.right;
        return ink.low < ink.high;
    };
    CMeasuredFont* measured = Measured(ctx, font, false);
    if (measured) {
        auto it = measured->inks.find(gid);
        if (it != measured->inks.end())
            return give(it->second);
    }
    float low = 0, high = 0, left = 0, right = 0;
    fz_lock(ctx, FZ_LOCK_FREETYPE);
    FT_Error err = FT_Load_Glyph(face, gid, FT_LOAD_NO_SCALE | FT_LOAD_NO_BITMAP | FT_LOAD_NO_HINTING |
                                                FT_LOAD_IGNORE_TRANSFORM);
    if (!err && face->glyph->format == FT_GLYPH_FORMAT_OUTLINE && face->glyph->outline.n_points > 0) {
        FT_BBox cbox;
        FT_Outline_Get_CBox(&face->glyph->outline, &cbox);
        float upem = face->units_per_EM ? static_cast<float>(face->units_per_EM) : 1000.0f;
        low = cbox.yMin / upem;
        high = cbox.yMax / upem;
        left = cbox.xMin / upem;
        right = cbox.xMax / upem;
    }
    fz_unlock(ctx, FZ_LOCK_FREETYPE);
    if (!std::isfinite(low) || !std::isfinite(high) || !std::isfinite(left) || !std::isfinite(right))
        low = high = left = right = 0;
    const CMeasuredFont::CInk ink{low, high, left, right};
    try {
        if (!measured) measured = Measured(ctx, font, true);
        measured->inks.emplace(gid, ink);
    } catch (const std::bad_alloc&) {
        // Measured again next time.
    }
    return give(ink);
}

float CTextCapture::SpaceAdvance(fz_context* ctx, fz_font* font, bool pdfWidths)
{
    // Type 3 glyphs are found by code, not by character.
    if (!font->ft_face)
        return 0;
    int gid = fz_encode_character(ctx, font, 0x20);
    return gid > 0 ? Advance(ctx, font, gid, pdfWidths) : 0;
}

// Vertical writing runs down the text space: the glyphs of a vertical line
// follow one another downward, not along the baseline.
fz_point WritingDirection(int wmode) { return wmode == 0 ? fz_point{1, 0} : fz_point{0, -1}; }

// How far down a glyph of vertical writing moves the next one, in em. A font
// without vertical metrics still sets a full em, as a PDF does by default.
float VerticalAdvance(fz_context* ctx, fz_font* font, int gid)
{
    if (gid < 0)
        return 0;
    float adv = 0;
    fz_var(adv);
    fz_try(ctx) adv = fz_advance_glyph(ctx, font, gid, 1);
    fz_catch(ctx) adv = 0;
    return std::isfinite(adv) && adv > 0 ? adv : 1.0f;
}

void CTextCapture::Extract(fz_context* ctx, const fz_text_span* span, fz_text_style_s* style, fz_matrix ctm)
{
    if (span->len <= 0)
        return;
    bool guessed = style->font_info.guessed_codes != 0;
    const CCaptureFontInfo* fontInfo = &style->font_info;
    if (m_fonts && style->font != span->font)
        if (const CCaptureFontInfo* info = m_fonts->Find(span->font)) {
            guessed = info->guessed_codes != 0;
            fontInfo = info;
        }
    float asc = 1, desc = 0;
    FontExtent(ctx, span->font, guessed, &asc, &desc);
    // A font-wide box as the font's extent would make every line of such a
    // font reach into the lines around it: its glyphs then reach as far as
    // the font's typographic extent, or their own outlines where these go
    // further (a tall delimiter).
    const bool wideBox = BeyondLineExtent(asc, desc) && !span->font->t3procs;
    if (wideBox)
        TypographicExtent(ctx, span->font, guessed, fontInfo, &asc, &desc);
    const bool pdfWidths = style->font_info.stand_in != 0;

    fz_matrix m0 = WithoutTranslation(span->trm);
    fz_matrix t0 = fz_concat(m0, ctm);
    fz_point dir = fz_transform_vector(WritingDirection(span->wmode), t0);
    float size = fz_matrix_expansion(t0) * style->em_scale;
    float dirLen = std::sqrt(dir.x * dir.x + dir.y * dir.y);
    // A degenerate matrix (the invisible text layer of scanned pages often
    // has one) has no writing direction; no gap then counts as a space.
    fz_point ndir = dirLen > 0 ? fz_point{dir.x / dirLen, dir.y / dirLen} : fz_point{0, 0};
    float lineThreshold = 0.9f * size;
    float spaceThreshold = nsTextDetail::WordGapThreshold(style->space_advance) * size;
    bool firstKept = true;
    // The origin and character of the last glyph with an advance, for
    // glyphs stacked on it.
    bool stacking = false;
    fz_point stackAt{0, 0};
    int stackUcs = 0;

    for (int i = 0; i < span->len; ++i) {
        if ((i & 1023) == 1023 && StopRequested()) break;  // the job was cancelled
        const fz_text_item& item = span->items[i];
        fz_matrix tm = m0;
        tm.e = item.x;
        tm.f = item.y;
        fz_matrix t = fz_concat(tm, ctm);
        fz_point origin{t.e, t.f};
        int n = 1;
        while (i + n < span->len && span->items[i + n].gid < 0)
            ++n;
        // Glyphs stacked at one origin (a hyphen, a soft hyphen and U+2010
        // drawn at one spot) are one character: the first stays.
        const float samePlace = SamePlaceTolerance(size);
        if (stacking && SamePlace(origin, stackAt, samePlace) && !CombinesWithPrevious(item.ucs) &&
            !CombinesWithPrevious(stackUcs)) {
            i += n - 1;
            continue;
        }
        // Text drawn again over itself (the same glyph at the same place) is
        // one text; a stroke over filled glyphs marks their word.
        const int copyOf = FindCopy(span->font, item.gid, origin, size);
        if (copyOf >= 0) {
            if (m_stroking)
                m_strokeMarks[copyOf] = CStrokeMark{{m_strokeRgb[0], m_strokeRgb[1], m_strokeRgb[2]}, m_strokeWidth};
            i += n - 1;
            continue;
        }
        float adv = Advance(ctx, span->font, item.gid, pdfWidths);
        float inkLow = 0, inkHigh = 0;
        // The outline is read before the clip is judged only where the box
        // needs it; a glyph the clip hides is not read at all.
        bool hasInk = wideBox && GlyphInk(ctx, span->font, item.gid, &inkLow, &inkHigh);
        // A font whose extent is its font-wide box: the glyph reaches as far
        // as its own outline, within any line's reach.
        fz_rect box = wideBox && hasInk
                          ? TransformBox(fz_rect{0, std::fmax(std::fmin(desc, inkLow), -kLineExtentLimit), adv,
                                                 std::fmin(std::fmax(asc, inkHigh), kLineExtentLimit)},
                                         t)
                          : TransformBox(fz_rect{0, desc, adv, asc}, t);
        // Text outside its clip is not shown: the pen moves on over it.
        // A hidden glyph far from the pen still ends the line, so that the
        // glyphs shown after it do not join the line before.
        if (!m_clips.empty() && !InsideClip(box, m_clips.back())) {
            if (!(m_point.x == -1 && m_point.y == -1)) {
                const float dx = m_point.x - origin.x, dy = m_point.y - origin.y;
                if (std::sqrt(dx * dx + dy * dy) > lineThreshold) {
                    AppendSpan(m_curLine, m_curSpan);
                    InsertLine(m_curLine);
                    m_curSpan = SpanOf(style);
                    m_curLine = fz_text_line_s();
                    m_lastchar = 0x20;
                }
            }
            const float step = span->wmode == 0 ? adv : VerticalAdvance(ctx, span->font, item.gid);
            m_point = fz_point{origin.x + dir.x * step, origin.y + dir.y * step};
            i += n - 1;
            continue;
        }
        // A letter cut at the clip's side shows up to it.
        if (!m_clips.empty()) {
            box.x0 = std::max(box.x0, m_clips.back().x0);
            box.x1 = std::min(box.x1, m_clips.back().x1);
        }
        const bool upright = ndir.x > 0.999f && std::isfinite(origin.y);
        // The text after the last clipped cell of a row may be drawn with no
        // clip (it is free to run on).
        if (!m_objectShown && upright && m_hasClippedObject) {
            const fz_rect& before = m_lastObjectClip;
            if ((m_clips.empty() || m_clips.back().x0 != before.x0) && std::fabs(origin.y - m_lastObjectBaseline) < 0.5f * size &&
                m_lastObjectRight >= before.x1 - kClipReach * size &&
                box.x0 >= before.x1 - static_cast<float>(nsWordGap::kKerningStep) * size &&
                box.x0 <= before.x1 + kClipNextCell * size)
                m_clipStartPending = true;
        }
        m_objectShown = true;
        m_objectUpright = upright;
        m_objectRight = box.x1;
        m_objectBaseline = origin.y;
        style->is_new_object = firstKept ? 1 : 0;
        firstKept = false;

        fz_point delta{0, 0};
        if (!(m_point.x == -1 && m_point.y == -1))
            delta = fz_point{m_point.x - origin.x, m_point.y - origin.y};
        float dist = std::sqrt(delta.x * delta.x + delta.y * delta.y);
        const float step = span->wmode == 0 ? adv : VerticalAdvance(ctx, span->font, item.gid);
        // Only a glyph that moves the pen on the page can have another
        // stacked on it or be copied: the glyphs of text set with a
        // degenerate matrix all stand at one point and are all text.
        const bool moves = dirLen * std::fabs(step) > samePlace;
        // A glyph that does not move the pen (a vowel sign, a combining
        // mark, the mark of a dotted circle) is drawn over a letter beside
        // it: the letter before it on the line or, where its ink lies more
        // over the letter drawn after it (marks set before their letter, as
        // right-to-left text is placed), that one. It takes no word gap,
        // follows its letter in the letter's word and adds nothing to the
        // word's box, which is what its line is built from.
        fz_rect ink = box;
        if (!moves && dirLen > 0) {
            float low = 0, high = 0, left = 0, right = 0;
            if (GlyphInk(ctx, span->font, item.gid, &low, &high, &left, &right) && left < right)
                ink = TransformBox(fz_rect{left, desc, right, asc}, t);
        }
        // A mark set back over its letter may stand a line's height from
        // the pen; it is on the line of the letter whose origin it is near.
        const float fromLetter = std::hypot(origin.x - m_prevOrigin.x, origin.y - m_prevOrigin.y);
        const bool sameLine = dirLen > 0 && (dist <= lineThreshold || (!moves && fromLetter <= lineThreshold));
        // Only a letter that moves the pen (or marks on one) takes a mark:
        // the glyphs of a font that gives every glyph no width stay apart
        // as their places say.
        const bool combines = !moves && sameLine && m_lastchar != 0x20 && !m_curSpan.text.empty() &&
                              m_curSpan.text.back().ucs != 0x20 &&
                              (m_lastMoved || (m_marks.count > 0 && !nsTextDetail::IsEmptyBox(m_marks.letter)));
        const bool takesMarks = moves && sameLine && m_marks.count > 0 && m_marks.span == m_curSpan.capture_id &&
                                m_curSpan.text.size() >= m_marks.count &&
                                OverlapArea(m_marks.ink, box) > OverlapArea(m_marks.ink, m_marks.letter);
        if (combines) {
            const fz_rect& word = m_curSpan.bbox;
            auto within = [](float v, float low, float high) { return std::fmin(std::fmax(v, low), high); };
            box = fz_rect{within(box.x0, word.x0, word.x1), within(box.y0, word.y0, word.y1),
                          within(box.x1, word.x0, word.x1), within(box.y1, word.y0, word.y1)};
        } else if (!moves && !nsTextDetail::IsEmptyBox(ink) &&
                   (m_clips.empty() || InsideClip(ink, m_clips.back()))) {
            // A mark with no letter before it (set after a blank, or first on
            // its line) stands where its ink does.
            box = ink;
        }
        const fz_rect letterBefore =
            combines && m_marks.count == 0 ? m_curSpan.text.back().bbox : fz_rect{0, 0, 0, 0};
        if (dist > 0 && !combines && !takesMarks) {
            if (dist > lineThreshold) {
                AppendSpan(m_curLine, m_curSpan);
                InsertLine(m_curLine);
                m_curSpan = SpanOf(style);
                m_curLine = fz_text_line_s();
                m_lastchar = 0x20;
            } else {
                float dot = (delta.x / dist) * ndir.x + (delta.y / dist) * ndir.y;
                // A glyph set back from the pen but still past the glyph
                // before (condensed letters, or an advance the font
                // overstates) follows it in its word; only one set back past
                // it (text drawn right to left) or forward stands apart.
                const bool pastPrevious =
                    dot > 0 && (origin.x - m_prevOrigin.x) * ndir.x + (origin.y - m_prevOrigin.y) * ndir.y > 0;
                if (std::fabs(dot) > 0.95f && dist > spaceThreshold && m_lastchar != 0x20 && !pastPrevious) {
                    AddCharImp(style, 0x20, TransformBox(fz_rect{-0.2f, desc, 0, asc}, t));
                    m_curSpan.gap_space = true;
                    m_lastchar = 0x20;
                }
            }
        }

        if (!wideBox) hasInk = GlyphInk(ctx, span->font, item.gid, &inkLow, &inkHigh);
        m_glyphHasInk = hasInk;
        if (m_glyphHasInk)
            m_glyphInk = TransformBox(fz_rect{0, inkLow, adv, inkHigh}, t);
        // A mark leaves the pen where its letter put it: the next letter
        // follows that letter.
        if (!combines) {
            m_point = fz_point{origin.x + dir.x * step, origin.y + dir.y * step};
            m_prevOrigin = origin;
        }
        m_glyphUpright = ndir.x > 0.999f && std::isfinite(origin.y);
        m_glyphBaseline = origin.y;
        m_glyphCombines = combines || takesMarks;
        if (moves) {
            stacking = true;
            stackAt = origin;
            stackUcs = item.ucs;
        }

        // A glyph that shows ink and has no text is counted: the reader is
        // told that the text lacks it.
        if (item.ucs == 0xFFFD && (m_glyphHasInk || !span->font->ft_face))
            ++m_page->untexted_glyphs;
        else if (item.ucs > 0x20)
            ++m_page->texted_glyphs;
        int last = 0x20;
        const size_t charsBefore = m_curSpan.text.size();
        if (n == 1) {
            last = item.ucs == 0xFFFD ? 0x20 : item.ucs;
            AddChar(style, last, box);
        } else {
            const std::vector<int> chars = GlyphCharacters(span->items + i, n);
            const float w = (box.x1 - box.x0) / static_cast<float>(chars.size());
            for (size_t k = 0; k < chars.size(); ++k) {
                const int ucs = chars[k] == 0xFFFD ? 0x20 : chars[k];
                fz_rect part{box.x0 + k * w, box.y0, box.x0 + (k + 1) * w, box.y1};
                AddChar(style, ucs, part);
                last = ucs;
            }
            i += n - 1;
        }
        if (moves && m_curSpan.capture_id >= 0)
            Remember(span->font, item.gid, origin, size, m_curSpan.capture_id);
        if (takesMarks && m_curSpan.capture_id == m_marks.span && m_curSpan.text.size() > charsBefore)
            PutMarksAfterLetter(m_curSpan.text.size() - charsBefore);
        if (!moves && n == 1 && last != 0x20) {
            if (m_marks.count == 0 || m_marks.span != m_curSpan.capture_id) {
                m_marks = CMarks{};
                m_marks.span = m_curSpan.capture_id;
                m_marks.letter = letterBefore;
            }
            m_marks.ink = UnionBox(m_marks.ink, ink);
            ++m_marks.count;
        } else {
            m_marks.count = 0;
        }
        m_lastMoved = moves && last != 0x20;
        m_glyphHasInk = false;
        m_glyphUpright = false;
        m_glyphCombines = false;
        m_lastchar = last;
    }
}

int CTextCapture::FindCopy(const fz_font* font, int gid, fz_point origin, float size) const
{
    long long qx = 0, qy = 0;
    if (gid < 0 || m_recentByCell.empty() || !CellOf(origin.x, &qx) || !CellOf(origin.y, &qy))
        return -1;
    const float tolerance = SamePlaceTolerance(size);
    for (long long dx = -1; dx <= 1; ++dx)
        for (long long dy = -1; dy <= 1; ++dy) {
            const auto range = m_recentByCell.equal_range(GlyphCell(font, gid, qx + dx, qy + dy));
            for (auto it = range.first; it != range.second; ++it) {
                const CPlacedGlyph& g = m_recent[it->second];
                if (g.font == font && g.gid == gid && SamePlace(fz_point{g.x, g.y}, origin, tolerance) &&
                    std::fabs(g.size - size) <= 0.01f * size)
                    return g.span;
            }
        }
    return -1;
}

void CTextCapture::Remember(const fz_font* font, int gid, fz_point origin, float size, int span)
{
    long long qx = 0, qy = 0;
    if (gid < 0 || !CellOf(origin.x, &qx) || !CellOf(origin.y, &qy))
        return;
    const CPlacedGlyph glyph{font, gid, origin.x, origin.y, size, span, GlyphCell(font, gid, qx, qy)};
    size_t slot = m_recentNext;
    if (m_recent.size() < kRecentGlyphs) {
        slot = m_recent.size();
        m_recent.push_back(glyph);
    } else {
        const auto range = m_recentByCell.equal_range(m_recent[slot].cell);
        for (auto it = range.first; it != range.second; ++it)
            if (it->second == slot) {
                m_recentByCell.erase(it);
                break;
            }
        m_recent[slot] = glyph;
    }
    m_recentByCell.emplace(glyph.cell, slot);
    m_recentNext = (slot + 1) % kRecentGlyphs;
}

// Whether every glyph of a stroked span goes over glyphs drawn at the same
// place: then the stroke only marks their words, and the span makes no
// style of its own.
bool CTextCapture::MarkStrokedCopies(const fz_text_span* span, fz_matrix ctm)
{
    const float size = fz_matrix_expansion(fz_concat(WithoutTranslation(span->trm), ctm));
    std::vector<int> words;
    for (int i = 0; i < span->len; ++i) {
        const fz_text_item& item = span->items[i];
        if (item.gid < 0)
            continue;
        const int copyOf = FindCopy(span->font, item.gid, fz_transform_point_xy(item.x, item.y, ctm), size);
        if (copyOf < 0)
            return false;
        words.push_back(copyOf);
    }
    for (int word : words)
        m_strokeMarks[word] = CStrokeMark{{m_strokeRgb[0], m_strokeRgb[1], m_strokeRgb[2]}, m_strokeWidth};
    return true;
}

// Filled words that a stroke went over are filled and stroked; text that
// did not fill (it clips or is invisible) is left as it is.
void CTextCapture::ApplyStrokeMarks()
{
    if (m_strokeMarks.empty())
        return;
    for (fz_text_block& block : m_page->blocks)
        for (fz_text_line_s& line : block.lines)
            for (fz_text_span_s& span : line.spans) {
                const auto found = m_strokeMarks.find(span.capture_id);
                if (found == m_strokeMarks.end() || span.paint != kTextFilled || !span.style ||
                    span.style->rgb[0] < -1)
                    continue;
                span.paint = kTextFilledAndStroked;
                for (int k = 0; k < 3; ++k)
                    span.stroke_rgb[k] = found->second.rgb[k];
                span.stroke_width = found->second.width;
            }
}

void CTextCapture::AddChar(fz_text_style_s* style, int ucs, fz_rect box)
{
    if (ucs == -1)
        return;
    // A symbol font's codes are pictures: the text is the character each
    // stands for, not the code's private-use form or a letter.
    if (ucs > 0)
        ucs = static_cast<int>(nsSymbolFonts::SymbolText(
            static_cast<nsSymbolFonts::ESymbolFont>(style->font_info.symbol_font), static_cast<uint32_t>(ucs)));
    int letters[3];
    int n = LigatureLetters(ucs, letters);
    if (n == 0) {
        AddCharImp(style, ucs, box);
        return;
    }
    float w = (box.x1 - box.x0) / n;
    for (int k = 0; k < n; ++k)
        AddCharImp(style, letters[k], fz_rect{box.x0 + k * w, box.y0, box.x0 + (k + 1) * w, box.y1});
}

void CTextCapture::PutMarksAfterLetter(size_t added)
{
    const size_t n = m_curSpan.text.size();
    const size_t k = m_marks.count;
    if (k == 0 || added == 0 || n < k + added || m_curSpan.char_width.size() != n || m_curSpan.char_height.size() != n)
        return;
    const auto from = static_cast<std::ptrdiff_t>(n - added - k);
    const auto letter = static_cast<std::ptrdiff_t>(n - added);
    std::rotate(m_curSpan.text.begin() + from, m_curSpan.text.begin() + letter, m_curSpan.text.end());
    std::rotate(m_curSpan.char_width.begin() + from, m_curSpan.char_width.begin() + letter, m_curSpan.char_width.end());
    std::rotate(m_curSpan.char_height.begin() + from, m_curSpan.char_height.begin() + letter,
                m_curSpan.char_height.end());
}

void CTextCapture::StartSpan(fz_text_style_s* style)
{
    AppendSpan(m_curLine, m_curSpan);
    m_curSpan = SpanOf(style);
    style->is_new_object = 0;
}

void CTextCapture::AddCharImp(fz_text_style_s* style, int ucs, fz_rect box)
{
    if (!m_curSpan.style)
        m_curSpan.style = style;
    if (ucs < 0x20 || ucs == 0xA0 || ucs == 0x2029) {
        ucs = 0x20;
        StartSpan(style);
    } else if (m_glyphCombines && ucs != 0x20) {
        // Stays in its letter's word.
    } else if (style->is_new_object == 1 || ucs == 0x20 ||
               (m_curSpan.text.size() == 1 && m_curSpan.text[0].ucs == 0x20) ||
               (!m_curSpan.text.empty() && (m_curSpan.paint == kTextStroked) != m_stroking)) {
        StartSpan(style);
    }
    if (m_clipStartPending && ucs != 0x20 && !m_glyphCombines) {
        if (!m_curSpan.text.empty())
            StartSpan(style);
        m_curSpan.clip_start = true;
        m_clipStartPending = false;
    }
    if (m_curSpan.text.empty()) {
        m_curSpan.capture_id = m_nextSpanId++;
        m_curSpan.paint = m_stroking ? kTextStroked : kTextFilled;
        if (m_stroking) {
            for (int k = 0; k < 3; ++k)
                m_curSpan.stroke_rgb[k] = m_strokeRgb[k];
            m_curSpan.stroke_width = m_strokeWidth;
        }
    }
    m_curSpan.bbox = UnionBox(m_curSpan.bbox, box);
    m_curSpan.paint_order = std::max(m_curSpan.paint_order, g_currPaintOrder);
    if (m_glyphHasInk && ucs != 0x20) {
        if (!m_curSpan.has_ink) {
            m_curSpan.ink_y0 = m_glyphInk.y0;
            m_curSpan.ink_y1 = m_glyphInk.y1;
        } else {
            m_curSpan.ink_y0 = std::min(m_curSpan.ink_y0, m_glyphInk.y0);
            m_curSpan.ink_y1 = std::max(m_curSpan.ink_y1, m_glyphInk.y1);
        }
        m_curSpan.has_ink = true;
    }
    if (m_glyphUpright && ucs != 0x20) {
        // The word stands where most of its glyphs do (a running majority):
        // a quote mark lowered or raised before its word, drawn in the same
        // run of text (TeX's low opening quote), does not take the whole
        // word off its line.
        if (!m_curSpan.has_baseline || m_curSpan.baseline_votes == 0) {
            m_curSpan.baseline_y = m_glyphBaseline;
            m_curSpan.baseline_votes = 1;
            m_curSpan.has_baseline = true;
        } else if (std::fabs(m_glyphBaseline - m_curSpan.baseline_y) <= kSameBaseline) {
            ++m_curSpan.baseline_votes;
        } else {
            --m_curSpan.baseline_votes;
        }
    }
    m_curSpan.text.push_back(fz_text_char{box, ucs});
    m_curSpan.char_width.push_back(box.x1 - box.x0);
    m_curSpan.char_height.push_back(box.y1 - box.y0);
}

void CTextCapture::AppendSpan(fz_text_line_s& line, fz_text_span_s& span)
{
    if (span.text.empty())
        return;
    line.bbox = UnionBox(line.bbox, span.bbox);
    bool spaces = true;
    for (const fz_text_char& c : span.text)
        if (c.ucs != 0x20) {
            spaces = false;
            break;
        }
    span.seq_num = spaces ? -1 : g_currTextSeqNum++;
    line.spans.push_back(std::move(span));
    span = fz_text_span_s();
}

void CTextCapture::InsertLine(fz_text_line_s& line)
{
    nsTextDetail::JoinTrackedLetters(line);
    if (line.spans.empty())
        return;
    const fz_text_span_s& first = line.spans.front();
    float size = (!first.text.empty() && first.style) ? first.style->size : 1;
    fz_text_block* target = nullptr;
    for (fz_text_block& block : m_page->blocks) {
        float dy = line.bbox.y0 - block.bbox.y1;
        if (dy > -1.5f * size && dy < 0.5f * size && line.bbox.x0 <= block.bbox.x1 &&
            line.bbox.x1 >= block.bbox.x0 &&
            std::fabs(line.bbox.x0 - block.bbox.x0) < (block.bbox.x1 - block.bbox.x0) / 2) {
            target = &block;
            break;
        }
    }
    if (!target) {
        m_page->blocks.emplace_back();
        target = &m_page->blocks.back();
    }
    target->bbox = UnionBox(target->bbox, line.bbox);
    target->lines.push_back(std::move(line));
    line = fz_text_line_s();
}

void CTextCapture::BeginObject()
{
    m_objectShown = false;
    m_clipStartPending = false;
}

void CTextCapture::EndObject()
{
    m_clipStartPending = false;
    if (!m_objectShown || !m_objectUpright)
        return;
    m_hasClippedObject = !m_clips.empty();
    if (m_hasClippedObject)
        m_lastObjectClip = m_clips.back();
    m_lastObjectRight = m_objectRight;
    m_lastObjectBaseline = m_objectBaseline;
}

bool CTextCapture::PushClip(fz_rect box, bool replace) noexcept
{
    try {
        if (!m_clips.empty() && !replace)
            box = fz_intersect_rect(box, m_clips.back());
        m_clips.push_back(box);
        return true;
    } catch (...) {
        return false;
    }
}

void CTextCapture::PopClip() noexcept
{
    if (!m_clips.empty())
        m_clips.pop_back();
}

bool CTextCapture::FillText(fz_context* ctx, const fz_text* text, fz_matrix ctm, const double rgb[3]) noexcept
{
    BeginObject();
    try {
        for (const fz_text_span* span = text ? text->head : nullptr; span; span = span->next) {
            bool created = false;
            fz_text_style_s* style = LookupStyle(ctx, span, ctm, rgb, &created);
            SetStyleMatrices(style, ctm, span->trm);
            Extract(ctx, span, style, ctm);
        }
        EndObject();
        return true;
    } catch (...) {
        return false;
    }
}

bool CTextCapture::StrokeText(fz_context* ctx, const fz_text* text, fz_matrix ctm, const double rgb[3],
                              float width) noexcept
{
    m_stroking = true;
    for (int k = 0; k < 3; ++k)
        m_strokeRgb[k] = rgb[k];
    m_strokeWidth = width;
    bool ok = true;
    try {
        for (const fz_text_span* span = text ? text->head : nullptr; span; span = span->next) {
            if (MarkStrokedCopies(span, ctm))
                continue;
            // Stroked text of its own is an outline in the stroke colour.
            bool created = false;
            fz_text_style_s* style = LookupStyle(ctx, span, ctm, rgb, &created);
            SetStyleMatrices(style, ctm, span->trm);
            Extract(ctx, span, style, ctm);
        }
    } catch (...) {
        ok = false;
    }
    m_stroking = false;
    return ok;
}

bool CTextCapture::OtherText(fz_context* ctx, const fz_text* text, fz_matrix ctm) noexcept
{
    try {
        const double none[3] = {-2, 0, 0};
        for (const fz_text_span* span = text ? text->head : nullptr; span; span = span->next) {
            bool created = false;
            fz_text_style_s* style = LookupStyle(ctx, span, ctm, none, &created);
            Extract(ctx, span, style, ctm);
        }
        return true;
    } catch (...) {
        return false;
    }
}

void CTextCapture::Release(fz_context* ctx) noexcept
{
    for (CMeasuredFont& m : m_measured)
        fz_drop_font(ctx, m.font);
    m_measured.clear();
}

bool CTextCapture::Finish() noexcept
{
    if (m_finished)
        return true;
    m_finished = true;
    try {
        AppendSpan(m_curLine, m_curSpan);
        InsertLine(m_curLine);
        ApplyStrokeMarks();
        return true;
    } catch (...) {
        return false;
    }
}

// ---- The device ----

struct TextDevice {
    fz_device super;
    CTextCapture* capture;  // owned
};

CTextCapture* CaptureOf(fz_device* dev) { return reinterpret_cast<TextDevice*>(dev)->capture; }

// Colour conversion to device RGB as readers show the colour; black when
// the library cannot convert.
void ConvertToRgb(fz_context* ctx, fz_colorspace* cs, const float* color, fz_color_params params, float rgb[3])
{
    nsPlatform::PrintedRgb(ctx, cs, color, params, rgb);
}

void ThrowOutOfMemory(fz_context* ctx) { fz_throw(ctx, FZ_ERROR_MEMORY, "text capture: out of memory"); }

void text_fill_text(fz_context* ctx, fz_device* dev, const fz_text* text, fz_matrix ctm, fz_colorspace* cs,
                    const float* color, float alpha, fz_color_params params)
{
    float rgbf[3];
    ConvertToRgb(ctx, cs, color, params, rgbf);
    double rgb[3];
    for (int k = 0; k < 3; ++k)
        rgb[k] = BlendWithWhite(rgbf[k], alpha);
    if (!CaptureOf(dev)->FillText(ctx, text, ctm, rgb))
        ThrowOutOfMemory(ctx);
}

void text_stroke_text(fz_context* ctx, fz_device* dev, const fz_text* text, const fz_stroke_state* stroke,
                      fz_matrix ctm, fz_colorspace* cs, const float* color, float alpha, fz_color_params params)
{
    float rgbf[3];
    ConvertToRgb(ctx, cs, color, params, rgbf);
    double rgb[3];
    for (int k = 0; k < 3; ++k)
        rgb[k] = BlendWithWhite(rgbf[k], alpha);
    float width = stroke ? stroke->linewidth * fz_matrix_expansion(ctm) : 0;
    if (!std::isfinite(width) || width < 0)
        width = 0;
    if (!CaptureOf(dev)->StrokeText(ctx, text, ctm, rgb, width))
        ThrowOutOfMemory(ctx);
}

void text_clip_text(fz_context* ctx, fz_device* dev, const fz_text* text, fz_matrix ctm, fz_rect)
{
    if (!CaptureOf(dev)->OtherText(ctx, text, ctm))
        ThrowOutOfMemory(ctx);
    if (!CaptureOf(dev)->PushClip(fz_bound_text(ctx, text, nullptr, ctm)))
        ThrowOutOfMemory(ctx);
}

void text_clip_stroke_text(fz_context* ctx, fz_device* dev, const fz_text* text, const fz_stroke_state* stroke,
                           fz_matrix ctm, fz_rect)
{
    if (!CaptureOf(dev)->OtherText(ctx, text, ctm))
        ThrowOutOfMemory(ctx);
    if (!CaptureOf(dev)->PushClip(fz_bound_text(ctx, text, stroke, ctm)))
        ThrowOutOfMemory(ctx);
}

void PushClipOf(fz_context* ctx, fz_device* dev, fz_rect box)
{
    if (!CaptureOf(dev)->PushClip(box))
        ThrowOutOfMemory(ctx);
}

void text_clip_path(fz_context* ctx, fz_device* dev, const fz_path* path, int, fz_matrix ctm, fz_rect)
{
    PushClipOf(ctx, dev, fz_bound_path(ctx, path, nullptr, ctm));
}

void text_clip_stroke_path(fz_context* ctx, fz_device* dev, const fz_path* path, const fz_stroke_state* stroke,
                           fz_matrix ctm, fz_rect)
{
    PushClipOf(ctx, dev, fz_bound_path(ctx, path, stroke, ctm));
}

void text_clip_image_mask(fz_context* ctx, fz_device* dev, fz_image*, fz_matrix ctm, fz_rect)
{
    PushClipOf(ctx, dev, fz_transform_rect(fz_unit_rect, ctm));
}

// A soft mask is in force until its pop; it hides what it leaves out, which
// its box does not tell, so it narrows nothing.
void text_end_mask(fz_context* ctx, fz_device* dev)
{
    PushClipOf(ctx, dev, fz_infinite_rect);
}

void text_pop_clip(fz_context*, fz_device* dev) { CaptureOf(dev)->PopClip(); }

// A pattern cell's content is drawn once for all its copies over the area
// it fills, at the place of the first: no clip outside the cell hides it.
int text_begin_tile(fz_context* ctx, fz_device* dev, fz_rect, fz_rect, float, float, fz_matrix, int)
{
    if (!CaptureOf(dev)->PushClip(fz_infinite_rect, true))
        ThrowOutOfMemory(ctx);
    return 0;
}

void text_end_tile(fz_context*, fz_device* dev) { CaptureOf(dev)->PopClip(); }

void text_ignore_text(fz_context* ctx, fz_device* dev, const fz_text* text, fz_matrix ctm)
{
    if (!CaptureOf(dev)->OtherText(ctx, text, ctm))
        ThrowOutOfMemory(ctx);
}

void text_close_device(fz_context* ctx, fz_device* dev)
{
    if (!CaptureOf(dev)->Finish())
        ThrowOutOfMemory(ctx);
}

void text_drop_device(fz_context* ctx, fz_device* dev)
{
    TextDevice* tdev = reinterpret_cast<TextDevice*>(dev);
    if (tdev->capture)
        tdev->capture->Release(ctx);
    delete tdev->capture;
    tdev->capture = nullptr;
}

}  // namespace

fz_device* fz_new_text_device(fz_context* ctx, fz_text_sheet* sheet, fz_text_page_s* page,
                              const CCaptureFontTable* fonts)
{
    // The capture object is made before the device so that a failed
    // allocation leaves nothing behind.
    std::unique_ptr<CTextCapture> capture(new CTextCapture(sheet, page, fonts));
    TextDevice* dev = NewDerivedDevice<TextDevice>(ctx);
    if (!dev)
        return nullptr;
    dev->super.fill_text = text_fill_text;
    dev->super.stroke_text = text_stroke_text;
    dev->super.clip_text = text_clip_text;
    dev->super.clip_stroke_text = text_clip_stroke_text;
    dev->super.ignore_text = text_ignore_text;
    dev->super.clip_path = text_clip_path;
    dev->super.clip_stroke_path = text_clip_stroke_path;
    dev->super.clip_image_mask = text_clip_image_mask;
    dev->super.end_mask = text_end_mask;
    dev->super.pop_clip = text_pop_clip;
    dev->super.begin_tile = text_begin_tile;
    dev->super.end_tile = text_end_tile;
    dev->super.close_device = text_close_device;
    dev->super.drop_device = text_drop_device;
    dev->capture = capture.release();
    return &dev->super;
}

}  // namespace nsCapture
