// Batch scenarios through the real driver with a stand-in job: the reports
// come back on the worker, are queued, and are handed to the batch on the
// test's thread, as the window does on its main thread.

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <deque>
#include <mutex>
#include <set>
#include <thread>

#include "tests/Support/TempDir.h"
#include "App/Core/BatchRun.h"
#include "App/Core/DestinationName.h"
#include "App/Core/Texts.h"
#include "Common/CommonFunction.h"
#include "Platform/Notification.h"

using namespace nsPDFData;

namespace {

// The stand-in job: waits at its gate until the test opens it (checking the
// cancel flag meanwhile), writes one line per page, and marks sources whose
// name holds "scan" as looking scanned; a source whose name holds "bad"
// fails with a reason.
std::mutex g_gateMutex;
std::condition_variable g_gateChanged;
unsigned g_openUpTo = 1000;  // jobs with an index up to this run freely

// Runs on the module's worker. The gate is tested before the cancel flag, so a job whose index is
// let through runs to its end even if a cancel is pending; only a job held at the gate answers a
// cancel.
ConvertModule::EConvertRetType GatedJob(ConvertModule::TargetObj& job, ConvertModule* module) {
    for (;;) {
        {
            // The lock lives only in this inner block, so OpenGate can take the mutex while the
            // cancel flag is checked.
            std::unique_lock<std::mutex> lock(g_gateMutex);
            if (job.index <= g_openUpTo) break;
            // The wait is short because a cancel does not signal this condition; without the time
            // limit a held job would sleep through it until the gate moved.
            g_gateChanged.wait_for(lock, std::chrono::milliseconds(5));
        }
        if (module->isCancelRequested()) {
            // Emptying the queue keeps the jobs behind this one from starting, and the output goes
            // before the cancelled result is returned.
            module->clearQueue();
            ConvertModule::removeJobOutput(job);
            return ConvertModule::crtCancelled;
        }
    }
    // Fails before the page loop, so a bad source writes no text and reports no progress.
    if (WideToUtf8(job.filePathName).find("bad") != std::string::npos) {
        job.failureReason = "page 2 could not be read";
        return ConvertModule::crtFailed;
    }
    for (size_t i = 0; i < job.pages.size(); ++i) {
        textfileFromString(job.destFilePathName, L"page\n");
        // The job's index travels with the progress report, so the receiver can tell which file it
        // belongs to.
        module->fileConvertedInfo(job.filePathName, ConvertModule::crtProgress,
                                  ConvertModule::pageProgress(i, job.pages.size(), true), job.index);
    }
    if (WideToUtf8(job.filePathName).find("scan") != std::string::npos)
        module->m_vecScannedFiles.push_back(job.filePathName);
    return ConvertModule::crtConverted;
}

// Job indexes start at 1 in these tests, so 0 holds every job, 1 lets only the first file run and
// 1000 holds none. The change is made under the mutex so that a waiting job cannot miss it.
void OpenGate(unsigned upTo) {
    std::lock_guard<std::mutex> lock(g_gateMutex);
    g_openUpTo = upTo;
    g_gateChanged.notify_all();
}

// A copy of the notification's fields, so a report can wait in the queue after the callback that
// delivered it has returned.
struct Report {
    int type;
    long long index;
    double value;
    std::string reason;
};

// Keeps the hook calls in order for the tests to compare. It needs no lock because the batch is
// driven on the test's thread.
class RecordingHooks : public BatchHooks {
public:
    void listChanged() override { ++listChanges; }
    void progressChanged(int percent) override { percents.push_back(percent); }
    void convertingLook(bool converting) override { looks.push_back(converting); }
    void showRow(int row) override { rows.push_back(row); }
    void runEnded(const std::wstring& text) override {
        ++ends;
        scanned = text;
    }
    int listChanges = 0;
    std::vector<int> percents;
    std::vector<bool> looks;
    std::vector<int> rows;
    int ends = 0;
    std::wstring scanned;
};

// Fixture that joins the two threads. The observer's callback only copies a report into m_queue
// under m_queueMutex; Pump takes reports out on the test's thread and Deliver passes them to the
// batch. Until a test pumps, the batch learns nothing of what the worker has done, which lets
// tests act between a result and its delivery.
class BatchRunTest : public ::testing::Test {
protected:
    BatchRunTest()
        : m_observer(CNotificationCenter::defaultCenter(), ConvertModule::kNotifyConvertState,
                     [this](const std::string&, const CNotificationInfo& info) {
                         std::lock_guard<std::mutex> lock(m_queueMutex);
                         m_queue.push_back({static_cast<int>(info.GetInt(ConvertModule::kType, -1)),
                                            info.GetInt(ConvertModule::kIndex, -1),
                                            info.GetDouble(ConvertModule::kValue, 0),
                                            info.GetString(ConvertModule::kReason)});
                         m_queued.notify_all();
                     }) {
        // The gate is global and outlives a fixture, so each test starts with it open, whatever
        // the one before left.
        OpenGate(1000);
        m_module.setConvertJobFunc(&GatedJob);
        m_module.initModule(L"/nonexistent/", &m_list);
        m_batch.m_outputFolderPath = m_dir.wpath();
    }
    // Runs before the members are destroyed. If an assertion left a test early with the gate shut,
    // the held job can now finish and the module can end its worker.
    ~BatchRunTest() override { OpenGate(1000); }

