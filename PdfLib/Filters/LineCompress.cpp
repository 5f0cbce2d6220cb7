#include "PdfLib/Filters/LineCompress.h"

#include <algorithm>
#include <cmath>
#include <map>

#include "Common/FixedPitch.h"
#include "Common/JobStop.h"
#include "Common/Script.h"
#include "Common/WidthScale.h"
#include "Common/WordGap.h"
#include "PdfLib/Geometry/LayoutGeometry.h"
#include "PdfLib/Filters/LeaderTab.h"
#include "PdfLib/Filters/TextTree.h"

using nsPDFData::CTextBase;
using nsPDFData::CTextLine;
using nsPDFData::CTextWord;
using namespace nsTextTree;

bool g_bUseCompress = true;

namespace {

// A gap under this share of a blank is words touching, no word gap; beside a
// note mark, whose producer may leave a sliver before it, under half a blank.
constexpr float kTouchingGap = 0.3f;
constexpr float kTouchingNoteMark = 0.5f;
// A justified line's gaps are one stretched blank up to its gap and this
// rounding (points) over it.
constexpr float kJustifiedGapSlack = 0.01f;

// A word measured in a face that lacks its glyphs: its measured width is no
// measure, so it counts at its width on the page and keeps its own scale.
// A word of the fixed-pitch face is measured all the same where it holds no
// CJK text: every glyph of a monospace face, its stand-in for a lacking one
// too, takes the face's one advance, and so does a reader's monospace
// fallback, so the word is as wide as the measure says (a listing's visible
// blanks would otherwise run its lines past their column).
bool Unmeasured(const CTextWord* w) {
    if (nsFixedPitch::IsFixedPitchWord(*w) && std::none_of(w->m_text.begin(), w->m_text.end(), nsScript::IsCjk))
        return false;
    return nsWidthScale::MeasuredWithoutGlyphs(w->m_text, w->m_font.m_faceName);
}

float MeasuredWidth(CTextWord* w, GetStringWidthFunc measure) {
    if (Unmeasured(w)) return w->m_layout.siz.sx;
    float width = 0, height = 0;
    CalculateWordSize(w, width, height, measure);
    return width;
}

float SpaceWidth(CTextWord* w, GetStringWidthFunc measure) {
    float width = 0, height = 0;
    CalculateWordSpaceSize(w, width, height, measure);
    return width;
}

// a / b, 0 when b is not positive or the result is not finite.
float Div(float a, float b) {
    if (!(b > 0)) return 0;
    float r = a / b;
    return std::isfinite(r) ? r : 0;
}

// Whole twentieths of a point, truncated toward zero.
float RoundDown20(float v) {
    if (!std::isfinite(v)) return 0;
    return std::trunc(v * 20) / 20;
}

// trunc(v) as an int, kept to a range where the conversion is defined. A
// scale beyond it means the measurement is meaningless anyway.
int TruncScale(float v) {
    if (!std::isfinite(v)) return 100;
    return static_cast<int>(std::trunc(std::max(-100000.0f, std::min(100000.0f, v))));
}

// Horizontal scales a line is written at: percent, from the floor up.
int ClampScale(int scale) { return nsWidthScale::FloorScale(std::min(1000, scale)); }

// The word's letters and its blanks at the line's scale; a word measured
// without its glyphs keeps its letters' width.
void SetScale(CTextWord* w, int scale) {
    w->m_scale = Unmeasured(w) ? 100 : scale;
    w->m_spaceScale = scale;
}

std::vector<CTextWord*> Words(const CTextLine& line) {
    std::vector<CTextWord*> words;
    for (CTextBase* b : line.m_lstTextWords) {
        // A leader's dots are drawn by its tab: they take no room of their own.
        CTextWord* w = AsWord(b);
        if (w != nullptr && !w->m_bLeaderDots) words.push_back(w);
    }
    return words;
}

// How many spaces at the PDF's scale fit in a gap worth q spaces: the whole
// number, plus one when the fraction (to two decimals) is above 0.70.
int SpaceCountOf(float q) {
    if (q >= 1000) return 1000;
    if (q <= -1000) return -1000;
    int whole = static_cast<int>(std::trunc(q));
    int hundredths = static_cast<int>(std::trunc(100 * q)) % 100;
    return whole + (hundredths > 70 ? 1 : 0);
}

// The blank of the line's body text: the space of the font that sets most
// of the line's characters. A gap beside a small word (a note mark, a
// superscript (R)) is judged in this blank, not in the small word's own.
float BodyBlank(const std::vector<CTextWord*>& words, GetStringWidthFunc measure) {
    std::map<std::pair<std::wstring, float>, std::pair<size_t, CTextWord*>> fonts;
    for (CTextWord* w : words) {
        auto& f = fonts[{w->m_font.m_faceName, w->m_font.m_size}];
        f.first += w->m_text.size();
        if (f.second == nullptr) f.second = w;
    }
    CTextWord* body = nullptr;
    size_t most = 0;
    for (const auto& f : fonts) {
        if (body == nullptr || f.second.first > most) {
            body = f.second.second;
            most = f.second.first;
        }
    }
    return body == nullptr ? 0 : SpaceWidth(body, measure);
}

// A note mark set after its word (a superscript numeral, (R), (TM)):
// smaller, and standing above the word's foot.
bool IsNoteMarkAfter(const CTextWord* w, const CTextWord* v) {
    return v->m_font.m_size <= 0.8f * w->m_font.m_size && Bottom(v) < Bottom(w) - 0.2f * Height(w);
}

// What one space of the gap after words[i] is worth at the PDF's scale r:
// after a note mark that follows its word, the body's blank; else the
// word's own. Small words on the body's baseline (the numbers of a numbered
// listing) and a mark that leads its note keep their own.
float GapUnit(const std::vector<CTextWord*>& words, size_t i, float r, float bodyBlank, GetStringWidthFunc measure) {
    float own = SpaceWidth(words[i], measure);
    bool mark = i > 0 && IsNoteMarkAfter(words[i - 1], words[i]);
    return r * (mark ? std::max(own, bodyBlank) : own);
}

// The spacing values once scale, letter (ac) and space (as) adjustments
// are known; shared by the three writers of values below.
struct Adjust {
    int scale = 100;
    float ac = 0;
    float as = 0;
};

}  // namespace

