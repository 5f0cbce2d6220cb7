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

// The least room, as a share of its largest font size, that a cell's first
// line keeps when the cell is set from its foot: a line of exact spacing
// below its letters' descent is not drawn at all (LibreOffice), and hardly
// a face descends more than 0.3 of its size.
const float kLeastFirstLineShare = 0.4f;

float LargestSize(const CTextLine& line) {
    float size = 0;
    for (const CTextBase* node : line.m_lstTextWords) {
        if (node && node->m_type == CTextBase::emWord)
            size = std::max(size, static_cast<const CTextWord*>(node)->m_font.m_size);
    }
    return size;
}

}  // namespace

std::wstring CBlockWriter::writeBlock(const CTextLine& block, float top, float left, SlideRelations& relations) {
    std::wstring out;
    appendBlock(out, block, top, left, relations);
    return out;
}

void CBlockWriter::appendBlock(std::wstring& out, const CTextLine& block, float top, float left,
                               SlideRelations& relations) {
    if (block.m_lstChildren.size() == 1 && block.m_lstChildren.front() &&
        block.m_lstChildren.front()->m_type == CTextBase::emTable) {
        // A table child is the whole text of its block: the slide layout
        // gives every table a block of its own, written as a frame.
        out += writeTable(*static_cast<const CLogicTable*>(block.m_lstChildren.front()), relations);
        return;
    }
    // FIXME: a table beside other children would need a frame of its own;
    // inside the text box it would make the slide unreadable, so such a
    // table is left out.
    for (const LinePlan& plan : PlanLines(block, top)) appendPlannedLine(out, plan, left, relations);
}

std::vector<CBlockWriter::LinePlan> CBlockWriter::PlanLines(const CTextLine& block, float top) {
    std::vector<LinePlan> plans;
    const CTextLine* previous = nullptr;
    float carried = 0;  // room the tight lines above took off their boxes
    for (const CTextBase* node : block.m_lstChildren) {
        if (!node || node->m_type == CTextBase::emTable) continue;
        const CTextLine* child = dynamic_cast<const CTextLine*>(node);
        if (!child) continue;
        const float reference = previous ? previous->m_layout.pos.y + previous->m_layout.siz.sy : top;
        const float gap = child->m_layout.pos.y - reference;
        LinePlan plan;
        plan.line = child;
        if (gap >= 0) {
            plan.blanks = std::min(kMostBlankParagraphs, TruncToInt(gap) / 10);
            plan.spacing = (gap - 10.0f * plan.blanks) + child->m_layout.siz.sy;
        } else {
            plan.spacing = child->m_layout.pos.y + child->m_layout.siz.sy - reference;
        }
        // Lines set tighter than their boxes are tall stand the PDF's
        // distance apart, whatever share of the overlap each box kept; what
        // that takes off the box goes to the line after, which stays where
        // the PDF has it.
        const float pitch = previous ? TightLinePitch(*previous, *child) : 0;
        if (pitch > 0) {
            carried += plan.spacing - pitch;
            plan.spacing = pitch;
        } else {
            plan.spacing += carried;
            carried = 0;
        }
        plans.push_back(plan);
        previous = child;
    }
    return plans;
}

float CBlockWriter::PlannedHeight(const std::vector<LinePlan>& plans, size_t from) {
    float height = 0;
    for (size_t k = from; k < plans.size(); ++k) height += 10.0f * plans[k].blanks + plans[k].spacing;
    return height;
}

void CBlockWriter::appendPlannedLine(std::wstring& out, const LinePlan& plan, float left, SlideRelations& relations) {
    if (plan.blanks > 0) CSectionWriter::appendBlackSection(out, 10, plan.blanks);
    CSectionWriter::appendSection(out, left, *plan.line, plan.spacing, relations);
}

bool CBlockWriter::appendCellOnFoot(std::wstring& out, const CTextLine& block, float top, float bottom, float room,
                                    float left, SlideRelations& relations, float& inset) {
    // Set from its top, the cell asks no more than its last row: as it is.
    if (!(PlannedHeight(PlanLines(block, top), 0) > room)) return false;
    const CTextLine* first = nullptr;
    for (const CTextBase* node : block.m_lstChildren) {
        if (node && node->m_type != CTextBase::emTable && (first = dynamic_cast<const CTextLine*>(node))) break;
    }
    if (!first) return false;
    // From its first line down, each line keeps its distance from the one
    // above and the last stays where the PDF has it above the cell's foot; a
    // line of exact spacing stands on its line's foot, so only the first
    // line's own room may shrink. Lines that need more than the last row
    // even so are left from the top.
    std::vector<LinePlan> plans = PlanLines(block, first->m_layout.pos.y);
    if (plans.empty()) return false;
    const float below = PlannedHeight(plans, 1);
    const float least = std::max(1.0f, kLeastFirstLineShare * LargestSize(*first));
    if (!(room - below >= least)) return false;
    inset = std::max(0.0f, bottom - (first->m_layout.pos.y + PlannedHeight(plans, 0)));
    inset = std::min(inset, room - below - least);
    plans.front().spacing = std::min(plans.front().spacing, room - below - inset);
    for (const LinePlan& plan : plans) appendPlannedLine(out, plan, left, relations);
    return true;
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
        const float left = cols[firstCol - 1] + cell->m_border.m_width[0];
        const float top = rows[firstRow - 1] + cell->m_border.m_width[2];
        // A reader lays out a cell over several rows as if its text had to
        // fit the last of them (LibreOffice grows that row for it), so the
        // text of a cell that asks more stands on the cell's foot.
        const float room = rows[lastRow] - rows[lastRow - 1];
        const CTextLine* lines = cell->m_pContent ? dynamic_cast<const CTextLine*>(cell->m_pContent) : nullptr;
        std::wstring content;
        float inset = -1;
        if (!lines || !appendCellOnFoot(content, *lines, top, rows[lastRow], room, left, relations, inset)) {
            inset = -1;
            content = CSectionWriter::writeLogicUnitCell(cell, left, top, cols[lastCol], rows[lastRow], relations);
        }
        pptxTable->SetLogicCellStrInVec(cell, content, colCount, rows, inset);
    }
    return pptxTable->GetTableStr(cols);
}

}  // namespace PptxWriter
