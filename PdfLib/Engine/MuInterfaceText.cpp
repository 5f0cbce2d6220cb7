// Captured text into the page model: words, lines wrapped in blocks and
// flows, and text boxes for rotated text and drop capitals.
#include <algorithm>
#include <cmath>
#include <map>
#include <memory>
#include <unordered_map>

#include "Common/CommonFunction.h"
#include "Common/Initials.h"
#include "Common/JobStop.h"
#include "Common/WordGap.h"
#include "PdfLib/Capture/CaptureText.h"
#include "PdfLib/Engine/MuInterface.h"
#include "PdfLib/Geometry/LayoutGeometry.h"
#include "PdfLib/Fonts/FontMatcher.h"

using namespace nsPDFData;

namespace {

bool IsScalarValue(int u) { return u >= 0 && u <= 0x10FFFF && (u < 0xD800 || u > 0xDFFF); }

bool IsFiniteBox(const fz_rect& r) {
    return std::isfinite(r.x0) && std::isfinite(r.y0) && std::isfinite(r.x1) && std::isfinite(r.y1);
}

// Snaps a size to halves: a fraction below 0.3 drops, below 0.8 gives a half,
// above rounds up. Float arithmetic only, so no size can overflow an int.
float SnapSize(float size) {
    if (!std::isfinite(size) || size < 0) return 0;
    const float whole = std::floor(size);
    const float fraction = size - whole;
    if (fraction < 0.3) return whole;
    if (fraction < 0.8) return whole + 0.5f;
    return whole + 1;
}

// A word colour component of the captured 0..1 fill colour. The clamp keeps
// the "no colour" marker -2 of stroked, clipping and invisible text at 0, so
// such text becomes black.
double ClampComponent(double v) {
    if (!(v > 0)) return 0;
    return v > 255 ? 255 : v;
}

// Wraps a finished line into a block and a flow of its own and appends the
// flow to the page; deletes a line without words.
void FinishLine(CTextLine* line, CTextPage* page) {
    if (line->m_lstTextWords.empty()) {
        delete line;
        return;
    }
    line->m_layout = MergeWordRect(line);
    std::unique_ptr<CTextLine> block(new CTextLine(CTextBase::emBlock));
    block->m_layout = line->m_layout;
    block->m_lstChildren.push_back(line);
    CTextLine* flow = new CTextLine(CTextBase::emFlow);
    flow->m_layout = line->m_layout;
    flow->m_lstChildren.push_back(block.release());
    page->m_lstTexts.push_back(flow);
}

// Whether word repeats other in place: the same text over more than half of
// the word's width and height (an overprinted copy, as for fake bold).
bool RepeatsInPlace(const CTextWord& other, const CTextWord& word) {
    if (other.m_text != word.m_text) return false;
    const CLayout common = CommonRect(other.m_layout, word.m_layout);
    return common.siz.sx > word.m_layout.siz.sx / 2 && common.siz.sy > word.m_layout.siz.sy / 2;
}

// The words of the line being built, by text and left edge, so that the test
// for an overprinted copy looks only at words of the same text that can
// reach the new word, not at the whole line: a line of tens of thousands of
// words made that test quadratic. It answers exactly as a scan of the line
// with RepeatsInPlace would.
class CLineWords {
public:
    void Add(const CTextWord* word) {
        Group& group = m_groups[word->m_text];
        group.byLeft.emplace(word->m_layout.pos.x, word);
        const float width = word->m_layout.siz.sx;
        if (std::isfinite(width))
            group.widest = std::max(group.widest, width);
        else
            group.ordered = false;
    }
    void Clear() { m_groups.clear(); }

