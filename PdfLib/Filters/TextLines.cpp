#include "PdfLib/Filters/TextLines.h"

#include <algorithm>
#include <cmath>
#include <iterator>
#include <unordered_map>

#include "Common/JobStop.h"
#include "Common/WordGap.h"
#include "PdfLib/Geometry/LayoutGeometry.h"
#include "PdfLib/Filters/TextTree.h"
#include "PdfLib/Filters/WordMerge.h"

using nsPDFData::CLayout;
using nsPDFData::CTextBase;
using nsPDFData::CTextBox;
using nsPDFData::CTextLine;
using nsPDFData::CTextLineCopy;
using nsPDFData::CTextPage;
using nsPDFData::CTextWord;
using namespace nsTextTree;

namespace {

using NodeList = std::list<CTextBase*>;

// Moves every word of from behind (or in front of) the words of to.
void MoveWords(CTextLine* from, CTextLine* to, bool inFront) {
    auto where = inFront ? to->m_lstTextWords.begin() : to->m_lstTextWords.end();
    to->m_lstTextWords.splice(where, from->m_lstTextWords);
}

// Appends B's blocks to A's and deletes B.
void MergeFlowInto(CTextLine* a, CTextLine* b) {
    a->m_lstChildren.splice(a->m_lstChildren.end(), b->m_lstChildren);
    a->m_layout = UnionRect(a->m_layout, b->m_layout);
    delete b;
}

CLayout* NewGutter(float left, float width) {
    auto* g = new CLayout();
    g->pos.x = left;
    g->siz.sx = width;
    return g;
}

float Mid(const CLayout* g) { return g->pos.x + 0.5f * g->siz.sx; }

// Inserts line into the block's children before the first child that starts
// lower, keeping the top order.
void InsertByTop(CTextLine* block, CTextLine* line) {
    auto& lines = block->m_lstChildren;
    auto it = std::find_if(lines.begin(), lines.end(), [&](CTextBase* c) { return Top(c) > Top(line); });
    lines.insert(it, line);
}

// Places one line R of a source block into the target block, looking down
// its lines from `from` (a line before which the look would pass over every
// line). True when R itself moved into the target; false when only its
// words did.
bool PlaceLine(CTextLine* target, CTextLine* r, NodeList::iterator from) {
    auto& lines = target->m_lstChildren;
    // Words never move into or out of a table: the table, or the line that
    // meets it, keeps its own place by its top.
    auto takeWords = [&](CTextLine* receiver, bool grow) {
        if (IsTable(receiver) || IsTable(r)) {
            InsertByTop(target, r);
            return true;
        }
        MoveWords(r, receiver, false);
        if (grow) receiver->m_layout = UnionRect(receiver->m_layout, r->m_layout);
        return false;
    };
    for (auto s = from; s != lines.end();) {
        CTextLine* sl = AsLine(*s);
        auto p = std::next(s);
        if (p == lines.end()) {
            if (CommonRect(sl->m_layout, r->m_layout).siz.sy > 0.6 * static_cast<double>(SmallerHeight(r, sl)))
                return takeWords(sl, false);
            if (Top(sl) > Bottom(r)) {
                lines.insert(s, r);
            } else {
                lines.push_back(r);
            }
            return true;
        }
        CTextLine* pl = AsLine(*p);
        float a = CommonRect(sl->m_layout, r->m_layout).siz.sy;
        float b = CommonRect(pl->m_layout, r->m_layout).siz.sy;
        if (a > 0.3f * SmallerHeight(r, sl)) return takeWords(a < b ? pl : sl, true);
        double m = SmallerHeight(r, pl);
        if (b > 0.6 * m) return takeWords(pl, true);
        if (b > 0.3 * m) {
            s = p;
            continue;
        }
        if (Bottom(sl) > Top(r)) {
            lines.insert(s, r);
            return true;
        }
        if (Bottom(pl) > Top(r)) {
            lines.insert(p, r);
            return true;
        }
        s = p;
    }
    lines.push_back(r);
    return true;
}

// A line whose top and height are numbers and whose height is not negative:
// one that ends at or above a line's top overlaps it by nothing.
bool SoundLine(const CTextBase* line) {
    return std::isfinite(Top(line)) && std::isfinite(Height(line)) && Height(line) >= 0;
}

// Where PlaceLine's look down the lines begins for a sound line whose top is
// at top: past each pair of sound lines that both end at or above it, which
// the look passes over without a change (they overlap the line by nothing
// and neither ends below its top). It only moves on, as the lines of a
// source come in top order; each line placed moves it back before the line's
// place.
class CPlaceCursor {
public:
    explicit CPlaceCursor(NodeList& lines) : m_lines(lines), m_at(lines.begin()) {}
    // Where to look from for a line at top (begin when the line is not sound,
    // is a table, or comes above the last).
    NodeList::iterator From(const CTextLine* line) {
        const float top = Top(line);
        if (!SoundLine(line) || IsTable(line) || !(top >= m_top)) {
            m_at = m_lines.begin();
            m_top = -HUGE_VALF;
            m_sound = false;
            return m_at;
        }
        m_top = top;
        m_sound = true;
        for (auto next = m_at == m_lines.end() ? m_at : std::next(m_at); next != m_lines.end(); ++next) {
            const CTextBase* at = *m_at;
            const CTextBase* after = *next;
            if (!SoundLine(at) || !SoundLine(after) || !(Bottom(at) <= top) || !(Bottom(after) <= top)) break;
            m_at = next;
        }
        return m_at;
    }
    // After the line was placed looking from `from`: the line's place may be
    // just before it, so the look begins again before that.
    void Placed(NodeList::iterator from) {
        if (!m_sound || from == m_lines.begin()) {
            m_at = m_lines.begin();
        } else {
            m_at = std::prev(from);
        }
    }

private:
    NodeList& m_lines;
    NodeList::iterator m_at;
    float m_top = -HUGE_VALF;
    bool m_sound = false;
};

// The column of the gutter list whose span overlaps the block most; for a
// block that lies in no column, so that its lines are never dropped.
int NearestColumn(const CTextBase* block, const std::vector<CLayout*>& gutters, int columns) {
    int best = 0;
    float bestOverlap = -1e30f;
    for (int i = 0; i < columns && i + 1 < static_cast<int>(gutters.size()); ++i) {
        float overlap = std::min(Right(block), Mid(gutters[i + 1])) - std::max(Left(block), Mid(gutters[i]));
        if (overlap > bestOverlap) {
            bestOverlap = overlap;
            best = i;
        }
    }
    return best;
}

// Re-measures the flow a row sweep keeps comparing while it swallows the
// rows after it. Between two calls the flow only grows at its end (merged
// rows are spliced behind its blocks), and measuring an unchanged block again
// gives the same rectangles and changes nothing, so only the blocks added
// since the last call are measured and joined to the rectangle the earlier
// ones made. Measuring the whole flow each time was quadratic in the rows one
// tall row takes in. Forget() must be called whenever the flow changes in any
// other way or another flow takes its place.
class CGrowingFlowMeasure {
public:
    CLayout Measure(CTextLine* flow, GetStringWidthFunc measure) {
        const CLayout result = flow == m_flow ? ReCalculateTextLayoutAfter(flow, m_last, m_union, measure)
                                              : ReCalculateTextLayout(flow, measure);
        m_flow = nullptr;
        if (measure != nullptr && !flow->m_lstChildren.empty()) {
            m_flow = flow;
            m_last = std::prev(flow->m_lstChildren.end());
            m_union = result;
        }
        return result;
    }
    void Forget() { m_flow = nullptr; }

private:
    const CTextLine* m_flow = nullptr;  // the flow measured last; not owned
    NodeList::iterator m_last;          // its last block then
    CLayout m_union;                    // the rectangle of its blocks up to m_last
};

// How far a node's glyphs reach up and down the page as drawn.
struct CInk {
    float top = 0;
    float bottom = 0;
};

// What is known of the ink below a node: nothing there (no words), all of
// it, or not all of it.
enum class EInk { kNone, kKnown, kUnknown };

// The ink of every word below node; kUnknown when a word's is not known or
// the node is (or holds) a table: then the boxes alone decide, as for
// recognised text.
EInk InkOf(const CTextLine* node, CInk& ink) {
    if (IsTable(node)) return EInk::kUnknown;
    bool any = false;
    auto take = [&](const CInk& part) {
        ink.top = any ? std::min(ink.top, part.top) : part.top;
        ink.bottom = any ? std::max(ink.bottom, part.bottom) : part.bottom;
        any = true;
    };
    for (const CTextBase* w : node->m_lstTextWords) {
        const auto* word = dynamic_cast<const CTextWord*>(w);
        if (word == nullptr || !(word->m_inkTop < word->m_inkBottom)) return EInk::kUnknown;
        take(CInk{word->m_inkTop, word->m_inkBottom});
    }
    for (CTextBase* c : node->m_lstChildren) {
        CInk part;
        const CTextLine* child = AsLine(c);
        if (child == nullptr) return EInk::kUnknown;
        // A child without words leaves its parent's ink unknown too.
        if (InkOf(child, part) != EInk::kKnown) return EInk::kUnknown;
        take(part);
    }
    return any ? EInk::kKnown : EInk::kNone;
}

// The ink of the nodes a sweep compares, each measured once: a flow or line
// that takes in another gets the union of both, as its words are. The one
// taken in is measured then if it was not yet, never the growing row again:
// a row that takes in thousands one by one was measured whole at each.
class CInkCache {
public:
    const CInk* Get(const CTextLine* node) {
        auto it = m_inks.find(node);
        if (it == m_inks.end()) {
            CInk ink;
            const EInk known = InkOf(node, ink);
            it = m_inks.emplace(node, std::make_pair(known, ink)).first;
        }
        return it->second.first == EInk::kKnown ? &it->second.second : nullptr;
    }
    // Call before from's blocks move to the end of into's (from is deleted
    // then).
    void Merged(const CTextLine* into, const CTextLine* from) {
        auto a = m_inks.find(into);
        auto b = m_inks.find(from);
        if (a != m_inks.end() && !from->m_lstTextWords.empty()) {
            // Words of from's own stay behind: into is measured again.
            m_inks.erase(a);
        } else if (a != m_inks.end()) {
            std::pair<EInk, CInk> taken;
            if (b != m_inks.end())
                taken = b->second;
            else
                taken.first = InkOf(from, taken.second);
            std::pair<EInk, CInk>& ink = a->second;
            if (ink.first == EInk::kUnknown || taken.first == EInk::kUnknown) {
                ink.first = EInk::kUnknown;
            } else if (ink.first == EInk::kNone) {
                ink = taken;
            } else if (taken.first == EInk::kKnown) {
                ink.second.top = std::min(ink.second.top, taken.second.top);
                ink.second.bottom = std::max(ink.second.bottom, taken.second.bottom);
            }
        }
        if (b != m_inks.end()) m_inks.erase(b);
    }
    void Forget(const CTextLine* node) { m_inks.erase(node); }

private:
    std::unordered_map<const CTextLine*, std::pair<EInk, CInk>> m_inks;
};

// Where two rows or lines whose boxes overlap part: between A's lowest and
// B's highest glyph, when their glyphs do not stand on each other. Lines set
// solid or nearly so (baselines closer than the font's box is tall) are lines
// of one paragraph; their boxes overlap only because a font's box reaches well
// past its glyphs. Glyphs that overlap by more than a fifth of the shorter
// line's ink (a line printed over another, a watermark, a drop capital) are
// text over text and keep being set apart. False when either ink is unknown.
bool InkBoundary(const CInk* a, const CInk* b, float& boundary) {
    if (a == nullptr || b == nullptr) return false;
    if (!(b->top > a->top) || !(b->bottom > a->bottom)) return false;
    const float overlap = a->bottom - b->top;
    if (overlap > 0.2f * std::min(a->bottom - a->top, b->bottom - b->top)) return false;
    boundary = 0.5f * (a->bottom + b->top);
    return std::isfinite(boundary);
}

// Makes the boxes of A (above) and B meet at boundary: A keeps its top and
// ends there at the latest, B starts there at the earliest and keeps its
// bottom (bBottom, its bottom before any re-measuring).
void MeetAt(CTextLine* a, CTextLine* b, float boundary, float bBottom) {
    if (Bottom(a) > boundary && boundary > Top(a)) modifyFlowLayout(a, 0, Bottom(a) - boundary);
    const float top = std::max(Top(b), boundary);
    if (top < bBottom) modifyFlowLayout(b, top - Top(b), Height(b) - (bBottom - top));
}

}  // namespace

