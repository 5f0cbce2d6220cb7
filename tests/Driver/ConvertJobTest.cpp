// One conversion job through the real engine, on output types that read the
// pages and write nothing, so the job's protocol shows without a writer.

#include "Convert/ConvertModule.h"

#include <gtest/gtest.h>

#include <thread>

#include <sys/stat.h>

#include "App/Core/DestinationName.h"
#include "DriverTestSupport.h"
#include "tests/Support/TempDir.h"
#include "tests/Support/TestSupport.h"

using namespace nsPDFData;

namespace {

std::wstring Fixture(const char* name) { return Utf8ToWide(std::string(FOLVANE_DRIVER_FIXTURES) + "/" + name); }

// The job carries no destination path, which an output type that writes nothing can do without.
// The index counts from 1; the delegate is later asked with the row one below it, so index 4
// becomes row 3.
ConvertModule::TargetObj ReadOnlyJob(const char* fixture, std::vector<int> pages, unsigned index = 1) {
    ConvertModule::TargetObj job;
    job.filePathName = Fixture(fixture);
    job.destType = ftEpub;
    job.pages = std::move(pages);
    job.index = index;
    return job;
}

class ConvertJobTest : public ::testing::Test {
protected:
    // The resource folder need not exist, because these jobs use nothing from it. The null
    // delegate means a job here runs with nobody to ask about tables or image areas.
    void SetUp() override { m_module.initModule(L"/nonexistent/", nullptr); }
    // Waits for one final result, then returns all that was reported up to then, progress
    // included: WaitForResults counts only results, while Reports keeps both kinds. The wait uses
    // EXPECT_TRUE because an ASSERT macro returns void and cannot be used in a function that
    // returns a value.
    std::vector<RecordedReport> Run(const ConvertModule::TargetObj& job) {
        m_module.pushTargets({job});
        EXPECT_TRUE(m_recorder.WaitForResults(1));
        return m_recorder.Reports();
    }
    // Declared before the module so that it is destroyed after it: the recorder is still there
    // while the module and its worker are taken down.
    ReportRecorder m_recorder;
    ConvertModule m_module;
};

}  // namespace

TEST_F(ConvertJobTest, ReadsEveryPageWithTwoReportsEach) {
    testing::internal::CaptureStdout();  // the temporary folder's line
    std::vector<RecordedReport> reports = Run(ReadOnlyJob("five-pages.pdf", {1, 2, 3, 4, 5}));
    testing::internal::GetCapturedStdout();
    // Five pages with two progress reports each, plus the result at the end: 5 * 2 + 1 = 11.
    ASSERT_EQ(reports.size(), 11u);
    for (size_t i = 0; i < 10; ++i) {
        EXPECT_EQ(reports[i].type, ConvertModule::crtProgress);
        // The expected value is divided as float and only then widened, since 0.1f widened is not
        // the double 0.1 and the comparison is exact. Report 0 is 1/10, report 4 is 0.5 and report
        // 9 is 1.0.
        EXPECT_EQ(reports[i].value, static_cast<double>(static_cast<float>(i + 1) / 10.0f));
    }
    EXPECT_EQ(reports[10].type, ConvertModule::crtConverted);
    EXPECT_EQ(reports[10].fileName, WideToUtf8(Fixture("five-pages.pdf")));
    EXPECT_TRUE(m_module.m_vecScannedFiles.empty());  // every page shows text
    EXPECT_FALSE(m_module.m_muInterface.IsOpen());
}

TEST_F(ConvertJobTest, ReadsOnlyTheSelectedPages) {
    testing::internal::CaptureStdout();
    std::vector<RecordedReport> reports = Run(ReadOnlyJob("five-pages.pdf", {2, 3}));
    testing::internal::GetCapturedStdout();
    ASSERT_EQ(reports.size(), 5u);
    // Progress is a share of the selected pages, not of the file's five: two pages give four
    // reports, so the fourth is already 4/4.
    EXPECT_EQ(reports[3].value, 1.0);
    EXPECT_EQ(reports[4].type, ConvertModule::crtConverted);
}

namespace {

// Records which pages the job asks about, and lends one image area.
class RecordingDelegate : public ConvertModule::Delegate {
public:
    // The list is new on each call, but its pointer leads to the delegate's own area, so the
    // delegate has to outlive any job that uses it.
    std::list<CGrid*> getGrids(int row) override {
        rows.push_back(row);
        return {&area};
    }
    // Called once for each selected page, which makes askedPages a record of both the choice of
    // pages and their order. Answering true keeps table detection on for the page.
    bool autoDetectTable(int row, long page) override {
        askedPages.push_back(static_cast<int>(page));
        return true;
    }
    int getPageImageRotation(int, int) override { return 0; }