    // Adds files named names in the temporary folder (created, empty).
    void AddFiles(std::initializer_list<const char*> names, std::set<int> locked = {}) {
        // The numbers in locked are zero-based positions within names, counted afresh on each
        // call.
        std::vector<std::unique_ptr<PDFFileInfo>> records;
        int row = 0;
        for (const char* name : names) {
            auto record = std::make_unique<PDFFileInfo>();
            record->setFilePathName(m_dir.wpath() + L"/" + Utf8ToWide(name));
            record->setPageCount(2);
            if (locked.count(row)) record->setEncrypted(true);
            records.push_back(std::move(record));
            ++row;
        }
        m_list.insert(-1, std::move(records));
        m_list.reindexFiles();
    }
    BatchRun::Start Start() { return m_batch.start(false, m_dir.wpath()); }
    // Hands queued reports to the batch until pred holds; false on time-out.
    bool Pump(const std::function<bool()>& pred) {
        // One deadline covers the whole call, not each report. The condition is tested before a
        // report is taken, so once it holds, the later reports stay queued for the next call.
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
        while (!pred()) {
            Report report;
            {
                // The lock is released before Deliver runs, so the worker can go on queueing while
                // the batch handles a report.
                std::unique_lock<std::mutex> lock(m_queueMutex);
                if (!m_queued.wait_until(lock, deadline, [this] { return !m_queue.empty(); })) return false;
                report = m_queue.front();
                m_queue.pop_front();
            }
            Deliver(report);
        }
        return true;
    }
    // Types without a case are dropped, including the -1 the observer stores when a notification
    // has no type.
    void Deliver(const Report& report) {
        switch (report.type) {
            case ConvertModule::crtConverted: m_batch.converted(report.index); break;
            case ConvertModule::crtFailed: m_batch.failed(report.index, report.reason); break;
            case ConvertModule::crtCancelled: m_batch.cancelled(); break;
            case ConvertModule::crtProgress: m_batch.progress(report.value); break;
        }
    }
    // Looks at the queue without removing anything, so the result is known to be posted while the
    // batch still takes that file for running.
    bool WaitForQueuedResult(long long index) {
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
        std::unique_lock<std::mutex> lock(m_queueMutex);
        return m_queued.wait_until(lock, deadline, [&] {
            for (const Report& r : m_queue)
                if (r.type == ConvertModule::crtConverted && r.index == index) return true;
            return false;
        });
    }
    bool RunToEnd() { return Pump([this] { return !m_batch.isConverting(); }); }
    std::wstring Out(const char* name) { return m_dir.wpath() + L"/" + Utf8ToWide(name); }
    // State numbers in list order. The tests expect 1 before a run, 2 for a waiting file, 3
    // locked, 5 converting, 6 converted, 7 failed, 8 cancelled and 9 while a cancel is pending.
    std::vector<int> States() {
        std::vector<int> states;
        for (size_t i = 0; i < m_list.size(); ++i) states.push_back(m_list.at(static_cast<int>(i))->stateIndex());
        return states;
    }

