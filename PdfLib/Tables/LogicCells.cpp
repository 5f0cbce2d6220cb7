/*
 * Builds the cells of a table, merged ones included, from its row and column positions, and moves
 * the page's text into them. DivideLogicCells sorts texts and ruling lines, then visits the base
 * cells row by row; DivideLogicCellFromBaseCell grows each uncovered one downwards, then to the
 * right, where no ruling parts it. Text is moved, not copied: blocks, lines or words leave their
 * flow for the cell, so what an earlier cell took is gone for later ones and the visiting order
 * matters. The covered map shared by these calls keeps cells from overlapping.
 */
#include "PdfLib/Tables/LogicCells.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "PdfLib/Tables/TableCellAttr.h"
#include "PdfLib/Tables/TableGeometry.h"
#include "PdfLib/Tables/TableLines.h"

using nsPDFData::CColor;
using nsPDFData::CGraphicsLine;
using nsPDFData::CGrid;
using nsPDFData::CLogicTable;
using nsPDFData::CTextBase;
using nsPDFData::CTextLine;
using nsPDFData::CTextPage;

using nsPDFData::CLayout;
using nsPDFData::CLineObject;
using nsPDFData::CLogicUnitCell;
using nsPDFData::CTextLineCopy;
using nsPDFData::CTextWord;

namespace {

const CLayout& Rect(const CLineObject* line) { return line->m_tableLine.m_layout; }
// The cast is unchecked. Flows, blocks and lines are all handled as CTextLine here, while words
// are not.
CTextLine* AsLine(CTextBase* node) { return static_cast<CTextLine*>(node); }

// The middle of row or column i, counted from 1, so i must lie between 1 and the last index. With
// positions 100 and 120, i = 1 gives 110.
float Middle(const std::vector<float>& pos, unsigned long i) { return pos[i - 1] + (pos[i] - pos[i - 1]) * 0.5f; }

// A node of the same kind without children or words. Copies never own the
// page's words, so deleting one leaves them alone.
CTextLineCopy* EmptyCopy(const CTextLine* source) {
    auto* copy = new CTextLineCopy(source->m_type);
    // This rectangle is provisional: once parts have been moved in, the callers run CombineSubRect
    // on the copy.
    copy->m_layout = source->m_layout;
    copy->m_seqNum = source->m_seqNum;
    copy->m_bHasLink = source->m_bHasLink;
    copy->m_bBlank = source->m_bBlank;
    copy->m_bCompressLine = source->m_bCompressLine;
    copy->m_bCompressGaps = source->m_bCompressGaps;
    return copy;
}

// x of the line's last word; a line without words counts as starting at -inf.
bool LastWordStartsAtOrBefore(const CTextLine* line, float x) {
    // Looking at the last word alone is enough when the words stand from left to right: if it
    // starts by x, so do the others, and the line can move whole.
    return line->m_lstTextWords.empty() || line->m_lstTextWords.back()->m_layout.pos.x <= x;
}

// Moves the words of line accepted by take into a new line copy; null when
// none moved.
template <typename Take>
CTextLine* TakeWords(CTextLine* line, Take take) {
    CTextLineCopy* piece = nullptr;
    for (auto it = line->m_lstTextWords.begin(); it != line->m_lstTextWords.end();) {
        if (take((*it)->m_layout.pos.x)) {
            // Made with the first accepted word, so no empty copy is left to delete when none is
            // taken.
            if (!piece) piece = EmptyCopy(line);
            piece->m_lstTextWords.push_back(*it);
            it = line->m_lstTextWords.erase(it);
        } else {
            ++it;
        }
    }
    if (piece) {
        CombineSubRect(piece);
        // A line that lost all its words keeps its old rectangle and remains in its block.
        if (!line->m_lstTextWords.empty()) CombineSubRect(line);
    }
    return piece;
}

void Raise(const CTextLine* block, float& maxBottom, float& maxRight) {
    maxRight = std::max(maxRight, Right(block->m_layout));
    maxBottom = std::max(maxBottom, Bottom(block->m_layout));
}

// Keeps a block that still has lines (with its rectangle recomputed); deletes
// an emptied one. Returns the next position in the flow.
std::list<CTextBase*>::iterator SettleVisited(CTextLine* flow, std::list<CTextBase*>::iterator it) {
    CTextLine* block = AsLine(*it);
    if (block->m_lstChildren.empty()) {
        delete block;
        return flow->m_lstChildren.erase(it);
    }
    CombineSubRect(block);
    return std::next(it);
}

// A new block built line by line: kept and counted when not empty.
void Deliver(CTextLine* built, std::list<CTextBase*>& cellBlocks, float& maxBottom, float& maxRight) {
    if (built->m_lstChildren.empty()) {
        delete built;
        return;
    }
    // The rectangle has to be renewed before Raise reads it, as EmptyCopy gave it the extent of
    // the whole source block.
    CombineSubRect(built);
    Raise(built, maxBottom, maxRight);
    cellBlocks.push_back(built);
}

}  // namespace

