// One failure rule for every output type: a job that could not read or write
// every selected page fails with the reason and leaves nothing under its
// name; "converted" means every page is there.

#include "Convert/ConvertModule.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/mount.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <mutex>
#include <sstream>

#include "App/Core/DestinationName.h"
#include "Common/CommonFunction.h"
#include "DriverTestSupport.h"
#include "Platform/LibraryMessages.h"
#include "Platform/PageImageEncoder.h"
#include "Platform/RenderPage.h"
#include "Platform/TempFolder.h"
#include "tests/Support/TempDir.h"
#include "tests/Support/TestSupport.h"

using namespace nsPDFData;

namespace {

std::wstring Fixture(const std::string& name) {
    return Utf8ToWide(std::string(FOLVANE_DRIVER_FIXTURES) + "/" + name);
}

struct OutputType {
    const char* name;
    EFileType type;
};

const OutputType kOutputTypes[] = {{"docx", ftDocx},   {"doc", ftDoc},       {"rtf", ftRtf},  {"txt", ftTxt},
                                   {"pptx", ftPptx},   {"xlsx", ftXlsx},     {"csv", ftCsv},  {"png", ftImage},
                                   {"pages", ftPages}, {"numbers", ftNumbers}, {"key", ftKeynote}};

// What a folder holds, names sorted, hidden ones included.
std::string Listing(const std::string& folder) {
    std::string listing;
    testsupport::Shell("LC_ALL=C ls -A " + testsupport::Quote(folder), &listing);
    return listing;
}

class FailureRuleTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        s_module = new ConvertModule();
        s_module->initModule(Utf8ToWide(FOLVANE_RESOURCE_ROOT), nullptr);
    }
    static void TearDownTestSuite() {
        delete s_module;
        s_module = nullptr;
    }

    // The job of every page of the fixture, named and reserved in folder as
    // the front end does it, with the options of a newly added file.
    static ConvertModule::TargetObj Job(const std::string& fixture, EFileType type, const std::wstring& folder) {
        ConvertModule::TargetObj job;
        job.filePathName = Fixture(fixture);
        job.destFilePathName = reserveDestinationPath(job.filePathName, type, folder);
        job.destDirectory = folder;
        CMuInterface probe(false);
        const int count = probe.TryPassword(job.filePathName, "", "");
        for (int page = 1; page <= count; ++page) job.pages.push_back(page);
        job.destType = type;
        job.wordOption = woFlow;
        job.imageDPI = 36;
        job.imageFormat = 1;
        job.imageQuality = 100;
        job.index = 1;
        job.excelOption.m_detectMethod = 2;
        job.pagesUseTextbox = true;
        job.numbersOption = NumbersOption{true, 1, true, true};
        return job;
    }

    // Runs the job on this thread; standard error is kept in m_stderr.
    ConvertModule::EConvertRetType Run(ConvertModule::TargetObj& job) {
        s_module->m_vecScannedFiles.clear();
        testing::internal::CaptureStderr();
        const ConvertModule::EConvertRetType result = ConvertModule::Convert(job, s_module);
        m_stderr = testing::internal::GetCapturedStderr();
        return result;
    }

    static ConvertModule* s_module;
    std::string m_stderr;
};

ConvertModule* FailureRuleTest::s_module = nullptr;

}  // namespace

TEST_F(FailureRuleTest, PageTreeFaultsThroughEveryOutputType) {
    const struct {
        const char* fixture;
        bool converts;
        const char* message;
    } cases[] = {
        // The tree claims three pages and holds one.
        {"claims-unreadable.pdf", false, "page 2 could not be read"},
        // Nothing to convert is a failure, not a document that looks scanned.
        {"no-pages.pdf", false, "it has no pages"},
        // One page object listed 2,000 times, then a second page: each page
        // once, the second one included, and the repeats named.
        {"repeated-page.pdf", true,
         "1999 pages are skipped because the page tree lists the same page object again: pages 2-2000"},
    };
    for (const auto& c : cases) {
        for (const OutputType& type : kOutputTypes) {
            TempDir out;
            ConvertModule::TargetObj job = Job(c.fixture, type.type, out.wpath());
            const std::string what = std::string(c.fixture) + " to " + type.name;
            const std::string dest = WideToUtf8(job.destFilePathName);
            ASSERT_TRUE(testsupport::Exists(dest)) << what << ": the name is reserved before the job runs";
            EXPECT_EQ(Run(job), c.converts ? ConvertModule::crtConverted : ConvertModule::crtFailed) << what << m_stderr;
            EXPECT_NE(m_stderr.find(c.message), std::string::npos) << what << m_stderr;
            EXPECT_TRUE(s_module->m_vecScannedFiles.empty()) << what;
            if (!c.converts) {
                EXPECT_EQ(Listing(out.path()), "") << what;
                continue;
            }
            struct stat info;
            ASSERT_EQ(::stat(dest.c_str(), &info), 0) << what;
            EXPECT_GT(info.st_size, 0) << what;
            EXPECT_EQ(Listing(out.path()), WideToUtf8(lastPathComponent(job.destFilePathName)) + "\n") << what;
            if (type.type == ftImage) EXPECT_EQ(Listing(dest), "1.png\n2.png\n") << what;
            if (type.type == ftTxt) {
                const std::string text = testsupport::ReadAll(dest);
                EXPECT_NE(text.find("The page listed once."), std::string::npos) << text;
                EXPECT_EQ(text.find("listed many times.") , text.rfind("listed many times.")) << text;
            }
        }
    }
}

