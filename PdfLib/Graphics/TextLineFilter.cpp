#include "PdfLib/Graphics/TextLineFilter.h"

#include <algorithm>
#include <cmath>

#include "Common/JobStop.h"
#include "PdfLib/Geometry/LayoutGeometry.h"

using nsPDFData::CGraphicsLine;
using nsPDFData::CLayout;
using nsPDFData::CLineObject;
using nsPDFData::CTextBase;
using nsPDFData::CTextLine;
using nsPDFData::CTextPage;
using nsPDFData::CTextWord;
// Passed as edges to the reach index, so named, not found by their argument.
using nsPDFData::Bottom;
using nsPDFData::Right;

namespace {

float Left(const CLayout& r) { return r.pos.x; }
float Top(const CLayout& r) { return r.pos.y; }
float Width(const CLayout& r) { return r.siz.sx; }
float Height(const CLayout& r) { return r.siz.sy; }

CTextLine* AsLine(CTextBase* node) { return dynamic_cast<CTextLine*>(node); }

// Where a face's capital letters reach above the baseline, in ems, at the
// least: text faces run from 0.65 to 0.75, and a strike stands near 0.3.
const float kLeastCapHeight = 0.6f;

// Whether a rule whose top is at ruleTop stands at the word's cap height or
// above it: an overline, which Word has no form for, so it stays drawn over
// the word rather than taken for a strike through it. Unknown without the
// word's baseline.
bool IsOverline(const CTextWord& word, float ruleTop) {
    if (std::isnan(word.m_baseline) || !(word.m_font.m_size > 0)) return false;
    return ruleTop <= word.m_baseline - kLeastCapHeight * word.m_font.m_size;
}

bool IsLineCandidate(const CGraphicsLine* shape) {
    const CLineObject* segment = shape->m_vecLines[0];
    return !segment->m_bCurve && segment->m_bStroked && segment->m_color.a != 0 && Width(segment->m_bbox) >= 3;
}

// Underline or strike-through from the segment box b onto the words of line.
// True when some word took it.
bool ApplyLineToWords(CTextLine* line, const CLineObject* segment) {
    const CLayout& b = segment->m_bbox;
    bool used = false;
    for (CTextBase* node : line->m_lstTextWords) {
        CTextWord* word = dynamic_cast<CTextWord*>(node);
        if (!word) continue;
        const CLayout& w = word->m_layout;
        if (Left(b) > Right(w)) continue;
        if (Left(w) > Right(b)) break;
        if (Top(b) <= Top(w)) continue;
        if (static_cast<double>(Width(CommonRect(w, b))) <= 0.6 * Width(w)) continue;
        const float middle = static_cast<float>(Top(w) + 0.6 * Height(w));
        if (IsOverline(*word, Top(b))) continue;
        if (Top(b) < middle) {
            nsPDFData::CFont& font = word->m_font;
            if (font.m_bStrike) {
                font.m_strikeType = 2;
            } else {
                font.m_bStrike = true;
                font.m_strikeType = 1;
            }
            used = true;
        } else if (Top(b) < Bottom(w)) {
            nsPDFData::CFont& font = word->m_font;
            if (font.m_bUnderline) {
                font.m_underlineType = 2;
            } else {
                font.m_bUnderline = true;
                font.m_underlineType = segment->m_dashType != 0 ? 3 : 1;
            }
            font.m_underlineColor = segment->m_color;
            used = true;
        }
    }
    return used;
}

bool ApplyRectangleToWords(CTextLine* line, const CGraphicsLine* shape) {
    const CLayout& r = shape->m_layout;
    bool used = false;
    for (CTextBase* node : line->m_lstTextWords) {
        CTextWord* word = dynamic_cast<CTextWord*>(node);
        if (!word) continue;
        const CLayout& w = word->m_layout;
        if (Left(r) > Right(w)) continue;
        if (Left(w) > Right(r)) break;
        if (static_cast<double>(Width(CommonRect(w, r))) <= 0.6 * Width(w)) continue;
        // Nearly white fills are page backgrounds or cell fills, not highlights.
        const nsPDFData::CColor& fill = shape->m_fillColor;
        if (fill.r < 240 && fill.g < 240 && fill.b < 240) {
            word->m_bHighlight = true;
            word->m_highlightColor = fill;
            used = true;
        }
    }
    return used;
}

// A list of nodes with, at each place, the farthest edge (by Edge) of the
// node there and every node before it. A scan that passes over each node
// whose edge falls short of a mark starts at once at First(mark): every node
// before it falls short. Without it each drawn line scanned the page's text
// from its top, and a page of many lines and many words took their product.
class CReachIndex {
public:
    template <class Edge>
    CReachIndex(const std::list<CTextBase*>& nodes, Edge edge) : m_nodes(nodes.begin(), nodes.end()) {
        m_reach.reserve(m_nodes.size());
        float reach = -HUGE_VALF;
        for (const CTextBase* node : m_nodes) {
            const float at = edge(node->m_layout);
            // A node without a number is never passed over.
            reach = std::isnan(at) ? HUGE_VALF : std::max(reach, at);
            m_reach.push_back(reach);
        }
    }
    size_t First(float mark) const {
        return static_cast<size_t>(std::lower_bound(m_reach.begin(), m_reach.end(), mark) - m_reach.begin());
    }
    size_t Size() const { return m_nodes.size(); }
    CTextBase* operator[](size_t i) const { return m_nodes[i]; }

private:
    std::vector<CTextBase*> m_nodes;
    std::vector<float> m_reach;  // never decreasing
};

// The page's text flows, their blocks and the blocks' lines, each level
// indexed by the edge its scan passes over: the bottom of flows and lines,
// the right of blocks (or, for the fills, the middle of flows and lines).
class CTextIndex {
public:
    template <class Vertical>
    CTextIndex(const CTextPage* page, Vertical vertical) : m_flows(page->m_lstTexts, vertical) {
        m_blocks.reserve(m_flows.Size());
        m_lines.resize(m_flows.Size());
        for (size_t i = 0; i < m_flows.Size(); ++i) {
            static const std::list<CTextBase*> kNone;
            const CTextLine* flow = AsLine(m_flows[i]);
            m_blocks.emplace_back(flow ? flow->m_lstChildren : kNone, Right);
            for (size_t j = 0; j < m_blocks.back().Size(); ++j) {
                const CTextLine* block = AsLine(m_blocks.back()[j]);
                m_lines[i].emplace_back(block ? block->m_lstChildren : kNone, vertical);
            }
        }
    }
    const CReachIndex& Flows() const { return m_flows; }
    const CReachIndex& Blocks(size_t flow) const { return m_blocks[flow]; }
    const CReachIndex& Lines(size_t flow, size_t block) const { return m_lines[flow][block]; }

private:
    CReachIndex m_flows;
    std::vector<CReachIndex> m_blocks;
    std::vector<std::vector<CReachIndex>> m_lines;
};

// The bounds of runs of a page's flows in their order (tops, the index's
// vertical edges, and the left and right edges of their blocks), so that a
// shape's scan of the flows passes over whole runs that can neither end it
// nor hold a block beside the shape. The reach index alone starts the scan
// at the first flow that reaches the shape; but where the page's text stands
// in one band (a form fanned out along a line), every flow of the band
// reaches every shape in it, and each shape scanned them all. The scan
// visits the same flows in the same order as a plain one, and stops where it
// stops.
class CFlowRuns {
public:
    template <class Vertical>
    CFlowRuns(const CTextIndex& index, Vertical vertical) {
        const CReachIndex& flows = index.Flows();
        m_count = flows.Size();
        m_leaves = 1;
        while (m_leaves * kRun < m_count) m_leaves *= 2;
        m_runs.assign(2 * m_leaves, CRun{});
        for (size_t i = 0; i < m_count; ++i) {
            const CLayout& f = flows[i]->m_layout;
            CRun& run = m_runs[m_leaves + i / kRun];
            // A missing number never ends a scan and never passes a flow over.
            if (!std::isnan(Top(f))) run.top = std::max(run.top, Top(f));
            const float edge = vertical(f);
            run.edge = std::isnan(edge) ? HUGE_VALF : std::max(run.edge, edge);
            const CReachIndex& blocks = index.Blocks(i);
            for (size_t j = 0; j < blocks.Size(); ++j) {
                const CLayout& k = blocks[j]->m_layout;
                run.left = std::isnan(Left(k)) ? -HUGE_VALF : std::min(run.left, Left(k));
                run.right = std::isnan(Right(k)) ? HUGE_VALF : std::max(run.right, Right(k));
            }
        }
        for (size_t n = m_leaves - 1; n >= 1; --n) {
            const CRun& a = m_runs[2 * n];
            const CRun& b = m_runs[2 * n + 1];
            m_runs[n] = CRun{std::max(a.top, b.top), std::max(a.edge, b.edge), std::min(a.left, b.left),
                             std::max(a.right, b.right)};
        }
    }

