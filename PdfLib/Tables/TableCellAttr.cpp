/*
 * Gives table cells their borders and fill, and settles which drawings and words of the page the
 * tables have taken over. Filled rectangles are painted into a byte map of colour indexes; the
 * cell step samples that map for the one colour behind a cell and reads borders from the ruling
 * lines near its sides. Rectangles behind a shaded cell are marked absorbed, and a later pass,
 * which has to follow the cell step, takes mark and shade back where paint that came afterwards
 * would be hidden. The last functions delete the table's text copies and unlink words now owned by
 * cells.
 */
#include "PdfLib/Tables/TableCellAttr.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <unordered_set>

#include "PdfLib/Tables/TableGeometry.h"
#include "PdfLib/Tables/TableLines.h"

using nsPDFData::CColor;
using nsPDFData::CGraphicsLine;
using nsPDFData::CGrid;
using nsPDFData::CLineObject;
using nsPDFData::CLogicTable;
using nsPDFData::CLogicUnitCell;
using nsPDFData::CTextBase;

using nsPDFData::CLayout;
using nsPDFData::CTextLine;
using nsPDFData::CTextWord;

namespace {

const CLayout& Rect(const CLineObject* line) { return line->m_tableLine.m_layout; }

// Truncates toward zero into [lo, hi]; NaN gives lo. Converting an
// out-of-range float to int is undefined, so the clamp comes first.
int ClampTrunc(float v, int lo, int hi) {
    // With lo 0 and hi 100, -5.5 gives 0, 12.9 gives 12 and 250 gives 100.
    if (!(v > static_cast<float>(lo))) return lo;
    if (v >= static_cast<float>(hi)) return hi;
    return static_cast<int>(v);
}

// Both ends are excluded, so a position exactly where two pieces meet lies on neither of them.
bool ContainsY(const CLineObject* line, float y) {
    return Rect(line).pos.y < y && y < Rect(line).pos.y + Rect(line).siz.sy;
}
bool ContainsX(const CLineObject* line, float x) {
    return Rect(line).pos.x < x && x < Rect(line).pos.x + Rect(line).siz.sx;
}

// Picks the part of a line that stands for it at pos. The line itself is the first candidate if it
// covers pos. A real piece covering pos replaces a missing or fake candidate, or one that is
// thinner or has a lower sequence number; either is enough, so a piece of width 2 and number 3
// replaces a line of width 1 and number 5.
template <typename Contains>
CLineObject* FindSubLine(CLineObject* line, float pos, Contains contains) {
    CLineObject* candidate = contains(line, pos) ? line : nullptr;
    for (CLineObject* sub : line->m_tableLine.m_vecSubLines) {
        if (sub->m_bFake || !contains(sub, pos)) continue;
        if (!candidate || candidate->m_bFake || sub->m_width > candidate->m_width ||
            sub->m_seqNum > candidate->m_seqNum)
            candidate = sub;
    }
    // When nothing covers pos the line answers for itself. A fake result becomes null, so the
    // caller sets no border on that side.
    CLineObject* result = candidate ? candidate : line;
    return result->m_bFake ? nullptr : result;
}

// Slots of the border arrays are 0 left, 1 right, 2 top and 3 bottom. The attributes come from the
// first piece covering pos in list order, without the comparison FindSubLine makes, or from the
// line when no piece does.
template <typename Contains>
void SetBorder(CLineObject* line, CLogicUnitCell* cell, int slot, float pos, Contains contains) {
    CLineObject* source = line;
    for (CLineObject* sub : line->m_tableLine.m_vecSubLines) {
        if (contains(sub, pos)) {
            source = sub;
            break;
        }
    }
    cell->m_border.m_style[slot] = source->m_dashType;
    // A filled bar standing for a ruling line carries its fill colour.
    if (source->m_bStroked || source->m_tableLine.m_bFlag1) cell->m_border.m_color[slot] = source->m_color;
    cell->m_border.m_width[slot] = source->m_width;
}

// Points outside the map read as 0, the value of unpainted paper, so a scan that runs over the
// map's edge ends without a colour.
unsigned char MapAt(const unsigned char* map, int width, int height, int x, int y) {
    if (x < 0 || y < 0 || x >= width || y >= height) return 0;
    return map[static_cast<size_t>(x) + static_cast<size_t>(y) * static_cast<size_t>(width)];
}

// The one colour index behind the inside of [x0, x1) × [y0, y1), or 0.
unsigned char ScanFill(const unsigned char* map, int width, int height, int x0, float x1, int y0, float y1) {
    // 0 means both "nothing read yet" and "unpainted". One unpainted or differently coloured point
    // therefore rejects the whole area, and an empty range gives 0 as well.
    unsigned char value = 0;
    // The upper bounds are exclusive: with y1 at 20.5 the last row read is 20, with 20.0 it is 19.
    for (int y = y0; static_cast<float>(y) < y1; ++y) {
        for (int x = x0; static_cast<float>(x) < x1; ++x) {
            unsigned char v = MapAt(map, width, height, x, y);
            if (v == 0 || (value != 0 && v != value)) return 0;
            value = v;
        }
    }
    return value;
}

bool IsWord(const CTextBase* node) { return node->m_type == CTextBase::emWord; }

}  // namespace