// A page image that cannot be written fails the job at once, as every road
// does, rather than leave a folder that lacks the page.
TEST_F(FailureRuleTest, APageImageThatCannotBeWrittenFailsTheJob) {
    TempDir out;
    ConvertModule::TargetObj job = Job("five-pages.pdf", ftImage, out.wpath());
    job.imageFormat = 0;  // no encoder takes it
    EXPECT_EQ(Run(job), ConvertModule::crtFailed);
    EXPECT_NE(m_stderr.find("page 1 could not be written"), std::string::npos) << m_stderr;
    EXPECT_EQ(Listing(out.path()), "");
}

// Someone takes the reserved name over while the job runs: the finished
// output must not replace their file, and the job says it could not place it.
TEST_F(FailureRuleTest, TheOutputNeverReplacesANameTakenOverDuringTheJob) {
    TempDir out;
    ConvertModule::TargetObj job = Job("five-pages.pdf", ftDocx, out.wpath());
    job.pages = {1};
    const std::string dest = WideToUtf8(job.destFilePathName);
    ConvertModule module;
    ReportRecorder recorder;
    recorder.m_onReport = [&](const RecordedReport& report) {
        if (report.type != ConvertModule::crtProgress || report.value != 0.5) return;
        ::unlink(dest.c_str());
        fileFromString(job.destFilePathName, L"their own document");
    };
    module.initModule(Utf8ToWide(FOLVANE_RESOURCE_ROOT), nullptr);
    testing::internal::CaptureStderr();
    module.pushTargets({job});
    ASSERT_TRUE(recorder.WaitForResults(1));
    const std::string err = testing::internal::GetCapturedStderr();
    EXPECT_EQ(recorder.Results().at(0).type, ConvertModule::crtFailed);
    EXPECT_NE(err.find("the output could not be written: its reserved name was taken over"), std::string::npos) << err;
    EXPECT_EQ(testsupport::ReadAll(dest), "their own document");
    EXPECT_EQ(Listing(out.path()), "five-pages.docx\n");
}

namespace {

// A small tmpfs mounted for the test, filled to its last few blocks; it is
// unmounted again afterwards.
class FullDisk {
public:
    explicit FullDisk(const std::string& folder) : m_path(folder + "/disk") {
        if (::mkdir(m_path.c_str(), 0755) != 0 ||
            ::mount("tmpfs", m_path.c_str(), "tmpfs", MS_NOSUID | MS_NODEV, "size=512k") != 0) {
            m_error = std::strerror(errno);
            return;
        }
        m_mounted = true;
        const int fd = ::open((m_path + "/.filler").c_str(), O_WRONLY | O_CREAT | O_CLOEXEC, 0600);
        const std::vector<char> block(4096, 'x');
        // Full to the last byte: no output, not even a one-line text, fits.
        while (::write(fd, block.data(), block.size()) > 0) {
        }
        ::close(fd);
    }
    ~FullDisk() {
        if (m_mounted) ::umount2(m_path.c_str(), MNT_DETACH);
    }
    bool mounted() const { return m_mounted; }
    const std::string& error() const { return m_error; }
    const std::string& path() const { return m_path; }

private:
    std::string m_path;
    std::string m_error;
    bool m_mounted = false;
};

}  // namespace

