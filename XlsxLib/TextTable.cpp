#include "XlsxLib/TextTable.h"

#include <algorithm>

using namespace nsPDFData;

namespace nsPDFData {

bool CSortCell::operator<(const CSortCell& other) const {
    const CLayout& a = m_pText->m_layout;
    const CLayout& b = other.m_pText->m_layout;
    if (m_iSortKey != 0) return a.pos.x + a.siz.sx < b.pos.x + b.siz.sx;
    return a.pos.y + a.siz.sy < b.pos.y + b.siz.sy;
}

}  // namespace nsPDFData

namespace XlsxGenerator {

namespace {

float Right(const CLayout& r) { return r.pos.x + r.siz.sx; }
float Bottom(const CLayout& r) { return r.pos.y + r.siz.sy; }

bool HaveUpDownLineInSet(const std::vector<const CSortCell*>& set, const CSortCell& piece) {
    for (const CSortCell* member : set)
        if (judgeIfUpDownLines(member->m_pText->m_layout, piece.m_pText->m_layout)) return true;
    return false;
}

bool SetHasRow(const std::vector<const CSortCell*>& set, long row) {
    for (const CSortCell* member : set)
        if (member->m_lRow == row) return true;
    return false;
}

}  // namespace

bool judgeIfUpDownLines(const CLayout& a, const CLayout& b) {
    const float overlap = std::min(Right(a), Right(b)) - std::max(a.pos.x, b.pos.x);
    const double need = 0.3 * static_cast<double>(std::min(a.siz.sx, b.siz.sx));
    return !(overlap < need);  // a NaN counts as standing above
}

bool ifExcelRectsIntersect(const CLayout& piece, const CLayout& area) {
    if (!(area.siz.sx >= 1) || !(area.siz.sy >= 1)) return false;
    const float ow = std::min(Right(area), Right(piece)) - std::max(area.pos.x, piece.pos.x);
    if (!(ow > 0)) return false;
    const float oh = std::min(Bottom(area), Bottom(piece)) - std::max(area.pos.y, piece.pos.y);
    if (!(oh > 0)) return false;
    return ow * oh / (piece.siz.sx * piece.siz.sy) > 0.6f;
}

void sortTextLineBaseRectLayout(const CTextLine* node, const std::vector<TableGetAttr>& areas,
                                std::vector<std::vector<CSortCell>>& lists, TableStore& store) {
    if (!node) return;
    std::vector<const CTextLine*> pieces;
    std::vector<std::vector<CTextBase*>> groups;
    if (node->m_lstTextWords.size() >= 2) {
        const CTextWord* first = dynamic_cast<const CTextWord*>(node->m_lstTextWords.front());
        float prevRight = first ? Right(first->m_layout) : node->m_layout.pos.x;
        groups.emplace_back(1, node->m_lstTextWords.front());
        for (auto it = std::next(node->m_lstTextWords.begin()); it != node->m_lstTextWords.end(); ++it) {
            const CTextWord* word = dynamic_cast<const CTextWord*>(*it);
            if (!word) continue;
            if (word->m_layout.pos.x - prevRight > 0.8 * static_cast<double>(word->m_font.m_size))
                groups.emplace_back();
            groups.back().push_back(*it);
            prevRight = Right(word->m_layout);
        }
    }
    if (groups.size() <= 1) {
        // An unsplit node is its own piece; it stays the page's.
        pieces.push_back(node);
    } else {
        for (const std::vector<CTextBase*>& group : groups) {
            // A copy of type 1 lists the page's words without owning them.
            std::unique_ptr<CTextLineCopy> piece(new CTextLineCopy(CTextBase::emLine));
            for (CTextBase* word : group) piece->m_lstTextWords.push_back(word);
            const CLayout& firstBox = group.front()->m_layout;
            piece->m_layout.pos.x = firstBox.pos.x;
            piece->m_layout.pos.y = node->m_layout.pos.y;
            piece->m_layout.siz.sx = Right(group.back()->m_layout) - firstBox.pos.x;
            piece->m_layout.siz.sy = node->m_layout.siz.sy;
            pieces.push_back(piece.get());
            store.m_vecTextLines.push_back(std::move(piece));
        }
    }
    for (const CTextLine* piece : pieces)
        for (size_t a = 0; a < areas.size(); ++a)
            if (ifExcelRectsIntersect(piece->m_layout, areas[a].m_area)) lists[a].emplace_back(piece);
}

void letsSortTextBaseRectLayout(const CTextPage& page, const std::vector<TableGetAttr>& areas,
                                std::vector<std::vector<CSortCell>>& lists, TableStore& store) {
    for (const CTextBase* flow : page.m_lstTexts) {
        const CTextLine* flowLine = dynamic_cast<const CTextLine*>(flow);
        if (!flowLine) continue;
        for (const CTextBase* block : flowLine->m_lstChildren) {
            const CTextLine* blockLine = dynamic_cast<const CTextLine*>(block);
            if (!blockLine) continue;
            for (const CTextBase* child : blockLine->m_lstChildren)
                sortTextLineBaseRectLayout(dynamic_cast<const CTextLine*>(child), areas, lists, store);
        }
    }
    for (const CTextBox* box : page.m_vecTextBoxes)
        if (box) sortTextLineBaseRectLayout(dynamic_cast<const CTextLine*>(box->m_pText), areas, lists, store);
}

void letsGetTableFormTextSort(std::vector<CSortCell>& pieces, CTable& table) {
    if (pieces.empty()) return;
    // Stable sorts: pieces with equal edges keep their reading order, so the
    // same page always gives the same grid.
    std::stable_sort(pieces.begin(), pieces.end());
    long rows = 0;
    for (size_t i = 0; i < pieces.size(); ++i) {
        CSortCell& first = pieces[i];
        if (first.m_lRow == 0) {
            std::vector<const CSortCell*> set{&first};
            const CLayout& box = first.m_pText->m_layout;
            if (table.m_vecRowPos.empty()) table.m_vecRowPos.push_back(box.pos.y);
            table.m_vecRowPos.push_back(Bottom(box));
            first.m_lRow = ++rows;
            for (size_t j = i + 1; j < pieces.size(); ++j) {
                CSortCell& other = pieces[j];
                if (other.m_lRow != 0) continue;
                const float reach = Bottom(box) - other.m_pText->m_layout.pos.y;
                if (!(reach > 0.1 * static_cast<double>(box.siz.sy))) continue;
                if (HaveUpDownLineInSet(set, other)) continue;
                other.m_lRow = rows;
                first.m_iSingleInRow = 0;
                other.m_iSingleInRow = 0;
                set.push_back(&other);
            }
        }
        first.m_iSortKey = 1;
    }

    std::stable_sort(pieces.begin(), pieces.end());
    long columns = 0;
    for (size_t i = 0; i < pieces.size(); ++i) {
        CSortCell& first = pieces[i];
        if (first.m_lCol != 0) continue;
        std::vector<const CSortCell*> set{&first};
        const CLayout& box = first.m_pText->m_layout;
        if (table.m_vecColPos.empty()) table.m_vecColPos.push_back(box.pos.x);
        table.m_vecColPos.push_back(Right(box));
        first.m_lCol = ++columns;
        float reach = Right(box);
        auto tryJoin = [&](CSortCell& piece) {
            if (piece.m_lCol != 0 || !(piece.m_pText->m_layout.pos.x < reach) || SetHasRow(set, piece.m_lRow)) return;
            piece.m_lCol = columns;
            set.push_back(&piece);
            // A piece alone in its row (a heading) does not widen the column.
            if (piece.m_iSingleInRow != 1 && Right(piece.m_pText->m_layout) > reach)
                reach = Right(piece.m_pText->m_layout);
        };
        for (size_t d = i + 1; d < pieces.size(); ++d) {
            if (pieces[d].m_lCol != 0) continue;
            tryJoin(pieces[d]);
            if (pieces[d].m_lCol == 0) continue;
            for (size_t k = i + 1; k < pieces.size(); ++k) tryJoin(pieces[k]);
        }
    }

    table.m_vecGrid.assign(static_cast<size_t>(rows), std::vector<CExcelCell>(static_cast<size_t>(columns)));
    for (const CSortCell& piece : pieces) {
        std::unique_ptr<CShowCell> cell(new CShowCell);
        cell->m_pText = piece.m_pText;
        cell->m_startNum.m_lRow = cell->m_endNum.m_lRow = piece.m_lRow;
        cell->m_startNum.m_lCol = cell->m_endNum.m_lCol = piece.m_lCol;
        table.m_vecShowCells.push_back(std::move(cell));
        table.m_vecGrid[piece.m_lRow - 1][piece.m_lCol - 1].m_lShowIndex = static_cast<long>(table.m_vecShowCells.size());
    }
}

void letsGetTablesFromTableBaseTextLayout(const CTextPage& page, const std::vector<TableGetAttr>& areas,
                                          std::vector<CTable*>& tables, TableStore& store) {
    std::vector<std::vector<CSortCell>> lists(areas.size());
    letsSortTextBaseRectLayout(page, areas, lists, store);
    for (std::vector<CSortCell>& list : lists) {
        std::unique_ptr<CTable> table(new CTable);
        letsGetTableFormTextSort(list, *table);
        tables.push_back(table.get());
        store.m_vecTables.push_back(std::move(table));
    }
}

void letsCombineTablesToOneTable(const std::vector<CTable*>& tables, CTable& out) {
    bool anyText = false;
    size_t positions = 0;
    for (const CTable* t : tables) {
        if (!t->m_vecShowCells.empty()) anyText = true;
        positions = std::max(positions, t->m_vecColPos.size());
    }
    if (!anyText || positions < 2) return;
    out.m_vecColPos.push_back(0);
    for (size_t k = 1; k < positions; ++k) {
        float widest = 0;
        for (const CTable* t : tables)
            if (t->m_vecColPos.size() > k) widest = std::max(widest, t->m_vecColPos[k] - t->m_vecColPos[k - 1]);
        out.m_vecColPos.push_back(out.m_vecColPos.back() + widest);
    }
    const size_t width = positions - 1;
    long copied = 0;
    for (size_t n = 0; n < tables.size(); ++n) {
        const CTable* t = tables[n];
        const long base = static_cast<long>(out.m_vecGrid.size());
        for (const std::unique_ptr<CShowCell>& source : t->m_vecShowCells) {
            std::unique_ptr<CShowCell> cell(new CShowCell(*source));
            cell->m_startNum.m_lRow += base;
            cell->m_endNum.m_lRow += base;
            out.m_vecShowCells.push_back(std::move(cell));
        }
        for (const std::vector<CExcelCell>& row : t->m_vecGrid) {
            out.m_vecRowPos.push_back(out.m_vecRowPos.empty() ? 0.0f
                                                              : static_cast<float>(out.m_vecRowPos.back() + 8.38));
            std::vector<CExcelCell> stackedRow(width, CExcelCell{-2, false});
            for (size_t c = 0; c < row.size() && c < width; ++c) {
                stackedRow[c].m_bCovered = row[c].m_bCovered;
                stackedRow[c].m_lShowIndex = row[c].m_lShowIndex == -1 ? -1 : row[c].m_lShowIndex + copied;
            }
            out.m_vecGrid.push_back(std::move(stackedRow));
        }
        if (n + 1 < tables.size() && !out.m_vecRowPos.empty()) {
            out.m_vecRowPos.push_back(static_cast<float>(out.m_vecRowPos.back() + 8.38));
            out.m_vecGrid.emplace_back(width, CExcelCell{-2, false});
        }
        copied += static_cast<long>(t->m_vecShowCells.size());
    }
}

}  // namespace XlsxGenerator