// --- Shared by the filters ------------------------------------------------

void MoveToTextBox(CTextPage* page, CTextLine* node) {
    auto* box = new CTextBox();
    box->m_pText = node;
    box->m_layout = node->m_layout;
    page->m_vecTextBoxes.push_back(box);
}

bool FirstLineToTextBox(CTextPage* page, CTextLine* flow) {
    CTextLine* block = FirstChild(flow);
    if (block == nullptr || block->m_lstChildren.empty()) return flow->m_lstChildren.empty();
    CTextLine* line = AsLine(block->m_lstChildren.front());
    block->m_lstChildren.pop_front();
    MoveToTextBox(page, line);
    if (block->m_lstChildren.empty()) {
        flow->m_lstChildren.pop_front();
        delete block;
    }
    if (flow->m_lstChildren.empty()) return true;
    // The flow had more than the display line (rows joined earlier): keep it.
    CombineSubRect(flow);
    return false;
}

// --- Rows, blocks and lines -------------------------------------------------

void SubLineByYPos(CTextPage* page) {
    NodeList& flows = page->m_lstTexts;
    flows.sort(SortByYPos);
    if (flows.size() < 2) return;
    GetStringWidthFunc measure = page->m_pGetStringWidth;
    auto a = flows.begin();
    auto b = std::next(a);
    CGrowingFlowMeasure measureA;
    CInkCache inks;
    auto advance = [&]() {
        measureA.Forget();
        a = b;
        ++b;
    };
    auto merge = [&](CTextLine* fa, CTextLine* fb) {
        inks.Merged(fa, fb);
        MergeFlowInto(fa, fb);
        b = flows.erase(b);
    };
    while (b != flows.end()) {
        if (StopRequested()) break;  // the job was cancelled
        CTextLine* fa = AsLine(*a);
        CTextLine* fb = AsLine(*b);
        CLayout x = CommonRect(fa->m_layout, fb->m_layout);
        if (!(x.siz.sy > 0)) {
            advance();
            continue;
        }
        double m = SmallerHeight(fa, fb);
        bool tableA = IsTableFlow(fa), tableB = IsTableFlow(fb);
        if (!tableA && !tableB && x.siz.sy > 0.6 * m) {
            if (Ratio(Height(fa), Height(fb)) > 2 && Left(fb) > Left(fa)) {
                CTextWord* w = FirstWord(FirstLine(fa));
                if (w != nullptr && w->m_font.m_size >= 18) {
                    inks.Forget(fa);
                    if (FirstLineToTextBox(page, fa)) {
                        delete fa;
                        flows.erase(a);
                    }
                    advance();
                    continue;
                }
            } else if (Ratio(Height(fb), Height(fa)) > 2 && Left(fa) > Left(fb)) {
                CTextWord* w = FirstWord(FirstLine(fb));
                if (w != nullptr && w->m_font.m_size >= 18) {
                    inks.Forget(fb);
                    if (FirstLineToTextBox(page, fb)) {
                        delete fb;
                        b = flows.erase(b);
                    }
                    continue;
                }
            }
        }
        if (tableB || x.siz.sy > 0.7 * m) {
            merge(fa, fb);
            continue;
        }
        CLayout remembered = fb->m_layout;
        measureA.Measure(fa, measure);
        ReCalculateTextLayout(fb, measure);
        float o = Bottom(fa) + Height(fb) - Bottom(fb);
        if (!(o > 0)) {
            advance();
            continue;
        }
        if (o < 0.15f * SmallerHeight(fa, fb)) {
            // Only the descenders of one row reach into the next: split the
            // overlap between the two rows.
            modifyFlowLayout(fa, 0, o / 2);
            modifyFlowLayout(fb, remembered.siz.sy - Height(fb) + o / 2, o / 2);
            advance();
            continue;
        }
        float boundary = 0;
        if (!tableA && !tableB && InkBoundary(inks.Get(fa), inks.Get(fb), boundary)) {
            MeetAt(fa, fb, boundary, Bottom(remembered));
            advance();
            continue;
        }
        merge(fa, fb);
    }
}

