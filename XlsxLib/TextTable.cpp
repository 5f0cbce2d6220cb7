#include "XlsxLib/TextTable.h"

#include "Common/WordGap.h"
#include "XlsxLib/XlsxTextHelper.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <map>
#include <cstddef>
#include <iterator>
#include <memory>
#include <string>
#include <utility>

using namespace nsPDFData;

namespace nsPDFData {

bool CSortCell::operator<(const CSortCell& other) const {
    const CLayout& a = m_pText->m_layout;
    const CLayout& b = other.m_pText->m_layout;
    if (m_iSortKey != 0) return a.pos.x + a.siz.sx < b.pos.x + b.siz.sx;
    return a.pos.y + a.siz.sy < b.pos.y + b.siz.sy;
}

CExcelCell CGridRow::operator[](size_t column) const {
    auto at = std::lower_bound(m_cells.begin(), m_cells.end(), column,
                               [](const std::pair<size_t, CExcelCell>& cell, size_t c) { return cell.first < c; });
    if (at != m_cells.end() && at->first == column) return at->second;
    return CExcelCell{column < m_plain ? -1 : -2, false};
}

void CGridRow::Set(size_t column, const CExcelCell& cell) {
    if (column >= m_width) return;
    if (m_cells.empty() || m_cells.back().first < column) {
        m_cells.emplace_back(column, cell);
        return;
    }
    auto at = std::lower_bound(m_cells.begin(), m_cells.end(), column,
                               [](const std::pair<size_t, CExcelCell>& c, size_t col) { return c.first < col; });
    if (at->first == column)
        at->second = cell;
    else
        m_cells.insert(at, std::make_pair(column, cell));
}

}  // namespace nsPDFData

namespace XlsxGenerator {

namespace {

bool HaveUpDownLineInSet(const std::vector<const CSortCell*>& set, const CSortCell& piece) {
    for (const CSortCell* member : set)
        if (judgeIfUpDownLines(member->m_pText->m_layout, piece.m_pText->m_layout)) return true;
    return false;
}

// Pieces that stand over one another, or in one column, overlap
// horizontally; on a line cut into tens of thousands of pieces, testing each
// new piece against every earlier one is quadratic. This index finds the
// switched-on items whose extents [left, right] meet a given extent: the
// items sorted by left edge, and over that order a tree of the largest right
// edge of the items switched on. It gives candidates only; the callers test
// each exactly, so what they decide does not change.
class CExtentIndex {
public:
    CExtentIndex(const std::vector<float>& lefts, const std::vector<float>& rights) : m_rank(lefts.size()) {
        const size_t n = lefts.size();
        std::vector<size_t> order(n);
        for (size_t k = 0; k < n; ++k) order[k] = k;
        std::stable_sort(order.begin(), order.end(), [&lefts](size_t a, size_t b) { return lefts[a] < lefts[b]; });
        m_size = 1;
        while (m_size < n) m_size *= 2;
        m_item.assign(m_size, n);
        m_left.assign(m_size, 0);
        m_right.assign(m_size, 0);
        for (size_t k = 0; k < n; ++k) {
            m_rank[order[k]] = k;
            m_item[k] = order[k];
            m_left[k] = lefts[order[k]];
            m_right[k] = rights[order[k]];
        }
        m_count = n;
        m_tree.assign(2 * m_size, kOff);
    }
    void Set(size_t item, bool on) {
        size_t node = m_size + m_rank[item];
        m_tree[node] = on ? m_right[m_rank[item]] : kOff;
        for (node /= 2; node >= 1; node /= 2) m_tree[node] = std::max(m_tree[2 * node], m_tree[2 * node + 1]);
    }
    // Calls visit(item) for the items switched on whose left <= right and
    // whose right >= left, in order of their left edges, until it returns
    // true; whether one did.
    template <typename Visit>
    bool Find(float left, float right, Visit visit) const {
        const size_t end = static_cast<size_t>(std::upper_bound(m_left.begin(), m_left.begin() + m_count, right) -
                                               m_left.begin());
        return Descend(1, 0, m_size, end, left, visit);
    }

private:
    static constexpr float kOff = -std::numeric_limits<float>::infinity();
    template <typename Visit>
    bool Descend(size_t node, size_t lo, size_t hi, size_t end, float left, Visit& visit) const {
        if (lo >= end || !(m_tree[node] >= left)) return false;
        if (hi - lo == 1) return visit(m_item[lo]);
        const size_t mid = (lo + hi) / 2;
        return Descend(2 * node, lo, mid, end, left, visit) || Descend(2 * node + 1, mid, hi, end, left, visit);
    }

    std::vector<size_t> m_rank;   // item -> position by left edge
    std::vector<size_t> m_item;   // position -> item
    std::vector<float> m_left;    // by position
    std::vector<float> m_right;
    std::vector<float> m_tree;    // largest right edge switched on below a node
    size_t m_size = 1;
    size_t m_count = 0;
};

// Whether every piece has a finite extent of positive width: then two pieces
// that overlap by 0.3 of the narrower share part of their extents, and the
// index finds every candidate. Anything else takes the plain scans.
bool IndexablePieces(const std::vector<CSortCell>& pieces) {
    for (const CSortCell& piece : pieces) {
        const CLayout& box = piece.m_pText->m_layout;
        if (!std::isfinite(box.pos.x) || !std::isfinite(box.siz.sx) || !std::isfinite(Right(box)) || !(box.siz.sx > 0))
            return false;
    }
    return true;
}

// --- Columns ----------------------------------------------------------------------------
//
// A column is a run of pieces, at most one per row, that share a horizontal
// extent: a left-aligned column shares its left part, a right-aligned one
// (numbers under their header) its right part, a centred one its middle.
// Growing columns by how far their members reach instead lets one wide
// piece chain a column into its neighbours, and numbers then leave their
// headers. Columns are found table by table, a table being a run of rows of
// several pieces each; columns of different tables that stand over one
// another then share a sheet column.

// The three edges a column can be aligned on: left, right, centre.
void EdgesOf(const CLayout& box, float edges[3]) {
    edges[0] = box.pos.x;
    edges[1] = Right(box);
    edges[2] = box.pos.x + box.siz.sx / 2;
}

struct Column {
    float shareLeft = 0, shareRight = 0;  // covered by every member
    float spanLeft = 0, spanRight = 0;    // covered by some member
    float low[3] = {0, 0, 0}, high[3] = {0, 0, 0};
    std::vector<size_t> members;  // indices into the pieces
    std::vector<long> bands;      // the tables it has members in
    std::vector<long> rows;       // the rows of its members, ascending

    bool HasRow(long row) const { return std::binary_search(rows.begin(), rows.end(), row); }

