// The relay between the preview and the selected file's record: what it
// answers without a selection, the readable-file condition, its refusal of
// every change while a batch runs, and a batch that converts with user grids
// and leaves them as they were.

#include <gtest/gtest.h>

#include <chrono>
#include <condition_variable>
#include <deque>
#include <filesystem>
#include <functional>
#include <map>
#include <mutex>

#include "tests/App/GridSnapshot.h"
#include "tests/Support/TempDir.h"
#include "tests/Support/TestSupport.h"
#include "App/Core/BatchRun.h"
#include "App/Core/GridRelay.h"
#include "Common/CommonFunction.h"
#include "Platform/Notification.h"

using namespace nsPDFData;
using preview::GridRelay;

namespace {

std::string RuledTable() { return std::string(FOLVANE_TABLE_FIXTURES) + "/ruled-3x3.pdf"; }
std::string EngineFile(const char* name) { return std::string(FOLVANE_ENGINE_FIXTURES) + "/" + name; }

// The page count is given by hand, so a record can be made for a path that does not exist, as long
// as the test never needs its contents.
std::unique_ptr<PDFFileInfo> Record(const std::string& path, int pages) {
    auto record = std::make_unique<PDFFileInfo>();
    record->setFilePathName(Utf8ToWide(path));
    record->setPageCount(pages);
    return record;
}

// Comes from the record's own allocator and is returned as a raw pointer, which the caller hands
// on through addGrid.
CGrid* Grid(int page, int type, const CLayout& area) {
    CGrid* grid = PDFFileInfo::allocGrid();
    grid->m_pageNum = page;
    grid->m_gridType = type;
    grid->m_layout = area;
    return grid;
}

// A list of files with a selection and a batch switch the test sets, and
// the settings the relay stored.
struct Window {
    FileList list;
    // A row in the list, or -1 for no selection. The hooks read this and the batch switch at the
    // time of each call, so a test only has to assign them.
    int selected = -1;
    bool converting = false;
    std::map<std::string, int> stored;
    // Holds a reference to the list above, and its hooks capture this window, so the fields they
    // use are declared first and a Window has to stay where it was made.
    GridRelay relay{list, GridRelay::Hooks{[this] { return selected; }, [this] { return converting; },
                                           [this](const std::string& key, int value) { stored[key] = value; }}};

    // The list takes ownership. The returned pointer is only borrowed and ends with the record's
    // removal from the list.
    PDFFileInfo* add(std::unique_ptr<PDFFileInfo> record) {
        PDFFileInfo* raw = record.get();
        std::vector<std::unique_ptr<PDFFileInfo>> records;
        // Filled with push_back because an initializer list would have to copy the unique_ptr.
        records.push_back(std::move(record));
        list.insert(-1, std::move(records));
        list.reindexFiles();
        return raw;
    }
};

// Everything of a record that a change could touch.
std::string State(const Window& w, const PDFFileInfo& record) {
    // Two equal strings mean that nothing observed here has changed. Rotation, detection flag and
    // analysed page are read for page 1 only, so a change to another page shows only through its
    // grids.
    std::ostringstream out;
    out << GridSnapshot(record.getGrids()) << "rotation " << record.pageImageRotation(1) << " flag "
        << record.autoDetectTable(1) << " method " << record.excelOption().m_detectMethod << " analysed "
        << record.analysedPage(1) << " stored";
    for (const auto& s : w.stored) out << ' ' << s.first << '=' << s.second;
    return out.str();
}

}  // namespace

