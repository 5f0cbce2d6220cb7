#include "PdfLib/Filters/CoveredText.h"

#include <algorithm>
#include <cmath>
#include <list>
#include <map>
#include <vector>

#include "Common/Subpaths.h"
#include "PdfLib/Geometry/LayoutGeometry.h"

using namespace nsPDFData;

namespace nsCoveredDetail {

float HiddenShare(const CLayout& word, const std::vector<CLayout>& covers) {
    const double area = static_cast<double>(word.siz.sx) * word.siz.sy;
    if (!(area > 0)) return 0;
    struct Box {
        float x0, y0, x1, y1;
    };
    std::vector<Box> cut;
    std::vector<float> xs;
    for (const CLayout& c : covers) {
        Box b{std::max(c.pos.x, word.pos.x), std::max(c.pos.y, word.pos.y),
              std::min(c.pos.x + c.siz.sx, word.pos.x + word.siz.sx),
              std::min(c.pos.y + c.siz.sy, word.pos.y + word.siz.sy)};
        if (!(b.x1 > b.x0) || !(b.y1 > b.y0)) continue;
        cut.push_back(b);
        xs.push_back(b.x0);
        xs.push_back(b.x1);
    }
    if (cut.empty()) return 0;
    std::sort(xs.begin(), xs.end());
    xs.erase(std::unique(xs.begin(), xs.end()), xs.end());
    // Slab by slab across the word, the merged height of the boxes that span it.
    double hidden = 0;
    std::vector<std::pair<float, float>> spans;
    for (size_t k = 0; k + 1 < xs.size(); ++k) {
        spans.clear();
        for (const Box& b : cut)
            if (b.x0 <= xs[k] && b.x1 >= xs[k + 1]) spans.emplace_back(b.y0, b.y1);
        if (spans.empty()) continue;
        std::sort(spans.begin(), spans.end());
        double height = 0;
        float top = spans.front().first, bottom = spans.front().second;
        for (const auto& s : spans) {
            if (s.first > bottom) {
                height += bottom - top;
                top = s.first;
                bottom = s.second;
            } else {
                bottom = std::max(bottom, s.second);
            }
        }
        height += bottom - top;
        hidden += height * (static_cast<double>(xs[k + 1]) - xs[k]);
    }
    return static_cast<float>(std::min(1.0, hidden / area));
}

}  // namespace nsCoveredDetail

