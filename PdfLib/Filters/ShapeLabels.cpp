#include "PdfLib/Filters/ShapeLabels.h"

#include <algorithm>
#include <cmath>
#include <set>
#include <vector>

#include "PdfLib/Filters/TextLines.h"
#include "PdfLib/Geometry/LayoutGeometry.h"

using namespace nsPDFData;

namespace {

// Rows of text a label takes at most: a key's two lines, a record field's
// wrapped name; a shape around more holds body text.
constexpr size_t kMostLabelRows = 3;
// Shapes holding labels that make a page a diagram, two of them side by side.
constexpr size_t kLeastDiagramLabels = 3;
// The gap at most between the whole-point boxes of shapes drawn edge to
// edge, as a table's cell fills are.
constexpr float kEdgeToEdge = 1.0f;

// The closed shapes by the bands of the page they reach into.
class CShapeIndex {
public:
    CShapeIndex(const std::vector<const CGraphicsLine*>& shapes, float pageHeight)
        : m_shapes(shapes), m_bands(pageHeight) {
        for (size_t k = 0; k < shapes.size(); ++k)
            m_bands.Add(k, shapes[k]->m_layout.pos.y, Bottom(shapes[k]->m_layout));
    }

    // The index of the smallest shape the text lies in, or -1. Every shape
    // holding the text reaches the band of its middle.
    long SmallestAround(const CLayout& text) const {
        long best = -1;
        double bestArea = 0;
        for (size_t k : m_bands.At(text.pos.y + text.siz.sy / 2)) {
            const CGraphicsLine* shape = m_shapes[k];
            if (!LiesInShape(*shape, text)) continue;
            const double area = static_cast<double>(shape->m_layout.siz.sx) * shape->m_layout.siz.sy;
            if (best < 0 || area < bestArea) {
                best = static_cast<long>(k);
                bestArea = area;
            }
        }
        return best;
    }

private:
    const std::vector<const CGraphicsLine*>& m_shapes;
    CBoxBands m_bands;
};

struct Placed {
    CTextLine* line;
    CTextLine* block;
    CTextLine* flow;
    const CGraphicsLine* shape;
};

// Reading order: shape by shape, each by its top and then its left; inside
// a shape, line by line the same way.
bool ReadsBefore(const Placed& a, const Placed& b) {
    const CLayout& sa = a.shape->m_layout;
    const CLayout& sb = b.shape->m_layout;
    if (sa.pos.y != sb.pos.y) return sa.pos.y < sb.pos.y;
    if (sa.pos.x != sb.pos.x) return sa.pos.x < sb.pos.x;
    if (a.line->m_layout.pos.y != b.line->m_layout.pos.y) return a.line->m_layout.pos.y < b.line->m_layout.pos.y;
    return a.line->m_layout.pos.x < b.line->m_layout.pos.x;
}

// The rows the lines stand in: lines whose heights overlap share a row.
size_t Rows(std::vector<CLayout> boxes) {
    std::stable_sort(boxes.begin(), boxes.end(), [](const CLayout& a, const CLayout& b) { return a.pos.y < b.pos.y; });
    size_t rows = 0;
    float bottom = 0;
    for (const CLayout& box : boxes) {
        if (rows == 0 || !(box.pos.y < bottom)) {
            ++rows;
            bottom = Bottom(box);
        } else {
            bottom = std::max(bottom, Bottom(box));
        }
    }
    return rows;
}

bool HeightsOverlap(const CLayout& a, const CLayout& b) { return a.pos.y < Bottom(b) && b.pos.y < Bottom(a); }

// Whether a stands beside b: their heights overlap and their widths do not.
bool Beside(const CLayout& a, const CLayout& b) {
    return HeightsOverlap(a, b) && (!(b.pos.x < Right(a)) || !(a.pos.x < Right(b)));
}

// Whether a stands beside b edge to edge, as one cell beside the next.
bool EdgeToEdge(const CLayout& a, const CLayout& b) {
    return HeightsOverlap(a, b) &&
           (std::fabs(b.pos.x - Right(a)) <= kEdgeToEdge || std::fabs(a.pos.x - Right(b)) <= kEdgeToEdge);
}

// Whether two of the shapes stand side by side: their heights overlap and
// their widths do not.
bool TwoSideBySide(const std::vector<CLayout>& shapes) {
    for (size_t a = 0; a < shapes.size(); ++a)
        for (size_t b = a + 1; b < shapes.size(); ++b)
            if (Beside(shapes[a], shapes[b])) return true;
    return false;
}

// Takes the lines out of their blocks into text boxes, dropping the blocks
// and flows left empty.
void MoveToBoxes(CTextPage* page, const std::vector<Placed>& labels) {
    std::set<CTextLine*> blocks, flows;
    for (const Placed& p : labels) {
        blocks.insert(p.block);
        flows.insert(p.flow);
    }
    for (const Placed& p : labels) {
        p.block->m_lstChildren.remove(p.line);
        MoveToTextBox(page, p.line);
    }
    for (CTextLine* flow : flows) {
        for (auto it = flow->m_lstChildren.begin(); it != flow->m_lstChildren.end();) {
            auto* block = dynamic_cast<CTextLine*>(*it);
            if (block && blocks.count(block) && block->m_lstChildren.empty()) {
                delete block;
                it = flow->m_lstChildren.erase(it);
                continue;
            }
            ++it;
        }
        if (!flow->m_lstChildren.empty()) CombineSubRect(flow);
    }
    for (auto it = page->m_lstTexts.begin(); it != page->m_lstTexts.end();) {
        auto* flow = dynamic_cast<CTextLine*>(*it);
        if (flow && flows.count(flow) && flow->m_lstChildren.empty()) {
            delete flow;
            it = page->m_lstTexts.erase(it);
        } else {
            ++it;
        }
    }
}

}  // namespace