    // Calls visit(i) for the flows from first on, in order, that a plain scan
    // would look into: those whose vertical edge reaches mark and whose
    // blocks may stand between left and right, up to the first flow (not
    // passed over for its edge) whose top is below end. Flows passed over
    // here are flows whose blocks a plain scan would pass over too. The
    // marks must be numbers.
    template <class Vertical, class Visit>
    void Scan(const CReachIndex& flows, Vertical vertical, size_t first, float mark, float end, float left,
              float right, Visit visit) const {
        if (first >= m_count) return;
        Walk(1, 0, m_leaves * kRun, flows, vertical, first, mark, end, left, right, visit);
    }

private:
    static constexpr size_t kRun = 8;  // flows a leaf run holds
    struct CRun {
        float top = -HUGE_VALF;   // the lowest top
        float edge = -HUGE_VALF;  // the lowest vertical edge
        float left = HUGE_VALF;   // the leftmost block edge
        float right = -HUGE_VALF; // the rightmost block edge
    };

    // Returns false once the scan has ended.
    template <class Vertical, class Visit>
    bool Walk(size_t node, size_t from, size_t to, const CReachIndex& flows, Vertical vertical, size_t first,
              float mark, float end, float left, float right, Visit& visit) const {
        if (to <= first || from >= m_count) return true;
        const CRun& run = m_runs[node];
        const bool mayEnd = run.top > end;
        const bool mayHold = !(mark > run.edge) && run.left <= right && run.right >= left;
        if (!mayEnd && !mayHold) return true;
        if (node >= m_leaves) {
            for (size_t i = std::max(from, first); i < std::min(to, m_count); ++i) {
                const CLayout& f = flows[i]->m_layout;
                if (mark > vertical(f)) continue;
                if (Top(f) > end) return false;
                visit(i);
            }
            return true;
        }
        const size_t middle = from + (to - from) / 2;
        return Walk(2 * node, from, middle, flows, vertical, first, mark, end, left, right, visit) &&
               Walk(2 * node + 1, middle, to, flows, vertical, first, mark, end, left, right, visit);
    }