void SubLineByXPos(CTextLine* flow) {
    NodeList& blocks = flow->m_lstChildren;
    blocks.sort(SortByXPos);
    if (blocks.size() < 2) return;
    auto a = blocks.begin();
    auto b = std::next(a);
    while (b != blocks.end()) {
        CTextLine* ba = AsLine(*a);
        CTextLine* bb = AsLine(*b);
        if (CommonRect(ba->m_layout, bb->m_layout).siz.sx > 0) {
            MergeFlowInto(ba, bb);
            b = blocks.erase(b);
        } else {
            a = b;
            ++b;
        }
    }
}

namespace {

// Pieces of one line stand on one baseline: within this share of their size
// (rounding of the matrices that place them).
constexpr float kSameBaseline = 0.05f;
// The widest word space between pieces of one line, as a share of their
// size: a justified line stretches its spaces to about half an em, while
// the narrowest gutter between columns (TeX's 10 points beside 12-point
// type) is wider.
constexpr float kPieceGap = 0.5f;
// Pieces of one line are set in one size, within this share (a producer's
// rounding): a smaller note in the margin, right-aligned a half em before
// the line beside it, is no part of that line.
constexpr float kSameSize = 0.05f;

bool OnOneBaseline(const CTextWord& a, const CTextWord& b) {
    if (a.m_angle != 0 || b.m_angle != 0 || !std::isfinite(a.m_baseline) || !std::isfinite(b.m_baseline)) return false;
    const float size = std::max(a.m_font.m_size, b.m_font.m_size);
    return size > 0 && std::fabs(a.m_baseline - b.m_baseline) <= kSameBaseline * size;
}

// Whether the one-line block b, right of the one-line block a, carries on
// a's line: its first word stands on the baseline of a's last word, no more
// than a word space after it.
bool CarriesOnLine(const CTextLine* a, const CTextLine* b) {
    const CTextLine* la = a->m_lstChildren.size() == 1 ? AsLine(a->m_lstChildren.front()) : nullptr;
    const CTextLine* lb = b->m_lstChildren.size() == 1 ? AsLine(b->m_lstChildren.front()) : nullptr;
    if (la == nullptr || lb == nullptr || IsTable(la) || IsTable(lb)) return false;
    const CTextWord* last = LastWord(la);
    const CTextWord* first = FirstWord(lb);
    if (last == nullptr || first == nullptr || !OnOneBaseline(*last, *first)) return false;
    const float size = std::max(last->m_font.m_size, first->m_font.m_size);
    if (std::fabs(last->m_font.m_size - first->m_font.m_size) > kSameSize * size) return false;
    const float gap = Left(first) - Right(last);
    return gap >= -static_cast<float>(nsWordGap::kKerningStep) * size && gap <= kPieceGap * size;
}

}  // namespace