void addCompressedFontInfo(CTextWord* word, CompressedFontList& fonts) {
    for (const auto& f : fonts) {
        if (f.first == word->m_font.m_faceName && f.second == word->m_font.m_size) return;
    }
    fonts.emplace_back(word->m_font.m_faceName, word->m_font.m_size);
}

bool getShouldCompress(CTextWord* word, CompressedFontList& fonts) {
    for (const auto& f : fonts) {
        if (f.first == word->m_font.m_faceName && std::fabs(f.second - word->m_font.m_size) < 0.1f) return true;
    }
    return false;
}

float preCalculateLineCompress(CTextLine& line, bool& hasTab, float tabOrigin, CompressedFontList& fonts,
                               GetStringWidthFunc measure) {
    hasTab = false;
    if (IsTable(&line)) return 1;
    nsLeaderTab::MarkLeader(line);
    std::vector<CTextWord*> words = Words(line);
    if (words.empty()) return 1;
    float wp = 0, wm = 0;
    bool sameFont = true;
    for (CTextWord* w : words) {
        wp += w->m_layout.siz.sx;
        wm += MeasuredWidth(w, measure);
        if (w->m_font.m_faceName != words[0]->m_font.m_faceName || w->m_font.m_size != words[0]->m_font.m_size)
            sameFont = false;
    }
    // Without a measured width the PDF's scale is taken as the fonts' own.
    float r = wm > 0 ? wp / wm : 1;
    const float bodyBlank = BodyBlank(words, measure);
    float g = 0, s = 0;
    for (size_t i = 0; i + 1 < words.size(); ++i) {
        CTextWord* w = words[i];
        CTextWord* v = words[i + 1];
        float gap = v->m_layout.pos.x - Right(w);
        float space = SpaceWidth(w, measure);
        float unit = GapUnit(words, i, r, bodyBlank, measure);
        // A space that measures nothing: any real gap counts as one space.
        float q = unit > 0 ? gap / unit : (gap > 0 ? 1.0f : 0.0f);
        if (!std::isfinite(q)) q = gap > 0 ? 1000.0f : 0.0f;
        int m = SpaceCountOf(q);
        // A producer may leave a sliver between a word and its note mark;
        // under half a blank it is no word gap. A space glyph drawn between
        // the words is one, however close they stand (condensed text).
        const float touch = IsNoteMarkAfter(w, v) ? kTouchingNoteMark : kTouchingGap;
        // A word that starts where the clip of the text before it ends starts
        // the next cell of a sheet: a stop, however close it stands.
        if (v->m_bClipStart) m = std::max(m, 4);
        if (m == 0 && (q > touch || IsSpaceDrawnBetween(*w, *v))) {
            w->m_spaceCount = 1;
            s += space;
            g += gap;
        } else if (m == 0) {
            // The words touch: their boundary moves to the middle of the gap
            // or overlap, and nothing is written between them.
            w->m_spaceCount = 0;
            if (v->m_layout.pos.x < Right(w)) {
                float d = Right(w) - v->m_layout.pos.x;
                w->m_layout.siz.sx -= d / 2;
                v->m_layout.pos.x += d / 2;
                v->m_layout.siz.sx -= d / 2;
                wp -= d;
            } else {
                float d = v->m_layout.pos.x - Right(w);
                w->m_layout.siz.sx += d / 2;
                v->m_layout.pos.x -= d / 2;
                v->m_layout.siz.sx += d / 2;
                wp += d;
            }
        } else if (m < 0) {
            w->m_spaceCount = 0;
        } else if (m <= 3 || (line.m_justifiedGap > 0 && gap <= line.m_justifiedGap + kJustifiedGapSlack && !v->m_bClipStart)) {
            // Every gap of a justified line is one stretched blank; the
            // spacing keeps the rest.
            if (line.m_justifiedGap > 0) m = 1;
            w->m_spaceCount = m;
            s += m * space;
            // The stretch is the layout's, not the fonts': it counts as the
            // blank it is when judging how the fonts measure.
            g += line.m_justifiedGap > 0 ? std::min(gap, r * space) : gap;
        } else {
            w->m_spaceCount = -1;
            w->m_tabPos = v->m_layout.pos.x - tabOrigin;
            hasTab = true;
        }
    }
    if (nsLeaderTab::SetLeaderTab(line, tabOrigin)) hasTab = true;
    line.m_bCompressGaps = sameFont;
    float total = g + wp - 0.35f;
    float need = wm + s;
    float e = total - need;
    if (!(need > 0)) {
        line.m_bCompressLine = false;
        return 1;
    }
    if (e > 0.3f * need || e < -0.3f * need) {
        line.m_bCompressLine = true;
        if (sameFont) addCompressedFontInfo(words[0], fonts);
    } else {
        line.m_bCompressLine = false;
    }
    return Div(total, need);
}