// The extra point makes room for the last, partly covered unit: below the limit, an extent of
// 595.3 gives 596 points, numbered 0 to 595. A negative or NaN extent gives 1.
int ShadingMapSize(float pageExtent) { return ClampTrunc(pageExtent, 0, kMaxShadingMapPoints) + 1; }

// Indexes start at 1, which leaves 0 free to mean "not found" here and "unpainted" in the map.
int FindColorInTable(const std::vector<CColor>& colours, CColor colour) {
    for (size_t i = 0; i < colours.size(); ++i)
        if (colours[i] == colour) return static_cast<int>(i + 1);
    return 0;
}

// Returns an array from new[] that the caller must release with delete[], or null when there are
// no rectangles. New colours are appended to colours, so a map value v stands for colours[v - 1].
// The clamped width is the row stride, and whoever reads the map must use the same width.
unsigned char* ProcessFilledRectangles(std::vector<CColor>& colours, std::vector<CGraphicsLine*>& filledRects,
                                       int mapWidth, int mapHeight) {
    if (filledRects.empty()) return nullptr;
    const int w = std::clamp(mapWidth, 1, kMaxShadingMapPoints + 1);
    const int h = std::clamp(mapHeight, 1, kMaxShadingMapPoints + 1);
    const size_t stride = static_cast<size_t>(w);
    auto* map = new unsigned char[stride * static_cast<size_t>(h)];
    std::memset(map, 0, stride * static_cast<size_t>(h));
    // Overlapping rectangles overwrite each other in the map, so the order of painting decides
    // which index remains.
    std::stable_sort(filledRects.begin(), filledRects.end(), SortGraphicsLinesBySeqNum);
    for (CGraphicsLine* rect : filledRects) {
        int index = FindColorInTable(colours, rect->m_fillColor);
        // A map entry is one byte and 0 is taken, so the list grows to 255 colours at most. A
        // rectangle with a further colour is written as 0, and cells over it get no fill.
        if (index == 0 && colours.size() < 255) {
            colours.push_back(rect->m_fillColor);
            index = static_cast<int>(colours.size());
        }
        const CLayout& box = rect->m_layout;
        // An origin beyond the map clamps to its edge and leaves a size of 0, so no write leaves
        // its row. With w 600, a box at 580 that is 50 wide covers 20 points.
        int x0 = ClampTrunc(box.pos.x, 0, w);
        int y0 = ClampTrunc(box.pos.y, 0, h);
        int pw = std::min(ClampTrunc(box.siz.sx, 0, w), w - x0);
        int ph = std::min(ClampTrunc(box.siz.sy, 0, h), h - y0);
        for (int y = y0; y < y0 + ph; ++y)
            std::memset(map + static_cast<size_t>(y) * stride + static_cast<size_t>(x0), index,
                        static_cast<size_t>(pw));
    }
    // SetLogicUnitCellAttr stops its walk at the first rectangle that starts below the cell, so
    // the list must leave here in this order, not in painting order.
    std::stable_sort(filledRects.begin(), filledRects.end(), SortGraphHorilize);
    return map;
}