// Detects with a selection first, so that there is a real grid whose lines the lookups can find.
// The same questions are then asked with the selection gone, and the different answers can only
// come from that.
TEST(GridRelayTest, WithoutASelectionNothingChangesAndTheQueriesAnswerNothing) {
    Window w;
    w.selected = 0;
    PDFFileInfo* record = w.add(Record(RuledTable(), 1));
    w.relay.detectTables(1);
    record->setPageImageRotation(1, 90);
    ASSERT_EQ(record->getGrids().size(), 1u);
    CGrid* grid = record->getGrids().front();
    ASSERT_NE(grid->m_pLogicTable, nullptr);
    const std::vector<float> rows = grid->m_pLogicTable->m_vecRowPos;
    const CPoint onRowLine{grid->m_pLogicTable->m_vecColPos[0] + 5, rows[1] + 1};
    const CPoint onColumnLine{grid->m_pLogicTable->m_vecColPos[1] + 1, rows[0] + 5};
    ASSERT_EQ(w.relay.rowLineAt(grid, onRowLine), 1);
    ASSERT_EQ(w.relay.columnLineAt(grid, onColumnLine), 1);
    ASSERT_EQ(w.relay.extraRotation(1), 90);

    w.selected = -1;
    // Taken after the selection is dropped, so it covers just the calls that follow.
    const std::string before = State(w, *record);
    EXPECT_EQ(w.relay.allocGrid(), nullptr);
    // -1 is the answer without a selection, which differs from the 1 the same point gave above.
    EXPECT_EQ(w.relay.rowLineAt(grid, onRowLine), -1);
    EXPECT_EQ(w.relay.columnLineAt(grid, onColumnLine), -1);
    EXPECT_TRUE(w.relay.grids().empty());
    EXPECT_EQ(w.relay.extraRotation(1), 0);
    EXPECT_FALSE(w.relay.changeToDetectBaseOnTable());
    w.relay.clearGrids(-1);
    w.relay.detectTables(1);
    w.relay.setExtraRotation(1, 180);
    w.relay.removeRow(grid, 1);
    w.relay.addGrid(Grid(1, 1, CLayout{CPoint{5, 5}, CSize{40, 40}}));  // kept and freed by the relay
    EXPECT_EQ(State(w, *record), before);
}

// Neither path exists, so these calls have to work on the record alone, without opening the file.
// The second record is the selected one, and the first must come through untouched.
TEST(GridRelayTest, ActsOnTheSelectedRowOnly) {
    Window w;
    PDFFileInfo* first = w.add(Record("/nonexistent-a.pdf", 2));
    PDFFileInfo* second = w.add(Record("/nonexistent-b.pdf", 2));
    first->addGrid(Grid(1, 2, CLayout{CPoint{1, 1}, CSize{20, 20}}));
    second->addGrid(Grid(2, 2, CLayout{CPoint{2, 2}, CSize{20, 20}}));
    w.selected = 1;
    EXPECT_EQ(w.relay.grids(), second->getGrids());
    w.relay.setExtraRotation(2, 270);
    CGrid* drawn = w.relay.allocGrid();
    ASSERT_NE(drawn, nullptr);
    // The allocator does not know the page, so it is set before the grid is added and the record
    // can file it under page 2.
    drawn->m_pageNum = 2;
    w.relay.addGrid(drawn);
    EXPECT_EQ(second->getGrids().back(), drawn);
    EXPECT_FALSE(second->autoDetectTable(2));
    // -1 is no page number and empties the whole list. The extra rotation set earlier survives it.
    w.relay.clearGrids(-1);
    EXPECT_TRUE(second->getGrids().empty());
    EXPECT_EQ(second->pageImageRotation(2), 270);
    EXPECT_EQ(first->getGrids().size(), 1u);
    EXPECT_EQ(first->pageImageRotation(2), 0);
    // The flag of page 2 went off only in the record that was given grids there.
    EXPECT_TRUE(first->autoDetectTable(2));
}

