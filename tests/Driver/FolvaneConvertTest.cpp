// The headless converter end to end: the built tool run on fixture PDFs.

#include <gtest/gtest.h>

#include <fcntl.h>
#include <spawn.h>
#include <sys/mount.h>
#include <sys/stat.h>
#include <unistd.h>
#include <sys/wait.h>

#include <cerrno>
#include <cstring>
#include <fstream>
#include <sstream>
#include <vector>

#include "App/Core/DestinationName.h"
#include "Common/CommonFunction.h"
#include "tests/Support/TempDir.h"
#include "tests/Support/TestSupport.h"

extern char** environ;

namespace {

struct ToolRun {
    int exitCode = -1;
    std::string out;
    std::string err;
};

// A converter started in the background; Finish waits for it.
struct StartedTool {
    pid_t pid = 0;
    std::string outPath, errPath;

    ToolRun Finish() {
        ToolRun run;
        int status = 0;
        if (pid > 0 && ::waitpid(pid, &status, 0) == pid && WIFEXITED(status)) run.exitCode = WEXITSTATUS(status);
        run.out = testsupport::ReadAll(outPath);
        run.err = testsupport::ReadAll(errPath);
        ::unlink(outPath.c_str());
        ::unlink(errPath.c_str());
        return run;
    }
};

// Starts the converter in folder with args; standard input is empty, and the
// tag keeps the output files of converters running at once apart.
StartedTool StartTool(const std::string& folder, const std::vector<std::string>& args, const std::string& tag = "") {
    StartedTool started;
    started.outPath = folder + "/.stdout" + tag;
    started.errPath = folder + "/.stderr" + tag;
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addchdir_np(&actions, folder.c_str());
    posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
    posix_spawn_file_actions_addopen(&actions, 1, started.outPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    posix_spawn_file_actions_addopen(&actions, 2, started.errPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    posix_spawnattr_t attributes;
    posix_spawnattr_init(&attributes);
    // A session of its own has no terminal, so a password is never prompted.
    posix_spawnattr_setflags(&attributes, POSIX_SPAWN_SETSID);
    std::vector<char*> argv;
    std::string tool = FOLVANE_CONVERT_TOOL;
    argv.push_back(&tool[0]);
    std::vector<std::string> copies = args;
    for (std::string& arg : copies) argv.push_back(&arg[0]);
    argv.push_back(nullptr);
    if (posix_spawn(&started.pid, tool.c_str(), &actions, &attributes, argv.data(), environ) != 0) started.pid = 0;
    posix_spawn_file_actions_destroy(&actions);
    posix_spawnattr_destroy(&attributes);
    return started;
}

// Runs the converter in folder with args and waits for it.
ToolRun RunTool(const std::string& folder, const std::vector<std::string>& args) {
    return StartTool(folder, args).Finish();
}

bool Exists(const std::string& path) { return pathExists(Utf8ToWide(path)); }

// Copies a fixture into folder under name.
void CopyFixture(const std::string& fixture, const std::string& folder, const std::string& name) {
    ASSERT_TRUE(copyFile(Utf8ToWide(std::string(FOLVANE_DRIVER_FIXTURES) + "/" + fixture),
                         Utf8ToWide(folder + "/" + name)));
}

// The text of the Word document in a package.
std::string DocumentXml(const std::string& docx) {
    std::string text;
    if (testsupport::Shell("unzip -p " + testsupport::Quote(docx) + " word/document.xml", &text) != 0) return std::string();
    return text;
}

bool WriterMissing(const ToolRun& run) { return run.err.find("output type not available in this build") != std::string::npos; }

}  // namespace

TEST(FolvaneConvertTest, RefusesAnInvalidRangeBeforeConverting) {
    TempDir dir;
    CopyFixture("five-pages.pdf", dir.path(), "five.pdf");
    for (const char* range : {"2-9", "3-1", "1, 2", "x"}) {
        ToolRun run = RunTool(dir.path(), {"--pages", range, "five.pdf"});
        EXPECT_EQ(run.exitCode, 2) << range;
        EXPECT_NE(run.err.find("invalid page range \"" + std::string(range) + "\""), std::string::npos) << run.err;
        EXPECT_NE(run.err.find("(5 pages)"), std::string::npos) << run.err;
        EXPECT_FALSE(Exists(dir.path() + "/five.docx"));
    }
}

TEST(FolvaneConvertTest, RefusesABadCommandLine) {
    TempDir dir;
    const std::vector<std::vector<std::string>> cases = {
        {}, {"--type", "odt", "a.pdf"}, {"--quality", "101", "a.pdf"}, {"--lang", "xx", "a.pdf"}, {"--pages"},
        {"--out", dir.path() + "/plain-file/out", "a.pdf"}};
    // A folder cannot be made below a file.
    ASSERT_TRUE(fileFromString(Utf8ToWide(dir.path() + "/plain-file"), L"x"));
    for (const auto& args : cases) {
        ToolRun run = RunTool(dir.path(), args);
        EXPECT_EQ(run.exitCode, 2);
        EXPECT_NE(run.err.find("folvane-convert:"), std::string::npos) << run.err;
    }
}

// An output folder that does not exist is made, parents included, and
// standard output carries the results only: no working folder of the job.
TEST(FolvaneConvertTest, MakesTheOutputFolderAndPrintsOnlyResults) {
    TempDir dir;
    CopyFixture("five-pages.pdf", dir.path(), "five.pdf");
    ToolRun run = RunTool(dir.path(), {"--out", "new/deeper", "five.pdf"});
    if (WriterMissing(run)) GTEST_SKIP() << "Word output is not part of this build yet";
    EXPECT_EQ(run.exitCode, 0) << run.err;
    EXPECT_TRUE(Exists(dir.path() + "/new/deeper/five.docx"));
    std::istringstream lines(run.out);
    for (std::string line; std::getline(lines, line);) {
        const bool progress = line.compare(0, 10, "five.pdf: ") == 0;
        const bool result = line.compare(0, 11, "converted: ") == 0;
        EXPECT_TRUE(progress || result) << line;
    }
    EXPECT_NE(run.out.find("converted: " + dir.path() + "/five.pdf -> " + dir.path() + "/new/deeper/five.docx"),
              std::string::npos)
        << run.out;
}

TEST(FolvaneConvertTest, LockedFileWithoutPasswordIsSkipped) {
    TempDir dir;
    CopyFixture("locked.pdf", dir.path(), "locked.pdf");
    ToolRun run = RunTool(dir.path(), {"locked.pdf"});
    EXPECT_EQ(run.exitCode, 1);
    EXPECT_NE(run.out.find("skipped: " + dir.path() + "/locked.pdf"), std::string::npos) << run.out;
    EXPECT_FALSE(Exists(dir.path() + "/locked.docx"));
}

TEST(FolvaneConvertTest, WrongPasswordFailsAndWritesNothing) {
    TempDir dir;
    CopyFixture("locked.pdf", dir.path(), "locked.pdf");
    ASSERT_TRUE(fileFromString(Utf8ToWide(dir.path() + "/pw"), L"not-it\n"));
    ToolRun run = RunTool(dir.path(), {"--password-file", "pw", "locked.pdf"});
    EXPECT_EQ(run.exitCode, 1);
    EXPECT_NE(run.out.find("failed: " + dir.path() + "/locked.pdf"), std::string::npos) << run.out;
    EXPECT_EQ(run.out.find("not-it"), std::string::npos);
    EXPECT_EQ(run.err.find("not-it"), std::string::npos);
    EXPECT_FALSE(Exists(dir.path() + "/locked.docx"));
}

// A missing and a damaged file each fail with their own reason, before any
// page range is checked against them; the good file still converts.
TEST(FolvaneConvertTest, MissingAndDamagedFilesFailWithTheirReason) {
    TempDir dir;
    CopyFixture("damaged.pdf", dir.path(), "broken.pdf");
    CopyFixture("five-pages.pdf", dir.path(), "five.pdf");
    ToolRun run = RunTool(dir.path(), {"--pages", "2-3", "absent.pdf", "broken.pdf", "five.pdf"});
    if (WriterMissing(run)) GTEST_SKIP() << "Word output is not part of this build yet";
    EXPECT_EQ(run.exitCode, 1) << run.out << run.err;
    EXPECT_NE(run.out.find("failed: " + dir.path() + "/absent.pdf (there is no such file)"), std::string::npos)
        << run.out;
    EXPECT_NE(run.out.find("failed: " + dir.path() + "/broken.pdf (it is not a PDF file)"), std::string::npos)
        << run.out;
    EXPECT_TRUE(Exists(dir.path() + "/five.docx")) << run.out << run.err;
    EXPECT_FALSE(Exists(dir.path() + "/absent.docx"));
    EXPECT_FALSE(Exists(dir.path() + "/broken.docx"));
}

// Page images go into a folder named after the file; a file that cannot be
// opened must not leave that folder behind, empty.
TEST(FolvaneConvertTest, FailedImageJobLeavesNoEmptyFolder) {
    TempDir dir;
    CopyFixture("damaged.pdf", dir.path(), "broken.pdf");
    ToolRun run = RunTool(dir.path(), {"--type", "png", "broken.pdf"});
    EXPECT_EQ(run.exitCode, 1) << run.out << run.err;
    EXPECT_FALSE(Exists(dir.path() + "/broken"));
}

TEST(FolvaneConvertTest, ConvertsBesideTheSourceAndNumbersTheSecondRun) {
    TempDir dir;
    CopyFixture("five-pages.pdf", dir.path(), "five.pdf");
    ToolRun first = RunTool(dir.path(), {"five.pdf"});
    if (WriterMissing(first)) GTEST_SKIP() << "Word output is not part of this build yet";
    ASSERT_EQ(first.exitCode, 0) << first.out << first.err;
    EXPECT_NE(first.out.find("converted: " + dir.path() + "/five.pdf -> " + dir.path() + "/five.docx"),
              std::string::npos)
        << first.out;
    ToolRun second = RunTool(dir.path(), {"five.pdf"});
    ASSERT_EQ(second.exitCode, 0) << second.out << second.err;
    EXPECT_NE(second.out.find("-> " + dir.path() + "/five(1).docx"), std::string::npos) << second.out;
    EXPECT_TRUE(Exists(dir.path() + "/five.docx"));
    EXPECT_TRUE(Exists(dir.path() + "/five(1).docx"));
}

TEST(FolvaneConvertTest, RangeConvertsThosePagesOnly) {
    TempDir dir;
    CopyFixture("five-pages.pdf", dir.path(), "five.pdf");
    ToolRun run = RunTool(dir.path(), {"--pages", "2-3", "five.pdf"});
    if (WriterMissing(run)) GTEST_SKIP() << "Word output is not part of this build yet";
    ASSERT_EQ(run.exitCode, 0) << run.out << run.err;
    std::string xml = DocumentXml(dir.path() + "/five.docx");
    ASSERT_FALSE(xml.empty());
    // Each page written starts with its bookmark, numbered in the selection.
    EXPECT_NE(xml.find("w:name=\"PageMark1\""), std::string::npos);
    EXPECT_NE(xml.find("w:name=\"PageMark2\""), std::string::npos);
    EXPECT_EQ(xml.find("w:name=\"PageMark3\""), std::string::npos);
    // Which pages they were: none of the others' text is there.
    EXPECT_EQ(xml.find("page 1 "), std::string::npos);
    EXPECT_EQ(xml.find("page 4"), std::string::npos);
    EXPECT_EQ(xml.find("page 5"), std::string::npos);
}

TEST(FolvaneConvertTest, CancelRemovesTheOutput) {
    TempDir dir;
    CopyFixture("five-pages.pdf", dir.path(), "five.pdf");
    ToolRun run = RunTool(dir.path(), {"--cancel-after", "5", "five.pdf"});
    if (WriterMissing(run)) GTEST_SKIP() << "Word output is not part of this build yet";
    EXPECT_EQ(run.exitCode, 3) << run.out << run.err;
    EXPECT_NE(run.out.find("cancelled: " + dir.path() + "/five.pdf"), std::string::npos) << run.out;
    EXPECT_FALSE(Exists(dir.path() + "/five.docx"));
}

// Refused option values and password files name the option, the value and
// the cause; an endless password file is read only as far as the limit.
TEST(FolvaneConvertTest, RefusalsNameTheOptionValueAndCause) {
    TempDir dir;
    CopyFixture("five-pages.pdf", dir.path(), "five.pdf");
    const struct {
        std::vector<std::string> args;
        const char* message;
    } cases[] = {
        {{"--dpi", "abc", "five.pdf"}, "--dpi \"abc\" is refused: it takes a resolution from 1 to 2400"},
        {{"--quality", "101", "five.pdf"}, "--quality \"101\" is refused: it takes a percentage from 0 to 100"},
        {{"--password-file", "/dev/zero", "five.pdf"},
         "cannot read the password file /dev/zero: its first line is longer than 1023 bytes"},
        {{"--owner-password-file", "absent", "five.pdf"}, "cannot read the password file absent: there is no such file"},
    };
    for (const auto& c : cases) {
        ToolRun run = RunTool(dir.path(), c.args);
        EXPECT_EQ(run.exitCode, 2) << c.message;
        EXPECT_NE(run.err.find(c.message), std::string::npos) << run.err;
        EXPECT_FALSE(Exists(dir.path() + "/five.docx"));
    }
}

TEST(FolvaneConvertTest, AnInputThatIsAFolderFailsWithThatCause) {
    TempDir dir;
    ASSERT_TRUE(CreatePathDir(Utf8ToWide(dir.path() + "/folder.pdf")));
    ToolRun run = RunTool(dir.path(), {"folder.pdf"});
    EXPECT_EQ(run.exitCode, 1);
    EXPECT_NE(run.out.find("failed: " + dir.path() + "/folder.pdf (it is a folder)"), std::string::npos) << run.out;
}

// Two converters of one file into one folder, started at once, for a package
// type and for page images: each job reserves its name as it chooses it, so
// all four outputs are there, each complete.
TEST(FolvaneConvertTest, JobsWithOneDestinationAtOnceLeaveEveryOutput) {
    TempDir dir;
    CopyFixture("five-pages.pdf", dir.path(), "five.pdf");
    const std::vector<std::vector<std::string>> jobs = {
        {"--pages", "1-2", "--out", "out", "five.pdf"},
        {"--pages", "1-2", "--out", "out", "five.pdf"},
        {"--type", "png", "--dpi", "36", "--pages", "1-2", "--out", "out", "five.pdf"},
        {"--type", "png", "--dpi", "36", "--pages", "1-2", "--out", "out", "five.pdf"}};
    ASSERT_TRUE(CreatePathDir(Utf8ToWide(dir.path() + "/out")));
    std::vector<StartedTool> started;
    for (size_t i = 0; i < jobs.size(); ++i) started.push_back(StartTool(dir.path(), jobs[i], std::to_string(i)));
    std::string reports;
    for (StartedTool& tool : started) {
        ToolRun run = tool.Finish();
        EXPECT_EQ(run.exitCode, 0) << run.out << run.err;
        reports += run.out + run.err;
    }
    for (const char* name : {"five.docx", "five(1).docx"}) {
        const std::string xml = DocumentXml(dir.path() + "/out/" + name);
        // Both pages are there: each starts with its bookmark.
        EXPECT_NE(xml.find("w:name=\"PageMark2\""), std::string::npos) << name << reports;
        EXPECT_NE(xml.find("<w:t>fixture.</w:t>"), std::string::npos) << name;
    }
    for (const char* folder : {"five", "five(1)"}) {
        for (const char* page : {"/1.png", "/2.png"}) {
            std::string info;
            EXPECT_EQ(testsupport::Shell("file -b " + testsupport::Quote(dir.path() + "/out/" + folder + page), &info), 0);
            EXPECT_EQ(info.compare(0, 9, "PNG image"), 0) << folder << page << " " << info << reports;
        }
    }
    // Nothing else: no third name, no left-over placeholder or working copy.
    std::string listing;
    testsupport::Shell("LC_ALL=C ls -A " + testsupport::Quote(dir.path() + "/out"), &listing);
    EXPECT_EQ(listing, "five\nfive(1)\nfive(1).docx\nfive.docx\n");
}

// Documents whose pages cannot all be had fail with the reason and exit
// status 1, and leave nothing under the name; a page that the tree lists
// again is converted once, and the tool says which were skipped. (The
// driver's own test goes through every output type.)
TEST(FolvaneConvertTest, PageTreeFaultsGiveTheirExitStatusAndReason) {
    TempDir dir;
    for (const char* name : {"no-pages.pdf", "claims-unreadable.pdf", "repeated-page.pdf"})
        CopyFixture(name, dir.path(), name);
    ToolRun failing = RunTool(dir.path(), {"--type", "png", "--out", "out", "no-pages.pdf", "claims-unreadable.pdf"});
    EXPECT_EQ(failing.exitCode, 1) << failing.out << failing.err;
    EXPECT_NE(failing.err.find("no-pages.pdf: it has no pages"), std::string::npos) << failing.err;
    EXPECT_EQ(failing.out.find("look scanned"), std::string::npos) << failing.out;
    EXPECT_NE(failing.err.find("claims-unreadable.pdf: page 2 could not be read"), std::string::npos) << failing.err;
    EXPECT_NE(failing.out.find("failed: " + dir.path() + "/claims-unreadable.pdf"), std::string::npos) << failing.out;
    std::string listing;
    testsupport::Shell("LC_ALL=C ls -A " + testsupport::Quote(dir.path() + "/out"), &listing);
    EXPECT_EQ(listing, "");

    ToolRun repeated = RunTool(dir.path(), {"--type", "png", "--dpi", "36", "--out", "out", "repeated-page.pdf"});
    EXPECT_EQ(repeated.exitCode, 0) << repeated.out << repeated.err;
    EXPECT_NE(repeated.err.find("repeated-page.pdf: 1999 pages are skipped because the page tree lists the same "
                                "page object again: pages 2-2000"),
              std::string::npos)
        << repeated.err;
    EXPECT_TRUE(Exists(dir.path() + "/out/repeated-page/2.png"));
    EXPECT_FALSE(Exists(dir.path() + "/out/repeated-page/3.png"));
}

// Every file refused or skipped before its job says its reason on standard
// error too, in the form of a failure inside a job ("folvane: FILE:
// reason"); a device and a pipe fail at once, never read.
TEST(FolvaneConvertTest, RefusalsSayTheirReasonOnStandardError) {
    TempDir dir;
    CopyFixture("locked.pdf", dir.path(), "locked.pdf");
    CopyFixture("damaged.pdf", dir.path(), "text.pdf");
    ASSERT_TRUE(fileFromString(Utf8ToWide(dir.path() + "/garbled.pdf"), L"%PDF-1.7\nno objects at all\n"));
    ASSERT_EQ(::mkdir((dir.path() + "/folder.pdf").c_str(), 0700), 0);
    ASSERT_EQ(::mkfifo((dir.path() + "/pipe.pdf").c_str(), 0600), 0);
    const std::string kNotRegular = "it is not a regular file (a device, a pipe or a socket)";
    const struct {
        std::string file;
        const char* verdict;
        std::string reason;
    } cases[] = {
        {dir.path() + "/locked.pdf", "skipped", "it needs a password: --password-file FILE"},
        {dir.path() + "/absent.pdf", "failed", "there is no such file"},
        {dir.path() + "/text.pdf", "failed", "it is not a PDF file"},
        {dir.path() + "/garbled.pdf", "failed", "it is damaged and cannot be read as a PDF"},
        {dir.path() + "/folder.pdf", "failed", "it is a folder"},
        {dir.path() + "/pipe.pdf", "failed", kNotRegular},
        {"/dev/zero", "failed", kNotRegular},
    };
    std::vector<std::string> args;
    for (const auto& c : cases) args.push_back(c.file);
    const ToolRun run = RunTool(dir.path(), args);
    EXPECT_EQ(run.exitCode, 1) << run.out << run.err;
    for (const auto& c : cases) {
        EXPECT_NE(run.out.find(std::string(c.verdict) + ": " + c.file + " (" + c.reason + ")\n"), std::string::npos)
            << run.out;
        EXPECT_NE(run.err.find("folvane: " + c.file + ": " + c.reason + "\n"), std::string::npos) << run.err;
    }
}

// A temporary folder that fills up fails the job with that cause named, in
// a type written as one package and in the page images; nothing is left.
TEST(FolvaneConvertTest, AFullTemporaryFolderIsNamedAsTheCause) {
    TempDir dir;
    const std::string disk = dir.path() + "/tmp";
    ASSERT_EQ(::mkdir(disk.c_str(), 0700), 0);
    if (::mount("tmpfs", disk.c_str(), "tmpfs", MS_NOSUID | MS_NODEV, "size=64k") != 0)
        GTEST_SKIP() << "a small tmpfs cannot be mounted here (" << std::strerror(errno) << ")";
    // Full to the last block; its folders still fit.
    const int fd = ::open((disk + "/.filler").c_str(), O_WRONLY | O_CREAT | O_CLOEXEC, 0600);
    const std::vector<char> block(4096, 'x');
    while (::write(fd, block.data(), block.size()) > 0) {
    }
    ::close(fd);
    CopyFixture("five-pages.pdf", dir.path(), "five.pdf");
    for (const char* type : {"docx", "png"}) {
        std::string out;
        const int status = testsupport::Shell("cd " + testsupport::Quote(dir.path()) + " && TMPDIR=" +
                                                  testsupport::Quote(disk) + " " + FOLVANE_CONVERT_TOOL + " --type " +
                                                  type + " --out out five.pdf 2>&1 >/dev/null",
                                              &out);
        EXPECT_NE(status, 0) << type << out;
        EXPECT_NE(out.find("could not be written (no space left in the temporary folder " + disk + ")"),
                  std::string::npos)
            << type << out;
        std::string left, working;
        testsupport::Shell("ls -A " + testsupport::Quote(dir.path() + "/out"), &left);
        testsupport::Shell("ls -A " + testsupport::Quote(disk), &working);
        EXPECT_EQ(left, "") << type;
        EXPECT_EQ(working, ".filler\n") << type;
    }
    ::umount2(disk.c_str(), MNT_DETACH);
}
