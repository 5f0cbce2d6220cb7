// Spreadsheet jobs from detected tables through the driver and the real engine.
#include <gtest/gtest.h>

#include "Common/CommonFunction.h"
#include "Convert/ConvertModule.h"
#include "tests/Driver/DriverTestSupport.h"
#include "tests/Support/TempDir.h"
#include "tests/Support/TestSupport.h"

using namespace nsPDFData;

namespace {

// Builds jobs on the three-page fixture and runs them one at a time, keeping what each wrote to
// stderr for the failure messages of the tests.
class XlsxDriverJobTest : public ::testing::Test {
protected:
    ConvertModule::TargetObj Job(EFileType type, const std::wstring& dest, int method = 1) {
        ConvertModule::TargetObj job;
        job.filePathName = Utf8ToWide(std::string(FOLVANE_XLSX_FIXTURES) + "/three-pages.pdf");
        job.destType = type;
        job.pages = {1, 2, 3};
        job.index = 1;
        job.excelOption.m_detectMethod = method;
        job.destFilePathName = dest;
        // The directory is the part before the last slash: for /x/first.xlsx it is /x. A
        // destination therefore needs at least one slash.
        job.destDirectory = dest.substr(0, dest.rfind(L'/'));
        return job;
    }
    // results is the total the recorder should have reached, not the number for this job: the
    // third job on one recorder passes 3. The newest result is then the last in the list.
    int Run(ConvertModule& module, ReportRecorder& recorder, const ConvertModule::TargetObj& job, size_t results) {
        testing::internal::CaptureStdout();
        testing::internal::CaptureStderr();
        module.pushTargets({job});
        EXPECT_TRUE(recorder.WaitForResults(results));
        // Both captures are ended after the wait, so they span the job, and before returning,
        // because gtest allows only one capture of a stream at a time and the next Run starts its
        // own.
        testing::internal::GetCapturedStdout();
        m_stderr = testing::internal::GetCapturedStderr();
        return recorder.Results().back().type;
    }
    TempDir m_dir;
    std::string m_stderr;
};

}  // namespace

TEST_F(XlsxDriverJobTest, TextPositionJobsStartCleanAndACancelLeavesNoOutput) {
    // Declared before the module and so destroyed after it; the recorder outlives the module that
    // reports to it.
    ReportRecorder recorder;
    ConvertModule module;
    module.initModule(Utf8ToWide(FOLVANE_RESOURCE_ROOT), nullptr);
    const std::wstring first = m_dir.wpath() + L"/first.xlsx";
    ConvertModule::TargetObj job = Job(ftXlsx, first, 2);
    // The first job uses one sheet for the three pages while the second leaves the option at its
    // default, so the second must not inherit state from a job of another layout.
    job.excelOption.m_bAllInOneSheet = true;
    EXPECT_EQ(Run(module, recorder, job, 1), ConvertModule::crtConverted) << m_stderr;
    const std::wstring second = m_dir.wpath() + L"/second.xlsx";
    EXPECT_EQ(Run(module, recorder, Job(ftXlsx, second, 2), 2), ConvertModule::crtConverted) << m_stderr;
    std::string strings;
    testsupport::Shell("unzip -p " + testsupport::Quote(WideToUtf8(second)) + " xl/sharedStrings.xml", &strings);
    // The second job's strings start from 0 again: three pages of five cells.
    EXPECT_NE(strings.find("count=\"15\" uniqueCount=\"15\""), std::string::npos) << strings;

    // Installed only after two jobs have converted, so those run undisturbed. A report of 0.4
    // returns early; one of 0.5 or more sets the flag, under the mutex that belongs to it.
    recorder.m_onReport = [&module](const RecordedReport& r) {
        if (r.type != ConvertModule::crtProgress || r.value < 0.5) return;
        std::lock_guard<std::mutex> lock(module.m_cancelMutex);
        module.m_bCancel = true;
    };
    const std::wstring cancelled = m_dir.wpath() + L"/cancelled";
    // The folder exists before the job starts, and the check below still expects it gone: a
    // cancelled CSV job removes its destination folder, not just the files in it.
    ASSERT_TRUE(CreatePathDir(cancelled));
    EXPECT_EQ(Run(module, recorder, Job(ftCsv, cancelled, 2), 3), ConvertModule::crtCancelled);
    EXPECT_FALSE(testsupport::Exists(WideToUtf8(cancelled)));
}

TEST_F(XlsxDriverJobTest, TwoJobsInOneProcessThenACancelLeavesNoOutput) {
    ReportRecorder recorder;
    ConvertModule module;
    module.initModule(Utf8ToWide(FOLVANE_RESOURCE_ROOT), nullptr);
    const std::wstring xlsx = m_dir.wpath() + L"/three.xlsx";
    EXPECT_EQ(Run(module, recorder, Job(ftXlsx, xlsx), 1), ConvertModule::crtConverted) << m_stderr;
    EXPECT_TRUE(testsupport::Exists(WideToUtf8(xlsx)));
    const std::wstring csv = m_dir.wpath() + L"/three";
    ASSERT_TRUE(CreatePathDir(csv));
    EXPECT_EQ(Run(module, recorder, Job(ftCsv, csv), 2), ConvertModule::crtConverted) << m_stderr;
    // Looking at the last page's file shows that the job got through to page 3 and that the header
    // row and the figures landed in separate fields.
    EXPECT_NE(testsupport::ReadAll(WideToUtf8(csv) + "/Page3.csv").find("\"Key\",\"Value\",\n\"k3\",\"30\",\n"),
              std::string::npos);

    // Cancelled after page 2 of 3 is read.
    recorder.m_onReport = [&module](const RecordedReport& r) {
        if (r.type != ConvertModule::crtProgress || r.value < 0.5) return;
        std::lock_guard<std::mutex> lock(module.m_cancelMutex);
        module.m_bCancel = true;
    };
    const std::wstring cancelled = m_dir.wpath() + L"/cancelled.xlsx";
    // The same module has already converted twice, so this is its third result.
    EXPECT_EQ(Run(module, recorder, Job(ftXlsx, cancelled), 3), ConvertModule::crtCancelled);
    EXPECT_FALSE(testsupport::Exists(WideToUtf8(cancelled)));
}

TEST_F(XlsxDriverJobTest, MissingFixedPartsAndUnwritableDestinationsFailTheJob) {
    const struct {
        const char* name;
        // True takes the real resource root; false takes the test's temporary folder, which has no
        // workbook parts in it.
        bool ownResources;
        const wchar_t* dest;
    } cases[] = {{"resources without the workbook parts", false, L"/a.xlsx"},
                 {"destination folder missing", true, L"/missing/a.xlsx"}};
    for (const auto& c : cases) {
        // A new recorder and module for each case keep the expected result count at 1 and let
        // every case initialise with its own resource folder.
        ReportRecorder recorder;
        ConvertModule module;
        module.initModule(c.ownResources ? Utf8ToWide(FOLVANE_RESOURCE_ROOT) : m_dir.wpath() + L"/", nullptr);
        const std::wstring dest = m_dir.wpath() + c.dest;
        EXPECT_EQ(Run(module, recorder, Job(ftXlsx, dest), 1), ConvertModule::crtFailed) << c.name;
        // Both causes end in the same message, so the text tells that writing failed, not which
        // step did.
        EXPECT_NE(m_stderr.find("the output could not be written"), std::string::npos) << m_stderr;
        EXPECT_FALSE(testsupport::Exists(WideToUtf8(dest))) << c.name;
    }
}
