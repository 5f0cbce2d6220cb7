/*
 * Works out where a table's rows and columns lie, from its ruling lines and from the way its text
 * is set. Copies of the page's flows are merged where they share a height, their blocks where they
 * share a width, and CombineFlows then joins flows with matching blanks and keeps the blanks
 * common to the whole area. BuildTableLines tidies the grid's lines, and DivideBaseCells turns
 * them, together with rows and columns guessed from text and blanks, into a new CLogicTable. The
 * text lists and the grid are changed in place, so the calls must come in that order. Lines made
 * up on the way are added to the grid beside the drawn ones.
 */
#include "PdfLib/Tables/TableFrame.h"

#include <algorithm>
#include <cmath>
#include <utility>

#include "PdfLib/Filters/LineFit.h"
#include "PdfLib/Tables/TableGeometry.h"
#include "PdfLib/Tables/TableLines.h"

using nsPDFData::CGrid;
using nsPDFData::CLayout;
using nsPDFData::CLogicTable;
using nsPDFData::CTextBase;
using nsPDFData::CTextLine;
using nsPDFData::CTextPage;

using nsPDFData::CLineObject;
using nsPDFData::CTextLineCopy;

namespace {

// Neighbouring lines up to this many points apart count as one row or column position.
constexpr float kNear = 3.5f;

const CLayout& Rect(const CLineObject* line) { return line->m_tableLine.m_layout; }

// An unchecked cast: the lists handled here must hold CTextLine nodes only. GetTableAreaText sees
// to that for the flows by testing each node before copying it.
CTextLine* AsLine(CTextBase* node) { return static_cast<CTextLine*>(node); }

// Moves every child of from behind the children of to; from ends empty.
void MoveChildren(CTextLine* from, CTextLine* to) {
    // Splicing hands the nodes over without copying them, so from can be deleted afterwards while
    // its former children live on in to.
    to->m_lstChildren.splice(to->m_lstChildren.end(), from->m_lstChildren);
}

void SortLinesByY(CTextLine* block) { block->m_lstChildren.sort(SortByYPos); }

// Every (i, j) whose gaps meet or touch; the longer list (a on a tie) runs in
// the outer loop, both indexes ascending.
void PairGaps(const std::vector<CLayout*>& a, const std::vector<CLayout*>& b, std::vector<int>& ia,
              std::vector<int>& ib) {
    ia.clear();
    ib.clear();
    // Only the horizontal extent counts. One gap may pair with several: 100 to 200 against 90 to
    // 120 and 180 to 220 gives two pairs, so the number of pairs can exceed the length of a list.
    auto meets = [&](size_t i, size_t j) { return CommonRect(*a[i], *b[j]).siz.sx >= 0; };
    if (a.size() >= b.size()) {
        for (size_t i = 0; i < a.size(); ++i)
            for (size_t j = 0; j < b.size(); ++j)
                if (meets(i, j)) ia.push_back(static_cast<int>(i)), ib.push_back(static_cast<int>(j));
    } else {
        for (size_t j = 0; j < b.size(); ++j)
            for (size_t i = 0; i < a.size(); ++i)
                if (meets(i, j)) ia.push_back(static_cast<int>(i)), ib.push_back(static_cast<int>(j));
    }
}

// The caller owns the rectangles returned and frees them with ClearWhiteSpace; the input lists are
// left for their own owners to free.
std::vector<CLayout*> Intersections(const std::vector<CLayout*>& a, const std::vector<CLayout*>& b,
                                    const std::vector<int>& ia, const std::vector<int>& ib) {
    std::vector<CLayout*> out;
    MergeCommonWhiteSpace(a, b, out, static_cast<int>(ia.size()), ia, ib);
    return out;
}

// Rebuilds the group [first, end) of the text list as one flow.
void CloseGroup(std::list<CTextBase*>& texts, std::list<CTextBase*>::iterator first,
                std::list<CTextBase*>::iterator end, std::vector<CLayout*>& gaps, size_t count) {
    // A group of one flow keeps its blocks. Otherwise the rebuild must come before the erase,
    // because it reads the whole range, which afterwards shrinks to its first entry.
    if (count <= 1) return;
    ResetBlocksForFlows(first, end, gaps, true);
    texts.erase(std::next(first), end);
}

void AddPositions(const std::list<CLineObject*>& lines, bool horizontal, std::vector<float>& positions) {
    float prev = -100;
    for (const CLineObject* line : lines) {
        float v = horizontal ? Rect(line).pos.y : Rect(line).pos.x;
        if (std::fabs(prev - v) > kNear) positions.push_back(v);
        // prev moves on even when a line is skipped, so close lines chain: 100, 103 and 106 give
        // the single position 100. This relies on sorted lines, which also makes the positions
        // ascend.
        prev = v;
    }
}

int BorderCount(const CGrid* grid) {
    return (grid->m_pLeftLine != nullptr) + (grid->m_pTopLine != nullptr) + (grid->m_pRightLine != nullptr) +
           (grid->m_pBottomLine != nullptr);
}

// The line among lines (skipping self) last before pos and first at or after
// it along the other direction, both reaching f within 3.
template <typename PosOf, typename Reaches>
bool FindBounds(const std::list<CLineObject*>& lines, const CLineObject* self, float limit, PosOf posOf,
                Reaches reaches, CLineObject*& before, CLineObject*& after) {
    // Takes the last reaching line before limit and stops at the first one at or past it. If
    // either side is missing the result is false, and the caller makes up no line.
    before = after = nullptr;
    for (CLineObject* other : lines) {
        if (other == self || !reaches(other)) continue;
        if (posOf(other) < limit) {
            before = other;
        } else {
            after = other;
            break;
        }
    }
    return before && after;
}

// The columns (between the drawn vertical lines at colPos) that a flow's
// blocks reach into, as a range of column numbers.
std::pair<size_t, size_t> ColumnsOf(const CTextLine* flow, const std::vector<float>& colPos) {
    // With columns at 50, 200 and 350, a block from 180 to 260 gives columns 0 to 1. The range
    // also spans columns between two blocks that hold no text. When there are columns but no block
    // reaches one, first stays above last, which ShareColumn tests for.
    size_t first = colPos.size(), last = 0;
    for (const CTextBase* block : flow->m_lstChildren) {
        const CLayout& b = block->m_layout;
        for (size_t k = 0; k + 1 < colPos.size(); ++k)
            if (b.pos.x < colPos[k + 1] && Right(b) > colPos[k]) {
                first = std::min(first, k);
                last = std::max(last, k);
            }
    }
    return {first, last};
}

// Text under text of another column is no row of its own: a form's label
// column beside a tall cell of lines sets the label and the lines at other
// heights in one row, and a row line between them would cut both cells.
// Only text that stands in a column of the text above starts a row.
bool ShareColumn(const CTextLine* upper, const CTextLine* lower, const std::vector<float>& colPos) {
    const auto a = ColumnsOf(upper, colPos), b = ColumnsOf(lower, colPos);
    // A flow that lies in no column cannot be compared, so it does not stand in the way of a row
    // line.
    if (a.first > a.second || b.first > b.second) return true;
    return a.first <= b.second && b.first <= a.second;
}

// The highest or, with last, the lowest line of the block that has words, found by position and
// not by list order. Null when no line has words, so callers may read the first word of any line
// returned.
const CTextLine* LineAt(const CTextLine* block, bool last) {
    const CTextLine* found = nullptr;
    for (const CTextBase* node : block->m_lstChildren) {
        auto* line = dynamic_cast<const CTextLine*>(node);
        if (!line || line->m_lstTextWords.empty()) continue;
        if (!found || (last ? line->m_layout.pos.y > found->m_layout.pos.y : line->m_layout.pos.y < found->m_layout.pos.y))
            found = line;
    }
    return found;
}

// The lines of a paragraph that wraps in a tall cell are that cell's lines,
// not rows: the lower flow runs on from the upper when it follows at a
// paragraph's leading (less than a line's height apart) and every block of
// it carries on a block of the upper in its column whose line its first
// word would not have fitted after, before the column's rule.
bool RunsOnInItsColumns(const CTextLine* upper, const CTextLine* lower, const std::vector<float>& colPos) {
    // With a lower flow 12 points high, a distance of 5 points can be a paragraph's leading, while
    // 12 or more means a separate row.
    if (lower->m_layout.pos.y - Bottom(upper->m_layout) >= lower->m_layout.siz.sy || lower->m_lstChildren.empty())
        return false;
    for (const CTextBase* node : lower->m_lstChildren) {
        auto* block = dynamic_cast<const CTextLine*>(node);
        const CTextLine* first = block ? LineAt(block, false) : nullptr;
        if (!first) return false;
        const CTextBase* lead = first->m_lstTextWords.front();
        const float x = lead->m_layout.pos.x;
        // Finds the first rule right of the word's start: with rules at 50, 200 and 350, x = 60
        // gives the column 50 to 200. Before the first rule or past the last there is no column to
        // wrap in, so the flow does not run on.
        auto col = std::upper_bound(colPos.begin(), colPos.end(), x);
        if (col == colPos.begin() || col == colPos.end()) return false;
        const float left = *std::prev(col), right = *col;
        const CTextLine* above = nullptr;
        for (const CTextBase* u : upper->m_lstChildren) {
            auto* ub = dynamic_cast<const CTextLine*>(u);
            if (ub && ub->m_layout.pos.x < right && Right(ub->m_layout) > left) above = LineAt(ub, true);
        }
        if (!above) return false;
        const float size = lead->m_layout.siz.sy;
        const float blank = size * 0.25f;  // a blank's common width, a quarter em
        // A word that would have fitted means the line was ended on purpose, so a new row may
        // start. With the line above ending at 150, a 12 point word height (blank 3) and the rule
        // at 200, a word 40 wide ends at 193 and fits; one 60 wide would end at 213 and must have
        // wrapped.
        if (nsLineFit::NextWordFits(Right(above->m_layout), blank, lead->m_layout.siz.sx, right, 0)) return false;
    }
    return true;
}

}  // namespace

