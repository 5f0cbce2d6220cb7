#include "XlsxLib/SheetText.h"

#include <algorithm>
#include <iterator>

#include "Common/JobStop.h"

using namespace nsPDFData;

namespace {

// The lines and tables of a node, in its order: a line or a table is
// itself, a block, flow or section gives those of its children.
void Items(const CTextBase* node, std::list<CTextBase*>& out) {
    const CTextLine* line = dynamic_cast<const CTextLine*>(node);
    if (!line) return;
    if (line->m_type == CTextBase::emLine || line->m_type == CTextBase::emTable) {
        out.push_back(const_cast<CTextLine*>(line));
        return;
    }
    for (const CTextBase* child : line->m_lstChildren) Items(child, out);
}

// Inserts items among lines sorted by top, before the first that starts
// lower than top.
void InsertByTop(std::list<CTextBase*>& lines, std::list<CTextBase*>& items, float top) {
    auto at = std::find_if(lines.begin(), lines.end(), [top](const CTextBase* n) { return n->m_layout.pos.y > top; });
    lines.splice(at, items);
}

// The cell of a table whose unit rectangle holds the point, or null.
const CLogicUnitCell* CellAt(const CLogicTable* table, float x, float y) {
    const std::vector<float>& rows = table->m_vecRowPos;
    const std::vector<float>& cols = table->m_vecColPos;
    if (rows.size() < 2 || cols.size() < 2) return nullptr;
    if (!(x >= cols.front() && x <= cols.back() && y >= rows.front() && y <= rows.back())) return nullptr;
    const int row = static_cast<int>(std::upper_bound(rows.begin(), rows.end(), y) - rows.begin());
    const int col = static_cast<int>(std::upper_bound(cols.begin(), cols.end(), x) - cols.begin());
    for (const CLogicUnitCell* cell : table->m_vecCells) {
        if (cell && cell->m_firstRow <= row && row <= cell->m_lastRow && cell->m_firstCol <= col &&
            col <= cell->m_lastCol)
            return cell;
    }
    return nullptr;
}

// Lines of vertical writing are read right to left: they take the places
// the sort by top gave them, in their own reading order.
void InReadingOrder(std::vector<const CTextBox*>& boxes) {
    std::vector<const CTextBox*> vertical;
    for (const CTextBox* box : boxes)
        if (box->m_bVerticalWriting) vertical.push_back(box);
    if (vertical.size() < 2) return;
    OrderVerticalLines(vertical);
    size_t next = 0;
    for (const CTextBox*& box : boxes)
        if (box->m_bVerticalWriting) box = vertical[next++];
}

}  // namespace

CTextLine* CSheetText::Holder(int type, const CLayout& layout) {
    m_holders.emplace_back(new CTextLine(type));
    m_holders.back()->m_layout = layout;
    return m_holders.back().get();
}