void JoinLinePieces(CTextLine* flow) {
    NodeList& blocks = flow->m_lstChildren;
    if (blocks.size() < 2) return;
    auto a = blocks.begin();
    auto b = std::next(a);
    while (b != blocks.end()) {
        CTextLine* ba = AsLine(*a);
        CTextLine* bb = AsLine(*b);
        if (ba != nullptr && bb != nullptr && CarriesOnLine(ba, bb)) {
            CTextLine* la = AsLine(ba->m_lstChildren.front());
            CTextLine* lb = AsLine(bb->m_lstChildren.front());
            MoveWords(lb, la, false);
            la->m_layout = UnionRect(la->m_layout, lb->m_layout);
            ba->m_layout = UnionRect(ba->m_layout, bb->m_layout);
            delete bb;
            b = blocks.erase(b);
        } else {
            a = b;
            ++b;
        }
    }
}

namespace {

// Blocks of more lines than this recompute their rectangles lazily (see
// SubColumnOfBlock).
constexpr size_t kLazyCombineLines = 1000;

void SubColumnOfBlock(CTextPage* page, CTextLine* flow, CTextLine* block) {
    NodeList& lines = block->m_lstChildren;
    lines.sort(SortByYPos);
    if (lines.size() < 2) return;
    GetStringWidthFunc measure = page->m_pGetStringWidth;
    // Every line that leaves the block makes the block (or the whole flow)
    // recompute its rectangle from all its lines, which is quadratic in the
    // number of lines: a page of thousands of overlapping runs took minutes.
    // The loop itself reads only the rectangles of the two lines it compares,
    // so a huge block refreshes just those two, from their words, as the
    // recomputation would have, and recomputes itself once at the end.
    const bool lazy = lines.size() > kLazyCombineLines;
    bool blockOwed = false, flowOwed = false;
    unsigned long epoch = 0;
    std::unordered_map<const CTextLine*, unsigned long> refreshed;
    auto combineBlock = [&]() {
        if (!lazy) {
            CombineSubRect(block);
            return;
        }
        blockOwed = true;
        ++epoch;
    };
    auto combineFlow = [&]() {
        if (!lazy) {
            CombineSubRect(flow);
            return;
        }
        flowOwed = true;
        ++epoch;
    };
    auto refresh = [&](CTextLine* line) {
        if (!lazy || epoch == 0) return;
        unsigned long& seen = refreshed[line];
        if (seen != epoch) CombineSubRect(line);
        seen = epoch;
    };
    CInkCache inks;
    auto a = lines.begin();
    auto b = std::next(a);
    auto advance = [&]() {
        a = b;
        ++b;
    };
    // Removes the previous line; the current one takes its place.
    auto dropA = [&]() {
        lines.erase(a);
        advance();
    };
    while (b != lines.end()) {
        CTextLine* la = AsLine(*a);
        CTextLine* lb = AsLine(*b);
        refresh(la);
        refresh(lb);
        CLayout x = CommonRect(la->m_layout, lb->m_layout);
        double m = SmallerHeight(la, lb);
        if (!(x.siz.sy > 0.2 * m)) {
            advance();
            continue;
        }
        if (IsTable(la)) {
            b = lines.erase(b);
            MoveToTextBox(page, lb);
            combineBlock();
            continue;
        }
        if (IsTable(lb)) {
            dropA();
            MoveToTextBox(page, la);
            combineBlock();
            continue;
        }
        if (x.siz.sy > 0.8 * m) {
            if (x.siz.sx > 0.5 * static_cast<double>(SmallerWidth(la, lb))) {
                bool deleteFirst = false;
                if (DeleteSameWords(la, lb)) {
                    inks.Forget(la);
                    inks.Forget(lb);
                    delete lb;
                    b = lines.erase(b);
                    continue;
                }
                if (SameText(la, lb, deleteFirst)) {
                    inks.Forget(la);
                    inks.Forget(lb);
                    if (deleteFirst) {
                        dropA();
                        delete la;
                    } else {
                        delete lb;
                        b = lines.erase(b);
                    }
                    continue;
                }
            }
            double r = Ratio(std::max(Height(la), Height(lb)), m);
            if (r > 2.5 || x.siz.sx > 0.3 * static_cast<double>(SmallerWidth(la, lb))) {
                bool moveA = (r > 2.5 && Height(la) > Height(lb)) || Width(lb) > Width(la);
                if (moveA) {
                    dropA();
                    MoveToTextBox(page, la);
                } else {
                    b = lines.erase(b);
                    MoveToTextBox(page, lb);
                }
                combineBlock();
                continue;
            }
            inks.Merged(la, lb);
            MoveWords(lb, la, Left(la) > Left(lb));
            la->m_layout = UnionRect(la->m_layout, lb->m_layout);
            delete lb;
            b = lines.erase(b);
            continue;
        }
        CLayout remembered = lb->m_layout;
        ReCalculateTextLayout(la, measure);
        ReCalculateTextLayout(lb, measure);
        float t = Bottom(remembered) - Height(lb);
        if (t >= Bottom(la)) {
            if (Bottom(la) > Top(lb)) {
                float g = (Bottom(la) - t) / 2;
                modifyFlowLayout(la, 0, g);
                modifyFlowLayout(lb, remembered.siz.sy - Height(lb) + g, g);
            }
            advance();
            continue;
        }
        float boundary = 0;
        if (InkBoundary(inks.Get(la), inks.Get(lb), boundary)) {
            MeetAt(la, lb, boundary, Bottom(remembered));
            advance();
            continue;
        }
        if (Width(lb) > Width(la)) {
            dropA();
            MoveToTextBox(page, la);
        } else {
            b = lines.erase(b);
            MoveToTextBox(page, lb);
        }
        combineFlow();
    }
    if (flowOwed)
        CombineSubRect(flow);
    else if (blockOwed)
        CombineSubRect(block);
}

}  // namespace