// Appends copies, so the merging that follows leaves the page's own flows alone. The caller owns
// the copies. Nodes that are no CTextLine are passed over.
void GetTableAreaText(std::list<CTextBase*>& texts, CTextPage* page, CLayout area) {
    for (CTextBase* node : page->m_lstTexts) {
        auto* flow = dynamic_cast<CTextLine*>(node);
        if (!flow) continue;
        // Text that starts in the table belongs to it however far it runs:
        // a cell's line may cross the right rule, and left out it would
        // only overlap the table.
        CLayout start = flow->m_layout;
        // Only the rectangle used for the test is cut; the copy keeps its full width. In an area
        // from 50 to 400, a flow from 300 to 500 is tested as 300 to 400.
        const float areaRight = area.pos.x + area.siz.sx;
        if (start.pos.x < areaRight && start.pos.x + start.siz.sx > areaRight) start.siz.sx = areaRight - start.pos.x;
        if (ContainRectOffset(area, start, 3)) texts.push_back(new CTextLineCopy(flow));
    }
}

// Compares neighbours from top to bottom and either merges them into one flow or moves their
// boxes. After a merge p stays put, so the grown flow is compared with the next one too.
void DivideTextFlow(std::list<CTextBase*>& texts, GetStringWidthFunc measure) {
    texts.sort(SortByYPos);
    auto p = texts.begin();
    if (p == texts.end()) return;
    auto n = std::next(p);
    auto merge = [&](CTextLine* prev, CTextLine* next) {
        // The children must move before next is deleted, and erase supplies the following
        // neighbour, since the old iterator is gone.
        MoveChildren(next, prev);
        prev->m_layout = UnionRect(prev->m_layout, next->m_layout);
        delete next;
        n = texts.erase(n);
    };
    while (n != texts.end()) {
        CTextLine* prev = AsLine(*p);
        CTextLine* next = AsLine(*n);
        float ov = CommonRect(prev->m_layout, next->m_layout).siz.sy;
        if (ov <= 0) {
            p = n++;
            continue;
        }
        // Sharing over 70 percent of the smaller height makes one text line: with heights 12 and
        // 10 the bound is 7, so an overlap of 8 merges.
        if (ov > 0.7 * std::min(prev->m_layout.siz.sy, next->m_layout.siz.sy)) {
            merge(prev, next);
            continue;
        }
        // A smaller overlap may come from loose boxes, so both flows are measured again and then
        // judged by a lower bound of 30 percent. The box from before is kept because the shift
        // below needs its bottom edge.
        const CLayout old = next->m_layout;
        ReCalculateTextLayout(prev, measure);
        ReCalculateTextLayout(next, measure);
        modifyFlowLayout(next, old.siz.sy - next->m_layout.siz.sy, 0);
        float ov2 = CommonRect(prev->m_layout, next->m_layout).siz.sy;
        if (ov2 > 0.3 * std::min(prev->m_layout.siz.sy, next->m_layout.siz.sy)) {
            merge(prev, next);
            continue;
        }
        // Half the amount by which the two heights, stacked from the top of prev, would pass the
        // old bottom of next. With prev at 100, both 12 high and the old bottom at 120, the stack
        // ends at 124 and d is 2.
        float d =
            ((prev->m_layout.pos.y + prev->m_layout.siz.sy + next->m_layout.siz.sy) - (old.pos.y + old.siz.sy)) * 0.5f;
        modifyFlowLayout(prev, 0, d);
        modifyFlowLayout(next, d, d);
        p = n++;
    }
}

