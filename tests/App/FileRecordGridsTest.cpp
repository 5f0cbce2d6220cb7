// The record's grids: adding, deleting and clearing them, and table
// detection through the record's own engine instance on real files.

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>

#include "tests/App/GridTestSupport.h"
#include "tests/Support/TempDir.h"
#include "App/Core/FileRecord.h"
#include "Common/CommonFunction.h"
#include "PdfLib/Engine/MuInterface.h"
#include "PdfLib/Tables/TableFilter.h"

using namespace nsPDFData;

namespace {

// A grid of the test's own, its x naming it.
CGrid* Grid(int page, int type, float x, float y = 10, float w = 50, float h = 50) {
    // The leading :: reaches the shared helper in the global namespace. Without it, name lookup
    // would stop at this function, which does not take a layout.
    return ::Grid(page, type, CLayout{CPoint{x, y}, CSize{w, h}});
}

// The table area the engine alone finds on the ruled page.
CLayout DetectedTableArea() {
    CMuInterface engine(false);
    // Failure to open or to analyse gives an empty layout rather than a null pointer; callers
    // check that the width exceeds 100 before they rely on the area.
    if (engine.Open(Utf8ToWide(RuledTable()), "", "") != 1) return CLayout();
    CTextPage* page = engine.RecognizeTable(1, nullptr);
    if (!page) return CLayout();
    // The area is copied out by value because the grid holding it goes away with the calls below.
    // The table grids are released first, then the page.
    const CLayout area = page->m_vecTableGrids.empty() ? CLayout() : page->m_vecTableGrids.front()->m_layout;
    DeleteTableGrids(page);
    delete page;
    return area;
}

// The comparison allows the few last-place units of EXPECT_FLOAT_EQ, and a mismatch in one
// coordinate does not hide the others.
void ExpectSameArea(const CLayout& a, const CLayout& b) {
    EXPECT_FLOAT_EQ(a.pos.x, b.pos.x);
    EXPECT_FLOAT_EQ(a.pos.y, b.pos.y);
    EXPECT_FLOAT_EQ(a.siz.sx, b.siz.sx);
    EXPECT_FLOAT_EQ(a.siz.sy, b.siz.sy);
}

}  // namespace

TEST(CFileRecordGridsTest, DetectionReplacesThePageTableGridsAndReadsThePageOnce) {
    const CLayout table = DetectedTableArea();
    ASSERT_GT(table.siz.sx, 100);
    // The record reads a copy, removed after the first detection: the second
    // one must need neither the file nor a new reading of the page.
    TempDir dir;
    const std::string copy = dir.path() + "/ruled.pdf";
    std::filesystem::copy_file(RuledTable(), copy);
    auto record = Record(copy, 1);
    // A fresh page is still marked for automatic detection. Running the detection clears the mark,
    // and from then on the page follows the record's grids.
    ASSERT_TRUE(record->autoDetectTable(1));

    record->detectTable(1, nullptr);
    EXPECT_FALSE(record->autoDetectTable(1));
    ASSERT_EQ(record->getGrids().size(), 1u);
    const CGrid* first = record->getGrids().front();
    EXPECT_EQ(first->m_pageNum, 1);
    EXPECT_EQ(first->m_gridType, 1);
    ASSERT_NE(first->m_pLogicTable, nullptr);
    ExpectSameArea(first->m_layout, table);
    const CTextPage* analysed = record->analysedPage(1);
    ASSERT_NE(analysed, nullptr);
    EXPECT_TRUE(analysed->m_vecTableGrids.empty());  // the record owns the grids now

    // Both grids lie on the detected page, but only the drawn one is of the table type. The record
    // takes ownership of them through addGrid.
    CGrid* image = Grid(1, 2, 400, 700, 40, 40);
    CGrid* drawn = Grid(1, 1, 20, 20);
    record->addGrid(image);
    record->addGrid(drawn);
    std::filesystem::remove(copy);
    // This run drops the table grids of the page from the record, so the pointers first and drawn
    // must not be read after it. The image grid stays, and its pointer remains valid.
    record->detectTable(1, nullptr);

    // The same page object shows that the earlier reading was used again. The image grid now comes
    // first, because the newly found grids are appended behind those that were kept.
    EXPECT_EQ(record->analysedPage(1), analysed);
    ASSERT_EQ(record->getGrids().size(), 2u);
    EXPECT_EQ(record->getGrids().front(), image);
    const CGrid* again = record->getGrids().back();
    EXPECT_EQ(again->m_gridType, 1);
    ASSERT_NE(again->m_pLogicTable, nullptr);
    ExpectSameArea(again->m_layout, table);
}