void SubColumnByYPos(CTextPage* page) {
    for (CTextBase* f : page->m_lstTexts) {
        CTextLine* flow = AsLine(f);
        for (CTextBase* b : flow->m_lstChildren) SubColumnOfBlock(page, flow, AsLine(b));
    }
}

// --- Gutters ----------------------------------------------------------------

bool CMergeTarget::Holds(const CTextLine* block) const {
    return block != nullptr && block == m_block && block->m_lstChildren.size() == m_count &&
           block->m_lstChildren.back() == m_last;
}

void CMergeTarget::Remember(CTextLine* block) {
    m_block = nullptr;
    if (block == nullptr || block->m_lstChildren.empty()) return;
    m_block = block;
    m_rect = block->m_layout;
    m_inOrder = true;
    m_top = Top(block->m_lstChildren.front());
    m_lowest = Bottom(block->m_lstChildren.front());
    Take(block->m_lstChildren.begin());
}

void CMergeTarget::Grow() {
    if (m_block == nullptr) return;
    m_rect = CombineSubRectAfter(m_block, m_lastIt, m_rect);
    Take(std::next(m_lastIt));
}

// Takes in the lines from `from` to the end of the block.
void CMergeTarget::Take(NodeList::iterator from) {
    NodeList& lines = m_block->m_lstChildren;
    for (auto it = from; it != lines.end(); ++it) {
        const float top = Top(*it), bottom = Bottom(*it);
        if (!(Height(*it) >= 0) || !std::isfinite(top) || !std::isfinite(bottom) || top < m_top) m_inOrder = false;
        m_top = top;
        m_lowest = std::max(m_lowest, bottom);
    }
    m_count = lines.size();
    m_lastIt = std::prev(lines.end());
    m_last = lines.back();
}

