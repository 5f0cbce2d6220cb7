#include "PdfLib/Graphics/GraphicsFilter.h"

#include <climits>
#include <cmath>
#include <list>
#include <vector>

#include "PdfLib/Geometry/LayoutGeometry.h"

using nsPDFData::CGraphicsLine;
using nsPDFData::CImage;
using nsPDFData::CLayout;
using nsPDFData::CLineObject;
using nsPDFData::CTextPage;
using nsPDFData::sGraphics;

namespace {

// More segments than this on a page make the whole page one picture.
const size_t kMaxSegments = 999;
// This many images before the clean-up make the whole page one picture.
const size_t kMaxImagesBefore = 100;
// More images than this after the clean-up do the same.
const size_t kMaxImagesAfter = 100;
const float kMinShapeSize = 2;
const size_t kMinClusterSegments = 5;
const float kMinClusterSide = 2;
const float kSliverSize = 0.1f;
const float kFilledTolerance = 2;

// The image orderings of the clean-up.
bool SortByXPos(const CImage* a, const CImage* b) { return a->m_layout.pos.x < b->m_layout.pos.x; }
bool SortByYPos(const CImage* a, const CImage* b) { return a->m_layout.pos.y < b->m_layout.pos.y; }
bool SortImageBySeqNum(const CImage* a, const CImage* b) { return a->m_seqNum < b->m_seqNum; }

// Joins groups of list that overlap the growing current group along one
// axis: vertical overlap for rows, horizontal for clusters.
template <typename Overlaps, typename Absorb>
void MergeRuns(std::list<sGraphics*>& groups, Overlaps overlaps, Absorb absorb) {
    if (groups.empty()) return;
    auto it = groups.begin();
    sGraphics* current = *it;
    ++it;
    while (it != groups.end()) {
        sGraphics* next = *it;
        if (overlaps(current->m_layout, next->m_layout)) {
            absorb(current, next);
            current->m_layout = UnionRect(current->m_layout, next->m_layout);
            delete next;
            it = groups.erase(it);
        } else {
            current = next;
            ++it;
        }
    }
}

// What a shape weighs in a cluster's density: its segments, but a path
// that is only stroked counts once, as the one line it is: a plotted curve
// of a hundred short segments is one shape, not a hundred.
size_t DensityWeight(const CGraphicsLine* shape) {
    if (shape->m_bFilled || shape->m_vecLines.size() <= 1) return shape->m_vecLines.size();
    for (const CLineObject* segment : shape->m_vecLines)
        if (!segment->m_bStroked) return shape->m_vecLines.size();
    return 1;
}

bool IsDense(const sGraphics* cluster) {
    size_t n = 0;
    for (const CGraphicsLine* shape : cluster->m_lstGraphics) n += DensityWeight(shape);
    const float w = cluster->m_layout.siz.sx;
    const float h = cluster->m_layout.siz.sy;
    if (n < kMinClusterSegments || w < kMinClusterSide || h < kMinClusterSide) return false;
    const float area = w * h;
    return static_cast<double>(n) > std::floor(std::sqrt(static_cast<double>(area)));
}

// The picture drawn for a dense cluster stands where its earliest shape was
// painted. (No upper cap: the painting counter runs on across pages, so a
// capped number would put late clusters below every shape.)
int SmallestSeqNum(const sGraphics* cluster) {
    int smallest = INT_MAX;
    for (const CGraphicsLine* shape : cluster->m_lstGraphics) smallest = std::min(smallest, shape->m_seqNum);
    return smallest;
}

bool InsideImage(const CGraphicsLine* shape, const CImage* image) {
    float t = 0;
    if (shape->m_bFilled) {
        t = kFilledTolerance;
    } else if (!shape->m_vecLines.empty()) {
        // A stroked shape must lie inside by half its line width.
        t = -0.5f * shape->m_vecLines[0]->m_width;
    }
    const CLayout& s = shape->m_layout;
    const CLayout& i = image->m_layout;
    return i.pos.x - t <= s.pos.x && i.pos.y - t <= s.pos.y && Right(s) <= Right(i) + t && Bottom(s) <= Bottom(i) + t;
}

}  // namespace

void AllInOneImage(CTextPage* page) {
    for (CImage* image : page->m_lstImages) delete image;
    page->m_lstImages.clear();
    for (CGraphicsLine* shape : page->m_vecGraphics) delete shape;
    page->m_vecGraphics.clear();
    CImage* whole = new CImage;
    whole->m_layout = page->m_layout;
    whole->m_seqNum = 1;
    page->m_lstImages.push_back(whole);
}