    void Add(size_t index, const CLayout& box, bool first) {
        float edges[3];
        EdgesOf(box, edges);
        if (first) {
            shareLeft = spanLeft = box.pos.x;
            shareRight = spanRight = Right(box);
            for (int k = 0; k < 3; ++k) low[k] = high[k] = edges[k];
        } else {
            shareLeft = std::max(shareLeft, box.pos.x);
            shareRight = std::min(shareRight, Right(box));
            spanLeft = std::min(spanLeft, box.pos.x);
            spanRight = std::max(spanRight, Right(box));
            for (int k = 0; k < 3; ++k) {
                low[k] = std::min(low[k], edges[k]);
                high[k] = std::max(high[k], edges[k]);
            }
        }
        members.push_back(index);
    }
    void TakeRow(long row) { rows.insert(std::upper_bound(rows.begin(), rows.end(), row), row); }
    // How far box overlaps the shared extent; 0 when by less than 0.3 of the
    // narrower of the two, as a piece standing under another does.
    float OverlapWith(const CLayout& box) const {
        const float overlap = std::min(Right(box), shareRight) - std::max(box.pos.x, shareLeft);
        if (!(overlap > 0)) return 0;
        if (overlap < 0.3 * static_cast<double>(std::min(box.siz.sx, shareRight - shareLeft))) return 0;
        return overlap;
    }
    // How far apart the members' best shared edge would be with box added.
    float MisfitWith(const CLayout& box) const {
        float edges[3];
        EdgesOf(box, edges);
        float best = std::max(high[0], edges[0]) - std::min(low[0], edges[0]);
        for (int k = 1; k < 3; ++k) best = std::min(best, std::max(high[k], edges[k]) - std::min(low[k], edges[k]));
        return best;
    }
};

bool ShareBand(const Column& a, const Column& b) {
    for (long band : a.bands)
        if (std::find(b.bands.begin(), b.bands.end(), band) != b.bands.end()) return true;
    return false;
}

// What a header column needs of its body: as many rows at least, and
// minRows; the header's rows all before the body's, and with gapless, its
// last row the one right before the body's first.
struct BodyNeeds {
    size_t minRows;
    bool gapless;
};

// Whether column a can be the header of column b. Within a table a row
// where neither has text (an empty first value) may lie between them.
bool HeadsColumn(const Column& a, const Column& b, BodyNeeds needs) {
    if (a.rows.empty() || b.rows.size() < std::max(a.rows.size(), needs.minRows)) return false;
    return needs.gapless ? a.rows.back() + 1 == b.rows.front() : a.rows.back() < b.rows.front();
}

// A header over a column it does not overlap: a spreadsheet sets text left
// in its cell and numbers right, so "mpg" stands over the gap left of its
// numbers, "cyl" in the gap between those numbers and its own. Such a header
// is a column of its own rows only, over a column next to it (its rows all
// before that column's first, never more rows than it). It
// belongs to the body column whose gap it stands in, between the columns
// that stand beside that body; of two bodies whose gaps it shares, the
// order decides: every header goes to its own body, and headers keep to one
// side of their bodies, as a sheet aligns them all alike. So the columns of
// a table pair up left to right (a header with one neighbour), as many
// pairs as there can be, and of equal counts the pairing whose headers stand
// on one side.
//
// Gives the places k of the columns, listed left to right, whose column
// pairs with the one at k + 1 as header and body; for each, whether the
// header is the left one.
std::vector<std::pair<size_t, bool>> PairHeadersWithBodies(const std::vector<const Column*>& order, BodyNeeds needs) {
    const size_t n = order.size();
    std::vector<std::pair<size_t, bool>> pairs;
    if (n < 2) return pairs;
    // The nearest columns beside each, on either side, that share a row with
    // it: found row by row, each row's columns listed left to right.
    long lastRow = 0;
    for (const Column* column : order)
        if (!column->rows.empty()) lastRow = std::max(lastRow, column->rows.back());
    std::vector<std::vector<size_t>> inRow(static_cast<size_t>(lastRow) + 1);
    std::vector<size_t> leftSide(n, n), rightSide(n, n);
    for (size_t p = 0; p < n; ++p) {
        for (long row : order[p]->rows) {
            std::vector<size_t>& places = inRow[static_cast<size_t>(row)];
            if (places.empty() || places.back() != p) {
                if (!places.empty()) {
                    const size_t before = places.back();
                    if (leftSide[p] == n || before > leftSide[p]) leftSide[p] = before;
                    if (rightSide[before] == n || p < rightSide[before]) rightSide[before] = p;
                }
                places.push_back(p);
            }
        }
    }
    // Whether the header at place hp lies in the gap of the body at place
    // bp: clear of the columns beside the body.
    auto inGap = [&](size_t hp, size_t bp) {
        const Column& header = *order[hp];
        if (leftSide[bp] < n && header.spanLeft < order[leftSide[bp]]->spanRight) return false;
        if (rightSide[bp] < n && header.spanRight > order[rightSide[bp]]->spanLeft) return false;
        return true;
    };
    // kind[k] for places k and k + 1: 0 none, 1 a header left of its body, 2 a
    // header right of its body.
    std::vector<int> kind(n - 1, 0);
    bool any = false;
    for (size_t k = 0; k + 1 < n; ++k) {
        const Column& left = *order[k];
        const Column& right = *order[k + 1];
        if (HeadsColumn(left, right, needs) && inGap(k, k + 1)) kind[k] = 1;
        else if (HeadsColumn(right, left, needs) && inGap(k + 1, k)) kind[k] = 2;
        any = any || kind[k] != 0;
    }
    if (!any) return pairs;
    // The most pairs, then the most on the preferred side; for each side.
    size_t bestCount = 0, bestSide = 0;
    for (int side = 1; side <= 2; ++side) {
        std::vector<size_t> count(n + 1, 0), onSide(n + 1, 0);
        std::vector<char> paired(n + 1, 0);
        for (size_t k = 2; k <= n; ++k) {
            count[k] = count[k - 1];
            onSide[k] = onSide[k - 1];
            if (kind[k - 2] == 0) continue;
            const size_t c = count[k - 2] + 1, s = onSide[k - 2] + (kind[k - 2] == side ? 1 : 0);
            if (c > count[k] || (c == count[k] && s > onSide[k])) {
                count[k] = c;
                onSide[k] = s;
                paired[k] = 1;
            }
        }
        if (count[n] < bestCount || (count[n] == bestCount && onSide[n] <= bestSide)) continue;
        bestCount = count[n];
        bestSide = onSide[n];
        pairs.clear();
        for (size_t k = n; k >= 2;) {
            if (paired[k]) {
                pairs.emplace_back(k - 2, kind[k - 2] == 1);
                k -= 2;
            } else {
                --k;
            }
        }
    }
    return pairs;
}

// Moves the header's members into the body, which keeps its shared extent
// and edges: the header is matched to them, it does not move the column.
void JoinHeader(Column& body, const Column& header) {
    body.members.insert(body.members.end(), header.members.begin(), header.members.end());
    std::vector<long> rows;
    std::merge(header.rows.begin(), header.rows.end(), body.rows.begin(), body.rows.end(), std::back_inserter(rows));
    body.rows.swap(rows);
    body.spanLeft = std::min(body.spanLeft, header.spanLeft);
    body.spanRight = std::max(body.spanRight, header.spanRight);
}

// Joins the headers among columns[first ...] to their bodies; order lists
// those columns left to right. The columns keep their order.
void JoinHeadersToBodies(std::vector<Column>& columns, size_t first, const std::vector<size_t>& order,
                         BodyNeeds needs) {
    std::vector<const Column*> ordered;
    for (size_t k : order) ordered.push_back(&columns[k]);
    const std::vector<std::pair<size_t, bool>> pairs = PairHeadersWithBodies(ordered, needs);
    if (pairs.empty()) return;
    std::vector<char> gone(columns.size(), 0);
    for (const std::pair<size_t, bool>& pair : pairs) {
        const size_t header = order[pair.second ? pair.first : pair.first + 1];
        const size_t body = order[pair.second ? pair.first + 1 : pair.first];
        JoinHeader(columns[body], columns[header]);
        gone[header] = 1;
    }
    size_t kept = first;
    for (size_t k = first; k < columns.size(); ++k) {
        if (gone[k]) continue;
        if (kept != k) columns[kept] = std::move(columns[k]);
        ++kept;
    }
    columns.resize(kept);
}

// The tables of a page: each row of several pieces gets the number of the
// run of such rows it belongs to (0 for a row of one piece). A gap of more
// than one and a half row heights ends a run: a heading right under a table
// is not one of its rows.
struct RowBands {
    std::vector<int> count;
    std::vector<float> top, bottom, height;
    std::vector<long> band;