namespace {

// Whether line r, placed into a block whose lines are in top order with
// sound heights and reach down to lowest, meets none of them: then every
// overlap PlaceLine measures is at most 0 and no line starts below r, so
// PlaceLine would append r at the end.
bool ComesBelowAll(float lowest, const CTextLine* r) {
    return r != nullptr && Height(r) >= 0 && std::isfinite(Top(r)) && std::isfinite(Bottom(r)) && lowest <= Top(r);
}

}  // namespace

void CountWhiteWidth(CTextLine* flow, float pageWidth) {
    CMergeTarget merged;
    CountWhiteWidth(flow, pageWidth, merged);
}

void CountWhiteWidth(CTextLine* flow, float pageWidth, CMergeTarget& merged) {
    NodeList& blocks = flow->m_lstChildren;
    if (blocks.empty()) return;
    ClearWhiteSpace(flow->m_vecWhiteSpaces);
    blocks.sort(SortByXPos);
    auto cur = blocks.begin();
    flow->m_vecWhiteSpaces.push_back(NewGutter(-10, Left(*cur) + 10));
    for (auto next = std::next(cur); next != blocks.end();) {
        if (StopRequested()) break;  // the job was cancelled
        float d = Left(*next) - Right(*cur);
        if (d <= 1) {
            MergeBlock(AsLine(*cur), AsLine(*next), merged);
            if (merged.Is(*next)) merged.Forget();
            delete *next;
            next = blocks.erase(next);
        } else {
            flow->m_vecWhiteSpaces.push_back(NewGutter(Right(*cur), d));
            cur = next;
            ++next;
        }
    }
    flow->m_vecWhiteSpaces.push_back(NewGutter(Right(*cur), std::max(pageWidth - Right(*cur) + 100, 0.0f)));
}

void MergeBlock(CTextLine* target, CTextLine* source) {
    CMergeTarget merged;
    MergeBlock(target, source, merged);
}

