/*
 * Writes the grids into one string in list order, so a test takes it before and after an action
 * and compares the two. Objects are identified by their addresses: the text is comparable only
 * within one run, and an equal copy put in place of a grid or line counts as a change. Coordinates
 * keep the stream's default six significant digits, so a smaller shift does not show.
 */
#pragma once
// A printable picture of a list of grids: every grid's place, kind, area,
// own lines, recorded lines, borders and table, so that a test can tell
// whether anything of them changed.

#include <list>
#include <sstream>
#include <string>

#include "Common/BaseData.h"

inline std::string GridSnapshot(const std::list<nsPDFData::CGrid*>& grids) {
    std::ostringstream out;
    auto rect = [&out](const nsPDFData::CLayout& r) {
        out << '(' << r.pos.x << ',' << r.pos.y << ',' << r.siz.sx << ',' << r.siz.sy << ')';
    };
    for (const nsPDFData::CGrid* g : grids) {
        out << "grid " << static_cast<const void*>(g) << " page " << g->m_pageNum << " type " << g->m_gridType;
        rect(g->m_layout);
        for (const auto* lines : {&g->m_lstHoriLines, &g->m_lstVertLines}) {
            out << "\n lines";
            for (const nsPDFData::CLineObject* l : *lines) {
                out << ' ' << static_cast<const void*>(l);
                rect(l->m_tableLine.m_layout);
            }
        }
        // Recorded lines add only their addresses and order, no rectangles.
        for (const auto* lines : {&g->m_lstRealHoriLines, &g->m_lstRealVertLines}) {
            out << "\n recorded";
            for (const nsPDFData::CLineObject* l : *lines) out << ' ' << static_cast<const void*>(l);
        }
        out << "\n borders " << g->m_pLeftLine << ' ' << g->m_pTopLine << ' ' << g->m_pRightLine << ' '
            << g->m_pBottomLine;
        // A grid without a table is allowed and leaves this part out, while null grids, lines or
        // cells in the lists would be dereferenced.
        if (const nsPDFData::CLogicTable* t = g->m_pLogicTable) {
            out << "\n table " << static_cast<const void*>(t) << " rows";
            for (float y : t->m_vecRowPos) out << ' ' << y;
            out << " cols";
            for (float x : t->m_vecColPos) out << ' ' << x;
            for (const nsPDFData::CLogicUnitCell* c : t->m_vecCells)
                out << " [" << c->m_firstRow << ',' << c->m_firstCol << '-' << c->m_lastRow << ',' << c->m_lastCol
                    << ']';
        }
        out << '\n';
    }
    return out.str();
}