// Despite its name this takes a vertical line and returns the part of it at height y.
// FindVerticalSubLine does the same for a horizontal line at x.
CLineObject* FindHorilizeSubLine(CLineObject* verticalLine, float y) { return FindSubLine(verticalLine, y, ContainsY); }

CLineObject* FindVerticalSubLine(CLineObject* horizontalLine, float x) {
    return FindSubLine(horizontalLine, x, ContainsX);
}

void SetUnitCellLeftBorderAttr(CLineObject* line, CLogicUnitCell* cell, float y) {
    SetBorder(line, cell, 0, y, ContainsY);
}
void SetUnitCellRightBorderAttr(CLineObject* line, CLogicUnitCell* cell, float y) {
    SetBorder(line, cell, 1, y, ContainsY);
}
void SetUnitCellTopBorderAttr(CLineObject* line, CLogicUnitCell* cell, float x) {
    SetBorder(line, cell, 2, x, ContainsX);
}
void SetUnitCellBottomBorderAttr(CLineObject* line, CLogicUnitCell* cell, float x) {
    SetBorder(line, cell, 3, x, ContainsX);
}

// Borders are set before the fill because the scan is inset by their widths. A side without a real
// line nearby keeps the attributes the cell came with.
void SetLogicUnitCellAttr(CLogicTable* table, CLogicUnitCell* cell, CGrid* grid,
                          std::vector<CGraphicsLine*>& filledRects, unsigned char* shadingMap,
                          const std::vector<CColor>& colours, int mapWidth, int mapHeight) {
    const auto& rows = table->m_vecRowPos;
    const auto& cols = table->m_vecColPos;
    // A cell outside the lattice has no sides to look up.
    if (cell->m_firstRow < 1 || cell->m_firstCol < 1 || cell->m_lastRow < cell->m_firstRow ||
        cell->m_lastCol < cell->m_firstCol || static_cast<size_t>(cell->m_lastRow) >= rows.size() ||
        static_cast<size_t>(cell->m_lastCol) >= cols.size())
        return;
    // Cell rows and columns count from 1 while the positions are boundaries counted from 0: a cell
    // over rows 2 to 3 spans rows[1] to rows[3].
    const float L = cols[cell->m_firstCol - 1], R = cols[cell->m_lastCol];
    const float T = rows[cell->m_firstRow - 1], B = rows[cell->m_lastRow];

    // Sides are looked up at the cell's middle, so a line that only reaches a corner does not
    // count as its border.
    const float midY = T + (B - T) * 0.5f;
    CLineObject* left = nullptr;
    CLineObject* right = nullptr;
    // The early break needs the list ordered by x. For a cell from 100 to 200, a line at 98 is its
    // left side, one at 203 its right, and one at 150 neither. In a cell so narrow that a line is
    // within 3 of both sides, the line counts as the left one.
    for (CLineObject* line : grid->m_lstRealVertLines) {
        const CLayout& r = Rect(line);
        if (r.pos.x + r.siz.sx < L - 3) continue;
        if (r.pos.x > R + 3) break;
        if (!(r.pos.y < midY && midY < r.pos.y + r.siz.sy)) continue;
        if (std::fabs(r.pos.x - L) <= 3)
            left = FindHorilizeSubLine(line, midY);
        else if (std::fabs(r.pos.x - R) <= 3)
            right = FindHorilizeSubLine(line, midY);
        if (left && right) break;
    }
    if (left) SetUnitCellLeftBorderAttr(left, cell, midY);
    if (right) SetUnitCellRightBorderAttr(right, cell, midY);

    const float midX = L + (R - L) * 0.5f;
    CLineObject* top = nullptr;
    CLineObject* bottom = nullptr;
    // The same search for top and bottom, which needs this list ordered by y.
    for (CLineObject* line : grid->m_lstRealHoriLines) {
        const CLayout& r = Rect(line);
        if (r.pos.y + r.siz.sy < T - 3) continue;
        if (r.pos.y > B + 3) break;
        if (!(r.pos.x < midX && midX < r.pos.x + r.siz.sx)) continue;
        if (std::fabs(r.pos.y - T) <= 3)
            top = FindVerticalSubLine(line, midX);
        else if (std::fabs(r.pos.y - B) <= 3)
            bottom = FindVerticalSubLine(line, midX);
        if (top && bottom) break;
    }
    if (top) SetUnitCellTopBorderAttr(top, cell, midX);
    if (bottom) SetUnitCellBottomBorderAttr(bottom, cell, midX);

    if (!shadingMap || mapWidth <= 0 || mapHeight <= 0) return;
    const float wl = cell->m_border.m_width[0], wr = cell->m_border.m_width[1];
    const float wt = cell->m_border.m_width[2], wb = cell->m_border.m_width[3];
    if (T + wt + wb > B - 6 || L + wl + wr > R - 6) return;
    const int big = kMaxShadingMapPoints * 4;
    // The scan starts and ends 4 units inside the borders, so their own paint and slightly
    // misplaced fill edges do not spoil the single colour. With T 100, B 130 and both borders 1
    // wide, rows 105 to 124 are read.
    int y0 = ClampTrunc(std::trunc(wt) + T + 4, -big, big);
    int x0 = ClampTrunc(std::trunc(wl) + L + 4, -big, big);
    float y1 = B - std::trunc(wb) - 4;
    float x1 = R - std::trunc(wr) - 4;
    unsigned char v = ScanFill(shadingMap, mapWidth, mapHeight, x0, x1, y0, y1);
    if (v == 0 || static_cast<size_t>(v) > colours.size()) return;
    cell->m_fill.m_color = colours[v - 1];
    const CLayout cellRect{{L, T}, {R - L, B - T}};
    // Each rectangle sharing area with the cell is marked, whatever its colour, since the cell's
    // own shade now stands in its place. The break relies on the order ProcessFilledRectangles
    // restored.
    for (CGraphicsLine* rect : filledRects) {
        const CLayout& box = rect->m_layout;
        if (box.pos.y > B) break;
        if (box.pos.y + box.siz.sy < T) continue;
        if (HasCommonRect(box, cellRect)) rect->m_bAbsorbed = true;
    }
}