// Leaves each flow with blocks from left to right that share no width, so that blanks can be
// measured between them. Blocks that merely touch stay apart.
void DivideTextBlock(std::list<CTextBase*>& texts) {
    for (CTextBase* node : texts) {
        CTextLine* flow = AsLine(node);
        auto& blocks = flow->m_lstChildren;
        blocks.sort(SortByXPos);
        auto b = blocks.begin();
        while (b != blocks.end()) {
            CTextLine* block = AsLine(*b);
            auto n = std::next(b);
            if (n != blocks.end() && CommonRect(block->m_layout, (*n)->m_layout).siz.sx > 0) {
                CTextLine* next = AsLine(*n);
                MoveChildren(next, block);
                block->m_layout = UnionRect(block->m_layout, next->m_layout);
                delete next;
                blocks.erase(n);
                SortLinesByY(block);
                // The grown block is compared again before moving on, because it may now reach the
                // next one: 50 to 120, 100 to 180 and 170 to 200 end as one block from 50 to 200.
                continue;
            }
            SortLinesByY(block);
            ++b;
        }
    }
}

// Narrows the column gaps to what is blank in this flow as well: 100 to 140 against 120 to 160
// leaves 120 to 140. Once no gap is left, later flows cannot bring one back. The old gaps are
// freed only after the intersections have been made from them.
void GetTableSameWhite(std::vector<CLayout*>& columnGaps, CTextLine* flow) {
    std::vector<int> ia, ib;
    PairGaps(columnGaps, flow->m_vecWhiteSpaces, ia, ib);
    std::vector<CLayout*> merged = Intersections(columnGaps, flow->m_vecWhiteSpaces, ia, ib);
    ClearWhiteSpace(columnGaps);
    columnGaps = merged;
}

