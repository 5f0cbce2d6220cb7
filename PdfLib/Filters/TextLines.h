#pragma once
// Rows, column pieces and lines from captured flows, and the white-space
// (gutter) and painting-order tools with which columns are found. The
// flowing-document and slide filters and the table builder's cell-text
// grouping use them.
//
// A gutter is a CLayout of which only the left and the width mean anything.
// Gutter lists own their rectangles.

#include <list>
#include <utility>
#include <vector>

#include "Common/BaseData.h"

// --- Rows, blocks and lines ------------------------------------------------

// Joins the page's flows that share a band of height into one flow per row.
void SubLineByYPos(nsPDFData::CTextPage* page);
// Joins the blocks of one row that overlap horizontally.
void SubLineByXPos(nsPDFData::CTextLine* flow);
// Joins the one-line blocks of a row (sorted by left, as SubLineByXPos
// leaves them) that carry on one line: pieces on one baseline a word space
// apart, however the PDF ordered or placed the objects that drew them (a
// word per text object, each with its own matrix).
void JoinLinePieces(nsPDFData::CTextLine* flow);
// Settles the lines inside every block: removes duplicates, joins or sets
// apart lines painted over each other, separates lines that only touch.
void SubColumnByYPos(nsPDFData::CTextPage* page);

// --- Gutters --------------------------------------------------------------

// What MergeBlock left of the block it merged into last: its line count and
// last line, its rectangle, whether its lines stand in top order with sound
// heights, and the lowest bottom among them. A later merge into the same
// block whose lines all come below every line of it then appends them
// without sorting, scanning or recomputing the block again, as placing them
// one by one would have: a row of thousands of blocks at one point, joined
// one by one, used to make every join cost the whole row. It stays true
// only while nothing else changes the block; whoever changes, empties or
// deletes the block in any other way calls Forget() first.
class CMergeTarget {
public:
    // True when block is the one remembered and still has the line count
    // and the last line it had then.
    bool Holds(const nsPDFData::CTextLine* block) const;
    bool Is(const nsPDFData::CTextBase* block) const { return block != nullptr && block == m_block; }
    nsPDFData::CTextLine* Block() const { return m_block; }
    // The block's rectangle as CombineSubRect gave it.
    const nsPDFData::CLayout& Rect() const { return m_rect; }
    void Forget() { m_block = nullptr; }

    // Remembers block right after CombineSubRect(block).
    void Remember(nsPDFData::CTextLine* block);
    // True when the remembered block may take lines at its end unsorted.
    bool InOrder() const { return m_inOrder; }
    float LowestBottom() const { return m_lowest; }
    // Recomputes the remembered block's rectangle after lines were appended
    // at its end and nothing else changed, and remembers the grown block.
    void Grow();

private:
    void Take(std::list<nsPDFData::CTextBase*>::iterator from);

    nsPDFData::CTextLine* m_block = nullptr;  // not owned
    size_t m_count = 0;
    const nsPDFData::CTextBase* m_last = nullptr;
    std::list<nsPDFData::CTextBase*>::iterator m_lastIt;
    nsPDFData::CLayout m_rect;
    bool m_inOrder = false;  // tops never decrease; every height >= 0; all finite
    float m_top = 0;         // the last line's top
    float m_lowest = 0;      // the largest bottom
};

// Rebuilds the flow's gutters (left margin, gaps between blocks, right
// margin) and joins blocks that are at most 1 point apart.
void CountWhiteWidth(nsPDFData::CTextLine* flow, float pageWidth);
// The same for a caller that keeps one CMergeTarget over several calls.
void CountWhiteWidth(nsPDFData::CTextLine* flow, float pageWidth, CMergeTarget& merged);
// Moves the source block's lines into the target block by vertical
// position. The source keeps only emptied lines; the caller deletes it.
void MergeBlock(nsPDFData::CTextLine* target, nsPDFData::CTextLine* source);
// The same, with what the last merge left in merged; merged then describes
// target (or nothing).
void MergeBlock(nsPDFData::CTextLine* target, nsPDFData::CTextLine* source, CMergeTarget& merged);
// Moves the lines of every listed block into the column block.
void reputBlocksInNewBlock(std::list<nsPDFData::CTextBase*>& blocks, nsPDFData::CTextLine* column);
// A row of two or more blocks of at most one line each becomes one block
// holding one line.
void RemoveSingleFlowBlocks(nsPDFData::CTextLine* flow);
// Rebuilds the flows in [first, end) as one flow with one block per column
// of the gutter list. The new flow takes first's place in the list; the old
// flows are deleted and the entries after first set to null: the caller
// erases them. In copy mode the new nodes are copies that never delete
// words.
void ResetBlocksForFlows(std::list<nsPDFData::CTextBase*>::iterator first,
                         std::list<nsPDFData::CTextBase*>::iterator end, std::vector<nsPDFData::CLayout*>& gutters,
                         bool copyMode);