    bool HasCopyOf(const CTextWord& word) const {
        const auto found = m_groups.find(word.m_text);
        if (found == m_groups.end()) return false;
        const Group& group = found->second;
        const float width = word.m_layout.siz.sx;
        if (!group.ordered || !(width >= 0) || !std::isfinite(width)) {
            for (const auto& entry : group.byLeft)
                if (RepeatsInPlace(*entry.second, word)) return true;
            return false;
        }
        // A copy overlaps the word by more than half its width, so it starts
        // before the word's right edge and ends after its left edge; a word
        // ends at most `widest` after its start. The margin covers rounding.
        const double left = word.m_layout.pos.x;
        const double right = static_cast<double>(left) + width;
        const double margin = 1.0 + 1e-5 * (std::fabs(left) + std::fabs(right) + group.widest);
        const float from = static_cast<float>(left - group.widest - margin);
        for (auto it = group.byLeft.lower_bound(from); it != group.byLeft.end(); ++it) {
            if (static_cast<double>(it->first) > right + margin) break;
            if (RepeatsInPlace(*it->second, word)) return true;
        }
        return false;
    }

private:
    struct Group {
        std::multimap<float, const CTextWord*> byLeft;
        float widest = 0;     // the widest finite width, at least 0
        bool ordered = true;  // false once a width is not finite: scan all
    };
    std::unordered_map<std::wstring, Group> m_groups;
};

// The output types whose writers set aslant text in a turned text box.
bool SetsSlantedTextboxes(EFileType type) {
    switch (type) {
        case ftDocx:
        case ftPptx:
        case ftRtf:
        case ftDoc:
        case ftPages:
        case ftKeynote:
            return true;
        default:
            return false;
    }
}

// One aslant word measured along its baseline (direction c, s, both taken
// positive): its upright box is W = L c + h s wide and H = L s + h c high,
// and each letter's box likewise, so the letters' widths exceed the word's
// by (n - 1) h s and their heights by (n - 1) h c. The larger factor
// divides; a word of one letter takes its height from its size.
struct CSlantedWord {
    float length = 0, height = 0;
    std::vector<float> advances;
};

CSlantedWord MeasureSlanted(const CTextWord& word, float c, float s) {
    CSlantedWord out;
    const size_t n = word.m_vecCharSizes.size();
    const CSize& box = word.m_layout.siz;
    float widths = 0, heights = 0;
    for (const CSize& letter : word.m_vecCharSizes) {
        widths += letter.sx;
        heights += letter.sy;
    }
    const bool byWidth = c >= s;
    float h = 0;
    if (n >= 2) h = byWidth ? (heights - box.sy) / ((n - 1) * c) : (widths - box.sx) / ((n - 1) * s);
    if (!(h > 0) || !std::isfinite(h)) h = 1.15f * word.m_font.m_size;
    out.height = h;
    auto along = [&](const CSize& r) {
        const float value = byWidth ? (r.sx - h * s) / c : (r.sy - h * c) / s;
        return std::isfinite(value) ? std::max(0.0f, value) : 0.0f;
    };
    out.length = along(box);
    for (const CSize& letter : word.m_vecCharSizes) out.advances.push_back(along(letter));
    return out;
}

// Lays the words of an aslant line out as they stand before the turn: the
// line becomes an upright frame about the same centre, as long as its words
// reach along their baseline (direction dx, dy on the page) and as high as
// its tallest word; each word keeps its place along the line. A writer turns
// the frame back by the line's matrix.
void LayOutSlantedLine(CTextLine* line, float dx, float dy) {
    const float norm = std::sqrt(dx * dx + dy * dy);
    if (!(norm > 0) || !std::isfinite(norm) || line->m_lstTextWords.empty()) return;
    const float ux = dx / norm, uy = dy / norm;  // along the baseline
    const float vx = -uy, vy = ux;               // across it
    const float c = std::fabs(ux), s = std::fabs(uy);
    struct Placed {
        CTextWord* word;
        CSlantedWord measure;
        float along, across;  // the word's centre in the line's directions
    };
    std::vector<Placed> placed;
    float first = 0, last = 0, across = 0, height = 0;
    for (CTextBase* node : line->m_lstTextWords) {
        auto* word = static_cast<CTextWord*>(node);
        const float cx = word->m_layout.pos.x + word->m_layout.siz.sx / 2;
        const float cy = word->m_layout.pos.y + word->m_layout.siz.sy / 2;
        Placed p{word, MeasureSlanted(*word, c, s), cx * ux + cy * uy, cx * vx + cy * vy};
        const float start = p.along - p.measure.length / 2, end = p.along + p.measure.length / 2;
        first = placed.empty() ? start : std::min(first, start);
        last = placed.empty() ? end : std::max(last, end);
        height = std::max(height, p.measure.height);
        across += p.across;
        placed.push_back(std::move(p));
    }
    across /= static_cast<float>(placed.size());
    const float middle = (first + last) / 2;
    const float centreX = middle * ux + across * vx, centreY = middle * uy + across * vy;
    const float left = centreX - (last - first) / 2, top = centreY - height / 2;
    for (Placed& p : placed) {
        CTextWord* word = p.word;
        word->m_layout.pos = CPoint{left + (p.along - p.measure.length / 2 - first),
                                    top + (height - p.measure.height) / 2 + (p.across - across)};
        word->m_layout.siz = CSize{p.measure.length, p.measure.height};
        for (size_t i = 0; i < word->m_vecCharSizes.size() && i < p.measure.advances.size(); ++i)
            word->m_vecCharSizes[i] = CSize{p.measure.advances[i], p.measure.height};
        // The outlines' reach was measured on the page, not in the frame.
        word->m_inkTop = word->m_inkBottom = 0;
    }
}

// Gives an aslant box its upright frame, the box's line and words laid out
// in it.
void FinishSlantedBox(CTextBox* box, CTextLine* line) {
    LayOutSlantedLine(line, box->m_matrix.a, box->m_matrix.b);
    line->m_layout = MergeWordRect(line);
    box->m_layout = line->m_layout;
}

}  // namespace