// Joins consecutive flows whose blanks line up and collects in columnGaps the blanks that run
// through all flows. The two differ in reach: running covers the current group only and starts
// afresh with each new group. With no texts columnGaps is left as it was.
void CombineFlows(std::list<CTextBase*>& texts, const CLayout& area, std::vector<CLayout*>& columnGaps) {
    const float right = area.pos.x + area.siz.sx;
    // Fills the blank lists of the flows, which every comparison below reads.
    for (CTextBase* node : texts) CountWhiteWidth(AsLine(node), right);
    texts.sort(SortByYPos);
    if (texts.empty()) return;
    // A copy, because columnGaps is narrowed and freed independently of the flow's own list.
    CopyWhiteSpaceRenew(AsLine(texts.front())->m_vecWhiteSpaces, columnGaps);

    auto first = texts.begin();
    std::vector<CLayout*> running;
    CopyWhiteSpaceRenew(AsLine(*first)->m_vecWhiteSpaces, running);
    std::vector<CTextLine*> group{AsLine(*first)};
    for (auto it = std::next(first); it != texts.end();) {
        CTextLine* next = AsLine(*it);
        // Done whether or not the flow joins the group, since a column gap must hold over the
        // whole area.
        GetTableSameWhite(columnGaps, next);
        std::vector<int> ia, ib;
        PairGaps(running, next->m_vecWhiteSpaces, ia, ib);
        size_t n = ia.size();
        size_t m = std::max(running.size(), next->m_vecWhiteSpaces.size());
        std::vector<CLayout*> merged = Intersections(running, next->m_vecWhiteSpaces, ia, ib);
        bool join = false;
        // Every gap of the longer list must be matched in number, and with three or more the block
        // sequence must run on as well. Two gaps on each side say little about columns, so there
        // the flow must also share some width with the group's first flow.
        if (n == m && n >= 3) {
            join = IsBlockSeqNumContinuous(static_cast<int>(n), group, merged, next);
        } else if (n == 2 && next->m_vecWhiteSpaces.size() == 2 && running.size() == 2) {
            join = CommonRect(next->m_layout, group.front()->m_layout).siz.sx > 0;
        }
        if (join) {
            // running takes over the merged rectangles, so its old ones are freed first and merged
            // must not be cleared on this path.
            ClearWhiteSpace(running);
            running = merged;
            group.push_back(next);
            ++it;
            continue;
        }
        // The flow starts a new group: the unused intersections are freed and the old group is
        // closed with the gaps it had before this flow. Closing must precede moving first; it
        // stays valid, as the erase stops short of it.
        ClearWhiteSpace(merged);
        CloseGroup(texts, first, it, running, group.size());
        first = it;
        CopyWhiteSpaceRenew(next->m_vecWhiteSpaces, running);
        group.assign(1, next);
        ++it;
    }
    // No following flow closes the last group, so it is closed here.
    CloseGroup(texts, first, texts.end(), running, group.size());
    ClearWhiteSpace(running);
}