namespace {

// The gaps of one line, as the justification test sees them.
struct LineGaps {
    struct Wide {
        float end;        // left of the word after the gap
        float nextRight;  // right of that word; -1 when it ends the line
    };
    std::vector<Wide> wide;  // gaps of four spaces or more, in order
    float widest = 0;        // the widest of them
    float right = 0;         // right of the line's last word
    bool alike = true;       // no wide gap is much wider than the others
    bool words = false;      // the line has two words or more
    size_t gaps = 0;         // gaps of a space or more
};

// A word of dot leaders (". . . 9" in an index or a table of contents).
bool IsLeader(const CTextWord* w) { return nsLeaderTab::IsLeaderWord(w->m_text, nsLeaderTab::LeaderReader::LineGaps); }

LineGaps GapsOf(const CTextLine& line, GetStringWidthFunc measure) {
    LineGaps out;
    if (IsTable(&line)) return out;
    std::vector<CTextWord*> words = Words(line);
    if (words.size() < 2) return out;
    out.words = true;
    out.right = Right(words.back());
    float wp = 0, wm = 0;
    for (CTextWord* w : words) {
        wp += w->m_layout.siz.sx;
        wm += MeasuredWidth(w, measure);
    }
    const float r = wm > 0 ? wp / wm : 1;
    const float bodyBlank = BodyBlank(words, measure);
    std::vector<float> gaps;  // every gap that is at least a space
    std::vector<size_t> wideAt;
    for (size_t i = 0; i + 1 < words.size(); ++i) {
        float gap = Left(words[i + 1]) - Right(words[i]);
        float unit = GapUnit(words, i, r, bodyBlank, measure);
        if (!(unit > 0) || !std::isfinite(gap / unit)) continue;
        float q = gap / unit;
        if (q <= nsWordGap::kLineBlank) continue;
        gaps.push_back(gap);
        if (SpaceCountOf(q) < 4) continue;
        wideAt.push_back(gaps.size() - 1);
        // Leaders lead to a tab.
        if (IsLeader(words[i]) || IsLeader(words[i + 1])) out.alike = false;
        bool last = i + 2 == words.size();
        out.wide.push_back({Left(words[i + 1]), last ? -1.0f : Right(words[i + 1])});
        out.widest = std::max(out.widest, gap);
    }
    // A tab stands out from the blanks of its line; justification
    // stretches them alike (a sentence end in TeX by less than three times).
    std::vector<float> sorted = gaps;
    std::sort(sorted.begin(), sorted.end());
    for (size_t k : wideAt) {
        if (sorted.size() < 2) break;
        // The median of the other gaps: the middle one once this is left out.
        size_t middle = (sorted.size() - 1) / 2;
        size_t rank = std::lower_bound(sorted.begin(), sorted.end(), gaps[k]) - sorted.begin();
        float median = rank > middle ? sorted[middle] : sorted[middle + 1];
        if (gaps[k] > 3 * median) out.alike = false;
    }
    out.gaps = gaps.size();
    // A line of dot leaders is an index's or a contents' entry.
    if (std::count_if(words.begin(), words.end(), IsLeader) >= 3) out.alike = false;
    return out;
}

// The wide gaps of a line continue those of a line near it as the columns
// of a listing, a form or a table do. Two wide gaps line up when they end
// at the same place, or end their next words at the same place (a column
// set flush right). Either the lines have as many wide gaps and each lines
// up with its fellow (but perhaps the last, before a column set flush
// right), or, as a table's heading does over its numbers, all but perhaps
// one of the line's wide gaps, and at least two, line up with some wide gap
// of the other line: one gap alone meets a justified line's by chance.
bool LinesUp(const LineGaps& a, const LineGaps& b) {
    // Producers set tab stops and column edges exactly; justified words
    // meet them only by chance.
    const float kSame = 0.1f;
    auto same = [&](const LineGaps::Wide& x, const LineGaps::Wide& y) {
        return std::fabs(x.end - y.end) <= kSame ||
               (x.nextRight >= 0 && y.nextRight >= 0 && std::fabs(x.nextRight - y.nextRight) <= kSame);
    };
    const size_t n = a.wide.size();
    if (n == 0 || b.wide.empty()) return false;
    if (n == b.wide.size()) {
        size_t k = 0;
        while (k < n && same(a.wide[k], b.wide[k])) ++k;
        if (k == n || (n >= 2 && k == n - 1)) return true;
    }
    size_t aligned = 0;
    for (const auto& x : a.wide) {
        if (std::any_of(b.wide.begin(), b.wide.end(), [&](const LineGaps::Wide& y) { return same(x, y); }))
            ++aligned;
    }
    return aligned >= 2 && aligned + 1 >= n;
}

}  // namespace