    CGrid area;
    std::vector<int> rows;
    std::vector<int> askedPages;
};

}  // namespace

TEST(ConvertJobDelegateTest, AsksAboutTheSelectedPagesOfItsRow) {
    ReportRecorder recorder;
    RecordingDelegate delegate;
    delegate.area.m_gridType = 2;
    // Page 3 is one of the two pages selected below, so the job meets the lent area on a page it
    // really reads.
    delegate.area.m_pageNum = 3;
    delegate.area.m_layout = CLayout{CPoint{0, 0}, CSize{100, 100}};
    // Made last and so destroyed first, while the delegate it was given a bare pointer to still
    // exists.
    ConvertModule module;
    module.initModule(L"/nonexistent/", &delegate);
    testing::internal::CaptureStdout();
    module.pushTargets({ReadOnlyJob("five-pages.pdf", {2, 3}, 4)});
    ASSERT_TRUE(recorder.WaitForResults(1));
    testing::internal::GetCapturedStdout();
    EXPECT_EQ(recorder.Results().at(0).type, ConvertModule::crtConverted);
    // Pages are asked about by their number in the file, not by their place in the selection,
    // which would give 1 and 2.
    EXPECT_EQ(delegate.askedPages, (std::vector<int>{2, 3}));
    // Index 4 is row 3, asked for once per selected page.
    EXPECT_EQ(delegate.rows, (std::vector<int>{3, 3}));
}

TEST_F(ConvertJobTest, WrongPasswordFailsWithoutReadingAPage) {
    ConvertModule::TargetObj job = ReadOnlyJob("locked.pdf", {1, 2});
    job.userPassword = "not-it";
    testing::internal::CaptureStdout();
    testing::internal::CaptureStderr();
    std::vector<RecordedReport> reports = Run(job);
    testing::internal::GetCapturedStdout();
    std::string err = testing::internal::GetCapturedStderr();
    // The failure is the only report: the password is refused before any page could report
    // progress.
    ASSERT_EQ(reports.size(), 1u);
    EXPECT_EQ(reports[0].type, ConvertModule::crtFailed);
    EXPECT_NE(err.find("the password was refused"), std::string::npos) << err;
    // The message may say that the password was refused but must not repeat the password itself.
    EXPECT_EQ(err.find("not-it"), std::string::npos);
    // A file that was never read must not be taken for one whose pages have no text.
    EXPECT_TRUE(m_module.m_vecScannedFiles.empty());
}

TEST_F(ConvertJobTest, RightPasswordOpensTheLockedFile) {
    ConvertModule::TargetObj job = ReadOnlyJob("locked.pdf", {1});
    // The owner password is enough on its own; the user password stays unset.
    job.ownerPassword = "owner-secret";
    testing::internal::CaptureStdout();
    std::vector<RecordedReport> reports = Run(job);
    testing::internal::GetCapturedStdout();
    // One page gives two progress reports, and the result follows as the third.
    ASSERT_EQ(reports.size(), 3u);
    EXPECT_EQ(reports[2].type, ConvertModule::crtConverted);
}

TEST_F(ConvertJobTest, DamagedFileFails) {
    testing::internal::CaptureStdout();
    testing::internal::CaptureStderr();
    std::vector<RecordedReport> reports = Run(ReadOnlyJob("damaged.pdf", {1}));
    testing::internal::GetCapturedStdout();
    std::string err = testing::internal::GetCapturedStderr();
    ASSERT_EQ(reports.size(), 1u);
    EXPECT_EQ(reports[0].type, ConvertModule::crtFailed);
    EXPECT_NE(err.find("it is damaged and cannot be read as a PDF"), std::string::npos) << err;
}

