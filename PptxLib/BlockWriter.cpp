#include "PptxLib/BlockWriter.h"

#include <algorithm>
#include <memory>

#include "Common/CommonFunction.h"
#include "PptxLib/PPTXTable.h"
#include "PptxLib/SectionWriter.h"

using namespace nsPDFData;

namespace PptxWriter {

namespace {

// Empty 10-pt paragraphs never need to reach past the tallest slide (4032
// pt); a crafted page of 10^8 points would otherwise ask for millions.
const int kMostBlankParagraphs = 404;

}  // namespace

std::wstring CBlockWriter::writeBlock(const CTextLine& block, float top, float left, SlideRelations& relations) {
    std::wstring out;
    appendBlock(out, block, top, left, relations);
    return out;
}

void CBlockWriter::appendBlock(std::wstring& out, const CTextLine& block, float top, float left,
                               SlideRelations& relations) {
    const CTextLine* previous = nullptr;
    float carried = 0;  // room the tight lines above took off their boxes
    size_t i = 0;
    for (const CTextBase* node : block.m_lstChildren) {
        const size_t index = i++;
        if (!node) continue;
        if (node->m_type == CTextBase::emTable) {
            // A table child is the whole text of its block: the slide layout
            // gives every table a block of its own, written as a frame.
            // FIXME: a table beside other children would need a frame of its
            // own; inside the text box it would make the slide unreadable, so
            // such a table is left out.
            if (block.m_lstChildren.size() == 1) out += writeTable(*static_cast<const CLogicTable*>(node), relations);
            continue;
        }
        const CTextLine* child = dynamic_cast<const CTextLine*>(node);
        if (!child) continue;
        const float reference =
            (index == 0 || !previous) ? top : previous->m_layout.pos.y + previous->m_layout.siz.sy;
        const float gap = child->m_layout.pos.y - reference;
        float spacing;
        if (gap >= 0) {
            const int blanks = std::min(kMostBlankParagraphs, TruncToInt(gap) / 10);
            if (blanks > 0) CSectionWriter::appendBlackSection(out, 10, blanks);
            spacing = (gap - 10.0f * blanks) + child->m_layout.siz.sy;
        } else {
            spacing = child->m_layout.pos.y + child->m_layout.siz.sy - reference;
        }
        // Lines set tighter than their boxes are tall stand the PDF's
        // distance apart, whatever share of the overlap each box kept; what
        // that takes off the box goes to the line after, which stays where
        // the PDF has it.
        const float pitch = previous && index > 0 ? TightLinePitch(*previous, *child) : 0;
        if (pitch > 0) {
            carried += spacing - pitch;
            spacing = pitch;
        } else {
            spacing += carried;
            carried = 0;
        }
        CSectionWriter::appendSection(out, left, *child, spacing, relations);
        previous = child;
    }
}

void CBlockWriter::appendLine(std::wstring& out, const CTextLine& line, SlideRelations& relations, int angle) {
    CSectionWriter::appendRotateSection(out, line, relations, angle);
}

std::wstring CBlockWriter::writeLine(const CTextLine& line, SlideRelations& relations, int angle) {
    return CSectionWriter::writeRotateSection(line, relations, angle);
}

std::wstring CBlockWriter::writeTable(const CLogicTable& table, SlideRelations& relations) {
    const std::vector<float>& rows = table.m_vecRowPos;
    const std::vector<float>& cols = table.m_vecColPos;
    if (rows.size() < 2 || cols.size() < 2) return std::wstring();
    const int rowCount = static_cast<int>(rows.size()) - 1;
    const int colCount = static_cast<int>(cols.size()) - 1;
    auto pptxTable = std::make_unique<CPptxTable>(rowCount, colCount);
    for (const CLogicUnitCell* cell : table.m_vecCells) {
        if (!cell) continue;
        // Cells reaching outside the grid are clipped to it.
        const int firstRow = std::max(1, cell->m_firstRow), lastRow = std::min(rowCount, cell->m_lastRow);
        const int firstCol = std::max(1, cell->m_firstCol), lastCol = std::min(colCount, cell->m_lastCol);
        if (firstRow > lastRow || firstCol > lastCol) continue;
        const std::wstring content = CSectionWriter::writeLogicUnitCell(
            cell, cols[firstCol - 1] + cell->m_border.m_width[0], rows[firstRow - 1] + cell->m_border.m_width[2],
            cols[lastCol], rows[lastRow], relations);
        pptxTable->SetLogicCellStrInVec(cell, content, colCount, rows);
    }
    return pptxTable->GetTableStr(cols);
}

}  // namespace PptxWriter