void MergeBlock(CTextLine* target, CTextLine* source, CMergeTarget& merged) {
    if (source->m_lstChildren.empty()) return;
    if (merged.Is(source)) merged.Forget();
    if (target->m_lstChildren.empty()) {
        // Nothing to merge by position: the lines move over whole, so that
        // deleting the source loses nothing.
        merged.Forget();
        target->m_lstChildren.splice(target->m_lstChildren.end(), source->m_lstChildren);
        CombineSubRect(target);
        return;
    }
    // Lines that all come below the target's lines are appended as they
    // are, in top order; the first that does not is placed as usual.
    bool atEnd = merged.Holds(target) && merged.InOrder();
    float lowest = atEnd ? merged.LowestBottom() : 0;
    if (!atEnd) {
        merged.Forget();
        target->m_lstChildren.sort(SortByYPos);
    }
    source->m_lstChildren.sort(SortByYPos);
    CPlaceCursor cursor(target->m_lstChildren);
    for (auto it = source->m_lstChildren.begin(); it != source->m_lstChildren.end();) {
        // A cancelled job's page is thrown away; each line placed takes a
        // look down the target's lines, so a large block takes long.
        if (StopRequested()) break;
        CTextLine* r = AsLine(*it);
        if (atEnd && ComesBelowAll(lowest, r)) {
            target->m_lstChildren.push_back(r);
            lowest = Bottom(r);
            it = source->m_lstChildren.erase(it);
            continue;
        }
        atEnd = false;
        const auto from = cursor.From(r);
        const bool moved = PlaceLine(target, r, from);
        cursor.Placed(from);
        if (moved) {
            it = source->m_lstChildren.erase(it);
        } else {
            ++it;
        }
    }
    if (atEnd) {
        merged.Grow();
        return;
    }
    CombineSubRect(target);
    merged.Remember(target);
}

void reputBlocksInNewBlock(NodeList& blocks, CTextLine* column) {
    blocks.sort(SortByXPos);
    bool first = true;
    for (CTextBase* b : blocks) {
        if (StopRequested()) break;  // the job was cancelled
        CTextLine* block = AsLine(b);
        if (first || column->m_lstChildren.empty()) {
            column->m_lstChildren.splice(column->m_lstChildren.end(), block->m_lstChildren);
        } else {
            MergeBlock(column, block);
        }
        first = false;
    }
}

void RemoveSingleFlowBlocks(CTextLine* flow) {
    NodeList& blocks = flow->m_lstChildren;
    if (blocks.size() < 2) return;
    for (CTextBase* b : blocks) {
        const CTextLine* block = AsLine(b);
        if (block->m_lstChildren.size() > 1) return;
        // A table never gives up or receives words.
        if (!block->m_lstChildren.empty() && IsTable(block->m_lstChildren.front())) return;
    }
    CTextLine* firstBlock = AsLine(blocks.front());
    CTextLine* firstLine = FirstChild(firstBlock);
    for (auto it = std::next(blocks.begin()); it != blocks.end();) {
        CTextLine* block = AsLine(*it);
        CTextLine* line = FirstChild(block);
        if (line != nullptr) {
            if (firstLine == nullptr) {
                block->m_lstChildren.pop_front();
                firstBlock->m_lstChildren.push_back(line);
                firstLine = line;
            } else {
                MoveWords(line, firstLine, false);
                firstLine->m_layout = UnionRect(firstLine->m_layout, line->m_layout);
            }
        }
        firstBlock->m_layout = UnionRect(firstBlock->m_layout, block->m_layout);
        delete block;
        it = blocks.erase(it);
    }
}

bool BlockInColumn(const CTextBase* block, const std::vector<CLayout*>& gutters, int index, float slack) {
    if (index < 0 || index + 1 >= static_cast<int>(gutters.size())) return false;
    return Left(block) > Mid(gutters[index]) && Mid(gutters[index + 1]) + slack > Right(block);
}

void ResetBlocksForFlows(NodeList::iterator first, NodeList::iterator end, std::vector<CLayout*>& gutters,
                         bool copyMode) {
    if (first == end) return;
    const int columns = std::max(static_cast<int>(gutters.size()) - 1, 1);
    CTextLine* flow = copyMode ? new CTextLineCopy(CTextBase::emFlow) : new CTextLine(CTextBase::emFlow);
    std::vector<CTextLine*> newBlocks;
    for (int i = 0; i < columns; ++i) {
        CTextLine* block = copyMode ? new CTextLineCopy(CTextBase::emBlock) : new CTextLine(CTextBase::emBlock);
        newBlocks.push_back(block);
        flow->m_lstChildren.push_back(block);
    }
    for (auto it = first; it != end; ++it) {
        CTextLine* old = AsLine(*it);
        if (old == nullptr) continue;
        std::vector<NodeList> members(columns);
        for (CTextBase* block : old->m_lstChildren) {
            int column = -1;
            for (int i = 0; i < columns && column < 0; ++i) {
                if (BlockInColumn(block, gutters, i, 2)) column = i;
            }
            if (column < 0) column = NearestColumn(block, gutters, columns);
            members[column].push_back(block);
        }
        for (int i = 0; i < columns; ++i) {
            if (!members[i].empty()) reputBlocksInNewBlock(members[i], newBlocks[i]);
        }
        delete old;
        *it = nullptr;
    }
    CombineSubRect(flow);
    *first = flow;
}

void ClearWhiteSpace(std::vector<CLayout*>& gutters) {
    for (CLayout* g : gutters) delete g;
    gutters.clear();
}

void CopyWhiteSpace(std::vector<CLayout*>& source, std::vector<CLayout*>& destination) {
    if (&source == &destination) return;
    ClearWhiteSpace(destination);
    destination.insert(destination.end(), source.begin(), source.end());
    source.clear();
}