namespace {

// A later shape that reaches this far into a fill is painted over it; one
// that only touches the fill's edge (a rule along it) is not.
constexpr float kLaterPaintReach = 1.0f;

// The insert doubles as the visited check, so a piece reachable by several ways is walked once.
void AddWithPieces(const CLineObject* line, std::unordered_set<const CLineObject*>& lines) {
    if (!lines.insert(line).second) return;
    for (const CLineObject* sub : line->m_tableLine.m_vecSubLines) AddWithPieces(sub, lines);
}

}  // namespace

// Expects the cells' fills and the absorbed marks to be set already. A fill counts as hiding
// something when a shape with a higher sequence number, not absorbed and not a table border,
// reaches into it.
void KeepLaterPaintVisible(CLogicTable* table, const CGrid* grid, const std::vector<CGraphicsLine*>& fills,
                           const std::vector<CGraphicsLine*>& graphics) {
    if (!table || fills.empty()) return;
    std::unordered_set<const CLineObject*> borders;
    for (const CLineObject* line : grid->m_lstRealHoriLines) AddWithPieces(line, borders);
    for (const CLineObject* line : grid->m_lstRealVertLines) AddWithPieces(line, borders);
    // One line found among the grid's ruling lines or their pieces is enough to make the whole
    // shape a border.
    auto isBorder = [&](const CGraphicsLine* g) {
        return std::any_of(g->m_vecLines.begin(), g->m_vecLines.end(),
                           [&](const CLineObject* s) { return borders.count(s) != 0; });
    };
    const auto& rows = table->m_vecRowPos;
    const auto& cols = table->m_vecColPos;
    for (CGraphicsLine* fill : fills) {
        const CLayout& f = fill->m_layout;
        // The fill is shrunk by the reach on each side: one from 10 to 30 is tested as 11 to 29,
        // so a rule at 10 to 10.5 does not touch it.
        const CLayout inside{{f.pos.x + kLaterPaintReach, f.pos.y + kLaterPaintReach},
                             {f.siz.sx - 2 * kLaterPaintReach, f.siz.sy - 2 * kLaterPaintReach}};
        const bool hides = std::any_of(graphics.begin(), graphics.end(), [&](const CGraphicsLine* g) {
            // The absorbed mark is read anew for each fill, so a fill handed back in an earlier
            // turn can itself count as later paint here.
            return g != fill && !g->m_bAbsorbed && g->m_seqNum > fill->m_seqNum && !g->m_vecLines.empty() &&
                   HasCommonRect(g->m_layout, inside) && !isBorder(g);
        });
        if (!hides) continue;
        // The fill goes back to the page's drawings, painted in its order
        // below what comes after it; no cell over it is shaded.
        fill->m_bAbsorbed = false;
        for (CLogicUnitCell* cell : table->m_vecCells) {
            if (cell->m_fill.m_color.a == 0 || cell->m_firstRow < 1 || cell->m_firstCol < 1 ||
                static_cast<size_t>(cell->m_lastRow) >= rows.size() ||
                static_cast<size_t>(cell->m_lastCol) >= cols.size())
                continue;
            const float L = cols[cell->m_firstCol - 1], R = cols[cell->m_lastCol];
            const float T = rows[cell->m_firstRow - 1], B = rows[cell->m_lastRow];
            // Alpha 0 is how a cell says it has no shade, which is also what the test at the top
            // of this loop reads.
            if (HasCommonRect(CLayout{{L, T}, {R - L, B - T}}, inside)) cell->m_fill.m_color = CColor(0, 0, 0, 0);
        }
    }
}