void ClearWhiteSpace(std::vector<nsPDFData::CLayout*>& gutters);
// Moves every rectangle from source to destination (cleared first).
void CopyWhiteSpace(std::vector<nsPDFData::CLayout*>& source, std::vector<nsPDFData::CLayout*>& destination);
// Appends a copy of every source rectangle to destination (cleared first).
void CopyWhiteSpaceRenew(const std::vector<nsPDFData::CLayout*>& source,
                         std::vector<nsPDFData::CLayout*>& destination);
// destination = CommonRect(g[i[k]], h[j[k]]) for k < n (cleared first).
void MergeCommonWhiteSpace(const std::vector<nsPDFData::CLayout*>& g, const std::vector<nsPDFData::CLayout*>& h,
                           std::vector<nsPDFData::CLayout*>& destination, int n, const std::vector<int>& i,
                           const std::vector<int>& j);
// True when the block lies in column index of the gutter list (between the
// midpoints of gutters index and index + 1), with slack added on the right.
bool BlockInColumn(const nsPDFData::CTextBase* block, const std::vector<nsPDFData::CLayout*>& gutters, int index,
                   float slack = 0);

// --- Painting order -------------------------------------------------------

// Smallest and largest sequence number of the flow's words (65535 and -1
// when it has none).
void GetMinMaxSeq(nsPDFData::CTextLine* flow, int& smallest, int& largest);
// The same, and the largest number of each block that has lines.
void GetMinMaxSeqWithBlockMax(nsPDFData::CTextLine* flow, int& smallest, int& largest, std::vector<int>& blockMax);
// Largest (-1 for none) and smallest (65535 for none) number of a block.
void GetBlockMinMaxSeqNum(nsPDFData::CTextLine* block, int& largest, int& smallest);
void UpdateBlockMaxSeqNum(std::vector<int>& columnMax, const std::vector<nsPDFData::CLayout*>& gutters, int count,
                          nsPDFData::CTextLine* flowA, nsPDFData::CTextLine* flowB);
// True when, in every column where both have blocks, the candidate's first
// number follows the group's last number directly (and at least one column
// was compared).
bool IsBlockSeqNumContinuous(int count, const std::vector<nsPDFData::CTextLine*>& groupFlows,
                             const std::vector<nsPDFData::CLayout*>& gutters, nsPDFData::CTextLine* candidate);
// The blocks of a group's flows with the largest number of each, as the
// overload below takes them.
typedef std::vector<std::pair<const nsPDFData::CTextBase*, int>> GroupBlockSeqs;
void AppendBlockSeqs(nsPDFData::CTextLine* flow, GroupBlockSeqs& blocks);
// The same test, of the group's blocks as AppendBlockSeqs listed them: a
// caller that grows a group flow by flow lists each block once, where the
// test of each candidate took again every word of the group.
bool IsBlockSeqNumContinuous(int count, const GroupBlockSeqs& groupBlocks,
                             const std::vector<nsPDFData::CLayout*>& gutters, nsPDFData::CTextLine* candidate);

// --- Shared by the filters --------------------------------------------------

// Appends a text box holding node (which the box then owns) with node's
// rectangle. The caller has already taken node out of its parent.
void MoveToTextBox(nsPDFData::CTextPage* page, nsPDFData::CTextLine* node);
// Moves the first line of the flow's first block into a text box. A block
// left without children leaves the flow. True when the flow holds nothing
// any more (the caller deletes it); otherwise the flow's rectangles are
// recomputed.
bool FirstLineToTextBox(nsPDFData::CTextPage* page, nsPDFData::CTextLine* flow);
