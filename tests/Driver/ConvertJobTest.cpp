// One conversion job through the real engine, on output types that read the
// pages and write nothing, so the job's protocol shows without a writer.

#include "Convert/ConvertModule.h"

#include <gtest/gtest.h>

#include <thread>

#include "DriverTestSupport.h"

using namespace nsPDFData;

namespace {

std::wstring Fixture(const char* name) { return Utf8ToWide(std::string(FOLVANE_DRIVER_FIXTURES) + "/" + name); }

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
    void SetUp() override { m_module.initModule(L"/nonexistent/", nullptr); }
    std::vector<RecordedReport> Run(const ConvertModule::TargetObj& job) {
        m_module.pushTargets({job});
        EXPECT_TRUE(m_recorder.WaitForResults(1));
        return m_recorder.Reports();
    }
    ReportRecorder m_recorder;
    ConvertModule m_module;
};

}  // namespace

TEST_F(ConvertJobTest, ReadsEveryPageWithTwoReportsEach) {
    testing::internal::CaptureStdout();  // the temporary folder's line
    std::vector<RecordedReport> reports = Run(ReadOnlyJob("five-pages.pdf", {1, 2, 3, 4, 5}));
    testing::internal::GetCapturedStdout();
    ASSERT_EQ(reports.size(), 11u);
    for (size_t i = 0; i < 10; ++i) {
        EXPECT_EQ(reports[i].type, ConvertModule::crtProgress);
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
    EXPECT_EQ(reports[3].value, 1.0);
    EXPECT_EQ(reports[4].type, ConvertModule::crtConverted);
}

TEST_F(ConvertJobTest, WrongPasswordFailsWithoutReadingAPage) {
    ConvertModule::TargetObj job = ReadOnlyJob("locked.pdf", {1, 2});
    job.userPassword = "not-it";
    testing::internal::CaptureStdout();
    testing::internal::CaptureStderr();
    std::vector<RecordedReport> reports = Run(job);
    testing::internal::GetCapturedStdout();
    std::string err = testing::internal::GetCapturedStderr();
    ASSERT_EQ(reports.size(), 1u);
    EXPECT_EQ(reports[0].type, ConvertModule::crtFailed);
    EXPECT_NE(err.find("the password was refused"), std::string::npos) << err;
    EXPECT_EQ(err.find("not-it"), std::string::npos);
    EXPECT_TRUE(m_module.m_vecScannedFiles.empty());
}

TEST_F(ConvertJobTest, RightPasswordOpensTheLockedFile) {
    ConvertModule::TargetObj job = ReadOnlyJob("locked.pdf", {1});
    job.ownerPassword = "owner-secret";
    testing::internal::CaptureStdout();
    std::vector<RecordedReport> reports = Run(job);
    testing::internal::GetCapturedStdout();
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
    EXPECT_NE(err.find("could not be opened"), std::string::npos) << err;
}

TEST_F(ConvertJobTest, CancelAtPageThreeOfFiveClosesTheDocument) {
    m_recorder.m_onReport = [this](const RecordedReport& r) {
        if (r.type != ConvertModule::crtProgress || r.value != 0.5) return;
        std::lock_guard<std::mutex> lock(m_module.m_cancelMutex);
        m_module.m_bCancel = true;
    };
    testing::internal::CaptureStdout();
    m_module.pushTargets({ReadOnlyJob("five-pages.pdf", {1, 2, 3, 4, 5}, 1), ReadOnlyJob("five-pages.pdf", {1}, 2)});
    ASSERT_TRUE(m_recorder.WaitForResults(1));
    std::this_thread::sleep_for(std::chrono::milliseconds(200));
    testing::internal::GetCapturedStdout();
    std::vector<RecordedReport> reports = m_recorder.Reports();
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
    ASSERT_EQ(reports.size(), 1u);
    EXPECT_EQ(reports[0].type, ConvertModule::crtConverted);
    EXPECT_EQ(m_module.m_vecScannedFiles.size(), 1u);
}