    // Row b directly follows row a, or the other way round, closely enough
    // to be of one table.
    bool Close(long a, long b) const {
        if (a > b) std::swap(a, b);
        if (a < 1 || b - a != 1 || static_cast<size_t>(b) >= count.size()) return false;
        return top[b] - bottom[a] <= 1.5 * std::max(height[a], height[b]);
    }
};

RowBands BandsOfRows(const std::vector<CSortCell>& pieces, long rows) {
    RowBands bands;
    std::vector<int>& count = bands.count;
    count.assign(static_cast<size_t>(rows) + 1, 0);
    std::vector<float>& top = bands.top;
    std::vector<float>& bottom = bands.bottom;
    std::vector<float>& height = bands.height;
    top.assign(count.size(), 0);
    bottom.assign(count.size(), 0);
    height.assign(count.size(), 0);
    for (const CSortCell& piece : pieces) {
        const size_t r = static_cast<size_t>(piece.m_lRow);
        const CLayout& box = piece.m_pText->m_layout;
        if (count[r]++ == 0) {
            top[r] = box.pos.y;
            bottom[r] = Bottom(box);
            height[r] = box.siz.sy;
        } else {
            top[r] = std::min(top[r], box.pos.y);
            bottom[r] = std::max(bottom[r], Bottom(box));
            height[r] = std::max(height[r], box.siz.sy);
        }
    }
    std::vector<long>& band = bands.band;
    band.assign(count.size(), 0);
    long current = 0;
    size_t previous = 0;  // the last row of the current run, 0 for none
    for (size_t r = 1; r < count.size(); ++r) {
        if (count[r] < 2) {
            previous = 0;
            continue;
        }
        if (previous == 0 || !bands.Close(static_cast<long>(previous), static_cast<long>(r))) ++current;
        band[r] = current;
        previous = r;
    }
    return bands;
}

// The columns of one table: its narrowest pieces first, so that numbers set
// a column's extent before a wider header or label is matched to it. A piece
// goes to the column it is aligned with, else to the one whose shared edge
// it keeps closest, else to the one it overlaps most; it needs to overlap
// the column's shared extent (OverlapWith).
void ColumnsOfBand(const std::vector<CSortCell>& pieces, std::vector<size_t> indices, long band,
                   std::vector<Column>& columns) {
    std::stable_sort(indices.begin(), indices.end(), [&pieces](size_t a, size_t b) {
        const CLayout& x = pieces[a].m_pText->m_layout;
        const CLayout& y = pieces[b].m_pText->m_layout;
        if (x.siz.sx != y.siz.sx) return x.siz.sx < y.siz.sx;
        return Right(x) < Right(y);
    });
    const size_t first = columns.size();
    // A column's shared extent lies within the extent of the piece that
    // started it, so the columns a piece overlaps are among those whose
    // first pieces it meets.
    std::unique_ptr<CExtentIndex> starts;
    std::vector<size_t> columnOf(indices.size());
    std::vector<size_t> candidates;
    if (IndexablePieces(pieces)) {
        std::vector<float> lefts(indices.size()), rights(indices.size());
        for (size_t k = 0; k < indices.size(); ++k) {
            lefts[k] = pieces[indices[k]].m_pText->m_layout.pos.x;
            rights[k] = Right(pieces[indices[k]].m_pText->m_layout);
        }
        starts.reset(new CExtentIndex(lefts, rights));
    }
    for (size_t k = 0; k < indices.size(); ++k) {
        const size_t index = indices[k];
        const CLayout& box = pieces[index].m_pText->m_layout;
        const long row = pieces[index].m_lRow;
        const float tolerance = 0.2f * box.siz.sy;
        size_t best = columns.size();
        bool bestAligned = false;
        float bestMisfit = 0, bestOverlap = 0;
        candidates.clear();
        if (starts) {
            starts->Find(box.pos.x, Right(box), [&](size_t start) {
                candidates.push_back(columnOf[start]);
                return false;
            });
            // In the order the columns were made: the first of equals wins.
            std::sort(candidates.begin(), candidates.end());
        } else {
            for (size_t c = first; c < columns.size(); ++c) candidates.push_back(c);
        }
        for (size_t c : candidates) {
            const Column& column = columns[c];
            if (column.HasRow(row)) continue;
            const float overlap = column.OverlapWith(box);
            if (!(overlap > 0)) continue;
            const float misfit = column.MisfitWith(box);
            const bool aligned = misfit <= tolerance;
            const bool better = best == columns.size() || (aligned != bestAligned ? aligned
                                                           : misfit != bestMisfit ? misfit < bestMisfit
                                                                                  : overlap > bestOverlap);
            if (!better) continue;
            best = c;
            bestAligned = aligned;
            bestMisfit = misfit;
            bestOverlap = overlap;
        }
        if (best == columns.size()) {
            columns.emplace_back();
            columns.back().bands.push_back(band);
            columns.back().Add(index, box, true);
            columnOf[k] = best;
            if (starts) starts->Set(k, true);
        } else {
            columns[best].Add(index, box, false);
        }
        columns[best].TakeRow(row);
    }
    std::vector<size_t> order;
    for (size_t c = first; c < columns.size(); ++c) order.push_back(c);
    std::stable_sort(order.begin(), order.end(), [&columns](size_t a, size_t b) {
        if (columns[a].shareLeft != columns[b].shareLeft) return columns[a].shareLeft < columns[b].shareLeft;
        return columns[a].shareRight < columns[b].shareRight;
    });
    JoinHeadersToBodies(columns, first, order, BodyNeeds{1, false});
}

// Numbers every piece's column, left to right, and sets the column edges.
void AssignColumns(std::vector<CSortCell>& pieces, long rows, CTable& table) {
    const RowBands rowBands = BandsOfRows(pieces, rows);
    const std::vector<long>& band = rowBands.band;
    std::vector<Column> columns;
    std::vector<std::vector<size_t>> byBand;
    for (size_t i = 0; i < pieces.size(); ++i) {
        const long b = band[static_cast<size_t>(pieces[i].m_lRow)];
        if (b == 0) continue;
        if (static_cast<size_t>(b) > byBand.size()) byBand.resize(static_cast<size_t>(b));
        byBand[static_cast<size_t>(b - 1)].push_back(i);
    }
    for (size_t k = 0; k < byBand.size(); ++k)
        if (!byBand[k].empty()) ColumnsOfBand(pieces, byBand[k], static_cast<long>(k + 1), columns);
    std::stable_sort(columns.begin(), columns.end(), [](const Column& a, const Column& b) {
        if (a.shareLeft != b.shareLeft) return a.shareLeft < b.shareLeft;
        return a.shareRight < b.shareRight;
    });
    // Neighbouring columns of different tables that stand over one another
    // become one sheet column; neither table's order can change by it.
    std::vector<Column> merged;
    std::vector<size_t> into(columns.size());  // the sheet column of each
    for (size_t k = 0; k < columns.size(); ++k) {
        const Column& column = columns[k];
        if (!merged.empty() && !ShareBand(merged.back(), column) &&
            std::min(merged.back().spanRight, column.spanRight) > std::max(merged.back().spanLeft, column.spanLeft)) {
            Column& sheet = merged.back();
            sheet.members.insert(sheet.members.end(), column.members.begin(), column.members.end());
            sheet.bands.insert(sheet.bands.end(), column.bands.begin(), column.bands.end());
            sheet.spanLeft = std::min(sheet.spanLeft, column.spanLeft);
            sheet.spanRight = std::max(sheet.spanRight, column.spanRight);
        } else {
            merged.push_back(column);
        }
        into[k] = merged.size() - 1;
    }
    // A piece alone in its row right over or under a table, aligned with one
    // of its columns and standing over no other (the one header of a
    // table's one column of numbers), goes to that column. Any other (a
    // title, a caption, a paragraph) joins the first column reaching past
    // its left edge, without widening it, or else starts a column of its
    // own.
    std::vector<size_t> singles;
    for (size_t i = 0; i < pieces.size(); ++i)
        if (band[static_cast<size_t>(pieces[i].m_lRow)] == 0) singles.push_back(i);
    std::stable_sort(singles.begin(), singles.end(),
                     [&pieces](size_t a, size_t b) { return pieces[a] < pieces[b]; });
    for (size_t index : singles) {
        const CLayout& box = pieces[index].m_pText->m_layout;
        const long row = pieces[index].m_lRow;
        size_t aligned = columns.size();
        for (long neighbour : {row - 1, row + 1}) {
            if (!rowBands.Close(row, neighbour) || band[static_cast<size_t>(neighbour)] == 0) continue;
            const long table = band[static_cast<size_t>(neighbour)];
            size_t over = columns.size(), count = 0;
            for (size_t k = 0; k < columns.size(); ++k) {
                if (columns[k].bands.front() != table || !(columns[k].OverlapWith(box) > 0)) continue;
                over = k;
                ++count;
            }
            if (count == 1 && columns[over].HasRow(neighbour) &&
                columns[over].MisfitWith(box) <= 0.2f * box.siz.sy) {
                aligned = over;
                break;
            }
        }
        size_t c = 0;
        if (aligned < columns.size()) {
            merged[into[aligned]].members.push_back(index);
            continue;
        }
        // A piece of no width reaches a column that ends where it stands,
        // so words stacked on one point share their column.
        const bool point = !(box.siz.sx > 0);
        while (c < merged.size() && !(box.pos.x < merged[c].spanRight || (point && box.pos.x <= merged[c].spanRight)))
            ++c;
        if (c == merged.size()) {
            c = 0;
            while (c < merged.size() && merged[c].spanLeft <= box.pos.x) ++c;
            Column column;
            column.spanLeft = box.pos.x;
            column.spanRight = Right(box);
            merged.insert(merged.begin() + static_cast<std::ptrdiff_t>(c), std::move(column));
            for (size_t& sheet : into)
                if (sheet >= c) ++sheet;
        }
        merged[c].members.push_back(index);
    }
    // A header right over a body of lone pieces (the one column of a
    // sheet's columns that went on to the next page) joins it as within a
    // table; a body here is a column of two rows at least.
    for (Column& column : merged) {
        column.rows.clear();
        for (size_t index : column.members) column.rows.push_back(pieces[index].m_lRow);
        std::sort(column.rows.begin(), column.rows.end());
        column.rows.erase(std::unique(column.rows.begin(), column.rows.end()), column.rows.end());
    }
    std::vector<size_t> sheetOrder(merged.size());
    for (size_t c = 0; c < merged.size(); ++c) sheetOrder[c] = c;
    JoinHeadersToBodies(merged, 0, sheetOrder, BodyNeeds{2, true});
    for (size_t c = 0; c < merged.size(); ++c) {
        for (size_t index : merged[c].members) pieces[index].m_lCol = static_cast<long>(c + 1);
        if (c == 0) table.m_vecColPos.push_back(merged[c].spanLeft);
        table.m_vecColPos.push_back(std::max(table.m_vecColPos.back(), merged[c].spanRight));
    }
}

// How many neighbouring positions go into one so that count fit in most.
long PerPosition(long count, long long most) {
    if (most < 1) most = 1;
    return count > most ? static_cast<long>((count + most - 1) / most) : 1;
}

// Every k-th of the edges, and the last: edges.size() - 1 positions become
// ceil(that / k).
std::vector<float> CoarserEdges(const std::vector<float>& edges, long k) {
    if (k <= 1 || edges.size() < 2) return edges;
    std::vector<float> out;
    const size_t last = edges.size() - 1;
    for (size_t e = 0; e < last; e += static_cast<size_t>(k)) out.push_back(edges[e]);
    out.push_back(edges[last]);
    return out;
}

// The lines of a piece as a cell writes them: its child lines, or the piece
// itself. Each becomes a line of the merged text, sharing its words.
void AppendPieceLines(const CTextLine& piece, CTextLineCopy& merged) {
    auto add = [&merged](const CTextLine& line) {
        CTextLineCopy* copy = new CTextLineCopy(CTextBase::emLine);
        copy->m_layout = line.m_layout;
        copy->m_lstTextWords = line.m_lstTextWords;
        merged.m_lstChildren.push_back(copy);
    };
    if (piece.m_lstChildren.empty()) {
        add(piece);
        return;
    }
    for (const CTextBase* child : piece.m_lstChildren)
        if (const CTextLine* line = dynamic_cast<const CTextLine*>(child)) add(*line);
}

CLayout UnionBox(const CLayout& a, const CLayout& b) {
    CLayout out = a;
    out.pos.x = std::min(a.pos.x, b.pos.x);
    out.pos.y = std::min(a.pos.y, b.pos.y);
    out.siz.sx = std::max(Right(a), Right(b)) - out.pos.x;
    out.siz.sy = std::max(Bottom(a), Bottom(b)) - out.pos.y;
    return out;
}

// A grid past the bounds is merged coarser: so many neighbouring columns
// (and rows, past a sheet's rows) become one, and the pieces that come to
// share a position become one text, a line per piece in reading order, so
// that every word stays. Rows are merged only past a sheet's rows; the
// bound of positions is met by merging columns, so that each row keeps its
// own lines.
void MergeCoarser(std::vector<CSortCell>& pieces, long& rows, long& columns, CTable& table, const GridBounds& bounds) {
    table.m_lWholeRows = rows;
    table.m_lWholeColumns = columns;
    const long rowsPer = PerPosition(rows, bounds.m_lRows);
    const long keptRows = (rows + rowsPer - 1) / rowsPer;
    const long long most =
        std::min<long long>(bounds.m_lColumns, keptRows > 0 ? bounds.m_llPositions / keptRows : bounds.m_llPositions);
    const long columnsPer = PerPosition(columns, most);
    if (rowsPer == 1 && columnsPer == 1) return;
    table.m_lRowsPerRow = rowsPer;
    table.m_lColumnsPerColumn = columnsPer;
    table.m_vecRowPos = CoarserEdges(table.m_vecRowPos, rowsPer);
    table.m_vecColPos = CoarserEdges(table.m_vecColPos, columnsPer);
    rows = keptRows;
    columns = (columns + columnsPer - 1) / columnsPer;
    // In reading order within each new position: by row, then column.
    std::vector<size_t> order(pieces.size());
    for (size_t k = 0; k < order.size(); ++k) order[k] = k;
    auto place = [&](const CSortCell& piece) {
        return std::make_pair((piece.m_lRow - 1) / rowsPer, (piece.m_lCol - 1) / columnsPer);
    };
    std::stable_sort(order.begin(), order.end(), [&](size_t a, size_t b) {
        const auto pa = place(pieces[a]), pb = place(pieces[b]);
        if (pa != pb) return pa < pb;
        if (pieces[a].m_lRow != pieces[b].m_lRow) return pieces[a].m_lRow < pieces[b].m_lRow;
        return pieces[a].m_lCol < pieces[b].m_lCol;
    });
    std::vector<CSortCell> merged;
    merged.reserve(pieces.size());
    for (size_t k = 0; k < order.size();) {
        size_t end = k + 1;
        while (end < order.size() && place(pieces[order[end]]) == place(pieces[order[k]])) ++end;
        CSortCell cell = pieces[order[k]];
        const auto at = place(cell);
        if (end - k > 1) {
            std::unique_ptr<CTextLineCopy> text(new CTextLineCopy(CTextBase::emLine));
            text->m_layout = cell.m_pText->m_layout;
            for (size_t m = k; m < end; ++m) {
                const CTextLine& piece = *pieces[order[m]].m_pText;
                AppendPieceLines(piece, *text);
                text->m_layout = UnionBox(text->m_layout, piece.m_layout);
            }
            cell.m_pText = text.get();
            cell.m_bCellLines = false;
            cell.m_iAlign = -1;
            table.m_vecMergedTexts.push_back(std::move(text));
        }
        cell.m_lRow = at.first + 1;
        cell.m_lCol = at.second + 1;
        merged.push_back(cell);
        k = end;
    }
    pieces.swap(merged);
    std::stable_sort(pieces.begin(), pieces.end());
}

}  // namespace

bool judgeIfUpDownLines(const CLayout& a, const CLayout& b) {
    const float overlap = std::min(Right(a), Right(b)) - std::max(a.pos.x, b.pos.x);
    const double need = 0.3 * static_cast<double>(std::min(a.siz.sx, b.siz.sx));
    return !(overlap < need);  // a NaN counts as standing above
}

namespace {

// The share of a piece's extent along one axis that lies in [low, high]. A
// piece of no extent there (a word drawn at 0 Tz, a line that layout left no
// height between close neighbours) lies wholly in or out by its position:
// it is a word of the page like any other.
float ShareInside(float pos, float size, float low, float high) {
    if (!(size > 0)) return pos >= low && pos <= high ? 1.0f : 0.0f;
    const float overlap = std::min(high, pos + size) - std::max(low, pos);
    return overlap > 0 ? overlap / size : 0.0f;
}

// The share of a piece inside an area, 0 for an area under a point wide.
float AreaShare(const CLayout& piece, const CLayout& area) {
    if (!(area.siz.sx >= 1) || !(area.siz.sy >= 1)) return 0;
    return ShareInside(piece.pos.x, piece.siz.sx, area.pos.x, Right(area)) *
           ShareInside(piece.pos.y, piece.siz.sy, area.pos.y, Bottom(area));
}

}  // namespace

namespace {

// A piece of a line: a copy of type 1 that lists the page's words without
// owning them, as high as the line; kept by the store.
const CTextLine* MakePiece(const std::vector<CTextBase*>& words, const CLayout& line, TableStore& store) {
    std::unique_ptr<CTextLineCopy> piece(new CTextLineCopy(CTextBase::emLine));
    for (CTextBase* word : words) piece->m_lstTextWords.push_back(word);
    const CLayout& firstBox = words.front()->m_layout;
    piece->m_layout.pos.x = firstBox.pos.x;
    piece->m_layout.pos.y = line.pos.y;
    piece->m_layout.siz.sx = Right(words.back()->m_layout) - firstBox.pos.x;
    piece->m_layout.siz.sy = line.siz.sy;
    const CTextLine* made = piece.get();
    store.m_vecTextLines.push_back(std::move(piece));
    return made;
}

bool IsSheetNumber(const CTextBase* node) {
    const CTextWord* word = dynamic_cast<const CTextWord*>(node);
    if (!word) return false;
    std::wstring text = word->m_text;
    return CXlsxTextHelper::isFloathString(text);
}

void LinesOfPiece(const CTextLine& piece, std::vector<const CTextLine*>& lines);

// The words of one table's rows by their left edges, with the rightmost
// right edge of those up to each: whether a word reaches over a gap.
class CWordReach {
public:
    void Add(const CLayout& box) {
        if (std::isfinite(box.pos.x) && std::isfinite(Right(box))) m_words.emplace_back(box.pos.x, Right(box));
    }
    void Finish() {
        std::sort(m_words.begin(), m_words.end());
        float most = -std::numeric_limits<float>::infinity();
        for (std::pair<float, float>& word : m_words) {
            most = std::max(most, word.second);
            word.second = most;
        }
    }
    // Some word starts before right and ends after left.
    bool Crosses(float right, float left) const {
        auto end = std::lower_bound(m_words.begin(), m_words.end(), std::make_pair(right, -std::numeric_limits<float>::infinity()));
        return end != m_words.begin() && std::prev(end)->second > left;
    }

private:
    std::vector<std::pair<float, float>> m_words;
};

// A sheet sets numbers right in their cells and text left, so a number and
// the text of the cell after it can stand closer than the word gap that cuts
// a line: "0.2 setosa", row after row. Where such a gap (a number ending
// within half a point of one edge, a word that is not one starting within
// half a point of another) comes back in three rows running, and no word of
// any row of the table reaches over it, it is the edge between two columns,
// and the pieces are cut there. A column is one of the whole table: a label
// column's "12 - 19 years" and "20 - 39 years" share such a gap, and a count
// column's "1862 (29.3%)" and "984 (15.5%)", but "Under 1 year" and
// "411 (6.5%)" reach over it, so the labels and the counts stay whole.
// Prose that holds a number before a word at one place now and then has
// lines between.
void CutAtColumnSeams(std::vector<CSortCell>& pieces, long rows, TableStore& store) {
    struct Seam {
        float right, left;  // the number's right edge, the next word's left
        size_t piece;
        const CTextBase* after;  // the first word after the seam
    };
    std::vector<Seam> seams;
    std::map<long, std::vector<size_t>> inRow;
    for (size_t i = 0; i < pieces.size(); ++i) {
        const std::list<CTextBase*>& words = pieces[i].m_pText->m_lstTextWords;
        if (words.size() < 2) continue;
        for (auto it = words.begin(); std::next(it) != words.end(); ++it) {
            const CTextBase* next = *std::next(it);
            if (!IsSheetNumber(*it) || IsSheetNumber(next)) continue;
            const float right = Right((*it)->m_layout), left = next->m_layout.pos.x;
            if (!(left > right) || !std::isfinite(right) || !std::isfinite(left)) continue;
            inRow[pieces[i].m_lRow].push_back(seams.size());
            seams.push_back({right, left, i, next});
        }
    }
    const float near = 0.5f;
    // Whether row holds a seam where seam k is.
    auto matches = [&](long row, const Seam& k) {
        auto found = inRow.find(row);
        if (found == inRow.end()) return false;
        for (size_t j : found->second)
            if (std::fabs(seams[j].right - k.right) <= near && std::fabs(seams[j].left - k.left) <= near) return true;
        return false;
    };
    // The words of each table's rows, to tell a gap of the table's own
    // columns from one its rows share by chance.
    const RowBands bands = BandsOfRows(pieces, rows);
    std::map<long, CWordReach> reach;
    for (const CSortCell& piece : pieces) {
        const long band = bands.band[static_cast<size_t>(piece.m_lRow)];
        if (band == 0) continue;
        std::vector<const CTextLine*> lines;
        LinesOfPiece(*piece.m_pText, lines);
        for (const CTextLine* line : lines)
            for (const CTextBase* word : line->m_lstTextWords) reach[band].Add(word->m_layout);
    }
    for (auto& table : reach) table.second.Finish();
    std::vector<std::vector<const CTextBase*>> startsOf(pieces.size());
    bool any = false;
    for (const Seam& seam : seams) {
        const long row = pieces[seam.piece].m_lRow;
        const bool up1 = matches(row - 1, seam), down1 = matches(row + 1, seam);
        if (!((up1 && down1) || (up1 && matches(row - 2, seam)) || (down1 && matches(row + 2, seam)))) continue;
        auto table = reach.find(bands.band[static_cast<size_t>(row)]);
        if (table != reach.end() && table->second.Crosses(seam.right + near, seam.left - near)) continue;
        startsOf[seam.piece].push_back(seam.after);
        any = true;
    }
    // The same holds for a word that starts, within half a point, where the
    // cells of a left-aligned column start in two other rows of its table,
    // the text before it starting where the cells of the column before
    // start: "Fidel Castro politician" over "Mohamed Ali" | "athlete" is a
    // name and a profession, however close the name ends to the
    // profession's column. A header centred over several columns starts
    // where none of them does, and stays whole. A cell starts where its
    // first word does (a ruled cell's piece is as wide as the cell).
    auto startOf = [](const CSortCell& piece) {
        const std::list<CTextBase*>& words = piece.m_pText->m_lstTextWords;
        return words.empty() ? piece.m_pText->m_layout.pos.x : words.front()->m_layout.pos.x;
    };
    std::map<long, std::vector<std::pair<float, long>>> cellStarts;  // by table: left edge, row
    for (const CSortCell& piece : pieces) {
        const long band = bands.band[static_cast<size_t>(piece.m_lRow)];
        if (band != 0 && std::isfinite(startOf(piece))) cellStarts[band].emplace_back(startOf(piece), piece.m_lRow);
    }
    for (auto& table : cellStarts) std::sort(table.second.begin(), table.second.end());
    auto startsInOtherRows = [&](long band, float x, long row) {
        const std::vector<std::pair<float, long>>& starts = cellStarts[band];
        long first = -1;
        for (auto it = std::lower_bound(starts.begin(), starts.end(), std::make_pair(x - near, std::numeric_limits<long>::min()));
             it != starts.end() && it->first <= x + near; ++it) {
            if (it->second == row) continue;
            if (first >= 0 && it->second != first) return true;
            first = it->second;
        }
        return false;
    };
    for (size_t i = 0; i < pieces.size(); ++i) {
        const std::list<CTextBase*>& words = pieces[i].m_pText->m_lstTextWords;
        const long row = pieces[i].m_lRow;
        const long band = bands.band[static_cast<size_t>(row)];
        if (words.size() < 2 || band == 0) continue;
        auto table = reach.find(band);
        const bool fromColumn = startsInOtherRows(band, startOf(pieces[i]), row);
        for (auto it = words.begin(); std::next(it) != words.end(); ++it) {
            const CTextBase* next = *std::next(it);
            const float right = Right((*it)->m_layout), left = next->m_layout.pos.x;
            if (!(left > right) || !std::isfinite(right) || !std::isfinite(left)) continue;
            if (std::find(startsOf[i].begin(), startsOf[i].end(), next) != startsOf[i].end()) continue;
            if (!fromColumn || !startsInOtherRows(band, left, row)) continue;
            if (table != reach.end() && table->second.Crosses(right + near, left - near)) continue;
            startsOf[i].push_back(next);
            any = true;
        }
    }
    if (!any) return;
    std::vector<CSortCell> result;
    result.reserve(pieces.size());
    for (size_t i = 0; i < pieces.size(); ++i) {
        if (startsOf[i].empty()) {
            result.push_back(pieces[i]);
            continue;
        }
        const CTextLine* line = pieces[i].m_pText;
        std::vector<CTextBase*> group;
        auto add = [&]() {
            CSortCell cell(MakePiece(group, line->m_layout, store));
            cell.m_lRow = pieces[i].m_lRow;
            cell.m_iSortKey = pieces[i].m_iSortKey;
            cell.m_iSingleInRow = 0;
            result.push_back(cell);
        };
        for (CTextBase* word : line->m_lstTextWords) {
            if (!group.empty() && std::find(startsOf[i].begin(), startsOf[i].end(), word) != startsOf[i].end()) {
                add();
                group.clear();
            }
            group.push_back(word);
        }
        add();
    }
    pieces.swap(result);
}

}  // namespace

bool ifExcelRectsIntersect(const CLayout& piece, const CLayout& area) { return AreaShare(piece, area) > 0.6f; }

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
            if (word->m_bClipStart ||
                word->m_layout.pos.x - prevRight > nsWordGap::kCellGap * static_cast<double>(word->m_font.m_size))
                groups.emplace_back();
            groups.back().push_back(*it);
            prevRight = Right(word->m_layout);
        }
    }
    if (groups.size() <= 1) {
        // An unsplit node is its own piece; it stays the page's.
        pieces.push_back(node);
    } else {
        for (const std::vector<CTextBase*>& group : groups) pieces.push_back(MakePiece(group, node->m_layout, store));
    }
    for (const CTextLine* piece : pieces) {
        bool placed = false;
        for (size_t a = 0; a < areas.size(); ++a) {
            if (!ifExcelRectsIntersect(piece->m_layout, areas[a].m_area)) continue;
            lists[a].emplace_back(piece);
            placed = true;
        }
        // A word that only partly lies in every area (one that runs off the
        // page's edge) is still a word of the page: it goes to the area it
        // overlaps most.
        if (!placed) {
            size_t best = areas.size();
            float bestShare = 0;
            for (size_t a = 0; a < areas.size(); ++a) {
                const float share = AreaShare(piece->m_layout, areas[a].m_area);
                if (share > bestShare) {
                    best = a;
                    bestShare = share;
                }
            }
            if (best < areas.size()) lists[best].emplace_back(piece);
        }
    }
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