TEST(GridRelayTest, DetectionAndAddedLinesNeedAReadableFile) {
    // A grid with a table, detected on another file, to add lines to.
    Window source;
    source.selected = 0;
    PDFFileInfo* ruled = source.add(Record(RuledTable(), 1));
    source.relay.detectTables(1);
    ASSERT_EQ(ruled->getGrids().size(), 1u);
    CGrid* grid = ruled->getGrids().front();
    ASSERT_NE(grid->m_pLogicTable, nullptr);
    const std::vector<float>& cols = grid->m_pLogicTable->m_vecColPos;
    const std::vector<float>& rows = grid->m_pLogicTable->m_vecRowPos;
    // A horizontal line halfway between the first two row positions, as wide as the table and with
    // no height. It is worked out before any line is added, while the referenced vectors still
    // hold the detected positions.
    const CLayout line{CPoint{cols.front(), (rows[0] + rows[1]) / 2}, CSize{cols.back() - cols.front(), 0}};

    // An encrypted file counts as readable once either password is set. With both empty it does
    // not.
    const struct {
        bool encrypted;
        const char *user, *owner;
        bool readable;
    } cases[] = {
        {true, "", "", false},
        {true, "u", "", true},
        {true, "", "o", true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << "'" << c.user << "' '" << c.owner << "'");
        Window w;
        w.selected = 0;
        PDFFileInfo* record = w.add(Record(EngineFile("rc4.pdf"), 2));
        record->setEncrypted(c.encrypted);
        record->setUserPassword(c.user);
        record->setOwnerPassword(c.owner);
        // When the file cannot be read, detection leaves no trace: no engine, no analysed page,
        // and the automatic flag still on. When it can, all three change.
        w.relay.detectTables(1);
        EXPECT_EQ(record->hasEngine(), c.readable);
        EXPECT_EQ(record->analysedPage(1) != nullptr, c.readable);
        EXPECT_EQ(record->autoDetectTable(1), !c.readable);

        const std::string before = GridSnapshot(ruled->getGrids());
        // The grid belongs to the other window's record, so whether the line is added depends only
        // on the file selected in this one. The two readable cases add the same line again, and
        // each time the grid must differ from before.
        w.relay.addGridLine(grid, line);
        EXPECT_EQ(GridSnapshot(ruled->getGrids()) == before, !c.readable);
    }
}

// The options are written back as one struct, so changing the method could overwrite its
// neighbours. They start as true, false and true, and the method as 2, so that both a lost switch
// and a missing change would show.
TEST(GridRelayTest, SwitchingToTableDetectionKeepsTheOtherExcelSwitches) {
    Window w;
    w.selected = 0;
    PDFFileInfo* record = w.add(Record("/nonexistent.pdf", 1));
    ExcelConvertOption option = record->excelOption();
    option.m_detectMethod = 2;
    option.m_bAllInOneSheet = true;
    option.m_bRetainAttr = false;
    option.m_bWriteTableOnly = true;
    record->setExcelOption(option);
    EXPECT_TRUE(w.relay.changeToDetectBaseOnTable());
    EXPECT_EQ(record->excelOption().m_detectMethod, 1);
    EXPECT_TRUE(record->excelOption().m_bAllInOneSheet);
    EXPECT_FALSE(record->excelOption().m_bRetainAttr);
    EXPECT_TRUE(record->excelOption().m_bWriteTableOnly);
    // Compares the whole map, so exactly one setting may be stored.
    EXPECT_EQ(w.stored, (std::map<std::string, int>{{"Detect Method", 1}}));
}