namespace {

using nsCoveredDetail::HiddenShare;

// A share of a word's box over which it counts as hidden.
constexpr float kHiddenShare = 0.5f;
// Subpaths beyond which a path is not examined for holes and does not count.
constexpr size_t kMostSubpaths = 64;
// The least share of its box a filled outline must enclose to count by
// its box: with curves, and of straight sides only.
constexpr double kCurvedFill = 0.75;
constexpr double kStraightFill = 0.9;
// Paints over one word beyond which it is not examined.
constexpr size_t kMostCoversOfAWord = 256;

struct Cover {
    CLayout box;
    int order;
};

bool Empty(const CLayout& r) { return !(r.siz.sx > 0) || !(r.siz.sy > 0); }

// The area the shape's outline encloses, curves followed in short chords.
double EnclosedArea(const CGraphicsLine& shape) {
    double twice = 0;
    auto chord = [&twice](CPoint a, CPoint b) {
        twice += static_cast<double>(a.x) * b.y - static_cast<double>(b.x) * a.y;
    };
    for (const CLineObject* line : shape.m_vecLines) {
        if (line == nullptr) continue;
        if (!line->m_bCurve) {
            chord(line->m_ptStart, line->m_ptEnd);
            continue;
        }
        CPoint previous = line->m_ptStart;
        constexpr int kSteps = 16;
        for (int k = 1; k <= kSteps; ++k) {
            const float t = static_cast<float>(k) / kSteps, u = 1 - t;
            const float a = u * u * u, b = 3 * u * u * t, c = 3 * u * t * t, d = t * t * t;
            const CPoint p{a * line->m_ptStart.x + b * line->m_ptCtrl1.x + c * line->m_ptCtrl2.x + d * line->m_ptEnd.x,
                           a * line->m_ptStart.y + b * line->m_ptCtrl1.y + c * line->m_ptCtrl2.y + d * line->m_ptEnd.y};
            chord(previous, p);
            previous = p;
        }
    }
    return std::fabs(twice) / 2;
}

// The box a filled shape hides, or an empty box when its outline leaves
// much of its box unpainted (a triangle, an L-shaped connector, a diagonal
// band). A shape with curves (rounded corners, a circle) counts by its box
// set in by 0.3 of the curves' reach: a quarter circle of radius r leaves
// its corner's square 0.29 r deep outside.
CLayout HiddenBox(const CGraphicsLine& shape) {
    // The outline's own box: the shape's box is cut to whole points.
    float x0 = 0, y0 = 0, x1 = 0, y1 = 0, reach = 0;
    bool first = true;
    for (const CLineObject* line : shape.m_vecLines) {
        if (line == nullptr) continue;
        for (const CPoint& p : {line->m_ptStart, line->m_ptEnd}) {
            x0 = first ? p.x : std::min(x0, p.x);
            y0 = first ? p.y : std::min(y0, p.y);
            x1 = first ? p.x : std::max(x1, p.x);
            y1 = first ? p.y : std::max(y1, p.y);
            first = false;
        }
        if (line->m_bCurve)
            reach = std::max(reach, std::max(std::fabs(line->m_ptEnd.x - line->m_ptStart.x),
                                             std::fabs(line->m_ptEnd.y - line->m_ptStart.y)));
    }
    const CLayout frame{CPoint{x0, y0}, CSize{x1 - x0, y1 - y0}};
    const double boxArea = static_cast<double>(frame.siz.sx) * frame.siz.sy;
    if (!(boxArea > 0)) return CLayout();
    // A circle fills 0.79 of its box; a shape of straight sides must fill
    // nearly all of it.
    if (EnclosedArea(shape) < (reach > 0 ? kCurvedFill : kStraightFill) * boxArea) return CLayout();
    if (reach == 0) return shape.m_opaqueBox;
    const float inset = 0.3f * reach;
    return CommonRect(shape.m_opaqueBox, CLayout{CPoint{frame.pos.x + inset, frame.pos.y + inset},
                                                 CSize{frame.siz.sx - 2 * inset, frame.siz.sy - 2 * inset}});
}

// The boxes that opaque fills and pictures hide, with their painting order.
std::vector<Cover> Covers(const CTextPage& page) {
    // The subpaths of one path share its number; one inside another may be
    // a hole, through which the page below shows.
    // A shape that holds its holes itself is holed too.
    std::map<int, std::vector<const CGraphicsLine*>> byPath;
    for (const CGraphicsLine* shape : page.m_vecGraphics)
        if (shape && shape->m_bFilled && shape->m_paintOrder >= 0 && !Empty(shape->m_opaqueBox) &&
            !nsPDFData::HasHoles(*shape))
            byPath[shape->m_seqNum].push_back(shape);
    std::vector<Cover> covers;
    for (const auto& entry : byPath) {
        const std::vector<const CGraphicsLine*>& parts = entry.second;
        if (parts.size() > kMostSubpaths) continue;
        bool holed = false;
        for (size_t a = 0; a < parts.size() && !holed; ++a)
            for (size_t b = 0; b < parts.size() && !holed; ++b)
                if (a != b && ContainRect(parts[a]->m_layout, parts[b]->m_layout)) holed = true;
        if (holed) continue;
        for (const CGraphicsLine* shape : parts) {
            const CLayout box = HiddenBox(*shape);
            if (!Empty(box)) covers.push_back(Cover{box, shape->m_paintOrder});
        }
    }
    for (const CImage* image : page.m_lstImages)
        if (image && image->m_paintOrder >= 0 && !Empty(image->m_opaqueBox))
            covers.push_back(Cover{image->m_opaqueBox, image->m_paintOrder});
    return covers;
}

// The covers by the bands of the page they reach into.
class CCoverIndex {
public:
    CCoverIndex(const std::vector<Cover>& covers, float pageHeight) : m_covers(covers), m_bands(pageHeight) {
        for (size_t k = 0; k < covers.size(); ++k)
            m_bands.Add(k, covers[k].box.pos.y, covers[k].box.pos.y + covers[k].box.siz.sy);
    }