namespace {

// The ruled cells by the square tiles of the page they cover, so that a
// piece finds the cell it stands in among a few.
class CCellTiles {
public:
    explicit CCellTiles(const std::vector<CLayout>& cells) : m_cells(cells) {
        for (size_t k = 0; k < cells.size(); ++k) {
            const CLayout& c = cells[k];
            if (!Finite(c) || !(c.siz.sx > 0) || !(c.siz.sy > 0)) continue;
            const long x0 = Tile(c.pos.x), x1 = Tile(Right(c)), y0 = Tile(c.pos.y), y1 = Tile(Bottom(c));
            // A cell over more tiles than a page has is not a cell of a page.
            if ((x1 - x0 + 1) * (y1 - y0 + 1) > kMostTiles) continue;
            for (long y = y0; y <= y1; ++y)
                for (long x = x0; x <= x1; ++x) m_tiles[Key(x, y)].push_back(k);
        }
    }
    // The first cell (in their order) that holds the point, or cells.size().
    size_t At(float x, float y) const {
        if (!std::isfinite(x) || !std::isfinite(y) || std::fabs(x) > kFar || std::fabs(y) > kFar) return m_cells.size();
        auto found = m_tiles.find(Key(Tile(x), Tile(y)));
        if (found == m_tiles.end()) return m_cells.size();
        for (size_t k : found->second) {
            const CLayout& c = m_cells[k];
            if (x > c.pos.x && x < Right(c) && y > c.pos.y && y < Bottom(c)) return k;
        }
        return m_cells.size();
    }

private:
    static constexpr float kTile = 32.0f;
    static constexpr float kFar = 1e7f;
    static constexpr long kMostTiles = 1L << 20;
    static bool Finite(const CLayout& c) {
        return std::fabs(c.pos.x) < kFar && std::fabs(c.pos.y) < kFar && std::fabs(Right(c)) < kFar &&
               std::fabs(Bottom(c)) < kFar;
    }
    static long Tile(float v) { return static_cast<long>(std::floor(v / kTile)); }
    static long long Key(long x, long y) { return (static_cast<long long>(x) << 32) ^ (y & 0xffffffffLL); }
    const std::vector<CLayout>& m_cells;
    std::map<long long, std::vector<size_t>> m_tiles;
};

// A line of a piece: its child lines, or the piece itself.
void LinesOfPiece(const CTextLine& piece, std::vector<const CTextLine*>& lines) {
    if (piece.m_lstChildren.empty()) {
        if (!piece.m_lstTextWords.empty()) lines.push_back(&piece);
        return;
    }
    for (const CTextBase* child : piece.m_lstChildren)
        if (const CTextLine* line = dynamic_cast<const CTextLine*>(child))
            if (!line->m_lstTextWords.empty()) lines.push_back(line);
}

// Two pieces of lines stand on one line of the cell when they overlap by
// more than half the lower one's height.
bool OnOneLine(const CLayout& a, const CLayout& b) {
    const float overlap = std::min(Bottom(a), Bottom(b)) - std::max(a.pos.y, b.pos.y);
    return overlap > 0.5f * std::min(a.siz.sy, b.siz.sy);
}

// The text of one ruled cell from the words in it, in lines
// by where the words stand (a line of the page may hold words set one over
// another in the cell): words on one line left to right, the lines top to
// bottom. Caller owns it.
std::unique_ptr<CTextLineCopy> CellText(std::vector<CTextBase*> words, const CLayout& cell) {
    std::stable_sort(words.begin(), words.end(), [](const CTextBase* a, const CTextBase* b) {
        return a->m_layout.pos.y + a->m_layout.siz.sy / 2 < b->m_layout.pos.y + b->m_layout.siz.sy / 2;
    });
    std::vector<std::vector<CTextBase*>> rows;
    std::vector<CLayout> boxes;
    for (CTextBase* word : words) {
        if (rows.empty() || !OnOneLine(boxes.back(), word->m_layout)) {
            rows.emplace_back();
            boxes.push_back(word->m_layout);
        }
        rows.back().push_back(word);
        boxes.back() = UnionBox(boxes.back(), word->m_layout);
    }
    std::unique_ptr<CTextLineCopy> text(new CTextLineCopy(CTextBase::emLine));
    text->m_layout = cell;
    for (size_t r = 0; r < rows.size(); ++r) {
        std::stable_sort(rows[r].begin(), rows[r].end(),
                         [](const CTextBase* a, const CTextBase* b) { return a->m_layout.pos.x < b->m_layout.pos.x; });
        CTextLineCopy* line = text.get();
        if (rows.size() > 1) {
            line = new CTextLineCopy(CTextBase::emLine);
            line->m_layout = boxes[r];
            text->m_lstChildren.push_back(line);
        }
        for (CTextBase* word : rows[r]) line->m_lstTextWords.push_back(word);
    }
    return text;
}

// Where the words stand in their ruled cell.
int AlignInCell(const std::vector<CTextBase*>& words, const CLayout& cell) {
    float left = Right(cell), right = cell.pos.x;
    for (const CTextBase* word : words) {
        left = std::min(left, word->m_layout.pos.x);
        right = std::max(right, Right(word->m_layout));
    }
    return CXlsxTextHelper::AlignmentIn(left, right, cell.pos.x, Right(cell));
}

}  // namespace