// Each change, first while a batch runs (refused: nothing of the record
// moves) and then without one (it does change the record, so the refusal is
// what kept it still).
TEST(GridRelayTest, RefusesEveryChangeWhileABatchRuns) {
    // What a case may work on, rebuilt for each run. The references point into the loop body and
    // are valid only during that pass.
    struct Scene {
        GridRelay& relay;
        PDFFileInfo& record;
        CGrid* table;  // detected, with its table
        CGrid* drawn;  // drawn over the same area, without a table yet
        CSelectedCellInfo& cells;  // the first row's first two cells
    };
    const struct {
        const char* name;
        // Runs before the state is recorded, so its own effect is not taken for the change. It
        // brings about what the change needs, such as a removed row for rebuildTable to act on.
        std::function<void(Scene&)> prepare;  // done directly on the record
        std::function<void(Scene&)> change;
        // Whether the call alters the recorded state when no batch runs. It is false for
        // mergeSelectedRows alone, which leaves the state as it was in both runs.
        bool changes;
    } cases[] = {
        {"addGrid", nullptr, [](Scene& s) { s.relay.addGrid(Grid(1, 2, CLayout{CPoint{5, 5}, CSize{30, 30}})); }, true},
        {"deleteGrid", nullptr, [](Scene& s) { s.relay.deleteGrid(s.table); }, true},
        {"clearGrids", nullptr, [](Scene& s) { s.relay.clearGrids(1); }, true},
        {"detectTables", nullptr, [](Scene& s) { s.relay.detectTables(1); }, true},
        {"detectTableArea", nullptr, [](Scene& s) { s.relay.detectTableArea(s.drawn); }, true},
        {"rebuildTable", [](Scene& s) { PDFFileInfo::RemoveRow(s.table, 1); },
         [](Scene& s) { s.relay.rebuildTable(s.table); }, true},
        {"addGridLine", nullptr,
         [](Scene& s) {
             const CLogicTable* t = s.table->m_pLogicTable;
             // Halfway between the first two rows and across the full width, so it falls on no
             // existing line.
             s.relay.addGridLine(s.table, CLayout{CPoint{t->m_vecColPos.front(), (t->m_vecRowPos[0] + t->m_vecRowPos[1]) / 2},
                                                 CSize{t->m_vecColPos.back() - t->m_vecColPos.front(), 0}});
         },
         true},
        {"removeRow", nullptr, [](Scene& s) { s.relay.removeRow(s.table, 1); }, true},
        {"removeColumn", nullptr, [](Scene& s) { s.relay.removeColumn(s.table, 1); }, true},
        {"deleteGridLine", nullptr,
         [](Scene& s) { s.relay.deleteGridLine(s.table, *std::next(s.table->m_lstHoriLines.begin())); }, true},
        {"moveRowLine", nullptr,
         [](Scene& s) { s.relay.moveRowLine(s.table, 1, s.table->m_pLogicTable->m_vecRowPos[1] + 3); }, true},
        {"moveColumnLine", nullptr,
         [](Scene& s) { s.relay.moveColumnLine(s.table, 1, s.table->m_pLogicTable->m_vecColPos[1] + 3); }, true},
        {"mergeSelectedCells", nullptr, [](Scene& s) { s.relay.mergeSelectedCells(s.table, &s.cells); }, true},
        {"splitSelectedCells",
         [](Scene& s) {
             // A split needs a merged cell. The cells are merged, the table is rebuilt, and the
             // selection is looked up again because the rebuild may have changed the cells it
             // named.
             PDFFileInfo::MergeSelectedCells(s.table, &s.cells);
             s.record.rebuildTable(s.table);
             PDFFileInfo::GetSelectedCells(s.table, &s.cells);
         },
         [](Scene& s) { s.relay.splitSelectedCells(s.table, &s.cells); }, true},
        {"mergeSelectedRows", nullptr, [](Scene& s) { s.relay.mergeSelectedRows(s.table, &s.cells); }, false},
        {"setExtraRotation", nullptr, [](Scene& s) { s.relay.setExtraRotation(1, 90); }, true},
        {"changeToDetectBaseOnTable", nullptr, [](Scene& s) { s.relay.changeToDetectBaseOnTable(); }, true},
    };
    for (const auto& c : cases) {
        // Both runs start from a new window, since the run without a batch really alters the
        // record.
        for (bool converting : {true, false}) {
            SCOPED_TRACE(testing::Message() << c.name << (converting ? " during a batch" : " without one"));
            Window w;
            w.selected = 0;
            PDFFileInfo* record = w.add(Record(RuledTable(), 1));
            w.relay.detectTables(1);
            ASSERT_EQ(record->getGrids().size(), 1u);
            CGrid* table = record->getGrids().front();
            ASSERT_NE(table->m_pLogicTable, nullptr);
            // Covers the area of the detected table, so that detectTableArea has something to find
            // there.
            CGrid* drawn = Grid(1, 1, table->m_layout);
            record->addGrid(drawn);
            const CLogicTable* t = table->m_pLogicTable;
            CSelectedCellInfo cells;
            cells.m_pGrid = table;
            // Two points inside the first cell's top left corner, and two inside the second cell's
            // bottom right. Column position 2 is the right border of the second cell, so the
            // selection covers unit columns 1 to 2.
            cells.m_ptStart = CPoint{t->m_vecColPos[0] + 2, t->m_vecRowPos[0] + 2};
            cells.m_ptEnd = CPoint{t->m_vecColPos[2] - 2, t->m_vecRowPos[1] - 2};
            w.relay.getSelectedCells(table, &cells);
            ASSERT_EQ(cells.m_startUnitCell.m_iColNum, 1);
            ASSERT_EQ(cells.m_endUnitCell.m_iColNum, 2);
            Scene scene{w.relay, *record, table, drawn, cells};
            if (c.prepare) c.prepare(scene);

            // Switched on only now, because the detection above goes through the relay too and
            // would be refused.
            w.converting = converting;
            const std::string before = State(w, *record);
            c.change(scene);
            EXPECT_EQ(State(w, *record) != before, !converting && c.changes);
        }
    }
}

