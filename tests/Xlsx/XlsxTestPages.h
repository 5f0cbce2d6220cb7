#pragma once
// Pages built in code for the spreadsheet writers' tests.

#include <initializer_list>
#include <string>
#include <vector>

#include "Common/BaseData.h"
#include "tests/Support/PageBuilders.h"

namespace xlsxtest {

// A line of one-word-per-text words starting at x, 20 pt apart horizontally.
inline nsPDFData::CTextLine* TextLine(std::initializer_list<const wchar_t*> words, float x = 72, float y = 100) {
    auto* line = new nsPDFData::CTextLine(nsPDFData::CTextBase::emLine);
    for (const wchar_t* text : words) {
        nsPDFData::CTextWord* word = filtertest::MeasuredWord(text, x, y);
        x += word->m_layout.siz.sx + 20;
        line->m_lstTextWords.push_back(word);
    }
    line->m_layout = filtertest::Rect(72, y, x - 72, 12);
    return line;
}

inline nsPDFData::CTextLine* Block(std::initializer_list<nsPDFData::CTextLine*> children) {
    return filtertest::Node(nsPDFData::CTextBase::emBlock, children);
}

// Adds a flow holding one block to the page.
inline void AddFlow(nsPDFData::CTextPage& page, nsPDFData::CTextLine* block) {
    page.m_lstTexts.push_back(filtertest::Node(nsPDFData::CTextBase::emFlow, {block}));
}

// A cell over rows firstRow..lastRow and columns firstCol..lastCol (from 1)
// holding one line per text, or no content for an empty list.
inline nsPDFData::CLogicUnitCell* Cell(int firstRow, int firstCol, int lastRow, int lastCol,
                                       std::initializer_list<const wchar_t*> lines) {
    auto* cell = new nsPDFData::CLogicUnitCell;
    cell->m_firstRow = firstRow;
    cell->m_firstCol = firstCol;
    cell->m_lastRow = lastRow;
    cell->m_lastCol = lastCol;
    if (lines.size() > 0) {
        auto* block = new nsPDFData::CTextLine(nsPDFData::CTextBase::emBlock);
        for (const wchar_t* text : lines) block->m_lstChildren.push_back(TextLine({text}, 100));
        cell->m_pContent = block;
    }
    return cell;
}

inline nsPDFData::CLogicTable* Table(const std::vector<float>& rows, const std::vector<float>& cols,
                                     std::initializer_list<nsPDFData::CLogicUnitCell*> cells) {
    auto* table = new nsPDFData::CLogicTable(rows, cols);
    for (nsPDFData::CLogicUnitCell* cell : cells) table->m_vecCells.push_back(cell);
    return table;
}

inline size_t Count(const std::wstring& text, const std::wstring& part) {
    size_t n = 0;
    for (size_t at = text.find(part); at != std::wstring::npos; at = text.find(part, at + 1)) ++n;
    return n;
}

}  // namespace xlsxtest