CLayout MergeWordRect(const CTextLine* line) {
    CLayout result;
    bool first = true;
    float right = 0, bottom = 0;
    for (const CTextBase* word : line->m_lstTextWords) {
        const CLayout& r = word->m_layout;
        if (first) {
            result.pos = r.pos;
            right = r.pos.x + r.siz.sx;
            bottom = r.pos.y + r.siz.sy;
            first = false;
            continue;
        }
        result.pos.x = std::min(result.pos.x, r.pos.x);
        result.pos.y = std::min(result.pos.y, r.pos.y);
        right = std::max(right, r.pos.x + r.siz.sx);
        bottom = std::max(bottom, r.pos.y + r.siz.sy);
    }
    if (!first) {
        result.siz.sx = right - result.pos.x;
        result.siz.sy = bottom - result.pos.y;
    }
    return result;
}

CLayout MergeWRect(const CTextLine* line) {
    CLayout result;
    bool first = true;
    float right = 0;
    for (const CTextBase* word : line->m_lstTextWords) {
        const CLayout& r = word->m_layout;
        if (first) {
            result = r;
            right = r.pos.x + r.siz.sx;
            first = false;
            continue;
        }
        result.pos.x = std::min(result.pos.x, r.pos.x);
        result.pos.y = std::min(result.pos.y, r.pos.y);
        right = std::max(right, r.pos.x + r.siz.sx);
        result.siz.sy = std::max(result.siz.sy, r.siz.sy);
    }
    if (!first) result.siz.sx = right - result.pos.x;
    return result;
}

bool CMuInterface::needDeleteWord(const CTextLine* line, const CTextWord* word) {
    CLineWords words;
    for (const CTextBase* base : line->m_lstTextWords) words.Add(static_cast<const CTextWord*>(base));
    return words.HasCopyOf(*word);
}

bool CMuInterface::needMergeWords(const CTextWord* previous, const CTextWord* word) const {
    if (word->m_bClipStart) return false;
    const float gap = word->m_layout.pos.x - (previous->m_layout.pos.x + previous->m_layout.siz.sx);
    if (gap > nsWordGap::kMergeMax * previous->m_font.m_size) return false;
    // Without a measuring function the space cannot be measured, which
    // counts as a gap too wide.
    if (!m_pGetStringWidth) return false;
    float width = 0, height = 0;
    if (!m_pGetStringWidth(L" ", previous->m_font.m_faceName, previous->m_font.m_size, previous->m_font.m_bBold,
                           previous->m_font.m_bItalic, width, height))
        return false;
    return gap < nsWordGap::kMergeSpaces * width;
}

float CMuInterface::getFontSize(const CTextWord* word) const {
    if (!m_pGetStringWidth) return -1;
    const CFont& font = word->m_font;
    const float target = word->m_layout.siz.sx;
    const float start = font.m_size;
    auto measure = [&](float size, float& width) {
        float height = 0;
        width = 0;
        return m_pGetStringWidth(word->m_text, font.m_faceName, size, font.m_bBold, font.m_bItalic, width, height);
    };
    float width = 0;
    if (!measure(start, width)) return -1;
    // The searches step one point at a time between 6 and 72 points; the
    // bound on the steps keeps a hostile starting size from looping for ages.
    const int kMaxSteps = 2000;
    if (width > target) {
        float size = start;
        for (int step = 0; step < kMaxSteps; ++step) {
            const float tried = size - 1;
            if (tried < 6) return start;
            if (!measure(tried, width)) return size;
            if (width <= target) return tried;
            size = tried;
        }
        return start;
    }
    if (width == target) return start;
    float size = start;
    for (int step = 0; step < kMaxSteps; ++step) {
        const float tried = size + 1;
        if (!measure(tried, width) || width > target) return size;
        if (tried > 72) return start;
        size = tried;
    }
    return start;
}