TEST_F(ConvertJobTest, CancelAtPageThreeOfFiveClosesTheDocument) {
    // Set before the push, so the hook is in place when the first report arrives. 0.5 is the fifth
    // of ten reports, the first of page three, and 5/10 is exact in binary, so comparing with !=
    // is reliable.
    m_recorder.m_onReport = [this](const RecordedReport& r) {
        if (r.type != ConvertModule::crtProgress || r.value != 0.5) return;
        // The hook takes the cancel lock itself, and std::mutex is not recursive: reports have to
        // be made with this lock free, or the job would stop here for good.
        std::lock_guard<std::mutex> lock(m_module.m_cancelMutex);
        m_module.m_bCancel = true;
    };
    testing::internal::CaptureStdout();
    // The second job is there to show that a cancel drops the rest of the queue as well as the job
    // in progress.
    m_module.pushTargets({ReadOnlyJob("five-pages.pdf", {1, 2, 3, 4, 5}, 1), ReadOnlyJob("five-pages.pdf", {1}, 2)});
    ASSERT_TRUE(m_recorder.WaitForResults(1));
    // Gives a second job that was wrongly kept the time to run and report; without the pause the
    // count below could be taken too early to notice it.
    std::this_thread::sleep_for(std::chrono::milliseconds(200));
    testing::internal::GetCapturedStdout();
    std::vector<RecordedReport> reports = m_recorder.Reports();
    // Five progress reports up to the cancel and the cancelled result; nothing from page three's
    // second report on, and nothing from the second job.
    ASSERT_EQ(reports.size(), 6u);
    EXPECT_EQ(reports[5].type, ConvertModule::crtCancelled);
    EXPECT_FALSE(m_module.m_muInterface.IsOpen());
    std::lock_guard<std::mutex> lock(m_module.m_queueMutex);
    EXPECT_TRUE(m_module.m_targets.empty());
}

TEST_F(ConvertJobTest, PagesWithoutTextListTheFileAsScanned) {
    testing::internal::CaptureStdout();
    Run(ReadOnlyJob("blank.pdf", {1}));
    testing::internal::GetCapturedStdout();
    ASSERT_EQ(m_module.m_vecScannedFiles.size(), 1u);
    EXPECT_EQ(m_module.m_vecScannedFiles[0], Fixture("blank.pdf"));
}

TEST_F(ConvertJobTest, EmptyPageListConvertsAndLooksScanned) {
    testing::internal::CaptureStdout();
    std::vector<RecordedReport> reports = Run(ReadOnlyJob("five-pages.pdf", {}));
    testing::internal::GetCapturedStdout();
    // With no pages there is no progress to report, only the result. No page showed text either,
    // so the file is listed as scanned although its pages do have text.
    ASSERT_EQ(reports.size(), 1u);
    EXPECT_EQ(reports[0].type, ConvertModule::crtConverted);
    EXPECT_EQ(m_module.m_vecScannedFiles.size(), 1u);
}

// --- Word output -------------------------------------------------------------

namespace {

class ConvertWordJobTest : public ::testing::Test {
protected:
    // Word output needs the fixed parts from the real resource folder, unlike the read-only jobs
    // above.
    void SetUp() override { m_module.initModule(Utf8ToWide(FOLVANE_RESOURCE_ROOT), nullptr); }
    // The folder is the destination up to its last slash, without the slash: /a/b/five.docx gives
    // /a/b. The destination must therefore contain a slash, or the whole name would be taken as
    // the folder.
    ConvertModule::TargetObj WordJob(const std::wstring& dest, std::vector<int> pages) {
        ConvertModule::TargetObj job = ReadOnlyJob("five-pages.pdf", std::move(pages));
        job.destType = ftDocx;
        job.wordOption = woFlow;
        job.destFilePathName = dest;
        job.destDirectory = dest.substr(0, dest.rfind(L'/'));
        return job;
    }
    // Returns the type of the job's result and keeps standard error in m_stderr for the caller's
    // checks. Both captures start before the push, because the worker may print as soon as it has
    // the job.
    int Run(const ConvertModule::TargetObj& job) {
        testing::internal::CaptureStdout();
        testing::internal::CaptureStderr();
        m_module.pushTargets({job});
        EXPECT_TRUE(m_recorder.WaitForResults(1));
        testing::internal::GetCapturedStdout();
        m_stderr = testing::internal::GetCapturedStderr();
        return m_recorder.Results().at(0).type;
    }
    TempDir m_dir;
    ReportRecorder m_recorder;
    ConvertModule m_module;
    std::string m_stderr;
};

// An empty file does not count, so output that was created but never filled fails the check.
bool IsFile(const std::wstring& path) {
    struct stat info;
    return ::stat(WideToUtf8(path).c_str(), &info) == 0 && S_ISREG(info.st_mode) && info.st_size > 0;
}

}  // namespace

TEST_F(ConvertWordJobTest, WritesThePackage) {
    const std::wstring dest = m_dir.wpath() + L"/five.docx";
    EXPECT_EQ(Run(WordJob(dest, {1, 2})), ConvertModule::crtConverted) << m_stderr;
    EXPECT_TRUE(IsFile(dest));
}