bool SharedEdge(std::vector<float> values, float tolerance, float& edge) {
    // The right end that most lines share, and a good part of them (ragged
    // lines meet at one place only by chance).
    std::sort(values.begin(), values.end());
    const size_t counted = values.size();
    size_t support = 0;
    for (size_t i = 0, lo = 0, hi = 0; i < counted; ++i) {
        while (values[lo] < values[i] - tolerance) ++lo;
        while (hi < counted && values[hi] <= values[i] + tolerance) ++hi;
        if (hi - lo >= support) {
            support = hi - lo;
            edge = values[i];
        }
    }
    return support >= 2 && 5 * support >= 2 * counted;
}

void markJustifiedGaps(const std::vector<CTextLine*>& lines, GetStringWidthFunc measure) {
    std::vector<LineGaps> gaps;
    for (CTextLine* line : lines) {
        // A cancelled job marks no more gaps: each line's are measured.
        if ((gaps.size() & 255) == 255 && StopRequested()) return;
        line->m_justifiedGap = 0;
        gaps.push_back(GapsOf(*line, measure));
    }
    const std::vector<bool> listing = nsFixedPitch::ListingLines({lines.begin(), lines.end()});
    std::vector<float> rights;
    for (const LineGaps& a : gaps) {
        if (a.words) rights.push_back(a.right);
    }
    const float kEdge = 1.0f;
    float edge = 0;
    if (!SharedEdge(rights, kEdge, edge)) return;
    // The lines around: the nearest above and below that have wide gaps,
    // within a few lines (a listing may number every other line only).
    const size_t kAround = 3;
    auto nearest = [&](size_t i, int step) -> const LineGaps* {
        for (size_t d = 1; d <= kAround; ++d) {
            if (step < 0 && d > i) break;
            size_t j = step < 0 ? i - d : i + d;
            if (j >= lines.size()) break;
            if (!gaps[j].wide.empty()) return &gaps[j];
        }
        return nullptr;
    };
    auto reaches = [&](const LineGaps& g) { return g.words && g.right >= edge - kEdge; };
    // A line of two words shows no gaps to compare: it is justified among
    // justified lines (a right-flush index entry is not).
    auto amongJustified = [&](size_t i) {
        for (size_t j : {i - 1, i + 1}) {
            if (j < lines.size() && reaches(gaps[j]) && gaps[j].alike && gaps[j].gaps >= 2) return true;
        }
        return false;
    };
    // A justified line stands in its text, a line's pitch from the next or
    // the last (a running head over its page keeps its tabs).
    auto inText = [&](size_t i) {
        for (size_t j : {i - 1, i + 1}) {
            if (j >= lines.size()) continue;
            float pitch = std::fabs(Top(lines[j]) - Top(lines[i]));
            if (pitch <= 2.2f * std::max(Height(lines[i]), Height(lines[j]))) return true;
        }
        return false;
    };
    for (size_t i = 0; i < lines.size(); ++i) {
        const LineGaps& g = gaps[i];
        if (g.wide.empty() || !g.alike || !reaches(g) || !inText(i)) continue;
        // A listing's runs of blanks are its text, never a justified gap.
        if (listing[i]) continue;
        if (g.gaps < 2 && !amongJustified(i)) continue;
        const LineGaps* above = nearest(i, -1);
        const LineGaps* below = nearest(i, 1);
        if ((above != nullptr && LinesUp(g, *above)) || (below != nullptr && LinesUp(g, *below))) continue;
        lines[i]->m_justifiedGap = g.widest;
    }
}