namespace {

// The descriptor flag that asks for bold strokes at small sizes (bit 19):
// set on bold faces whose names say nothing.
constexpr int kForceBoldFlag = 1 << 18;

// The OS/2 weight class from which a face is bold: Semibold (600) and up;
// Medium (500) and below, Thin and Light among them, are not.
constexpr int kLeastBoldWeightClass = 600;

// Whether a style's font is bold and italic. A weight or slant the font's
// name states decides, since the descriptor's stem width is what a subset
// measured and its italic flag what the maker guessed; then the ForceBold
// flag; then the weight class of an embedded font program (so Thin and Light
// stay light whatever the stems); then the font program's other marks and
// the library's reading of the descriptor.
// A stand-in's program and library name answer only the flags, so a stand-in
// is italic only by its PDF name.
void FontStyleOf(fz_context* ctx, const nsCapture::fz_text_style_s& style, bool& bold, bool& italic) {
    const char* libraryName = fz_font_name(ctx, style.font);
    const char* baseName = style.font_info.base_font_name;
    const bool standIn = style.font_info.stand_in != 0;
    CFontNameStyle named = FontNameStyle(baseName);
    if (named.weight == ENameWeight::Unstated && !standIn) named.weight = FontNameStyle(libraryName).weight;
    named.italic = named.italic || (!standIn && FontNameStyle(libraryName).italic);
    const int flags = style.font_info.descriptor_flags;
    const int programWeight = style.font_info.program_weight;
    if (named.weight != ENameWeight::Unstated)
        bold = named.weight == ENameWeight::Bold;
    else if (flags >= 0 && (flags & kForceBoldFlag))
        bold = true;
    else if (programWeight > 0)
        bold = programWeight >= kLeastBoldWeightClass;
    else
        bold = fz_font_is_bold(ctx, style.font) || FindBoldString(WithoutSubsetTag(libraryName)) ||
               FindBoldString(WithoutSubsetTag(baseName));
    italic = named.italic || FindItalicString(WithoutSubsetTag(baseName)) ||
             (!standIn && (fz_font_is_italic(ctx, style.font) || FindItalicString(WithoutSubsetTag(libraryName))));
}

// A style's words are small capitals when its font's name says so or its
// glyph names do.
bool IsSmallCapsStyle(const nsCapture::fz_text_style_s& style) {
    return style.font_info.small_caps != 0 || FontNameStyle(style.font_info.base_font_name).smallCaps;
}

// Where the font program named a family of its own that the match stands
// in for, the word keeps that family, its PANOSE numbers and its kind, so
// that a writer can name the real font beside the stand-in.
void NameRealFamily(const nsCapture::fz_text_style_s& style, CFont& font, CSharedStrings& names) {
    std::wstring real;
    utf8string_to_wstring(style.font_info.program_family, real);
    if (real.empty() || real == font.m_familyName) return;
    CFontExtras& extras = font.SetExtras();
    extras.m_realFamily = names.Intern(real);
    extras.m_realClass = static_cast<EFontClass>(style.font_info.program_class);
    extras.m_realPanose.clear();
    bool any = false;
    for (unsigned char value : style.font_info.panose) any = any || value != 0;
    if (!any) return;
    static const wchar_t kHex[] = L"0123456789ABCDEF";
    std::wstring panose;
    for (unsigned char value : style.font_info.panose) {
        panose += kHex[value >> 4];
        panose += kHex[value & 15];
    }
    extras.m_realPanose = names.Intern(panose);
}

// Small capitals set as capitals of a smaller size right after a full-size
// capital of the same face (Scribus, and office suites for a face without
// small capitals): from 60 to 90 % of its size, touching it (within a tenth
// of its em), on its baseline (within a tenth too).
constexpr float kLeastReducedCapitals = 0.6f;
constexpr float kMostReducedCapitals = 0.9f;
constexpr float kReducedCapitalsTouch = 0.1f;

// Capitals of Basic Latin and Latin-1, and their small letters.
bool IsCapitalLetter(wchar_t c) { return (c >= L'A' && c <= L'Z') || (c >= 0xC0 && c <= 0xDE && c != 0xD7); }
wchar_t SmallLetterOf(wchar_t c) { return static_cast<wchar_t>(c + 0x20); }

bool SetsReducedCapitals(const CTextWord& capital, const CTextWord& word) {
    const CFont& a = capital.m_font;
    const CFont& b = word.m_font;
    if (capital.m_text.empty() || word.m_text.empty() || !IsCapitalLetter(capital.m_text.back())) return false;
    for (wchar_t c : word.m_text)
        if (!IsCapitalLetter(c)) return false;
    if (a.m_faceName != b.m_faceName || a.m_bBold != b.m_bBold || a.m_bItalic != b.m_bItalic ||
        capital.m_angle != word.m_angle || !(a.m_size > 0))
        return false;
    const float ratio = b.m_size / a.m_size;
    if (!(ratio >= kLeastReducedCapitals && ratio <= kMostReducedCapitals)) return false;
    const float gap = word.m_layout.pos.x - (capital.m_layout.pos.x + capital.m_layout.siz.sx);
    if (!(std::fabs(gap) <= kReducedCapitalsTouch * a.m_size)) return false;
    // Without both baselines the boxes' bottoms stand for them, which the
    // smaller size's shorter descent moves by less than the tolerance.
    const bool baselines = std::isfinite(word.m_baseline) && std::isfinite(capital.m_baseline);
    const float shift = baselines ? word.m_baseline - capital.m_baseline
                                  : (word.m_layout.pos.y + word.m_layout.siz.sy) -
                                        (capital.m_layout.pos.y + capital.m_layout.siz.sy);
    return std::fabs(shift) <= kReducedCapitalsTouch * a.m_size;
}

// The reduced capitals become the capital's word's small letters, set in
// small capitals of the capital's size: one word, as the reader reads it.
void JoinReducedCapitals(CTextWord& capital, const CTextWord& word) {
    for (wchar_t c : word.m_text) capital.m_text.push_back(SmallLetterOf(c));
    capital.m_vecCharSizes.insert(capital.m_vecCharSizes.end(), word.m_vecCharSizes.begin(),
                                  word.m_vecCharSizes.end());
    const float right = std::max(capital.m_layout.pos.x + capital.m_layout.siz.sx,
                                 word.m_layout.pos.x + word.m_layout.siz.sx);
    capital.m_layout.siz.sx = right - capital.m_layout.pos.x;
    capital.m_font.m_bSmallCaps = true;
}

// Office suites fake italic for a face without one by shearing the text
// matrix (about 15 degrees: 11 0 2.947 11); a shear of this sine or more
// between the glyphs' upright and the normal to their baseline is a slant.
constexpr float kLeastItalicShear = 0.1f;

// Takes the shear out of a text matrix whose glyphs lean away from the
// normal to their baseline, keeping the baseline's turn. Returns the lean:
// how far the glyphs' upright moves along the baseline per unit of height,
// positive forward (as italic leans); 0, the matrix left as it is, when the
// glyphs stand (near) upright on their baseline.
float Unshear(CMatrix& matrix) {
    const float along = matrix.a * matrix.a + matrix.b * matrix.b;
    const float up = matrix.c * matrix.c + matrix.d * matrix.d;
    if (!(along > 0) || !(up > 0)) return 0;
    const float dot = matrix.a * matrix.c + matrix.b * matrix.d;
    const float sine = dot / std::sqrt(along * up);
    if (!std::isfinite(sine) || std::fabs(sine) < kLeastItalicShear) return 0;
    matrix.c -= dot / along * matrix.a;
    matrix.d -= dot / along * matrix.b;
    const float height = std::hypot(matrix.c, matrix.d);
    return height > 0 ? dot / std::sqrt(along) / height : 0;
}

// The box of a word set leaning on a level baseline, brought back to the
// upright glyphs' own: the lean widens the box by its slant over the height
// above the baseline on one side and below it on the other, which would
// eat the word gaps beside it.
void UprightBox(float lean, CTextWord& word) {
    CLayout& box = word.m_layout;
    const float height = box.siz.sy;
    const bool hasBaseline = word.m_baseline > box.pos.y && word.m_baseline < box.pos.y + height;
    const float above = hasBaseline ? word.m_baseline - box.pos.y : height;
    const float below = height - above;
    const float left = std::fabs(lean) * (lean > 0 ? below : above);
    const float right = std::fabs(lean) * (lean > 0 ? above : below);
    if (!(box.siz.sx - left - right > 0)) return;
    box.pos.x += left;
    box.siz.sx -= left + right;
    for (CSize& size : word.m_vecCharSizes) size.sx = std::max(0.0f, size.sx - std::fabs(lean) * height);
}

// Gives the font matcher the advances of the page's characters in each font
// whose face its widths may decide, before any word of the page is matched,
// so that the whole page's text weighs in and not only the words read first.
void SampleFontWidths(fz_context* ctx, const nsCapture::fz_text_page_s* textPage, CFontMatcher& matcher) {
    struct CStyleSample {
        CFontMatcher::CWidthSample* sample;
        bool bold, italic;
    };
    std::unordered_map<const nsCapture::fz_text_style_s*, CStyleSample> samples;
    for (const nsCapture::fz_text_block& block : textPage->blocks) {
        for (const nsCapture::fz_text_line_s& textLine : block.lines) {
            for (const nsCapture::fz_text_span_s& span : textLine.spans) {
                const nsCapture::fz_text_style_s* style = span.style;
                if (!style || !style->font || span.seq_num < 0) continue;
                auto it = samples.find(style);
                if (it == samples.end()) {
                    std::wstring name;
                    utf8string_to_wstring(style->font_info.base_font_name, name);
                    CStyleSample entry{matcher.WidthSampleFor(name, style->font_info.fixed_pitch != 0,
                                                              static_cast<EFontClass>(style->font_info.program_class)),
                                       false, false};
                    if (entry.sample) FontStyleOf(ctx, *style, entry.bold, entry.italic);
                    it = samples.emplace(style, entry).first;
                }
                const CStyleSample& entry = it->second;
                if (!entry.sample) continue;
                // Only upright text written across gives its advances as the
                // widths of its character boxes, in units of its matrix.
                const fz_matrix& m = span.device_trm;
                if (style->wmode != 0 || !(m.a > 0) || std::fabs(m.b) > 0.01f * m.a || std::fabs(m.c) > 0.01f * m.a)
                    continue;
                for (const nsCapture::fz_text_char& ch : span.text)
                    if (IsScalarValue(ch.ucs))
                        entry.sample->Add(static_cast<wchar_t>(ch.ucs), (ch.bbox.x1 - ch.bbox.x0) / m.a, entry.bold,
                                          entry.italic);
            }
        }
    }
}

// Colours as the capture gives them (0..1) that a reader cannot tell apart.
bool SameColour(const double a[3], const double b[3]) {
    for (int k = 0; k < 3; ++k)
        if (!(std::fabs(a[k] - b[k]) < 0.01)) return false;
    return true;
}

// A word stroked over its fill in the fill's colour is bold (office suites
// make bold so for a face without one); stroked alone, or over a fill of
// another colour, it keeps its outline in the stroke's colour.
void TakeStroke(const nsCapture::fz_text_span_s& span, CFont& font) {
    if (span.paint == nsCapture::kTextFilled || !span.style) return;
    if (span.paint == nsCapture::kTextFilledAndStroked && SameColour(span.style->rgb, span.stroke_rgb)) {
        font.m_bBold = true;
        return;
    }
    CFontExtras& extras = font.SetExtras();
    extras.m_outline = span.paint == nsCapture::kTextStroked ? 1 : 2;
    extras.m_outlineColor = CColor(ClampComponent(span.stroke_rgb[0]), ClampComponent(span.stroke_rgb[1]),
                                   ClampComponent(span.stroke_rgb[2]), 255);
    extras.m_outlineWidth = std::isfinite(span.stroke_width) ? std::min(span.stroke_width, 100.0f) : 0;
}

// Whether two fonts' extras hold the same values, exactly: words whose
// extras are alike share one copy.
bool SameExtras(const CFontExtras& a, const CFontExtras& b) {
    const auto sameColour = [](const CColor& x, const CColor& y) {
        return x.r == y.r && x.g == y.g && x.b == y.b && x.a == y.a;
    };
    return a.m_realFamily == b.m_realFamily && a.m_realPanose == b.m_realPanose && a.m_realClass == b.m_realClass &&
           a.m_outline == b.m_outline && sameColour(a.m_outlineColor, b.m_outlineColor) &&
           a.m_outlineWidth == b.m_outlineWidth;
}

}  // namespace