    size_t m_count = 0;
    size_t m_leaves = 1;
    std::vector<CRun> m_runs;  // a heap: node n has children 2n and 2n + 1; leaves from m_leaves
};

// Calls visit(i) for the flows of index from the first that reaches mark on,
// as a plain scan does: passing over those whose vertical edge falls short of
// mark, ending at the first whose top is below end. Through runs where the
// marks are numbers, with every flow otherwise.
template <class Vertical, class Visit>
void ScanFlows(const CTextIndex& index, const CFlowRuns& runs, Vertical vertical, float mark, float end, float left,
               float right, Visit visit) {
    const CReachIndex& flows = index.Flows();
    const size_t first = flows.First(mark);
    if (!std::isnan(mark) && !std::isnan(end) && !std::isnan(left) && !std::isnan(right)) {
        runs.Scan(flows, vertical, first, mark, end, left, right, visit);
        return;
    }
    for (size_t i = first; i < flows.Size(); ++i) {
        const CLayout& f = flows[i]->m_layout;
        if (mark > vertical(f)) continue;
        if (Top(f) > end) break;
        visit(i);
    }
}

// How many drawn lines or fills are matched between two looks at the cancel.
const size_t kShapesBetweenStopChecks = 64;

// The looks a page's shapes have left; shared by the lines and the fills.
struct CLooks {
    explicit CLooks(size_t most) : left(most) {}
    size_t left;
    void Take() {
        if (left > 0) --left;
    }
    // Whether the next shape may look, marking the page when it may not.
    bool Allow(CTextPage* page) {
        if (left > 0) return true;
        page->m_bShapesLeftDrawn = true;
        return false;
    }
};

void MatchLines(std::list<CGraphicsLine*>& lines, CTextPage* page, CLooks& looks);
void MatchRectangles(std::vector<CGraphicsLine*>& rectangles, CTextPage* page, CLooks& looks);

}  // namespace