// Here a and b are the middles of two neighbouring rows, so the ruling between them lies in that
// band. With a = 110, b = 130 and a cell from x 50 to 150, a line at y 120 from x 200 to 300
// misses the middle at 100 and the rows combine. A band without a single line gives false. The
// list must be sorted by y, as DivideLogicCells leaves it.
bool NeedCombineRowByMiddleLines(float a, float b, float left, float right, CGrid* grid) {
    const float m = left + (right - left) * 0.5f;
    int seen = 0;
    for (const CLineObject* line : grid->m_lstHoriLines) {
        const CLayout& r = Rect(line);
        if (r.pos.y < a) continue;
        if (r.pos.y > b) break;
        ++seen;
        if (r.pos.x < m && m < Right(r)) return false;
    }
    return seen > 0;
}

// The counterpart for columns, but a line parts them as soon as it touches the middle half of the
// height. From 100 to 140 that is 110 to 130: a line from 100 to 112 parts the columns, one from
// 100 to 108 does not. The list must be sorted by x.
bool NeedCombineColumnByMiddleLines(float top, float bottom, float m1, float m2, CGrid* grid) {
    const float q = (bottom - top) * 0.25f;
    int seen = 0;
    for (const CLineObject* line : grid->m_lstVertLines) {
        const CLayout& r = Rect(line);
        if (r.pos.x < m1) continue;
        if (r.pos.x > m2) break;
        ++seen;
        if (r.pos.y < top + 3 * q && Bottom(r) > top + q) return false;
    }
    return seen > 0;
}

// The lattice takes vertical lines within this many points of each other
// for one column position: a line so near the cell's right edge is its side.
constexpr float kOnColumnLine = 3.5f;

bool NeedCutTextLineByMiddleLines(float top, float bottom, float left, float right, CGrid* grid) {
    // Only a line drawn at the cell's right edge through this row parts its
    // text there: where the row draws none (a cell spanning columns that
    // other rows divide) a line of text runs on whole into the next column,
    // however the cell's other sides are drawn.
    const float mid = top + (bottom - top) * 0.5f;
    // The line has to cross the middle of the height. For a cell from y 100 to 120 with its right
    // edge at 200, a line at x 203 from y 100 to 140 counts; one that ends at y 108 does not.
    for (const CLineObject* line : grid->m_lstVertLines) {
        const CLayout& r = Rect(line);
        if (left <= r.pos.x + kOnColumnLine && std::fabs(r.pos.x - right) <= kOnColumnLine && r.pos.y < mid &&
            mid < Bottom(r))
            return true;
    }
    return false;
}