namespace {

// The most letter spacing a word gets, in ems. More would set its letters
// apart ("Q u e r y") where the installed font is much narrower than the
// PDF's; the line is left shorter instead.
constexpr float kMaxLetterSpreadEm = 0.04f;

// Holds a word's letter spacing to the spread above, handing what it keeps
// back to the carry.
void CapLetterSpread(CTextWord* w, float n, float& carry) {
    const float cap = RoundDown20(kMaxLetterSpreadEm * std::max(0.0f, w->m_font.m_size));
    if (w->m_charSpacing > cap) {
        carry += n * (w->m_charSpacing - cap);
        w->m_charSpacing = cap;
    }
}

// Letter spacing: the letters' share of the adjustment, spread over the
// characters in whole twentieths, the rounding carried to the next word.
// Returns the carry left over for the spaces.
float WriteLetters(const std::vector<CTextWord*>& words, const Adjust& adj, GetStringWidthFunc measure,
                   int spaceTotal, bool correctBothWays, bool lineStyle) {
    float carry = 0;
    for (size_t i = 0; i < words.size(); ++i) {
        CTextWord* w = words[i];
        SetScale(w, adj.scale);
        if (adj.ac == 0) continue;
        float n = static_cast<float>(w->m_text.size());
        carry += MeasuredWidth(w, measure) * adj.ac;
        if (n == 0) continue;
        float v = RoundDown20(carry / n);
        w->m_charSpacing = v;
        carry -= n * v;
        bool last = i + 1 == words.size();
        if (!correctBothWays && last && adj.ac < 0 && spaceTotal == 0) {
            w->m_charSpacing = v - 0.05f;
        } else if (lineStyle && std::fabs(carry) > 0.025f * n && adj.ac < 0) {
            w->m_charSpacing = v - 0.05f;
            carry += 0.05f * n;
        } else if (correctBothWays && std::fabs(carry) > 0.025f * n) {
            if (adj.ac > 0) {
                w->m_charSpacing = v + 0.05f;
                carry -= 0.05f * n;
            } else {
                w->m_charSpacing = v - 0.05f;
                carry += 0.05f * n;
            }
        }
        CapLetterSpread(w, n, carry);
    }
    return carry;
}

// Space spacing: what the letters left over plus the spaces' own share,
// spread over the spaces of every word but the last.
void WriteSpaces(const std::vector<CTextWord*>& words, const Adjust& adj, GetStringWidthFunc measure, float carry,
                 int spaceTotal, CTextWord* lastSpaced, bool onlyWhenFarBelow) {
    float per = spaceTotal > 0 ? carry / spaceTotal : 0;
    float acc = 0;
    for (size_t i = 0; i + 1 < words.size(); ++i) {
        CTextWord* w = words[i];
        int m = w->m_spaceCount;
        if (m <= 0) continue;
        acc += per * m + SpaceWidth(w, measure) * m * adj.as;
        float v = RoundDown20(acc / m);
        w->m_spaceSpacing = v;
        acc -= m * v;
        if (w == lastSpaced && adj.as < 0 && (!onlyWhenFarBelow || acc < -0.25f)) w->m_spaceSpacing = v - 0.05f;
    }
}

}  // namespace

