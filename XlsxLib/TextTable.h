#pragma once
// Tables rebuilt from where the text stands on a page: the page's text is
// cut into pieces at wide word gaps, the pieces are gathered into rows by
// vertical overlap and into columns by horizontal reach, and each piece
// becomes the text of one cell. No cell spans rows or columns.

#include <cstddef>
#include <memory>
#include <utility>
#include <vector>

#include "Common/BaseData.h"

namespace nsPDFData {

// One text piece waiting for its row and column.
struct CSortCell {
    explicit CSortCell(const CTextLine* text) : m_pText(text) {}
    bool operator<(const CSortCell& other) const;

    const CTextLine* m_pText;  // not owned
    long m_lRow = 0;           // 1-based; 0 until placed
    long m_lCol = 0;
    int m_iSortKey = 0;        // 0 orders by bottom edge, else by right edge
    int m_iSingleInRow = 1;    // 1 while alone in its row
    // The text of one ruled cell: each of its lines starts a line of the
    // cell's value.
    bool m_bCellLines = false;
    // How its text stands in the ruled cell: 0 left, 1 centred, 2 right;
    // -1 where no rule tells.
    int m_iAlign = -1;
};

struct CCellNum {
    long m_lRow = 0;
    long m_lCol = 0;
};

// One grid position: the 1-based index of its shown cell, -1 for no text,
// -2 for a filler of a stacked table.
struct CExcelCell {
    long m_lShowIndex = -1;
    bool m_bCovered = false;
};

struct CShowCell {
    const CTextLine* m_pText = nullptr;  // not owned
    CCellNum m_startNum;
    CCellNum m_endNum;
    bool m_bCellLines = false;  // as in CSortCell
    int m_iAlign = -1;
};

// One row of a grid, kept sparse: a page of scattered labels makes
// thousands of rows and columns with a word in few of their crossings, and
// a dense grid of it would take gigabytes. Of its size() positions, those
// before plain() that were not set hold no text (-1); later ones are fillers
// (-2).
class CGridRow {
public:
    CGridRow() = default;
    CGridRow(size_t width, size_t plain) : m_width(width), m_plain(plain < width ? plain : width) {}

    size_t size() const { return m_width; }
    size_t plain() const { return m_plain; }
    CExcelCell operator[](size_t column) const;
    // Sets a position within the row; cheapest in column order.
    void Set(size_t column, const CExcelCell& cell);
    // The positions set, by column.
    const std::vector<std::pair<size_t, CExcelCell>>& Cells() const { return m_cells; }

    // Every position in turn, set or not.
    class const_iterator {
    public:
        const_iterator(const CGridRow* row, size_t column) : m_row(row), m_column(column) {}
        CExcelCell operator*() const { return (*m_row)[m_column]; }
        const_iterator& operator++() {
            ++m_column;
            return *this;
        }
        bool operator!=(const const_iterator& other) const { return m_column != other.m_column; }

    private:
        const CGridRow* m_row;
        size_t m_column;
    };
    const_iterator begin() const { return const_iterator(this, 0); }
    const_iterator end() const { return const_iterator(this, m_width); }

private:
    size_t m_width = 0;
    size_t m_plain = 0;
    std::vector<std::pair<size_t, CExcelCell>> m_cells;
};

class CTable {
public:
    std::vector<float> m_vecRowPos;
    std::vector<float> m_vecColPos;
    std::vector<std::unique_ptr<CShowCell>> m_vecShowCells;
    std::vector<CGridRow> m_vecGrid;
    // The text of positions that merging coarser gave several pieces: one
    // line per piece, sharing the pieces' words. Owns.
    std::vector<std::unique_ptr<CTextLineCopy>> m_vecMergedTexts;
    // What the grid of the page's text positions would have been, and how
    // many of its neighbouring columns and rows each position of this grid
    // takes: 1 and 1 unless that grid was larger than a sheet takes.
    long m_lWholeRows = 0;
    long m_lWholeColumns = 0;
    long m_lColumnsPerColumn = 1;
    long m_lRowsPerRow = 1;
};

// The most a grid built from one page's text positions may take: a sheet's
// columns and rows, and positions enough for any page of tables (the
// writers write every position of a page's grid out, so their time grows
// with it). A grid past any of them is merged coarser: every so many
// neighbouring columns (and rows, past a sheet's rows) become one, their
// pieces sharing a cell, so that no word is left out.
struct GridBounds {
    long m_lColumns = 16384;
    long m_lRows = 1048576;
    long long m_llPositions = 4L * 1024 * 1024;
};

// An area of a page whose text becomes one table.
struct TableGetAttr {
    CLayout m_area;
};

}  // namespace nsPDFData

namespace XlsxGenerator {

// Owns what rebuilding makes: the tables and the line pieces split off the
// page's lines. A piece lists the page's words without owning them.
struct TableStore {
    std::vector<std::unique_ptr<nsPDFData::CTable>> m_vecTables;
    std::vector<std::unique_ptr<nsPDFData::CTextLineCopy>> m_vecTextLines;
    void Clear() {
        m_vecTables.clear();
        m_vecTextLines.clear();
    }
};

// True when the two rectangles overlap horizontally by at least 0.3 of the
// narrower one: one stands above the other.
bool judgeIfUpDownLines(const nsPDFData::CLayout& a, const nsPDFData::CLayout& b);
// More than 60 % of the piece lies in the area.
bool ifExcelRectsIntersect(const nsPDFData::CLayout& piece, const nsPDFData::CLayout& area);
// Cuts a text node into pieces where a word starts more than 0.8 of its size
// after the previous one, or where the clip of the text before it ends, and
// files each under every area it lies in.
void sortTextLineBaseRectLayout(const nsPDFData::CTextLine* node, const std::vector<nsPDFData::TableGetAttr>& areas,
                                std::vector<std::vector<nsPDFData::CSortCell>>& lists, TableStore& store);
void letsSortTextBaseRectLayout(const nsPDFData::CTextPage& page, const std::vector<nsPDFData::TableGetAttr>& areas,
                                std::vector<std::vector<nsPDFData::CSortCell>>& lists, TableStore& store);
// The pieces that stand in one of the ruled cells (their middle inside it)
// become one piece: the cell's lines, each of the words on one line of the
// cell in order, as high and wide as the cell, so that the cells of one
// grid row make one row and those of one ruled column one column. The
// store keeps the joined pieces.
void JoinRuledCells(std::vector<nsPDFData::CSortCell>& pieces, const std::vector<nsPDFData::CLayout>& cells,
                    TableStore& store);
// Rows, then columns, then the grid and its shown cells. Given a store,
// pieces are first cut where a column's numbers meet the next column's text
// closer than a word gap; the store keeps the cut pieces.
// A grid past bounds is merged coarser (the table says by how much).
void letsGetTableFormTextSort(std::vector<nsPDFData::CSortCell>& pieces, nsPDFData::CTable& table,
                              TableStore* store = nullptr, const nsPDFData::GridBounds& bounds = {});
// One table per area, kept by the store; pointers appended to tables.
void letsGetTablesFromTableBaseTextLayout(const nsPDFData::CTextPage& page,
                                          const std::vector<nsPDFData::TableGetAttr>& areas,
                                          std::vector<nsPDFData::CTable*>& tables, TableStore& store,
                                          const nsPDFData::GridBounds& bounds = {});
// Stacks the tables one under another, a blank row between them.
void letsCombineTablesToOneTable(const std::vector<nsPDFData::CTable*>& tables, nsPDFData::CTable& out);

}  // namespace XlsxGenerator