void ClearTexts(std::list<CTextBase*>& texts) {
    for (CTextBase* node : texts) delete node;
    texts.clear();
}

// Must run after the cells have taken their words, which a negative sequence number marks. The
// walk goes flow, block, line, and deletes a container only when this pass emptied it; one that
// was empty before stays. Nodes that are not text lines are passed over.
void ClearTextsForTable(std::list<CTextBase*>& tableTexts, std::list<CTextBase*>& pageTexts) {
    ClearTexts(tableTexts);
    for (auto fit = pageTexts.begin(); fit != pageTexts.end();) {
        auto* flow = dynamic_cast<CTextLine*>(*fit);
        bool flowChanged = false;
        if (flow) {
            for (auto bit = flow->m_lstChildren.begin(); bit != flow->m_lstChildren.end();) {
                auto* block = dynamic_cast<CTextLine*>(*bit);
                bool blockChanged = false;
                if (block) {
                    for (auto lit = block->m_lstChildren.begin(); lit != block->m_lstChildren.end();) {
                        auto* line = dynamic_cast<CTextLine*>(*lit);
                        bool lost = false;
                        if (line) {
                            // Words of cell contents are owned there now: unlink, never delete.
                            size_t before = line->m_lstTextWords.size();
                            line->m_lstTextWords.remove_if([](CTextBase* word) {
                                return IsWord(word) && static_cast<CTextWord*>(word)->m_seqNum < 0;
                            });
                            // A shorter list shows that the line lost words, and only that allows
                            // deleting it or reporting a change upwards.
                            lost = line->m_lstTextWords.size() != before;
                        }
                        if (lost) blockChanged = true;
                        if (lost && line->m_lstTextWords.empty() && line->m_lstChildren.empty()) {
                            delete line;
                            // erase already returns the next element, so this branch must not
                            // advance the iterator again.
                            lit = block->m_lstChildren.erase(lit);
                        } else {
                            ++lit;
                        }
                    }
                }
                if (blockChanged) flowChanged = true;
                // blockChanged can only be true for a non-null block, so the pointer needs no test
                // of its own here.
                if (blockChanged && block->m_lstChildren.empty()) {
                    delete block;
                    bit = flow->m_lstChildren.erase(bit);
                } else {
                    ++bit;
                }
            }
        }
        if (flowChanged && flow->m_lstChildren.empty()) {
            delete flow;
            fit = pageTexts.erase(fit);
            continue;
        }
        // Reached only by flows that lost words and still have children, after the emptied ones
        // are unlinked, so no deleted node is visited.
        if (flowChanged) CombineSubRect(flow);
        ++fit;
    }
}