void KeepLabelsInTheirShapes(CTextPage* page) {
    if (page == nullptr || page->m_lstTexts.empty()) return;
    std::vector<const CGraphicsLine*> shapes;
    for (const CGraphicsLine* shape : page->m_vecGraphics)
        if (shape && !shape->m_bAbsorbed && IsClosedShape(*shape)) shapes.push_back(shape);
    // Too few shapes to hold a diagram's labels.
    if (shapes.size() < kLeastDiagramLabels) return;
    const CShapeIndex index(shapes, page->m_layout.siz.sy);

    // Every line with the smallest shape it lies in.
    std::vector<std::vector<Placed>> held(shapes.size());
    for (CTextBase* flowNode : page->m_lstTexts) {
        auto* flow = dynamic_cast<CTextLine*>(flowNode);
        if (!flow) continue;
        for (CTextBase* blockNode : flow->m_lstChildren) {
            auto* block = dynamic_cast<CTextLine*>(blockNode);
            if (!block) continue;
            for (CTextBase* lineNode : block->m_lstChildren) {
                auto* line = dynamic_cast<CTextLine*>(lineNode);
                if (!line || line->m_type != CTextBase::emLine || line->m_lstTextWords.empty()) continue;
                const long found = index.SmallestAround(line->m_layout);
                if (found < 0) continue;
                const size_t k = static_cast<size_t>(found);
                held[k].push_back(Placed{line, block, flow, shapes[k]});
            }
        }
    }

    std::vector<size_t> holders;
    for (size_t k = 0; k < shapes.size(); ++k) {
        if (held[k].empty()) continue;
        std::vector<CLayout> boxes;
        for (const Placed& p : held[k]) boxes.push_back(p.line->m_layout);
        if (Rows(boxes) <= kMostLabelRows) holders.push_back(k);
    }
    // Shapes that stand edge to edge with another beside them are the cells
    // of a table (a browser's cell fills), whose text reads as its rows.
    std::vector<Placed> labels;
    std::vector<CLayout> labelled;
    for (size_t a : holders) {
        bool cell = false;
        for (size_t b : holders) {
            if (a == b || !EdgeToEdge(shapes[a]->m_layout, shapes[b]->m_layout)) continue;
            cell = true;
            break;
        }
        if (cell) continue;
        labelled.push_back(shapes[a]->m_layout);
        labels.insert(labels.end(), held[a].begin(), held[a].end());
    }
    if (labelled.size() < kLeastDiagramLabels || !TwoSideBySide(labelled)) return;
    std::stable_sort(labels.begin(), labels.end(), ReadsBefore);
    MoveToBoxes(page, labels);
}
