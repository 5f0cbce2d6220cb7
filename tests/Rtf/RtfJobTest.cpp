// RTF and Word 97-2004 jobs through the driver: a written file, a failed
// write, and cancels, each leaving nothing behind but a finished document.

#include <gtest/gtest.h>

#include <dirent.h>

#include <thread>

#include "Convert/ConvertModule.h"
#include "tests/Driver/DriverTestSupport.h"
#include "tests/Support/TempDir.h"
#include "tests/Support/TestSupport.h"

using namespace nsPDFData;

namespace {

// A folder that cannot be opened gives the same empty list as an empty one. The names come in
// readdir's order, so the tests compare counts or a list of one.
std::vector<std::string> Entries(const std::string& folder) {
    std::vector<std::string> names;
    if (DIR* d = ::opendir(folder.c_str())) {
        while (struct dirent* e = ::readdir(d)) {
            const std::string n = e->d_name;
            if (n != "." && n != "..") names.push_back(n);
        }
        ::closedir(d);
    }
    return names;
}

// Runs each TEST_P once per type, with a new folder, recorder and module for every test.
class CRtfJobTest : public ::testing::TestWithParam<EFileType> {
protected:
    void SetUp() override { m_module.initModule(Utf8ToWide(FOLVANE_RESOURCE_ROOT), nullptr); }
    std::wstring Dest(const std::wstring& folder = L"") const {
        // A given folder brings its own leading slash: L"/missing-folder" yields the temporary
        // path followed by /missing-folder/five.rtf.
        return m_dir.wpath() + folder + (GetParam() == ftRtf ? L"/five.rtf" : L"/five.doc");
    }
    ConvertModule::TargetObj Job(const std::wstring& dest, std::vector<int> pages) {
        ConvertModule::TargetObj job;
        job.filePathName = Utf8ToWide(std::string(FOLVANE_DRIVER_FIXTURES) + "/five-pages.pdf");
        job.destType = GetParam();
        job.wordOption = woFlow;
        job.pages = std::move(pages);
        job.index = 1;
        job.destFilePathName = dest;
        job.destDirectory = dest.substr(0, dest.rfind(L'/'));
        return job;
    }
    // Meant for one call per test: at(0) is the first result m_recorder got, so a second call
    // would be judged by the first job's. EXPECT_TRUE is used because the ASSERT forms return
    // without a value, which a function returning int does not allow.
    int Run(const ConvertModule::TargetObj& job) {
        testing::internal::CaptureStdout();
        testing::internal::CaptureStderr();
        m_module.pushTargets({job});
        EXPECT_TRUE(m_recorder.WaitForResults(1));
        testing::internal::GetCapturedStdout();
        m_stderr = testing::internal::GetCapturedStderr();
        return m_recorder.Results().at(0).type;
    }
    // Members are destroyed in reverse order: the module goes before the recorder and the folder.
    TempDir m_dir;
    ReportRecorder m_recorder;
    ConvertModule m_module;
    std::string m_stderr;
};

}  // namespace

TEST_P(CRtfJobTest, WritesTheDocument) {
    EXPECT_EQ(Run(Job(Dest(), {1, 2, 3, 4, 5})), ConvertModule::crtConverted) << m_stderr;
    const std::string rtf = testsupport::ReadAll(WideToUtf8(Dest()));
    // The .doc job is held to the same checks, so its file has to be RTF too.
    EXPECT_EQ(rtf.compare(0, 6, "{\\rtf1"), 0);
    // A closing brace at the very end shows that the output was not cut off before its outermost
    // group closed.
    EXPECT_EQ(rtf.back(), '}');
    // Five pages: the first section and four page breaks.
    size_t breaks = 0;
    for (size_t at = rtf.find("\\sbkpage"); at != std::string::npos; at = rtf.find("\\sbkpage", at + 1)) ++breaks;
    EXPECT_EQ(breaks, 4u);
    EXPECT_EQ(Entries(m_dir.path()).size(), 1u);
}