// Drops inner lines that meet no crossing line at either end, and where just one end is open makes
// up a crossing line through it, so that the lattice closes. Lines deleted here are gone from the
// grid for good.
void BuildTableLines(CGrid* grid) {
    auto& horis = grid->m_lstHoriLines;
    auto& verts = grid->m_lstVertLines;
    horis.sort(SortHorilize);
    verts.sort(SortVertical);

    if (!horis.empty()) {
        for (auto it = std::next(horis.begin()); it != horis.end();) {
            CLineObject* h = *it;
            // The walk starts at the second line and ends at the bottom border, so the frame's own
            // lines are not dropped.
            if (h == grid->m_pBottomLine) break;
            const CLayout r = Rect(h);
            bool leftEnd = false, rightEnd = false;
            for (const CLineObject* v : verts) {
                if (std::fabs(Rect(v).pos.x - r.pos.x) <= 3)
                    leftEnd = true;
                else if (std::fabs(Rect(v).pos.x - Right(r)) <= 3)
                    rightEnd = true;
                if (leftEnd && rightEnd) break;
            }
            if (!leftEnd && !rightEnd && h != grid->m_pTopLine) {
                delete h;
                it = horis.erase(it);
                continue;
            }
            if (!(leftEnd && rightEnd)) {
                // f is the open end. For a line from 100 to 250 at height 300 that meets a
                // vertical only at 100, with wide lines above at 200 and below at 400, a vertical
                // is made up at x = 250 from 200 to 400.
                float f = leftEnd ? Right(r) : r.pos.x;
                CLineObject *above, *below;
                if (FindBounds(
                        horis, h, r.pos.y + 3, [](const CLineObject* u) { return Rect(u).pos.y; },
                        [f](const CLineObject* u) { return Rect(u).pos.x - 3 < f && f < Right(Rect(u)) + 3; }, above,
                        below))
                    verts.push_back(
                        CreateFakeLineObject(f, Rect(above).pos.y, 1, Rect(below).pos.y - Rect(above).pos.y));
            }
            ++it;
        }
    }

    // The same with the directions exchanged, on the lists as the first pass left them, made-up
    // verticals included.
    if (!verts.empty()) {
        for (auto it = std::next(verts.begin()); it != verts.end();) {
            CLineObject* v = *it;
            if (v == grid->m_pRightLine) break;
            const CLayout r = Rect(v);
            bool topEnd = false, bottomEnd = false;
            for (const CLineObject* h : horis) {
                if (std::fabs(Rect(h).pos.y - r.pos.y) <= 3)
                    topEnd = true;
                else if (std::fabs(Rect(h).pos.y - Bottom(r)) <= 3)
                    bottomEnd = true;
                if (topEnd && bottomEnd) break;
            }
            if (!topEnd && !bottomEnd && v != grid->m_pLeftLine) {
                delete v;
                it = verts.erase(it);
                continue;
            }
            if (!(topEnd && bottomEnd)) {
                // Here the open end is a height, and the made-up horizontal runs between the
                // neighbouring verticals that reach it.
                float f = topEnd ? Bottom(r) : r.pos.y;
                CLineObject *leftOf, *rightOf;
                if (FindBounds(
                        verts, v, r.pos.x + 3, [](const CLineObject* u) { return Rect(u).pos.x; },
                        [f](const CLineObject* u) { return Rect(u).pos.y - 3 < f && f < Bottom(Rect(u)) + 3; }, leftOf,
                        rightOf))
                    horis.push_back(
                        CreateFakeLineObject(Rect(leftOf).pos.x, f, Rect(rightOf).pos.x - Rect(leftOf).pos.x, 1));
            }
            ++it;
        }
    }
    // Made-up lines were appended at the end, and AddPositions needs them in their place by
    // position.
    horis.sort(SortHorilize);
    verts.sort(SortVertical);
}