namespace {

// A batch through the real driver; the reports are handed to the batch on
// the test's thread, as the window does on its main thread.
class GridBatchTest : public ::testing::Test, public BatchHooks {
protected:
    // Subscribes to the conversion reports and only queues them. Nothing is passed to the batch
    // from inside the callback, so RunToEnd decides on which thread the batch sees them.
    GridBatchTest()
        : m_observer(CNotificationCenter::defaultCenter(), ConvertModule::kNotifyConvertState,
                     [this](const std::string&, const CNotificationInfo& info) {
                         std::lock_guard<std::mutex> lock(m_mutex);
                         // A report without a type gets -1, which matches no case in RunToEnd and
                         // is dropped there.
                         m_reports.push_back({static_cast<int>(info.GetInt(ConvertModule::kType, -1)),
                                              info.GetInt(ConvertModule::kIndex, -1),
                                              info.GetDouble(ConvertModule::kValue, 0)});
                         m_queued.notify_all();
                     }) {
        m_module.initModule(Utf8ToWide(FOLVANE_RESOURCE_ROOT), &m_window.list);
    }

    void listChanged() override {}
    void progressChanged(int) override {}
    void convertingLook(bool) override {}
    // The batch picks the row through this hook, so the relay calls made during a run aim at the
    // row it shows.
    void showRow(int row) override { m_window.selected = row; }
    void runEnded(const std::wstring&) override {}

    // Hands reports to the batch until it ends; during the run, tries a
    // change through the relay, which must be refused while the worker
    // reads the grids. False on time-out.
    bool RunToEnd(const std::function<void()>& duringRun) {
        // One limit for the whole run and not for each report.
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(120);
        while (m_batch.isConverting()) {
            // Called once before each report is awaited, so at least once in any run that has
            // started.
            duringRun();
            std::tuple<int, long long, double> report;
            {
                // The lock covers only the queue and is released before the batch gets the report.
                // The observer takes the same mutex, so a notification posted from inside a
                // handler on this thread would otherwise wait for itself.
                std::unique_lock<std::mutex> lock(m_mutex);
                if (!m_queued.wait_until(lock, deadline, [this] { return !m_reports.empty(); })) return false;
                report = m_reports.front();
                m_reports.pop_front();
            }
            switch (std::get<0>(report)) {
                case ConvertModule::crtConverted: m_batch.converted(std::get<1>(report)); break;
                case ConvertModule::crtFailed: m_batch.failed(std::get<1>(report)); break;
                case ConvertModule::crtCancelled: m_batch.cancelled(); break;
                case ConvertModule::crtProgress: m_batch.progress(std::get<2>(report)); break;
            }
        }
        return true;
    }

    TempDir m_dir;
    std::mutex m_mutex;
    std::condition_variable m_queued;
    std::deque<std::tuple<int, long long, double>> m_reports;
    // Declared after the mutex, the condition and the queue its callback uses, so it is created
    // after them and destroyed before them.
    CNotificationObserver m_observer;
    Window m_window;
    ConvertModule m_module;  // ends its worker before the list goes
    // Comes last because it refers to the list and the module, and so it is also the first to be
    // destroyed.
    BatchRun m_batch{m_window.list, m_module, *this};
};

}  // namespace

