// The converter on hostile inputs: page trees that lie about their size,
// pages that cannot be drawn, pages that ask for huge work, and every file the
// fuzzer found. Each run must end in a clean success (output written) or a
// clean failure (nothing left behind), within the test's time-out, and leave
// no temporary folder.

#include <gtest/gtest.h>

#include <dirent.h>
#include <fcntl.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <cstdlib>
#include <string>
#include <vector>

#include "Common/CommonFunction.h"
#include "PdfLib/Engine/MuInterface.h"
#include "tests/Support/TestSupport.h"

extern char** environ;

namespace {

using testsupport::Exists;
using testsupport::ReadAll;

class ScratchDir {
public:
    ScratchDir() {
        std::string pattern = "/tmp/folvane-hostile-XXXXXX";
        if (::mkdtemp(&pattern[0])) m_path = pattern;
    }
    ~ScratchDir() {
        if (!m_path.empty()) deletePathDir(Utf8ToWide(m_path));
    }
    const std::string& path() const { return m_path; }

private:
    std::string m_path;
};

std::vector<std::string> Entries(const std::string& folder) {
    std::vector<std::string> names;
    if (DIR* dir = ::opendir(folder.c_str())) {
        while (dirent* entry = ::readdir(dir)) {
            const std::string name = entry->d_name;
            if (name != "." && name != "..") names.push_back(name);
        }
        ::closedir(dir);
    }
    std::sort(names.begin(), names.end());
    return names;
}

struct ToolRun {
    int exitCode = -1;
    std::string out;
    std::string err;
};

// Runs the converter in folder on input with its own temporary folder tmp.
ToolRun RunTool(const std::string& folder, const std::string& tmp, const std::vector<std::string>& args) {
    ToolRun run;
    const std::string outPath = folder + "/.stdout", errPath = folder + "/.stderr";
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addchdir_np(&actions, folder.c_str());
    posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
    posix_spawn_file_actions_addopen(&actions, 1, outPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    posix_spawn_file_actions_addopen(&actions, 2, errPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    posix_spawnattr_t attributes;
    posix_spawnattr_init(&attributes);
    posix_spawnattr_setflags(&attributes, POSIX_SPAWN_SETSID);
    std::vector<std::string> env;
    for (char** e = environ; *e; ++e)
        if (std::string(*e).compare(0, 7, "TMPDIR=") != 0) env.push_back(*e);
    env.push_back("TMPDIR=" + tmp);
    std::vector<char*> envp;
    for (std::string& e : env) envp.push_back(&e[0]);
    envp.push_back(nullptr);
    std::string tool = FOLVANE_CONVERT_TOOL;
    std::vector<std::string> copies = args;
    std::vector<char*> argv{&tool[0]};
    for (std::string& arg : copies) argv.push_back(&arg[0]);
    argv.push_back(nullptr);
    pid_t pid = 0;
    if (posix_spawn(&pid, tool.c_str(), &actions, &attributes, argv.data(), envp.data()) == 0) {
        int status = 0;
        if (::waitpid(pid, &status, 0) == pid && WIFEXITED(status)) run.exitCode = WEXITSTATUS(status);
    }
    posix_spawn_file_actions_destroy(&actions);
    posix_spawnattr_destroy(&attributes);
    run.out = ReadAll(outPath);
    run.err = ReadAll(errPath);
    ::unlink(outPath.c_str());
    ::unlink(errPath.c_str());
    return run;
}

enum EOutcome { kConverts, kFails, kEither };

// Converts source (a fixture path) to type in a scratch folder and checks the
// clean-result rules; returns the run for further checks. output receives
// the destination path.
ToolRun ConvertClean(const std::string& source, const std::string& type, EOutcome expected, const ScratchDir& dir,
                     std::string& output) {
    const std::string tmp = dir.path() + "/tmp";
    ::mkdir(tmp.c_str(), 0700);
    EXPECT_TRUE(copyFile(Utf8ToWide(source), Utf8ToWide(dir.path() + "/in.pdf")));
    ToolRun run = RunTool(dir.path(), tmp, {"--type", type, "in.pdf"});
    const bool folder = type != "docx";
    output = dir.path() + (folder ? "/in" : "/in.docx");
    const std::string context = source + " as " + type + "\n" + run.out + run.err;
    // Exit 0 or 1 only: a crash, a sanitizer report or a signal is neither.
    EXPECT_TRUE(run.exitCode == 0 || run.exitCode == 1) << run.exitCode << " " << context;
    if (expected == kConverts) EXPECT_EQ(run.exitCode, 0) << context;
    if (expected == kFails) EXPECT_EQ(run.exitCode, 1) << context;
    if (run.exitCode == 0) {
        EXPECT_NE(run.out.find("converted: "), std::string::npos) << context;
        if (folder)
            EXPECT_FALSE(Entries(output).empty()) << context;
        else
            EXPECT_TRUE(Exists(output)) << context;
    } else {
        EXPECT_FALSE(Exists(output)) << context;
    }
    EXPECT_TRUE(Entries(tmp).empty()) << context;
    return run;
}

struct HostileCase {
    const char* file;
    const char* type;
    EOutcome outcome;
    const char* message;  // a line the run prints on standard output or error
};

const HostileCase kCases[] = {
    // The tree claims far more pages than there are objects: the count is
    // bounded, the missing pages are named, the real one converts as image.
    {"count-billion.pdf", "docx", kFails, "page 2 could not be read"},
    {"count-billion.pdf", "png", kConverts, "could not be read"},
    {"count-int-max.pdf", "docx", kFails, "page 2 could not be read"},
    {"count-int-max.pdf", "png", kConverts, "could not be read"},
    {"count-negative.pdf", "docx", kFails, "(it is damaged and cannot be read as a PDF)"},
    {"count-negative.pdf", "png", kFails, "(it is damaged and cannot be read as a PDF)"},
    // Pages that cannot be drawn: no type reports success for nothing.
    {"zero-width-image.pdf", "docx", kFails, "page 1 could not be read"},
    {"zero-width-image.pdf", "png", kFails, "page 1 could not be read"},
    {"tree-cycle.pdf", "docx", kFails, "page 1 could not be read"},
    {"tree-cycle.pdf", "png", kFails, "page 1 could not be read"},
    {"huge-image.pdf", "docx", kFails, "page 1 could not be read"},
    {"huge-image.pdf", "png", kFails, "page 1 could not be read"},
    {"user-unit-zero.pdf", "png", kFails, "page 1 could not be read"},
    // Pages that ask for huge work finish within the time-out.
    {"long-path.pdf", "docx", kConverts, "converted: "},
    {"long-path.pdf", "png", kConverts, "converted: "},
    {"many-runs.pdf", "docx", kConverts, "converted: "},
    {"stair-rows.pdf", "docx", kConverts, "converted: "},
    {"huge-page.pdf", "png", kConverts, "it is drawn at"},
};

void PrintTo(const HostileCase& c, std::ostream* os) { *os << c.file << " as " << c.type; }

class HostileInputTest : public ::testing::TestWithParam<HostileCase> {};

TEST_P(HostileInputTest, EndsCleanly) {
    const HostileCase& c = GetParam();
    ScratchDir dir;
    std::string output;
    ToolRun run = ConvertClean(std::string(FOLVANE_HOSTILE_FIXTURES) + "/" + c.file, c.type, c.outcome, dir, output);
    EXPECT_NE((run.out + run.err).find(c.message), std::string::npos) << run.out << run.err;
}

std::string CaseName(const ::testing::TestParamInfo<HostileCase>& info) {
    std::string name;
    bool upper = true;
    for (const char* p = info.param.file; *p && *p != '.'; ++p) {
        if (*p == '-') {
            upper = true;
            continue;
        }
        name += upper ? static_cast<char>(std::toupper(static_cast<unsigned char>(*p))) : *p;
        upper = false;
    }
    return name + (std::string(info.param.type) == "docx" ? "AsWord" : "AsImages");
}

INSTANTIATE_TEST_SUITE_P(Fixtures, HostileInputTest, ::testing::ValuesIn(kCases), CaseName);

// The page image of a huge page is capped like the capture raster.
TEST(HostilePageImageTest, HugePageImageIsCapped) {
    ScratchDir dir;
    std::string output;
    ConvertClean(std::string(FOLVANE_HOSTILE_FIXTURES) + "/huge-page.pdf", "png", kConverts, dir, output);
    const std::string png = ReadAll(output + "/1.png");
    ASSERT_GE(png.size(), 24u);
    auto be32 = [&](size_t at) {
        return (static_cast<unsigned long>(static_cast<unsigned char>(png[at])) << 24) |
               (static_cast<unsigned long>(static_cast<unsigned char>(png[at + 1])) << 16) |
               (static_cast<unsigned long>(static_cast<unsigned char>(png[at + 2])) << 8) |
               static_cast<unsigned long>(static_cast<unsigned char>(png[at + 3]));
    };
    const unsigned long width = be32(16), height = be32(20);
    EXPECT_LE(static_cast<double>(width) * height, 64.0e6 * 1.001);
    EXPECT_GT(static_cast<double>(width) * height, 60.0e6);  // lowered only as far as needed
}

// A page count the file cannot hold is not believed: it is bounded by the
// file's objects, and reading past the real pages fails page by page.
TEST(HostileOpenTest, PageCountIsBoundedByTheFilesObjects) {
    for (const char* file : {"count-billion.pdf", "count-int-max.pdf"}) {
        CMuInterface engine(false);
        const long count = engine.Open(Utf8ToWide(std::string(FOLVANE_HOSTILE_FIXTURES) + "/" + file), "", "");
        EXPECT_GE(count, 1) << file;
        EXPECT_LE(count, 10) << file;
        engine.setType(nsPDFData::ftDocx, nsPDFData::woFlow);
        EXPECT_NE(engine.Read(1, true), nullptr) << file;
        EXPECT_EQ(engine.Read(2, true), nullptr) << file;
    }
    // A negative count is a damaged tree, not a library failure.
    const std::wstring negative = Utf8ToWide(std::string(FOLVANE_HOSTILE_FIXTURES) + "/count-negative.pdf");
    CMuInterface engine(false);
    EXPECT_EQ(CMuInterface::kDamagedFile, engine.Open(negative, "", ""));
    EXPECT_EQ(CMuInterface::kDamagedFile, engine.TryPassword(negative, "", ""));
}

// Every file the fuzzer found, as Word and as page images.
std::vector<std::string> FuzzFixtures() {
    std::vector<std::string> files;
    for (const std::string& name : Entries(FOLVANE_FUZZ_FIXTURES))
        if (name.size() > 4 && name.compare(name.size() - 4, 4, ".pdf") == 0) files.push_back(name);
    return files;
}

class FuzzRegressionTest : public ::testing::TestWithParam<std::string> {};

TEST_P(FuzzRegressionTest, EndsCleanly) {
    for (const char* type : {"docx", "png"}) {
        ScratchDir dir;
        std::string output;
        ConvertClean(std::string(FOLVANE_FUZZ_FIXTURES) + "/" + GetParam(), type, kEither, dir, output);
    }
}

std::string FuzzName(const ::testing::TestParamInfo<std::string>& info) {
    std::string name;
    for (char c : info.param.substr(0, info.param.size() - 4))
        if (std::isalnum(static_cast<unsigned char>(c))) name += c;
    return name;
}

INSTANTIATE_TEST_SUITE_P(Found, FuzzRegressionTest, ::testing::ValuesIn(FuzzFixtures()), FuzzName);
GTEST_ALLOW_UNINSTANTIATED_PARAMETERIZED_TEST(FuzzRegressionTest);

}  // namespace