CSheetText::CSheetText(const CTextPage& page) {
    // The page's own structure, in borrowed holders.
    std::vector<CTextLine*> blocks;
    std::vector<const CLogicTable*> tables;
    for (const CTextBase* node : page.m_lstTexts) {
        const CTextLine* flow = dynamic_cast<const CTextLine*>(node);
        if (!flow) continue;
        CTextLine* flowHolder = Holder(flow->m_type, flow->m_layout);
        for (CTextBase* child : flow->m_lstChildren) {
            const CTextLine* block = dynamic_cast<const CTextLine*>(child);
            if (!block) continue;
            CTextLine* blockHolder = Holder(block->m_type, block->m_layout);
            blockHolder->m_lstChildren = block->m_lstChildren;
            for (const CTextBase* item : block->m_lstChildren)
                if (const CLogicTable* table = dynamic_cast<const CLogicTable*>(item)) tables.push_back(table);
            flowHolder->m_lstChildren.push_back(blockHolder);
            blocks.push_back(blockHolder);
        }
        m_flows.push_back(flowHolder);
    }
    // Boxes in their place order: top to bottom, left to right.
    std::vector<const CTextBox*> boxes;
    for (const CTextBox* box : page.m_vecTextBoxes)
        if (box && box->m_pText) boxes.push_back(box);
    std::stable_sort(boxes.begin(), boxes.end(), [](const CTextBox* a, const CTextBox* b) {
        if (a->m_layout.pos.y != b->m_layout.pos.y) return a->m_layout.pos.y < b->m_layout.pos.y;
        return a->m_layout.pos.x < b->m_layout.pos.x;
    });
    InReadingOrder(boxes);
    std::vector<std::list<CTextBase*>> boxItems(boxes.size());
    for (size_t i = 0; i < boxes.size(); ++i) {
        Items(boxes[i]->m_pText, boxItems[i]);
        for (const CTextBase* item : boxItems[i])
            if (const CLogicTable* table = dynamic_cast<const CLogicTable*>(item)) tables.push_back(table);
    }
    std::map<const CLogicUnitCell*, CTextLine*> cellHolders;
    for (size_t i = 0; i < boxes.size(); ++i) {
        // Each box looks through the blocks and flows placed so far: a page
        // of thousands of boxes takes seconds here.
        if (StopRequested()) break;  // the job was cancelled
        std::list<CTextBase*>& items = boxItems[i];
        if (items.empty()) continue;
        const CLayout& r = boxes[i]->m_layout;
        const float cx = r.pos.x + r.siz.sx * 0.5f, cy = r.pos.y + r.siz.sy * 0.5f;
        // A box of lines whose middle stands in a table cell is that cell's
        // text (a turned header label); a table has no place in a cell.
        const bool linesOnly = std::none_of(items.begin(), items.end(),
                                            [](const CTextBase* n) { return n->m_type == CTextBase::emTable; });
        const CLogicUnitCell* cell = nullptr;
        for (size_t t = 0; linesOnly && !cell && t < tables.size(); ++t) cell = CellAt(tables[t], cx, cy);
        if (cell) {
            CTextLine*& holder = cellHolders[cell];
            if (!holder) {
                const CTextLine* content = dynamic_cast<const CTextLine*>(cell->m_pContent);
                holder = Holder(CTextBase::emBlock, content ? content->m_layout : r);
                if (content) holder->m_lstChildren = content->m_lstChildren;
            }
            InsertByTop(holder->m_lstChildren, items, r.pos.y);
            continue;
        }
        // A box inside a block's rectangle joins its lines.
        CTextLine* target = nullptr;
        for (CTextLine* block : blocks) {
            const CLayout& b = block->m_layout;
            if (r.pos.x < Right(b) && Right(r) > b.pos.x && r.pos.y >= b.pos.y - 1 && r.pos.y <= Bottom(b) + 1) {
                target = block;
                break;
            }
        }
        if (target) {
            InsertByTop(target->m_lstChildren, items, r.pos.y);
            continue;
        }
        // Any other box is a flow of one block, among the flows by its top.
        CTextLine* blockHolder = Holder(CTextBase::emBlock, r);
        blockHolder->m_lstChildren.splice(blockHolder->m_lstChildren.end(), items);
        CTextLine* flowHolder = Holder(CTextBase::emFlow, r);
        flowHolder->m_lstChildren.push_back(blockHolder);
        std::list<CTextBase*> one{flowHolder};
        InsertByTop(m_flows, one, r.pos.y);
    }
    for (const auto& entry : cellHolders) m_cells[entry.first] = entry.second;
}

CSheetText::~CSheetText() {
    // The holders only lend the page's nodes: they must not delete them.
    for (const std::unique_ptr<CTextLine>& holder : m_holders) {
        holder->m_lstChildren.clear();
        holder->m_lstTextWords.clear();
    }
}

const CTextLine* CSheetText::CellContent(const CLogicUnitCell* cell) const {
    const auto it = m_cells.find(cell);
    if (it != m_cells.end()) return it->second;
    return dynamic_cast<const CTextLine*>(cell->m_pContent);
}