    TempDir m_dir;
    std::mutex m_queueMutex;
    std::condition_variable m_queued;
    std::deque<Report> m_queue;
    // Declared after the mutex, condition and queue its callback uses, so it is destroyed before
    // them. The module comes later still, so the worker has ended by the time the observer goes.
    CNotificationObserver m_observer;
    FileList m_list;
    RecordingHooks m_hooks;
    ConvertModule m_module;  // ends its worker before the list and hooks go
    // Holds references to the list, module and hooks, so it is declared last and destroyed first.
    BatchRun m_batch{m_list, m_module, m_hooks};
};

}  // namespace

// The cases share one fixture, so the hook records add up: three runs give three ends, and the
// last shown row comes from the case with both files locked, where no job runs at all.
TEST_F(BatchRunTest, LockedFilesAreSkippedFirstLastOrAll) {
    const struct {
        std::set<int> locked;
        std::vector<int> states;
    } cases[] = {{{0}, {3, 6}}, {{1}, {6, 3}}, {{0, 1}, {3, 3}}};
    for (const auto& c : cases) {
        m_list.setFrozen(false);
        m_list.clear();
        AddFiles({"a.pdf", "b.pdf"}, c.locked);
        ASSERT_EQ(Start(), BatchRun::Start::Started);
        ASSERT_TRUE(RunToEnd());
        EXPECT_EQ(States(), c.states);
        EXPECT_FALSE(m_list.frozen());
        EXPECT_EQ(m_hooks.looks.back(), false);  // idle look again
        // Back at the first file after the run, even where the last file was the one converted.
        EXPECT_EQ(m_batch.convertIndex(), 1);
    }
    EXPECT_EQ(m_hooks.ends, 3);
    // The skipped last row is shown when the run ends on it.
    EXPECT_EQ(m_hooks.rows.back(), 1);
}

// With a.docx and a(1).docx taken, the first free name is a(2).docx. For b.c.pdf only the last
// extension is dropped, and an image destination gets none in its place, which leaves b.c.
TEST_F(BatchRunTest, NamesDestinationsAndNumbersTakenNames) {
    AddFiles({"a.pdf", "b.c.pdf"});
    std::set<std::wstring> taken = {Out("a.docx"), Out("a(1).docx")};
    // Names in the set count as taken without files on disk; other paths are still looked up for
    // real.
    m_batch.exists = [&](const std::wstring& path) { return taken.count(path) || pathExists(path); };
    m_list.at(1)->setDestType(ftImage);
    ASSERT_EQ(Start(), BatchRun::Start::Started);
    ASSERT_TRUE(RunToEnd());
    EXPECT_EQ(m_list.at(0)->destFilePathName(), Out("a(2).docx"));
    EXPECT_EQ(m_list.at(1)->destFilePathName(), Out("b.c"));
    EXPECT_EQ(States(), (std::vector<int>{6, 6}));
    EXPECT_EQ(m_list.at(0)->state(), L"a(2).docx");
    EXPECT_TRUE(m_list.at(0)->stateIsLink());
}

TEST_F(BatchRunTest, StaleConvertedReportIsIgnored) {
    AddFiles({"a.pdf", "b.pdf"});
    // Holds the first job, so file 1 is the one converting while the made-up reports arrive.
    OpenGate(0);
    ASSERT_EQ(Start(), BatchRun::Start::Started);
    m_batch.converted(2);  // not the file being converted
    EXPECT_EQ(States(), (std::vector<int>{5, 2}));
    // An index beyond the two-file list must be ignored just as one that belongs to a waiting
    // file.
    m_batch.converted(7);
    EXPECT_EQ(m_batch.convertIndex(), 1);
    OpenGate(1000);
    ASSERT_TRUE(RunToEnd());
    EXPECT_EQ(States(), (std::vector<int>{6, 6}));
}

