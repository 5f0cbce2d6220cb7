#include "Convert/ConvertModule.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <thread>

#include "App/Core/DestinationName.h"
#include "DriverTestSupport.h"
#include "tests/Support/TempDir.h"

using namespace nsPDFData;

namespace {

// Pages count from 1: a pageCount of 3 gives 1, 2, 3, and 0 leaves the list empty. Nothing is
// created on disk, and fields not set here keep their TargetObj defaults.
ConvertModule::TargetObj MakeJob(const std::wstring& source, const std::wstring& dest, int pageCount, unsigned index,
                                 EFileType type = ftDocx) {
    ConvertModule::TargetObj job;
    job.filePathName = source;
    job.destFilePathName = dest;
    job.destDirectory = deleteLastPathComponent(dest);
    for (int p = 1; p <= pageCount; ++p) job.pages.push_back(p);
    job.destType = type;
    job.index = index;
    return job;
}

class ConvertModuleTest : public ::testing::Test {
protected:
    // Must run before the first pushTargets. The fake is in place before the module is
    // initialised, so the jobs of these tests never open their source and paths such as
    // /docs/a.pdf need not exist.
    void Start() {
        m_module.setConvertJobFunc(&FakeConvert);
        m_module.initModule(L"/nonexistent/", nullptr);
    }
    // Raises the cancel flag from inside a report, on the worker. FakeConvert looks at the flag
    // right after posting each report, so the job stops at a known page instead of racing the test
    // thread. Call it before pushTargets, as m_onReport is set without a lock.
    void CancelWhen(std::function<bool(const RecordedReport&)> condition) {
        m_recorder.m_onReport = [this, condition](const RecordedReport& report) {
            if (!condition(report)) return;
            std::lock_guard<std::mutex> lock(m_module.m_cancelMutex);
            m_module.m_bCancel = true;
        };
    }
    std::wstring Dest(const std::string& name) { return m_dir.wpath() + L"/" + Utf8ToWide(name); }

    // Declared first and so destroyed last: the folder outlives the module that writes into it.
    TempDir m_dir;
    ReportRecorder m_recorder;  // destroyed after the module has ended its worker
    ConvertModule m_module;
};

}  // namespace

TEST_F(ConvertModuleTest, PostsTwoProgressReportsPerPageThenOneResult) {
    Start();
    // The umlauts show that the wide path reaches the observer as UTF-8, where ü becomes the two
    // bytes C3 BC.
    const std::wstring source = L"/docs/Zürich ü.pdf";
    m_module.pushTargets({MakeJob(source, Dest("out.docx"), 3, 7)});
    ASSERT_TRUE(m_recorder.WaitForResults(1));
    std::vector<RecordedReport> reports = m_recorder.Reports();
    // Two progress reports for each of 3 pages, plus the result.
    ASSERT_EQ(reports.size(), 7u);
    // Progress is computed as float and widened to double on its way out. The expected values take
    // the same route, because 1.0 / 6 in double is not equal to 1.0f / 6.
    const float expected[] = {1.0f / 6, 2.0f / 6, 3.0f / 6, 4.0f / 6, 5.0f / 6, 1.0f};
    for (size_t i = 0; i < 6; ++i) {
        EXPECT_EQ(reports[i].type, ConvertModule::crtProgress);
        EXPECT_EQ(reports[i].value, static_cast<double>(expected[i])) << i;
        EXPECT_EQ(reports[i].index, 7);
        EXPECT_EQ(reports[i].fileName, "/docs/Z\xC3\xBCrich \xC3\xBC.pdf");
    }
    EXPECT_EQ(reports[5].value, 1.0);
    EXPECT_EQ(reports[6].type, ConvertModule::crtConverted);
    // The result does not repeat the last progress value; it carries 0.
    EXPECT_EQ(reports[6].value, 0.0);
    EXPECT_EQ(reports[6].index, 7);
    EXPECT_TRUE(pathExists(Dest("out.docx")));
}