void CMuInterface::fz_set_text_page_for_table(fz_context* ctx, std::unique_ptr<nsCapture::fz_text_page_s> textPage,
                                              CTextPage* page) {
    if (!textPage) return;
    const float pageWidth = page->m_layout.siz.sx;
    const float pageHeight = page->m_layout.siz.sy;
    CFontMatcher::CMatchMemo fontMatches;
    CSharedStrings fontNames;  // the names of the page's fonts, one copy each for all its words
    // The extras of the last word that had any, which the next words share
    // when theirs are alike.
    CFont lastExtras;
    if (m_pFontMatcher) SampleFontWidths(ctx, textPage.get(), *m_pFontMatcher);
    for (nsCapture::fz_text_block& block : textPage->blocks) {
        // Each line's records are freed as soon as its words stand, as the
        // words copy what they take from them.
        std::vector<nsCapture::fz_text_line_s> lines = std::move(block.lines);
        for (nsCapture::fz_text_line_s& textLine : lines) {
            CTextLine* line = new CTextLine(CTextBase::emLine);
            line->m_seqNum = -1;
            CTextLine* boxLine = nullptr;  // rotated text of this line; owned by its box
            CTextBox* box = nullptr;
            bool boxSlanted = false;  // box holds aslant text, all turned by boxAngle
            int boxAngle = 0;
            bool pairPending = true;
            CTextWord* previous = nullptr;
            CLineWords lineWords;  // the words of line, for the overprint test
            bool spaceDrawn = false;  // a space glyph was drawn since the last word

            for (const nsCapture::fz_text_span_s& span : textLine.spans) {
                if (StopRequested()) break;  // the job was cancelled
                const fz_rect& r = span.bbox;
                if (span.seq_num < 0) {
                    spaceDrawn = spaceDrawn || !span.gap_space;
                    continue;
                }
                const bool spaceBefore = spaceDrawn;
                spaceDrawn = false;
                if (!IsFiniteBox(r)) continue;
                if (r.x1 < 0 || r.y1 < 0 || r.x0 > pageWidth || r.y0 > pageHeight) continue;
                if (ImageRectContainSpan(page->m_vecImageGrids, r.x0, r.y0, r.x1, r.y1)) continue;

                std::unique_ptr<CTextWord> word(new CTextWord());
                // A page may hold a great many words: each holds its text at
                // its length, not at the next doubling.
                word->m_text.reserve(span.text.size());
                word->m_vecCharSizes.reserve(span.text.size());
                for (const nsCapture::fz_text_char& ch : span.text) {
                    if (!IsScalarValue(ch.ucs)) continue;
                    word->m_text.push_back(ch.ucs == 0xAD ? L'-' : static_cast<wchar_t>(ch.ucs));
                    word->m_vecCharSizes.push_back(CSize{ch.bbox.x1 - ch.bbox.x0, ch.bbox.y1 - ch.bbox.y0});
                }
                word->m_layout.pos = CPoint{r.x0, r.y0};
                word->m_layout.siz = CSize{r.x1 - r.x0, r.y1 - r.y0};
                word->m_spaceBefore = spaceBefore;
                word->m_tracking = span.tracking;
                if (span.has_ink && std::isfinite(span.ink_y0) && std::isfinite(span.ink_y1) &&
                    span.ink_y0 < span.ink_y1) {
                    word->m_inkTop = span.ink_y0;
                    word->m_inkBottom = span.ink_y1;
                }
                if (span.has_baseline && std::isfinite(span.baseline_y)) word->m_baseline = span.baseline_y;

                const nsCapture::fz_text_style_s* style = span.style;
                fz_font* font = style ? style->font : nullptr;
                std::wstring faceName;
                if (style) utf8string_to_wstring(style->font_info.base_font_name, faceName);

                // The style matrix with b and c negated is the text's matrix
                // on the page, but only while the page is not turned: its
                // factors are taken the other way round. The device matrix is
                // the same values on an upright page and the right direction
                // on a turned one (text read down a page turned by 90 degrees
                // would otherwise be written reading upward).
                CMatrix matrix;
                matrix.a = span.device_trm.a;
                matrix.b = span.device_trm.b;
                matrix.c = span.device_trm.c;
                matrix.d = span.device_trm.d;
                matrix.e = span.trm.e;
                matrix.f = span.trm.f;
                // Only a turned baseline is turned text: sheared glyphs on a
                // level one are a slanted face in their line.
                const float lean = Unshear(matrix);
                int angle = 0;
                getMatrixRotateValue(matrix, angle);
                if (lean != 0 && angle == 0) UprightBox(lean, *word);
                const bool vertical = std::abs(angle - 90) < 10 || std::abs(angle - 270) < 10;
                // Text set aslant (a watermark across the columns) is set in
                // a turned text box where the page is laid out as a document
                // or a slide, so it neither breaks into the flow nor loses
                // its turn.
                const bool slanted = SetsSlantedTextboxes(m_fileType) && IsSlantedMatrix(matrix);
                word->m_angle = angle;

                // A style made only by stroked, clipping or invisible text has
                // a zero matrix, whose size falls back to the style size below.
                float size = 0;
                if (style) {
                    size = (slanted ? std::hypot(style->trm.c, style->trm.d)
                                    : std::fabs(vertical ? style->trm.c : style->trm.d)) *
                           style->em_scale;
                    if (!(size >= 5 && size <= 100)) size = style->size;
                }
                word->m_font.m_size = SnapSize(size);

                if (font) FontStyleOf(ctx, *style, word->m_font.m_bBold, word->m_font.m_bItalic);
                if (lean > 0) word->m_font.m_bItalic = true;
                if (style) word->m_font.m_bSmallCaps = IsSmallCapsStyle(*style);
                TakeStroke(span, word->m_font);
                if (m_pFontMatcher) {
                    CFont& f = word->m_font;
                    const bool fixedPitch = style && style->font_info.fixed_pitch != 0;
                    const int flags = style ? style->font_info.descriptor_flags : CFontMatcher::kNoDescriptorFlags;
                    const EFontClass fontClass =
                        style ? static_cast<EFontClass>(style->font_info.program_class) : EFontClass::Unknown;
                    std::wstring familyName, psName;
                    const bool matched =
                        m_pFontMatcher->GetMatchedFont(fontMatches, faceName, faceName, familyName, psName, f.m_bBold,
                                                       f.m_bItalic, word->m_text, fixedPitch, flags, fontClass);
                    f.m_familyName = fontNames.Intern(familyName);
                    f.m_psName = fontNames.Intern(psName);
                    // A table row's family is the font or its metric twin.
                    if (style && !matched) NameRealFamily(*style, f, fontNames);
                }
                word->m_font.m_faceName = fontNames.Intern(faceName);
                if (word->m_font.HasExtras()) {
                    if (SameExtras(word->m_font.Extras(), lastExtras.Extras()))
                        word->m_font.ShareExtras(lastExtras);
                    else
                        lastExtras.ShareExtras(word->m_font);
                }
                if (style)
                    word->m_color = CColor(ClampComponent(style->rgb[0]), ClampComponent(style->rgb[1]),
                                           ClampComponent(style->rgb[2]), 255);
                else
                    word->m_color = CColor(0, 0, 0, 255);
                word->m_seqNum = span.seq_num;
                word->m_paintOrder = span.paint_order;
                word->m_bClipStart = span.clip_start;
                if (line->m_seqNum < 0) line->m_seqNum = span.seq_num;

                const bool verticalWriting = style && style->wmode == 1;
                // An aslant box holds only the words of its own turn.
                if (boxSlanted && !(slanted && word->m_angle == boxAngle)) {
                    FinishSlantedBox(box, boxLine);
                    box = nullptr;
                    boxLine = nullptr;
                    boxSlanted = false;
                }
                if (vertical || slanted || verticalWriting || boxLine) {
                    // Rotated text takes the rest of the text-page line with it;
                    // so does a line of vertical writing, which the filters of
                    // horizontal lines would cut into rows.
                    if (!boxLine) {
                        box = new CTextBox();
                        box->m_matrix = matrix;
                        box->m_bVerticalWriting = verticalWriting && !vertical;
                        boxLine = new CTextLine(CTextBase::emLine);
                        box->m_pText = boxLine;
                        page->m_vecTextBoxes.push_back(box);
                        boxSlanted = slanted && !vertical;
                        boxAngle = word->m_angle;
                    }
                    boxLine->m_lstTextWords.push_back(word.release());
                    continue;
                }
                if (previous && !line->m_lstTextWords.empty() && line->m_lstTextWords.back() == previous &&
                    SetsReducedCapitals(*previous, *word)) {
                    JoinReducedCapitals(*previous, *word);
                    continue;
                }
                if (line->m_lstTextWords.empty()) {
                    previous = word.get();
                    lineWords.Add(word.get());
                    line->m_lstTextWords.push_back(word.release());
                    continue;
                }
                if (lineWords.HasCopyOf(*word)) continue;  // an overprinted copy
                if (pairPending) {
                    pairPending = false;
                    if (TallerThanTwice(previous->m_layout.siz.sy, word->m_layout.siz.sy)) {
                        // A drop capital: the first word goes to a text box of its own.
                        CTextBox* capital = new CTextBox();
                        CTextLine* capitalLine = new CTextLine(CTextBase::emLine);
                        capital->m_pText = capitalLine;
                        capital->m_layout = previous->m_layout;
                        capitalLine->m_layout = previous->m_layout;
                        page->m_vecTextBoxes.push_back(capital);
                        capitalLine->m_lstTextWords.swap(line->m_lstTextWords);
                        lineWords.Clear();
                    } else if (!needMergeWords(previous, word.get())) {
                        FinishLine(line, page);
                        line = new CTextLine(CTextBase::emLine);
                        line->m_seqNum = word->m_seqNum;
                        lineWords.Clear();
                    }
                } else if (!needMergeWords(previous, word.get())) {
                    FinishLine(line, page);
                    line = new CTextLine(CTextBase::emLine);
                    line->m_seqNum = word->m_seqNum;
                    lineWords.Clear();
                }
                previous = word.get();
                lineWords.Add(word.get());
                line->m_lstTextWords.push_back(word.release());
            }
            if (boxSlanted) {
                FinishSlantedBox(box, boxLine);
            } else if (boxLine) {
                boxLine->m_layout = MergeWordRect(boxLine);
                box->m_layout = boxLine->m_layout;
            }
            FinishLine(line, page);
            std::vector<nsCapture::fz_text_span_s>().swap(textLine.spans);
        }
    }
}