bool calcLineCompress(float lineRight, const CTextLine& line, bool isLast, CompressedFontList& fonts, float origin,
                      GetStringWidthFunc measure) {
    if (IsTable(&line)) return true;
    std::vector<CTextWord*> words = Words(line);
    if (words.empty()) return true;
    float wp = 0, wm = 0;
    for (CTextWord* w : words) {
        wp += w->m_layout.siz.sx;
        wm += MeasuredWidth(w, measure);
    }
    float g = 0, s = 0, trailing = 0;
    int n = 0;
    bool hasTab = false;
    CTextWord* lastSpaced = nullptr;
    for (size_t i = 0; i < words.size(); ++i) {
        CTextWord* w = words[i];
        if (i + 1 == words.size()) {
            if (isLast) {
                w->m_spaceCount = 0;
            } else {
                w->m_spaceCount = 1;
                trailing = SpaceWidth(w, measure);
                s += trailing;
                g += lineRight - Right(w);
            }
            continue;
        }
        float gap = words[i + 1]->m_layout.pos.x - Right(w);
        int m = w->m_spaceCount;
        if (m > 0) {
            s += m * SpaceWidth(w, measure);
            n += m;
            g += gap;
            lastSpaced = w;
        } else if (m < 0) {
            hasTab = true;
        } else {
            g += gap;
        }
    }
    bool compress = false;
    if (g_bUseCompress) {
        if (line.m_bCompressLine) {
            compress = true;
        } else if (line.m_bCompressGaps && !(line.m_justifiedGap > 0)) {
            // A justified line is scaled only for its own fonts' sake.
            compress = getShouldCompress(words[0], fonts);
        }
    }
    if (wp + g > line.m_layout.siz.sx) wp = line.m_layout.siz.sx - g;
    float t = isLast ? 0.55f : 0.35f;
    float avail = g + wp;
    float need = wm + s;
    float x = avail - need - t;
    float spaces = s - trailing;
    Adjust adj;
    if (!(need > 0)) {
        // Nothing measured: the words are written as they are.
    } else if (compress) {
        float rem;
        if (x > 0) {
            adj.scale = TruncScale(100 * (avail - t) / need);
            rem = avail - adj.scale / 100.0f * need - t;
        } else {
            adj.scale = std::min(100, TruncScale(100 * (avail - t) / need) + 1);
            rem = x + (100 - adj.scale) / 100.0f * need;
        }
        if (ClampScale(adj.scale) != adj.scale) {
            // Held at the floor, the line runs long rather than squeezing
            // its letters into one another by spacing.
            if (adj.scale < nsWidthScale::kMinWidthScale) rem = 0;
            adj.scale = ClampScale(adj.scale);
        }
        if (n > 0) {
            adj.as = Div(rem, spaces);
        } else {
            adj.ac = Div(rem, wm);
        }
    } else if (std::fabs(x) <= 0.3f * spaces || (line.m_justifiedGap > 0 && spaces > 0)) {
        // A justified line's blanks take its stretch; its letters stay set.
        adj.as = Div(x, spaces);
    } else {
        adj.ac = adj.as = Div(x, wm + spaces);
    }

    if (hasTab) {
        std::vector<CTextWord*> run;
        for (CTextWord* w : words) {
            if (w->m_spaceCount < 0) {
                w->m_tabPos -= origin;
                run.push_back(w);
                calcWordsCompressBetweenTab(run, adj.scale, false, measure);
                run.clear();
            } else {
                run.push_back(w);
            }
        }
        if (!run.empty()) calcWordsCompressBetweenTab(run, adj.scale, true, measure);
        return true;
    }

    if (adj.as != 0 && adj.ac == 0 && n > 0 && lastSpaced != nullptr) {
        float total = adj.as * spaces;
        int k = lastSpaced->m_spaceCount;
        if (std::fabs(total) <= 0.3f * k * SpaceWidth(lastSpaced, measure)) {
            // The whole difference fits into one gap: only that gap changes.
            for (CTextWord* w : words) SetScale(w, adj.scale);
            lastSpaced->m_spaceSpacing = RoundDown20(total / k) - (adj.as < 0 ? 0.1f : 0.0f);
            return true;
        }
    }
    float carry = WriteLetters(words, adj, measure, n, false, true);
    if (adj.as != 0) WriteSpaces(words, adj, measure, carry, n, lastSpaced, false);
    return true;
}

