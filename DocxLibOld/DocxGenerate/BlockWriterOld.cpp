/*
 * Turns a flow into a section and a block's lines into paragraphs, placing them by adding up
 * heights from the top. writeFlow passes its blocks in list order to writeBlock, giving them the
 * same top and bottom, and appends the section after the last one. writeBlock carries a running
 * end position from line to line, and the distance from it to the next line's box becomes space
 * before the paragraph or blank paragraphs. Line boxes are changed in place on the way, so writing
 * a block again would start from the moved boxes.
 */
#include "DocxLibOld/DocxGenerate/BlockWriterOld.h"

#include <cmath>
#include <vector>

#include "Common/CommonFunction.h"
#include "DocxLibOld/DocxGenerate/SectionWriterOld.h"

using namespace nsPDFData;

namespace nsDocxWriterOld {

namespace {

// The height of the column-break paragraph that opens every block after the
// first of a flow.
constexpr float kShiftHeight = 0.95f;

// Keeps the list order and drops children that are not text lines. The pointers still belong to
// the page tree.
std::vector<const CTextLine*> Children(const CTextLine& node) {
    std::vector<const CTextLine*> children;
    for (const CTextBase* child : node.m_lstChildren)
        if (const auto* line = dynamic_cast<const CTextLine*>(child)) children.push_back(line);
    return children;
}

}  // namespace

// Takes how far the last line of block k - 1 is indented, and gives 0 when that does not fit into
// the width of block k. For k == 1 the indent counts from the page edge, as writeFlow writes the
// first block with left 0. With a last line at x 320 in a block at 300, the result for k == 2 is
// 20.
float getBlockLineWhiteSpace(const CTextLine* const* blocks, int k, int count, CSize pageSize) {
    const CTextLine* previous = blocks[k - 1];
    const float base = k == 1 ? 0 : previous->m_layout.pos.x;
    const std::vector<const CTextLine*> lines = Children(*previous);
    const CTextLine* last = lines.empty() ? previous : lines.back();
    const float indent = last->m_layout.pos.x - base;
    const float room = (k < count - 1 ? blocks[k + 1]->m_layout.pos.x : pageSize.sx) - blocks[k]->m_layout.pos.x;
    return indent < room ? indent : 0;
}

std::wstring CFlowWriter::writeWhiteFlow(float previousEnd, const CTextLine& flow, bool continuous, bool firstFlow,
                                         CSize pageSize, int page, bool& written, float& correction) {
    return CSectionWriter::writeWhiteParagraph(previousEnd, flow, continuous, firstFlow, pageSize, page, written,
                                               correction);
}

std::wstring CFlowWriter::writeFlow(const CTextLine& flow, float top, float bottom, float& pageEnd, bool continuous,
                                    bool wrap, bool bookmark, int page, CSize pageSize, RelationVector& relations) {
    const std::vector<const CTextLine*> blocks = Children(flow);
    if (blocks.empty()) return std::wstring();
    const int n = static_cast<int>(blocks.size());
    const bool several = n >= 2;
    // With several blocks, the usable height shrinks by the column-break paragraph, for the first
    // column too.
    if (several) bottom -= kShiftHeight;
    std::wstring text;
    float end = 0;
    for (int k = 0; k < n; ++k) {
        const CTextLine& block = *blocks[k];
        const float right = k + 1 < n ? blocks[k + 1]->m_layout.pos.x : pageSize.sx;
        // The first block is written from the page edge, so its own x becomes the indent of its
        // blank paragraphs. Later blocks pass their x as left, which makes that indent 0.
        if (k == 0) {
            text += CBlockWriter::writeBlock(block, 0, top, right, bottom, end, 0, true, relations, bookmark, page,
                                             false, several);
        } else {
            const float shift = getBlockLineWhiteSpace(blocks.data(), k, n, pageSize);
            text += CBlockWriter::writeBlock(block, block.m_layout.pos.x, top, right, bottom, end, shift, false,
                                             relations, false, page, false, several);
        }
        // writeBlock sets end afresh for the next block, so this addition counts only towards
        // pageEnd.
        if (several && k + 1 < n) end += kShiftHeight;
        // The lowest column decides where the next flow's gap starts, even if a later column is
        // shorter.
        if (end > pageEnd) pageEnd = end;
    }
    return text + CSectionWriter::writeSection(pageSize, flow, continuous, wrap);
}

std::wstring CBlockWriter::writeBlock(const CTextLine& block, float left, float top, float right, float bottom,
                                      float& end, float shift, bool firstColumn, RelationVector& relations,
                                      bool bookmark, int page, bool tableWithoutIndent, bool noTableSpacer) {
    std::vector<CTextLine*> lines;
    for (CTextBase* child : block.m_lstChildren)
        if (auto* line = dynamic_cast<CTextLine*>(child)) lines.push_back(line);
    // A block without child lines stands for itself. Its box is the page
    // model's: the writer adjusts it in place, as it does every line's.
    if (lines.empty()) lines.push_back(const_cast<CTextLine*>(&block));

    ELineMode mode = lmSingle;
    float value = 1;
    float prev = top;
    std::wstring text;
    for (size_t i = 0; i < lines.size(); ++i) {
        CTextLine& L = *lines[i];
        const bool isTable = L.m_type == CTextBase::emTable;
        CLayout& box = L.m_layout;
        float h = CSectionWriter::getLineHeight(L);
        // A line none of whose words could be measured keeps its box.
        if (!(h > 0)) h = box.siz.sy;
        // A box more than 2 taller than the measured height is cut from the top, so its lower edge
        // stays. A box at y 100 with height 30 and h 12 moves to y 118 with height 12, while a
        // height of 14 is left alone.
        if (box.siz.sy > h + 2) {
            box.pos.y += box.siz.sy - h;
            box.siz.sy = h;
        }
        if (i == 0 && !firstColumn) prev += kShiftHeight;
        float gap = box.pos.y - prev;
        float spaceBefore = -1;
        // A line that starts above the end of the previous one is pushed down to it and loses the
        // overlap in height. With prev 50, y 47 and height 12 it ends up at y 50 with height 9.
        // Tables keep their boxes.
        if (gap < 0 && !isTable) {
            box.pos.y = prev;
            box.siz.sy += gap;
            gap = 0;
        } else if (gap > 0) {
            if (!isTable) {
                // The rounded gap is what gets written, so the box's top moves down by the
                // difference and its height shrinks by as much, leaving the lower edge in place.
                const float r = UpToTwentieth(gap);
                if (r - gap > 0) {
                    box.pos.y += r - gap;
                    box.siz.sy -= r - gap;
                }
                gap = r;
            }
            // A gap of up to 4 becomes the paragraph's own space before and needs no blank
            // paragraph. spaceBefore stays -1 when no such gap was found.
            if (gap <= 4) {
                spaceBefore = gap;
                gap = 0;
            }
        }
        // The break paragraph comes before any blank ones, matching prev, which already includes
        // its height.
        if (i == 0 && !firstColumn) text += CSectionWriter::writeLineShift(shift, kShiftHeight);
        gap = CappedBlankGap(gap, 10);
        // Blank paragraphs are 10 high except the last, which takes the rest. A gap of 35 gives m
        // = 3, so two of 10 and one of 15; a gap of 17 gives one of 17, and a gap of 7 gives one
        // of 7.
        const int m = gap > 0.01f ? TruncToInt(gap) / 10 : 0;
        // The next line's top is read before its own pass trims or moves that box.
        const float nextTop = i + 1 < lines.size() ? lines[i + 1]->m_layout.pos.y : bottom;
        end = CSectionWriter::getLineEndPosWithModeValue(&L, nextTop, h, mode, value, noTableSpacer);
        prev = end;
        const float indent = block.m_layout.pos.x - left;
        if (m == 1) {
            text += CSectionWriter::writeBlackSection(gap, 1, indent, false, page);
        } else if (m >= 2) {
            text += CSectionWriter::writeBlackSection(10, m - 1, indent, false, page);
            text += CSectionWriter::writeBlackSection(gap - 10 * (m - 1), 1, indent, false, page);
        } else if (gap > 0) {
            text += CSectionWriter::writeBlackSection(gap, 1, indent, false, page);
        }
        text += CSectionWriter::writeParagraph(left, right, L, relations, bookmark && i == 0, page, mode, value,
                                               spaceBefore, tableWithoutIndent, noTableSpacer);
    }
    return text;
}

std::wstring CBlockWriter::writeTextbox(const CTextLine& line, float indentBase, RelationVector& relations,
                                        int rotation) {
    return CSectionWriter::writeTextboxPara(line, indentBase, relations, rotation);
}

}  // namespace nsDocxWriterOld