void JoinRuledCells(std::vector<CSortCell>& pieces, const std::vector<CLayout>& cells, TableStore& store) {
    if (cells.empty() || pieces.empty()) return;
    const CCellTiles tiles(cells);
    // Each word goes to the cell its middle stands in: a figure set right in
    // its cell and the text set left in the next can stand closer than a
    // word gap, one piece of the page's line across the rule.
    std::vector<std::vector<CTextBase*>> wordsIn(cells.size());
    std::vector<size_t> firstIn(cells.size(), pieces.size());  // the first piece with words in the cell
    std::vector<std::vector<std::vector<CTextBase*>>> restOf(pieces.size());  // words of no cell, by line
    std::vector<char> touched(pieces.size(), 0);
    bool any = false;
    for (size_t i = 0; i < pieces.size(); ++i) {
        std::vector<const CTextLine*> lines;
        LinesOfPiece(*pieces[i].m_pText, lines);
        for (const CTextLine* line : lines) {
            restOf[i].emplace_back();
            for (CTextBase* word : line->m_lstTextWords) {
                if (!dynamic_cast<const CTextWord*>(word)) continue;
                const CLayout& box = word->m_layout;
                const size_t k = tiles.At(box.pos.x + box.siz.sx / 2, box.pos.y + box.siz.sy / 2);
                if (k == cells.size()) {
                    restOf[i].back().push_back(word);
                    continue;
                }
                wordsIn[k].push_back(word);
                if (firstIn[k] == pieces.size()) firstIn[k] = i;
                touched[i] = 1;
                any = true;
            }
        }
    }
    if (!any) return;
    std::vector<std::vector<size_t>> cellsAt(pieces.size());
    for (size_t k = 0; k < cells.size(); ++k)
        if (firstIn[k] < pieces.size()) cellsAt[firstIn[k]].push_back(k);
    std::vector<CSortCell> result;
    result.reserve(pieces.size());
    for (size_t i = 0; i < pieces.size(); ++i) {
        if (!touched[i]) {
            result.push_back(pieces[i]);
            continue;
        }
        // What of the piece lies in no cell stays a piece of its own, line
        // by line; a cell's one piece stands where its first word stood.
        for (size_t l = 0; l < restOf[i].size(); ++l) {
            if (restOf[i][l].empty()) continue;
            CLayout line = restOf[i][l].front()->m_layout;
            for (const CTextBase* word : restOf[i][l]) line = UnionBox(line, word->m_layout);
            CSortCell rest(MakePiece(restOf[i][l], line, store));
            result.push_back(rest);
        }
        for (size_t k : cellsAt[i]) {
            std::unique_ptr<CTextLineCopy> text = CellText(wordsIn[k], cells[k]);
            CSortCell cell(text.get());
            cell.m_bCellLines = true;
            cell.m_iAlign = AlignInCell(wordsIn[k], cells[k]);
            result.push_back(cell);
            store.m_vecTextLines.push_back(std::move(text));
        }
    }
    pieces.swap(result);
}

