/*
 * Covers the engine calls that serve a preview: recognizing a page, finding its tables, and
 * editing a grid the user drew. RecognizePage returns a page without tables, and RecognizeTable
 * either makes a page or adds grids to one passed in. Pages from both belong to the caller, so the
 * tests hold them in a guard that clears the grids first. The last test lends a grid to a full
 * Read and checks that it comes back unchanged.
 */
#include <gtest/gtest.h>

#include <memory>

#include "EngineTestSupport.h"
#include "PdfLib/Engine/MuInterface.h"
#include "PdfLib/Tables/TableFilter.h"

using namespace nsPDFData;

namespace {

std::wstring RuledTable() { return EngineFixture("../tables/ruled-3x3.pdf"); }

// Grids detected on a page record its lines: they go before the page.
struct PreviewPage {
    CTextPage* page = nullptr;
    explicit PreviewPage(CTextPage* p) : page(p) {}
    ~PreviewPage() {
        // A failed recognition gives null, and the guard still runs when the assertion after it
        // leaves the test.
        if (!page) return;
        DeleteTableGrids(page);
        delete page;
    }
};

}  // namespace

TEST(MuInterfacePreviewTest, PreviewPageIsAtThePdfsOwnScaleWithoutTables) {
    CMuInterface engine(false);
    ASSERT_EQ(engine.Open(RuledTable(), "", ""), 1);
    PreviewPage preview(engine.RecognizePage(1));
    ASSERT_NE(preview.page, nullptr);
    EXPECT_NE(preview.page, engine.getTextPage());  // the caller's, not the instance's
    EXPECT_EQ(preview.page->m_pageNum, 1);
    EXPECT_FLOAT_EQ(preview.page->m_layout.siz.sx, 612);
    EXPECT_FLOAT_EQ(preview.page->m_layout.siz.sy, 792);
    EXPECT_FALSE(preview.page->m_vecGraphics.empty());
    EXPECT_TRUE(preview.page->m_vecTableGrids.empty());
    // Words in points: every word lies on the page.
    const auto words = FlowWords(*preview.page);
    ASSERT_FALSE(words.empty());
    for (const CTextWord* w : words) {
        EXPECT_GE(w->m_layout.pos.x, 0);
        EXPECT_LE(w->m_layout.pos.x + w->m_layout.siz.sx, 612);
        EXPECT_LE(w->m_layout.pos.y + w->m_layout.siz.sy, 792);
    }
}

TEST(MuInterfacePreviewTest, TablesOnACachedPageNeedNoDocumentAndLinesAreExtractedOnce) {
    CMuInterface engine(false);
    ASSERT_EQ(engine.Open(RuledTable(), "", ""), 1);
    // With no page passed in, the call reads one from the open document and detects its tables in
    // one go.
    PreviewPage preview(engine.RecognizeTable(1, nullptr));
    ASSERT_NE(preview.page, nullptr);
    ASSERT_EQ(preview.page->m_vecTableGrids.size(), 1u);
    CGrid* grid = preview.page->m_vecTableGrids.front();
    EXPECT_EQ(grid->m_pageNum, 1);
    ASSERT_NE(grid->m_pLogicTable, nullptr);
    // Three rows have four boundaries, counting both outer edges; the same holds for columns.
    EXPECT_EQ(grid->m_pLogicTable->m_vecRowPos.size(), 4u);
    EXPECT_EQ(grid->m_pLogicTable->m_vecColPos.size(), 4u);
    // Copies the list of pointers. Finding the same pointers in the same order later shows that
    // the lines were reused and not extracted again.
    const std::list<CLineObject*> hori = preview.page->m_lstHoriLines;

    // Without this, the grid from the first call could pass for one found by the second.
    DeleteTableGrids(preview.page);
    engine.Close();  // a cached page must not need the file
    EXPECT_EQ(engine.RecognizeTable(1, preview.page), preview.page);
    EXPECT_EQ(preview.page->m_vecTableGrids.size(), 1u);
    EXPECT_EQ(preview.page->m_lstHoriLines, hori);
}

TEST(MuInterfacePreviewTest, UnreadablePageGivesNothingAndTheInstanceStaysUsable) {
    CMuInterface engine(false);
    ASSERT_EQ(engine.Open(RuledTable(), "", ""), 1);
    // The file has one page and numbering starts at 1, so 2 lies past the end and 0 before the
    // start.
    EXPECT_EQ(engine.RecognizePage(2), nullptr);
    EXPECT_EQ(engine.RecognizeTable(0, nullptr), nullptr);
    PreviewPage again(engine.RecognizePage(1));
    EXPECT_NE(again.page, nullptr);
    CMuInterface closed(false);
    EXPECT_EQ(closed.RecognizePage(1), nullptr);
}