// Outputs onto a full disk, in every type: each output is written in the
// working folder, and moving it onto the full disk fails the job with the
// reason and leaves nothing there; writing a page image onto the full disk
// fails too.
TEST_F(FailureRuleTest, AFullDiskFailsTheJobAndLeavesNothing) {
    TempDir dir;
    FullDisk disk(dir.path());
    if (!disk.mounted()) GTEST_SKIP() << "a small tmpfs cannot be mounted here (" << disk.error() << ")";
    const std::wstring folder = Utf8ToWide(disk.path());
    for (const OutputType& type : kOutputTypes) {
        ConvertModule::TargetObj job = Job("five-pages.pdf", type.type, folder);
        job.pages = {1, 2};
        EXPECT_EQ(Run(job), ConvertModule::crtFailed) << type.name;
        EXPECT_NE(m_stderr.find("could not be written"), std::string::npos) << type.name << m_stderr;
        EXPECT_NE(m_stderr.find(std::strerror(ENOSPC)), std::string::npos) << type.name << m_stderr;
        EXPECT_EQ(Listing(disk.path()), ".filler\n") << type.name;
    }

    // The page image writer itself, onto the full disk.
    TempDir work;
    CMuInterface engine;
    engine.setType(ftImage, woFlow);
    engine.setImageDPI(150);
    engine.SetTempFilePath(work.wpath() + L"/");
    ASSERT_GT(engine.Open(Fixture("five-pages.pdf"), "", ""), 0);
    ASSERT_NE(engine.Read(1, false), nullptr);
    ASSERT_NE(engine.PageImage(), nullptr);
    for (int format = 1; format <= 5; ++format) {
        errno = 0;
        EXPECT_FALSE(EncodePageImage(*engine.PageImage(), format, 100, folder + L"/1.image")) << format;
        EXPECT_EQ(errno, ENOSPC) << format;
    }
    engine.Close();
    EXPECT_EQ(Listing(disk.path()), ".filler\n");
}

namespace {

size_t LineCount(const std::string& text) { return static_cast<size_t>(std::count(text.begin(), text.end(), '\n')); }

// What jobs left in the process's working folder: all but the process's
// own bookkeeping, its owner lock and its list of placeholders.
std::string WorkingFolderListing() {
    std::istringstream names(Listing(WideToUtf8(GetTemporaryFolder())));
    std::string left;
    for (std::string name; std::getline(names, name);)
        if (name != ".owner" && name != "placeholders") left += name + "\n";
    return left;
}

}  // namespace

// A copy cut short: the pages whose content the file lost fail the job in
// every type, named in our words, with the library's lines collapsed, and
// nothing is left of the job, in the output folder or in the working folder.
// A range of the whole pages converts.
TEST_F(FailureRuleTest, AFileCutShortFailsNamingThePagesWhoseContentIsLost) {
    const std::string reason = "pages 3\u20135 are damaged: their content is missing from the file";
    for (const OutputType& type : kOutputTypes) {
        TempDir out;
        ConvertModule::TargetObj job = Job("cut-short.pdf", type.type, out.wpath());
        ASSERT_EQ(job.pages.size(), 5u);
        EXPECT_EQ(Run(job), ConvertModule::crtFailed) << type.name << m_stderr;
        EXPECT_EQ(job.failureReason, reason) << type.name;
        EXPECT_NE(m_stderr.find("folvane: " + WideToUtf8(job.filePathName) + ": " + reason + "\n"), std::string::npos)
            << type.name << m_stderr;
        // The repair of the file, a few lines, and our reason.
        EXPECT_LE(LineCount(m_stderr), 2 + nsPlatform::CLibraryMessageScope::kShown + 1) << type.name << m_stderr;
        EXPECT_EQ(Listing(out.path()), "") << type.name;
        EXPECT_EQ(WorkingFolderListing(), "") << type.name;

        ConvertModule::TargetObj whole = Job("cut-short.pdf", type.type, out.wpath());
        whole.pages = {1, 2};
        EXPECT_EQ(Run(whole), ConvertModule::crtConverted) << type.name << m_stderr;
        EXPECT_EQ(Listing(out.path()), WideToUtf8(lastPathComponent(whole.destFilePathName)) + "\n") << type.name;
        EXPECT_EQ(WorkingFolderListing(), "") << type.name;
    }
}