TEST_F(BatchRunTest, ProgressIsShownInPercent) {
    AddFiles({"a.pdf"});
    OpenGate(0);
    ASSERT_EQ(Start(), BatchRun::Start::Started);
    m_batch.progress(0.25);
    // The 0 was recorded by the start itself; the fraction 0.25 adds the 25.
    EXPECT_EQ(m_hooks.percents, (std::vector<int>{0, 25}));
    OpenGate(1000);
    ASSERT_TRUE(RunToEnd());
    EXPECT_EQ(m_hooks.percents.back(), 100);
}

TEST_F(BatchRunTest, CancelWhileConvertingReturnsWaitingFilesAndRemovesTheOutput) {
    AddFiles({"a.pdf", "b.pdf", "c.pdf"});
    // The first file finishes and the second waits at the gate, so the cancel meets one finished,
    // one running and one waiting file.
    OpenGate(1);
    ASSERT_EQ(Start(), BatchRun::Start::Started);
    ASSERT_TRUE(Pump([this] { return m_batch.convertIndex() == 2; }));
    m_batch.cancel();
    EXPECT_EQ(States(), (std::vector<int>{6, 9, 2}));  // the running file shows the cancel at once
    m_batch.cancel();  // a second click does nothing
    EXPECT_TRUE(m_batch.cancelPending());
    EXPECT_TRUE(m_list.frozen());
    // Removal and sorting are refused while the job runs.
    EXPECT_FALSE(m_list.removeRows({1}));
    EXPECT_FALSE(m_list.sort(1, false));
    ASSERT_TRUE(RunToEnd());
    // The cancelled report settles both open files at 8, while the finished one keeps its state
    // and its output.
    EXPECT_EQ(States(), (std::vector<int>{6, 8, 8}));
    EXPECT_TRUE(pathExists(Out("a.docx")));
    EXPECT_FALSE(pathExists(Out("b.docx")));
    EXPECT_FALSE(pathExists(Out("c.docx")));
    EXPECT_EQ(m_hooks.ends, 1);
    EXPECT_FALSE(m_batch.cancelPending());
}

// The first job has already ended, so it cannot answer the cancel with a cancelled report. The
// batch must end the run when the queued converted report is delivered: file 1 still counts as
// converted and file 2 must not start.
TEST_F(BatchRunTest, CancelWithTheConvertedReportQueuedEndsWithoutTheNextFile) {
    AddFiles({"a.pdf", "b.pdf"});
    ASSERT_EQ(Start(), BatchRun::Start::Started);
    ASSERT_TRUE(WaitForQueuedResult(1));
    m_batch.cancel();
    ASSERT_TRUE(RunToEnd());
    EXPECT_EQ(States(), (std::vector<int>{6, 8}));
    EXPECT_FALSE(pathExists(Out("b.docx")));
    EXPECT_EQ(m_hooks.ends, 1);
}

// The reason goes from the job through the notification and the queue to the batch. The failure
// must not stop the run, and the next file must not inherit the text.
TEST_F(BatchRunTest, FailedFileKeepsTheReasonItsJobGave) {
    AddFiles({"bad.pdf", "b.pdf"});
    ASSERT_EQ(Start(), BatchRun::Start::Started);
    ASSERT_TRUE(RunToEnd());
    EXPECT_EQ(States(), (std::vector<int>{7, 6}));
    EXPECT_EQ(m_list.at(0)->stateReason(), "page 2 could not be read");
    EXPECT_EQ(m_list.at(1)->stateReason(), "");
}