void GetTextFlowInBaseCell(const CLogicTable* table, unsigned long row, unsigned long, std::list<CTextBase*>& texts,
                           std::vector<CTextBase*>& flows) {
    const auto& rows = table->m_vecRowPos;
    if (row < 1 || row >= rows.size()) return;
    const float top = rows[row - 1], bottom = rows[row];
    for (CTextBase* flow : texts) {
        // This stop needs the texts sorted by their top, which DivideLogicCells does once before
        // the first cell.
        if (flow->m_layout.pos.y > bottom) break;
        // Flows found for an earlier row are skipped and new ones join at the end, so the indices
        // the caller uses for its block lists stay right.
        if (Bottom(flow->m_layout) >= top && std::find(flows.begin(), flows.end(), flow) == flows.end())
            flows.push_back(flow);
    }
}

// Takes the part left of x out of the block and returns it, or null when there is none; the block
// keeps the rest. With x = 200, words at 150 and 190 go and one at 230 stays. A line whose last
// word starts at 195 moves whole, even if that word runs past 200.
CTextLine* CutTextLinesInNewBlock(CTextLine* block, float x) {
    CTextLineCopy* left = EmptyCopy(block);
    for (auto it = block->m_lstChildren.begin(); it != block->m_lstChildren.end();) {
        CTextLine* line = AsLine(*it);
        if (LastWordStartsAtOrBefore(line, x)) {
            // The next position is taken first, because after the splice the iterator walks the
            // other list.
            auto next = std::next(it);
            left->m_lstChildren.splice(left->m_lstChildren.end(), block->m_lstChildren, it);
            it = next;
            continue;
        }
        if (CTextLine* piece = TakeWords(line, [x](float wx) { return wx < x; })) left->m_lstChildren.push_back(piece);
        ++it;
    }
    CombineSubRect(block);
    if (left->m_lstChildren.empty()) {
        delete left;
        return nullptr;
    }
    CombineSubRect(left);
    return left;
}

