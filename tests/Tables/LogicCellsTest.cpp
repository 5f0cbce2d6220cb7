/*
 * Tests how a lattice of row and column positions is divided into logic cells. The positions give
 * the base cells, and the ruling lines decide which neighbours stay apart: where a line is
 * missing, the cells become one. When content is asked for, the words of the page's text are also
 * shared out among the cells.
 */
#include <gtest/gtest.h>

#include <memory>

#include "PdfLib/Tables/LogicCells.h"
#include "PdfLib/Tables/TableLines.h"
#include "TableTestSupport.h"

using namespace tabletest;
using nsPDFData::CLogicUnitCell;

namespace {

// The inputs of DivideLogicCells, built by hand without a page. Texts put into the list are freed
// here.
struct Lattice {
    CGrid grid;
    std::unique_ptr<CLogicTable> table;
    std::list<CTextBase*> texts;
    std::vector<CGraphicsLine*> rects;
    std::vector<CColor> colours;
    // Takes columns first, whereas CLogicTable wants the rows first.
    Lattice(const std::vector<float>& cols, const std::vector<float>& rows) : table(new CLogicTable(rows, cols)) {}
    ~Lattice() {
        for (auto* t : texts) delete t;
    }
    void H(float x, float y, float w) { grid.m_lstHoriLines.push_back(CreateFakeLineObject(x, y, w, 1)); }
    void V(float x, float y, float h) { grid.m_lstVertLines.push_back(CreateFakeLineObject(x, y, 1, h)); }
    // With false, cells are formed but text is not handed to them.
    void Run(bool withContent) {
        DivideLogicCells(table.get(), texts, &grid, nullptr, rects, nullptr, colours, 0, 0, withContent);
    }
};

}  // namespace

TEST(LogicCellsTest, RowLineMissingOverOneColumnMergesItsCells) {
    Lattice l({100, 200, 300}, {100, 150, 200});
    l.H(100, 100, 200);
    l.H(100, 200, 200);
    l.H(100, 150, 100);  // only over the left column
    l.V(100, 100, 100);
    l.V(200, 100, 100);
    l.V(300, 100, 100);
    l.Run(false);
    ASSERT_EQ(l.table->m_vecCells.size(), 3u);
    // No line at 150 runs between 200 and 300, so the right cell reaches down to row 2. That
    // leaves three cells out of four.
    CLogicUnitCell* right = CellAt(l.table.get(), 1, 2);
    EXPECT_EQ(right->m_lastRow, 2);
    EXPECT_EQ(CellAt(l.table.get(), 2, 1)->m_firstRow, 2);
}

TEST(LogicCellsTest, TextCrossingAColumnLineIsSplitBetweenTheCells) {
    Lattice m({100, 200, 300}, {100, 130});
    m.H(100, 100, 200);
    m.H(100, 130, 200);
    m.V(100, 100, 30);
    m.V(200, 100, 30);
    m.V(300, 100, 30);
    // One text line from 150 to 235 that crosses the column line at 200. The division goes by
    // word: "left" ends at 180 and "right" starts at 205.
    CTextLine* flow = Flow({Word(L"left", 150, 110, 30), Word(L"right", 205, 110, 30)});
    m.texts.push_back(new nsPDFData::CTextLineCopy(flow));
    m.Run(true);
    ASSERT_EQ(m.table->m_vecCells.size(), 2u);
    EXPECT_EQ(ContentText(CellAt(m.table.get(), 1, 1)->m_pContent), L"left");
    EXPECT_EQ(ContentText(CellAt(m.table.get(), 1, 2)->m_pContent), L"right");
    // The cells own the words now; the page line lets go of them.
    static_cast<CTextLine*>(static_cast<CTextLine*>(flow->m_lstChildren.front())->m_lstChildren.front())
        ->m_lstTextWords.clear();
    delete flow;
}

TEST(LogicCellsTest, BaseCellOutsideTheLatticeIsRefused) {
    Lattice l({100, 200}, {100, 130});
    // Marks which base cells are already taken; its size has to match the lattice of one row and
    // one column. Cells beyond the lattice, and a map that is too small for a valid cell, must
    // both return without adding anything.
    std::vector<std::vector<bool> > covered(1, std::vector<bool>(1, false));
    DivideLogicCellFromBaseCell(l.table.get(), covered, 2, 1, l.texts, &l.grid, l.rects, nullptr, l.colours, 0, 0,
                                false);
    DivideLogicCellFromBaseCell(l.table.get(), covered, 1, 5, l.texts, &l.grid, l.rects, nullptr, l.colours, 0, 0,
                                false);
    std::vector<std::vector<bool> > tooSmall;
    DivideLogicCellFromBaseCell(l.table.get(), tooSmall, 1, 1, l.texts, &l.grid, l.rects, nullptr, l.colours, 0, 0,
                                false);
    EXPECT_TRUE(l.table->m_vecCells.empty());
}