TEST_F(GridBatchTest, ConvertingWithUserGridsLeavesThemUnchangedAndTheFileCanGo) {
    const std::string source = m_dir.path() + "/ruled.pdf";
    // Works on a copy in the temporary folder, where the output goes as well, so the fixture stays
    // as it is.
    std::filesystem::copy_file(RuledTable(), source);
    m_window.selected = 0;
    PDFFileInfo* record = m_window.add(Record(source, 1));
    GridRelay& relay = m_window.relay;
    m_window.relay.detectTables(1);
    ASSERT_EQ(record->getGrids().size(), 1u);
    CGrid* table = record->getGrids().front();
    ASSERT_NE(table->m_pLogicTable, nullptr);
    // The user's corrections: the first column line goes, and an image area
    // is drawn in the empty bottom corner.
    const CPoint onColumn{table->m_pLogicTable->m_vecColPos[1] + 1, table->m_pLogicTable->m_vecRowPos[0] + 5};
    const int column = relay.columnLineAt(table, onColumn);
    ASSERT_EQ(column, 1);
    relay.removeColumn(table, column);
    // The removed line counts in the logic table once it has been rebuilt. Four column positions
    // become three, which leaves two columns.
    relay.rebuildTable(table);
    ASSERT_EQ(table->m_pLogicTable->m_vecColPos.size(), 3u);
    CGrid* image = relay.allocGrid();
    image->m_pageNum = 1;
    image->m_gridType = 2;
    image->m_layout = CLayout{CPoint{450, 700}, CSize{100, 60}};
    relay.addGrid(image);
    relay.setExtraRotation(1, 90);
    m_window.converting = true;  // the window's hook follows the batch from here
    const std::string before = State(m_window, *record);
    // Copies the pointers, so the later check shows that the record still holds the same grid
    // objects in the same order, and not just equal ones.
    const std::list<CGrid*> lent = record->getGrids();

    ASSERT_EQ(m_batch.start(false, m_dir.wpath()), BatchRun::Start::Started);
    ASSERT_TRUE(RunToEnd([&] {
        // Each of these would take away or replace grids that the running conversion uses, so all
        // three must be refused on each pass.
        relay.clearGrids(-1);
        relay.detectTables(1);
        relay.removeRow(table, 1);
    }));
    m_window.converting = m_batch.isConverting();
    ASSERT_EQ(record->stateIndex(), 6);

    EXPECT_EQ(State(m_window, *record), before);
    EXPECT_EQ(record->getGrids(), lent);
    // The conversion followed the corrected grid: 3 rows of 2 cells.
    std::string xml;
    // The output is a zip archive, and its main text part is read through the unzip command, which
    // has to be installed for this test.
    ASSERT_EQ(testsupport::Shell("unzip -p " + testsupport::Quote(WideToUtf8(record->destFilePathName())) +
                                     " word/document.xml",
                                 &xml),
              0);
    const size_t tbl = xml.find("<w:tbl>");
    ASSERT_NE(tbl, std::string::npos);
    // Only the first table is looked at, from its opening tag up to the first closing one.
    const std::string body = xml.substr(tbl, xml.find("</w:tbl>") - tbl);
    std::vector<int> cellsPerRow;
    // The search text is also the start of longer tag names, so the character after it decides. A
    // row tag goes on with '>' or a space.
    for (size_t row = body.find("<w:tr"); row != std::string::npos; row = body.find("<w:tr", row + 1)) {
        const char next = row + 5 < body.size() ? body[row + 5] : '\0';
        if (next != '>' && next != ' ') continue;  // <w:trPr>, <w:trHeight>
        const size_t end = body.find("</w:tr>", row);
        int cells = 0;
        // Stops at the row's closing tag. When no cell is left, find returns npos, which is never
        // below end, so the loop ends there too.
        for (size_t cell = body.find("<w:tc>", row); cell < end; cell = body.find("<w:tc>", cell + 1)) ++cells;
        cellsPerRow.push_back(cells);
    }
    // The page had three columns, so two cells in each of the three rows show that the removed
    // line was followed.
    EXPECT_EQ(cellsPerRow, (std::vector<int>{2, 2, 2}));

    // The list lets go of the record, and with it every grid and page.
    EXPECT_TRUE(m_window.list.removeRecord(record));
    EXPECT_TRUE(m_window.list.empty());
    // The selection is not reset after the removal, so the relay has to answer with no grids for a
    // row the list no longer has. The record and grid pointers taken above must not be used from
    // here on.
    EXPECT_TRUE(relay.grids().empty());
}