// Moves what belongs to the cell from the flow into cellBlocks and leaves the rest for later
// cells. The value top serves just to find the ruling below, so blocks higher up are not shut out.
// Blocks kept whole or built line by line raise maxBottom and maxRight, from which the caller sees
// that text runs past the cell.
void GetTextBlocksInBaseCell(CTextLine* flow, float left, float right, float top, float bottom, float& maxBottom,
                             float& maxRight, std::list<CTextBase*>& cellBlocks, CGrid* grid, bool cut) {
    const float midY = top + (bottom - top) * 0.5f;
    const CLineObject* lineBelow = nullptr;
    for (const CLineObject* line : grid->m_lstHoriLines) {
        if (Rect(line).pos.y >= midY) {
            lineBelow = line;
            break;
        }
    }
    // Where no line parts the row at the cell's right edge, a line of text
    // that crosses it stays whole: its words right of the edge come along.
    const float parts = cut ? right : std::numeric_limits<float>::max();
    auto it = flow->m_lstChildren.begin();
    while (it != flow->m_lstChildren.end()) {
        CTextLine* block = AsLine(*it);
        const CLayout b = block->m_layout;
        // The stop assumes that the flow's blocks stand from left to right.
        if (b.pos.x > right) break;
        if (left <= b.pos.x && b.pos.x <= right) {
            // With the bottom at 120, a block reaching 135 is divided if the ruling below lies at
            // 123 or higher. If the next ruling is further down, the block is not divided between
            // the rows.
            if (Bottom(b) > bottom + 3 && lineBelow && Rect(lineBelow).pos.y <= bottom + 3) {
                // The block runs on into the next row: only its lines above
                // the row's bottom belong to this cell.
                CTextLineCopy* upper = EmptyCopy(block);
                for (auto lit = block->m_lstChildren.begin(); lit != block->m_lstChildren.end();) {
                    CTextLine* line = AsLine(*lit);
                    // A line belongs to the row in which its middle lies. With the bottom at 120,
                    // a line at 112 of height 12 has its middle at 118 and is taken; one at 116
                    // has it at 122 and ends the walk.
                    if (!(line->m_layout.pos.y + line->m_layout.siz.sy * 0.5f < bottom)) break;
                    if (LastWordStartsAtOrBefore(line, parts)) {
                        auto next = std::next(lit);
                        upper->m_lstChildren.splice(upper->m_lstChildren.end(), block->m_lstChildren, lit);
                        lit = next;
                        continue;
                    }
                    if (CTextLine* piece = TakeWords(line, [parts](float x) { return x <= parts; }))
                        upper->m_lstChildren.push_back(piece);
                    ++lit;
                }
                Deliver(upper, cellBlocks, maxBottom, maxRight);
                // Whatever lies below the row stays in the flow for the cell underneath.
                it = SettleVisited(flow, it);
            } else if (Right(b) > right && cut) {
                if (CTextLine* part = CutTextLinesInNewBlock(block, right)) cellBlocks.push_back(part);
                it = SettleVisited(flow, it);
            } else {
                // Without a cut the block may reach past the right edge. The raised maxRight then
                // makes the caller take in the next column.
                Raise(block, maxBottom, maxRight);
                cellBlocks.push_back(block);
                it = flow->m_lstChildren.erase(it);
            }
        } else if (b.pos.x < left && Right(b) > left) {
            // The block starts left of the cell and reaches into it, so just its share inside the
            // cell is taken and the rest stays in the flow.
            CTextLineCopy* part = EmptyCopy(block);
            for (auto lit = block->m_lstChildren.begin(); lit != block->m_lstChildren.end();) {
                CTextLine* line = AsLine(*lit);
                if (!(line->m_layout.pos.y + line->m_layout.siz.sy * 0.5f < bottom)) break;
                // A line from the cell on the left gives the words that
                // stand in this one.
                const bool gives = !LastWordStartsAtOrBefore(line, parts) || (!cut && line->m_layout.pos.x <= left);
                if (gives) {
                    if (CTextLine* piece = TakeWords(line, [left, parts](float x) { return left < x && x < parts; }))
                        part->m_lstChildren.push_back(piece);
                } else if (line->m_layout.pos.x > left) {
                    // The line stands wholly inside the cell, so it moves as it is and needs no
                    // copy.
                    auto next = std::next(lit);
                    part->m_lstChildren.splice(part->m_lstChildren.end(), block->m_lstChildren, lit);
                    lit = next;
                    continue;
                }
                ++lit;
            }
            Deliver(part, cellBlocks, maxBottom, maxRight);
            it = SettleVisited(flow, it);
        } else {
            // The block ends at or before the left edge and is passed over.
            ++it;
        }
    }
}

// Joins the blocks of each flow into that flow's first block, then gathers the lines of all flows
// in the first result. Returns null when every list is empty; otherwise the caller owns the block.
// The rectangle is not renewed after the last splice; MarkUnitCellTextWordsForTable does that
// later.
CTextLine* MergeFlowsBlocks(std::vector<std::list<CTextBase*> >& blocksPerFlow) {
    CTextLine* result = nullptr;
    for (auto& blocks : blocksPerFlow) {
        if (blocks.empty()) continue;
        CTextLine* first = AsLine(blocks.front());
        for (auto it = std::next(blocks.begin()); it != blocks.end(); ++it) {
            MergeBlock(first, AsLine(*it));
            delete *it;
        }
        // The other blocks are deleted by now, so the list must not keep their pointers.
        blocks.clear();
        if (!result) {
            result = first;
        } else {
            result->m_lstChildren.splice(result->m_lstChildren.end(), first->m_lstChildren);
            delete first;
        }
    }
    return result;
}