TEST_P(CRtfJobTest, UnwritableDestinationFailsTheJob) {
    EXPECT_EQ(Run(Job(Dest(L"/missing-folder"), {1})), ConvertModule::crtFailed);
    EXPECT_NE(m_stderr.find("the output could not be written"), std::string::npos) << m_stderr;
    // The job must not create the absent folder either, since it would be listed here.
    EXPECT_TRUE(Entries(m_dir.path()).empty());
    EXPECT_TRUE(m_module.m_vecScannedFiles.empty());

    // A folder where the file should go: the finished document cannot be
    // renamed into place, and no private file stays beside it.
    const std::string taken = WideToUtf8(Dest());
    ASSERT_TRUE(CreatePathDir(Dest()));
    // With an entry inside, a plain rmdir could not clear the folder out of the way.
    ASSERT_TRUE(CreatePathDir(Dest() + L"/inside"));
    // m_recorder already holds the first job's result, and at(0) would return that one again.
    ReportRecorder recorder;
    ConvertModule module;
    module.initModule(Utf8ToWide(FOLVANE_RESOURCE_ROOT), nullptr);
    testing::internal::CaptureStdout();
    testing::internal::CaptureStderr();
    module.pushTargets({Job(Dest(), {1})});
    ASSERT_TRUE(recorder.WaitForResults(1));
    testing::internal::GetCapturedStdout();
    testing::internal::GetCapturedStderr();
    EXPECT_EQ(recorder.Results().at(0).type, ConvertModule::crtFailed);
    EXPECT_EQ(Entries(m_dir.path()), std::vector<std::string>{taken.substr(taken.rfind('/') + 1)});
}

TEST_P(CRtfJobTest, CancelLeavesNothing) {
    // 0.5: page 3 of 5 has been read; 1.0: the last page is written, and the
    // check after the finishing call removes the finished file. Then the same
    // writer converts a job whole. A fresh recorder per job sees its result.
    struct Step {
        double cancelAt;
        int result;
        size_t files;
    };
    // The cancels come first, because a converted file from an earlier step would stay in the
    // folder and spoil their count of 0.
    const Step steps[] = {{0.5, ConvertModule::crtCancelled, 0},
                          {1.0, ConvertModule::crtCancelled, 0},
                          {-1, ConvertModule::crtConverted, 1}};
    for (const Step& step : steps) {
        ReportRecorder recorder;
        recorder.m_onReport = [this, &step](const RecordedReport& r) {
            // Comparing doubles exactly works for these steps, as 0.5 and 1.0 have exact binary
            // forms; -1 marks the step without a cancel.
            if (r.type != ConvertModule::crtProgress || r.value != step.cancelAt) return;
            std::lock_guard<std::mutex> lock(m_module.m_cancelMutex);
            // The test does not set the flag back, so the last step also shows that a cancel does
            // not carry over to the next job.
            m_module.m_bCancel = true;
        };
        testing::internal::CaptureStdout();
        testing::internal::CaptureStderr();
        m_module.pushTargets({Job(Dest(), {1, 2, 3, 4, 5})});
        ASSERT_TRUE(recorder.WaitForResults(1));
        testing::internal::GetCapturedStdout();
        testing::internal::GetCapturedStderr();
        EXPECT_EQ(recorder.Results().at(0).type, step.result) << step.cancelAt;
        EXPECT_EQ(Entries(m_dir.path()).size(), step.files) << step.cancelAt;
    }
}

INSTANTIATE_TEST_SUITE_P(Types, CRtfJobTest, ::testing::Values(ftRtf, ftDoc),
                         [](const ::testing::TestParamInfo<EFileType>& info) {
                             // Names must be unique within the suite: a third type would also be
                             // called doc and clash.
                             return std::string(info.param == ftRtf ? "rtf" : "doc");
                         });

TEST(CRtfConvertToolTest, RefusesTheTextBoxLayout) {
    TempDir dir;
    for (const char* type : {"rtf", "doc"}) {
        int status = 0;
        const std::string out = testsupport::Run(
            testsupport::Quote(FOLVANE_CONVERT_TOOL) + " --word-option 3 --type " + type + " --out " +
                testsupport::Quote(dir.path()) + " " +
                testsupport::Quote(std::string(FOLVANE_DRIVER_FIXTURES) + "/five-pages.pdf"),
            status);
        EXPECT_EQ(status, 2) << out;
        // Run merges standard error into out, so the message is found on either stream.
        EXPECT_NE(out.find("--word-option 3"), std::string::npos) << out;
        EXPECT_TRUE(Entries(dir.path()).empty());
    }
}