void letsGetTableFormTextSort(std::vector<CSortCell>& pieces, CTable& table, TableStore* store,
                              const GridBounds& bounds) {
    if (pieces.empty()) return;
    // Stable sorts: pieces with equal edges keep their reading order, so the
    // same page always gives the same grid.
    std::stable_sort(pieces.begin(), pieces.end());
    const size_t n = pieces.size();
    // The members of the row being gathered, by their extents.
    std::unique_ptr<CExtentIndex> index;
    if (IndexablePieces(pieces)) {
        std::vector<float> lefts(n), rights(n);
        for (size_t k = 0; k < n; ++k) {
            lefts[k] = pieces[k].m_pText->m_layout.pos.x;
            rights[k] = Right(pieces[k].m_pText->m_layout);
        }
        index.reset(new CExtentIndex(lefts, rights));
    }
    // highestFrom[k]: the least top of the pieces from k on. The pieces go by
    // their bottoms, so once it lies too low for a row, so do all the rest:
    // a page of words stacked on one point is then a row per word at the
    // cost of one look each (a top that is not a number joins nothing).
    std::vector<float> highestFrom(n + 1, std::numeric_limits<float>::infinity());
    for (size_t k = n; k-- > 0;) {
        const float top = pieces[k].m_pText->m_layout.pos.y;
        highestFrom[k] = std::isnan(top) ? highestFrom[k + 1] : std::min(highestFrom[k + 1], top);
    }
    // next[k]: the first piece from k on that may still have no row; pieces
    // placed in a row are skipped by every later row.
    std::vector<size_t> next(n + 1);
    for (size_t k = 0; k <= n; ++k) next[k] = k;
    auto unplaced = [&next](size_t k) {
        size_t root = k;
        while (next[root] != root) root = next[root];
        while (next[k] != root) {
            const size_t up = next[k];
            next[k] = root;
            k = up;
        }
        return root;
    };
    long rows = 0;
    for (size_t i = 0; i < n; ++i) {
        CSortCell& first = pieces[i];
        if (first.m_lRow == 0) {
            std::vector<size_t> set{i};
            std::vector<const CSortCell*> members{&first};
            const CLayout& box = first.m_pText->m_layout;
            if (table.m_vecRowPos.empty()) table.m_vecRowPos.push_back(box.pos.y);
            table.m_vecRowPos.push_back(Bottom(box));
            first.m_lRow = ++rows;
            next[i] = i + 1;
            if (index) index->Set(i, true);
            for (size_t j = unplaced(i + 1); j < n; j = unplaced(j + 1)) {
                // No piece from here on starts high enough to join the row.
                if (!(Bottom(box) - highestFrom[j] > 0.1 * static_cast<double>(box.siz.sy))) break;
                CSortCell& other = pieces[j];
                const CLayout& candidate = other.m_pText->m_layout;
                const float reach = Bottom(box) - candidate.pos.y;
                if (!(reach > 0.1 * static_cast<double>(box.siz.sy))) continue;
                const bool over = index ? index->Find(candidate.pos.x, Right(candidate), [&](size_t member) {
                    return judgeIfUpDownLines(pieces[member].m_pText->m_layout, candidate);
                }) : HaveUpDownLineInSet(members, other);
                if (over) continue;
                other.m_lRow = rows;
                first.m_iSingleInRow = 0;
                other.m_iSingleInRow = 0;
                set.push_back(j);
                members.push_back(&other);
                next[j] = j + 1;
                if (index) index->Set(j, true);
            }
            if (index)
                for (size_t member : set) index->Set(member, false);
        }
        first.m_iSortKey = 1;
    }

    if (store) CutAtColumnSeams(pieces, rows, *store);
    AssignColumns(pieces, rows, table);
    // Shown cells in the order of their right edges, as the grid's cells
    // always were numbered.
    std::stable_sort(pieces.begin(), pieces.end());
    long columns = static_cast<long>(table.m_vecColPos.size()) - 1;
    MergeCoarser(pieces, rows, columns, table, bounds);

    table.m_vecGrid.assign(static_cast<size_t>(rows),
                           CGridRow(static_cast<size_t>(columns), static_cast<size_t>(columns)));
    // Set in grid order, each row's cells by column; of two pieces at one
    // position the later in the shown order stays, as in a dense grid.
    std::vector<std::pair<std::pair<long, long>, long>> places;
    places.reserve(pieces.size());
    for (const CSortCell& piece : pieces) {
        std::unique_ptr<CShowCell> cell(new CShowCell);
        cell->m_pText = piece.m_pText;
        cell->m_bCellLines = piece.m_bCellLines;
        cell->m_iAlign = piece.m_iAlign;
        cell->m_startNum.m_lRow = cell->m_endNum.m_lRow = piece.m_lRow;
        cell->m_startNum.m_lCol = cell->m_endNum.m_lCol = piece.m_lCol;
        table.m_vecShowCells.push_back(std::move(cell));
        places.push_back({{piece.m_lRow, piece.m_lCol}, static_cast<long>(table.m_vecShowCells.size())});
    }
    std::sort(places.begin(), places.end());
    for (const auto& place : places)
        table.m_vecGrid[static_cast<size_t>(place.first.first - 1)].Set(static_cast<size_t>(place.first.second - 1),
                                                                         CExcelCell{place.second, false});
}