// The job records full paths, yet the sheet lists bare names, in list order and without plain.pdf.
// The percent and dollar signs check that a name is inserted literally and not read as a pattern.
TEST_F(BatchRunTest, ScannedSheetListsFileNamesWithoutFolders) {
    AddFiles({"scan 100% $x.pdf", "plain.pdf", "scan2.pdf"});
    ASSERT_EQ(Start(), BatchRun::Start::Started);
    ASSERT_TRUE(RunToEnd());
    EXPECT_EQ(m_hooks.scanned, Utf8ToWide(localizedString("tipScannedDocument")) +
                                   L"\r\n    scan 100% $x.pdf\r\n    scan2.pdf");
}

TEST_F(BatchRunTest, StartChecksComeBeforeAnyChange) {
    AddFiles({"a.pdf"});
    m_batch.m_bCustomizedOutputPath = false;  // outputs beside the sources
    m_batch.writable = [](const std::wstring&) { return false; };
    EXPECT_EQ(Start(), BatchRun::Start::UnwritableFolder);
    // With no replacement set, the batch uses its own check, which the missing folder below must
    // fail.
    m_batch.writable = nullptr;
    EXPECT_EQ(m_batch.start(true, m_dir.wpath()), BatchRun::Start::InvalidRange);
    EXPECT_EQ(m_batch.start(false, L""), BatchRun::Start::EmptyFolder);
    EXPECT_EQ(m_batch.start(false, m_dir.wpath() + L"/missing"), BatchRun::Start::UnwritableFolder);
    // The refused starts must leave the file as it was added, and the hooks must have seen no
    // change of look.
    EXPECT_EQ(States(), (std::vector<int>{1}));
    EXPECT_FALSE(m_batch.isConverting());
    m_list.clear();
    EXPECT_EQ(Start(), BatchRun::Start::EmptyList);
    EXPECT_TRUE(m_hooks.looks.empty());
}

// The record has every option set, so each row shows which ones buildJob passes on for that type:
// page numbers only for text, the word option only for the three word-processing types, a
// resolution only for images, and OCR for all but images.
TEST(CBuildJobTest, TakesTheOptionsTheTypeNeeds) {
    PDFFileInfo record;
    record.setFilePathName(L"/x/a.pdf");
    record.setPageCount(3);
    record.setConvertPages("1,3");
    record.setUseOCR(true);
    record.setOcrLanguage(3);
    record.setShowPageNumber(true);
    record.setWordOption(3);
    record.setIndex(4);
    const struct {
        int type;
        bool ocr;
        bool pageNumbers;
        int dpi;
        int wordOption;
    } cases[] = {
        {ftDocx, true, false, -1, 3},  {ftRtf, true, false, -1, 3},    {ftDoc, true, false, -1, 3},
        {ftTxt, true, true, -1, 0},    {ftPptx, true, false, -1, 0},   {ftXlsx, true, false, -1, 0},
        {ftCsv, true, false, -1, 0},   {ftImage, false, false, 96, 0}, {ftPages, true, false, -1, 0},
        {ftNumbers, true, false, -1, 0}, {ftKeynote, true, false, -1, 0},
    };
    for (const auto& c : cases) {
        record.setDestType(c.type);
        const ConvertModule::TargetObj job = buildJob(record, L"/out/a.x");
        EXPECT_EQ(job.useOCR, c.ocr) << c.type;
        // Language number 3 becomes the code deu; where OCR is dropped, the code must be empty
        // even though the record still holds a language.
        EXPECT_EQ(job.ocrLanguageCode, c.ocr ? "deu" : "") << c.type;
        EXPECT_EQ(job.showPageNumber, c.pageNumbers) << c.type;
        EXPECT_EQ(job.imageDPI, c.dpi) << c.type;
        EXPECT_EQ(static_cast<int>(job.wordOption), c.wordOption) << c.type;
        EXPECT_EQ(job.pages, (std::vector<int>{1, 3}));
        EXPECT_EQ(job.index, 4u);
        // The folder is taken from the destination path, so /out/a.x gives /out.
        EXPECT_EQ(job.destDirectory, L"/out");
    }
}