void MarkUnitCellTextWordsForTable(CTextBase* content) {
    auto* block = static_cast<CTextLine*>(content);
    for (CTextBase* child : block->m_lstChildren) {
        for (CTextBase* word : AsLine(child)->m_lstTextWords)
            if (word->m_type == CTextBase::emWord) static_cast<CTextWord*>(word)->m_seqNum = -1;
    }
    CombineSubRect(block);
    // Copies start out without owning their words. The one that becomes a cell's content is marked
    // as owner here; when the content is a block of the page itself, the cast gives null and
    // nothing is set.
    if (auto* copy = dynamic_cast<CTextLineCopy*>(block)) copy->m_bOwnWords = true;
}

void DivideLogicCellFromBaseCell(CLogicTable* table, std::vector<std::vector<bool> >& covered, unsigned long row,
                                 unsigned long col, std::list<CTextBase*>& texts, CGrid* grid,
                                 std::vector<CGraphicsLine*>& filledRects, unsigned char* shadingMap,
                                 const std::vector<CColor>& colours, int mapWidth, int mapHeight, bool withContent) {
    const auto& rows = table->m_vecRowPos;
    const auto& cols = table->m_vecColPos;
    if (rows.size() < 2 || cols.size() < 2) return;
    const unsigned long rowCount = rows.size() - 1, colCount = cols.size() - 1;
    // The covered map and the positions index the same lattice; anything
    // outside it is refused rather than written past the end.
    if (row < 1 || col < 1 || row > rowCount || col > colCount || covered.size() < rowCount) return;
    for (const auto& flags : covered)
        if (flags.size() < colCount) return;
    if (covered[row - 1][col - 1]) return;

    // L and T stay fixed while R and B move outwards as rows and columns are added.
    const float L = cols[col - 1], T = rows[row - 1];
    float R = cols[col], B = rows[row];
    float maxRight = R, maxBottom = B;
    bool cut = NeedCutTextLineByMiddleLines(T, B, L, R, grid);
    // A cell of the last column takes its lines' words however far past the
    // table's right rule they run: no cell stands there to take them.
    auto reach = [&]() { return R >= cols.back() ? std::numeric_limits<float>::max() : R; };

    std::vector<CTextBase*> flows;
    GetTextFlowInBaseCell(table, row, col, texts, flows);
    // One list for each flow, under the same index, so that blocks of different flows are not
    // mixed before MergeFlowsBlocks.
    std::vector<std::list<CTextBase*> > lists(flows.size());
    for (size_t i = 0; i < flows.size(); ++i)
        GetTextBlocksInBaseCell(AsLine(flows[i]), L, reach(), T, B, maxBottom, maxRight, lists[i], grid, cut);

    unsigned long lastRow = row;
    // The covered map counts from 0, so covered[lastRow] is the row below the current last one.
    // Checking one column is enough, as the cell is still one column wide.
    while (lastRow < rowCount && !covered[lastRow][col - 1] &&
           NeedCombineRowByMiddleLines(Middle(rows, lastRow), Middle(rows, lastRow + 1), L, R, grid)) {
        ++lastRow;
        GetTextFlowInBaseCell(table, lastRow, col, texts, flows);
        // Growing keeps the blocks gathered so far; flows that first appear in the new row get
        // empty lists.
        lists.resize(flows.size());
        B = rows[lastRow];
        for (size_t i = 0; i < flows.size(); ++i)
            GetTextBlocksInBaseCell(AsLine(flows[i]), L, reach(), T, B, maxBottom, maxRight, lists[i], grid, cut);
    }

    unsigned long lastCol = col;
    while (lastCol < colCount) {
        // Text that runs more than 3 points past an edge with no ruling takes in the next column
        // without asking the column lines. With R = 200 a block reaching 230 does so, one reaching
        // 202 does not.
        bool spilled = !cut && maxRight > R + 3;
        if (!spilled && !NeedCombineColumnByMiddleLines(T, B, Middle(cols, lastCol), Middle(cols, lastCol + 1), grid))
            break;
        bool taken = false;
        // The new column must be free in each row of the cell, or the cell would overlap one that
        // already exists.
        for (unsigned long r = row; r <= lastRow; ++r) taken = taken || covered[r - 1][lastCol];
        if (taken) break;
        ++lastCol;
        R = cols[lastCol];
        // The right edge has moved, so whether a ruling parts the text has to be found again, now
        // over all rows of the cell.
        cut = NeedCutTextLineByMiddleLines(T, B, L, R, grid);
        // The last row's band makes the search for the ruling below start in that row; text of the
        // upper rows in the new column is still taken.
        const float lastTop = rows[lastRow - 1], lastBottom = rows[lastRow];
        for (size_t i = 0; i < flows.size(); ++i) {
            CTextLine* flow = AsLine(flows[i]);
            if (!flow->m_lstChildren.empty())
                GetTextBlocksInBaseCell(flow, L, reach(), lastTop, lastBottom, maxBottom, maxRight, lists[i], grid,
                                        cut);
        }
    }

    auto* cell = new CLogicUnitCell();
    cell->m_firstRow = static_cast<int>(row);
    cell->m_firstCol = static_cast<int>(col);
    cell->m_lastRow = static_cast<int>(lastRow);
    cell->m_lastCol = static_cast<int>(lastCol);
    if (!flows.empty()) cell->m_pContent = MergeFlowsBlocks(lists);
    table->m_vecCells.push_back(cell);
    // Marked before any other cell is built, so that DivideLogicCells skips these base cells.
    for (unsigned long r = row; r <= lastRow; ++r)
        for (unsigned long k = col; k <= lastCol; ++k) covered[r - 1][k - 1] = true;

    // Emptied flows are deleted only now, because the loops above still reach them by index. They
    // must leave texts as well, since the next cell walks that list.
    for (CTextBase* node : flows) {
        if (!AsLine(node)->m_lstChildren.empty()) continue;
        texts.remove(node);
        delete node;
    }

    if (withContent) {
        // This also renews the content's rectangle, so it is up to date when the cell's attributes
        // are set.
        if (cell->m_pContent) MarkUnitCellTextWordsForTable(cell->m_pContent);
        SetLogicUnitCellAttr(table, cell, grid, filledRects, shadingMap, colours, mapWidth, mapHeight);
    } else {
        // The text had to be gathered even when it is not wanted, because its width helps to
        // decide how many columns the cell spans.
        delete cell->m_pContent;
        cell->m_pContent = nullptr;
    }
}