void letsGetTablesFromTableBaseTextLayout(const CTextPage& page, const std::vector<TableGetAttr>& areas,
                                          std::vector<CTable*>& tables, TableStore& store, const GridBounds& bounds) {
    std::vector<std::vector<CSortCell>> lists(areas.size());
    letsSortTextBaseRectLayout(page, areas, lists, store);
    for (std::vector<CSortCell>& list : lists) {
        JoinRuledCells(list, page.m_vecRuledCells, store);
        std::unique_ptr<CTable> table(new CTable);
        letsGetTableFormTextSort(list, *table, &store, bounds);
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
        for (const CGridRow& row : t->m_vecGrid) {
            out.m_vecRowPos.push_back(out.m_vecRowPos.empty() ? 0.0f
                                                              : static_cast<float>(out.m_vecRowPos.back() + 8.38));
            // The table's own positions keep what they hold; the columns it
            // lacks are fillers.
            CGridRow stackedRow(width, std::min(row.plain(), width));
            for (const auto& cell : row.Cells())
                stackedRow.Set(cell.first, CExcelCell{cell.second.m_lShowIndex == -1 ? -1 : cell.second.m_lShowIndex + copied,
                                                      cell.second.m_bCovered});
            out.m_vecGrid.push_back(std::move(stackedRow));
        }
        if (n + 1 < tables.size() && !out.m_vecRowPos.empty()) {
            out.m_vecRowPos.push_back(static_cast<float>(out.m_vecRowPos.back() + 8.38));
            out.m_vecGrid.emplace_back(width, 0);
        }
        copied += static_cast<long>(t->m_vecShowCells.size());
    }
}

}  // namespace XlsxGenerator