TEST_F(ConvertModuleTest, EmptyPageListPostsOnlyTheResult) {
    Start();
    // With no pages the fake's loop is skipped, and the job still counts as converted.
    m_module.pushTargets({MakeJob(L"/docs/a.pdf", Dest("a.docx"), 0, 1)});
    ASSERT_TRUE(m_recorder.WaitForResults(1));
    std::vector<RecordedReport> reports = m_recorder.Reports();
    ASSERT_EQ(reports.size(), 1u);
    EXPECT_EQ(reports[0].type, ConvertModule::crtConverted);
    EXPECT_EQ(reports[0].value, 0.0);
}

TEST_F(ConvertModuleTest, WrongPasswordFailsAndWritesNothing) {
    Start();
    ConvertModule::TargetObj job = MakeJob(L"/docs/locked.pdf", Dest("locked.docx"), 2, 1);
    // The fake accepts an empty password or "secret". It turns others away before its first
    // progress report and its first write, hence a single report and no file.
    job.userPassword = "wrong";
    m_module.pushTargets({job});
    ASSERT_TRUE(m_recorder.WaitForResults(1));
    std::vector<RecordedReport> reports = m_recorder.Reports();
    ASSERT_EQ(reports.size(), 1u);
    EXPECT_EQ(reports[0].type, ConvertModule::crtFailed);
    EXPECT_FALSE(pathExists(Dest("locked.docx")));
}

TEST_F(ConvertModuleTest, CancelAtPageThreeOfFiveRemovesTheOutput) {
    Start();
    // Page 3 of 5 has been read when the fifth progress report goes out.
    CancelWhen([](const RecordedReport& r) { return r.type == ConvertModule::crtProgress && r.value == 0.5; });
    // The third page has index 2, and its first report is (2 * 2 + 1) / 10 = 0.5. That is exact in
    // binary, so the condition can compare with ==.
    m_module.pushTargets({MakeJob(L"/docs/five.pdf", Dest("five.docx"), 5, 1)});
    ASSERT_TRUE(m_recorder.WaitForResults(1));
    std::vector<RecordedReport> reports = m_recorder.Reports();
    // Five progress reports and the cancelled result; nothing is posted for the rest of the pages.
    ASSERT_EQ(reports.size(), 6u);
    EXPECT_EQ(reports[4].value, 0.5);
    EXPECT_EQ(reports[5].type, ConvertModule::crtCancelled);
    EXPECT_EQ(reports[5].value, 0.0);
    // Pages 1 and 2 were already written, so this shows a real file being removed.
    EXPECT_FALSE(pathExists(Dest("five.docx")));
}

TEST_F(ConvertModuleTest, CancelRemovesTheWholeImageFolder) {
    Start();
    // The fake only appends to a file inside the destination folder, so the folder has to exist
    // beforehand.
    ASSERT_TRUE(createFolderWithParents(Dest("images")));
    CancelWhen([](const RecordedReport& r) { return r.type == ConvertModule::crtProgress && r.value == 0.5; });
    // With 2 pages, 0.5 is the second report, (2 * 0 + 2) / 4, posted after page 1 is written. The
    // folder therefore holds a file when it is removed.
    m_module.pushTargets({MakeJob(L"/docs/five.pdf", Dest("images"), 2, 1, ftImage)});
    ASSERT_TRUE(m_recorder.WaitForResults(1));
    EXPECT_EQ(m_recorder.Results().at(0).type, ConvertModule::crtCancelled);
    EXPECT_FALSE(pathExists(Dest("images")));
}