void CopyWhiteSpaceRenew(const std::vector<CLayout*>& source, std::vector<CLayout*>& destination) {
    if (&source == &destination) return;
    ClearWhiteSpace(destination);
    for (const CLayout* g : source) destination.push_back(new CLayout(*g));
}

void MergeCommonWhiteSpace(const std::vector<CLayout*>& g, const std::vector<CLayout*>& h,
                           std::vector<CLayout*>& destination, int n, const std::vector<int>& i,
                           const std::vector<int>& j) {
    ClearWhiteSpace(destination);
    for (int k = 0; k < n && k < static_cast<int>(i.size()) && k < static_cast<int>(j.size()); ++k) {
        if (i[k] < 0 || i[k] >= static_cast<int>(g.size()) || j[k] < 0 || j[k] >= static_cast<int>(h.size()))
            continue;
        destination.push_back(new CLayout(CommonRect(*g[i[k]], *h[j[k]])));
    }
}

// --- Painting order -----------------------------------------------------------

void GetBlockMinMaxSeqNum(CTextLine* block, int& largest, int& smallest) {
    largest = -1;
    smallest = 65535;
    for (CTextBase* l : block->m_lstChildren) {
        const CTextLine* line = AsLine(l);
        if (line == nullptr) continue;
        for (CTextBase* w : line->m_lstTextWords) {
            int seq = static_cast<CTextWord*>(w)->m_seqNum;
            largest = std::max(largest, seq);
            smallest = std::min(smallest, seq);
        }
    }
}

void GetMinMaxSeq(CTextLine* flow, int& smallest, int& largest) {
    smallest = 65535;
    largest = -1;
    for (CTextBase* b : flow->m_lstChildren) {
        int bl = -1, bs = 65535;
        GetBlockMinMaxSeqNum(AsLine(b), bl, bs);
        largest = std::max(largest, bl);
        smallest = std::min(smallest, bs);
    }
}

void GetMinMaxSeqWithBlockMax(CTextLine* flow, int& smallest, int& largest, std::vector<int>& blockMax) {
    GetMinMaxSeq(flow, smallest, largest);
    if (flow->m_lstChildren.empty()) return;
    blockMax.clear();
    for (CTextBase* b : flow->m_lstChildren) {
        CTextLine* block = AsLine(b);
        if (block->m_lstChildren.empty()) continue;
        int bl = -1, bs = 65535;
        GetBlockMinMaxSeqNum(block, bl, bs);
        blockMax.push_back(bl);
    }
}

void UpdateBlockMaxSeqNum(std::vector<int>& columnMax, const std::vector<CLayout*>& gutters, int count,
                          CTextLine* flowA, CTextLine* flowB) {
    columnMax.assign(std::max(count - 1, 0), -1);
    for (CTextLine* flow : {flowA, flowB}) {
        if (flow == nullptr) continue;
        for (CTextBase* b : flow->m_lstChildren) {
            for (int i = 0; i + 1 < count; ++i) {
                if (!BlockInColumn(b, gutters, i)) continue;
                int bl = -1, bs = 65535;
                GetBlockMinMaxSeqNum(AsLine(b), bl, bs);
                columnMax[i] = std::max(columnMax[i], bl);
            }
        }
    }
}

bool IsBlockSeqNumContinuous(int count, const std::vector<CTextLine*>& groupFlows, const std::vector<CLayout*>& gutters,
                             CTextLine* candidate) {
    if (count <= 1) return false;
    GroupBlockSeqs blocks;
    for (CTextLine* flow : groupFlows) AppendBlockSeqs(flow, blocks);
    return IsBlockSeqNumContinuous(count, blocks, gutters, candidate);
}

void AppendBlockSeqs(CTextLine* flow, GroupBlockSeqs& blocks) {
    for (CTextBase* b : flow->m_lstChildren) {
        int bl = -1, bs = 65535;
        GetBlockMinMaxSeqNum(AsLine(b), bl, bs);
        blocks.emplace_back(b, bl);
    }
}

bool IsBlockSeqNumContinuous(int count, const GroupBlockSeqs& groupBlocks, const std::vector<CLayout*>& gutters,
                             CTextLine* candidate) {
    if (count <= 1) return false;
    bool compared = false;
    for (int k = 1; k < count; ++k) {
        bool haveE = false, haveF = false;
        int e = -1, f = 65535;
        for (const auto& block : groupBlocks) {
            if (!BlockInColumn(block.first, gutters, k - 1)) continue;
            e = haveE ? std::max(e, block.second) : block.second;
            haveE = true;
        }
        if (!haveE) continue;
        for (CTextBase* b : candidate->m_lstChildren) {
            if (!BlockInColumn(b, gutters, k - 1)) continue;
            int bl = -1, bs = 65535;
            GetBlockMinMaxSeqNum(AsLine(b), bl, bs);
            f = haveF ? std::min(f, bs) : bs;
            haveF = true;
        }
        if (!haveF) continue;
        if (f != e + 1) return false;
        compared = true;
    }
    return compared;
}