TEST_F(ConvertWordJobTest, CancelAfterTheLastPageRemovesThePackage) {
    // The last report is the second page's "written": the check after the
    // finishing call sees the cancel and removes the finished package.
    m_recorder.m_onReport = [this](const RecordedReport& r) {
        // Two pages make four progress reports, so 1.0 is the fourth and last.
        if (r.type != ConvertModule::crtProgress || r.value != 1.0) return;
        std::lock_guard<std::mutex> lock(m_module.m_cancelMutex);
        m_module.m_bCancel = true;
    };
    const std::wstring dest = m_dir.wpath() + L"/five.docx";
    EXPECT_EQ(Run(WordJob(dest, {1, 2})), ConvertModule::crtCancelled);
    EXPECT_FALSE(pathExists(dest));
}

TEST_F(ConvertWordJobTest, UnwritableDestinationFailsTheJob) {
    const std::wstring dest = m_dir.wpath() + L"/missing-folder/five.docx";
    EXPECT_EQ(Run(WordJob(dest, {1})), ConvertModule::crtFailed);
    EXPECT_NE(m_stderr.find("the output could not be written"), std::string::npos) << m_stderr;
    EXPECT_FALSE(pathExists(dest));
    EXPECT_TRUE(m_module.m_vecScannedFiles.empty());
}

TEST_F(ConvertWordJobTest, MissingFixedPartsFailTheJob) {
    // Run would push to the fixture's module, which has the real resources, so this test pushes
    // and captures for itself.
    ConvertModule module;  // a resource folder without the Word parts
    ReportRecorder recorder;
    module.initModule(m_dir.wpath() + L"/", nullptr);
    const std::wstring dest = m_dir.wpath() + L"/five.docx";
    testing::internal::CaptureStdout();
    testing::internal::CaptureStderr();
    module.pushTargets({WordJob(dest, {1})});
    ASSERT_TRUE(recorder.WaitForResults(1));
    testing::internal::GetCapturedStdout();
    testing::internal::GetCapturedStderr();
    EXPECT_EQ(recorder.Results().at(0).type, ConvertModule::crtFailed);
    EXPECT_FALSE(pathExists(dest));
}

// --- PowerPoint output ---------------------------------------------------------

TEST_F(ConvertWordJobTest, PowerPointJobWritesOneSlidePerSelectedPage) {
    ConvertModule::TargetObj job = WordJob(m_dir.wpath() + L"/five.pptx", {2, 3});
    job.destType = ftPptx;
    EXPECT_EQ(Run(job), ConvertModule::crtConverted) << m_stderr;
    ASSERT_TRUE(IsFile(job.destFilePathName));
    std::string list;
    testsupport::Shell("unzip -Z1 " + testsupport::Quote(WideToUtf8(job.destFilePathName)) + " 'ppt/slides/*.xml'", &list);
    // Slides are numbered by their place in the output: pages 2 and 3 become slide1 and slide2.
    // The comparison also fixes their order in the archive.
    EXPECT_EQ(list, "ppt/slides/slide1.xml\nppt/slides/slide2.xml\n");
}

TEST_F(ConvertWordJobTest, PowerPointFailuresLeaveNothing) {
    const struct {
        const char* name;
        bool skeleton;
        std::wstring dest;
    } cases[] = {{"unwritable destination", true, m_dir.wpath() + L"/missing-folder/five.pptx"},
                 {"missing skeleton", false, m_dir.wpath() + L"/five.pptx"}};
    for (const auto& c : cases) {
        // A new module for each case, since the resource folder is given at initModule and differs
        // between them.
        ConvertModule module;
        ReportRecorder recorder;
        module.initModule(c.skeleton ? Utf8ToWide(FOLVANE_RESOURCE_ROOT) : m_dir.wpath() + L"/", nullptr);
        ConvertModule::TargetObj job = WordJob(c.dest, {1});
        job.destType = ftPptx;
        testing::internal::CaptureStdout();
        testing::internal::CaptureStderr();
        module.pushTargets({job});
        ASSERT_TRUE(recorder.WaitForResults(1));
        // Standard output is kept here, not dropped as in the other tests, because the temporary
        // folder's path is read from its first line.
        const std::string tmp = testing::internal::GetCapturedStdout();
        const std::string err = testing::internal::GetCapturedStderr();
        EXPECT_EQ(recorder.Results().at(0).type, ConvertModule::crtFailed) << c.name;
        EXPECT_NE(err.find("the output could not be written"), std::string::npos) << c.name << err;
        EXPECT_FALSE(pathExists(c.dest)) << c.name;
        // The worker names its temporary folder first; the package's working
        // folder in it is gone.
        const std::string folder = tmp.substr(0, tmp.find('\n'));
        EXPECT_FALSE(pathExists(Utf8ToWide(folder + "/VexlornPDFTempDir"))) << c.name;
    }
}