// A picture the file does not hold is left out as a viewer leaves it out:
// the page converts, and standard error says once, in our words, what was
// left out, with each of the library's messages once and counted.
TEST_F(FailureRuleTest, ALostPictureKeepsItsPageAndIsSaidOnce) {
    for (const OutputType& type : kOutputTypes) {
        TempDir out;
        ConvertModule::TargetObj job = Job("missing-image.pdf", type.type, out.wpath());
        EXPECT_EQ(Run(job), ConvertModule::crtConverted) << type.name << m_stderr;
        const std::string page = "folvane: " + WideToUtf8(job.filePathName) + ": page 1: ";
        const std::string said = page + "parts the PDF library could not read were left out (images or drawings)";
        const size_t first = m_stderr.find(said);
        EXPECT_NE(first, std::string::npos) << type.name << m_stderr;
        EXPECT_EQ(first, m_stderr.rfind(said)) << type.name << m_stderr;
        // Twenty draws of the lost picture (forty where the page is drawn
        // twice), the message once with its count.
        const std::string lost = page + "  error: no XObject subtype specified (";
        EXPECT_NE(m_stderr.find(lost), std::string::npos) << type.name << m_stderr;
        EXPECT_EQ(m_stderr.find(lost), m_stderr.rfind(lost)) << type.name << m_stderr;
        const int times = std::atoi(m_stderr.c_str() + m_stderr.find(lost) + lost.size());
        EXPECT_TRUE(times == 20 || times == 40) << type.name << m_stderr;
        EXPECT_LE(LineCount(m_stderr), 1 + nsPlatform::CLibraryMessageScope::kShown + 1) << type.name << m_stderr;
        EXPECT_EQ(Listing(out.path()), WideToUtf8(lastPathComponent(job.destFilePathName)) + "\n") << type.name;
    }
}

// A file removed after it was added, a folder, a device and a pipe fail at
// once with the reason the command line gives; none of them is read.
TEST_F(FailureRuleTest, ASourceThatIsNoRegularFileFailsAtOnceWithItsReason) {
    TempDir dir;
    const std::string pipe = dir.path() + "/pipe.pdf";
    ASSERT_EQ(::mkfifo(pipe.c_str(), 0600), 0);
    const std::string folder = dir.path() + "/folder.pdf";
    ASSERT_EQ(::mkdir(folder.c_str(), 0700), 0);
    const std::string gone = dir.path() + "/gone.pdf";
    ASSERT_TRUE(copyFile(Fixture("five-pages.pdf"), Utf8ToWide(gone)));
    const std::string kNotRegular = "it is not a regular file (a device, a pipe or a socket)";
    const struct {
        std::string path;
        std::string reason;
    } cases[] = {{gone, "there is no such file"}, {folder, "it is a folder"}, {pipe, kNotRegular},
                 {"/dev/zero", kNotRegular}};
    for (const auto& c : cases) {
        TempDir out;
        ConvertModule::TargetObj job = Job("five-pages.pdf", ftDocx, out.wpath());
        job.filePathName = Utf8ToWide(c.path);
        if (c.path == gone) ::unlink(gone.c_str());  // after it was added
        EXPECT_EQ(Run(job), ConvertModule::crtFailed) << c.path;
        EXPECT_EQ(job.failureReason, c.reason) << c.path;
        EXPECT_NE(m_stderr.find("folvane: " + c.path + ": " + c.reason + "\n"), std::string::npos) << m_stderr;
        EXPECT_EQ(Listing(out.path()), "") << c.path;
    }
    // The engine never reads them either (the window's password check).
    CMuInterface engine(false);
    EXPECT_EQ(engine.TryPassword(Utf8ToWide(pipe), "", ""), CMuInterface::kDamagedFile);
    EXPECT_EQ(engine.Open(L"/dev/zero", "", ""), CMuInterface::kDamagedFile);
    engine.Close();
}

// A job cancelled in the middle removes its working files with it, in
// every type: the working folder holds what it held before the job.
TEST_F(FailureRuleTest, ACancelledJobLeavesNoWorkingFiles) {
    for (const OutputType& type : kOutputTypes) {
        TempDir out;
        ConvertModule::TargetObj job = Job("five-pages.pdf", type.type, out.wpath());
        ReportRecorder recorder;
        // Cancelled after the third page is written.
        recorder.m_onReport = [&](const RecordedReport& report) {
            if (report.type != ConvertModule::crtProgress || std::abs(report.value - 0.6) > 1e-6) return;
            std::lock_guard<std::mutex> lock(s_module->m_cancelMutex);
            s_module->m_bCancel = true;
        };
        EXPECT_EQ(Run(job), ConvertModule::crtCancelled) << type.name << m_stderr;
        {
            std::lock_guard<std::mutex> lock(s_module->m_cancelMutex);
            s_module->m_bCancel = false;
        }
        EXPECT_EQ(Listing(out.path()), "") << type.name;
        EXPECT_EQ(WorkingFolderListing(), "") << type.name;
    }
}