void DivideLogicCells(CLogicTable* table, std::list<CTextBase*>& texts, CGrid* grid, CTextPage*,
                      std::vector<CGraphicsLine*>& filledRects, unsigned char* shadingMap,
                      const std::vector<CColor>& colours, int mapWidth, int mapHeight, bool withContent) {
    const auto& rows = table->m_vecRowPos;
    const auto& cols = table->m_vecColPos;
    if (rows.size() < 2 || cols.size() < 2) return;
    const size_t rowCount = rows.size() - 1, colCount = cols.size() - 1;
    std::vector<std::vector<bool> > covered(rowCount, std::vector<bool>(colCount, false));
    // These three sorts serve all the cells below: the searches for flows and for rulings stop at
    // the first entry past their band.
    texts.sort(SortByYPos);
    grid->m_lstHoriLines.sort(SortHorilize);
    grid->m_lstVertLines.sort(SortVertical);
    // Each cell is built from its upper left base cell. One covering rows 1 to 2 and columns 1 to
    // 2 is made at (1, 1), and the other three positions are then skipped. The table's cells
    // therefore stand in order of first row, then first column.
    for (size_t r = 1; r <= rowCount; ++r)
        for (size_t k = 1; k <= colCount; ++k)
            if (!covered[r - 1][k - 1])
                DivideLogicCellFromBaseCell(table, covered, r, k, texts, grid, filledRects, shadingMap, colours,
                                            mapWidth, mapHeight, withContent);
}
