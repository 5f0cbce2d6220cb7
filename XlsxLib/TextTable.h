#pragma once
// Tables rebuilt from where the text stands on a page: the page's text is
// cut into pieces at wide word gaps, the pieces are gathered into rows by
// vertical overlap and into columns by horizontal reach, and each piece
// becomes the text of one cell. No cell spans rows or columns.

#include <memory>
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
};

class CTable {
public:
    std::vector<float> m_vecRowPos;
    std::vector<float> m_vecColPos;
    std::vector<std::unique_ptr<CShowCell>> m_vecShowCells;
    std::vector<std::vector<CExcelCell>> m_vecGrid;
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
// after the previous one, and files each under every area it lies in.
void sortTextLineBaseRectLayout(const nsPDFData::CTextLine* node, const std::vector<nsPDFData::TableGetAttr>& areas,
                                std::vector<std::vector<nsPDFData::CSortCell>>& lists, TableStore& store);
void letsSortTextBaseRectLayout(const nsPDFData::CTextPage& page, const std::vector<nsPDFData::TableGetAttr>& areas,
                                std::vector<std::vector<nsPDFData::CSortCell>>& lists, TableStore& store);
// Rows, then columns, then the grid and its shown cells. Given a store,
// pieces are first cut where a column's numbers meet the next column's text
// closer than a word gap; the store keeps the cut pieces.
void letsGetTableFormTextSort(std::vector<nsPDFData::CSortCell>& pieces, nsPDFData::CTable& table,
                              TableStore* store = nullptr);
// One table per area, kept by the store; pointers appended to tables.
void letsGetTablesFromTableBaseTextLayout(const nsPDFData::CTextPage& page,
                                          const std::vector<nsPDFData::TableGetAttr>& areas,
                                          std::vector<nsPDFData::CTable*>& tables, TableStore& store);
// Stacks the tables one under another, a blank row between them.
void letsCombineTablesToOneTable(const std::vector<nsPDFData::CTable*>& tables, nsPDFData::CTable& out);

}  // namespace XlsxGenerator