TEST(CFileRecordGridsTest, OnlyTableGridsMakeTheirPageFollowTheGrids) {
    const struct {
        int type, page;
        bool page1, page2;
    } cases[] = {
        {2, 1, true, true},
        {1, 1, false, true},
        {1, 2, true, false},
        {1, 5, true, true},  // no such page: no entry touched
        {1, -1, true, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << "type " << c.type << " page " << c.page);
        // The path leads nowhere on purpose: adding and deleting grids and keeping the page marks
        // need no file.
        auto record = Record("/nonexistent.pdf", 2);
        CGrid* grid = Grid(c.page, c.type, 10);
        record->addGrid(grid);
        EXPECT_EQ(record->autoDetectTable(1), c.page1);
        EXPECT_EQ(record->autoDetectTable(2), c.page2);
        // Deleting the last table grid does not bring automatic detection back. A page emptied by
        // hand stays without tables until detection is asked for.
        record->deleteGrid(grid);
        EXPECT_TRUE(record->getGrids().empty());
        EXPECT_EQ(record->autoDetectTable(1), c.page1);
        EXPECT_EQ(record->autoDetectTable(2), c.page2);
    }
}

TEST(CFileRecordGridsTest, OnlySpreadsheetsFromTextPositionsIgnoreTableGridsOfConvertedPages) {
    const struct {
        int type, method, gridType, gridPage;
        const char* range;
        bool locked, ignored;
    } cases[] = {
        {ftXlsx, 2, 1, 1, "All", false, true},  {ftCsv, 2, 1, 2, "2", false, true},
        {ftXlsx, 1, 1, 1, "All", false, false},  // built from the grids
        {ftDocx, 2, 1, 1, "All", false, false},  // every other road follows them
        {ftXlsx, 2, 2, 1, "All", false, false},  // image areas always count
        {ftXlsx, 2, 1, 2, "1", false, false},    // a page the run leaves out
        {ftXlsx, 2, 1, 1, "All", true, false},   // a locked file is skipped anyway
    };
    for (const auto& c : cases) {
        PDFFileInfo record;
        record.setPageCount(2);
        record.setDestType(c.type);
        ExcelConvertOption option = record.excelOption();
        option.m_detectMethod = c.method;
        record.setExcelOption(option);
        record.setConvertPages(c.range);
        record.setEncrypted(c.locked);
        // Without a grid there is nothing to ignore, whatever the type and method, so the answer
        // must be false before the grid is added.
        EXPECT_FALSE(record.ignoresTableGrids());
        record.addGrid(Grid(c.gridPage, c.gridType, 10));
        EXPECT_EQ(record.ignoresTableGrids(), c.ignored) << c.type << " " << c.method << " " << c.range;
        // The switch to method 1 is made in every case, also where no grid was being ignored, and
        // after it the spreadsheet is built from the grids.
        record.useTableGrids();
        EXPECT_FALSE(record.ignoresTableGrids());
        EXPECT_EQ(record.excelOption().m_detectMethod, 1);
    }
}