TEST_F(ConvertModuleTest, CancelDuringSecondOfThreeJobsDropsTheThird) {
    Start();
    // Matches the first report of job 2, before any of its pages is written. Job 1 has finished by
    // then, and the cancelled job empties the queue that still holds job 3.
    CancelWhen([](const RecordedReport& r) { return r.type == ConvertModule::crtProgress && r.index == 2; });
    m_module.pushTargets({MakeJob(L"/docs/1.pdf", Dest("1.docx"), 2, 1), MakeJob(L"/docs/2.pdf", Dest("2.docx"), 2, 2),
                          MakeJob(L"/docs/3.pdf", Dest("3.docx"), 2, 3)});
    ASSERT_TRUE(m_recorder.WaitForResults(2));
    // Give a wrongly kept third job the time to report before looking.
    std::this_thread::sleep_for(std::chrono::milliseconds(200));
    std::vector<RecordedReport> results = m_recorder.Results();
    ASSERT_EQ(results.size(), 2u);
    EXPECT_EQ(results[0].index, 1);
    EXPECT_EQ(results[0].type, ConvertModule::crtConverted);
    EXPECT_EQ(results[1].index, 2);
    EXPECT_EQ(results[1].type, ConvertModule::crtCancelled);
    for (const RecordedReport& report : m_recorder.Reports()) EXPECT_NE(report.index, 3);
    EXPECT_TRUE(pathExists(Dest("1.docx")));
    EXPECT_FALSE(pathExists(Dest("2.docx")));
    EXPECT_FALSE(pathExists(Dest("3.docx")));
    // The worker shares m_targets, so it is read under the queue's mutex.
    std::lock_guard<std::mutex> lock(m_module.m_queueMutex);
    EXPECT_TRUE(m_module.m_targets.empty());
}

TEST_F(ConvertModuleTest, PushingAgainLowersTheCancelFlag) {
    Start();
    {
        // The inner scope lets go of the mutex before the module is called again.
        std::lock_guard<std::mutex> lock(m_module.m_cancelMutex);
        m_module.m_bCancel = true;
    }
    m_module.pushTargets({});  // an empty list changes nothing
    EXPECT_TRUE(m_module.isCancelRequested());
    // Had the flag stayed up, the fake would have cancelled after its first report, so a converted
    // result shows it was lowered before the job ran.
    m_module.pushTargets({MakeJob(L"/docs/a.pdf", Dest("a.docx"), 2, 1)});
    ASSERT_TRUE(m_recorder.WaitForResults(1));
    EXPECT_EQ(m_recorder.Results().at(0).type, ConvertModule::crtConverted);
    EXPECT_FALSE(m_module.isCancelRequested());
}

TEST_F(ConvertModuleTest, CancelWhileIdleOnlyRaisesTheFlag) {
    Start();
    {
        std::lock_guard<std::mutex> lock(m_module.m_cancelMutex);
        m_module.m_bCancel = true;
    }
    // Leaves an idle worker time to post a report it should not post.
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
    EXPECT_TRUE(m_recorder.Reports().empty());
}

// --- The pieces of a job --------------------------------------------------------

TEST(ConvertModuleJobTest, ProgressIsComputedInSinglePrecision) {
    // The page index counts from 0, and the last argument tells whether the page is written yet:
    // (2 * 0 + 1) / 6 here, (2 * 2 + 2) / 6 = 1 on the next line.
    EXPECT_EQ(ConvertModule::pageProgress(0, 3, false), 1.0f / 6.0f);
    EXPECT_EQ(ConvertModule::pageProgress(2, 3, true), 1.0f);
    EXPECT_EQ(ConvertModule::pageProgress(0, 1, false), 0.5f);
    // No pages would mean dividing by zero; the progress is 0 instead.
    EXPECT_EQ(ConvertModule::pageProgress(0, 0, false), 0.0f);
}

TEST(ConvertModuleJobTest, PageImagesAreNumberedByPositionInTheSelection) {
    // job.pages stays empty: the file name follows from the position passed in, not from a page
    // number of the document.
    ConvertModule::TargetObj job;
    job.destFilePathName = L"/x/a";
    const struct {
        int format;
        const wchar_t* path;
    } cases[] = {{1, L"/x/a/1.png"}, {2, L"/x/a/1.jpg"}, {3, L"/x/a/1.gif"}, {4, L"/x/a/1.bmp"}, {5, L"/x/a/1.tiff"}};
    for (const auto& c : cases) {
        job.imageFormat = c.format;
        EXPECT_EQ(ConvertModule::pageImagePath(job, 1), c.path);
    }
    job.imageFormat = 2;
    EXPECT_EQ(ConvertModule::pageImagePath(job, 2), L"/x/a/2.jpg");
}