bool calcWordsCompressBetweenTab(std::vector<CTextWord*>& run, int scale, bool isLastRun, GetStringWidthFunc measure) {
    if (run.empty()) return true;
    float wp = 0, wm = 0, g = 0, s = 0;
    int n = 0;
    for (size_t i = 0; i < run.size(); ++i) {
        CTextWord* w = run[i];
        wp += w->m_layout.siz.sx;
        wm += MeasuredWidth(w, measure);
        if (i + 1 == run.size()) continue;
        g += run[i + 1]->m_layout.pos.x - Right(w);
        if (w->m_spaceCount > 0) {
            s += w->m_spaceCount * SpaceWidth(w, measure);
            n += w->m_spaceCount;
        }
    }
    float t = isLastRun ? 0.55f : 0.0f;
    float avail = g + wp;
    float need = wm + s;
    float x = avail - need - t;
    Adjust adj;
    adj.scale = scale;
    if (!(need > 0)) {
        // Nothing measured: no adjustment.
    } else if (scale == 100) {
        if (std::fabs(x) <= 0.3f * s) {
            adj.as = Div(x, s);
        } else {
            adj.ac = adj.as = Div(x, wm + s);
        }
    } else {
        x += (100 - scale) / 100.0f * need;
        if (n > 0) {
            adj.as = Div(x, s);
        } else {
            adj.ac = Div(x, wm);
        }
    }
    // The last word before the run's last word that is followed by spaces.
    CTextWord* lastSpaced = nullptr;
    for (size_t i = 0; i + 1 < run.size(); ++i) {
        if (run[i]->m_spaceCount > 0) lastSpaced = run[i];
    }
    if (adj.as != 0 && adj.ac == 0 && n > 0) {
        CTextWord* k = run.back()->m_spaceCount > 0 ? run.back() : lastSpaced;
        float total = adj.as * s;
        if (k != nullptr && lastSpaced != nullptr &&
            std::fabs(total) <= 0.3f * k->m_spaceCount * SpaceWidth(k, measure)) {
            for (CTextWord* w : run) SetScale(w, adj.scale);
            lastSpaced->m_spaceSpacing =
                RoundDown20(total / lastSpaced->m_spaceCount) - (adj.as < 0 ? 0.05f : 0.0f);
            return true;
        }
    }
    float carry = WriteLetters(run, adj, measure, n, false, false);
    if (adj.as != 0) WriteSpaces(run, adj, measure, carry, n, lastSpaced, true);
    return true;
}

void calcTextboxCompress(CTextLine& line, int direction, GetStringWidthFunc measure) {
    if (IsTable(&line)) return;
    const bool vertical = direction == 90 || direction == 270;
    // A contents entry set apart in a box of its own (its line overlaps the
    // next one, as a logo's lowered letters make it) keeps its leader as a
    // stop, as in the flow.
    if (!vertical) nsLeaderTab::MarkLeader(line);
    std::vector<CTextWord*> words = Words(line);
    if (words.empty()) return;
    auto start = [&](const CTextBase* b) { return vertical ? b->m_layout.pos.y : b->m_layout.pos.x; };
    auto extent = [&](const CTextBase* b) { return vertical ? b->m_layout.siz.sy : b->m_layout.siz.sx; };
    float wp = 0, wm = 0;
    for (CTextWord* w : words) {
        wp += extent(w);
        wm += vertical && Unmeasured(w) ? extent(w) : MeasuredWidth(w, measure);
    }
    float r = wm > 0 ? wp / wm : 1;
    float g = 0, s = 0;
    int n = 0;
    CTextWord* lastSpaced = nullptr;
    for (size_t i = 0; i < words.size(); ++i) {
        CTextWord* w = words[i];
        if (i + 1 == words.size()) {
            w->m_spaceCount = 0;
            continue;
        }
        CTextWord* v = words[i + 1];
        float gap;
        if (vertical) {
            gap = Top(v) - Bottom(w);
            if (gap < 0) gap = Top(w) - Bottom(v);
            if (!(gap > 0)) {
                w->m_spaceCount = 0;
                continue;
            }
        } else {
            gap = Left(v) - Right(w);
        }
        float space = SpaceWidth(w, measure);
        float unit = r * space;
        float q = unit > 0 ? gap / unit : (gap > 0 ? 1.0f : 0.0f);
        if (!std::isfinite(q)) q = gap > 0 ? 1000.0f : 0.0f;
        int m = SpaceCountOf(q);
        if (m == 0 && (q > kTouchingGap || IsSpaceDrawnBetween(*w, *v))) m = 1;
        if (m <= 0) {
            w->m_spaceCount = 0;
            g += gap;
        } else if (m <= 3) {
            w->m_spaceCount = m;
            s += m * space;
            n += m;
            g += gap;
            lastSpaced = w;
        } else {
            w->m_spaceCount = -1;
            w->m_tabPos = start(v) - start(&line);
        }
    }
    if (!vertical) nsLeaderTab::SetLeaderTab(line, start(&line));
    float avail = g + wp;
    float need = wm + s;
    float x = avail - need - 0.55f;
    Adjust adj;
    if (!(need > 0)) {
        // Nothing measured: no adjustment.
    } else if (g_bUseCompress && std::fabs(x) > 0.3f * need) {
        float rem;
        if (x > 0) {
            adj.scale = TruncScale(100 * avail / need);
            rem = avail - adj.scale / 100.0f * need - 0.55f;
        } else {
            adj.scale = std::min(100, TruncScale(100 * (avail - 0.55f) / need) + 1);
            rem = x + (100 - adj.scale) / 100.0f * need;
        }
        if (ClampScale(adj.scale) != adj.scale) {
            if (adj.scale < nsWidthScale::kMinWidthScale) rem = 0;
            adj.scale = ClampScale(adj.scale);
        }
        if (n > 0) {
            adj.as = Div(rem, s);
        } else {
            adj.ac = Div(rem, wm);
        }
    } else if (std::fabs(x) <= 0.3f * need) {
        if (std::fabs(x) <= 0.3f * s) {
            adj.as = Div(x, s);
        } else {
            adj.ac = adj.as = Div(x, need);
        }
    } else {
        adj.ac = adj.as = Div(x, need);
    }
    bool concentrated = false;
    if (adj.as != 0 && adj.ac == 0 && n > 0 && words.size() >= 2) {
        CTextWord* k = words[words.size() - 2];
        float total = adj.as * s;
        if (k->m_spaceCount > 0 && lastSpaced != nullptr &&
            std::fabs(total) <= 0.3f * k->m_spaceCount * SpaceWidth(k, measure)) {
            lastSpaced->m_spaceSpacing =
                RoundDown20(total / lastSpaced->m_spaceCount) - (adj.as < 0 ? 0.05f : 0.0f);
            concentrated = true;
        }
    }
    float carry = WriteLetters(words, adj, measure, n, true, false);
    if (adj.as != 0 && !concentrated) WriteSpaces(words, adj, measure, carry, n, lastSpaced, true);
}