TEST(CFileRecordGridsTest, ClearingAPageKeepsTheOtherGridsInOrder) {
    const struct {
        int page;
        std::vector<float> kept;  // the grids' x, which names them
    } cases[] = {
        {2, {2, 4, 5}},
        {1, {1, 3, 4}},
        {3, {1, 2, 3, 5}},
        {7, {1, 2, 3, 4, 5}},
        {-1, {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.page);
        auto record = Record("/nonexistent.pdf", 3);
        const int pages[] = {2, 1, 2, 3, 1};
        // The five grids get x values 1 to 5 on pages 2, 1, 2, 3, 1, and the third is an image
        // area. Clearing page 2 removes 1 and 3, so both grid types go and 2, 4, 5 remain in
        // order. Page -1 clears everything.
        for (int i = 0; i < 5; ++i) record->addGrid(Grid(pages[i], i == 2 ? 2 : 1, static_cast<float>(i + 1)));
        // The table grid on page 2 has already changed this mark; clearing must leave it as it
        // was, even when that page loses all its grids.
        const bool flag2 = record->autoDetectTable(2);
        record->clearGrid(c.page);
        std::vector<float> kept;
        for (const CGrid* g : record->getGrids()) kept.push_back(g->m_layout.pos.x);
        EXPECT_EQ(kept, c.kept);
        EXPECT_EQ(record->autoDetectTable(2), flag2);
    }
}

TEST(CFileRecordGridsTest, DeletingAGridOfNoListLeavesItAlone) {
    auto record = Record("/nonexistent.pdf", 1);
    CGrid* listed = Grid(1, 1, 1);
    record->addGrid(listed);
    std::unique_ptr<CGrid> stranger(Grid(1, 1, 2));
    // The stranger has the same page and type as the listed grid, so only its address tells them
    // apart. The unique_ptr still owns it: a delete inside the call would make the read below
    // invalid and free it twice.
    record->deleteGrid(stranger.get());
    ASSERT_EQ(record->getGrids().size(), 1u);
    EXPECT_EQ(record->getGrids().front(), listed);
    EXPECT_EQ(stranger->m_layout.pos.x, 2);
}

TEST(CFileRecordGridsTest, DetectionChangesNothingWhenTheFileDoesNotOpen) {
    const struct {
        const char* file;
        const char *user, *owner;
        bool opens;
    } cases[] = {
        {"rc4.pdf", "", "", false},
        {"rc4.pdf", "wrong", "", false},
        {"rc4.pdf", "u", "", true},
        {"rc4.pdf", "", "o", true},
        {"missing.pdf", "", "", false},
        {"truncated.pdf", "", "", false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.file << " '" << c.user << "' '" << c.owner << "'");
        auto record = Record(EngineFile(c.file), 2);
        // The record is told that the file is encrypted, as the passwords alone do not say so.
        record->setEncrypted(std::string(c.file) == "rc4.pdf");
        record->setUserPassword(c.user);
        record->setOwnerPassword(c.owner);
        record->detectTable(2, nullptr);
        // The mark on the page changes only if detection really ran; after a failed open the page
        // still waits for it and no analysed page is kept.
        EXPECT_EQ(record->autoDetectTable(2), !c.opens);
        EXPECT_EQ(record->analysedPage(2) != nullptr, c.opens);
        // A drawn table grid survives a detection that could not run.
        CGrid* drawn = Grid(1, 1, 10);
        record->addGrid(drawn);
        record->detectTable(1, nullptr);
        // When the file opens, detection on page 1 replaces the drawn grid and finds no table,
        // which empties the list. When it does not open, the drawn grid must still be there.
        EXPECT_EQ(record->getGrids().empty(), c.opens);
        EXPECT_EQ(record->analysedPage(1) != nullptr, c.opens);
        // This grid is not in the record's list, so the test keeps ownership. Only the failing
        // case is pinned: no logic table may appear.
        std::unique_ptr<CGrid> unlisted(Grid(1, 1, 10));
        record->detectTableArea(unlisted.get());
        if (!c.opens) EXPECT_EQ(unlisted->m_pLogicTable, nullptr);
    }
}

TEST(CFileRecordGridsTest, AreaDetectionBuildsTheTableAndARebuildFollowsTheLines) {
    const CLayout area = DetectedTableArea();
    ASSERT_GT(area.siz.sx, 100);
    auto record = Record(RuledTable(), 1);
    CGrid* grid = Grid(1, 1, 0);
    grid->m_layout = area;
    record->addGrid(grid);

    record->rebuildTable(grid);  // the page was never analysed: nothing to rebuild from
    EXPECT_EQ(grid->m_pLogicTable, nullptr);

    // Unlike a rebuild, area detection analyses the page itself when that has not been done, which
    // is what makes the later rebuilds possible.
    record->detectTableArea(grid);
    ASSERT_NE(record->analysedPage(1), nullptr);
    ASSERT_NE(grid->m_pLogicTable, nullptr);
    // The positions are copied because the rebuilds below replace the table they come from. Four
    // positions bound three rows.
    const std::vector<float> rows = grid->m_pLogicTable->m_vecRowPos;
    ASSERT_EQ(rows.size(), 4u);
    EXPECT_EQ(grid->m_pLogicTable->m_vecColPos.size(), 4u);

    const float x = grid->m_pLogicTable->m_vecColPos[0] + 5;
    ASSERT_EQ(PDFFileInfo::GetHorilizeRowPos(grid, CPoint{x, rows[1] + 1}), 1);
    EXPECT_EQ(PDFFileInfo::GetHorilizeRowPos(grid, CPoint{x, rows[1] + 4}), -1);
    PDFFileInfo::RemoveRow(grid, 1);
    record->rebuildTable(grid);
    ASSERT_NE(grid->m_pLogicTable, nullptr);
    EXPECT_EQ(grid->m_pLogicTable->m_vecRowPos, (std::vector<float>{rows[0], rows[2], rows[3]}));

    // A horizontal line added across the middle of the first row.
    const float mid = (rows[0] + rows[2]) / 2;
    const std::vector<float>& cols = grid->m_pLogicTable->m_vecColPos;
    // A layout of zero height is a horizontal line, here from the first column position to the
    // last. The cols reference points into the current table, so it is used only before the next
    // rebuild.
    PDFFileInfo::AddGridLine(grid, CLayout{CPoint{cols.front(), mid}, CSize{cols.back() - cols.front(), 0}});
    record->rebuildTable(grid);
    ASSERT_NE(grid->m_pLogicTable, nullptr);
    EXPECT_EQ(grid->m_pLogicTable->m_vecRowPos.size(), 4u);
}