// A guessed column line at x is accepted when at least one flow has a block wholly on each side of
// it, within the two neighbouring positions. With positions 50 and 350 and x = 200, blocks 60 to
// 150 and 220 to 300 in one flow accept it; a single block from 60 to 300 does not. colPos must
// ascend.
bool IsXPosValid(float x, const std::vector<float>& colPos, const std::list<CTextBase*>& texts) {
    bool hasLeft = false, hasRight = false;
    float l = 0, r = 0;
    for (float v : colPos) {
        if (v < x) {
            l = v;
            hasLeft = true;
        } else if (v > x && !hasRight) {
            r = v;
            hasRight = true;
        }
    }
    if (!hasLeft || !hasRight) return false;
    for (const CTextBase* node : texts) {
        auto* flow = static_cast<const CTextLine*>(node);
        bool before = false, after = false;
        for (const CTextBase* block : flow->m_lstChildren) {
            const CLayout& b = block->m_layout;
            if (b.pos.x > l && Right(b) < x) before = true;
            if (b.pos.x > x && Right(b) < r) after = true;
        }
        if (before && after) return true;
    }
    return false;
}

// Null means the lines are too few for a table; otherwise the caller owns the result. With
// userLines no limit applies and nothing is guessed.
CLogicTable* DivideBaseCells(std::list<CTextBase*>& texts, CGrid* grid, std::vector<CLayout*>& columnGaps,
                             bool userLines, bool anyCount) {
    std::vector<float> colPos, rowPos;
    AddPositions(grid->m_lstVertLines, false, colPos);
    AddPositions(grid->m_lstHoriLines, true, rowPos);
    const int borders = BorderCount(grid);
    // With at most two outer borders the lines must show a lattice by themselves: three positions
    // each way and seven in all, which is at least two by three cells. This is tested before
    // guessing, so guesses cannot make up for missing lines.
    if (!userLines && !anyCount && borders <= 2 &&
        (colPos.size() < 3 || rowPos.size() < 3 || colPos.size() + rowPos.size() < 7))
        return nullptr;

    if (!userLines) {
        const CLayout& g = grid->m_layout;
        // Rows are guessed from the text only while few are ruled. The texts are sorted because
        // each flow is compared with the one below it.
        if (rowPos.size() <= 5 && texts.size() >= 2) {
            texts.sort(SortByYPos);
            std::vector<float> added;
            for (auto it = texts.begin(); std::next(it) != texts.end(); ++it) {
                const CLayout& upper = (*it)->m_layout;
                const CLayout& lower = (*std::next(it))->m_layout;
                // The space between two flows, put in order because they may overlap. With the
                // upper ending at 100 and the lower starting at 110, a rule between 97 and 113
                // already parts them; without one a row line goes to 105.
                float lo = std::min(Bottom(upper), lower.pos.y);
                float hi = std::max(Bottom(upper), lower.pos.y);
                bool near =
                    std::any_of(rowPos.begin(), rowPos.end(), [&](float v) { return lo - 3 < v && v < hi + 3; });
                if (near || !ShareColumn(AsLine(*it), AsLine(*std::next(it)), colPos) ||
                    RunsOnInItsColumns(AsLine(*it), AsLine(*std::next(it)), colPos))
                    continue;
                float middle = lo + (hi - lo) * 0.5f;
                // Kept apart until the loop ends, so that the nearness test sees only the
                // positions found from the grid's lines.
                added.push_back(middle);
                grid->m_lstHoriLines.push_back(CreateFakeLineObject(g.pos.x, middle, g.siz.sx, 1));
            }
            rowPos.insert(rowPos.end(), added.begin(), added.end());
            std::sort(rowPos.begin(), rowPos.end());
        }
        if (columnGaps.size() >= 3 && colPos.size() <= 3) {
            std::vector<float> middles;
            // The first and last gaps are left out, so only gaps with another on both sides can
            // become columns.
            for (size_t i = 1; i + 1 < columnGaps.size(); ++i) {
                const CLayout& gap = *columnGaps[i];
                // The first column position at or after the gap's start; if it lies inside the
                // gap, that gap already has its line.
                auto v = std::find_if(colPos.begin(), colPos.end(), [&](float c) { return c >= gap.pos.x; });
                if (v != colPos.end() && *v <= gap.pos.x + gap.siz.sx) continue;
                float middle = gap.pos.x + gap.siz.sx * 0.5f;
                grid->m_lstVertLines.push_back(CreateFakeLineObject(middle, g.pos.y, 1, g.siz.sy));
                middles.push_back(middle);
            }
            std::vector<float> accepted;
            // Each middle is tested against the positions known before guessing, not against other
            // guesses, so the outcome does not depend on their order.
            for (float middle : middles)
                if (IsXPosValid(middle, colPos, texts)) accepted.push_back(middle);
            colPos.insert(colPos.end(), accepted.begin(), accepted.end());
            std::sort(colPos.begin(), colPos.end());
        }
    }
    // With three or four borders the test waits until the guesses are in, because a bare frame may
    // get its rows and columns from the text. Fewer than two rows or two columns is still no
    // table.
    if (!userLines && !anyCount && borders >= 3 && (colPos.size() < 3 || rowPos.size() < 3)) return nullptr;
    return new CLogicTable(rowPos, colPos);
}

// The lines alone decide, including any made up earlier that are still in the grid; the texts are
// not consulted. The lists must be sorted, and the result may have no cells, which RebuildTable
// checks.
CLogicTable* ReDivideBaseCells(std::list<CTextBase*>&, CGrid* grid) {
    std::vector<float> colPos, rowPos;
    AddPositions(grid->m_lstVertLines, false, colPos);
    AddPositions(grid->m_lstHoriLines, true, rowPos);
    return new CLogicTable(rowPos, colPos);
}