void GetTextAttrGraphics(CTextPage* page, std::list<CGraphicsLine*>& lines, std::vector<CGraphicsLine*>& rectangles,
                         bool linesOnly) {
    for (CGraphicsLine* shape : page->m_vecGraphics) {
        if (shape->m_vecLines.size() == 1) {
            if (IsLineCandidate(shape)) lines.push_back(shape);
        } else if (!linesOnly && shape->m_bFilled && shape->m_fillColor.a != 0 && IsRectangle(shape)) {
            rectangles.push_back(shape);
        }
    }
}

// A shape on an ordinary page looks into a few flows and lines; on a page
// whose text and shapes crowd one band (a form fanned out along a line) each
// looks into thousands, and all of them into their product: about a second.
const size_t kMostShapeLooksPerPage = 5000000;

void SetLinesForTexts(std::list<CGraphicsLine*>& lines, CTextPage* page) {
    CLooks looks(kMostShapeLooksPerPage);
    MatchLines(lines, page, looks);
}

void SetRectanglesForTexts(std::vector<CGraphicsLine*>& rectangles, CTextPage* page) {
    CLooks looks(kMostShapeLooksPerPage);
    MatchRectangles(rectangles, page, looks);
}

namespace {

void MatchLines(std::list<CGraphicsLine*>& lines, CTextPage* page, CLooks& looks) {
    if (lines.empty()) return;
    const CTextIndex index(page, Bottom);
    const CFlowRuns runs(index, Bottom);
    size_t matched = 0;
    for (CGraphicsLine* shape : lines) {
        if (++matched % kShapesBetweenStopChecks == 0 && StopRequested()) return;
        if (!looks.Allow(page)) return;
        const CLineObject* segment = shape->m_vecLines[0];
        const CLayout& b = segment->m_bbox;
        bool used = false;
        const CReachIndex& flows = index.Flows();
        ScanFlows(index, runs, Bottom, Top(b), Top(b), Left(b), Right(b), [&](size_t i) {
            looks.Take();
            CTextLine* flow = AsLine(flows[i]);
            if (!flow) return;
            const CReachIndex& blocks = index.Blocks(i);
            for (size_t j = blocks.First(Left(b)); j < blocks.Size(); ++j) {
                CTextBase* blockNode = blocks[j];
                const CLayout& k = blockNode->m_layout;
                if (Left(b) > Right(k)) continue;
                if (Left(k) > Right(b)) break;
                CTextLine* block = AsLine(blockNode);
                if (!block) continue;
                const CReachIndex& blockLines = index.Lines(i, j);
                for (size_t m = blockLines.First(Top(b)); m < blockLines.Size(); ++m) {
                    looks.Take();
                    CTextBase* lineNode = blockLines[m];
                    const CLayout& l = lineNode->m_layout;
                    if (Top(b) > Bottom(l)) continue;
                    if (Top(l) > Top(b)) break;
                    CTextLine* line = AsLine(lineNode);
                    if (!line) continue;
                    // A line in the top fifth of the text, starting well right
                    // of it or running far past its end belongs to no word.
                    if (Top(l) + 0.2f * Height(l) > Top(b)) continue;
                    if (Left(l) > Left(b) + 3) continue;
                    if (Right(b) - 6 > Right(l)) continue;
                    if (line->m_lstTextWords.empty()) continue;
                    if (ApplyLineToWords(line, segment)) used = true;
                }
            }
        });
        if (used) shape->m_bAbsorbed = true;
    }
}

void MatchRectangles(std::vector<CGraphicsLine*>& rectangles, CTextPage* page, CLooks& looks) {
    if (rectangles.empty()) return;
    const auto middle = [](const CLayout& t) { return Top(t) + 0.5f * Height(t); };
    const CTextIndex index(page, middle);
    const CFlowRuns runs(index, middle);
    size_t matched = 0;
    for (CGraphicsLine* shape : rectangles) {
        if (++matched % kShapesBetweenStopChecks == 0 && StopRequested()) return;
        if (!looks.Allow(page)) return;
        const CLayout& r = shape->m_layout;
        bool used = false;
        const CReachIndex& flows = index.Flows();
        ScanFlows(index, runs, middle, Top(r), Bottom(r), Left(r), Right(r), [&](size_t i) {
            looks.Take();
            CTextLine* flow = AsLine(flows[i]);
            if (!flow) return;
            const CReachIndex& blocks = index.Blocks(i);
            for (size_t j = blocks.First(Left(r)); j < blocks.Size(); ++j) {
                CTextBase* blockNode = blocks[j];
                const CLayout& k = blockNode->m_layout;
                if (Left(r) > Right(k)) continue;
                if (Left(k) > Right(r)) break;
                CTextLine* block = AsLine(blockNode);
                if (!block) continue;
                const CReachIndex& blockLines = index.Lines(i, j);
                for (size_t m = blockLines.First(Top(r)); m < blockLines.Size(); ++m) {
                    looks.Take();
                    CTextBase* lineNode = blockLines[m];
                    const CLayout& l = lineNode->m_layout;
                    if (Top(r) > Top(l) + 0.5f * Height(l)) continue;
                    if (Top(l) > Bottom(r)) break;
                    CTextLine* line = AsLine(lineNode);
                    if (!line) continue;
                    const double common = Height(CommonRect(l, r));
                    if (common < 0.6 * std::max(Height(r), Height(l))) continue;
                    if (Left(l) > Left(r) + 3) continue;
                    if (Right(r) - 6 > Right(l)) continue;
                    if (line->m_lstTextWords.empty()) continue;
                    if (ApplyRectangleToWords(line, shape)) used = true;
                }
            }
        });
        if (used) shape->m_bAbsorbed = true;
    }
}

}  // namespace

void TextLineFilter(CTextPage* page, std::vector<CGraphicsLine*>& rectangles, bool linesOnly) {
    TextLineFilter(page, rectangles, linesOnly, kMostShapeLooksPerPage);
}

void TextLineFilter(CTextPage* page, std::vector<CGraphicsLine*>& rectangles, bool linesOnly, size_t mostLooks) {
    if (!page) return;
    page->m_lstTexts.sort([](const CTextBase* a, const CTextBase* b) { return SortByYPos(a, b); });
    std::list<CGraphicsLine*> lines;
    GetTextAttrGraphics(page, lines, rectangles, linesOnly);
    if (!linesOnly && !rectangles.empty())
        std::sort(rectangles.begin(), rectangles.end(),
                  [](const CGraphicsLine* a, const CGraphicsLine* b) { return SortGraphByYPos(a, b); });
    CLooks looks(mostLooks);
    MatchLines(lines, page, looks);
    if (!linesOnly) MatchRectangles(rectangles, page, looks);
}