namespace {

// A page with one flow and one block holding child.
CTextPage* PageWithBlockChild(CTextBase* child) {
    // The caller owns the returned page, and child goes into its tree, so a test must not delete
    // child itself.
    CTextPage* page = new CTextPage;
    CTextLine* flow = new CTextLine(CTextBase::emFlow);
    CTextLine* block = new CTextLine(CTextBase::emBlock);
    // A null child gives an empty block rather than a null entry in the list.
    if (child) block->m_lstChildren.push_back(child);
    flow->m_lstChildren.push_back(block);
    page->m_lstTexts.push_back(flow);
    return page;
}

}  // namespace

TEST(ConvertModuleJobTest, PageShowsTextOnlyWithWordsOutsideEmptyTables) {
    std::unique_ptr<CTextPage> empty(new CTextPage);
    EXPECT_FALSE(ConvertModule::pageShowsText(*empty));

    std::unique_ptr<CTextPage> emptyBlock(PageWithBlockChild(nullptr));
    EXPECT_FALSE(ConvertModule::pageShowsText(*emptyBlock));

    // The line itself is enough; it is given no content here.
    std::unique_ptr<CTextPage> line(PageWithBlockChild(new CTextLine(CTextBase::emLine)));
    EXPECT_TRUE(ConvertModule::pageShowsText(*line));

    CLogicTable* emptyTable = new CLogicTable({0, 10}, {0, 10});
    // The cell has no m_pContent, so the table counts as empty although it has a cell.
    emptyTable->m_vecCells.push_back(new CLogicUnitCell);
    std::unique_ptr<CTextPage> tableOnly(PageWithBlockChild(emptyTable));
    EXPECT_FALSE(ConvertModule::pageShowsText(*tableOnly));

    CLogicTable* filledTable = new CLogicTable({0, 10}, {0, 10});
    CLogicUnitCell* cell = new CLogicUnitCell;
    // A content block in the cell is enough to make the table count, even though an empty block
    // directly in the flow does not.
    cell->m_pContent = new CTextLine(CTextBase::emBlock);
    filledTable->m_vecCells.push_back(cell);
    std::unique_ptr<CTextPage> filled(PageWithBlockChild(filledTable));
    EXPECT_TRUE(ConvertModule::pageShowsText(*filled));
}

TEST(ConvertModuleJobTest, RemovesTheOutputOfFileAndFolderTypes) {
    TempDir dir;
    ConvertModule::TargetObj file;
    file.destType = ftDocx;
    file.destFilePathName = dir.wpath() + L"/a.docx";
    ASSERT_TRUE(fileFromString(file.destFilePathName, L"x"));
    ConvertModule::removeJobOutput(file);
    EXPECT_FALSE(pathExists(file.destFilePathName));

    ConvertModule::TargetObj csv;
    csv.destType = ftCsv;
    csv.destFilePathName = dir.wpath() + L"/a";
    // The nested folder with a file in it means that removal has to be recursive; a plain rmdir
    // would fail.
    ASSERT_TRUE(createFolderWithParents(csv.destFilePathName + L"/deep"));
    ASSERT_TRUE(fileFromString(csv.destFilePathName + L"/deep/1.csv", L"x"));
    ConvertModule::removeJobOutput(csv);
    EXPECT_FALSE(pathExists(csv.destFilePathName));
}

TEST(ConvertModuleJobTest, OcrJobWithoutALanguageFailsAndLeavesNoEmptyFolder) {
    TempDir dir;
    // No initModule here: Convert is called directly on the test's thread, so no queue is
    // involved.
    ConvertModule module;
    // CSV output has a folder destination; an OCR job names no language.
    ConvertModule::TargetObj job = MakeJob(L"/docs/a.pdf", dir.wpath() + L"/a", 1, 1, ftCsv);
    job.useOCR = true;
    // Stands for the folder reserved before a job runs, which a failing job has to take away
    // again.
    ASSERT_TRUE(createFolderWithParents(job.destFilePathName));
    testing::internal::CaptureStderr();
    EXPECT_EQ(ConvertModule::Convert(job, &module), ConvertModule::crtFailed);
    std::string err = testing::internal::GetCapturedStderr();
    EXPECT_NE(err.find("unknown OCR language"), std::string::npos) << err;
    EXPECT_FALSE(pathExists(job.destFilePathName));
    // A failed job must not also be listed as a scanned file.
    EXPECT_TRUE(module.m_vecScannedFiles.empty());
}