TEST(MuInterfacePreviewTest, GridServicesDrawEditAndRebuildAUserGrid) {
    CMuInterface engine(false);
    ASSERT_EQ(engine.Open(RuledTable(), "", ""), 1);
    PreviewPage preview(engine.RecognizePage(1));
    ASSERT_NE(preview.page, nullptr);
    // Declared after preview, so the grid is destroyed before the page whose lines it may record.
    std::unique_ptr<CGrid, void (*)(CGrid*)> grid(CMuInterface::AllocGrid(), CMuInterface::DeleteGrid);
    EXPECT_EQ(grid->m_pageNum, -1);
    EXPECT_EQ(grid->m_gridType, 1);
    EXPECT_EQ(grid->m_pLogicTable, nullptr);

    // Detection runs here just to borrow the table's rectangle for the user's grid; the detected
    // grids are then deleted.
    engine.RecognizeTable(1, preview.page);
    ASSERT_EQ(preview.page->m_vecTableGrids.size(), 1u);
    grid->m_layout = preview.page->m_vecTableGrids.front()->m_layout;
    DeleteTableGrids(preview.page);
    engine.RecognizeTableArea(preview.page, grid.get());
    ASSERT_NE(grid->m_pLogicTable, nullptr);
    // A copy, because removing a row and rebuilding change the table's own positions.
    const std::vector<float> rows = grid->m_pLogicTable->m_vecRowPos;
    ASSERT_EQ(rows.size(), 4u);
    // A point 5 in from the left and 1 past the second boundary still snaps to that boundary,
    // index 1.
    const int boundary = CMuInterface::GetHorilizeRowPos(grid.get(), grid->m_layout.pos.x + 5, rows[1] + 1);
    ASSERT_EQ(boundary, 1);
    CMuInterface::RemoveRow(grid.get(), boundary);
    CLogicTable* table = engine.RebuildTableArea(preview.page, grid.get());
    ASSERT_NE(table, nullptr);
    EXPECT_EQ(table->m_vecRowPos.size(), 3u);
    // Boundaries 0, 1, 2, 3 lose number 1, so the old number 2 moves up to index 1.
    EXPECT_FLOAT_EQ(table->m_vecRowPos[1], rows[2]);
}

TEST(MuInterfacePreviewTest, ConvertingWithALentUserGridLeavesTheGridUnchanged) {
    CMuInterface engine(false);
    ASSERT_EQ(engine.Open(RuledTable(), "", ""), 1);
    PreviewPage preview(engine.RecognizeTable(1, nullptr));
    ASSERT_NE(preview.page, nullptr);
    ASSERT_EQ(preview.page->m_vecTableGrids.size(), 1u);
    CGrid* grid = preview.page->m_vecTableGrids.front();
    // Flattens the grid's rectangle and those of its table lines into plain numbers, so a change
    // to any of them shows up even if the line objects stay the same.
    auto snapshot = [](const CGrid* g) {
        std::vector<float> v{g->m_layout.pos.x, g->m_layout.pos.y, g->m_layout.siz.sx, g->m_layout.siz.sy};
        for (const auto* lines : {&g->m_lstHoriLines, &g->m_lstVertLines})
            for (const CLineObject* l : *lines) {
                const CLayout& r = l->m_tableLine.m_layout;
                v.insert(v.end(), {r.pos.x, r.pos.y, r.siz.sx, r.siz.sy});
            }
        return v;
    };
    const std::vector<float> before = snapshot(grid);
    const CLogicTable* table = grid->m_pLogicTable;
    const size_t recorded = grid->m_lstRealHoriLines.size();
    engine.setCustomizedTable(true);
    engine.ClearGrids();
    // The grid is lent: the preview page still owns it.
    engine.AddGrid(grid);
    CTextPage* read = engine.Read(1, true);
    ASSERT_NE(read, nullptr);
    for (const CGrid* built : read->m_vecTableGrids) EXPECT_NE(built, grid);  // the conversion works on copies
    // The preview is destroyed before the engine, so the engine must drop its pointer to the grid
    // while the grid still exists.
    engine.ClearGrids();
    engine.Close();
    EXPECT_EQ(snapshot(grid), before);
    // Compares the pointer, so a table rebuilt with equal content would fail too.
    EXPECT_EQ(grid->m_pLogicTable, table);
    EXPECT_EQ(grid->m_lstRealHoriLines.size(), recorded);
}