    // The boxes painted after order that reach into box (found is scratch).
    void PaintedOver(const CLayout& box, int order, std::vector<size_t>& found, std::vector<CLayout>& out) const {
        found.clear();
        out.clear();
        const size_t last = m_bands.Band(box.pos.y + box.siz.sy);
        for (size_t band = m_bands.Band(box.pos.y); band <= last; ++band)
            for (size_t k : m_bands.InBand(band))
                if (m_covers[k].order > order && HasCommonRect(m_covers[k].box, box)) found.push_back(k);
        std::sort(found.begin(), found.end());
        found.erase(std::unique(found.begin(), found.end()), found.end());
        for (size_t k : found) out.push_back(m_covers[k].box);
    }

private:
    const std::vector<Cover>& m_covers;
    CBoxBands m_bands;
};

// The union of the nodes' boxes (words of a line, children of a node).
CLayout UnionOf(const std::list<CTextBase*>& nodes) {
    CLayout out;
    bool first = true;
    for (const CTextBase* node : nodes) {
        out = first ? node->m_layout : UnionRect(out, node->m_layout);
        first = false;
    }
    return out;
}

// The words of line that are hidden: every word when the line's words are
// hidden over more than half their area. Empty when none is.
std::vector<const CTextBase*> HiddenWords(const CTextLine& line, const CCoverIndex& index) {
    std::vector<const CTextBase*> hidden;
    std::vector<size_t> found;
    std::vector<CLayout> over;
    double area = 0, hiddenArea = 0;
    for (const CTextBase* node : line.m_lstTextWords) {
        const auto* word = dynamic_cast<const CTextWord*>(node);
        if (!word) continue;
        const double own = static_cast<double>(word->m_layout.siz.sx) * word->m_layout.siz.sy;
        if (!(own > 0)) continue;
        area += own;
        if (word->m_paintOrder < 0) continue;
        index.PaintedOver(word->m_layout, word->m_paintOrder, found, over);
        // A word among hundreds of small paints is a label in a dense
        // drawing, which this stage leaves where it is.
        if (over.empty() || over.size() > kMostCoversOfAWord) continue;
        const float share = HiddenShare(word->m_layout, over);
        hiddenArea += share * own;
        if (share > kHiddenShare) hidden.push_back(word);
    }
    if (area > 0 && hiddenArea > kHiddenShare * area) {
        hidden.assign(line.m_lstTextWords.begin(), line.m_lstTextWords.end());
    }
    return hidden;
}

void PutBehind(CTextPage* page, CTextLine* line) {
    line->m_layout = UnionOf(line->m_lstTextWords);
    auto* box = new CTextBox();
    box->m_pText = line;
    box->m_layout = line->m_layout;
    box->m_bCovered = true;
    page->m_vecTextBoxes.push_back(box);
}

}  // namespace

void MoveCoveredTextBehind(CTextPage* page) {
    if (page == nullptr || page->m_lstTexts.empty()) return;
    const std::vector<Cover> covers = Covers(*page);
    if (covers.empty()) return;
    const CCoverIndex index(covers, page->m_layout.siz.sy);

    for (auto flowIt = page->m_lstTexts.begin(); flowIt != page->m_lstTexts.end();) {
        auto* flow = dynamic_cast<CTextLine*>(*flowIt);
        if (!flow) {
            ++flowIt;
            continue;
        }
        bool flowChanged = false;
        for (auto blockIt = flow->m_lstChildren.begin(); blockIt != flow->m_lstChildren.end();) {
            auto* block = dynamic_cast<CTextLine*>(*blockIt);
            if (!block) {
                ++blockIt;
                continue;
            }
            bool changed = false;
            for (auto lineIt = block->m_lstChildren.begin(); lineIt != block->m_lstChildren.end();) {
                auto* line = dynamic_cast<CTextLine*>(*lineIt);
                if (!line || line->m_type != CTextBase::emLine) {
                    ++lineIt;
                    continue;
                }
                const std::vector<const CTextBase*> hidden = HiddenWords(*line, index);
                if (hidden.empty()) {
                    ++lineIt;
                    continue;
                }
                changed = true;
                if (hidden.size() == line->m_lstTextWords.size()) {
                    lineIt = block->m_lstChildren.erase(lineIt);
                    PutBehind(page, line);
                    continue;
                }
                // The hidden words go behind as a line of their own, in order.
                auto* behind = new CTextLine(CTextBase::emLine);
                for (auto w = line->m_lstTextWords.begin(); w != line->m_lstTextWords.end();) {
                    if (std::find(hidden.begin(), hidden.end(), *w) != hidden.end()) {
                        behind->m_lstTextWords.push_back(*w);
                        w = line->m_lstTextWords.erase(w);
                    } else {
                        ++w;
                    }
                }
                behind->m_seqNum = static_cast<const CTextWord*>(behind->m_lstTextWords.front())->m_seqNum;
                line->m_seqNum = static_cast<const CTextWord*>(line->m_lstTextWords.front())->m_seqNum;
                line->m_layout = UnionOf(line->m_lstTextWords);
                PutBehind(page, behind);
                ++lineIt;
            }
            if (block->m_lstChildren.empty()) {
                blockIt = flow->m_lstChildren.erase(blockIt);
                delete block;
                flowChanged = true;
                continue;
            }
            if (changed) {
                block->m_layout = UnionOf(block->m_lstChildren);
                flowChanged = true;
            }
            ++blockIt;
        }
        if (flow->m_lstChildren.empty()) {
            flowIt = page->m_lstTexts.erase(flowIt);
            delete flow;
            continue;
        }
        if (flowChanged) flow->m_layout = UnionOf(flow->m_lstChildren);
        ++flowIt;
    }
}