namespace {

// A scale writers can write (from the floor to 600 %), or -1 when v is no
// number.
int WritableScale(float v) {
    if (!std::isfinite(v)) return -1;
    return static_cast<int>(std::max(static_cast<float>(nsWidthScale::kMinWidthScale),
                                     std::min(static_cast<float>(nsWidthScale::kMaxWidthScale), v)));
}

}  // namespace

void calcBlankScales(const CTextLine& line, GetStringWidthFunc measure) {
    if (IsTable(&line)) return;
    // What rounding down has taken from the line so far, in points.
    float owed = 0;
    for (CTextWord* w : Words(line)) {
        w->m_letterScale = 0;
        w->m_blankScale = 0;
        const float n = static_cast<float>(w->m_text.size());
        const float width = MeasuredWidth(w, measure);
        // A word measured without its glyphs keeps its width by spacing.
        if (w->m_charSpacing != 0 && std::isfinite(w->m_charSpacing) && n > 0 && width > 0 && !Unmeasured(w)) {
            // n letters of width W at scale s with spacing v each are
            // W s / 100 + n v wide, which a scale of 100 / W times that
            // gives. What rounding took stays with the blanks: a percent of
            // a long word is a wide step, and a slash or a full stop after
            // it (a web address) would come out far too wide.
            const float target = width * w->m_scale / 100.0f + n * w->m_charSpacing;
            const float exact = 100.0f * target / width;
            const int scale = WritableScale(std::floor(exact + 1e-3f));
            if (scale > 0) {
                w->m_letterScale = scale;
                if (static_cast<float>(scale) == std::floor(exact + 1e-3f)) owed += target - width * scale / 100.0f;
            }
        }
        if (w->m_spaceCount < 0) owed = 0;  // the tab sets where the next word starts
        if (w->m_spaceCount <= 0) continue;
        const bool spaced = w->m_spaceSpacing != 0 && !std::isnan(w->m_spaceSpacing);
        if (!spaced && !(owed > 0)) continue;
        const float blank = SpaceWidth(w, measure);
        if (!(blank > 0)) continue;
        // A blank of width b at scale s with spacing v is b s / 100 + v wide.
        const float m = static_cast<float>(w->m_spaceCount);
        const float target = blank * w->m_spaceScale / 100.0f + (spaced ? w->m_spaceSpacing : 0) + owed / m;
        const float exact = 100.0f * target / blank;
        const int scale = WritableScale(std::floor(exact + 1e-3f));
        if (scale < 0) continue;
        if (spaced || scale != w->m_spaceScale) w->m_blankScale = scale;
        owed = static_cast<float>(scale) == std::floor(exact + 1e-3f) ? m * (target - blank * scale / 100.0f) : 0;
    }
}