void ImageWordFilter(CTextPage* page) {
    std::list<CImage*>& images = page->m_lstImages;
    const float pageWidth = page->m_layout.siz.sx;
    const float pageHeight = page->m_layout.siz.sy;
    for (auto it = images.begin(); it != images.end();) {
        CLayout& r = (*it)->m_layout;
        if (r.pos.x < 0) {
            r.siz.sx += r.pos.x;
            r.pos.x = 0;
        }
        if (r.pos.y < 0) {
            r.siz.sy += r.pos.y;
            r.pos.y = 0;
        }
        if (r.siz.sx > pageWidth) r.siz.sx = pageWidth;
        if (r.siz.sy > pageHeight) r.siz.sy = pageHeight;
        if (r.siz.sx < kSliverSize || r.siz.sy < kSliverSize) {
            delete *it;
            it = images.erase(it);
        } else {
            ++it;
        }
    }
    if (images.empty()) return;

    images.sort([](const CImage* a, const CImage* b) { return SortByYPos(a, b); });
    std::vector<std::list<CImage*>> rows;
    CLayout rowRect;
    for (CImage* image : images) {
        if (!rows.empty() && CommonRect(rowRect, image->m_layout).siz.sy > 0) {
            rows.back().push_back(image);
            rowRect = UnionRect(rowRect, image->m_layout);
        } else {
            rows.emplace_back(1, image);
            rowRect = image->m_layout;
        }
    }
    images.clear();

    for (std::list<CImage*>& row : rows) {
        row.sort([](const CImage* a, const CImage* b) { return SortByXPos(a, b); });
        CImage* current = nullptr;
        for (CImage* next : row) {
            if (!current) {
                current = next;
            } else if (CommonRect(current->m_layout, next->m_layout).siz.sx > 0) {
                current->m_layout = UnionRect(current->m_layout, next->m_layout);
                current->m_seqNum = std::min(current->m_seqNum, next->m_seqNum);
                delete next;
            } else {
                images.push_back(current);
                current = next;
            }
        }
        if (current) images.push_back(current);
    }
    images.sort(SortImageBySeqNum);
}

void GraphicsFilter(CTextPage* page) {
    if (!page) return;
    std::vector<CGraphicsLine*>& graphics = page->m_vecGraphics;
    std::list<CImage*>& images = page->m_lstImages;

    if (graphics.empty()) {
        if (!images.empty()) ImageWordFilter(page);
        if (images.size() > kMaxImagesAfter) AllInOneImage(page);
        return;
    }
    size_t segments = 0;
    for (const CGraphicsLine* shape : graphics) segments += shape->m_vecLines.size();
    if (segments > kMaxSegments || images.size() >= kMaxImagesBefore) {
        AllInOneImage(page);
        return;
    }

    // Every shape big enough to see starts as a cluster of its own in a row
    // of its own.
    sGraphics root;
    for (CGraphicsLine* shape : graphics) {
        if (shape->m_layout.siz.sx <= kMinShapeSize && shape->m_layout.siz.sy <= kMinShapeSize) {
            delete shape;
            continue;
        }
        sGraphics* cluster = new sGraphics;
        cluster->m_lstGraphics.push_back(shape);
        cluster->m_layout = shape->m_layout;
        sGraphics* row = new sGraphics;
        row->m_lstChildren.push_back(cluster);
        row->m_layout = shape->m_layout;
        root.m_lstChildren.push_back(row);
    }
    graphics.clear();
    if (root.m_lstChildren.empty()) return;

    root.m_lstChildren.sort([](const sGraphics* a, const sGraphics* b) { return SortLineByYPos(a, b); });
    MergeRuns(
        root.m_lstChildren, [](const CLayout& a, const CLayout& b) { return CommonRect(a, b).siz.sy > 0; },
        [](sGraphics* into, sGraphics* from) { into->m_lstChildren.splice(into->m_lstChildren.end(), from->m_lstChildren); });
    for (sGraphics* row : root.m_lstChildren) {
        row->m_lstChildren.sort([](const sGraphics* a, const sGraphics* b) { return SortLineByXPos(a, b); });
        MergeRuns(
            row->m_lstChildren, [](const CLayout& a, const CLayout& b) { return CommonRect(a, b).siz.sx > 0; },
            [](sGraphics* into, sGraphics* from) {
                into->m_lstGraphics.splice(into->m_lstGraphics.end(), from->m_lstGraphics);
            });
    }

    for (sGraphics* row : root.m_lstChildren) {
        for (auto it = row->m_lstChildren.begin(); it != row->m_lstChildren.end();) {
            sGraphics* cluster = *it;
            if (!IsDense(cluster)) {
                ++it;
                continue;
            }
            CImage* image = new CImage;
            image->m_layout = cluster->m_layout;
            image->m_seqNum = SmallestSeqNum(cluster);
            images.push_back(image);
            for (CGraphicsLine* shape : cluster->m_lstGraphics) delete shape;
            delete cluster;
            it = row->m_lstChildren.erase(it);
        }
    }

    if (!images.empty()) ImageWordFilter(page);

    std::list<CGraphicsLine*> kept;
    for (sGraphics* row : root.m_lstChildren) {
        for (sGraphics* cluster : row->m_lstChildren) {
            for (CGraphicsLine* shape : cluster->m_lstGraphics) {
                CImage* taker = nullptr;
                for (CImage* image : images) {
                    if (InsideImage(shape, image)) {
                        taker = image;
                        break;
                    }
                }
                if (taker) {
                    taker->m_layout = UnionRect(taker->m_layout, shape->m_layout);
                    delete shape;
                } else {
                    kept.push_back(shape);
                }
            }
            cluster->m_lstGraphics.clear();
        }
    }
    // The groups only point at the shapes; the root frees them on leaving.

    kept.sort([](const CGraphicsLine* a, const CGraphicsLine* b) { return SortGraphicsLinesBySeqNum(a, b); });
    graphics.assign(kept.begin(), kept.end());

    if (images.size() > kMaxImagesAfter) AllInOneImage(page);
}
